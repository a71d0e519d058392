// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "review/group_merge.h"
#include "review/page_lines.h"
#include "review/rule_settings.h"
#include "review/scoring.h"
#include "review/unattended_review.h"
#include "sorting/contained.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr std::size_t kPageReplyLength = 31;
constexpr std::size_t kHeaderFieldsBuffer = 1000;  // header text the group dialogue edits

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
  state.current_page = state.current_page + 1;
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
      state.current_page = AskPageNumber(console, state, reply);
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

namespace {

// The number of games of the group that starts at sorted position `first`.
int GroupSize(const IndexTable& index, int first) {
  const int group = index.at(first).group_number;
  int last = first;
  while (last < index.count() && index.at(last + 1).group_number == group) ++last;
  return last - first + 1;
}

}  // namespace

void BuildNextPage(ReviewContext& context, PageReviewState& state) {
  const IndexTable& index = context.index;
  const int count = index.count();
  state.pages_built = state.pages_built + 1;
  state.current_page = state.pages_built;
  // The table grows with the pages a large file needs.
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
      // A group of more copies than a slot holds in place gets a page of
      // its own: this page ends before it.
      if (GroupSize(index, i) > kMaxGroupGames) break;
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
  state.next_group = page.last_group + 1;
  page.first_position = start;
  page.last_position = j - 1;

  int next = j;
  while (next <= count && index.at(next).group_number <= 0) ++next;
  if (next > count) {
    page.last_page = true;
    next = j;
  }
  state.next_start = next;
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

namespace {

// Finds the positions of group `group_number` on the current page, scores
// its copies and preselects the one to keep (sets `dropped` on the others,
// unless the user touched the group), as slot `slot_number`.
void PreselectGroup(ReviewContext& context, PageReviewState& state, int slot_number,
                    int group_number, GroupScoring& scoring) {
  Console& console = context.console;
  const IndexTable& index = context.index;
  PageRecord& page = state.current();
  const int s = slot_number;
  const int g = group_number;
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
  slot.first_position = first;
  slot.last_position = last;
  page.group_count = s;
  slot.MakeRoom(last - first + 1);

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
    MemberEntry& member = slot.member(l);
    member.score = ScoreInGroup(context, p, scoring, slot.exception);
    member.position = p;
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

  slot.game_count = last - first + 1;
  // So many identical games are more often different games (short draws,
  // aborted games) than copies: a person looks before any is dropped.
  if (slot.game_count > kMaxGroupGames) slot.exception = true;
  bool tie = true;
  for (int l = 1; l <= slot.game_count; ++l) tie = tie && slot.member(l).score == best_score;
  for (int l = 1; l <= slot.game_count; ++l) {
    MemberEntry& member = slot.member(l);
    member.tie = tie;
    if (!page.IsTouched(s)) member.dropped = l != best;
  }
  if (!page.IsTouched(s)) slot.merge_member = context.merge ? best : 0;
  slot.joined = MergeChangesSlot(context, slot);
  // A group that needs attention stops automatic accepting.
  if (NeedsAttention(slot)) state.interactive = true;
}

}  // namespace

void PreselectAndShowPage(ReviewContext& context, PageReviewState& state, bool show) {
  PageRecord& page = state.current();
  GroupScoring scoring(context.index);
  int s = 0;
  for (int g = page.first_group; g <= page.last_group; ++g) {
    ++s;
    if (s > kGroupSlots) Terminate(context.console, "Logic 4528");
    PreselectGroup(context, state, s, g, scoring);
    if (!show) continue;
    WriteGroupLines(context.console, context.index, page, s,
                    [&scoring](int position) { return scoring.KindOf(position); });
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

// The page's groups as the report tells them: a group the user opened or
// set aside was decided by the user, any other by the preselection.
void RecordPage(ReviewContext& context, const PageRecord& page) {
  if (context.report == nullptr) return;
  for (int s = 1; s <= page.group_count; ++s) {
    const bool by_user = page.IsTouched(s) || page.slot(s).resolve;
    RecordGroupSlot(context.index, page, s, by_user ? DecidedBy::kUser : DecidedBy::kPreselection,
                    *context.report);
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
    PreselectAndShowPage(context, state);
    ApplyPageMarks(context, state);
    RecordPage(context, state.current());
    if (state.current().last_page) state.interactive = true;
    if (PagePrompt(context, state, hooks) == PageStep::kEnd) break;
  }
  std::vector<JoinedGame> joined = ApplyMerges(context, state);
  if (context.joined) *context.joined = std::move(joined);
  state.header_fields.reset();
  state.page_table.clear();
}

}  // namespace quillon
