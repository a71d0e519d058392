#include "review/page_review.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "gametext/header_parse.h"
#include "gametext/moves_only.h"
#include "review/group_dialogue.h"
#include "review/rule_settings.h"
#include "review/scoring.h"
#include "sorting/contained.h"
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
constexpr std::size_t kPageReplyLength = 31;
constexpr int kGroupLineGap = 53;
constexpr std::size_t kHeaderFieldsBuffer = 1000;      // header text the group dialogue edits
constexpr char kTouchedMark = static_cast<char>(180);  // the acute accent

const GameEntry& GameAt(const ReviewContext& context, int position) {
  return context.games.game(context.index.at(position).game_number);
}

// True when some copy of the group at positions first..last has a move text
// other than the first copy's: they agree only in their moves.
bool MoveTextsDiffer(const ReviewContext& context, int first, int last) {
  for (int p = first + 1; p <= last; ++p) {
    if (!SameMoveText(GameAt(context, first), GameAt(context, p))) return true;
  }
  return false;
}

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

void WriteSeparator(Console& console, const PageRecord& page) {
  if (page.last_page) {
    console.WriteLine(std::string(30, ' ') + "****Last Page****");
  } else {
    console.WriteLine(
        "========== ====== ========== ====== =========================== ==== == ===");
  }
}

void WriteOptions(Console& console, bool full_help, std::int16_t date_variation) {
  if (full_help) {
    console.BlankLine();
    console.WriteLine(" Valid entries:");
    console.WriteLine("   Press Enter - accept page");
    console.WriteLine(
        "   Group number - review set of duplicated headers identified by the number");
  }
  console.BlankLine();
  console.WriteLine(" Other options:");
  console.WriteLine("   h - help/shortcuts");
  console.WriteLine("   a - auto accept pages till first exception (\"?\" flag, with beep)");
  std::string ignore_line = "   i - ignore minor date conflicts while in auto mode ";
  if (date_variation == 1) {
    ignore_line += "(1 year)";
  } else {
    ignore_line += "(";
    ignore_line += std::to_string(date_variation);
    ignore_line += " years)";
  }
  console.WriteLine(ignore_line);
  console.WriteLine("   g - go to page");
  console.WriteLine("   r - reset scoring");
  console.WriteLine("   q - quit (abandon run)");
  if (!full_help) return;
  console.BlankLine();
  console.WriteLine(" Shortcuts:");
  console.WriteLine("   Once you learn the commands at the Item level, they can be invoked at");
  console.WriteLine("   this, the Group level, by appending them after the group selection number");
  console.BlankLine();
  console.WriteLine("   Several examples:");
  console.WriteLine("     1 2               \"select game 2 of group 1, deselecting game 1\"");
  console.WriteLine(
      "     1 s 2             \"select game 2 of group 1\" (game 1 remains selected)");
  console.WriteLine("     1 s 1             \"deselects both games (assuming game 1 was selected)");
  console.WriteLine("     3 e s             \"edit Site of selected game in group 3\"");
}

// The page number typed after "g", or asked for; a wrong one beeps and
// gives the last page built.
int AskPageNumber(Console& console, const PageReviewState& state, const std::string& reply) {
  std::string number_text;
  if (WordCount(reply) == 2) {
    number_text = WordAt(reply, 2);
  } else {
    console.BlankLine();
    number_text = ReadReply(
        console, " Go back to page number (1-" + std::to_string(state.pages_built) + ") > ",
        kPageReplyLength);
  }
  const std::int32_t number = TextToInt(number_text);
  if (number <= 0 || number > state.pages_built) {
    Beep(console);
    return state.pages_built;
  }
  return number;
}

// What the page prompt asks the review to do next.
enum class PageStep { kPrompt, kDisplay, kEnd };

PageStep AcceptPage(ReviewContext& context, PageReviewState& state) {
  if (state.current().last_page) {
    context.console.BlankLine();
    context.console.Write(" Last page....done? (y/n) > ");
    return ReadYesNo(context.console) ? PageStep::kEnd : PageStep::kDisplay;
  }
  state.current_page = static_cast<std::int16_t>(state.current_page + 1);
  return PageStep::kDisplay;
}

