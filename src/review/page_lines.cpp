// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/page_lines.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "dialogue/dialogue.h"
#include "review/scoring.h"
#include "sorting/duplicates.h"
#include "text/display_width.h"
#include "text/squeezed_text.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr int kLineWidth = 76;
constexpr std::size_t kNamePartLength = 63;
constexpr std::size_t kSiteEventPartLength = 63;
constexpr int kSurnameColumns = 10;
constexpr int kGivenColumns = 6;
constexpr int kSiteEventColumns = 28;
constexpr int kGroupLineGap = 53;
constexpr char kTouchedMark = static_cast<char>(180);  // the acute accent
constexpr char kJoinedMark = '+';  // the kept copy, with what the other copies add (--merge)

struct NameColumns {
  std::string surname;  // at most 10 columns
  std::string given;    // at most 6 columns
};

// The first three words of a name as the page reads it: words are
// separated by blanks and tabs, and the first comma ends its word as if a
// blank followed it ("Smith,John" is two words). Found in place, in one
// pass, instead of in a squeezed copy of the name.
std::array<std::string_view, 3> FirstNameWords(std::string_view name) {
  const auto is_break = [](char c) { return c == ' ' || c == '\t'; };
  const std::size_t comma = name.find(',');
  std::array<std::string_view, 3> words{};
  std::size_t i = 0;
  for (std::string_view& word : words) {
    while (i < name.size() && is_break(name[i])) ++i;
    if (i == name.size()) break;
    const std::size_t start = i;
    // The word holding the comma ends right after it.
    const std::size_t stop =
        comma != std::string_view::npos && comma >= start ? comma + 1 : name.size();
    ++i;
    while (i < stop && !is_break(name[i])) ++i;
    word = name.substr(start, i - start);
  }
  return words;
}

// True for a squeezed text of exactly one word.
bool IsOneWord(std::string_view text) {
  return !text.empty() && text.find(' ') == std::string_view::npos;
}

// How the name columns measure a name: any name by its characters and
// columns.
struct TextMeasure {
  static std::string_view FirstChars(std::string_view text, std::size_t count) {
    return FirstCharsView(text, count);
  }
  static int Width(std::string_view text) { return DisplayWidth(text); }
  static std::string_view Cut(std::string_view text, int width) {
    return CutToWidthView(text, width);
  }
  static std::string Shorten(std::string_view text, int width) {
    return ShortenKeepingLast(text, width);
  }
  static NameColumns Name(std::string_view key_text);
};

// An ASCII name, nearly every one: each character is one byte of one
// column, so the same cuts need no measuring.
struct AsciiMeasure {
  static std::string_view FirstChars(std::string_view text, std::size_t count) {
    return text.substr(0, count);
  }
  static int Width(std::string_view text) { return static_cast<int>(text.size()); }
  static std::string_view Cut(std::string_view text, int width) {
    return text.substr(0, width > 0 ? static_cast<std::size_t>(width) : 0);
  }
  static std::string Shorten(std::string_view text, int width) {
    if (Width(text) <= width) return std::string(text);
    std::string shown(Cut(text, width - 2));
    shown += '\'';
    shown += text.back();
    return shown;
  }
  static NameColumns Name(std::string_view key_text);
};

// The given-name column when there is a third word: as much of `given` as fits
// its 6 columns, or, for one long word, its start, "'" and the third word's
// first character where there is room.
template <class Measure>
std::string ShownGivenNames(std::string_view given, std::string_view second,
                            std::string_view third) {
  std::string_view u = Measure::Cut(given, kGivenColumns);
  while (!u.empty() && u.back() == ' ') u.remove_suffix(1);
  if (!IsOneWord(u) || Measure::Width(u) < kGivenColumns - 1) return std::string(u);
  std::string shown(Measure::Cut(u, kGivenColumns - 2));
  shown += '\'';
  if (Measure::Width(second) >= kGivenColumns) {
    const std::string_view initial = Measure::FirstChars(third, 1);
    if (Measure::Width(shown) + Measure::Width(initial) <= kGivenColumns) shown += initial;
  }
  return shown;
}

template <class Measure>
NameColumns NameColumnsOf(const std::array<std::string_view, 3>& words) {
  NameColumns shown;
  const std::string_view surname = Measure::FirstChars(words[0], kNamePartLength);
  const std::string_view second = Measure::FirstChars(words[1], kNamePartLength);
  const std::string_view third = Measure::FirstChars(words[2], kNamePartLength);

  shown.surname = Measure::Shorten(surname, kSurnameColumns);
  if (third.empty()) {
    shown.given = Measure::Shorten(second, kGivenColumns);
    return shown;
  }
  // Both words and the blank between them fit a short string's room twice.
  std::array<char, 2 * kShortStringLength> room;
  SqueezedText given(room.data());
  given.Append(second);
  given.Break();
  given.Append(third);
  if (Measure::Width(given.view()) <= kGivenColumns) {
    shown.given = given.view();
  } else {
    shown.given = ShownGivenNames<Measure>(given.view(), second, third);
  }
  return shown;
}

