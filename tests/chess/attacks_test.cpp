#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
      Cell& cell = t.board.cells[static_cast<std::size_t>(free[static_cast<std::size_t>(i)])];
      cell.colour = i % 2 == 0 ? Colour::kWhite : Colour::kBlack;
      cell.kind = i < 2 ? Piece::kKing : kinds[random() % 5];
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
  t.board.At(5, 3) = Cell{};
  t.board.At(6, 4) = Cell{Piece::kKing, Colour::kWhite, 0};  // f4: on the queen's rank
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
    const Cells before = t.board.cells;
    EXPECT_EQ(t.board.IsMate(t.report, Colour::kBlack), c.mate) << c.pieces;
    EXPECT_EQ(t.board.cells, before) << c.pieces;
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

}  // namespace
}  // namespace quillon
