#include "fuzzy/game_line.h"

#include <cstdint>
#include <string_view>

#include "text/display_width.h"
#include "text/strings.h"

namespace quillon {
namespace {

constexpr std::size_t kExcerptLength = 75;
constexpr int kExcerptWords = 12;

// Commas and periods become blanks, then blanks are squeezed.
std::string CleanedUp(std::string text) {
  for (char& c : text) {
    if (c == ',' || c == '.') c = ' ';
  }
  Squeeze(text);
  return text;
}

std::int16_t NumberOrZero(const std::string& text) {
  if (text.empty() || !IsAllDigits(text)) return 0;
  const std::int32_t value = TextToInt(text);
  return value > INT16_MAX ? std::int16_t{0} : static_cast<std::int16_t>(value);
}

// 1 White won, 2 draw, 3 Black won, read from the third character.
std::uint8_t ResultCodeOf(const std::string& result) {
  if (result.size() < 3) return 0;
  switch (result[2]) {
    case '0':
      return 1;
    case '2':
      return 2;
    case '1':
      return 3;
    default:
      return 0;
  }
}

std::string PositionLabel(int position) {
  std::string label = std::to_string(position);
  if (label.size() < 2) label = "#" + label;
  return label;
}

}  // namespace

std::string GameLine(const IndexRec& record, int position, RuleSetEntry* entry) {
  const std::string white = CleanedUp(record.key(kPartialKeyWhite).str());
  const std::string black = CleanedUp(record.key(kPartialKeyBlack).str());
  const std::string year = FirstChars(CleanedUp(record.key(kPartialKeyDate).str()), 4);
  std::string result = record.key(kPartialKeyResult).str();
  if (result.find("1/2") != std::string::npos) result = "1/2";
  const std::string round_key = record.key(kPartialKeyRound).str();
  const std::string round = round_key.empty() ? "(\?\?)" : CleanedUp("(" + round_key + ")");
  const std::string site = CleanedUp(record.key(kPartialKeySite).str());

  if (entry != nullptr) {
    entry->white = white.substr(0, kRuleTextLength);
    entry->black = black.substr(0, kRuleTextLength);
    entry->year = NumberOrZero(year);
    entry->result_code = ResultCodeOf(result);
    entry->round = NumberOrZero(round_key);
    entry->site = site.substr(0, kRuleTextLength);
  }
  return PositionLabel(position) + " " + white + "-" + black + ", " + year + " " + result + " " +
         round + " " + site;
}

std::string NotationExcerpt(const IndexRec& record, int move_number) {
  if (move_number <= 0) return {};
  const std::string moves = record.key(kPartialKeyMoveText).str();
  const std::size_t at = moves.find(std::to_string(move_number) + ".");
  if (at == std::string::npos) return {};
  std::string excerpt = FirstChars(std::string_view(moves).substr(at), kExcerptLength);
  Squeeze(excerpt);
  const int cut = NthCharPos(' ', excerpt, kExcerptWords);
  if (cut > 0) excerpt.resize(static_cast<std::size_t>(cut - 1));
  return excerpt;
}

}  // namespace quillon