NameColumns SplitName(std::string_view key_text) {
  if (key_text.empty() || key_text[0] == ' ') return {};
  const std::array<std::string_view, 3> words = FirstNameWords(key_text);
  return IsAscii(key_text) ? NameColumnsOf<AsciiMeasure>(words) : NameColumnsOf<TextMeasure>(words);
}

NameColumns TextMeasure::Name(std::string_view key_text) { return SplitName(key_text); }

NameColumns AsciiMeasure::Name(std::string_view key_text) {
  if (key_text.empty() || key_text[0] == ' ') return {};
  return NameColumnsOf<AsciiMeasure>(FirstNameWords(key_text));
}

// The Site and Event texts as the page shows them, in 28 columns at most.
template <class Measure, class Line>
void PutSiteEvent(Line& line, int column, std::string_view site, std::string_view event) {
  std::array<char, 2 * kShortStringLength + 1> room;
  SqueezedText text(room.data());
  text.Append(Measure::FirstChars(site, kSiteEventPartLength));
  text.Break();
  text.Append(Measure::FirstChars(event, kSiteEventPartLength));
  if (Measure::Width(text.view()) < kSiteEventColumns) {
    line.Put(column, text.view());
    return;
  }
  const std::string_view cut = Measure::Cut(text.view(), kSiteEventColumns - 1);
  line.Put(column, cut);
  line.Put(column + Measure::Width(cut), "'");
}

// The Round text in 3 columns at most, right-aligned when it takes one.
template <class Measure, class Line>
void PutRound(Line& line, int column, std::string_view round) {
  const int width = Measure::Width(round);
  if (width <= 1) {
    line.Put(column, " ");
    line.Put(column + 1, round);
  } else if (width == 2) {
    line.Put(column, round);
  } else {
    const std::string_view cut = Measure::Cut(round, 2);
    line.Put(column, cut);
    line.Put(column + Measure::Width(cut), "'");
  }
}

// The key texts a game line shows, each read where it is stored; `spares`
// keep those that cannot be (see KeyTextView).
struct LineTexts {
  explicit LineTexts(const IndexRec& record)
      : white(KeyTextView(record, kKeyWhite, spares[0])),
        black(KeyTextView(record, kKeyBlack, spares[1])),
        site(KeyTextView(record, kKeySite, spares[2])),
        event(KeyTextView(record, kKeyEvent, spares[3])),
        date(KeyTextView(record, kKeyDate, spares[4])),
        round(KeyTextView(record, kKeyRound, spares[5])),
        result(KeyTextView(record, kKeyResult, spares[6])) {}
  LineTexts(const LineTexts&) = delete;
  LineTexts& operator=(const LineTexts&) = delete;

  // True when every text is ASCII: each character is then one byte of one
  // column.
  bool ascii() const {
    return IsAscii(white) && IsAscii(black) && IsAscii(site) && IsAscii(event) && IsAscii(date) &&
           IsAscii(round) && IsAscii(result);
  }

  std::array<std::string, 7> spares;  // first: the views may point into them
  std::string_view white, black, site, event, date, round, result;
};

// Lays out columns 1 to 75 of a game line, everything but the mark,
// measuring its texts with `Measure`.
template <class Measure, class Line>
void LayOutFields(Line& line, const LineTexts& texts) {
  const NameColumns white = Measure::Name(texts.white);
  const NameColumns black = Measure::Name(texts.black);
  line.Put(1, white.surname);
  line.Put(12, white.given);
  line.Put(19, black.surname);
  line.Put(30, black.given);
  PutSiteEvent<Measure>(line, 37, texts.site, texts.event);
  line.Put(65, Measure::Cut(texts.date, 4));
  PutRound<Measure>(line, 70, texts.round);
  line.Put(73, Measure::Cut(texts.result, 3));
}

// What ColumnLine makes of pieces of ASCII alone, one byte a column,
// written straight into the line's bytes: a piece overwrites what stands
// there and is cut at the end of the line.
class AsciiColumnLine {
 public:
  void Put(int column, std::string_view piece) {
    if (column < 1 || static_cast<std::size_t>(column) > bytes_.size()) return;
    const auto at = static_cast<std::size_t>(column - 1);
    std::copy_n(piece.data(), std::min(piece.size(), bytes_.size() - at), bytes_.data() + at);
  }
  std::string Text() && { return std::move(bytes_); }

 private:
  std::string bytes_ = std::string(kLineWidth, ' ');
};

// Columns 1 to 75 of the game line of `record`: names, site and event, date,
// round and result, everything but the selection mark.
ColumnLine GameLineFields(const IndexRec& record) {
  const LineTexts texts(record);
  ColumnLine line("", kLineWidth);
  LayOutFields<TextMeasure>(line, texts);
  return line;
}

