// SPDX-License-Identifier: GPL-3.0-or-later
#include "chess/board.h"

#include <gtest/gtest.h>

#include "chess_fixture.h"

namespace quillon {
namespace {

using testing::ChessBoard;

// White castles; in the other game its king walks e1-f2-g1 and its rook
// h1-f1, while Black's knight goes out and back, to the same placement.
constexpr const char* kCastledGame =
    "1.e4 e5 2.f4 d6 3.Nf3 Nf6 4.Bc4 Be7 5.O-O Nc6 6.Qe2 Nb8 7.Qd1 Nc6";
constexpr const char* kWalkedGame =
    "1.e4 e5 2.f4 d6 3.Nf3 Nf6 4.Bc4 Be7 5.Kf2 Nc6 6.Rf1 Nb8 7.Kg1 Nc6";

// The hash of the board's placement summed over all its cells, as a board
// set up by hand has it, to hold against the one its moves kept in step.
std::uint16_t HashSummedAfresh(const Board& board) {
  Board fresh;
  fresh.SetPlacement(board.placement());
  return fresh.PositionHash();
}

TEST(BoardTest, ResetGivesTheInitialPosition) {
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.e4 e5 2.Ke2"));
  t.board.ResetBoard();
  EXPECT_EQ(t.board.ply_count, 0);
  EXPECT_FALSE(t.board.castling[0].king_moved);
  EXPECT_TRUE(t.Holds("e1", Piece::kKing, Colour::kWhite));
  EXPECT_TRUE(t.Holds("d8", Piece::kQueen, Colour::kBlack));
  EXPECT_TRUE(t.Holds("a1", Piece::kRook, Colour::kWhite));
  EXPECT_TRUE(t.Holds("g8", Piece::kKnight, Colour::kBlack));
  EXPECT_TRUE(t.Holds("c1", Piece::kBishop, Colour::kWhite));
  EXPECT_TRUE(t.Holds("e2", Piece::kPawn, Colour::kWhite));
  EXPECT_TRUE(t.Holds("h7", Piece::kPawn, Colour::kBlack));
  EXPECT_TRUE(t.Empty("e4"));
  // Board order: a1, b1, ... h1, a2, ...
  EXPECT_EQ(t.board.placement()[3].kind, Piece::kQueen);
  EXPECT_EQ(t.board.placement()[60].kind, Piece::kKing);
  EXPECT_EQ(t.board.placement()[60].colour, Colour::kBlack);
}

// Only the text is judged here, not the position: "e8=Q" is read on a board where no pawn could
// play it. Files and ranks count from 1, and 0 stands for a part the text does not give.
TEST(ParseMoveTest, ReadsTheForms) {
  struct Case {
    const char* text;
    Piece kind;
    int from_file, from_rank, to_file, to_rank;
    bool capture, check, mate;
    Piece promotion;
    Castling castling;
  };
  constexpr Piece P = Piece::kPawn, N = Piece::kKnight, Q = Piece::kQueen, C = Piece::kCastling,
                  K = Piece::kKing, X = Piece::kNone;
  constexpr Castling no = Castling::kNone, ks = Castling::kKingSide, qs = Castling::kQueenSide;
  // A pawn move gets a from_file even without a capture: "e4" gives 5, and "exd5" gives 5 with
  // target file 4. Castling leaves all four coordinates 0 and is told by its kind and wing. One
  // "+" sets check alone, while "++" and "#" set check and mate together.
  const Case cases[] = {
      {"e4", P, 5, 0, 5, 4, false, false, false, X, no},
      {"exd5", P, 5, 0, 4, 5, true, false, false, X, no},
      {"Nf3", N, 0, 0, 6, 3, false, false, false, X, no},
      {"Nxf3", N, 0, 0, 6, 3, true, false, false, X, no},
      {"Nbd7", N, 2, 0, 4, 7, false, false, false, X, no},
      {"N1f3", N, 0, 1, 6, 3, false, false, false, X, no},
      {"Ngxf3", N, 7, 0, 6, 3, true, false, false, X, no},
      {"Nf3+", N, 0, 0, 6, 3, false, true, false, X, no},
      {"Qh7++", Q, 0, 0, 8, 7, false, true, true, X, no},
      {"Qh7#", Q, 0, 0, 8, 7, false, true, true, X, no},
      {"Qh7+!", Q, 0, 0, 8, 7, false, true, false, X, no},
      {"Qh7!?", Q, 0, 0, 8, 7, false, false, false, X, no},
      {"e8=Q", P, 5, 0, 5, 8, false, false, false, Q, no},
      {"e8Q", P, 5, 0, 5, 8, false, false, false, Q, no},
      {"e8=Q+", P, 5, 0, 5, 8, false, true, false, Q, no},
      {"exd8=N", P, 5, 0, 4, 8, true, false, false, N, no},
      {"O-O-O", C, 0, 0, 0, 0, false, false, false, X, qs},
      {"0-0-0", C, 0, 0, 0, 0, false, false, false, X, qs},
      {"O-O", C, 0, 0, 0, 0, false, false, false, X, ks},
      {"0-0+", C, 0, 0, 0, 0, false, true, false, X, ks},
      {"Kef2", K, 5, 0, 6, 2, false, false, false, X, no},
      // Characters of a pawn move are not checked when read: e9 gives rank 9.
      {"e9", P, 5, 0, 5, 9, false, false, false, X, no},
      {"Nf3++!", N, 0, 0, 6, 3, false, true, true, X, no},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    ASSERT_TRUE(t.board.ParseMove(c.text)) << c.text;
    const MoveRec& m = t.board.move;
    EXPECT_EQ(m.kind, c.kind) << c.text;
    // No move was played on this board, so White is to move, whatever the text says.
    EXPECT_EQ(m.side, Colour::kWhite) << c.text;
    EXPECT_EQ(m.from_file, c.from_file) << c.text;
    EXPECT_EQ(m.from_rank, c.from_rank) << c.text;
    EXPECT_EQ(m.to_file, c.to_file) << c.text;
    EXPECT_EQ(m.to_rank, c.to_rank) << c.text;
    EXPECT_EQ(m.capture_marked, c.capture) << c.text;
    EXPECT_EQ(m.check_marked, c.check) << c.text;
    EXPECT_EQ(m.mate_marked, c.mate) << c.text;
    EXPECT_EQ(m.promotion, c.promotion) << c.text;
    EXPECT_EQ(m.castling, c.castling) << c.text;
    EXPECT_FALSE(m.error) << c.text;
  }
}

// Several texts fail by order or count rather than by a strange character: "Qh7!+" has its check
// sign after the mark, though "Qh7+!" can be read, and "Ng1f3" names both file and rank of origin,
// though either alone is accepted. "O-0" mixes letter and digit.
TEST(ParseMoveTest, RefusesUnreadableTexts) {
  const char* const cases[] = {
      "Ng1f3", "Qh7!+", "O-0", "e",      "ex",  "exd", "Z4", "Nf3???", "Nf3+++", "Nf3!!!!",
      "Nf3x",  "Nf",    "N9f", "Nf3!++", "e4e", "oo",  "",   "Nf3+?+", "Ngf",
  };
  for (const char* text : cases) {
    ChessBoard t;
    EXPECT_FALSE(t.board.ParseMove(text)) << text;
    EXPECT_EQ(t.board.move.code, MoveError::kUnreadable) << text;
    EXPECT_TRUE(t.board.move.error) << text;
  }
}

TEST(ParseMoveTest, KeepsEightCharactersAndTheSideToMove) {
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.e4"));
  // The cut comes before the reading, and the letters left after "!?" still make the text
  // unreadable. The side is set even so: one ply was played, so it is Black.
  EXPECT_FALSE(t.board.ParseMove("Nc6!?abcdef"));
  EXPECT_EQ(t.board.move_text, "Nc6!?abc");
  EXPECT_EQ(t.board.move.side, Colour::kBlack);
  // Readable only once cut to its first eight characters.
  EXPECT_TRUE(t.board.ParseMove("exd8=Q+!x"));
  EXPECT_EQ(t.board.move_text, "exd8=Q+!");
  EXPECT_TRUE(t.board.move.check_marked);
}

TEST(ApplyMoveTest, DoubleStepLeavesAMarkerForOnePly) {
  ChessBoard t;
  ASSERT_EQ(t.Try("e4"), MoveError::kNone);
  EXPECT_TRUE(t.Holds("e4", Piece::kPawn, Colour::kWhite));
  EXPECT_TRUE(t.Empty("e2"));
  // The marker sits on the square passed over and carries the pawn's colour beside the flag,
  // although no piece stands there.
  EXPECT_EQ(t.On("e3").colour, Colour::kWhite);
  EXPECT_EQ(t.On("e3").en_passant, 1);
  EXPECT_EQ(t.board.ply_count, 1);
  ASSERT_EQ(t.Try("Nf6"), MoveError::kNone);
  // Comparing with an empty Cell also demands that the colour is gone, not just the flag.
  EXPECT_EQ(t.On("e3"), Cell{});  // gone after one ply
}

TEST(ApplyMoveTest, EnPassantCapturesThePawnThatPassed) {
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.e4 d5 2.e5 f5"));
  // The target f6 holds only Black's marker; the pawn taken stands on f5, so three squares change
  // besides the flag. The arriving pawn must not keep the marker.
  ASSERT_EQ(t.Try("exf6"), MoveError::kNone);
  EXPECT_TRUE(t.Holds("f6", Piece::kPawn, Colour::kWhite));
  EXPECT_TRUE(t.Empty("f5"));
  EXPECT_TRUE(t.Empty("e5"));
  EXPECT_EQ(t.On("f6").en_passant, 0);

  ChessBoard late;
  ASSERT_TRUE(late.Play("1.e4 d5 2.e5 f5 3.Nf3 Nc6"));
  // White's 3.Nf3 used up the one ply in which f6 was marked, so the capture sign now finds
  // neither a piece nor a marker.
  EXPECT_EQ(late.Try("exf6"), MoveError::kNothingToCapture);
}

// The pawn taken en passant leaves a square no other part of the move
// touches: a line through it alone can open onto either king.
TEST(ApplyMoveTest, EnPassantOpensTheCapturedPawnsSquare) {
  struct Case {
    const char* setup;
    const char* move;
    MoveError code;
  };
  // Black's d5 blocked the bishop's check from c4; taking it uncovers that check.
  constexpr const char* kBlockedCheck = "1.e4 f5 2.e5 Kf7 3.Bc4+ d5";
  // White's king on a5 stands behind its pawn on b5 from the queen on g5.
  constexpr const char* kKingOnTheRank =
      "1.e3 e6 2.Ke2 Qg5 3.Kd3 d6 4.Kc4 Nh6 5.b4 Ng8 6.b5 Nh6 7.Kb4 Ng8 8.Ka5 c5";
  const Case cases[] = {
      {kBlockedCheck, "exd6", MoveError::kCheckNotMarked},
      {kBlockedCheck, "exd6+", MoveError::kNone},
      {kKingOnTheRank, "bxc6", MoveError::kKingAttacked},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    ASSERT_TRUE(t.Play(c.setup)) << c.setup;
    EXPECT_EQ(t.Try(c.move), c.code) << c.setup << " / " << c.move;
  }
  ChessBoard taken;
  ASSERT_TRUE(taken.Play(kBlockedCheck));
  ASSERT_EQ(taken.Try("exd6+"), MoveError::kNone);
  EXPECT_TRUE(taken.Empty("d5"));
  // The hash kept in step with the move equals one summed afresh.
  EXPECT_EQ(taken.board.PositionHash(), HashSummedAfresh(taken.board));
}

TEST(ApplyMoveTest, OwnKingAndSignsAreChecked) {
  struct Case {
    const char* setup;
    const char* move;
    MoveError code;
  };
  // A move passes only when its signs match its effect. For an unmarked mate such as "Qh4" the
  // missing check sign is what gets reported; kMateNotMarked appears once the check is marked but
  // the mate is not. A mate sign on a mere check gives kMateNotGiven.
  const Case cases[] = {
      // The knight on c6 is pinned by the bishop on b5.
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 d6 4.a3", "Nd4", MoveError::kKingAttacked},
      {"1.e4 d6", "Bb5", MoveError::kCheckNotMarked},
      {"1.e4 d6", "Bb5+", MoveError::kNone},
      {"", "Nf3+", MoveError::kCheckNotGiven},
      {"1.f3 e5 2.g4", "Qh4+", MoveError::kMateNotMarked},
      {"1.f3 e5 2.g4", "Qh4++", MoveError::kNone},
      {"1.f3 e5 2.g4", "Qh4#", MoveError::kNone},
      {"1.f3 e5 2.g4", "Qh4", MoveError::kCheckNotMarked},
      {"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6", "Qxf7+", MoveError::kMateNotMarked},
      {"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6", "Qxf7", MoveError::kCheckNotMarked},
      {"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6", "Qxf7#", MoveError::kNone},
      {"1.e4 d6", "Bb5#", MoveError::kMateNotGiven},
      {"1.e4 d6", "Bb5++", MoveError::kMateNotGiven},
      // The own king walking into check.
      {"1.e4 e5 2.Ke2 Qh4", "Ke3", MoveError::kNone},
      {"1.e4 e5 2.Ke2 Bc5", "Ke3", MoveError::kKingAttacked},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    ASSERT_TRUE(t.Play(c.setup)) << c.setup;
    EXPECT_EQ(t.Try(c.move), c.code) << c.setup << " / " << c.move;
  }
}

TEST(ApplyMoveTest, CastlingMovesBothPiecesAndUsesUpTheRight) {
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5"));
  ASSERT_EQ(t.Try("O-O"), MoveError::kNone);
  EXPECT_TRUE(t.Holds("g1", Piece::kKing, Colour::kWhite));
  EXPECT_TRUE(t.Holds("f1", Piece::kRook, Colour::kWhite));
  EXPECT_TRUE(t.Empty("e1"));
  EXPECT_TRUE(t.Empty("h1"));
  // Castling is recorded in its own flag and does not count as a king move, so code that asks
  // whether the right is used up has to look at both.
  EXPECT_TRUE(t.board.castling[0].castled);
  EXPECT_FALSE(t.board.castling[0].king_moved);

  ChessBoard q;
  ASSERT_TRUE(q.Play("1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7"));
  ASSERT_EQ(q.Try("O-O-O"), MoveError::kNone);
  EXPECT_TRUE(q.Holds("c1", Piece::kKing, Colour::kWhite));
  EXPECT_TRUE(q.Holds("d1", Piece::kRook, Colour::kWhite));
  EXPECT_TRUE(q.Empty("a1"));
  // The same text now castles on rank 8, because the side comes from the turn and not from the
  // text.
  ASSERT_EQ(q.Try("O-O-O"), MoveError::kNone);  // Black
  EXPECT_TRUE(q.Holds("c8", Piece::kKing, Colour::kBlack));
  EXPECT_TRUE(q.Holds("d8", Piece::kRook, Colour::kBlack));
}

TEST(ApplyMoveTest, RookAndKingMovesAreRemembered) {
  ChessBoard u;
  // White moves the a-rook and the king, Black only the h-rook, so a flag set for the wrong side
  // or wing shows up below. Index 0 is White, 1 is Black.
  ASSERT_TRUE(u.Play("1.a4 h5 2.Ra2 Rh6 3.e4 e5 4.Ke2"));
  EXPECT_TRUE(u.board.castling[0].a_rook_moved);
  EXPECT_FALSE(u.board.castling[0].h_rook_moved);
  EXPECT_TRUE(u.board.castling[1].h_rook_moved);
  EXPECT_FALSE(u.board.castling[1].a_rook_moved);
  EXPECT_TRUE(u.board.castling[0].king_moved);
  EXPECT_FALSE(u.board.castling[1].king_moved);
}

TEST(ApplyMoveTest, PromotionSetsTheNewKind) {
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.h4 g5 2.hxg5 h6 3.gxh6 Bg7 4.hxg7 Nf6"));
  // The refused move must leave position and turn alone, since the next line plays the same
  // capture on the same board. A knight on h8 gives no check, so no sign is needed; a queen would
  // check e8 along the empty g8 and f8.
  EXPECT_EQ(t.Try("gxh8"), MoveError::kNoPromotion);
  ASSERT_EQ(t.Try("gxh8=N"), MoveError::kNone);
  EXPECT_TRUE(t.Holds("h8", Piece::kKnight, Colour::kWhite));
}

// Each cell takes three bytes (kind, colour, flag), counted from 1 here, so cell n starts at byte
// 3n + 1. In these cases terms at odd bytes are added as they are and those at even bytes shifted
// by 8, which is why kind and colour swap roles between a1 and b1.
TEST(PositionHashTest, WeighsEachByteByItsPrime) {
  ChessBoard t;
  // A White king alone on a1: kind 6 at byte 1 (times 1), colour 1 at byte 2
  // (times 3, shifted by 8).
  t.SetUp("Ka1");
  EXPECT_EQ(t.board.PositionHash(), 6 + (3 << 8));
  // On b1 (bytes 4 and 5): 6 * 7 shifted, plus 1 * 11.
  t.SetUp("Kb1");
  EXPECT_EQ(t.board.PositionHash(), ((6 * 7) << 8) + 11);
  // A Black queen on h8: kind at byte 190 (entry 1151, shifted), colour at
  // byte 191 (entry 1153); entry 192, 1163, belongs to the flag byte.
  t.SetUp("qh8");
  // 5 * 1151 is 5755 or 0x167B; shifted and cut to 16 bits it leaves 0x7B00. With the colour term
  // 2306, or 0x0902, the sum is 0x8402.
  const unsigned kind_term = (((5u * 1151u) & 0xFFFF) << 8) & 0xFFFF;
  const unsigned colour_term = 2u * 1153u;
  EXPECT_EQ(t.board.PositionHash(), static_cast<std::uint16_t>(kind_term + colour_term));
}

// The placement after castling is the placement after the same king and
// rook walked there: the hash kept in step with the moves must say so.
TEST(PositionHashTest, CastlingAndTheWalkToTheSamePlacementHashAlike) {
  ChessBoard castled;
  ASSERT_TRUE(castled.Play(kCastledGame));
  ChessBoard walked;
  ASSERT_TRUE(walked.Play(kWalkedGame));
  BoardBytes castled_bytes{};
  BoardBytes walked_bytes{};
  castled.board.SnapshotBoard(true, castled_bytes);
  walked.board.SnapshotBoard(true, walked_bytes);
  ASSERT_EQ(castled_bytes, walked_bytes);
  EXPECT_EQ(castled.board.PositionHash(), walked.board.PositionHash());
  // On the queen's side, Black's too: the running hash is the one summed
  // afresh from the cells.
  ChessBoard long_castled;
  ASSERT_TRUE(long_castled.Play("1.d4 d5 2.Nc3 Nc6 3.Bf4 Bf5 4.Qd2 Qd7 5.O-O-O O-O-O"));
  EXPECT_EQ(long_castled.board.PositionHash(), HashSummedAfresh(long_castled.board));
}

TEST(PositionHashTest, OnlyThePlacementCounts) {
  auto hash_after = [](const char* moves) {
    ChessBoard t;
    EXPECT_TRUE(t.Play(moves)) << moves;
    return t.board.PositionHash();
  };
  // Side to move.
  EXPECT_EQ(hash_after("1.Nf3 e5 2.Ng1"), hash_after("1.Nf3 e6 2.Ng1 e5"));
  // Castling state.
  EXPECT_EQ(hash_after("1.e4 e5 2.Ke2 Ke7 3.Ke1 Ke8"), hash_after("1.e4 e5"));
  // En passant marker.
  ChessBoard marked;
  ASSERT_TRUE(marked.Play("1.e4"));
  const std::uint16_t with_marker = marked.board.PositionHash();
  marked.board.SetCell(5, 3, Cell{});
  EXPECT_EQ(with_marker, marked.board.PositionHash());
  // A different placement hashes differently here.
  EXPECT_NE(hash_after("1.e4"), hash_after("1.d4"));
  EXPECT_NE(hash_after(""), hash_after("1.Nf3"));
}

TEST(SnapshotBoardTest, CopiesCellsAndCanClearMarkers) {
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.e4"));
  BoardBytes kept{};
  BoardBytes cleared{};
  t.board.SnapshotBoard(false, kept);
  t.board.SnapshotBoard(true, cleared);
  // Bytes count from 0 here: e3 is cell 20, so its kind, colour and flag are at 60, 61 and 62.
  const std::size_t e3 = 3 * static_cast<std::size_t>(CellIndex(5, 3));
  EXPECT_EQ(kept[e3], 0);
  EXPECT_EQ(kept[e3 + 1], 1);
  EXPECT_EQ(kept[e3 + 2], 1);
  EXPECT_EQ(cleared[e3 + 1], 0);
  EXPECT_EQ(cleared[e3 + 2], 0);
  const std::size_t e4 = 3 * static_cast<std::size_t>(CellIndex(5, 4));
  EXPECT_EQ(cleared[e4], 1);  // pawn
  EXPECT_EQ(cleared[e4 + 1], 1);
  const std::size_t e8 = 3 * static_cast<std::size_t>(CellIndex(5, 8));
  EXPECT_EQ(cleared[e8], 6);
  EXPECT_EQ(cleared[e8 + 1], 2);
  // Once the two marker bytes are zeroed by hand the snapshots must be equal, which proves that
  // clearing changed nothing else.
  kept[e3 + 1] = kept[e3 + 2] = 0;
  EXPECT_EQ(kept, cleared);
}

}  // namespace
}  // namespace quillon
