// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/header_parse.h"

#include <array>
#include <string_view>
#include <vector>

#include "text/display_width.h"
#include "text/strings.h"

namespace quillon {

namespace {

// Splits the tags in header_text into separate fields and decides whether the header is standard.
// ParseHeader first puts "?" for empty values; ReadTags then walks the tags and hands each name
// and value to StoreHeaderField; NormaliseHeaderFields comes last, filling defaults and checking
// values. The steps share one HeaderFields: header_text is edited in place while it is read, and
// non_standard, once raised, stays so until Clear. A structural fault ends the work before
// normalising, with the fields stored up to then left filled.
constexpr char kQuote = '"';
constexpr char kLineFeed = '\n';
constexpr char kReturn = '\r';
constexpr char kDelete = 127;
constexpr std::string_view kUnknownDate = "????.??.??";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A byte that may stand inside a value: 32 to 127, but no quote or bracket.
bool IsValueChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 32 && code <= 127 && c != kQuote && c != '[' && c != ']';
}

// Replaces every `from` by `to` until none is left.
void ReplaceAllRepeatedly(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes at the replacement itself, so a comma before two blanks loses both in two
  // passes. `to` must not contain `from`, or the loop would never end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
  }
}

// The field a tag name stands for; the conditional tags fill theirs only
// while it is empty.
struct TagField {
  std::string_view name;  // upper case, with its trailing blank
  std::string HeaderFields::*field;
  // The most bytes of the value that are kept.
  std::size_t length;
  bool only_when_empty;
};

constexpr std::array<TagField, 19> kTagFields{{
    {"EVENT ", &HeaderFields::event, kLongFieldLength, false},
    {"SITE ", &HeaderFields::site, kLongFieldLength, false},
    {"DATE ", &HeaderFields::date, kShortFieldLength, false},
    {"ROUND ", &HeaderFields::round, kShortFieldLength, false},
    {"WHITE ", &HeaderFields::white, kNameFieldLength, false},
    {"BLACK ", &HeaderFields::black, kNameFieldLength, false},
    {"RESULT ", &HeaderFields::result, kShortFieldLength, false},
    {"ECO ", &HeaderFields::eco, kShortFieldLength, false},
    {"NIC ", &HeaderFields::nic, kShortFieldLength, false},
    {"OPENING ", &HeaderFields::opening, kLongFieldLength, false},
    {"WHITEELO ", &HeaderFields::white_elo, kShortFieldLength, false},
    {"BLACKELO ", &HeaderFields::black_elo, kShortFieldLength, false},
    {"WHITETITLE ", &HeaderFields::white_title, kShortFieldLength, false},
    {"BLACKTITLE ", &HeaderFields::black_title, kShortFieldLength, false},
    {"WHITECOUNTRY ", &HeaderFields::white_country, kShortFieldLength, false},
    {"BLACKCOUNTRY ", &HeaderFields::black_country, kShortFieldLength, false},
    {"WHITEUSCF ", &HeaderFields::white_elo, kShortFieldLength, true},
    {"BLACKUSCF ", &HeaderFields::black_elo, kShortFieldLength, true},
    {"LONGECO ", &HeaderFields::opening, kLongFieldLength, true},
}};

// Three shapes pass: a year alone, a full date, and a year with its month. The wholly unknown date
// is not among them, so NormaliseDate tests for it separately.
bool MatchesAnyMask(const std::string& date, InternalError& error) {
  return MatchMask("1995.??.??", "nnnneeeeee", date, error) ||
         MatchMask("1995.12.02", "nnnnennenn", date, error) ||
         MatchMask("1995.12.??", "nnnnenneee", date, error);
}

void NormaliseRound(HeaderFields& fields) {
  std::string& round = fields.round;
  if (round.empty() || round == "-") {
    round = "?";
    return;
  }
  const std::size_t length = CharCount(round);
  // Any single character passes, not just a digit. From two to six characters only digits and dots
  // do, as in "3.12".
  if (length == 1) return;
  if (length > 6) {
    fields.non_standard = true;
    return;
  }
  for (char c : round) {
    if (!IsDigit(c) && c != '.') fields.non_standard = true;
  }
}

void NormalisePlayer(std::string& name, bool& non_standard) {
  if (name.empty()) {
    non_standard = true;
    return;
  }
  // "Smith, John" becomes "Smith,John", so both spellings give the same name.
  ReplaceAllRepeatedly(name, ", ", ",");
}

