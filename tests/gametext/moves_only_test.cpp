// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/moves_only.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "support/test_support.h"

namespace quillon {
namespace {

struct MovesOnlyCase {
  const char* text;
  const char* moves;
};

TEST(MovesOnlyTextTest, KeepsTheMovesAndWhiteMoveNumbers) {
  const MovesOnlyCase cases[] = {
      {"1.e4 e5 2.Nf3 Nc6", "1.e4 e5 2.Nf3 Nc6"},
      {"", ""},
      {"  1.e4 \t e5\r2.Nf3\r\nNc6  ", "1.e4 e5 2.Nf3 Nc6"},
      // Clock comments and black move numbers of an online export.
      {"1.e4 { [%clk 0:02:58] } 1...e5 { [%clk 0:02:59] } 2.Nf3 {[%clk 0:02:17.9]} 2...Nc6",
       "1.e4 e5 2.Nf3 Nc6"},
      {"1. e4 { [%eval 0.3] [%clk 0:03:00] } 1... e5 2. Nf3", "1.e4 e5 2.Nf3"},
      // A White number apart from its move waits for it across a comment.
      {"12. {think} Nf3 Nf6", "12.Nf3 Nf6"},
      {"12 Nf3", "12 Nf3"},  // a bare number is no move number: kept as written
      {"1.e4 e5 2.", "1.e4 e5"},
      {"1. 2.d4", "2.d4"},
      {"12...Nf6 13.Bg5", "Nf6 13.Bg5"},
      {"12\xE2\x80\xA6Nf6 13.Bg5", "Nf6 13.Bg5"},
      {"1.e4 ... 2.d4", "1.e4 2.d4"},
      // Comments after ";" run to the line end, braces do not nest there.
      {"1.e4 ; the king's pawn {\r e5 2.Nf3", "1.e4 e5 2.Nf3"},
      {"1.e4 {a ; b} e5", "1.e4 e5"},
      {"1.e4 {open", "1.e4"},
      {"1.e4 e5 } 2.Nf3 )", "1.e4 e5 2.Nf3"},
      {"1.e4{glued}e5", "1.e4 e5"},
      // Variations, nested, with comments that hold brackets.
      {"1.e4 (1.d4 d5 (1...Nf6 2.c4)) e5", "1.e4 e5"},
      {"1.e4 (1.d4 {a ) here} d5) e5", "1.e4 e5"},
      {"1.e4 (1.d4 ; ) in a line comment\r d5) e5", "1.e4 e5"},
      {"1.e4 (1.d4 d5 e5", "1.e4"},
      {"1.e4 e5(1...c5)2.Nf3", "1.e4 e5 2.Nf3"},
      // NAGs and annotation marks.
      {"1.e4 $1 e5 $14 2.Nf3$2", "1.e4 e5 2.Nf3"},
      {"1.e4! e5? 2.Nf3!! Nc6?? 3.Bb5!? a6?! 4.Ba4", "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4"},
      {"1.e4 !? e5", "1.e4 e5"},
      {"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7#!", "1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7#"},
      {"1.e4 $", "1.e4"},
      // Result words and castling.
      {"1.e4 e5 1-0", "1.e4 e5"},
      {"1.e4 e5 *", "1.e4 e5"},
      {"1.e4 e5 1/2-1/2", "1.e4 e5"},
      {"1.e4 e5 1...1-0", "1.e4 e5"},
      {"1.e4 e5 2.1-0", "1.e4 e5"},
      {"5.0-0 0-0-0 6.O-O", "5.0-0 0-0-0 6.O-O"},
  };
  for (const MovesOnlyCase& c : cases) {
    EXPECT_EQ(MovesOnlyText(c.text), c.moves) << c.text;
  }
}

TEST(MovesOnlyTextTest, IntoClearsTheBuffer) {
  std::string out = "old moves";
  MovesOnlyTextInto("1.e4 {x}", out);
  EXPECT_EQ(out, "1.e4");
  MovesOnlyTextInto("{only a comment}", out);
  EXPECT_EQ(out, "");
}

// Reads one game the way the run does and returns its entry.
GameEntry StoredGame(const std::string& file_text) {
  ScriptedConsole console;
  GameTable games;
  std::string message;
  EXPECT_TRUE(ReadGameText(ShowingTextProblems(console), file_text, "test.pgn", games, message))
      << message;
  EXPECT_EQ(games.count(), 1);
  return games.count() == 1 ? games.game(1) : GameEntry{};
}

TEST(MovesOnlyGameTest, HasTheShapeOfAStoredGame) {
  const GameEntry game = StoredGame(
      "[Event \"Online\"]\n[Result \"0-1\"]\n\n"
      "1. f3 { [%clk 0:03:00] } 1... e5 { [%clk 0:03:00] }\n"
      "2. g4 { [%clk 0:02:59] } 2... Qh4# { [%clk 0:02:58] } 0-1\n");
  EXPECT_EQ(GameMoveText(game),
            "1.f3 { [%clk 0:03:00] } 1...e5 { [%clk 0:03:00] }\r"
            "2.g4 { [%clk 0:02:59] } 2...Qh4# { [%clk 0:02:58] }");

  const GameEntry moves = MovesOnlyGame(game);
  EXPECT_EQ(moves.text, "1.f3 e5 2.g4 Qh4# 0-1");
  EXPECT_EQ(moves.header_length, 0);
  EXPECT_EQ(moves.move_text_length, 17);
  EXPECT_EQ(moves.result_code(), kResultBlackWon);
  EXPECT_EQ(GameMoveText(moves), "1.f3 e5 2.g4 Qh4#");
}

TEST(MovesOnlyGameTest, GameWithoutHeader) {
  const GameEntry game = StoredGame("1.e4 {best by test} e5 *\n");
  EXPECT_EQ(MovesOnlyGame(game).text, "1.e4 e5 *");
}

TEST(MovesOnlyGameTest, CopiesCompareByTheirWholeMoveText) {
  const GameEntry plain = StoredGame("[Event \"a\"]\n\n1. e4 e5 2. Nf3\nNc6 1-0\n");
  const GameEntry wrapped = StoredGame("[Event \"b\"]\n\n1.e4 e5\n2.Nf3 Nc6 1-0\n");
  const GameEntry clocks = StoredGame(
      "[Event \"a\"]\n\n1. e4 { [%clk 0:03:00] } 1... e5 { [%clk 0:02:59] } 2. Nf3 Nc6 1-0\n");
  const GameEntry other_case = StoredGame("[Event \"a\"]\n\n1.e4 e5 2.nf3 Nc6 1-0\n");
  EXPECT_TRUE(SameMoveText(plain, wrapped));  // line breaks count as blanks
  EXPECT_FALSE(SameMoveText(plain, clocks));
  EXPECT_FALSE(SameMoveText(plain, other_case));

  EXPECT_EQ(TextBeyondMoves(plain), 0);
  EXPECT_EQ(TextBeyondMoves(wrapped), 0);
  // " { [%clk 0:03:00] }", " 1...", " { [%clk 0:02:59] }".
  EXPECT_EQ(TextBeyondMoves(clocks), 19 + 4 + 19);
  // A comment in UTF-8 counts its characters, an odd byte as one.
  const GameEntry accents =
      StoredGame("[Event \"a\"]\n\n1.e4 {R\xC3\xA9ti \xE2\x99\x9E \xB4} e5 1-0\n");
  EXPECT_EQ(TextBeyondMoves(accents), 11);  // " {Réti ♞ ´}", 14 bytes
}

}  // namespace
}  // namespace quillon