// The bytes of GameLineFields; sets `one_byte_columns` when the line is one
// ASCII byte a column. A line of ASCII texts, nearly every one, is written
// straight into its bytes, with no measuring: the same bytes, as each
// character is one byte of one column.
std::string GameLineText(const IndexRec& record, bool& one_byte_columns) {
  const LineTexts texts(record);
  if (texts.ascii()) {
    AsciiColumnLine line;
    LayOutFields<AsciiMeasure>(line, texts);
    one_byte_columns = true;
    return std::move(line).Text();
  }
  ColumnLine line("", kLineWidth);
  LayOutFields<TextMeasure>(line, texts);
  std::string text = std::move(line).Text();
  // Texts whose other bytes all fell outside the line leave it ASCII too.
  one_byte_columns = text.size() == static_cast<std::size_t>(kLineWidth) && IsAscii(text);
  return text;
}

// The selection mark of `member` of group slot `slot_number`, for the last
// column; sets `beep` as FormatGameLine does.
char GameMark(const PageRecord& page, int slot_number, const MemberEntry& member, bool& beep) {
  const GroupSlot& slot = page.slot(slot_number);
  char mark = page.IsTouched(slot_number) ? kTouchedMark : ' ';
  if (slot.resolve) {
    mark = 'R';
  } else if (slot.exception) {
    if (mark != kTouchedMark) mark = '?';
  }
  if (!member.dropped && mark != 'R') mark = slot.joined ? kJoinedMark : member.tie ? '=' : '<';
  beep = slot.exception && mark == '?';
  return mark;
}

// The game lines of a run of copies with equal header keys: the fields are
// laid out once for the run, and each line then only takes its own mark.
class RunLines {
 public:
  // Lays out the fields of `record` unless `kind` (-1 for none) is the kind
  // laid out last.
  void Prepare(const IndexRec& record, int kind) {
    if (kind >= 0 && kind == kind_) return;
    kind_ = kind;
    record_ = &record;
    // A line of one ASCII byte a column, nearly every one, takes its mark
    // as its last byte, as putting it in the last column would.
    line_ = GameLineText(record, one_byte_columns_);
  }

  // The line laid out last with `mark` in its last column.
  std::string_view WithMark(char mark) {
    if (one_byte_columns_) {
      line_.back() = mark;  // the other bytes stay those of the fields
      return line_;
    }
    // Other lines are laid out anew, the mark put in as in any line.
    ColumnLine line = GameLineFields(*record_);
    line.Put(kLineWidth, std::string_view(&mark, 1));
    line_ = std::move(line).Text();
    return line_;
  }

 private:
  const IndexRec* record_ = nullptr;
  std::string line_;  // the fields' bytes, with the last mark when one byte a column
  bool one_byte_columns_ = false;
  int kind_ = -1;
};

}  // namespace

std::string MoveNumberText(const std::string& move_text) {
  std::string number_text;
  if (LastMoveNumber(move_text, number_text) == 0) return " ";
  std::string shown =
      std::string(number_text.size() < 3 ? 3 - number_text.size() : 0, ' ') + number_text;
  std::string_view tail = move_text;
  if (tail.size() > kMoveNumberTail) tail.remove_prefix(tail.size() - kMoveNumberTail);
  if (tail.find('#') != std::string::npos) shown += "#";
  return shown;
}

bool NeedsAttention(const GroupSlot& slot) { return slot.exception && !slot.resolve; }

std::string FormatGameLine(const IndexTable& index, const PageRecord& page, int slot_number,
                           int member_number, bool& interactive, bool& beep) {
  const MemberEntry& member = page.slot(slot_number).member(member_number);
  ColumnLine line = GameLineFields(index.at(member.position));
  if (NeedsAttention(page.slot(slot_number))) interactive = true;
  const char mark = GameMark(page, slot_number, member, beep);
  line.Put(kLineWidth, std::string_view(&mark, 1));
  return std::move(line).Text();
}

void WriteGroupLines(Console& console, const IndexTable& index, const PageRecord& page,
                     int slot_number, const std::function<int(int position)>& kind_of) {
  const GroupSlot& slot = page.slot(slot_number);
  std::string group_line = "(";
  group_line += std::to_string(slot_number);
  group_line += ")";
  group_line.append(kGroupLineGap, ' ');
  // The move number and the mate sign are read from the last characters
  // of the move text only.
  group_line += MoveNumberText(index.at(slot.last_position).key(kKeyMoves).tail(kMoveNumberTail));
  console.WriteLine(group_line);
  RunLines lines;
  for (int l = 1; l <= slot.game_count; ++l) {
    const MemberEntry& member = slot.member(l);
    lines.Prepare(index.at(member.position), kind_of(member.position));
    bool beep = false;
    const char mark = GameMark(page, slot_number, member, beep);
    if (beep) Beep(console);
    console.WriteLine(lines.WithMark(mark));
  }
}

}  // namespace quillon