void NormaliseResult(HeaderFields& fields) {
  const std::string& result = fields.result;
  if (result.empty() || result == "1-0" || result == "0-1" || result == "1/2-1/2" ||
      result == "*") {
    return;
  }
  if (result == "1/2") {
    fields.result = "1/2-1/2";
    return;
  }
  fields.non_standard = true;
}

void NormaliseEco(HeaderFields& fields, InternalError& error) {
  std::string& eco = fields.eco;
  if (eco.empty()) return;
  if (eco.size() == 3 && MatchMask("A00", "ANN", eco, error)) return;
  if (eco.size() == 6 && MatchMask("A00/00", "ANNENN", eco, error)) return;
  if (eco.size() == 5 && MatchMask("A00/1", "ANNEN", eco, error)) {
    // Pads a one-digit subcode to two: "A00/1" becomes "A00/01", the six-character form accepted
    // above.
    eco.insert(eco.size() - 1, "0");
    return;
  }
  if (eco[0] == '?') {
    eco.clear();
    return;
  }
  fields.non_standard = true;
}

// Walks the tags of a text that begins with "[" and ends with "]"; false at
// the first structural fault.
bool ReadTags(HeaderFields& fields) {
  std::string& text = fields.header_text;
  // Counts what is still open: "[" and each quote before the value add one, each quote or "]"
  // after it takes one off. [Event "X"] goes 1, 2, 1, 0, and an unquoted value goes 1, 0. It must
  // be back at 0 before the next tag.
  int balance = 0;
  std::size_t p = 0;  // at the "[" of the tag being read
  while (true) {
    ++balance;
    ++p;
    while (p < text.size() && text[p] == ' ') ++p;
    if (p >= text.size()) return false;

    const std::size_t name_start = p;
    while (p < text.size() && IsAsciiLetter(text[p])) ++p;
    if (p >= text.size()) return false;
    // A line end may stand right after the name. As a blank it becomes part of `name`, which the
    // table's names need to match.
    if (text[p] == kReturn) text[p] = ' ';
    if (text[p] != ' ') return false;
    ++p;
    const std::string name = text.substr(name_start, p - name_start);

    while (p < text.size() && (text[p] == kLineFeed || text[p] == ' ' || text[p] == kQuote)) {
      if (text[p] == kQuote) ++balance;
      ++p;
    }
    if (p >= text.size() || text[p] == kLineFeed || text[p] == kReturn || text[p] == '[' ||
        text[p] == ']') {
      return false;
    }

    const std::size_t value_start = p;
    while (p < text.size()) {
      if (IsValueChar(text[p])) {
        ++p;
      } else if (const std::size_t length = PrintableSequenceAt(text, p); length > 0) {
        p += length;  // a UTF-8 letter, as today's files write names
      } else {
        break;
      }
    }
    if (p < text.size() && (text[p] == kLineFeed || text[p] == kReturn || text[p] == '[')) {
      // `p` goes in by value as the break and comes back as the value's new end. The text behind
      // it may have been rewritten, so no other offset past the break may be kept.
      if (!RepairValueBreak(text, p, p)) return false;
    }
    // A control character, or a byte of 128 or more that is not UTF-8.
    if (p == value_start) return false;

    std::string value = text.substr(value_start, p - value_start);
    TrimRight(value);
    // Stored before the tag's closing is checked, so a tag that fails below has already filled its
    // field.
    StoreHeaderField(fields, name, value);

    while (p < text.size() && text[p] != '[') {
      const char c = text[p];
      if (c == kQuote || c == ']') {
        --balance;
      } else if (c != kLineFeed && c != kReturn && c != ' ' && c != kDelete) {
        return false;
      }
      ++p;
    }
    if (balance != 0) return false;
    if (p >= text.size()) return true;
  }
}

}  // namespace

// Empties header_text too, so the text to parse is set after this call.
void HeaderFields::Clear() { *this = HeaderFields{}; }

// Does not reset the fields first: in a reused object, values left from an earlier header would
// keep the conditional tags from filling theirs. An empty text returns at once, without defaults
// or the flag.
void ParseHeader(HeaderFields& fields, InternalError& error) {
  std::string& text = fields.header_text;
  if (text.empty()) return;
  if (text.size() > kHeaderTextCapacity) {
    fields.non_standard = true;
    return;
  }
  // Both quotes go at once, so [White ""] becomes [White ?], which ReadTags reads as an unquoted
  // value with its count still even.
  ReplaceAllRepeatedly(text, "\"\"", "?");
  ReplaceAllRepeatedly(text, "\" \"", "?");
  if (text.front() != '[' || text.back() != ']' || !ReadTags(fields)) {
    fields.non_standard = true;
    return;
  }
  NormaliseHeaderFields(fields, error);
}

