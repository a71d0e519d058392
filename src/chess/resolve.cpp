// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the square a parsed move comes from.

#include <algorithm>
#include <cassert>

#include "chess/board.h"
#include "chess/geometry.h"

namespace quillon {

namespace {

// Works out where a parsed move starts by searching backwards from its target square. ResolveMove
// checks the target and promotion, then hands over to one resolver per kind of move, which either
// fills in the origin in the shared move record or records a refusal there. Piece moves first
// gather candidates from the line and jump tables, then DecideAmongCandidates settles on one. When
// two pieces fit and the text names no origin, TryCandidates parses, resolves and plays a marked
// text for each in turn, re-entering ResolveMove, and puts the position back afterwards. The move
// record must have been filled by ParseMove beforehand.
Square MakeSquare(int file, int rank) {
  return Square{static_cast<std::int16_t>(file), static_cast<std::int16_t>(rank)};
}

}  // namespace

bool Board::ResolveMove(ErrorReport& report) {
  // Castling is exempt because its text names no square; ResolveCastling fills in the target
  // itself.
  if (move.kind != Piece::kCastling && !OnBoard(move.to_file, move.to_rank)) {
    Refuse(MoveError::kOffBoard);
    return false;
  }
  if (move.promotion != Piece::kNone && move.kind != Piece::kPawn) {
    Refuse(MoveError::kPromotionNotPawn);
    return false;
  }
  switch (move.kind) {
    case Piece::kPawn:
      // A pawn move must arrive with its origin file set, since both pawn resolvers fill in only
      // the rank. For the other pieces a file of 0 simply means that no origin was written.
      if (move.from_file < 1 || move.from_file > 8) {
        Refuse(MoveError::kOffBoard);
      } else if (move.capture_marked) {
        ResolvePawnCapture();
      } else {
        ResolvePawnAdvance();
      }
      break;
    case Piece::kKnight:
    case Piece::kBishop:
    case Piece::kRook:
    case Piece::kQueen:
      if (TargetAllowsPiece()) ResolvePiece(report);
      break;
    case Piece::kKing:
      if (TargetAllowsPiece()) ResolveKing();
      break;
    case Piece::kCastling:
      ResolveCastling(report);
      break;
    default:
      report.Raise("9---Logic Error", 999, 5060);
  }
  // Tested after every resolver, because an inconsistency may have been raised deeper down, in an
  // attack test or a nested trial, and must end in a refusal whatever code was set on the way.
  if (report.raised()) RefuseInconsistent();
  return !move.error;
}

// Only records a code and does not stop the caller. A pawn move to e8 without a piece gives
// kNoPromotion, one to e7 with a piece gives kPromotionOffRank.
void Board::ResolvePromotionRank() {
  const bool last_rank = move.to_rank == 1 || move.to_rank == 8;
  if (last_rank && move.promotion == Piece::kNone) Refuse(MoveError::kNoPromotion);
  if (!last_rank && move.promotion != Piece::kNone) Refuse(MoveError::kPromotionOffRank);
}

void Board::ResolvePawnAdvance() {
  // A promotion code stands unless a later step replaces it.
  ResolvePromotionRank();
  const Colour side = move.side;
  const int file = move.to_file;
  // Points from the target towards the origin. For White's e4 it is -1, so r1 is 3 and r2 is 2.
  const int back = -PawnStep(side);
  if (At(file, move.to_rank).kind != Piece::kNone) {
    Refuse(MoveError::kAdvanceOccupied);
    return;
  }
  const int r1 = move.to_rank + back;
  // Keeps the lookup below on the board: a white pawn move to rank 1 would give r1 = 0.
  if (r1 < 1 || r1 > 8) {
    Refuse(MoveError::kOffBoard);
    return;
  }
  const Cell& behind = At(file, r1);
  if (behind.kind == Piece::kPawn && behind.colour == side) {
    move.from_rank = static_cast<std::int16_t>(r1);
    return;
  }
  // Anything other than an own pawn directly behind the target rules out a single step and also
  // stands in the way of a double one.
  if (behind.kind != Piece::kNone) {
    Refuse(MoveError::kBlocked);
    return;
  }
  const int r2 = move.to_rank + 2 * back;
  // A double step must start on the pawn's home rank. White to rank 4 gives 2 and passes, White to
  // rank 5 gives 3 and is refused. The test also keeps r2 on the board for the lookup that
  // follows.
  if (r2 != (side == Colour::kWhite ? 2 : 7)) {
    Refuse(MoveError::kBadDoubleStep);
    return;
  }
  const Cell& home = At(file, r2);
  if (home.kind == Piece::kPawn && home.colour == side) {
    move.from_rank = static_cast<std::int16_t>(r2);
  } else {
    Refuse(MoveError::kNoPawn);
  }
}

void Board::ResolvePawnCapture() {
  const Colour side = move.side;
  const Cell& target = At(move.to_file, move.to_rank);
  if (target.kind == Piece::kNone) {
    // An empty target can still be captured on when it carries an en passant marker of the
    // opponent's colour.
    if (target.en_passant == 0 || target.colour != Opponent(side)) {
      Refuse(MoveError::kNothingToCapture);
      return;
    }
  } else if (target.colour == side) {
    Refuse(MoveError::kOwnPiece);
    return;
  }
  // The remaining checks all run; the last code set stands.
  const int from_rank = move.to_rank - PawnStep(side);
  move.from_rank = static_cast<std::int16_t>(from_rank);
  // OnBoard has to come first: a white capture on rank 1 gives from_rank 0, which must not be
  // looked up.
  const bool pawn_there = OnBoard(move.from_file, from_rank) &&
                          At(move.from_file, from_rank).kind == Piece::kPawn &&
                          At(move.from_file, from_rank).colour == side;
  if (!pawn_there) Refuse(MoveError::kNoPawn);
  // With no white pawn on a7, axd8 without a promotion piece is first given kNoPawn, then
  // kUnreachable because files 1 and 4 are not adjacent, and finally kNoPromotion.
  if (move.from_file - move.to_file != 1 && move.to_file - move.from_file != 1) {
    Refuse(MoveError::kUnreachable);
  }
  ResolvePromotionRank();
}

// Occupied means that a piece stands there, so an en passant marker counts as empty and a piece
// "capturing" on it gets kNothingToCapture. An own piece on the target is refused whether or not
// "x" was written.
bool Board::TargetAllowsPiece() {
  const Cell& target = At(move.to_file, move.to_rank);
  const bool occupied = target.kind != Piece::kNone;
  if (occupied && target.colour == move.side) {
    Refuse(MoveError::kOwnPiece);
  } else if (move.capture_marked && !occupied) {
    Refuse(MoveError::kNothingToCapture);
  } else if (!move.capture_marked && occupied) {
    Refuse(MoveError::kCaptureNotMarked);
  }
  return !move.error;
}

// Lines and knight jumps work the same in both directions, so the squares reached from the target
// are those the piece can come from. A written origin plays no part here; DecideAmongCandidates
// weighs it.
void Board::ResolvePiece(ErrorReport& report) {
  using geometry::kTables;
  const Piece kind = move.kind;
  const Colour side = move.side;
  const auto target = static_cast<std::size_t>(CellIndex(move.to_file, move.to_rank));
  Square found[kMaxCandidates];
  int count = 0;
  auto add = [&](int index) {
    // Counting goes on past the end of the array, so the count may exceed kMaxCandidates while
    // only the stored entries are valid.
    if (count < kMaxCandidates) {
      found[count] = MakeSquare(geometry::FileOfCell(index), geometry::RankOfCell(index));
    }
    ++count;
  };
  // A line ends at its first piece, a candidate when it is of the moving
  // kind and side; the lines blocked by another piece are noted.
  unsigned blocked_lines = 0;
  // Covers four consecutive line steps: 0 to 3 are the diagonals, 4 to 7 the straight lines. A
  // queen runs both halves.
  auto search_lines = [&](int first) {
    for (int d = first; d < first + 4; ++d) {
      const geometry::SquareList& line = kTables.lines[target][static_cast<std::size_t>(d)];
      for (int i = 0; i < line.count; ++i) {
        const int index = line.cells[static_cast<std::size_t>(i)];
        const Cell& cell = cells[static_cast<std::size_t>(index)];
        if (cell.kind == Piece::kNone) continue;
        if (cell.kind == kind && cell.colour == side) {
          add(index);
        } else {
          blocked_lines |= 1u << d;
        }
        break;
      }
    }
  };
  if (kind == Piece::kKnight) {
    const geometry::SquareList& jumps = kTables.knights[target];
    for (int i = 0; i < jumps.count; ++i) {
      const int index = jumps.cells[static_cast<std::size_t>(i)];
      const Cell& cell = cells[static_cast<std::size_t>(index)];
      if (cell.kind == Piece::kKnight && cell.colour == side) add(index);
    }
  } else {
    if (kind == Piece::kBishop || kind == Piece::kQueen) search_lines(geometry::kFirstDiagonal);
    if (kind == Piece::kRook || kind == Piece::kQueen) search_lines(geometry::kFirstStraight);
  }
  // Only a move without candidates asks whether a piece of the moving kind
  // stands behind a block, so only then are the blocked lines walked on.
  const bool seen_behind_block = count == 0 && MoverBehindBlock(target, blocked_lines);
  DecideAmongCandidates(report, found, count, seen_behind_block);
}

// Each noted line starts with a piece that is not the mover, so a mover found further along stands
// behind a block. With the target a5, a pawn on a3 and the rook on a1, the walk meets a3 first and
// then a1, and the refusal becomes kBlocked instead of kUnreachable. Knights note no lines and so
// get kUnreachable.
bool Board::MoverBehindBlock(std::size_t target, unsigned blocked_lines) const {
  for (int d = 0; d < 8; ++d) {
    if ((blocked_lines & (1u << d)) == 0) continue;
    const geometry::SquareList& line = geometry::kTables.lines[target][static_cast<std::size_t>(d)];
    bool blocked = false;
    for (int i = 0; i < line.count; ++i) {
      const Cell& cell = cells[line.cells[static_cast<std::size_t>(i)]];
      if (cell.kind == Piece::kNone) continue;
      if (blocked && cell.kind == move.kind && cell.colour == move.side) return true;
      blocked = true;
    }
  }
  return false;
}

void Board::DecideAmongCandidates(ErrorReport& report, const Square* found, int count,
                                  bool seen_behind_block) {
  const bool origin_given = move.from_file != 0 || move.from_rank != 0;
  if (count == 0) {
    Refuse(seen_behind_block ? MoveError::kBlocked : MoveError::kUnreachable);
    return;
  }
  if (count == 1) {
    // The mark is refused even when it names the right piece. RepairNeedlessOrigin relies on this
    // code to cut it out and try again, as in Nbd7 to Nd7.
    if (origin_given) {
      Refuse(MoveError::kOriginNotNeeded);
      return;
    }
    move.from_file = found[0].file;
    move.from_rank = found[0].rank;
    return;
  }
  const int listed = std::min(count, kMaxCandidates);
  if (!origin_given) {
    // Kept on the board, not just locally, because TryCandidates and later TwoCandidateRepair read
    // the pair from there.
    candidate_count = static_cast<std::int16_t>(listed);
    std::copy(found, found + listed, candidates.begin());
    // The trial overwrites the move text, so the outer one is kept aside.
    const std::string outer_text = move_text;
    Square origin;
    if (TryCandidates(report, outer_text, origin)) {
      move.from_file = origin.file;
      move.from_rank = origin.rank;
      move.code = MoveError::kNone;
      move.error = false;
    } else {
      // Replaces whatever code the last trial left, so that Repair goes on to TwoCandidateRepair.
      Refuse(MoveError::kAmbiguous);
    }
    return;
  }
  const bool by_file = move.from_file != 0;
  for (int i = 0; i < listed; ++i) {
    for (int j = i + 1; j < listed; ++j) {
      // The mark must tell the candidates apart. Knights on b1 and b3 share the file, so Nbd2 is
      // refused while N1d2 passes.
      const bool same = by_file ? found[i].file == found[j].file : found[i].rank == found[j].rank;
      if (same) {
        Refuse(MoveError::kOriginNotUnique);
        return;
      }
    }
  }
  for (int i = 0; i < listed; ++i) {
    if (by_file ? found[i].file == move.from_file : found[i].rank == move.from_rank) {
      move.from_file = found[i].file;
      move.from_rank = found[i].rank;
      return;
    }
  }
  // The mark fits none of the candidates. InterpretMove still tries the text as coordinates after
  // this code.
  Refuse(MoveError::kOffBoard);
}

// Looks for the king on the squares around the target. A default Square has file 0, which stands
// for "not found". A written origin is refused before reachability is considered.
void Board::ResolveKing() {
  Square origin;
  const geometry::SquareList& neighbours =
      geometry::kTables.kings[static_cast<std::size_t>(CellIndex(move.to_file, move.to_rank))];
  for (int i = 0; i < neighbours.count; ++i) {
    const int index = neighbours.cells[static_cast<std::size_t>(i)];
    const Cell& cell = cells[static_cast<std::size_t>(index)];
    if (cell.kind == Piece::kKing && cell.colour == move.side) {
      origin = MakeSquare(geometry::FileOfCell(index), geometry::RankOfCell(index));
    }
  }
  if (move.from_file != 0 || move.from_rank != 0) {
    Refuse(MoveError::kOriginNotNeeded);
  } else if (origin.file == 0) {
    Refuse(MoveError::kUnreachable);
  } else {
    move.from_file = origin.file;
    move.from_rank = origin.rank;
  }
}

void Board::ResolveCastling(ErrorReport& report) {
  const Colour side = move.side;
  const CastlingState& state = castling[SideIndex(side)];
  if (state.castled || state.king_moved) {
    Refuse(MoveError::kCastlingLost);
    return;
  }
  const int home = HomeRank(side);
  const bool king_side = move.castling == Castling::kKingSide;
  move.from_file = 5;
  move.from_rank = static_cast<std::int16_t>(home);
  move.to_rank = static_cast<std::int16_t>(home);
  if (king_side ? state.h_rook_moved : state.a_rook_moved) {
    Refuse(MoveError::kCastlingLost);
    return;
  }
  move.to_file = king_side ? 7 : 3;
  // On the queen side the b-file square must be empty too, although the king never crosses it:
  // files 2 to 4 are tested, while the king walks only 4 and 3.
  const int first_between = king_side ? 6 : 2;
  const int last_between = king_side ? 7 : 4;
  for (int file = first_between; file <= last_between; ++file) {
    if (At(file, home).kind != Piece::kNone) {
      Refuse(MoveError::kCastlingBlocked);
      return;
    }
  }
  if (IsKingAttacked(report, side, false)) {
    Refuse(MoveError::kKingAttacked);
    return;
  }
  // The king walks over the square next to it and onto its target.
  const Cells remembered = cells;
  const int step = king_side ? 1 : -1;
  bool attacked = false;
  // Moves the king alone, one square at a time, on the real cells so that the attack test sees it
  // there; the rook stays in its corner. The walk is 5, 6, 7 or 5, 4, 3 and ends at the first
  // attacked square.
  for (int file = 5; file != move.to_file && !attacked;) {
    CellAt(file + step, home) = CellAt(file, home);
    CellAt(file, home) = Cell{};
    file += step;
    attacked = IsKingAttacked(report, side, false);
  }
  // Must happen on both outcomes, since the walk has moved the king on the real board.
  cells = remembered;
  if (attacked) Refuse(MoveError::kCastlingAttacked);
}

// Handles exactly two candidates and returns the origin of the first whose trial plays to the end.
// False without a raised report means that neither did.
bool Board::TryCandidates(ErrorReport& report, std::string_view text, Square& origin) {
  if (candidate_count != 2) return false;
#ifndef NDEBUG
  const Cells at_entry = cells;
#endif
  const Square pair[2] = {candidates[0], candidates[1]};
  // Knights on b1 and f3 turn Nd2 into Nbd2 and Nfd2; on b1 and b3 they share the file, so the
  // ranks give N1d2 and N3d2.
  const bool by_file = pair[0].file != pair[1].file;
  const std::string outer_text(text);
  for (const Square& candidate : pair) {
    std::string trial = outer_text;
    const char mark = by_file ? static_cast<char>('a' + candidate.file - 1)
                              : static_cast<char>('0' + candidate.rank);
    // The mark goes right behind the piece letter; the minimum keeps the position valid for an
    // empty text.
    trial.insert(trial.begin() + std::min<std::size_t>(1, trial.size()), mark);
    if (trial.size() > kMoveTextLength) trial.resize(kMoveTextLength);
    // The trial carries an origin mark, so the nested ResolveMove takes the branch for a given
    // origin and does not come back here.
    if (!ParseMove(trial) || !ResolveMove(report)) {
      // Raised already when the nested resolution met an inconsistency.
      report.Raise("9---Logic", 666, 8324);
      RefuseInconsistent();
      return false;
    }
    // A trial played in full also records the rights it used up and what
    // the attack tests found; all of it goes back, so the board the real
    // move starts from is the one the trial found.
    const Cells remembered = cells;
    const std::uint16_t remembered_hash = hash_;
    const std::array<CastlingState, 2> remembered_castling = castling;
    const KnownAttacks remembered_known = known_;
    ApplyMove(report);
    const bool played = !move.error;
    cells = remembered;
    hash_ = remembered_hash;
    castling = remembered_castling;
    known_ = remembered_known;
    // The nested resolution and play must leave the position as found.
    assert(cells == at_entry);
    if (played) {
      // Only a played trial has advanced the count, so only then is it taken back. The side to
      // move follows from its parity.
      --ply_count;
      origin = Square{move.from_file, move.from_rank};
      return true;
    }
  }
  return false;
}

}  // namespace quillon
