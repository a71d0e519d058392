// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/key_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gametext/reader.h"
#include "sorting/duplicates.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"
#include "support/game_fixture.h"
#include "support/test_support.h"
#include "text/strings.h"

namespace quillon {
namespace {

using testing::ReadGames;

KeyString MoveKey(const GameEntry& game, int from, int to) {
  SortKey key;
  key.tag_name = "NOTA";
  key.from = static_cast<std::int16_t>(from);
  key.to = static_cast<std::int16_t>(to);
  SortKeyTable table;
  std::mt19937 random(7);
  std::string work(kKeyWorkBufferSize, '\0');
  InternalError error;
  return ExtractKey(game, IndexHeaderText(game), key, table, random, work, error);
}

const char kGame[] = "[White \"Tal\"]\n[Result \"1-0\"]\n\n1.e4 e5 2.Nf3 Nc6\n3.Bb5 a6 1-0\n";

TEST(KeyStringTest, MoveTextKeysStayInTheGameTextOnlyWhereTheyReadAlike) {
  const GameTable games = ReadGames(kGame);
  ASSERT_EQ(games.count(), 1);
  struct Case {
    int game, from, to;
    std::string expected;
    bool in_game_text;
  };
  const std::vector<Case> cases = {
      {1, 1, 9999, "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6", true},
      {1, 6, 12, "e5 2.Nf", true},
      {1, 1, 5, "1.e4", false},       // the window ends in a blank
      {1, 18, 21, "3.B", false},      // the window starts at the line break
      {1, 11, 18, "Nf3 Nc6", false},  // the window ends at the line break
  };
  for (const Case& c : cases) {
    const KeyString key = MoveKey(games.game(c.game), c.from, c.to);
    EXPECT_EQ(key.str(), c.expected) << c.game << " " << c.from << "-" << c.to;
    EXPECT_EQ(key.size(), c.expected.size()) << c.from;
    EXPECT_EQ(key.breaks_are_blanks(), c.in_game_text) << c.from;
    EXPECT_EQ(key.tail(6), c.expected.substr(c.expected.size() > 6 ? c.expected.size() - 6 : 0));
  }
}

// Whichever way a window of moves is kept (in the game text when it reads
// squeezed, else as a squeezed copy), it reads as the plain rule says: line
// breaks as blanks, then squeezed. The texts put blanks, CRs, tabs and line
// feeds at the ends, next to each other and across the 16-byte blocks.
TEST(KeyStringTest, MoveTextWindowsReadAsTheirSqueezedText) {
  std::mt19937 random(31);
  const std::vector<std::string> pieces = {"1.e4", " ",  "  ",  "\r",  "\t",
                                           "\n",   "e5", "Nf3", " \r", std::string(13, 'x')};
  for (int round = 0; round < 3000; ++round) {
    GameEntry game;
    const std::string header = "[White \"x\"]\r";
    const std::string moves = testing::RandomPieces(random, pieces, 24) + "x";
    game.text = header + moves;
    game.header_length = static_cast<std::int16_t>(header.size());
    game.move_text_length = static_cast<std::int16_t>(moves.size());
    const int from = std::uniform_int_distribution<int>(1, static_cast<int>(moves.size()))(random);
    const int to =
        std::uniform_int_distribution<int>(from, static_cast<int>(moves.size()) + 3)(random);
    std::string plain =
        moves.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
    for (char& c : plain) c = c == '\r' || c == '\n' ? ' ' : c;
    SqueezeText(plain);
    const KeyString key = MoveKey(game, from, to);
    ASSERT_EQ(key.str(), plain) << ::testing::PrintToString(moves) << " " << from << "-" << to;
  }
}

TEST(KeyStringTest, AKeyInTheGameTextFollowsTheMovesWhenATagIsAdded) {
  GameTable games = ReadGames(kGame);
  const KeyString key = MoveKey(games.game(1), 1, 9999);
  ASSERT_TRUE(key.breaks_are_blanks());
  ScriptedConsole console;
  ASSERT_TRUE(AddConflictTag(console, games, 1, "3"));
  ASSERT_NE(games.game(1).text.find("[Error \"conflict at move 3\"]"), std::string::npos);
  EXPECT_EQ(key, "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6");
}

TEST(KeyStringTest, ComparisonsReadLineBreaksOfGameTextsAsBlanks) {
  const GameTable games = ReadGames(kGame);
  const KeyString in_text = MoveKey(games.game(1), 1, 9999);  // "... Nc6\r3.Bb5 a6"
  struct Case {
    KeyString other;
    int expected;  // sign of CompareKeyStrings(in_text, other)
  };
  const std::vector<Case> cases = {
      {KeyString("1.e4 e5 2.Nf3 Nc6 3.Bb5 a6"), 0},
      {KeyString("1.E4 E5 2.NF3 NC6 3.BB5 A6"), 0},
      {KeyString("1.e4 e5 2.Nf3 Nc6 3.Bb5 a5"), 1},
      {KeyString("1.e4 e5 2.Nf3 Nc6!3.Bb5 a6"), -1},  // a blank sorts before "!"
      {KeyString("1.e4 e5 2.Nf3 Nc6\r3.Bb5 a6"), 1},  // a CR of a key of its own stays a CR
      {KeyString("1.e4 e5 2.Nf3 Nc6 3.Bb5"), 1},
      {in_text, 0},
  };
  for (const Case& c : cases) {
    const int order = CompareKeyStrings(in_text, c.other);
    EXPECT_EQ((order > 0) - (order < 0), c.expected) << c.other.str();
    const int reverse = CompareKeyStrings(c.other, in_text);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.expected) << c.other.str();
  }
}

TEST(KeyStringTest, CommonLengthCountsCharactersThatReadAlike) {
  // Differences before, at and after a multiple of eight characters; a CR
  // and a blank, read alike only in a game text; case is not folded.
  // Long enough for stretches skipped as whole blocks.
  std::string moves;
  for (int i = 0; i < 8; ++i) moves += "1.e4 e5\r2.Nf3 Nc6\r3.Bb5 a6\r4.Ba4 Nf6 5.O-O Be7\r";
  std::string blanks = moves;
  std::replace(blanks.begin(), blanks.end(), '\r', ' ');
  std::vector<KeyString> keys = {"", moves, blanks, "1.E4 e5 2.Nf3",
                                 "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf5"};
  const GameText moves_text = moves;
  const GameText blanks_text = blanks;
  for (std::size_t cut = 0; cut < moves.size(); cut += 13) {
    keys.push_back(KeyString::InGameText(moves_text, 0, moves.size() - cut));
    keys.push_back(KeyString::InGameText(blanks_text, 0, blanks.size() - cut));
    std::string changed = blanks;
    changed[cut] = '!';
    keys.emplace_back(changed);
  }
  for (const KeyString& a : keys) {
    for (const KeyString& b : keys) {
      std::size_t expected = 0;
      while (expected < std::min(a.size(), b.size()) && a[expected] == b[expected]) ++expected;
      EXPECT_EQ(CommonLength(a, b), expected) << a << " | " << b;
      // From a later position on, and up to a limit.
      for (const std::size_t from : {std::size_t{3}, std::size_t{150}}) {
        for (const std::size_t limit : {std::size_t{9}, std::size_t{140}, std::size_t{400}}) {
          const std::size_t end = std::min({a.size(), b.size(), limit});
          std::size_t cut = std::min(from, end);
          while (cut < end && a[cut] == b[cut]) ++cut;
          EXPECT_EQ(CommonLength(a, b, from, limit), cut) << a << " | " << b << " " << from;
        }
      }
    }
  }
}

// Keys of their own, keys viewing an arena and keys in a game text copy,
// move and replace one another without losing or sharing characters that
// go away (the sanitizers watch the ends).
TEST(KeyStringTest, CopiesMovesAndReplacementsKeepTheCharacters) {
  const GameText text = "[White \"Tal\"]\r\r1.e4 e5\r2.Nf3 1-0";
  KeyArena arena;
  const std::string long_name = "Capablanca, Jose Raul";
  std::vector<KeyString> kinds = {KeyString(), KeyString(long_name), KeyString("Tal"),
                                  KeyString::Stored(arena.Store(long_name)),
                                  KeyString::InGameText(text, 15, 15)};
  const std::vector<std::string> expected = {"", long_name, "Tal", long_name, "1.e4 e5 2.Nf3 1"};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    for (std::size_t j = 0; j < kinds.size(); ++j) {
      KeyString target = kinds[j];
      {
        KeyString copy = kinds[i];  // goes before target is read
        target = copy;
      }
      EXPECT_EQ(target.str(), expected[i]) << i << " over " << j;
      KeyString moved = kinds[j];
      moved = std::move(target);
      EXPECT_EQ(moved.str(), expected[i]) << i << " moved over " << j;
      EXPECT_TRUE(target.empty());  // NOLINT: a moved-from key is empty
      EXPECT_NE(target.bytes().data(), nullptr);
      KeyString built(std::move(moved));
      EXPECT_EQ(built, expected[i]);
      EXPECT_EQ(built.breaks_are_blanks(), i == 4);
      const KeyString& same = built;
      built = same;  // assigning a key to itself keeps it
      EXPECT_EQ(built, expected[i]);
    }
  }
}

TEST(KeyArenaTest, StoredPiecesStayInPlaceAsMoreAreAdded) {
  KeyArena arena;
  std::mt19937 random(5);
  std::vector<std::pair<std::string, std::string_view>> stored;
  // Short names, empty ones and whole move texts, past several blocks.
  for (int i = 0; i < 6000; ++i) {
    const std::size_t length = i % 97 == 0 ? 9000 : random() % 40;
    std::string piece(length, static_cast<char>('a' + i % 26));
    if (!piece.empty()) piece.back() = static_cast<char>('0' + i % 10);
    stored.emplace_back(piece, arena.Store(piece));
  }
  for (const auto& [piece, view] : stored) ASSERT_EQ(view, piece);
  arena.Clear();
  EXPECT_EQ(arena.Store("Lasker"), "Lasker");
}

}  // namespace
}  // namespace quillon