bool RepairValueBreak(std::string& text, std::size_t break_offset, std::size_t& value_end) {
  if (break_offset >= text.size()) return false;
  std::size_t a = text.find(']', break_offset);
  if (a == std::string::npos) return false;
  const std::size_t quote = text.find(kQuote, break_offset);
  // `a` is now the nearer of the quote and the bracket. With no quote left, npos is larger than
  // any offset and the bracket stays.
  if (quote < a) a = quote;

  std::size_t scan_from = break_offset;
  if (text[break_offset] == kReturn || text[break_offset] == kLineFeed) {
    for (std::size_t i = break_offset; i < a; ++i) {
      if (text[i] == kReturn || text[i] == kLineFeed) text[i] = ' ';
    }
    // Only the text from the break on is squeezed, so the caller's offsets before it still hold.
    std::string rest = text.substr(break_offset);
    SqueezeText(rest);
    text.replace(break_offset, std::string::npos, rest);
  } else if (text[break_offset] == '[') {
    // A quote before the "]" means the inner bracket is never closed within the value. Otherwise
    // "Smith [USA]" becomes "Smith <USA>", and the search for the end starts behind it.
    if (text[a] != ']') return false;
    text[break_offset] = '<';
    text[a] = '>';
    scan_from = a + 1;
  }
  const std::size_t end = text.find_first_of("\"]", scan_from);
  if (end == std::string::npos) return false;
  value_end = end;
  return true;
}

void StoreHeaderField(HeaderFields& fields, const std::string& name_with_blank,
                      const std::string& value) {
  std::string name = name_with_blank;
  UpperAscii(name);
  // Case does not matter, and a tag not in the table is dropped. A repeated tag overwrites the
  // earlier value, while WHITEUSCF yields to WHITEELO in whichever order they come.
  for (const TagField& tag : kTagFields) {
    if (name != tag.name) continue;
    std::string& field = fields.*tag.field;
    if (tag.only_when_empty && !field.empty()) return;
    field = CutToBytes(value, tag.length);
    return;
  }
}

void NormaliseHeaderFields(HeaderFields& fields, InternalError& error) {
  if (fields.event.empty()) fields.event = "?";
  if (fields.site.empty()) fields.site = "?";
  if (fields.date.empty()) {
    fields.date = kUnknownDate;
  } else {
    // Must run before the other checks: NormaliseDate does nothing once non_standard is set.
    NormaliseDate(fields, error);
  }
  NormaliseRound(fields);
  NormalisePlayer(fields.white, fields.non_standard);
  NormalisePlayer(fields.black, fields.non_standard);
  NormaliseResult(fields);
  if (!fields.white_elo.empty()) CheckElo(fields.white_elo, fields.non_standard);
  if (!fields.black_elo.empty()) CheckElo(fields.black_elo, fields.non_standard);
  NormaliseEco(fields, error);
  // A non-standard header keeps the fields below; in a standard one they are emptied once checked.
  if (fields.non_standard) return;
  for (std::string* check_only :
       {&fields.eco, &fields.nic, &fields.opening, &fields.white_elo, &fields.black_elo,
        &fields.white_title, &fields.black_title, &fields.white_country, &fields.black_country}) {
    check_only->clear();
  }
}

void NormaliseDate(HeaderFields& fields, InternalError& error) {
  if (fields.non_standard) return;
  std::string& date = fields.date;
  // Lengths and positions count characters, so a UTF-8 letter is one.
  const std::size_t length = CharCount(date);
  if (length == 10) {
    if (MatchesAnyMask(date, error)) return;
    std::vector<std::string_view> chars = SplitChars(date);
    if (chars[4] != ".") {
      // Other separators ("1995/12/02", "1995-12-02") become dots.
      chars[4] = ".";
      chars[7] = ".";
      // The pieces view `date`, so the new text is built apart and assigned only when complete.
      std::string dotted;
      for (std::string_view character : chars) dotted += character;
      date = dotted;
      if (MatchesAnyMask(date, error)) return;
    }
    if (date != kUnknownDate) fields.non_standard = true;
    return;
  }
  if (length == 4) fields.non_standard = true;
}

void CheckElo(std::string& elo, bool& non_standard) {
  if (elo.size() == 3) elo.insert(0, "0");
  // With exactly four digits on both sides, comparing as strings orders like numbers: "0001" to
  // "2999" pass. A three-digit "950" was padded to "0950" for this.
  if (elo.size() == 4 && IsAllDigits(elo) && (elo <= "0000" || elo >= "3000")) {
    non_standard = true;
  }
}

}  // namespace quillon
