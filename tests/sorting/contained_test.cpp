// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/contained.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sorting/duplicates.h"
#include "sorting/index_fixture.h"
#include "sorting/key_entry.h"
#include "sorting/sort.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::MakeIndex;

// Plies first..last of a moves-only text, every move written `move`
// ("5.Nf3 Nf3 6.Nf3"), so texts that part use another move.
std::string Plies(int first, int last, const std::string& move) {
  std::string text;
  for (int ply = first; ply <= last; ++ply) {
    if (!text.empty()) text += ' ';
    // White's plies are the odd ones and carry the move number, so ply 9 gives (9 + 1) / 2 = 5 and
    // "5.", while ply 10 is Black's answer and stands bare.
    if (ply % 2 == 1) text += std::to_string((ply + 1) / 2) + ".";
    text += move;
  }
  return text;
}

// `plies` plies of the main line.
std::string Line(int plies) { return Plies(1, plies, "Nf3"); }

// The main line's first `plies` plies, then `more` plies of `move`.
std::string Branch(int plies, int more, const std::string& move) {
  // The branch starts at ply plies + 1 so that the move numbers run on without a gap: Branch(30,
  // 2, "Bb5") ends in "15.Nf3 Nf3 16.Bb5 Bb5" and has 32 plies.
  return Line(plies) + " " + Plies(plies + 1, plies + more, move);
}

TEST(ContainedTest, PliesAndStartsAtAMove) {
  EXPECT_EQ(PliesOfMoves(KeyString()), 0);
  EXPECT_EQ(PliesOfMoves(KeyString("1.e4")), 1);
  // A move number hangs on its move without a blank, so "2.Nf3" is one ply and the text has three,
  // not five.
  EXPECT_EQ(PliesOfMoves(KeyString("1.e4 e5 2.Nf3")), 3);
  EXPECT_EQ(PliesOfMoves(KeyString(Line(41))), 41);

  struct Case {
    std::string shorter, longer;
    bool expected;
  };
  // A start must be shorter than the other text and end where one of its moves ends. "2.Nf3"
  // against "2.Nf3+" matches in every letter, but the longer text goes on with "+" instead of a
  // blank, so it holds a different move. The empty text is refused although it begins every text.
  const std::vector<Case> cases = {
      {"1.e4 e5", "1.e4 e5 2.Nf3", true},
      {"1.e4 e5 2.N", "1.e4 e5 2.Nf3", false},         // cuts a move in the middle
      {"1.e4 e5 2.Nf3", "1.e4 e5 2.Nf3+ Kh8", false},  // the longer one's move is another
      {"1.e4 e5 2.Nf3", "1.e4 e5 2.Nf3", false},       // equal texts
      {"1.e4 e5 2.Nf3", "1.e4 e5", false},
      {"1.e4 e6", "1.e4 e5 2.Nf3", false},
      {"1.E4 e5", "1.e4 E5 2.Nf3", true},  // letters compare as the sort compares them
      {"", "1.e4", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsStartOfMoves(KeyString(c.shorter), KeyString(c.longer)), c.expected)
        << c.shorter << " / " << c.longer;
  }
}

// A game of the table: its moves-only text and its players.
struct Game {
  // The order is that of the keys built from it: the moves become key 1, White key 2 and Black key
  // 3.
  std::string moves, white, black;
};

// The games sorted and marked as a macro A run, their copies cut short
// joined.
struct Joined {
  IndexTable index;
  int groups = 0;
  std::vector<int> order;  // game numbers in sorted order
  // Entry i belongs to the game in entry i of `order`, not to game i + 1.
  std::vector<int> group;  // their group numbers
};

SortKeyTable MacroATable() {
  SortKeyTable table;
  RunOptions options;
  InstallMacro('A', table, options);
  // With one duplicate key the moves alone decide which games are equal, so two games with the
  // same moves share a group even when their players differ.
  table.dup_key_count = 1;
  return table;
}

Joined Join(const std::vector<Game>& games, SortKeyTable table = MacroATable()) {
  std::vector<std::vector<std::string>> keys;
  for (const Game& game : games) keys.push_back({game.moves, game.white, game.black});
  Joined joined;
  joined.index = MakeIndex(keys);
  InternalError error;
  SortIndexTable(table, joined.index, 1, joined.index.count(), error);
  EXPECT_FALSE(error);
  // The games exist here only as keys in the index, so the marking gets an empty game table.
  GameTable no_games;
  ScriptedConsole console;
  // The last argument turns the joining on. It can move records within the index as well as number
  // them, so the order is read only afterwards.
  joined.groups = MarkDuplicates(console, no_games, table, joined.index, error, true);
  EXPECT_FALSE(error);
  for (int p = 1; p <= joined.index.count(); ++p) {
    joined.order.push_back(joined.index.at(p).game_number);
    joined.group.push_back(joined.index.at(p).group_number);
  }
  return joined;
}

