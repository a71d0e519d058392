// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess_fixture.h"

namespace quillon {
namespace {

using testing::ChessBoard;

TEST(IsKingAttackedTest, EachKindOfAttacker) {
  struct Case {
    const char* pieces;
    bool attacked;  // the Black king on e5
  };
  const Case cases[] = {
      {"ke5 Ka1", false},
      {"ke5 Ka1 Bh7", false},  // not on a line
      {"ke5 Ka1 Bh8", true},
      {"ke5 Ka1 Bh2", true},
      {"ke5 Ka1 Qb8", true},
      {"ke5 Ka1 Bh2 Pg3", false},  // blocked
      {"ke5 Ka1 Bh2 pf4", false},  // blocked by a piece of its own side
      {"ke5 Ka1 Re1", true},
      {"ke5 Ka1 Qe1", true},
      {"ke5 Ka1 Re1 Pe3", false},
      {"ke5 Ka1 Ra5", true},
      {"ke5 Ka1 Rd4", false},
      {"ke5 Ka1 Bd5", false},  // a bishop does not move straight
      {"ke5 Ke3", false},
      {"ke5 Ke4", true},
      {"ke5 Kd4", true},
      {"ke5 Ka1 Pd4", true},  // a White pawn below the Black king
      {"ke5 Ka1 Pf4", true},
      {"ke5 Ka1 Pd6", false},  // a White pawn above it attacks away from it
      {"ke5 Ka1 Pe4", false},
      {"ke5 Ka1 Nf3", true},
      {"ke5 Ka1 Nc6", true},
      {"ke5 Ka1 Ne3", false},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    t.SetUp(c.pieces);
    EXPECT_EQ(t.board.IsKingAttacked(t.report, Colour::kBlack, false), c.attacked) << c.pieces;
    EXPECT_EQ(t.board.attacker_count, 0) << c.pieces;
  }
  // A Black pawn attacks downward.
  ChessBoard t;
  t.SetUp("Ke4 kh8 pd5");
  EXPECT_TRUE(t.board.IsKingAttacked(t.report, Colour::kWhite, false));
  t.SetUp("Ke4 kh8 pd3");
  EXPECT_FALSE(t.board.IsKingAttacked(t.report, Colour::kWhite, false));
}

TEST(IsKingAttackedTest, CollectListsAttackersInGroupOrder) {
  ChessBoard t;
  t.SetUp("ke5 Ka1 Nf3 Re1 Bh2 Pd4");
  ASSERT_TRUE(t.board.IsKingAttacked(t.report, Colour::kBlack, true));
  ASSERT_EQ(t.board.attacker_count, 4);
  // Lines diagonal, then straight, then the pawn, then the knight.
  EXPECT_EQ(t.board.attackers[0].kind, Piece::kBishop);
  EXPECT_EQ(t.board.attackers[1].kind, Piece::kRook);
  EXPECT_EQ(t.board.attackers[2].kind, Piece::kPawn);
  EXPECT_EQ(t.board.attackers[3].kind, Piece::kKnight);
  EXPECT_EQ(t.board.attackers[3].file, 6);
  EXPECT_EQ(t.board.attackers[3].rank, 3);
  // Without collect nothing is listed and the count is reset.
  ASSERT_TRUE(t.board.IsKingAttacked(t.report, Colour::kBlack, false));
  EXPECT_EQ(t.board.attacker_count, 0);
}

// The plain test answers in one pass; it must agree with the grouped search
// of collect mode on any placement.
TEST(IsKingAttackedTest, PlainAndCollectAgree) {
  std::mt19937 random(2026);
  const Piece kinds[] = {Piece::kPawn, Piece::kKnight, Piece::kBishop, Piece::kRook, Piece::kQueen};
  int attacked = 0;
  for (int round = 0; round < 2000; ++round) {
    ChessBoard t;
    t.SetUp("");
    std::vector<int> free(64);
    for (int i = 0; i < 64; ++i) free[static_cast<std::size_t>(i)] = i;
    std::shuffle(free.begin(), free.end(), random);
    const int pieces = 2 + static_cast<int>(random() % 14);
    for (int i = 0; i < pieces; ++i) {
      const Piece kind = i < 2 ? Piece::kKing : kinds[random() % 5];
      t.board.SetCellAt(static_cast<std::size_t>(free[static_cast<std::size_t>(i)]),
                        Cell{kind, i % 2 == 0 ? Colour::kWhite : Colour::kBlack, 0});
    }
    for (Colour colour : {Colour::kWhite, Colour::kBlack}) {
      const bool plain = t.board.IsKingAttacked(t.report, colour, false);
      const bool collected = t.board.IsKingAttacked(t.report, colour, true);
      ASSERT_EQ(plain, collected) << "round " << round;
      EXPECT_EQ(collected, t.board.attacker_count > 0);
      attacked += plain;
    }
  }
  EXPECT_GT(attacked, 500);  // the placements do exercise attacks
}

TEST(IsKingAttackedTest, StaleKingCacheIsRefreshed) {
  ChessBoard t;
  ASSERT_TRUE(t.Play("1.e4 e5"));
  EXPECT_FALSE(t.board.IsKingAttacked(t.report, Colour::kWhite, false));
  EXPECT_EQ(t.board.king_cache[0], (Square{5, 1}));
  ASSERT_TRUE(t.Play("2.Ke2 Qh4 3.Ke3"));
  // The cache still names e1 until the next test finds it stale.
  EXPECT_FALSE(t.board.IsKingAttacked(t.report, Colour::kWhite, false));
  EXPECT_EQ(t.board.king_cache[0], (Square{5, 3}));
  t.board.SetCell(5, 3, Cell{});
  t.board.SetCell(6, 4, Cell{Piece::kKing, Colour::kWhite, 0});  // f4: on the queen's rank
  EXPECT_TRUE(t.board.IsKingAttacked(t.report, Colour::kWhite, false));
  EXPECT_EQ(t.board.king_cache[0], (Square{6, 4}));
}

TEST(IsMateTest, Estimate) {
  struct Case {
    const char* pieces;  // the Black king is in check
    bool mate;
  };
  const Case cases[] = {
      // Smothered by a knight: mate, unless the bishop on e8 takes it.
      {"kh8 rg8 pg7 ph7 Nf7 Kb1", true},
      {"kh8 rg8 pg7 ph7 Nf7 Kb1 be8", false},
      // A guarded pawn checks: mate, unless the knight on e6 takes it.
      {"kh8 ph7 Pg7 Bb2 Ne7 Kb1", true},
      {"kh8 ph7 Pg7 Bb2 Ne7 Kb1 ne6", false},
      // A king that can step aside is not mated.
      {"kh8 ph7 Nf7 Kb1", false},
      // Back rank: d7 is covered by the bishop on b5. The knight on d7 would
      // block on b8; it is pinned, but pins are not looked at.
      {"ke8 pe7 pf7 bf8 Ra8 Bb5 Kg1", true},
      {"ke8 nd7 pe7 pf7 bf8 Ra8 Bb5 Kg1", false},
      // Double check without escape is mate, although the rook could take
      // the bishop.
      {"kh8 rg8 ph7 Nf7 Bc3 rc8 Kb1", true},
      // Along the long diagonal: a pawn's double step to e5 blocks (the
      // square between is not examined, here a White knight on e6).
      {"kh8 bg8 ph7 pd7 Ba1 Kb1", true},
      {"kh8 bg8 ph7 pe7 Ba1 Kb1", false},
      {"kh8 bg8 ph7 pe7 Ne6 Ba1 Kb1", false},
      // Along a rank, the escapes covered by the rooks on f7 and b5: a pawn's
      // single step blocks; a rook takes the checker.
      {"kh6 Ra6 Rf7 Rb5 Kb1", true},
      {"kh6 Ra6 Rf7 Rb5 Kb1 pc7", false},
      {"kh6 Ra6 Rf7 Rb5 Kb1 ra8", false},
  };
  for (const Case& c : cases) {
    ChessBoard t;
    t.SetUp(c.pieces);
    ASSERT_TRUE(t.board.IsKingAttacked(t.report, Colour::kBlack, false)) << c.pieces;
    const Cells before = t.board.placement();
    EXPECT_EQ(t.board.IsMate(t.report, Colour::kBlack), c.mate) << c.pieces;
    EXPECT_EQ(t.board.placement(), before) << c.pieces;
  }
}

TEST(IsMateTest, RealMatesFromPlay) {
  // After 1.f3 e5 2.g4 Qh4 and 1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7.
  ChessBoard fools;
  ASSERT_TRUE(fools.Play("1.f3 e5 2.g4 Qh4#"));
  EXPECT_TRUE(fools.board.IsMate(fools.report, Colour::kWhite));
  ChessBoard scholars;
  ASSERT_TRUE(scholars.Play("1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7#"));
  EXPECT_TRUE(scholars.board.IsMate(scholars.report, Colour::kBlack));
  // 1.e4 d6 2.Bb5+ can be blocked on c6 and d7.
  ChessBoard blockable;
  ASSERT_TRUE(blockable.Play("1.e4 d6 2.Bb5+"));
  EXPECT_FALSE(blockable.board.IsMate(blockable.report, Colour::kBlack));
}

// A board that played the moves before looks after a move only along the
// lines through the cells the move changed; a board given the same cells by
// hand tests the kings in full. Every move of every piece of the side to
// move, with and without a check sign, must fare alike on both, along games
// with pins, discovered checks, castling on both wings and en passant.
TEST(KingAttackedAfterMoveTest, PlayedAndHandSetPositionsAgree) {
  const char* const games[] = {
      "1.e4 e5 2.Nf3 d6 3.d4 Bg4 4.dxe5 Bxf3 5.Qxf3 dxe5 6.Bc4 Nf6 7.Qb3 Qe7 8.Nc3 c6 "
      "9.Bg5 b5 10.Nxb5 cxb5 11.Bxb5+ Nbd7 12.O-O-O Rd8 13.Rxd7 Rxd7 14.Rd1 Qe6 15.Bxd7+ "
      "Nxd7 16.Qb8+ Nxb8 17.Rd8#",
      "1.e4 e5 2.Nf3 Nc6 3.Bc4 Nd4 4.Nxe5 Qg5 5.Nxf7 Qxg2 6.Rf1 Qxe4+ 7.Be2 Nf3+",
      "1.e4 Nf6 2.e5 d5 3.exd6 Qxd6 4.Nf3 Bg4 5.Be2 Nc6 6.O-O O-O-O 7.d3 e5 8.Bg5 Bxf3 "
      "9.Bxf3 Qxd3 10.Bg4+ Kb8",
  };
  for (const char* game : games) {
    ChessBoard played;
    std::istringstream in{std::string(game)};
    std::string token;
    int position = 0;
    while (in >> token) {
      const std::size_t number = token.find_first_not_of("0123456789.");
      if (number == std::string::npos) continue;
      ++position;
      const Board& now = played.board;
      const Colour side = now.ply_count % 2 == 0 ? Colour::kWhite : Colour::kBlack;
      for (int from = 0; from < kBoardCells; ++from) {
        const Cell& piece = now.placement()[static_cast<std::size_t>(from)];
        if (piece.kind == Piece::kNone || piece.colour != side) continue;
        for (int to = 0; to < kBoardCells; ++to) {
          for (const bool check_marked : {false, true}) {
            MoveRec move;
            move.side = side;
            move.kind = piece.kind;
            move.from_file = static_cast<std::int16_t>(from % 8 + 1);
            move.from_rank = static_cast<std::int16_t>(from / 8 + 1);
            move.to_file = static_cast<std::int16_t>(to % 8 + 1);
            move.to_rank = static_cast<std::int16_t>(to / 8 + 1);
            const Cell& target = now.placement()[static_cast<std::size_t>(to)];
            move.capture_marked = target.kind != Piece::kNone || target.en_passant != 0;
            move.check_marked = check_marked;
            ErrorReport played_report;
            Board continued = now;
            continued.move = move;
            continued.ApplyMove(played_report);
            ErrorReport set_report;
            Board set_up;
            set_up.SetPlacement(now.placement());
            set_up.castling = now.castling;
            set_up.ply_count = now.ply_count;
            set_up.king_cache = now.king_cache;
            set_up.move = move;
            set_up.ApplyMove(set_report);
            const std::string where = std::string(game).substr(0, 12) + " position " +
                                      std::to_string(position) + " move " + std::to_string(from) +
                                      "-" + std::to_string(to);
            ASSERT_EQ(continued.move.code, set_up.move.code) << where;
            ASSERT_EQ(continued.move.error, set_up.move.error) << where;
            ASSERT_EQ(continued.placement(), set_up.placement()) << where;
            ASSERT_EQ(played_report.raised(), set_report.raised()) << where;
          }
        }
      }
      ASSERT_EQ(played.Try(token.substr(number)), MoveError::kNone) << token;
    }
  }
}

}  // namespace
}  // namespace quillon
