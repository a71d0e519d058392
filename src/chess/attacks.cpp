// Whether a king is attacked, and the estimate of whether it is mated.

#include <cstdlib>

#include "chess/board.h"

namespace quillon {

namespace {

struct Step {
  int rank;
  int file;
};

constexpr Step kDiagonals[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr Step kStraights[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Step kDiagonalNeighbours[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr Step kKnightJumps[8] = {{2, 1},   {1, 2},   {-1, 2}, {-2, 1},
                                  {-2, -1}, {-1, -2}, {1, -2}, {2, -1}};
// The king's neighbours in the order its escapes are tried.
constexpr Step kKingNeighbours[8] = {{1, 1},   {0, 1},  {-1, 1}, {-1, 0},
                                     {-1, -1}, {0, -1}, {1, -1}, {1, 0}};

constexpr bool IsLinePiece(Piece kind, Piece a, Piece b) { return kind == a || kind == b; }

constexpr int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

Square Board::CachedKing(Colour colour) {
  Square& cached = king_cache[SideIndex(colour)];
  if (cached.file != 0) {
    const Cell& cell = At(cached.file, cached.rank);
    if (cell.kind == Piece::kKing && cell.colour == colour) return cached;
  }
  // Stale or unknown: the cache is refreshed, never cleared.
  for (int k = 0; k < kBoardCells; ++k) {
    const Cell& cell = cells[static_cast<std::size_t>(k)];
    if (cell.kind == Piece::kKing && cell.colour == colour) {
      cached = Square{static_cast<std::int16_t>(k % 8 + 1), static_cast<std::int16_t>(k / 8 + 1)};
      return cached;
    }
  }
  return Square{};
}

bool Board::IsKingAttacked(Console& console, ErrorReport& report, Colour colour, bool collect) {
  attacker_count = 0;
  const Square king = CachedKing(colour);
  if (king.file == 0) ReportError(console, report, "9---Logic Error", 999, 5019);
  const Colour enemy = Opponent(colour);
  bool found = false;
  auto note = [&](Piece kind, int file, int rank) {
    found = true;
    if (collect && attacker_count < kMaxAttackers) {
      attackers[static_cast<std::size_t>(attacker_count++)] =
          Attacker{kind, static_cast<std::int16_t>(file), static_cast<std::int16_t>(rank)};
    }
  };
  auto lines = [&](const Step(&steps)[4], Piece a, Piece b) {
    for (const Step& s : steps) {
      int file = king.file + s.file;
      int rank = king.rank + s.rank;
      for (; OnBoard(file, rank); file += s.file, rank += s.rank) {
        const Cell& cell = At(file, rank);
        if (cell.kind == Piece::kNone) continue;
        if (cell.colour == enemy && IsLinePiece(cell.kind, a, b)) note(cell.kind, file, rank);
        break;
      }
    }
  };

  lines(kDiagonals, Piece::kBishop, Piece::kQueen);
  if (found && !collect) return true;
  lines(kStraights, Piece::kRook, Piece::kQueen);
  if (found && !collect) return true;
  for (const Step& s : kStraights) {
    const int file = king.file + s.file;
    const int rank = king.rank + s.rank;
    if (!OnBoard(file, rank)) continue;
    const Cell& cell = At(file, rank);
    if (cell.colour == enemy && cell.kind == Piece::kKing) note(cell.kind, file, rank);
  }
  if (found && !collect) return true;
  // A pawn attacks toward the king: a White pawn from one rank below it, a
  // Black pawn from one rank above.
  const int pawn_rank_step = -PawnStep(enemy);
  for (const Step& s : kDiagonalNeighbours) {
    const int file = king.file + s.file;
    const int rank = king.rank + s.rank;
    if (!OnBoard(file, rank)) continue;
    const Cell& cell = At(file, rank);
    if (cell.colour != enemy) continue;
    if (cell.kind == Piece::kKing || (cell.kind == Piece::kPawn && s.rank == pawn_rank_step)) {
      note(cell.kind, file, rank);
    }
  }
  if (found && !collect) return true;
  for (const Step& s : kKnightJumps) {
    const int file = king.file + s.file;
    const int rank = king.rank + s.rank;
    if (!OnBoard(file, rank)) continue;
    const Cell& cell = At(file, rank);
    if (cell.colour == enemy && cell.kind == Piece::kKnight) note(cell.kind, file, rank);
  }
  return found;
}

bool Board::DefenderReaches(Colour colour, int file, int rank, bool capture) const {
  auto line_holds = [&](const Step(&steps)[4], Piece a, Piece b) {
    for (const Step& s : steps) {
      int f = file + s.file;
      int r = rank + s.rank;
      for (; OnBoard(f, r); f += s.file, r += s.rank) {
        const Cell& cell = At(f, r);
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

  if (line_holds(kDiagonals, Piece::kBishop, Piece::kQueen)) return true;
  if (line_holds(kStraights, Piece::kRook, Piece::kQueen)) return true;
  for (const Step& s : kKnightJumps) {
    if (holds(file + s.file, rank + s.rank, Piece::kKnight)) return true;
  }
  const int behind = rank - PawnStep(colour);  // where a pawn of the colour comes from
  if (capture && (holds(file - 1, behind, Piece::kPawn) || holds(file + 1, behind, Piece::kPawn))) {
    return true;
  }
  if (At(file, rank).kind == Piece::kNone) {
    if (holds(file, behind, Piece::kPawn)) return true;
    // A double step; the square between is not examined.
    if (colour == Colour::kWhite && rank == 4 && holds(file, 2, Piece::kPawn)) return true;
    if (colour == Colour::kBlack && rank == 5 && holds(file, 7, Piece::kPawn)) return true;
  }
  return false;
}

bool Board::IsMate(Console& console, ErrorReport& report, Colour colour) {
  int king_file = 0;
  int king_rank = 0;
  for (int k = 0; k < kBoardCells && king_file == 0; ++k) {
    const Cell& cell = cells[static_cast<std::size_t>(k)];
    if (cell.kind == Piece::kKing && cell.colour == colour) {
      king_file = k % 8 + 1;
      king_rank = k / 8 + 1;
    }
  }
  if (king_file == 0) ReportError(console, report, "9---Logic Error", 999, 5040);

  const Cells remembered = cells;
  for (const Step& s : kKingNeighbours) {
    const int file = king_file + s.file;
    const int rank = king_rank + s.rank;
    if (!OnBoard(file, rank)) continue;
    const Cell& there = At(file, rank);
    if (there.kind != Piece::kNone && there.colour == colour) continue;
    At(file, rank) = At(king_file, king_rank);
    At(king_file, king_rank) = Cell{};
    const bool attacked = IsKingAttacked(console, report, colour, false);
    cells = remembered;
    if (!attacked) return false;
  }

  IsKingAttacked(console, report, colour, true);
  if (attacker_count < 1 || attacker_count > kMaxAttackers) {
    ReportError(console, report, "9---Logic Error", 999, 5050);
  }
  if (attacker_count >= 2) return true;

  const Attacker& checker = attackers[0];
  if (checker.kind == Piece::kKnight || checker.kind == Piece::kPawn) {
    return !DefenderReaches(colour, checker.file, checker.rank, true);
  }
  if (checker.kind == Piece::kBishop || checker.kind == Piece::kRook ||
      checker.kind == Piece::kQueen) {
    const int file_distance = king_file - checker.file;
    const int rank_distance = king_rank - checker.rank;
    const bool aligned = (file_distance == 0 || rank_distance == 0 ||
                          std::abs(file_distance) == std::abs(rank_distance)) &&
                         (file_distance != 0 || rank_distance != 0);
    if (!aligned) ReportError(console, report, "9---Logic Error", 999, 5030);
    const int file_step = Sign(file_distance);
    const int rank_step = Sign(rank_distance);
    // From the checker's square toward the king, the king's square left out:
    // a capture on the first, an interposition on the others.
    int file = checker.file;
    int rank = checker.rank;
    for (bool first = true; file != king_file || rank != king_rank;
         file += file_step, rank += rank_step, first = false) {
      if (DefenderReaches(colour, file, rank, first)) return false;
    }
  }
  return true;
}

}  // namespace quillon
