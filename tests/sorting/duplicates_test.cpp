// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/duplicates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "sorting/index_fixture.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::MakeIndex;

TEST(SameDuplicateTest, Table) {
  struct Case {
    std::vector<std::string> a, b;
    int dup_keys;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{"Smith"}, {"SMITH"}, 1, true},
      {{"Smith"}, {"Smithers"}, 1, false},
      {{"x", ""}, {"x", ""}, 2, true},  // key 2 absent on both sides still agrees
      {{"", ""}, {"", ""}, 2, false},   // but not every key absent
      {{""}, {""}, 1, false},
      {{"x", "a"}, {"x", ""}, 2, false},  // present against absent
      {{"", "a"}, {"", "A"}, 2, true},
      {{"x", "a"}, {"x", "b"}, 1, true},  // only the leading keys count
      {{"x", "a"}, {"x", "b"}, 2, false},
  };
  for (const Case& c : cases) {
    InternalError error;
    // The two records become games 1 and 2, and at() counts from 1, so at(1) holds the keys of `a`
    // and at(2) those of `b`.
    IndexTable index = MakeIndex({c.a, c.b});
    SortKeyTable table;
    // The key count stays at 2 while the duplicate count varies, which shows that the latter
    // limits the comparison: "x","a" and "x","b" agree with a count of 1 and differ with 2.
    table.key_count = 2;
    table.dup_key_count = static_cast<std::int16_t>(c.dup_keys);
    EXPECT_EQ(SameDuplicate(table, &index.at(1), &index.at(2), error), c.expected)
        << c.a[0] << "/" << c.b[0] << " N=" << c.dup_keys;
    // SameDuplicate also returns false when it is handed a null record, so an expected false
    // counts as "keys differ" only while no error is set.
    EXPECT_FALSE(error);
  }
}

// A group number is given to a run of equal neighbours and not to a record standing alone. In the
// first case "b" gets 0 and uses up no number, so the two "c" records become group 2 and the call
// returns 2.
TEST(MarkDuplicatesTest, GroupsAreNumberedInSortedOrder) {
  struct Case {
    std::vector<std::string> keys;  // key 1 of each record in sorted order
    // The expected group number at each sorted position, with 0 for a record that is in no group.
    std::vector<int> groups;
    int count;
  };
  const std::vector<Case> cases = {
      {{"a", "A", "a", "b", "c", "c"}, {1, 1, 1, 0, 2, 2}, 2},
      {{"a", "b", "c"}, {0, 0, 0}, 0},
      {{"", "", "a"}, {0, 0, 0}, 0},  // absent keys make no group
      {{"a", "a", "", "", "b", "b"}, {1, 1, 0, 0, 2, 2}, 2},
      {{"x", "x", "x", "x"}, {1, 1, 1, 1}, 1},
      {{"x"}, {0}, 0},
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> keys;
    for (const std::string& k : c.keys) keys.push_back({k});
    IndexTable index = MakeIndex(keys);
    SortKeyTable table;
    table.key_count = 1;
    table.dup_key_count = 1;
    // No game is read into this table although the index names games 1 and up, so plain grouping
    // has to work without any game text.
    GameTable games;
    ScriptedConsole console;
    InternalError error;
    EXPECT_EQ(MarkDuplicates(console, games, table, index, error), c.count);
    EXPECT_FALSE(error);
    std::vector<int> groups;
    for (int i = 1; i <= index.count(); ++i) groups.push_back(index.at(i).group_number);
    EXPECT_EQ(groups, c.groups);
    // The message appears when no group was found, the empty index included; otherwise marking
    // writes nothing to the console.
    EXPECT_EQ(console.transcript(), c.count == 0 ? "\n No dups found\n" : "");
  }
}

