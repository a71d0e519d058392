// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/game_line.h"

#include <cstdint>
#include <string_view>

#include "text/display_width.h"
#include "text/squeezed_text.h"
#include "text/strings.h"

namespace quillon {
namespace {

constexpr std::size_t kExcerptLength = 75;
constexpr int kExcerptWords = 12;

// Where a field was written in the line.
struct Field {
  std::size_t start;
  std::size_t size;
};

// Appends `key`, between `before` and `after`, to `line` as a cleaned-up
// field: commas, periods and the line breaks of a game text read as blanks,
// then blanks are squeezed. Written straight into the line, so no field is
// copied.
Field AppendCleanField(std::string& line, const KeyString& key, std::string_view before = {},
                       std::string_view after = {}) {
  const std::size_t start = line.size();
  const std::string_view bytes = key.bytes();
  line.resize(start + before.size() + bytes.size() + after.size());
  SqueezedText field(line.data() + start);
  const auto push = [&field](char c) { field.Push(c == ',' || c == '.' ? ' ' : c); };
  for (const char c : before) push(c);
  const bool breaks_are_blanks = key.breaks_are_blanks();
  for (const char c : bytes) push(breaks_are_blanks && c == '\r' ? ' ' : c);
  for (const char c : after) push(c);
  const std::size_t size = field.view().size();
  line.resize(start + size);
  return {start, size};
}

// The text of `field` in `line`.
std::string_view TextOf(const std::string& line, Field field) {
  return std::string_view(line).substr(field.start, field.size);
}

std::int16_t NumberOrZero(const std::string& text) {
  if (text.empty() || !IsAllDigits(text)) return 0;
  const std::int32_t value = TextToInt(text);
  return value > INT16_MAX ? std::int16_t{0} : static_cast<std::int16_t>(value);
}

// 1 White won, 2 draw, 3 Black won, read from the third character.
std::uint8_t ResultCodeOf(std::string_view result) {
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

void AppendPositionLabel(std::string& line, int position) {
  const std::string label = std::to_string(position);
  if (label.size() < 2) line.push_back('#');
  line.append(label);
}

// The first kRuleTextLength bytes of a field, as the rules keep it.
std::string_view RuleText(std::string_view field) { return field.substr(0, kRuleTextLength); }

}  // namespace

void AppendGameLine(std::string& line, const IndexRec& record, int position, RuleSetEntry* entry) {
  AppendPositionLabel(line, position);
  line.push_back(' ');
  const Field white = AppendCleanField(line, record.key(kPartialKeyWhite));
  line.push_back('-');
  const Field black = AppendCleanField(line, record.key(kPartialKeyBlack));
  line.append(", ");

  const Field date = AppendCleanField(line, record.key(kPartialKeyDate));
  // The year is the date's first four characters, never part of one.
  line.resize(date.start + FirstCharsView(TextOf(line, date), 4).size());
  const std::string year(std::string_view(line).substr(date.start));
  line.push_back(' ');

  const std::size_t result_start = line.size();
  const std::string result_key = record.key(kPartialKeyResult).str();
  line.append(result_key.find("1/2") != std::string::npos ? std::string_view("1/2")
                                                          : std::string_view(result_key));
  const std::uint8_t result_code = ResultCodeOf(std::string_view(line).substr(result_start));
  line.push_back(' ');

  const KeyString& round_key = record.key(kPartialKeyRound);
  if (round_key.empty()) {
    line.append("(\?\?)");
  } else {
    AppendCleanField(line, round_key, "(", ")");
  }
  line.push_back(' ');
  const Field site = AppendCleanField(line, record.key(kPartialKeySite));

  if (entry != nullptr) {
    entry->white = RuleText(TextOf(line, white));
    entry->black = RuleText(TextOf(line, black));
    entry->year = NumberOrZero(year);
    entry->result_code = result_code;
    entry->round = NumberOrZero(round_key.str());
    entry->site = RuleText(TextOf(line, site));
  }
}

std::string GameLine(const IndexRec& record, int position, RuleSetEntry* entry) {
  std::string line;
  AppendGameLine(line, record, position, entry);
  return line;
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
