// SPDX-License-Identifier: GPL-3.0-or-later
#include "chess/repair.h"

#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess_fixture.h"

namespace quillon {
namespace {

using testing::ChessBoard;

constexpr const char* kPawnsMeet = "1.e4 d5";  // White pawn e4, Black pawn d5
constexpr const char* kKingSideFree = "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5";
constexpr const char* kQueenSideFree = "1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7";
constexpr const char* kKnightTakesOnF3 = "1.e4 Nc6 2.a3 Nd4 3.b3 Nf3+";
constexpr const char* kPinnedKnight = "1.e4 d6 2.a3 Na6 3.b3 Nf6 4.c3 Nd7 5.Bb5";
constexpr const char* kKnightsThatCheck = "1.Nc3 a6 2.Nd5 a5 3.Nh3 b6 4.Nf4 b5 5.Nh5 b4";
constexpr const char* kPawnOnG7 = "1.h4 g5 2.hxg5 h6 3.gxh6 Bg7 4.hxg7 Nf6";
constexpr const char* kCastlingChecks =
    "1.f4 e5 2.fxe5 f6 3.exf6 Kf7 4.fxg7 Bxg7 5.Nh3 Nc6 6.e3 d6 7.Be2 d5";

TEST(InterpretMoveTest, RepairsAndConversions) {
  struct Case {
    const char* setup;
    const char* text;
    const char* square;  // holds the piece below once the move is played
    char piece;          // notation letter, lower case for Black
  };
  const Case cases[] = {
      // Pawn captures without "x", as squares, as a pair of files.
      {kPawnsMeet, "exd5", "d5", 'P'},
      {kPawnsMeet, "ed5", "d5", 'P'},
      {kPawnsMeet, "e4d5", "d5", 'P'},
      {kPawnsMeet, "e4xd5", "d5", 'P'},
      {kPawnsMeet, "ed", "d5", 'P'},
      {kPawnsMeet, "exd", "d5", 'P'},
      {kPawnsMeet, "ed+", "d5", 'P'},
      // Castling written loosely.
      {kKingSideFree, "o-o", "g1", 'K'},
      {kKingSideFree, "oo", "g1", 'K'},
      {kKingSideFree, "00", "g1", 'K'},
      {kKingSideFree, "0-0", "g1", 'K'},
      {kKingSideFree, "OO", "g1", 'K'},
      {kKingSideFree, "e1g1", "g1", 'K'},
      {kQueenSideFree, "000", "c1", 'K'},
      {kQueenSideFree, "o-o-o", "c1", 'K'},
      {kQueenSideFree, "OOO", "c1", 'K'},
      {kQueenSideFree, "e1c1", "c1", 'K'},
      // Castling that checks gets its sign.
      {kCastlingChecks, "O-O", "f1", 'R'},
      {kCastlingChecks, "oo", "f1", 'R'},
      // Mates marked too weakly, or not at all.
      {"1.f3 e5 2.g4", "Qh4", "h4", 'q'},
      {"1.f3 e5 2.g4", "Qh4+", "h4", 'q'},
      {"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6", "Qf7", "f7", 'Q'},
      {"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6", "Qxf7+", "f7", 'Q'},
      // A capture not marked, and a needless origin.
      {kKnightTakesOnF3, "Nf3", "f3", 'N'},
      {kKnightTakesOnF3, "g2f3", "f3", 'P'},
      {"1.e4 d6 2.a3", "Nbd7", "d7", 'n'},
      {"1.e4 d6 2.a3", "N8d7", "d7", 'n'},
      {"1.e4 d6 2.a3", "b8d7", "d7", 'n'},
      // Checks not marked.
      {"1.e4 d6", "Bb5", "b5", 'B'},
      {"1.e4 d6", "Bb5!", "b5", 'B'},
      {"1.e4 d6", "f1b5", "b5", 'B'},
      // Two knights reach the square: the pinned one is passed over; when
      // both checks go unmarked the first is played with the sign added.
      {kPinnedKnight, "Nc5", "c5", 'n'},
      {kKnightsThatCheck, "Nf6", "h5", '.'},
      // Coordinates.
      {"", "e2e4", "e4", 'P'},
      {"", "e2-e4", "e4", 'P'},
      {"", "g1f3", "f3", 'N'},
      {"", "Ng1f3", "f3", 'N'},
      {"", "Ng1-f3", "f3", 'N'},
      {"1.f4 e5", "e1f2", "f2", 'K'},
      {kPawnOnG7, "g7g8Q", "g8", 'Q'},
      {kPawnOnG7, "g7h8Q", "h8", 'Q'},
      {kPawnOnG7, "g7g8=N", "g8", 'N'},
      {kPawnOnG7, "gxh8Q", "h8", 'Q'},
      // Checking promotions get the sign after the piece, with or without "=".
      {kPawnOnG7, "g8Q", "g8", 'Q'},
      {kPawnOnG7, "g8=Q", "g8", 'Q'},
      {kPawnOnG7, "gxh8=Q", "h8", 'Q'},
      // En passant with its old mark.
      {"1.e4 a6 2.e5 d5", "exd6ep", "d6", 'P'},
      {"1.e4 a6 2.e5 d5", "exd6e.p", "d6", '?'},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    ASSERT_TRUE(t.Play(c.setup)) << c.setup;
    const std::int16_t plies = t.board.ply_count;
    const bool played = t.Interpret(c.text);
    if (c.piece == '?') {
      EXPECT_FALSE(played) << c.setup << " / " << c.text;
      continue;
    }
    ASSERT_TRUE(played) << c.setup << " / " << c.text << ": code "
                        << static_cast<int>(t.board.move.code);
    EXPECT_EQ(t.board.ply_count, plies + 1) << c.text;
    if (c.piece == '.') {
      EXPECT_TRUE(t.Empty(c.square)) << c.text;
      continue;
    }
    const bool white = c.piece >= 'A' && c.piece <= 'Z';
    const Piece kinds[] = {Piece::kPawn, Piece::kKnight, Piece::kBishop,
                           Piece::kRook, Piece::kQueen,  Piece::kKing};
    const char letters[] = "PNBRQK";
    const char upper = white ? c.piece : static_cast<char>(c.piece - 'a' + 'A');
    const Piece kind = kinds[std::string_view(letters).find(upper)];
    EXPECT_TRUE(t.Holds(c.square, kind, white ? Colour::kWhite : Colour::kBlack))
        << c.setup << " / " << c.text;
  }
}

TEST(InterpretMoveTest, PlaysTheRightPieces) {
  ChessBoard passant;
  ASSERT_TRUE(passant.Play("1.e4 a6 2.e5 d5"));
  ASSERT_TRUE(passant.Interpret("exd6ep"));
  EXPECT_TRUE(passant.Empty("d5"));

  ChessBoard pinned;
  ASSERT_TRUE(pinned.Play(kPinnedKnight));
  ASSERT_TRUE(pinned.Interpret("Nc5"));
  EXPECT_TRUE(pinned.Empty("a6"));
  EXPECT_TRUE(pinned.Holds("d7", Piece::kKnight, Colour::kBlack));

  ChessBoard both_check;
  ASSERT_TRUE(both_check.Play(kKnightsThatCheck));
  ASSERT_TRUE(both_check.Interpret("Nf6"));
  EXPECT_TRUE(both_check.Holds("f6", Piece::kKnight, Colour::kWhite));
  EXPECT_TRUE(both_check.Holds("d5", Piece::kKnight, Colour::kWhite));

  // Qh7 mates the king on g8 (the bishop on d3 guards h7): the check sign
  // is added, then the second "+".
  ChessBoard mate;
  mate.SetUp("Kg1 Bd3 Qh5 kg8 rf8 pf7 pg7");
  EXPECT_EQ(mate.Try("Qh7+"), MoveError::kMateNotMarked);
  ASSERT_TRUE(mate.Interpret("Qh7"));
  EXPECT_TRUE(mate.Holds("h7", Piece::kQueen, Colour::kWhite));
  EXPECT_TRUE(mate.board.move.mate_marked);

  ChessBoard castled;
  ASSERT_TRUE(castled.Play(kKingSideFree));
  ASSERT_TRUE(castled.Interpret("oo"));
  EXPECT_TRUE(castled.Holds("f1", Piece::kRook, Colour::kWhite));
  EXPECT_TRUE(castled.board.castling[0].castled);
}

TEST(InterpretMoveTest, RefusedMovesLeaveThePositionAndTheirCode) {
  struct Case {
    const char* setup;
    const char* text;
    MoveError code;
  };
  using E = MoveError;
  const Case cases[] = {
      {"", "E2E4", E::kUnreadable},  // capital letters are not squares
      {"", "Pe2e4", E::kUnreadable},
      {"", "e3e4", E::kNoPawn},  // nothing on e3
      {"", "Nd4", E::kUnreachable},
      {"", "Ke2", E::kOwnPiece},
      {"", "xyz", E::kUnreadable},
      {"", "ac", E::kUnreadable},  // not neighbouring files
      {"", "ab", E::kOffBoard},    // no capture from a to b
      {"", "ed", E::kOffBoard},
      {"1.e4 e5", "e5", E::kAdvanceOccupied},
      {"1.e4 d6", "Bb5#", E::kMateNotGiven},
      // "0-0+" glued into a number is handled by the scanner; alone it plays.
      {"", "0-0", E::kCastlingBlocked},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    ASSERT_TRUE(t.Play(c.setup)) << c.setup;
    const Cells before = t.board.placement();
    const std::int16_t plies = t.board.ply_count;
    EXPECT_FALSE(t.Interpret(c.text)) << c.setup << " / " << c.text;
    EXPECT_EQ(t.board.move.code, c.code) << c.setup << " / " << c.text;
    EXPECT_TRUE(t.board.move.error) << c.text;
    EXPECT_EQ(t.board.placement(), before) << c.text;
    EXPECT_EQ(t.board.ply_count, plies) << c.text;
  }
}

TEST(RepairMoveTest, CodesWithoutRepairFailAtOnce) {
  ChessBoard t;
  for (MoveError code : {MoveError::kAdvanceOccupied, MoveError::kBlocked, MoveError::kNoPawn,
                         MoveError::kKingAttacked, MoveError::kMateNotGiven}) {
    EXPECT_FALSE(RepairMove(t.report, t.board, code, "e4")) << static_cast<int>(code);
    EXPECT_EQ(t.board.ply_count, 0);
  }
  // A two-candidate repair needs exactly two candidates.
  t.board.candidate_count = 3;
  EXPECT_FALSE(RepairMove(t.report, t.board, MoveError::kAmbiguous, "Nd2"));
}

TEST(ConvertCoordinatesTest, FormsThatAreNotCoordinates) {
  ChessBoard t;
  for (const char* text : {"e4", "Nf3", "Ng1", "E2E4", "e2", "exf", "e2f", "Rg1", "Kx", "aa"}) {
    EXPECT_FALSE(ConvertCoordinates(t.report, t.board, text)) << text;
  }
  EXPECT_EQ(t.board.ply_count, 0);
  EXPECT_TRUE(ConvertCoordinates(t.report, t.board, "b1c3"));
  EXPECT_TRUE(t.Holds("c3", Piece::kKnight, Colour::kWhite));
}

}  // namespace
}  // namespace quillon