TEST(LastMoveNumberTest, Table) {
  struct Case {
    std::string text;
    int number;
  };
  const std::vector<Case> cases = {
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a", 3},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.", 4},
      {"1.e4 e5 2.Nf3 Nc6 3.", 3},
      {"1.e4 e5", 1},
      {"1.", 1},
      {"1.e", 1},
      {"e4 e5", 0},
      {"", 0},
      {"29.Qd2 Bc5 30.Rad1 Rfd8 31.Nf3 Rd", 31},
      // Only the last 28 characters are looked at.
      {"30.Rad1 Rfd8 Nxf7 Kxf7 Qxf7 Kxf7 Qxf7", 0},
      {"998.Kg1 Kg7 999.Kh1 K", 999},
      {"999.Kg1 Kg7 1000.Kh1 K", 1000},
      {"5948.Kg1 Kg7 5949.Kh1", 5949},
      {"Kg1 Kg7 12345.Kh1", 0},  // five digits are no move number
      {"1.e4 e5 {ply 00.} Nf3", 0},   // digits that make 0 are no move number
  };
  for (const Case& c : cases) {
    std::string number_text;
    EXPECT_EQ(LastMoveNumber(c.text, number_text), c.number) << c.text;
    EXPECT_EQ(number_text, c.number > 0 ? std::to_string(c.number) : "") << c.text;
  }
}

TEST(AddConflictTagTest, InsertsAnErrorLineAfterTheResultLine) {
  struct Case {
    std::string result_tag, result_word;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"1-0", "1-0", true}, {"0-1", "0-1", true},  {"1/2-1/2", "1/2-1/2", true},
      {"*", "*", true},     {"1-0", "0-1", false},  // the header disagrees with the end of the game
  };
  for (const Case& c : cases) {
    ScriptedConsole console(std::vector<std::string>(5, ""));
    GameTable games;
    std::string message;
    const std::string header = "[White \"A\"]\n[Result \"" + c.result_tag + "\"]\n\n";
    ASSERT_TRUE(ReadGameText(ShowingTextProblems(console),
                             header + "1.e4 e5 " + c.result_word + "\n", "t", games, message));
    const std::string before = games.game(1).text.str();
    EXPECT_EQ(AddConflictTag(console, games, 1, "23"), c.expected) << c.result_tag;
    if (c.expected) {
      EXPECT_EQ(games.game(1).text, "[White \"A\"]\r[Result \"" + c.result_tag +
                                        "\"]\r[Error \"conflict at move 23\"]\r1.e4 e5 " +
                                        c.result_word);
      EXPECT_EQ(games.game(1).text.substr(static_cast<std::size_t>(games.game(1).header_length)),
                "1.e4 e5 " + c.result_word);
    } else {
      EXPECT_EQ(games.game(1).text, before);
    }
  }
}

// The real run's steps on a game file: the key dialogue with `replies` (or
// the start letter), index building, sorting and duplicate marking.
struct MarkedRun {
  GameTable games;
  SortKeyTable table;
  IndexTable index;
  int groups = 0;
};

MarkedRun MarkFile(const std::string& content, char start_letter,
                   std::vector<std::string> replies) {
  MarkedRun run;
  ScriptedConsole console(std::vector<std::string>(50, ""));
  std::string message;
  EXPECT_TRUE(ReadGameText(ShowingTextProblems(console), content, "t", run.games, message))
      << message;
  ScriptedConsole dialogue(std::move(replies));
  RunOptions options;
  run.table.start_macro_letter = start_letter;
  EnterSortKeys(dialogue, run.games.count(), run.table, options);
  std::mt19937 random(3);
  std::string work(kKeyWorkBufferSize, '\0');
  AllocateIndexTable(run.index, run.games.count());
  InternalError error;
  BuildIndexRecords(run.games, run.table, random, work, run.index, error);
  SortIndexTable(run.table, run.index, 1, run.games.count(), error);
  run.groups = MarkDuplicates(console, run.games, run.table, run.index, error);
  EXPECT_FALSE(error) << error.message;
  return run;
}

// Moves 1 to 35 of a game; `black31` is Black's 31st move.
std::string Moves(const std::string& black31) {
  std::string moves;
  for (int move = 1; move <= 35; ++move) {
    moves += std::to_string(move) + ".Nf3 " + (move == 31 ? black31 : std::string("Nf6")) + " ";
  }
  return moves;
}

// Macro C compares plies 41 to 48, that is moves 21 to 24, so the difference at move 31 between A
// and B lies outside the window and the games still group. B and C have the same moves, and D is
// too short to have a window.
std::string PartialCopies() {
  return "[White \"A\"]\n[Result \"1-0\"]\n\n" + Moves("Nc6") + "1-0\n" +
         "[White \"B\"]\n[Result \"0-1\"]\n\n" + Moves("Nf6") + "0-1\n" +
         "[White \"C\"]\n[Result \"0-1\"]\n\n" + Moves("Nf6") + "0-1\n" +
         "[White \"D\"]\n[Result \"1-0\"]\n\n1.d4 d5 1-0\n";
}