PageStep ActOnPageReply(ReviewContext& context, PageReviewState& state, const ReviewHooks& hooks,
                        const std::string& reply) {
  Console& console = context.console;
  if (reply.empty()) return AcceptPage(context, state);
  const char first = reply[0];
  if (first >= '1' && first <= '7') {
    std::string rest = reply;
    const std::size_t blank = rest.find(' ');
    rest = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
    Squeeze(rest);
    const int slot = first - '0';
    if (slot > state.current().group_count) {
      Beep(console);
      return PageStep::kPrompt;
    }
    if (hooks.review_group) hooks.review_group(context, state, slot, rest);
    return PageStep::kDisplay;
  }
  switch (first) {
    case 'A':
      state.interactive = false;
      return AcceptPage(context, state);
    case 'G':
      state.current_page = static_cast<std::int16_t>(AskPageNumber(console, state, reply));
      return PageStep::kDisplay;
    case 'H':
    case 'O':
      WriteOptions(console, first == 'H', context.settings.date_variation);
      return PageStep::kPrompt;
    case 'I':
      EditDateVariation(console, context.settings);
      return PageStep::kDisplay;
    case 'R':
      EditSelectionRules(console, context.settings, hooks.save_settings);
      return PageStep::kDisplay;
    case '0':
    case 'Q':
      console.BlankLine();
      console.Write(" Quit? y/n > ");
      if (ReadYesNo(console)) QuitProgram(console);
      return PageStep::kPrompt;
    default:
      Beep(console);
      console.BlankLine();
      console.WriteLine(" invalid response");
      console.WriteLine(" Press Enter or type: group#, A, G, H, O, R, or (Q)uit");
      return PageStep::kPrompt;
  }
}

// Prompts until a reply leads to a new display or ends the review.
PageStep PagePrompt(ReviewContext& context, PageReviewState& state, const ReviewHooks& hooks) {
  Console& console = context.console;
  for (;;) {
    std::string reply = "A";
    if (state.interactive) {
      const PageRecord& page = state.current();
      WriteSeparator(console, page);
      reply = ReadReply(console,
                        " Page:" + std::to_string(state.current_page) +
                            " (Enter)-accept / o-options / group number (1-" +
                            std::to_string(page.group_count) + ") > ",
                        kPageReplyLength);
      CleanReply(reply);
    }
    const PageStep step = ActOnPageReply(context, state, hooks, reply);
    if (step != PageStep::kPrompt) return step;
  }
}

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

