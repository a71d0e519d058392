// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record of a run's decisions, game by game, kept while the run goes on
// and written at its end as the report (report_json.h; an HTML form may be
// written from the same record). The review, the resolution dialogue, the
// reader's problems and the writer fill it in; nothing in it steers the run.
//
// The JSON Lines report (schema: doc/report.schema.json) uses these names;
// they are a file format, so keep them stable:
//
//   first line, "type": "run"
//     program, version, mode ("batch" | "interactive"), input {name, size},
//     options {macro, keys, dup_keys, moves_only, merge, contained (only
//     when given), accept, accept_doubtful, rule, output, resolve, dropped,
//     write_back, existing}, files {output,
//     resolve, dropped}, counts {games, read, not_read, kept, dropped,
//     resolve, groups, written, dups_dropped}, status
//   then one line per game of the input in input order, "type": "game"
//     number (1, 2, ... over every text of the input, read or not), game (its
//     number in the game table, as the screens show it; null when not read),
//     offset, line (byte offset and line of its first line), white, black,
//     date, event (as read; null when absent), decision ("kept" | "dropped"
//     | "resolve" | "not-read"), reason (why it was not read; null
//     otherwise), notes (problems met with the game, such as a bad move in a
//     replay), group (null, or {number, kind, size}), kept (the game numbers
//     of the copies its group kept), why (null, or {by, scores, doubtful,
//     rule, interrupt, reply}), changes (every header change: {tag, old,
//     new}, null for an absent side; conflict tags included), merge (null,
//     or on the copy a --merge run kept and joined: {moves_from, taken
//     [{tag, value, from}], left_alone [{tag, kept, other, from}], left_out},
//     copies named by their game numbers).

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

enum class Decision : std::uint8_t { kKept, kDropped, kResolve, kNotRead };

// Who settled a group: the preselection of the best-scored copy accepted,
// an installed rule, the user's reply, or nobody (every copy kept: a dry
// run, a doubtful group, a set the rule could not decide, Enter).
enum class DecidedBy : std::uint8_t { kNobody, kPreselection, kRule, kUser };

// Why a group's copies went where they did.
struct GroupWhy {
  DecidedBy by = DecidedBy::kNobody;
  // The header score of each member, in member order; empty when the copies
  // were not scored (fuzzy sets, typed keys).
  std::vector<int> scores;
  // The group was marked "?" (its copies disagree in a way the scores do
  // not settle).
  bool doubtful = false;
  // The rule in effect for the set (1 random, 2 longest game, 3 header
  // content, 4 combination), 0 for none.
  int rule = 0;
  // The rule found the set too different to decide.
  bool interrupt = false;
  // What the user typed to settle the group: the reply at a set's prompt,
  // or every reply at a group's prompt of the page review (joined by "; ");
  // has_reply false when nobody typed one.
  std::string reply;
  bool has_reply = false;
};

// One duplicate group, numbered as duplicate marking numbered it.
struct GroupRecord {
  // Game numbers of the members in sorted order.
  std::vector<int> members;
  GroupWhy why;
};

// One game of the game table.
// What the copy kept of a group took from the other copies under --merge.
struct JoinRecord {
  struct Taken {
    std::string tag;
    std::string value;
    int from = 0;  // game number of the copy it came from
  };
  struct LeftAlone {
    std::string tag;
    std::string kept;  // the kept copy's value; empty with kept_missing
    bool kept_missing = false;
    std::string other;
    int from = 0;
  };
  bool joined = false;  // the game is a join; the rest holds only then
  int moves_from = 0;   // game number of the copy whose move text it has
  std::vector<Taken> taken;
  std::vector<LeftAlone> left_alone;  // values of other copies not taken
  std::vector<int> left_out;          // copies of other players or start: nothing taken
};

struct GameRecord {
  Decision decision = Decision::kKept;
  // 0 = in no group.
  int group = 0;
  // Byte offset and line (from 1) of the game's first line in the input;
  // line 0 when the reader did not say.
  std::int64_t offset = 0;
  std::int64_t line = 0;
  std::vector<std::string> notes;
  JoinRecord merge;
};

// A text of the input that was not taken as a game.
struct NotReadText {
  std::string reason;
  std::int64_t offset = 0;
  std::int64_t line = 0;
  // The number of games read before it: it stands after game `after`.
  int after = 0;
  // Its header values as far as they could be read; empty when absent.
  std::string white, black, date, event;
};

// Totals as the end line of the writer gives them.
struct RunCounts {
  int written = 0;       // games in the output file
  int for_resolve = 0;   // games in the resolve file
  int dups_dropped = 0;  // games read minus games written
  int to_dropped_file = 0;
};

// The option values the report repeats in its first line; empty or 0 when
// not given.
struct ReportOptions {
  std::string macro;
  std::string keys;
  int dup_keys = 0;
  bool moves_only = false;
  bool merge = false;
  // --contained; written only when given, so other reports stay as they were.
  bool contained = false;
  bool accept = false;
  bool accept_doubtful = false;
  int rule = 0;
  bool write_back = false;
  std::string existing;  // "append", "replace" or empty
};

struct RunReport {
  bool batch = false;
  std::string input_name;
  std::int64_t input_size = 0;
  ReportOptions options;
  std::string output_name;
  std::string resolve_name;  // empty when no resolve file was written
  std::string dropped_name;  // empty without --dropped
  // The kind of every group of the run: "full", "moves-only", "contained"
  // (moves alone, copies cut short joined), "17w-20b", "21w-24b", "25w-28b"
  // or "keys".
  std::string group_kind;
  // games[0] is game 1.
  std::vector<GameRecord> games;
  // groups[0] is group 1.
  std::vector<GroupRecord> groups;
  std::vector<NotReadText> not_read;
  RunCounts counts;
  // The exit status the run ends with.
  int status = 0;

  GameRecord& game(int number) { return games[static_cast<std::size_t>(number - 1)]; }
  const GameRecord& game(int number) const { return games[static_cast<std::size_t>(number - 1)]; }
  // Adds a reply the user gave for group `number` to its reasons (several
  // are joined by "; ").
  void AddReply(int number, const std::string& reply) {
    GroupWhy& why = group(number).why;
    if (why.has_reply && !why.reply.empty()) why.reply += "; ";
    why.reply += reply;
    why.has_reply = true;
  }
  // The record of group `number`, made (empty) when it is not there yet.
  GroupRecord& group(int number) {
    if (groups.size() < static_cast<std::size_t>(number))
      groups.resize(static_cast<std::size_t>(number));
    return groups[static_cast<std::size_t>(number - 1)];
  }
};

// The name the report gives a decision ("kept", "dropped", ...) and a
// group's deciding party ("preselection", "rule", "user", "nobody").
const char* DecisionName(Decision decision);
const char* DecidedByName(DecidedBy by);
// "random", "longest game", "header content", "combination"; empty for 0.
const char* RuleName(int rule);

}  // namespace quillon
