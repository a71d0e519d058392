// SPDX-License-Identifier: GPL-3.0-or-later
// Keys after the first built only for records whose first key ties: the
// order, the notes for duplicate marking and the groups must be those of the
// build of every key, on files made to tie on their move texts in many ways.

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "platform/console.h"
#include "sorting/duplicates.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"
#include "support/game_fixture.h"

namespace quillon {
namespace {

using testing::ReadGames;

// Draws for the generated files: a number below n, and a tag line of one of
// `values`, missing one time in five.
class Draws {
 public:
  explicit Draws(unsigned seed) : random_(seed) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string field(const char* tag, const std::vector<std::string>& values) {
    if (below(5) == 0) return std::string();
    return std::string("[") + tag + " \"" +
           values[static_cast<std::size_t>(below(static_cast<int>(values.size())))] + "\"]\n";
  }

 private:
  std::mt19937 random_;
};

// Games whose move texts come from a few openings, most of them once, some
// twice, one many times, some differing only in the case of a letter or in
// where a line breaks, some a move shorter, some with no moves at all; the
// headers are drawn from short lists, each tag now and then missing.
std::string TieFile(unsigned seed, int games) {
  Draws draws(seed);
  const auto below = [&draws](int n) { return draws.below(n); };
  const auto field = [&draws](const char* tag, const std::vector<std::string>& values) {
    return draws.field(tag, values);
  };
  const std::vector<std::string> many = {
      "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6",          "1.E4 e5 2.Nf3 Nc6 3.Bb5 a6",
      "1.e4 e5 2.Nf3 Nc6\n3.Bb5 a6",         "1.e4 e5 2.Nf3 Nc6 3.Bb5",
      "1.d4 d5 2.c4 e6 3.Nc3 Nf6 4.Bg5 Be7", ""};
  std::string file;
  for (int i = 0; i < games; ++i) {
    std::string moves;
    const int pick = below(10);
    if (pick < 4) {
      // A game of its own, or now and then a second copy of an earlier one.
      moves = "1.c4 c5 2.Nc3 Nc6 3.g3 g6 " + std::to_string(4 + below(pick == 0 ? 3 : games)) +
              ".Bg2 Bg7";
    } else {
      moves = many[static_cast<std::size_t>(below(static_cast<int>(many.size())))];
    }
    const std::string result = below(2) == 0 ? "1-0" : "1/2-1/2";
    file += field("Event", {"Ch", "Open", "ch"}) + field("Site", {"Moscow", "Riga"}) +
            field("Date", {"1960.??.??", "1961.03.01", "?"}) + field("Round", {"1", "2", "?"}) +
            field("White", {"Tal", "tal", "Botvinnik", "Tal, M."}) +
            field("Black", {"Smyslov", "Tal", "Petrosian"}) + "[Result \"" + result + "\"]\n\n" +
            moves + (moves.empty() ? "" : " ") + result + "\n\n";
  }
  return file;
}

// Games long enough for the windows of the partial macros (moves 17 to 28):
// move texts from a few lines of 36 moves, most changed at a move or two (before,
// inside or after a window) so that some share a window and part elsewhere,
// some cut short before a window or inside it, some differing in a letter's
// case or in where a line breaks; headers as in TieFile.
std::string LongTieFile(unsigned seed, int games) {
  Draws draws(seed);
  const auto below = [&draws](int n) { return draws.below(n); };
  const auto field = [&draws](const char* tag, const std::vector<std::string>& values) {
    return draws.field(tag, values);
  };
  constexpr int kLines = 6;
  constexpr int kMoves = 36;
  const std::vector<std::string> pieces = {"Nf3", "e4", "d5", "Bc4", "O-O", "Qe2", "Rd1", "h3"};
  std::vector<std::vector<std::string>> lines(kLines);
  for (auto& line : lines) {
    for (int m = 0; m < 2 * kMoves; ++m) line.push_back(pieces[static_cast<std::size_t>(below(8))]);
  }
  std::string file;
  for (int i = 0; i < games; ++i) {
    std::vector<std::string> plies = lines[static_cast<std::size_t>(below(kLines))];
    // One ply changed, anywhere, in two games of three; another in half.
    if (below(3) != 0) plies[static_cast<std::size_t>(below(2 * kMoves))] = "Kh1";
    if (below(2) != 0) plies[static_cast<std::size_t>(below(2 * kMoves))] = "Kg2";
    const int shape = below(8);
    // Cut short: before every window, inside one, or after them all.
    const int length = shape == 0 ? 2 * (10 + below(20)) + below(2) : 2 * kMoves;
    std::string moves;
    for (int p = 0; p < length; ++p) {
      if (p > 0) moves += (shape == 1 && p == 45) ? "\n" : " ";
      if (p % 2 == 0) moves += std::to_string(p / 2 + 1) + ".";
      std::string ply = plies[static_cast<std::size_t>(p)];
      if (shape == 2 && p == 42) ply[0] = static_cast<char>(std::tolower(ply[0]));
      moves += ply;
    }
    const std::string result = below(2) == 0 ? "1-0" : "1/2-1/2";
    file += field("Event", {"Ch", "Open"}) + field("Site", {"Moscow", "Riga"}) +
            field("Date", {"1960.??.??", "1961.03.01"}) + field("Round", {"1", "2"}) +
            field("White", {"Tal", "tal", "Botvinnik"}) + field("Black", {"Smyslov", "Tal"}) +
            "[Result \"" + result + "\"]\n\n" + moves + " " + result + "\n\n";
  }
  return file;
}

struct Sorted {
  IndexTable index;
  std::vector<int> groups;
};

Sorted BuildSortAndMark(GameTable& games, const SortKeyTable& table, bool moves_only,
                        KeyBuilding building) {
  Sorted sorted;
  InternalError error;
  std::mt19937 random(1);
  std::string work;
  AllocateIndexTable(sorted.index, games.count());
  BuildIndexRecords(games, table, random, work, sorted.index, error, moves_only, nullptr, building);
  EXPECT_FALSE(error) << error.message;
  SortIndexTable(table, sorted.index, 1, sorted.index.count(), error);
  EXPECT_FALSE(error) << error.message;
  return sorted;
}

SortKeyTable Typed(const std::vector<std::string>& replies, int dup_key_count) {
  SortKeyTable table;
  for (const std::string& reply : replies) {
    ++table.key_count;
    SetKeyFromReply(reply, table.key(table.key_count), table);
  }
  table.dup_key_count = static_cast<std::int16_t>(dup_key_count);
  return table;
}

TEST(LaterKeysTest, SameOrderNotesAndGroupsAsEveryKeyBuilt) {
  struct Case {
    const char* name;
    SortKeyTable table;
    bool moves_only;
  };
  std::vector<Case> cases;
  SortKeyTable a;
  RunOptions options;
  InstallMacro('A', a, options);
  a.start_macro_letter = 'A';
  a.dup_key_count = 1;
  cases.push_back({"macro A", a, false});
  cases.push_back({"macro A, moves alone", a, true});
  SortKeyTable inverted = a;
  inverted.invert = true;
  cases.push_back({"macro A inverted", inverted, false});
  SortKeyTable all_noted = a;
  all_noted.dup_key_count = kMaxSortKeys;
  cases.push_back({"macro A, every key a duplicate key", all_noted, false});
  // The first 28 columns tie far more often than whole move texts.
  SortKeyTable columns = Typed({"NOTA", "WHITE", "DATE"}, 2);
  columns.key(1).to = 28;
  cases.push_back({"a window of columns", columns, false});
  cases.push_back({"no duplicate keys", Typed({"NOTA", "BLACK 1-3", "SITE"}, 0), false});
  // The partial macros: a window of plies first, the whole move text second.
  for (const char letter : {'B', 'C', 'D'}) {
    SortKeyTable partial;
    InstallMacro(letter, partial, options);
    partial.start_macro_letter = letter;
    partial.dup_key_count = 1;
    cases.push_back({letter == 'B' ? "macro B" : letter == 'C' ? "macro C" : "macro D", partial,
                     false});
  }
  SortKeyTable c_alone;
  InstallMacro('C', c_alone, options);
  c_alone.dup_key_count = 1;
  cases.push_back({"macro C typed after the first prompt", c_alone, false});
  SortKeyTable c_noted = c_alone;
  c_noted.dup_key_count = kMaxSortKeys;
  c_noted.invert = true;
  cases.push_back({"macro C inverted, every key a duplicate key", c_noted, false});
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const int size = seed % 3 == 0 ? 300 : 40;
    GameTable short_games = ReadGames(TieFile(seed, size));
    GameTable long_games = ReadGames(LongTieFile(seed, size));
    for (const Case& c : cases) {
      // The windows lie past the end of the short games.
      GameTable& games = c.table.key(1).ply_range ? long_games : short_games;
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      ASSERT_TRUE(LaterKeysWaitForTies(c.table));
      Sorted full = BuildSortAndMark(games, c.table, c.moves_only, KeyBuilding::kEvery);
      Sorted lazy = BuildSortAndMark(games, c.table, c.moves_only, KeyBuilding::kLaterWhereTied);
      ASSERT_EQ(lazy.index.count(), full.index.count());
      const int count = full.index.count();
      int tied = 0;
      for (int p = 1; p <= count; ++p) {
        const IndexRec& x = full.index.at(p);
        const IndexRec& y = lazy.index.at(p);
        ASSERT_EQ(y.game_number, x.game_number) << "position " << p;
        ASSERT_EQ(y.keys_equal_to_next, x.keys_equal_to_next) << "position " << p;
        if (p < count) {
          ASSERT_EQ(y.SortedRightBefore(lazy.index.at(p + 1)),
                    x.SortedRightBefore(full.index.at(p + 1)));
        }
        EXPECT_EQ(y.key(1), x.key(1));
        // Tied on key 1 with a neighbour: every key is there, as built in
        // full; otherwise only key 1 is. Records absent on key 1 tie too,
        // but join no group unless a later key is a duplicate key: their
        // later keys are built for their sort and freed again.
        const auto ties = [&](int q) {
          if (q < 1 || q > count) return false;
          const KeyString& other = full.index.at(q).key(1);
          if (x.key(1).empty() || other.empty()) return x.key(1).empty() && other.empty();
          return CompareKeyStrings(x.key(1), other) == 0;
        };
        const bool passing = x.key(1).empty() && c.table.dup_key_count <= 1;
        const bool tie = (ties(p - 1) || ties(p + 1)) && !passing;
        EXPECT_EQ(y.LaterKeysPending(), !tie) << "position " << p;
        if (!tie) continue;
        ++tied;
        for (int k = 1; k <= kMaxSortKeys; ++k) EXPECT_EQ(y.key(k), x.key(k)) << p << " key " << k;
      }
      EXPECT_GT(tied, 1) << "the file must tie somewhere";
      EXPECT_LT(tied, count) << "and not everywhere";
      ScriptedConsole console;
      InternalError error;
      const int full_groups = MarkDuplicates(console, games, c.table, full.index, error);
      const int lazy_groups = MarkDuplicates(console, games, c.table, lazy.index, error);
      ASSERT_FALSE(error) << error.message;
      EXPECT_EQ(lazy_groups, full_groups);
      for (int p = 1; p <= count; ++p) {
        ASSERT_EQ(lazy.index.at(p).group_number, full.index.at(p).group_number) << p;
      }
    }
  }
}

TEST(LaterKeysTest, WaitOnlyBehindAMoveTextWithNoDrawOrBackwardRangeLater) {
  SortKeyTable a;
  RunOptions options;
  InstallMacro('A', a, options);
  EXPECT_TRUE(LaterKeysWaitForTies(a));
  for (const char letter : {'B', 'C', 'D'}) {
    SortKeyTable partial;
    InstallMacro(letter, partial, options);
    EXPECT_TRUE(LaterKeysWaitForTies(partial)) << letter;
  }
  EXPECT_FALSE(LaterKeysWaitForTies(Typed({"WHITE", "DATE"}, 0)));
  EXPECT_FALSE(LaterKeysWaitForTies(Typed({"NOTA"}, 1))) << "no later keys";
  EXPECT_FALSE(LaterKeysWaitForTies(Typed({"NOTA", "RAND"}, 1)));
  EXPECT_TRUE(LaterKeysWaitForTies(Typed({"NOTA", "WHITE", "NOTA 5-20"}, 1)));
  EXPECT_TRUE(LaterKeysWaitForTies(Typed({"NOTA", "HEAD 1-40", "INVE"}, 1)));
  // With the moves alone, a later key on the moves would read them twice:
  // the partial macros then build every key at once, macro A still waits.
  GameTable games = ReadGames(TieFile(2, 30));
  for (const char letter : {'A', 'C'}) {
    SortKeyTable macro;
    InstallMacro(letter, macro, options);
    macro.dup_key_count = 1;
    const Sorted built = BuildSortAndMark(games, macro, true, KeyBuilding::kLaterWhereTied);
    int waiting = 0;
    for (int p = 1; p <= built.index.count(); ++p) {
      waiting += built.index.at(p).LaterKeysPending() ? 1 : 0;
    }
    if (letter == 'A') {
      EXPECT_GT(waiting, 0);
    } else {
      EXPECT_EQ(waiting, 0);
    }
  }
  // A range that runs backwards sets its error only for the games it is
  // built for.
  SortKeyTable backwards = Typed({"NOTA", "WHITE", "DATE"}, 1);
  backwards.key(3).from = 9;
  backwards.key(3).to = 2;
  EXPECT_FALSE(LaterKeysWaitForTies(backwards));
}

// A table built with the later keys waiting and never sorted, or sorted
// with records made alone among the pooled ones.
TEST(LaterKeysTest, RecordsMadeAloneGetEveryKey) {
  GameTable games = ReadGames(TieFile(5, 30));
  SortKeyTable a;
  RunOptions options;
  InstallMacro('A', a, options);
  a.dup_key_count = 1;
  const Sorted full = BuildSortAndMark(games, a, false, KeyBuilding::kEvery);
  IndexTable index;
  for (int i = 0; i < games.count(); ++i) index.refs.push_back(std::make_unique<IndexRec>());
  InternalError error;
  std::mt19937 random(1);
  std::string work;
  BuildIndexRecords(games, a, random, work, index, error, false, nullptr,
                    KeyBuilding::kLaterWhereTied);
  SortIndexTable(a, index, 1, index.count(), error);
  ASSERT_FALSE(error) << error.message;
  for (int p = 1; p <= index.count(); ++p) {
    ASSERT_EQ(index.at(p).game_number, full.index.at(p).game_number);
    EXPECT_FALSE(index.at(p).LaterKeysPending());
    for (int k = 1; k <= kMaxSortKeys; ++k) EXPECT_EQ(index.at(p).key(k), full.index.at(p).key(k));
  }
}

// A table large enough for the keys to be built on several threads: every
// key of every record is the one ExtractKey gives, and the records waiting
// for their later keys are exactly those without a tie on key 1.
TEST(LaterKeysTest, KeysBuiltOnSeveralThreadsAreThoseOfThePlainRule) {
  constexpr int kGames = 120000;
  std::string file;
  file.reserve(static_cast<std::size_t>(kGames) * 64);
  for (int i = 0; i < kGames; ++i) {
    // Every seventh game has moves of its own; the rest share theirs with
    // others, enough of them for their later keys to be built on several
    // threads too.
    const std::string moves =
        i % 7 != 0 ? "1.e4 e5 2.Nf3 " + std::to_string(i % 5) : "1.d4 d5 " + std::to_string(i);
    file += "[White \"P" + std::to_string(i % 97) + "\"]\n[Date \"" +
            std::to_string(1900 + i % 99) + "\"]\n\n" + moves + " 1-0\n\n";
  }
  GameTable games = ReadGames(file);
  ASSERT_EQ(games.count(), kGames);
  SortKeyTable a;
  RunOptions options;
  InstallMacro('A', a, options);
  a.dup_key_count = 1;
  for (const KeyBuilding building : {KeyBuilding::kEvery, KeyBuilding::kLaterWhereTied}) {
    Sorted sorted = BuildSortAndMark(games, a, false, building);
    InternalError error;
    std::mt19937 random(1);
    std::string work;
    int waiting = 0;
    for (int p = 1; p <= sorted.index.count(); ++p) {
      const IndexRec& record = sorted.index.at(p);
      const GameEntry& game = games.game(record.game_number);
      const std::string header = IndexHeaderText(game);
      const int keys = record.LaterKeysPending() ? 1 : kMaxSortKeys;
      waiting += record.LaterKeysPending() ? 1 : 0;
      for (int k = 1; k <= keys; ++k) {
        ASSERT_EQ(record.key(k), ExtractKey(game, header, a.key(k), a, random, work, error))
            << "game " << record.game_number << ", key " << k;
      }
      ASSERT_EQ(record.LaterKeysPending(),
                building == KeyBuilding::kLaterWhereTied && record.game_number % 7 == 1)
          << "game " << record.game_number;
    }
    EXPECT_EQ(waiting, building == KeyBuilding::kEvery ? 0 : (kGames + 6) / 7);
  }
}
}  // namespace
}  // namespace quillon
