// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "chess/board.h"
#include "chess_fixture.h"

namespace quillon {
namespace {

using testing::ChessBoard;

// Knights on d5 and d3 (same file), both reaching b4 and f4.
constexpr const char* kKnightsOnOneFile = "1.Nc3 a6 2.Nd5 a5 3.Nh3 a4 4.Nf4 h6 5.Nd3 h5";
// White knights on h5 and d5, both reaching f6, where either checks.
constexpr const char* kKnightsThatCheck = "1.Nc3 a6 2.Nd5 a5 3.Nh3 b6 4.Nf4 b5 5.Nh5 b4";
// Black knights on d7 (pinned by the bishop on b5) and a6, both reaching c5.
constexpr const char* kPinnedKnight = "1.e4 d6 2.a3 Na6 3.b3 Nf6 4.c3 Nd7 5.Bb5";

TEST(ResolveMoveTest, RefusalsAndOrigins) {
  struct Case {
    const char* setup;
    const char* move;
    MoveError code;
    const char* from;  // expected origin when played
  };
  using E = MoveError;
  const Case cases[] = {
      // Pawns.
      {"", "e4", E::kNone, "e2"},
      {"", "e3", E::kNone, "e2"},
      {"", "e5", E::kBadDoubleStep, nullptr},
      {"1.e4 e5", "e5", E::kAdvanceOccupied, nullptr},
      {"1.e4 e5", "e6", E::kBlocked, nullptr},   // an enemy pawn behind the target
      {"1.Nc3 e5", "c4", E::kBlocked, nullptr},  // a knight behind the target
      {"1.e4 d5 2.exd5 Nf6", "e4", E::kNoPawn, nullptr},
      {"1.e4 d5", "cxd5", E::kNoPawn, nullptr},
      {"1.e4 d5", "exd5", E::kNone, "e4"},
      // Steps 3 to 5 of a capture all run; the last code stands.
      {"1.e4 d5", "bxd5", E::kUnreachable, nullptr},
      {"", "dxe2", E::kOwnPiece, nullptr},
      {"1.e4 d5 2.e5 Nf6", "exd6", E::kNothingToCapture, nullptr},
      {"", "e9", E::kOffBoard, nullptr},
      {"", "h3=Q", E::kPromotionOffRank, nullptr},
      {"1.h4 g5 2.hxg5 h6 3.gxh6 Bg7 4.hxg7 Nf6", "g8", E::kNoPromotion, nullptr},
      {"1.h4 g5 2.hxg5 h6 3.gxh6 Bg7 4.hxg7 Nf6", "gxh8=Q+", E::kNone, "g7"},
      {"1.e4 e5", "Ke2", E::kNone, "e1"},
      // Pieces.
      {"", "Nf3", E::kNone, "g1"},
      {"", "Na3", E::kNone, "b1"},
      {"", "Nd2", E::kOwnPiece, nullptr},
      {"", "Nxf3", E::kNothingToCapture, nullptr},
      {"1.Nc3 d5", "Nd5", E::kCaptureNotMarked, nullptr},
      {"1.Nc3 d5", "Nxd5", E::kNone, "c3"},
      {"", "Bc4", E::kBlocked, nullptr},  // seen behind the pawn on e2
      {"", "Qh5", E::kBlocked, nullptr},
      {"", "Nd4", E::kUnreachable, nullptr},
      {"", "Nbc3", E::kOriginNotNeeded, nullptr},
      {"", "Nf3Q", E::kPromotionNotPawn, nullptr},
      {"1.e4 e5", "Bc4", E::kNone, "f1"},
      {"1.e4 e5", "Qh5", E::kNone, "d1"},
      {"1.d4 d5 2.Nf3 Nf6 3.Nbd2 Nc6", "Rb1", E::kNone, "a1"},
      {"1.e4 e5", "Kee2", E::kOriginNotNeeded, nullptr},
      {"1.e4 e5", "Ke3", E::kUnreachable, nullptr},
      // Several candidates.
      {kKnightsOnOneFile, "Ndf4", E::kOriginNotUnique, nullptr},
      {kKnightsOnOneFile, "N5f4", E::kNone, "d5"},
      {kKnightsOnOneFile, "N3f4", E::kNone, "d3"},
      {kKnightsOnOneFile, "N4f4", E::kOffBoard, nullptr},
      // Ambiguous: the trial takes the first candidate in search order (d3)
      // whose move can be played.
      {kKnightsOnOneFile, "Nf4", E::kNone, "d3"},
      {kKnightsOnOneFile, "Nb4", E::kNone, "d5"},
      // Knights on b1 and f3: f3 comes first in the search from d2.
      {"1.d4 d5 2.Nf3 Nf6", "Nd2", E::kNone, "f3"},
      {"1.d4 d5 2.Nf3 Nf6", "Nbd2", E::kNone, "b1"},
      {kKnightsThatCheck, "Nf6+", E::kNone, "h5"},
      // Both trials leave the check unmarked: refused as ambiguous.
      {kKnightsThatCheck, "Nf6", E::kAmbiguous, nullptr},
      {kKnightsThatCheck, "Ndf6+", E::kNone, "d5"},
      // The pinned knight on d7 is tried first and refused.
      {kPinnedKnight, "Nc5", E::kNone, "a6"},
      {kPinnedKnight, "Ndc5", E::kKingAttacked, nullptr},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    ASSERT_TRUE(t.Play(c.setup)) << c.setup;
    const Cells before = t.board.placement();
    const MoveError code = t.Try(c.move);
    EXPECT_EQ(code, c.code) << c.setup << " / " << c.move;
    if (c.from != nullptr && code == MoveError::kNone) {
      const Cell moved =
          before[static_cast<std::size_t>(CellIndex(c.from[0] - 'a' + 1, c.from[1] - '0'))];
      EXPECT_TRUE(t.Empty(c.from)) << c.move << " did not come from " << c.from;
      EXPECT_EQ(moved.colour, t.board.ply_count % 2 == 1 ? Colour::kWhite : Colour::kBlack)
          << c.move;
    }
  }
}

TEST(ResolveMoveTest, AmbiguousMoveStoresItsCandidates) {
  ChessBoard t;
  ASSERT_TRUE(t.Play(kKnightsThatCheck));
  EXPECT_EQ(t.Try("Nf6"), MoveError::kAmbiguous);
  ASSERT_EQ(t.board.candidate_count, 2);
  // Found in knight order from f6: h5 (-1, +2) before d5 (-1, -2).
  EXPECT_EQ(t.board.candidates[0], (Square{8, 5}));
  EXPECT_EQ(t.board.candidates[1], (Square{4, 5}));
  // The trial overwrote the move text; the position is untouched.
  EXPECT_TRUE(t.Holds("h5", Piece::kKnight, Colour::kWhite));
  EXPECT_TRUE(t.Holds("d5", Piece::kKnight, Colour::kWhite));
  EXPECT_EQ(t.board.ply_count, 10);
}

TEST(ResolveMoveTest, ThreeCandidatesAreRefusedWithoutTrial) {
  ChessBoard t;
  t.SetUp("Ke1 Nb1 Nf3 Nc4 ke8");
  EXPECT_EQ(t.Try("Nd2"), MoveError::kAmbiguous);
  EXPECT_EQ(t.board.candidate_count, 3);
  EXPECT_EQ(t.board.move_text, "Nd2");  // no trial text was parsed
}

TEST(ResolveMoveTest, PawnCaptureOntoItsOwnBackRank) {
  // The square the pawn would come from lies off the board; the pawn
  // checks still all run and the last code stands.
  ChessBoard t;
  t.SetUp("Ka3 nd1 ke8");
  EXPECT_EQ(t.Try("exd1"), MoveError::kNoPromotion);
  EXPECT_EQ(t.Try("exd1=Q"), MoveError::kNoPawn);
  t.SetUp("Ka3 ke6 Nd8", 1);
  EXPECT_EQ(t.Try("exd8"), MoveError::kNoPromotion);
  EXPECT_EQ(t.Try("cxd8=Q"), MoveError::kNoPawn);
}

TEST(ResolveMoveTest, RooksOnOneLine) {
  // Rooks on a1 and a5, the squares between free; a third on e3.
  ChessBoard t;
  t.SetUp("Ke1 Ra1 Ra5 ke8");
  EXPECT_EQ(t.Try("R3a3"), MoveError::kOffBoard);
  EXPECT_EQ(t.Try("R1a3"), MoveError::kNone);
  EXPECT_TRUE(t.Holds("a3", Piece::kRook, Colour::kWhite));
  EXPECT_TRUE(t.Holds("a5", Piece::kRook, Colour::kWhite));
  t.SetUp("Ke1 Ra1 Ra5 Re3 ke8");
  EXPECT_EQ(t.Try("Raa3"), MoveError::kOriginNotUnique);
  // Any two candidates on one file refuse a file origin, even another file.
  EXPECT_EQ(t.Try("Rea3"), MoveError::kOriginNotUnique);
  EXPECT_EQ(t.Try("R3a3"), MoveError::kNone);
  EXPECT_TRUE(t.Empty("e3"));
}

TEST(ResolveMoveTest, Castling) {
  struct Case {
    const char* setup;
    const char* move;
    MoveError code;
  };
  using E = MoveError;
  const Case cases[] = {
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5", "O-O", E::kNone},
      {"1.e4 e5 2.Nf3 Nc6", "O-O", E::kCastlingBlocked},
      {"", "O-O-O", E::kCastlingBlocked},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.Ke2 Nf6 5.Ke1 d6", "O-O", E::kCastlingLost},
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.Rg1 Nf6 5.Rh1 d6", "O-O", E::kCastlingLost},
      {"1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.Rb1 e6 6.Ra1 e5", "O-O-O", E::kCastlingLost},
      // The a-rook's moves do not touch the king side.
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.a4 a5 5.Ra3 Ra6", "O-O", E::kNone},
      // In check.
      {"1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.d4 Bb4+", "O-O", E::kKingAttacked},
      // Through f1, attacked by the bishop on a6.
      {"1.e4 b6 2.g3 Ba6 3.Bg2 Nc6 4.Nf3 Nf6", "O-O", E::kCastlingAttacked},
      // Onto g1, attacked by the bishop on c5 once f2 is gone.
      {"1.f4 e5 2.fxe5 Bc5 3.Nf3 d6 4.e4 Nc6 5.Be2 Nf6", "O-O", E::kCastlingAttacked},
      // Castling that gives check must say so.
      {"1.f4 e5 2.fxe5 f6 3.exf6 Kf7 4.fxg7 Bxg7 5.Nh3 Nc6 6.e3 d6 7.Be2 d5", "O-O",
       E::kCheckNotMarked},
      {"1.f4 e5 2.fxe5 f6 3.exf6 Kf7 4.fxg7 Bxg7 5.Nh3 Nc6 6.e3 d6 7.Be2 d5", "O-O+", E::kNone},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    ASSERT_TRUE(t.Play(c.setup)) << c.setup;
    EXPECT_EQ(t.Try(c.move), c.code) << c.setup << " / " << c.move;
  }
}

TEST(TryCandidatesTest, TakesTheFirstPlayableAndRestores) {
  ChessBoard t;
  ASSERT_TRUE(t.Play(kPinnedKnight));
  t.board.candidate_count = 2;
  t.board.candidates[0] = Square{4, 7};  // d7, pinned
  t.board.candidates[1] = Square{1, 6};  // a6
  const Cells before = t.board.placement();
  Square origin;
  ASSERT_TRUE(t.board.TryCandidates(t.report, "Nc5", origin));
  EXPECT_EQ(origin, (Square{1, 6}));
  EXPECT_EQ(t.board.placement(), before);
  EXPECT_EQ(t.board.ply_count, 9);
  EXPECT_EQ(t.board.move_text, "Nac5");

  t.board.candidate_count = 3;
  EXPECT_FALSE(t.board.TryCandidates(t.report, "Nc5", origin));
}

// What a candidate trial must leave as it found it: the placement with its
// markers, the castling rights, the ply count and the hash.
struct WholeBoard {
  BoardBytes bytes{};
  std::array<CastlingState, 2> castling{};
  std::int16_t plies = 0;
  std::uint16_t hash = 0;