TEST(MarkDuplicatesTest, PartialCopiesFromTheStartPromptGetConflictTags) {
  MarkedRun run = MarkFile(PartialCopies(), 'C', {});
  ASSERT_EQ(run.groups, 1);
  // Game 4 has no 21st move, so its window is absent and sorts first.
  std::vector<int> order;
  for (int i = 1; i <= run.index.count(); ++i) order.push_back(run.index.at(i).game_number);
  // Games 1 to 3 tie on the window, so the whole move text in key 2 decides: "Nc6" sorts before
  // "Nf6". Games 2 and 3 tie there too, and White's name puts B before C.
  ASSERT_EQ(order, (std::vector<int>{4, 1, 2, 3}));
  EXPECT_EQ(run.index.at(1).group_number, 0);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(run.index.at(i).group_number, 1);
  // "Nc6" against "Nf6" at Black's 31st move.
  EXPECT_EQ(run.index.at(2).conflict_move, 31);
  EXPECT_EQ(run.index.at(3).conflict_move, 0);  // identical to its neighbour
  EXPECT_EQ(run.index.at(4).conflict_move, 0);
  // Begins with the end of the Result line, so a match also proves that the Error line follows it
  // directly.
  const std::string tag = "\"]\r[Error \"conflict at move 31\"]\r";
  EXPECT_NE(run.games.game(1).text.find("[Result \"1-0" + tag), std::string::npos);
  // Game 2 is tagged through its conflict with game 1, although the conflict move is recorded only
  // on game 1's record.
  EXPECT_NE(run.games.game(2).text.find("[Result \"0-1" + tag), std::string::npos);
  EXPECT_EQ(run.games.game(3).text.find("Error"), std::string::npos);
  EXPECT_EQ(run.games.game(4).text.find("Error"), std::string::npos);
}

// The empty reply passes the help prompt and "c" is typed at key 1. This installs the same kind of
// keys as the start letter does, but the start letter in the table stays blank, and without it
// marking groups the games and adds no tags.
TEST(MarkDuplicatesTest, MacroAtAKeyPromptGroupsWithoutTags) {
  MarkedRun run = MarkFile(PartialCopies(), ' ', {"", "c"});
  ASSERT_EQ(run.groups, 1);
  for (int i = 1; i <= run.index.count(); ++i) {
    EXPECT_EQ(run.index.at(i).conflict_move, 0);
    EXPECT_EQ(run.games.game(i).text.find("Error"), std::string::npos);
  }
  EXPECT_EQ(run.index.at(2).group_number, 1);
}

// Long games part after a move of four digits, which is tagged; a move
// number of five digits is none.
TEST(MarkDuplicatesTest, FourDigitMoveNumberIsTaggedFiveDigitsAreNot) {
  struct Case {
    int last_common_move;
    std::int16_t conflict_move;
  };
  for (const Case c : {Case{1000, 1000}, Case{10000, 0}}) {
    // The texts part right after the last common move begins.
    std::string common;
    for (int move = 1; move <= c.last_common_move; ++move) common += std::to_string(move) + ".Nf3 ";
    const std::string content =
        "[Result \"*\"]\n\n" + common + "b *\n[Result \"*\"]\n\n" + common + "c *\n";
    // Long games: the window of macro B is the same in both.
    MarkedRun run = MarkFile(content, 'B', {});
    ASSERT_EQ(run.groups, 1);
    EXPECT_EQ(run.index.at(1).conflict_move, c.conflict_move) << c.last_common_move;
    const std::string tag = "conflict at move " + std::to_string(c.conflict_move);
    for (int game : {1, 2}) {
      EXPECT_EQ(run.games.game(game).text.find(tag) != std::string::npos, c.conflict_move > 0)
          << c.last_common_move;
      if (c.conflict_move == 0) {
        EXPECT_EQ(run.games.game(game).text.find("Error"), std::string::npos);
      }
    }
  }
}

