// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a king is attacked, and the estimate of whether it is mated.

#include <cstdlib>

#include "chess/board.h"
#include "chess/geometry.h"

namespace quillon {

namespace {

// Answers attack questions by looking outward from the king's square along precomputed lines and
// knight squares, instead of generating enemy moves. The tests first find the king through a
// self-checking cache. IsKingAttacked then scans everything, either listing the attackers or
// stopping at the first, while KingAttackedAfterMove can limit itself to lines and jumps through
// the cells a move changed. IsMate builds on the full scan: it tries each king step on the real
// cells, restores them, then collects the checkers and asks DefenderReaches about captures and
// interpositions. Attacker list and count are shared board state that the next test resets.
constexpr bool IsLinePiece(Piece kind, Piece a, Piece b) { return kind == a || kind == b; }

// Gives -1, 0 or 1; for -3 the comparisons yield 0 - 1 = -1.
constexpr int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Scans from a1 to h8, so the lowest index wins if a colour has two kings. When none is found the
// old cache entry stays, which does no harm because KingSquare checks an entry against the board
// before using it.
Square Board::RefreshKingCache(Colour colour) {
  Square& cached = king_cache[SideIndex(colour)];
  for (int k = 0; k < kBoardCells; ++k) {
    const Cell& cell = cells[static_cast<std::size_t>(k)];
    if (cell.kind == Piece::kKing && cell.colour == colour) {
      // Cell 12, for example, gives file 12 % 8 + 1 = 5 and rank 12 / 8 + 1 = 2, which is e2.
      cached = Square{static_cast<std::int16_t>(k % 8 + 1), static_cast<std::int16_t>(k / 8 + 1)};
      return cached;
    }
  }
  return Square{};
}

Square Board::KingSquare(Colour colour) {
  // The cache is checked before use and refreshed only when stale; a king
  // move never clears it.
  const Square king = king_cache[SideIndex(colour)];
  // File 0 marks an entry that was never filled. It must be ruled out before indexing, since
  // CellIndex(0, 0) is -9.
  if (king.file != 0) {
    const Cell& cached = cells[static_cast<std::size_t>(CellIndex(king.file, king.rank))];
    if (cached.kind == Piece::kKing && cached.colour == colour) return king;
  }
  return RefreshKingCache(colour);
}

Square Board::TestedKing(ErrorReport& report, Colour colour) {
  // Reset before the lookup, so the count is 0 even when no king is found. It also means a test
  // without collecting wipes an earlier attacker list's count.
  attacker_count = 0;
  const Square king = KingSquare(colour);
  if (king.file == 0) report.Raise("9---Logic Error", 999, 5019);
  return king;
}

bool Board::IsKingAttacked(ErrorReport& report, Colour colour, bool collect) {
  const Square king = TestedKing(report, colour);
  // False here does not mean the king is unattacked; the raised report is what tells the two
  // apart.
  if (king.file == 0) return false;
  const auto at = static_cast<std::size_t>(CellIndex(king.file, king.rank));
  const Colour enemy = Opponent(colour);
  // Without collect only the answer counts, and it does not depend on the
  // order of the groups: one pass over each line and the knight squares.
  return collect ? CollectAttackers(at, enemy) : AnyAttacker(at, enemy);
}

// Both paths give the same kind of answer; they differ only in how much they look at. The shortcut
// rests on the king having been unattacked in the known position, because then a new attack has to
// pass through, or jump from, a cell the move changed.
bool Board::KingAttackedAfterMove(ErrorReport& report, Colour colour, const ChangedCells& changed,
                                  bool from_known) {
  const Square king = TestedKing(report, colour);
  if (king.file == 0) return false;
  const auto at = static_cast<std::size_t>(CellIndex(king.file, king.rank));
  const Colour enemy = Opponent(colour);
  const int side = SideIndex(colour);
  bool stood_unattacked =
      from_known && known_.found.kings[side] == king && !known_.found.attacked[side];
  // If the king's own cell changed, the earlier finding says nothing about it, so the full scan is
  // used.
  for (int i = 0; i < changed.count; ++i) {
    if (changed.list[i] == static_cast<int>(at)) stood_unattacked = false;
  }
  const bool attacked =
      stood_unattacked ? AttackedThrough(at, enemy, changed) : AnyAttacker(at, enemy);
  // PlayMove copies these findings into the known position once the move stands. A missing king
  // returns before this point, but its raised report refuses the move, so a half-filled record is
  // not kept.
  tested_.kings[side] = king;
  tested_.attacked[side] = attacked;
  return attacked;
}

bool Board::CollectAttackers(std::size_t at, Colour enemy) {
  using geometry::kTables;
  bool found = false;
  auto note = [&](const Cell& cell, int index) {
    found = true;
    // A full list drops further attackers, yet found is already set, so the answer stays right and
    // the count stops at 16.
    if (attacker_count < kMaxAttackers) {
      attackers[static_cast<std::size_t>(attacker_count++)] =
          Attacker{cell.kind, static_cast<std::int16_t>(geometry::FileOfCell(index)),
                   static_cast<std::int16_t>(geometry::RankOfCell(index))};
    }
  };
  const auto& lines = kTables.lines[at];
  auto search_lines = [&](int first, Piece a, Piece b) {
    for (int d = first; d < first + 4; ++d) {
      const geometry::SquareList& line = lines[static_cast<std::size_t>(d)];
      for (int i = 0; i < line.count; ++i) {
        const int index = line.cells[static_cast<std::size_t>(i)];
        const Cell& cell = cells[static_cast<std::size_t>(index)];
        if (cell.kind == Piece::kNone) continue;
        if (cell.colour == enemy && IsLinePiece(cell.kind, a, b)) note(cell, index);
        // The first piece on a line, of either colour, hides everything behind it.
        break;
      }
    }
  };

  search_lines(geometry::kFirstDiagonal, Piece::kBishop, Piece::kQueen);
  search_lines(geometry::kFirstStraight, Piece::kRook, Piece::kQueen);
  // The nearest square of a line is the neighbour in that direction.
  for (int d = geometry::kFirstStraight; d < geometry::kFirstStraight + 4; ++d) {
    const geometry::SquareList& line = lines[static_cast<std::size_t>(d)];
    // At the board's edge a line has no squares, so its first entry is not a neighbour.
    if (line.count == 0) continue;
    const Cell& cell = cells[line.cells[0]];
    if (cell.colour == enemy && cell.kind == Piece::kKing) note(cell, line.cells[0]);
  }
  // Diagonal neighbours in the order (+1, +1), (-1, +1), (-1, -1), (+1, -1).
  // A pawn attacks toward the king: a White pawn from one rank below it, a
  // Black pawn from one rank above.
  constexpr int kNeighbourOrder[4] = {1, 2, 3, 0};
  // For a Black enemy PawnStep is -1, so the step is +1: a king on e1 is attacked by Black pawns
  // on d2 and f2.
  const int pawn_rank_step = -PawnStep(enemy);
  for (int d : kNeighbourOrder) {
    const geometry::SquareList& line = lines[static_cast<std::size_t>(d)];
    if (line.count == 0) continue;
    const Cell& cell = cells[line.cells[0]];
    if (cell.colour != enemy) continue;
    if (cell.kind == Piece::kKing ||
        (cell.kind == Piece::kPawn && geometry::kLineSteps[d].rank == pawn_rank_step)) {
      note(cell, line.cells[0]);
    }
  }
  const geometry::SquareList& knights = kTables.knights[at];
  for (int i = 0; i < knights.count; ++i) {
    const int index = knights.cells[static_cast<std::size_t>(i)];
    const Cell& cell = cells[static_cast<std::size_t>(index)];
    if (cell.colour == enemy && cell.kind == Piece::kKnight) note(cell, index);
  }
  return found;
}

// Walks past empty cells to the first piece and decides on that piece alone. En passant markers
// have a colour but no kind, so they are passed over as empty.
bool Board::LineAttacker(std::size_t at, int d, Colour enemy) const {
  const geometry::SquareList& line = geometry::kTables.lines[at][static_cast<std::size_t>(d)];
  const bool diagonal = d < geometry::kFirstStraight;
  for (int i = 0; i < line.count; ++i) {
    const Cell& cell = cells[line.cells[static_cast<std::size_t>(i)]];
    if (cell.kind == Piece::kNone) continue;
    if (cell.colour != enemy) return false;
    if (cell.kind == Piece::kQueen) return true;
    if (cell.kind == (diagonal ? Piece::kBishop : Piece::kRook)) return true;
    // Kings and pawns attack only one square away, so beyond the nearest cell they merely block
    // the line.
    if (i != 0) return false;
    // A neighbour: a king, or a pawn that attacks toward `at`.
    return cell.kind == Piece::kKing || (diagonal && cell.kind == Piece::kPawn &&
                                         geometry::kLineSteps[d].rank == -PawnStep(enemy));
  }
  return false;
}

bool Board::AnyAttacker(std::size_t at, Colour enemy) const {
  for (int d = 0; d < 8; ++d) {
    if (LineAttacker(at, d, enemy)) return true;
  }
  const geometry::SquareList& knights = geometry::kTables.knights[at];
  for (int i = 0; i < knights.count; ++i) {
    const Cell& cell = cells[knights.cells[static_cast<std::size_t>(i)]];
    if (cell.kind == Piece::kKnight && cell.colour == enemy) return true;
  }
  return false;
}

bool Board::AttackedThrough(std::size_t at, Colour enemy, const ChangedCells& changed) const {
  const auto& reach = geometry::kTables.reach[at];
  for (int i = 0; i < changed.count; ++i) {
    const auto cell_index = static_cast<std::size_t>(changed.list[i]);
    // The table entry is a line direction, a knight's jump or neither. A vacated cell may open its
    // line and a filled one may hold a new attacker; rescanning the whole line covers both.
    const int way = reach[cell_index];
    if (way == geometry::kKnightJump) {
      const Cell& cell = cells[cell_index];
      if (cell.kind == Piece::kKnight && cell.colour == enemy) return true;
    } else if (way != geometry::kNotReached && LineAttacker(at, way, enemy)) {
      return true;
    }
  }
  return false;
}

// The king is left out because IsMate tries its moves separately. With capture set, pawns are also
// looked for diagonally behind the square.
bool Board::DefenderReaches(Colour colour, int file, int rank, bool capture) const {
  using geometry::kTables;
  const auto at = static_cast<std::size_t>(CellIndex(file, rank));
  auto line_holds = [&](int first, Piece a, Piece b) {
    for (int d = first; d < first + 4; ++d) {
      const geometry::SquareList& line = kTables.lines[at][static_cast<std::size_t>(d)];
      for (int i = 0; i < line.count; ++i) {
        const Cell& cell = cells[line.cells[static_cast<std::size_t>(i)]];
        if (cell.kind == Piece::kNone) continue;
        if (cell.colour == colour && IsLinePiece(cell.kind, a, b)) return true;
        break;
      }
    }
    return false;
  };
  auto holds = [&](int f, int r, Piece kind) {
    if (!OnBoard(f, r)) return false;
    const Cell& cell = At(f, r);
    return cell.kind == kind && cell.colour == colour;
  };

  if (line_holds(geometry::kFirstDiagonal, Piece::kBishop, Piece::kQueen)) return true;
  if (line_holds(geometry::kFirstStraight, Piece::kRook, Piece::kQueen)) return true;
  const geometry::SquareList& knights = kTables.knights[at];
  for (int i = 0; i < knights.count; ++i) {
    const Cell& cell = cells[knights.cells[static_cast<std::size_t>(i)]];
    if (cell.kind == Piece::kKnight && cell.colour == colour) return true;
  }
  // For a White pawn reaching rank 4 this is rank 3. It can fall off the board, for instance 0
  // when the target is on rank 1, which the holds lambda answers with false.
  const int behind = rank - PawnStep(colour);  // where a pawn of the colour comes from
  if (capture && (holds(file - 1, behind, Piece::kPawn) || holds(file + 1, behind, Piece::kPawn))) {
    return true;
  }
  // Tests the kind rather than the colour, since an en passant marker is an empty cell with a
  // colour. Pawns advance only onto empty cells, so a checker's own square skips this part.
  if (At(file, rank).kind == Piece::kNone) {
    if (holds(file, behind, Piece::kPawn)) return true;
    // A double step; the square between is not examined.
    if (colour == Colour::kWhite && rank == 4 && holds(file, 2, Piece::kPawn)) return true;
    if (colour == Colour::kBlack && rank == 5 && holds(file, 7, Piece::kPawn)) return true;
  }
  return false;
}

bool Board::IsMate(ErrorReport& report, Colour colour) {
  int king_file = 0;
  int king_rank = 0;
  for (int k = 0; k < kBoardCells && king_file == 0; ++k) {
    const Cell& cell = cells[static_cast<std::size_t>(k)];
    if (cell.kind == Piece::kKing && cell.colour == colour) {
      king_file = k % 8 + 1;
      king_rank = k / 8 + 1;
    }
  }
  if (king_file == 0) {
    report.Raise("9---Logic Error", 999, 5040);
    return false;
  }

  // The trials below write to the cells directly without touching the hash, so this copy must be
  // put back before any return.
  const Cells remembered = cells;
  const auto king_at = static_cast<std::size_t>(CellIndex(king_file, king_rank));
  const geometry::SquareList& neighbours = geometry::kTables.kings[king_at];
  for (int i = 0; i < neighbours.count; ++i) {
    Cell& there = cells[neighbours.cells[static_cast<std::size_t>(i)]];
    // Both conditions are needed: a marker can carry the king's own colour and still be a square
    // it may step to.
    if (there.kind != Piece::kNone && there.colour == colour) continue;
    there = cells[king_at];
    // The old square must be emptied, or the king would shield itself from a line attack that
    // continues through it.
    cells[king_at] = Cell{};
    // This leaves the king cache on the trial square; after the restore KingSquare finds the entry
    // stale and refreshes it. The findings in tested_ are not touched, so they still describe the
    // played move.
    const bool attacked = IsKingAttacked(report, colour, false);
    cells = remembered;
    if (!attacked) return false;
  }

  // Must follow the trials, because each of them resets the attacker count.
  IsKingAttacked(report, colour, true);
  if (attacker_count < 1 || attacker_count > kMaxAttackers) {
    report.Raise("9---Logic Error", 999, 5050);
    return false;
  }
  // With no escape square left, one capture or interposition is taken not to answer two checkers.
  if (attacker_count >= 2) return true;

  const Attacker& checker = attackers[0];
  if (checker.kind == Piece::kKnight || checker.kind == Piece::kPawn) {
    // A knight's jump or an adjacent pawn leaves no square to interpose on, so only a capture can
    // help.
    return !DefenderReaches(colour, checker.file, checker.rank, true);
  }
  if (checker.kind == Piece::kBishop || checker.kind == Piece::kRook ||
      checker.kind == Piece::kQueen) {
    const int file_distance = king_file - checker.file;
    const int rank_distance = king_rank - checker.rank;
    // The walk below ends only on the king's square, so an unaligned checker would step past it
    // and never stop.
    const bool aligned = (file_distance == 0 || rank_distance == 0 ||
                          std::abs(file_distance) == std::abs(rank_distance)) &&
                         (file_distance != 0 || rank_distance != 0);
    if (!aligned) {
      report.Raise("9---Logic Error", 999, 5030);
      return false;
    }
    const int file_step = Sign(file_distance);
    const int rank_step = Sign(rank_distance);
    // From the checker's square toward the king, the king's square left out:
    // a capture on the first, an interposition on the others.
    int file = checker.file;
    int rank = checker.rank;
    // With the king on e1 and a bishop on h4, both distances are -3 and both steps -1. The squares
    // tried are h4 as a capture, then g3 and f2 as interpositions.
    for (bool first = true; file != king_file || rank != king_rank;
         file += file_step, rank += rank_step, first = false) {
      if (DefenderReaches(colour, file, rank, first)) return false;
    }
  }
  return true;
}

}  // namespace quillon
