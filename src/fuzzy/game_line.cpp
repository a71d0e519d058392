#include "fuzzy/game_line.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "text/display_width.h"
#include "text/strings.h"

namespace quillon {
namespace {

constexpr std::size_t kExcerptLength = 75;
constexpr int kExcerptWords = 12;

// The characters a cleaned-up field reads as blanks.
constexpr auto kFieldBlanks = [] {
  std::array<bool, 256> blanks{};
  for (const unsigned char c : {',', '.', '\t', ' '}) blanks[c] = true;
  return blanks;
}();

// Appends characters to a line as a cleaned-up field: commas and periods
// become blanks, and runs of blanks and tabs one blank, none at either end
// of the field. Written straight into the line, so no field is copied; the
// line is grown once per key and cut to what was written by Finish, which
// must come before anything else is appended to it.
class CleanField {
 public:
  explicit CleanField(std::string& line) : line_(line), start_(line.size()), end_(start_) {}

  void Add(char c) {
    Reserve(1);
    Write(c);
  }
  // The key's characters, line breaks of a game text read as blanks.
  void Add(const KeyString& key) {
    const std::string_view bytes = key.bytes();
    Reserve(bytes.size());
    if (key.breaks_are_blanks()) {
      for (const char c : bytes) Write(c == '\r' ? ' ' : c);
    } else {
      for (const char c : bytes) Write(c);
    }
  }
  void Finish() { line_.resize(end_); }
  // The field as written so far.
  std::string_view text() const { return std::string_view(line_).substr(start_, end_ - start_); }
  std::size_t start() const { return start_; }

 private:
  // Room for n more characters and a blank still pending from before.
  void Reserve(std::size_t n) { line_.resize(end_ + n + 1); }
  // Room for c is reserved already.
  void Write(char c) {
    if (kFieldBlanks[static_cast<unsigned char>(c)]) {
      blank_pending_ = end_ > start_;
      return;
    }
    if (blank_pending_) line_[end_++] = ' ';
    blank_pending_ = false;
    line_[end_++] = c;
  }

  std::string& line_;
  std::size_t start_;
  std::size_t end_;
  bool blank_pending_ = false;
};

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
  CleanField white(line);
  white.Add(record.key(kPartialKeyWhite));
  white.Finish();
  line.push_back('-');
  CleanField black(line);
  black.Add(record.key(kPartialKeyBlack));
  black.Finish();
  line.append(", ");

  CleanField date(line);
  date.Add(record.key(kPartialKeyDate));
  // The year is the date's first four characters, never part of one.
  line.resize(date.start() + FirstChars(date.text(), 4).size());
  const std::string year(std::string_view(line).substr(date.start()));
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
    CleanField round(line);
    round.Add('(');
    round.Add(round_key);
    round.Add(')');
    round.Finish();
  }
  line.push_back(' ');
  CleanField site(line);
  site.Add(record.key(kPartialKeySite));
  site.Finish();

  if (entry != nullptr) {
    entry->white = RuleText(white.text());
    entry->black = RuleText(black.text());
    entry->year = NumberOrZero(year);
    entry->result_code = result_code;
    entry->round = NumberOrZero(round_key.str());
    entry->site = RuleText(site.text());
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