// The shared text ends with move 35 and "36." stands only in the longer game, so 35 is reported
// although both games agree on that move. The window of macro D, moves 25 to 28, is the same in
// both.
TEST(MarkDuplicatesTest, ShorterCopyGivesItsLastMoveNumber) {
  const std::string content =
      "[Result \"*\"]\n\n" + Moves("Nf6") + "*\n[Result \"*\"]\n\n" + Moves("Nf6") + "36.e4 *\n";
  MarkedRun run = MarkFile(content, 'D', {});
  ASSERT_EQ(run.groups, 1);
  EXPECT_EQ(run.index.at(1).conflict_move, 35);
  EXPECT_NE(run.games.game(1).text.find("conflict at move 35"), std::string::npos);
  EXPECT_NE(run.games.game(2).text.find("conflict at move 35"), std::string::npos);
}

// Forfeits (a header and a result) have no moves to agree on: they never
// form a group through a key that reads the move text, but do through keys
// that read only their headers.
TEST(MarkDuplicatesTest, GamesWithoutMovesNeverGroupThroughTheirMoves) {
  const std::string forfeit = "[White \"Absent\"]\n[Result \"0-1\"]\n\n0-1\n";
  const std::string game = "[White \"Absent\"]\n[Result \"0-1\"]\n\n1.e4 e5 0-1\n";
  const std::string content = forfeit + forfeit + game + game;
  struct Case {
    char start_letter;
    std::vector<std::string> replies;
    std::vector<int> groups;  // by game number
  };
  const Case cases[] = {
      {'A', {}, {0, 0, 1, 1}},
      {' ', {"", "Notation", "White", "", "2"}, {0, 0, 1, 1}},
      {' ', {"", "White", "Notation", "", "2"}, {0, 0, 1, 1}},
      {' ', {"", "White", "", "1"}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    MarkedRun run = MarkFile(content, c.start_letter, c.replies);
    std::vector<int> groups(4);
    for (int i = 1; i <= run.index.count(); ++i) {
      const IndexRec& record = run.index.at(i);
      groups[static_cast<std::size_t>(record.game_number - 1)] = record.group_number;
    }
    EXPECT_EQ(groups, c.groups) << c.replies.size();
  }
}

TEST(MarkDuplicatesTest, RealFileWithMacroA) {
  // The match file holds each game once; doubled, every game has one copy.
  const std::string file = testing::ReadFileBytes(testing::CorpusPath("WorldChamp1886.pgn"));
  MarkedRun run = MarkFile(file + "\n" + file, 'A', {});
  ASSERT_EQ(run.games.count(), 40);
  EXPECT_EQ(run.groups, 20);
  // Sorted copies stand side by side, so odd positions begin a pair: positions 3 and 4 form group
  // (3 + 1) / 2 = 2. The earlier copy comes first, and its twin is 20 games later.
  for (int i = 1; i <= run.index.count(); i += 2) {
    const IndexRec& a = run.index.at(i);
    const IndexRec& b = run.index.at(i + 1);
    EXPECT_EQ(a.group_number, (i + 1) / 2);
    EXPECT_EQ(b.group_number, a.group_number);
    EXPECT_EQ(b.game_number, a.game_number + 20);
  }
}

TEST(DuplicatesTest, NullRecordIsAnInternalError) {
  IndexRec record;
  SortKeyTable table;
  table.dup_key_count = 1;
  InternalError error;
  EXPECT_FALSE(SameDuplicate(table, nullptr, &record, error));
  EXPECT_EQ(error.message, "Nil sort structure");

  // The walk stops at the hole and writes nothing: the caller stops the run.
  IndexTable index = MakeIndex({{"x"}, {"x"}});
  // Appends a null pointer as the third record. The two "x" records before it already form a
  // group, which is why the call still returns 1.
  index.refs.emplace_back();
  table.key_count = 1;
  GameTable games;
  ScriptedConsole console;
  // A fresh error object is needed, since the first one already holds the very message expected
  // below.
  InternalError walk_error;
  EXPECT_EQ(MarkDuplicates(console, games, table, index, walk_error), 1);
  EXPECT_EQ(walk_error.message, "Nil sort structure");
  EXPECT_EQ(console.transcript(), "");
}

}  // namespace
}  // namespace quillon