// Which game each game joins (0 for none), by game number.
std::vector<int> JoinedGames(const std::vector<Game>& games, SortKeyTable table = MacroATable()) {
  std::vector<std::vector<std::string>> keys;
  for (const Game& game : games) keys.push_back({game.moves, game.white, game.black});
  IndexTable index = MakeIndex(keys);
  InternalError error;
  SortIndexTable(table, index, 1, index.count(), error);
  GameTable no_games;
  ScriptedConsole console;
  // Marked without the joining, so the index keeps its sorted order and equal games already have
  // their group numbers when ContainingPositions looks at it.
  MarkDuplicates(console, no_games, table, index, error);
  const std::vector<int> positions = ContainingPositions(table, index);
  std::vector<int> joins(games.size(), 0);
  for (int p = 1; p <= index.count(); ++p) {
    // Both the slot and the value stand for index positions counted from 1, and both must be
    // turned into game numbers. With games of 80 and 79 plies the shorter one sorts first, so
    // positions[0] is 2; position 1 holds game 2 and position 2 holds game 1, which gives joins
    // {0, 1}.
    const int target = positions[static_cast<std::size_t>(p - 1)];
    if (target > 0) {
      joins[static_cast<std::size_t>(index.at(p).game_number - 1)] = index.at(target).game_number;
    }
  }
  return joins;
}