namespace {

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
// column; sets `interactive` and `beep` as FormatGameLine does.
char GameMark(const PageRecord& page, int slot_number, const MemberEntry& member, bool& interactive,
              bool& beep) {
  const GroupSlot& slot = page.slot(slot_number);
  char mark = page.IsTouched(slot_number) ? kTouchedMark : ' ';
  if (slot.resolve) {
    mark = 'R';
  } else if (slot.exception) {
    if (mark != kTouchedMark) mark = '?';
    interactive = true;  // a group that needs attention stops automatic accepting
  }
  if (!member.dropped && mark != 'R') mark = member.tie ? '=' : '<';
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

std::string FormatGameLine(const IndexTable& index, const PageRecord& page, int slot_number,
                           int member_number, bool& interactive, bool& beep) {
  const MemberEntry& member = page.slot(slot_number).member(member_number);
  ColumnLine line = GameLineFields(index.at(member.position));
  const char mark = GameMark(page, slot_number, member, interactive, beep);
  line.Put(kLineWidth, std::string_view(&mark, 1));
  return std::move(line).Text();
}

void BuildNextPage(ReviewContext& context, PageReviewState& state) {
  const IndexTable& index = context.index;
  const int count = index.count();
  state.pages_built = static_cast<std::int16_t>(state.pages_built + 1);
  state.current_page = state.pages_built;
  // 4000 games fill at most 300 pages; the table grows rather than fail
  // should that ever be exceeded.
  if (state.page_table.size() < static_cast<std::size_t>(state.current_page)) {
    state.page_table.resize(static_cast<std::size_t>(state.current_page));
  }
  auto& slot_ref = state.page_table[static_cast<std::size_t>(state.current_page - 1)];
  if (!slot_ref) slot_ref = std::make_unique<PageRecord>();
  PageRecord& page = *slot_ref;

  // Lines so far: one per group plus one per game.
  int last_group = state.next_group;
  int groups = 1;
  int extra = -1;
  for (int i = state.next_start; i <= count; ++i) {
    const int group = index.at(i).group_number;
    if (group <= 0) continue;
    if (group == last_group) {
      ++extra;
    } else {
      last_group = group;
      ++groups;
    }
    if (extra + 2 * groups >= kPageLineTarget) break;
  }

  int start = state.next_start;
  while (start <= count && index.at(start).group_number != state.next_group) ++start;
  if (start > count) Terminate(context.console, "logic 3612");
  int j = start;
  while (j <= count && index.at(j).group_number != last_group) ++j;
  if (j > count) Terminate(context.console, "logic 3613");
  while (j <= count && index.at(j).group_number == last_group) ++j;

  if (j >= count) page.last_page = true;
  page.first_group = index.at(start).group_number;
  page.last_group = index.at(j - 1).group_number;
  state.next_group = static_cast<std::int16_t>(page.last_group + 1);
  page.first_position = static_cast<std::int16_t>(start);
  page.last_position = static_cast<std::int16_t>(j - 1);

  int next = j;
  while (next <= count && index.at(next).group_number <= 0) ++next;
  if (next > count) {
    page.last_page = true;
    next = j;
  }
  state.next_start = static_cast<std::int16_t>(next);
}

namespace {

// ScoreForPage for a game and its partner whose facts are taken already.
std::int16_t ScoreWithFacts(ReviewContext& context, int position, const GameFacts& game,
                            int partner_position, const GameFacts& partner, bool& exception) {
  Console& console = context.console;
  const ScoringTraceSink to_console = [&console](const std::string& line) {
    console.WriteLine(line);
  };
  InternalError error;
  const std::int16_t score = ScoreGameFacts(
      context.index.at(position), game, context.index.at(partner_position), partner, exception,
      context.settings, context.scoring_trace ? &to_console : nullptr, error);
  if (error) Terminate(console, error.message);
  if (context.scoring_trace && !PressEnter(console)) context.scoring_trace = false;
  return score;
}

// True when the records hold the same header keys, White to Result, read
// as they compare (a game text's line breaks as blanks): a game line, the
// scoring facts and the exception check read nothing else of a record, so
// such copies show and score alike.
bool SameHeaderKeys(const IndexRec& a, const IndexRec& b) {
  for (int k = kKeyWhite; k <= kKeyResult; ++k) {
    if (a.key(k) != b.key(k)) return false;
  }
  return true;
}

// The scoring of the games of one group. The copies of a group are mostly
// exact copies, so each run of neighbours with the same header keys is one
// kind: its facts are read once, and the score of a game of one kind against
// a partner of another (or the same) is worked out once.
class GroupScoring {
 public:
  // One for a whole page: its room for facts is made once, not per group.
  explicit GroupScoring(const IndexTable& index) : index_(index) {}

  // Starts on the group at positions first..last.
  void Start(int first, int last) {
    first_ = first;
    const int count = std::min(last - first + 1, kMaxGroupGames);
    for (int k = 0; k < count; ++k) {
      const bool same = k > 0 && SameHeaderKeys(index_.at(first + k), index_.at(first + k - 1));
      kinds_[static_cast<std::size_t>(k)] = same ? kinds_[static_cast<std::size_t>(k - 1)] : k;
    }
    kinds_known_ = count;
    taken_ = 0;
    scores_kept_ = 0;
  }

  // The kind of the game at `position`: the group offset of the first game
  // of its run; -1 outside the group's first kMaxGroupGames.
  int KindOf(int position) const {
    const int k = position - first_;
    return k >= 0 && k < kinds_known_ ? kinds_[static_cast<std::size_t>(k)] : -1;
  }

  // The facts of the game at `position`. Those of a position outside the
  // group's first kMaxGroupGames (a partner only) are taken anew each time.
  const GameFacts& at(int position) {
    const int kind = KindOf(position);
    if (kind < 0) {
      ReadGameFacts(index_.at(position), outside_);
      return outside_;
    }
    GameFacts& facts = facts_[static_cast<std::size_t>(kind)];
    const std::uint32_t bit = std::uint32_t{1} << kind;
    if ((taken_ & bit) == 0) {
      ReadGameFacts(index_.at(first_ + kind), facts);
      taken_ |= bit;
    }
    return facts;
  }

  // The score kept for a game of kind `game` against a partner of kind
  // `partner`, or null when none is.
  const std::int16_t* KnownScore(int game, int partner) const {
    for (int i = 0; i < scores_kept_; ++i) {
      const KeptScore& kept = scores_[static_cast<std::size_t>(i)];
      if (kept.game == game && kept.partner == partner) return &kept.score;
    }
    return nullptr;
  }
  // Keeps the score of a game of kind `game` against one of kind `partner`;
  // each game of the group is scored once a page, so there is room.
  void KeepScore(int game, int partner, std::int16_t score) {
    if (scores_kept_ == kMaxGroupGames) return;
    scores_[static_cast<std::size_t>(scores_kept_++)] = {game, partner, score};
  }

 private:
  struct KeptScore {
    int game = 0;
    int partner = 0;
    std::int16_t score = 0;
  };

  const IndexTable& index_;
  int first_ = 0;
  std::array<int, kMaxGroupGames> kinds_{};
  int kinds_known_ = 0;
  std::array<GameFacts, kMaxGroupGames> facts_;
  std::uint32_t taken_ = 0;  // bit k: facts_[k] holds the facts of kind k
  GameFacts outside_;
  std::array<KeptScore, kMaxGroupGames> scores_{};
  int scores_kept_ = 0;
};

// ScoreForPage for the game at `position` of the group `group` scores.
std::int16_t ScoreInGroup(ReviewContext& context, int position, GroupScoring& group,
                          bool& exception) {
  const int partner_position = PartnerPosition(context.index, position);
  const int game_kind = group.KindOf(position);
  const int partner_kind = group.KindOf(partner_position);
  const bool known_kinds = game_kind >= 0 && partner_kind >= 0;
  // A pair of kinds scored already gives the same score again, and its
  // exception check the same answer (the flag only ever gets set), so
  // neither is redone; with the trace on, every game shows its own scoring.
  if (known_kinds && !context.scoring_trace) {
    if (const std::int16_t* known = group.KnownScore(game_kind, partner_kind)) return *known;
  }
  const GameFacts& game = group.at(position);
  const std::int16_t score = ScoreWithFacts(context, position, game, partner_position,
                                            group.at(partner_position), exception);
  if (known_kinds) group.KeepScore(game_kind, partner_kind, score);
  return score;
}

}  // namespace

std::int16_t ScoreForPage(ReviewContext& context, int position, bool& exception) {
  const int partner_position = PartnerPosition(context.index, position);
  GameFacts game;
  GameFacts partner;
  ReadGameFacts(context.index.at(position), game);
  ReadGameFacts(context.index.at(partner_position), partner);
  return ScoreWithFacts(context, position, game, partner_position, partner, exception);
}

void ShowPage(ReviewContext& context, PageReviewState& state) {
  Console& console = context.console;
  const IndexTable& index = context.index;
  PageRecord& page = state.current();
  GroupScoring scoring(index);
  int s = 0;
  for (int g = page.first_group; g <= page.last_group; ++g) {
    ++s;
    if (s > kGroupSlots) Terminate(console, "Logic 4528");
    GroupSlot& slot = page.slot(s);
    slot.exception = false;

    int first = 0;
    int last = 0;
    for (int p = page.first_position; p <= page.last_position; ++p) {
      if (index.at(p).group_number != g) continue;
      if (first == 0) first = p;
      last = p;
    }
    if (first == 0) Terminate(console, "Logic 4528");
    slot.first_position = static_cast<std::int16_t>(first);
    slot.last_position = static_cast<std::int16_t>(last);
    page.group_count = static_cast<std::int16_t>(s);

    int best_score = -32768;
    int best = 1;
    // Between equal scores the copy with more move text wins when the copies
    // agree only in their moves, so comments and clocks are kept; otherwise
    // every length is 0 and the last of equal scores wins.
    int best_length = 0;
    // With --contained the longest copy is kept whatever the scores say: the
    // others lack its last moves. Without it every count is 0.
    int best_plies = 0;
    int fewest_plies = 0;
    scoring.Start(first, last);
    for (int p = first; p <= last; ++p) {
      const int l = p - first + 1;
      if (l > kMaxGroupGames) {
        Beep(console);
        console.BlankLine();
        console.WriteLine(" A single game was found duplicated more than " +
                          std::to_string(kMaxGroupGames) + " times");
        Terminate(console, "Cannot continue");
      }
      MemberEntry& member = slot.member(l);
      member.score = ScoreInGroup(context, p, scoring, slot.exception);
      member.position = static_cast<std::int16_t>(p);
      const int length = context.moves_only ? GameAt(context, p).move_text_length : 0;
      const int plies = context.contained ? PliesOfMoves(index.at(p).key(kKeyMoves)) : 0;
      fewest_plies = p == first ? plies : std::min(fewest_plies, plies);
      if (plies > best_plies ||
          (plies == best_plies &&
           (member.score > best_score || (member.score == best_score && length >= best_length)))) {
        best_score = member.score;
        best = l;
        best_length = length;
        best_plies = plies;
      }
    }
    // A copy cut short is never dropped unseen.
    if (fewest_plies < best_plies) slot.exception = true;
    // Copies that agree only in their moves are never dropped unseen.
    if (context.moves_only && MoveTextsDiffer(context, first, last)) slot.exception = true;

    slot.game_count = static_cast<std::int16_t>(last - first + 1);
    bool tie = true;
    for (int l = 1; l <= slot.game_count; ++l) tie = tie && slot.member(l).score == best_score;
    for (int l = 1; l <= slot.game_count; ++l) {
      MemberEntry& member = slot.member(l);
      member.tie = tie;
      if (!page.IsTouched(s)) member.dropped = l != best;
    }

    std::string group_line = "(";
    group_line += std::to_string(s);
    group_line += ")";
    group_line.append(kGroupLineGap, ' ');
    // The move number and the mate sign are read from the last characters
    // of the move text only.
    group_line += MoveNumberText(index.at(last).key(kKeyMoves).tail(kMoveNumberTail));
    console.WriteLine(group_line);
    RunLines lines;
    for (int l = 1; l <= slot.game_count; ++l) {
      const MemberEntry& member = slot.member(l);
      lines.Prepare(index.at(member.position), scoring.KindOf(member.position));
      bool beep = false;
      const char mark = GameMark(page, s, member, state.interactive, beep);
      if (beep) Beep(console);
      console.WriteLine(lines.WithMark(mark));
    }
  }
}

void ApplyPageMarks(ReviewContext& context, PageReviewState& state) {
  PageRecord& page = state.current();
  for (int s = 1; s <= page.group_count; ++s) {
    const GroupSlot& slot = page.slot(s);
    for (int l = 1; l <= slot.game_count; ++l) {
      const MemberEntry& member = slot.member(l);
      std::uint8_t mark = kToOutput;
      if (slot.resolve) {
        mark = kToResolve;
      } else if (member.dropped) {
        mark = kDeleted;
      }
      context.index.at(member.position).disposition = mark;
    }
  }
}

void ReviewPages(ReviewContext& context, const ReviewHooks& hooks) {
  Console& console = context.console;
  PageReviewState state;
  state.interactive = true;
  state.page_table.resize(kPageTableSize);
  state.header_fields = std::make_shared<HeaderFields>();
  state.header_fields->header_text.reserve(kHeaderFieldsBuffer);
  state.next_start = 1;
  state.next_group = 1;
  BuildNextPage(context, state);

  console.BlankLine();
  console.WriteLine(" Legend: (Item) Moves/Players Site-Event Date Round Result Selected:(*/=)");
  bool first_display = true;
  for (;;) {
    if (!first_display) ClearConsole(console);
    first_display = false;
    if (state.pages_built < state.current_page) BuildNextPage(context, state);
    ShowPage(context, state);
    ApplyPageMarks(context, state);
    if (state.current().last_page) state.interactive = true;
    if (PagePrompt(context, state, hooks) == PageStep::kEnd) break;
  }
  state.header_fields.reset();
  state.page_table.clear();
}

}  // namespace quillon