  explicit WholeBoard(const Board& board)
      : castling(board.castling), plies(board.ply_count), hash(board.PositionHash()) {
    board.SnapshotBoard(false, bytes);
  }
  friend bool operator==(const WholeBoard& a, const WholeBoard& b) {
    const auto rights = [](const CastlingState& s) {
      return std::array<bool, 4>{s.castled, s.king_moved, s.a_rook_moved, s.h_rook_moved};
    };
    return a.bytes == b.bytes && a.plies == b.plies && a.hash == b.hash &&
           rights(a.castling[0]) == rights(b.castling[0]) &&
           rights(a.castling[1]) == rights(b.castling[1]);
  }
};

TEST(TryCandidatesTest, LeavesTheWholeBoardAsItFoundIt) {
  struct Case {
    const char* pieces;
    std::int16_t ply_count;
    const char* move;
    bool found;
    Square origin;
  };
  const Case cases[] = {
      // The h1 rook is tried first and played in full: its move would use up
      // the king side right, which the trial must not keep.
      {"Ka2 Rh1 Rb1 kg8", 0, "Rd1", true, Square{8, 1}},
      // The d7 knight, pinned, is tried first and refused; a6 is taken.
      {"ke8 nd7 na6 Bb5 Ke1", 1, "Nc5", true, Square{1, 6}},
      // Both refused: neither answers the queen's check.
      {"Ke1 Nb1 Nf3 qe5 kh8", 0, "Nd2", false, Square{}},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    t.SetUp(c.pieces, c.ply_count);
    const WholeBoard before(t.board);
    ASSERT_TRUE(t.board.ParseMove(c.move)) << c.move;
    EXPECT_EQ(t.board.ResolveMove(t.report), c.found) << c.pieces << " / " << c.move;
    EXPECT_FALSE(t.report.raised());
    EXPECT_EQ(t.board.candidate_count, 2) << c.move;
    EXPECT_TRUE(WholeBoard(t.board) == before) << c.pieces << " / " << c.move;
    if (c.found) {
      EXPECT_EQ((Square{t.board.move.from_file, t.board.move.from_rank}), c.origin) << c.move;
    } else {
      EXPECT_EQ(t.board.move.code, MoveError::kAmbiguous) << c.move;
    }
  }
}

}  // namespace
}  // namespace quillon