TEST(ContainedTest, WhichLongerGameACopyJoins) {
  struct Case {
    std::string what;
    std::vector<Game> games;
    std::vector<int> joins;  // by game number: the game it joins, 0 for none
  };
  const std::string s = "Smith, John";
  const std::string j = "Jones";
  // Several longer games can fit one copy. The nearest is the one with the fewest plies, not the
  // next in the index: game 1 passes over the 39 plies of game 2 for the 32 of game 3, which also
  // wins over game 4 of equal length. In a chain of 30, 40 and 50 plies the first game reports the
  // last one, game 3, not the step between.
  const std::vector<Case> cases = {
      {"a copy cut at move 40 joins", {{Line(80), s, j}, {Line(79), s, j}}, {0, 1}},
      {"twenty plies are enough", {{Line(20), s, j}, {Line(21), s, j}}, {2, 0}},
      {"nineteen are not", {{Line(19), s, j}, {Line(40), s, j}}, {0, 0}},
      {"surnames compare without case, accents and given names",
       {{Line(30), "R\xc3\xa9ti, Richard", "Tartakower,S"}, {Line(31), "RETI R.", "tartakower"}},
       {2, 0}},
      {"a Latin-1 accent is an accent too",
       {{Line(30), "R\xe9ti", "Tartakower"}, {Line(31), "Reti", "Tartakower"}},
       {2, 0}},
      {"other White", {{Line(30), s, j}, {Line(40), "Brown", j}}, {0, 0}},
      {"other Black", {{Line(30), s, j}, {Line(40), s, "Smith"}}, {0, 0}},
      {"colours swapped", {{Line(30), s, j}, {Line(40), j, s}}, {0, 0}},
      {"a missing name joins nothing", {{Line(30), "", j}, {Line(40), "", j}}, {0, 0}},
      {"two games that part after 30 moves",
       {{Branch(60, 10, "Bb5"), s, j}, {Branch(60, 12, "Qd1"), s, j}},
       {0, 0}},
      {"a move cut in the middle is no start",
       {{Line(29) + " 15.Nf", s, j}, {Line(40), s, j}, {Line(29) + " 15.Nf3+", s, j}},
       {0, 0, 0}},
      {"the nearest of several longer games",
       {{Line(30), s, j},
        {Branch(30, 9, "Bb5"), s, j},
        {Branch(30, 2, "Qd1"), s, j},
        {Branch(30, 2, "Rd1"), s, j}},
       {3, 0, 0, 0}},
      {"a chain ends at its longest game",
       {{Line(30), s, j}, {Line(40), s, j}, {Line(50), s, j}},
       {3, 3, 0}},
      {"a game of other players in between",
       {{Line(30), s, j}, {Line(35), "Brown", j}, {Line(50), s, j}},
       {3, 0, 0}},
      // Equal moves make a group of their own, whoever played them.
      {"a group joins as a whole when one copy has the players",
       {{Line(30), "Brown", j}, {Line(30), s, j}, {Line(50), s, j}},
       {3, 3, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinedGames(c.games), c.joins) << c.what;
  }
}

TEST(ContainedTest, OnlyWhenKeyOneIsTheWholeMoveText) {
  const std::vector<Game> games = {{Line(30), "A", "B"}, {Line(40), "A", "B"}};
  // The unchanged macro joins these two games, so the zeros below come from the change to the key
  // alone.
  EXPECT_EQ(JoinedGames(games), (std::vector<int>{2, 0}));
  SortKeyTable range = MacroATable();
  range.key(1).to = 40;  // "Notation 1-40" before the macro letter
  EXPECT_EQ(JoinedGames(games, range), (std::vector<int>{0, 0}));
  SortKeyTable plies = MacroATable();
  plies.key(1).ply_range = true;
  EXPECT_EQ(JoinedGames(games, plies), (std::vector<int>{0, 0}));
  // No macro is installed here: the notation key is set by hand and no keys for White and Black
  // follow it.
  SortKeyTable typed;
  typed.key_count = 1;
  typed.dup_key_count = 1;
  typed.key(1).tag_name = "NOTA";
  EXPECT_EQ(JoinedGames(games, typed), (std::vector<int>{0, 0}));
}

TEST(ContainedTest, JoinedCopiesStandBeforeTheirGroup) {
  const std::string a = "Anand";
  const std::string k = "Kasparov";
  // Sorted: 2 (30 plies), 3 (the line parts at ply 31), 1 (80 plies) with
  // its copy 4; 5 and 6 a pair of their own; 7 alone.
  const Joined joined = Join({{Line(80), a, k},
                              {Line(30), a, k},
                              {Branch(30, 2, "Bb5"), "Short", k},
                              {Line(80), a, k},
                              {Plies(1, 40, "Rd1"), a, k},
                              {Plies(1, 40, "Rd1"), a, k},
                              {Plies(1, 40, "Re1"), a, k}});
  EXPECT_EQ(joined.groups, 2);
  // Game 2 sorts first but is taken to the place right before game 1, so game 3, which parts from
  // the line at ply 31, moves up to the front. Groups are numbered in the final order, and games 3
  // and 7 keep 0.
  EXPECT_EQ(joined.order, (std::vector<int>{3, 2, 1, 4, 5, 6, 7}));
  EXPECT_EQ(joined.group, (std::vector<int>{0, 1, 1, 1, 2, 2, 0}));
}

TEST(ContainedTest, CopiesJoinAsAGroupAndGroupsFormFromSingleGames) {
  const Joined joined = Join({{Line(40), "A", "B"},
                              {Line(30), "A", "B"},
                              {Line(30), "A", "B"},
                              {Line(50), "C", "D"},
                              {Line(60), "C", "D"}});
  // Games 2 and 3 are a group by their equal moves before any joining, and game 1 enters it. Games
  // 4 and 5 were both single, so their join makes a new group. Game 1 does not go on to game 4,
  // whose players are others.
  EXPECT_EQ(joined.groups, 2);
  // 2 and 3 with 1; 4 with 5.
  EXPECT_EQ(joined.order, (std::vector<int>{2, 3, 1, 4, 5}));
  EXPECT_EQ(joined.group, (std::vector<int>{1, 1, 1, 2, 2}));
}

TEST(ContainedTest, AnInvertedOrderJoinsTheSame) {
  SortKeyTable inverted = MacroATable();
  inverted.invert = true;
  const std::vector<Game> games = {{Line(30), "A", "B"},
                                   {Branch(30, 4, "Bb5"), "A", "B"},
                                   {Branch(30, 2, "Qd1"), "A", "B"},
                                   {Line(20), "C", "D"}};
  // Backwards, the longer games stand before their copy, so the search has to look the other way.
  // Game 1 still takes the 32 plies of game 3 over the 34 of game 2, though game 2 is its
  // neighbour in the index. Game 4 is a start of all the others but has other players.
  EXPECT_EQ(JoinedGames(games, inverted), (std::vector<int>{3, 0, 0, 0}));
  const Joined joined = Join(games, inverted);
  EXPECT_EQ(joined.groups, 1);
  // Sorted backwards: 3, 2, 1, 4; game 1 goes right before game 3.
  EXPECT_EQ(joined.order, (std::vector<int>{1, 3, 2, 4}));
  EXPECT_EQ(joined.group, (std::vector<int>{1, 1, 0, 0}));
}

TEST(ContainedTest, NoJoinsLeavesTheMarkingAsItWas) {
  // Game 3 has the same players and is a start of the other two, but its 10 plies are below the 20
  // that a copy needs.
  const Joined joined = Join({{Line(30), "A", "B"}, {Line(30), "A", "B"}, {Line(10), "A", "B"}});
  EXPECT_EQ(joined.groups, 1);
  // The short game sorts before the longer ones it begins and stays there with group 0, while the
  // equal pair keeps group 1.
  EXPECT_EQ(joined.order, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(joined.group, (std::vector<int>{0, 1, 1}));
}

}  // namespace
}  // namespace quillon
