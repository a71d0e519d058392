// SPDX-License-Identifier: GPL-3.0-or-later
#include "chess/board.h"

#include <cassert>
#include <cstring>

namespace quillon {

namespace {

// Multipliers of the position hash, one per byte of the cells: 1, then the
// primes from 3 on. A constant table, so every board shares it.
constexpr std::array<std::uint16_t, kBoardBytes> MakeHashPrimes() {
  std::array<std::uint16_t, kBoardBytes> primes{};
  primes[0] = 1;
  int found = 1;
  for (int n = 3; found < kBoardBytes; n += 2) {
    bool prime = true;
    for (int d = 3; d * d <= n; d += 2) {
      if (n % d == 0) {
        prime = false;
        break;
      }
    }
    if (prime) primes[static_cast<std::size_t>(found++)] = static_cast<std::uint16_t>(n);
  }
  return primes;
}
constexpr std::array<std::uint16_t, kBoardBytes> kHashPrimes = MakeHashPrimes();
static_assert(kHashPrimes[1] == 3 && kHashPrimes[2] == 5 && kHashPrimes[191] == 1163);

constexpr bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

// Piece kind of a piece letter of the notation, kNone for any other letter.
constexpr Piece PieceOfLetter(char c) {
  switch (c) {
    case 'N':
      return Piece::kKnight;
    case 'B':
      return Piece::kBishop;
    case 'R':
      return Piece::kRook;
    case 'Q':
      return Piece::kQueen;
    case 'K':
      return Piece::kKing;
    default:
      return Piece::kNone;
  }
}

constexpr Piece PromotionOfLetter(char c) {
  Piece kind = PieceOfLetter(c);
  return kind == Piece::kKing ? Piece::kNone : kind;
}

std::int16_t FileOf(char c) { return static_cast<std::int16_t>(c - 'a' + 1); }
std::int16_t RankOf(char c) { return static_cast<std::int16_t>(c - '0'); }

// One hash term: the byte times its multiplier, shifted by 8 at even byte
// positions (counted from 1), all modulo 65536.
constexpr std::uint16_t HashTerm(unsigned byte, int position) {
  unsigned v = (byte * kHashPrimes[static_cast<std::size_t>(position - 1)]) & 0xFFFFu;
  if (position % 2 == 0) v = (v << 8) & 0xFFFFu;
  return static_cast<std::uint16_t>(v);
}

// The two terms of an occupied cell, by cell and by kind * 4 + colour, so
// hashing a position is one lookup per cell. Empty cells, en passant markers
// included, have kind 0 and add nothing whatever their colour byte holds.
constexpr int kCellStates = 32;
using CellTerms = std::array<std::array<std::uint16_t, kCellStates>, kBoardCells>;
constexpr CellTerms MakeCellTerms() {
  CellTerms terms{};
  for (int k = 0; k < kBoardCells; ++k) {
    for (unsigned kind = 1; kind < 8; ++kind) {
      for (unsigned colour = 0; colour < 4; ++colour) {
        terms[static_cast<std::size_t>(k)][kind * 4 + colour] =
            static_cast<std::uint16_t>(HashTerm(kind, 3 * k + 1) + HashTerm(colour, 3 * k + 2));
      }
    }
  }
  return terms;
}
constexpr CellTerms kCellTerms = MakeCellTerms();

constexpr std::uint16_t CellTerm(std::size_t k, const Cell& cell) {
  const unsigned state =
      ((static_cast<unsigned>(cell.kind) << 2) | static_cast<unsigned>(cell.colour)) & 31u;
  return kCellTerms[k][state];
}

// Whether a cell of the eight from `row` carries the en passant flag: the
// 24 bytes are read as three words and masked to the flag bytes.
bool AnyMarkerIn(const Cell* row) {
  static constexpr auto kFlagMask = [] {
    std::array<Cell, 8> mask{};
    for (Cell& cell : mask) cell.en_passant = 0xFF;
    return mask;
  }();
  std::uint64_t words[3];
  std::uint64_t masks[3];
  static_assert(sizeof(words) == 8 * sizeof(Cell));
  std::memcpy(words, row, sizeof(words));
  std::memcpy(masks, kFlagMask.data(), sizeof(masks));
  return ((words[0] & masks[0]) | (words[1] & masks[1]) | (words[2] & masks[2])) != 0;
}

// Clears the markers of the eight cells from `row`; false when one of them
// was on a cell holding a piece, whose colour that clears too.
bool ClearMarkersIn(Cell* row) {
  bool only_empty = true;
  for (int file = 0; file < 8; ++file) {
    Cell& cell = row[file];
    if (cell.en_passant != 0) {
      only_empty = only_empty && cell.kind == Piece::kNone;
      cell.colour = Colour::kNone;
      cell.en_passant = 0;
    }
  }
  return only_empty;
}

}  // namespace

void Board::ResetBoard() {
  constexpr Piece kBackRank[8] = {Piece::kRook, Piece::kKnight, Piece::kBishop, Piece::kQueen,
                                  Piece::kKing, Piece::kBishop, Piece::kKnight, Piece::kRook};
  cells.fill(Cell{});
  for (int file = 1; file <= 8; ++file) {
    CellAt(file, 1) = Cell{kBackRank[file - 1], Colour::kWhite, 0};
    CellAt(file, 2) = Cell{Piece::kPawn, Colour::kWhite, 0};
    CellAt(file, 7) = Cell{Piece::kPawn, Colour::kBlack, 0};
    CellAt(file, 8) = Cell{kBackRank[file - 1], Colour::kBlack, 0};
  }
  ply_count = 0;
  castling = {};
  king_cache = {};
  hash_ = CountHash();
  move.code = MoveError::kNone;
  move.error = false;
  // Neither king of the initial position is attacked.
  known_.valid = true;
  known_.cells = cells;
  known_.found.kings = {Square{5, 1}, Square{5, 8}};
  known_.found.attacked = {false, false};
}

bool Board::ParseMove(std::string_view text) {
  text = text.substr(0, std::min(text.size(), kMoveTextLength));
  move_text.assign(text);
  move = MoveRec{};
  move.side = ply_count % 2 == 0 ? Colour::kWhite : Colour::kBlack;
  std::size_t suffix = 0;
  bool readable = false;
  if (text.size() >= 2) {
    const char first = text[0];
    if (IsFileLetter(first)) {
      readable = ParsePawnMove(text, suffix);
    } else if (PieceOfLetter(first) != Piece::kNone) {
      readable = ParsePieceMove(text, suffix);
    } else if (first == 'O' || first == '0') {
      readable = ParseCastling(text, suffix);
    }
  }
  if (!readable) {
    Refuse(MoveError::kUnreadable);
    return false;
  }
  return ParseSuffix(text.substr(suffix));
}

bool Board::ParsePawnMove(std::string_view text, std::size_t& suffix) {
  // Target characters are not checked here: anything but a file letter or
  // rank digit gives a value that ResolveMove refuses.
  move.kind = Piece::kPawn;
  move.from_file = FileOf(text[0]);
  if (text[1] != 'x') {
    move.to_file = move.from_file;
    move.to_rank = RankOf(text[1]);
    suffix = 2;
    return true;
  }
  if (text.size() < 4) return false;
  move.capture_marked = true;
  move.to_file = FileOf(text[2]);
  move.to_rank = RankOf(text[3]);
  suffix = 4;
  return true;
}

bool Board::ParsePieceMove(std::string_view text, std::size_t& suffix) {
  move.kind = PieceOfLetter(text[0]);
  // The target is the last rank digit; its position c (from 1) decides the
  // form: Nf3, Nxf3, Ngf3, Ngxf3.
  std::size_t c = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsRankDigit(text[i])) c = i + 1;
  }
  if (c < 3 || c > 5 || !IsFileLetter(text[c - 2])) return false;
  move.to_file = FileOf(text[c - 2]);
  move.to_rank = RankOf(text[c - 1]);
  suffix = c;
  if (c == 3) return true;
  bool origin_given = true;
  if (text[c - 3] == 'x') {
    move.capture_marked = true;
    origin_given = c == 5;
  } else if (c != 4) {
    return false;
  }
  if (!origin_given) return true;
  if (IsRankDigit(text[1])) {
    move.from_rank = RankOf(text[1]);
  } else if (IsFileLetter(text[1])) {
    move.from_file = FileOf(text[1]);
  } else {
    return false;
  }
  return true;
}

bool Board::ParseCastling(std::string_view text, std::size_t& suffix) {
  move.kind = Piece::kCastling;
  const std::string_view head5 = text.substr(0, 5);
  const std::string_view head3 = text.substr(0, 3);
  if (head5 == "O-O-O" || head5 == "0-0-0") {
    move.castling = Castling::kQueenSide;
    suffix = 5;
    return true;
  }
  if (head3 == "O-O" || head3 == "0-0") {
    move.castling = Castling::kKingSide;
    suffix = 3;
    return true;
  }
  return false;
}

bool Board::ParseSuffix(std::string_view suffix) {
  if (!suffix.empty() && suffix[0] == '=') suffix.remove_prefix(1);
  if (!suffix.empty() && PromotionOfLetter(suffix[0]) != Piece::kNone) {
    move.promotion = PromotionOfLetter(suffix[0]);
    suffix.remove_prefix(1);
    if (suffix.empty()) return true;
  }
  if (suffix.size() > 3 ||
      (suffix.size() == 3 && suffix[0] == suffix[1] && suffix[1] == suffix[2])) {
    Refuse(MoveError::kUnreadable);
    return false;
  }
  for (std::size_t j = 0; j < suffix.size(); ++j) {
    const char c = suffix[j];
    bool readable = c == '!' || c == '#' || c == '+' || c == '?';
    if (c == '+') {
      if (j == 0) {
        move.check_marked = true;
      } else if (j == 1 && suffix[0] == '+') {
        move.mate_marked = true;
      } else {
        readable = false;
      }
    } else if (c == '#' && j == 0) {
      move.check_marked = true;
      move.mate_marked = true;
    }
    if (!readable) {
      Refuse(MoveError::kUnreadable);
      return false;
    }
  }
  return true;
}

void Board::ApplyMove(ErrorReport& report) {
  if (known_.valid && std::memcmp(known_.cells.data(), cells.data(), sizeof(Cells)) == 0) {
    // The known position is a copy of the cells before the move already.
    PlayMove(report, known_.cells, true);
  } else {
    const Cells before = cells;
    PlayMove(report, before, false);
  }
}

void Board::PlayMove(ErrorReport& report, const Cells& remembered, bool from_known) {
  const ChangedCells changed = PlaceMove();
  const MoveError code = CheckAfterMove(report, changed, from_known && changed.complete);
  if (code != MoveError::kNone || report.raised()) {
    if (report.raised()) {
      RefuseInconsistent();
    } else {
      Refuse(code);
    }
    cells = remembered;
    return;
  }
  UpdateHash(remembered, changed);
  ++ply_count;
  RecordCastlingRights();
  known_.valid = true;
  known_.cells = cells;
  known_.found = tested_;
}

Board::ChangedCells Board::PlaceMove() {
  const Colour side = move.side;
  const int to_file = move.to_file;
  const int to_rank = move.to_rank;
  // The cells whose pieces change; markers add nothing to the hash.
  ChangedCells changed;
  changed.list[changed.count++] = CellIndex(move.from_file, move.from_rank);
  changed.list[changed.count++] = CellIndex(to_file, to_rank);
  if (move.kind == Piece::kPawn && move.capture_marked && At(to_file, to_rank).en_passant != 0) {
    // En passant: the pawn that passed stands behind the marker.
    Cell& passed = CellAt(to_file, to_rank - PawnStep(side));
    passed.kind = Piece::kNone;
    passed.colour = Colour::kNone;
    changed.list[changed.count++] = CellIndex(to_file, to_rank - PawnStep(side));
  }
  // A flag on a cell holding a piece, which only a double step over a piece
  // leaves, takes the piece's colour away unlisted.
  changed.complete = ClearMarkers();
  Cell& origin = CellAt(move.from_file, move.from_rank);
  Cell& target = CellAt(to_file, to_rank);
  target = origin;
  origin.kind = Piece::kNone;
  origin.colour = Colour::kNone;
  if (move.kind == Piece::kCastling) {
    const int home = HomeRank(side);
    const bool king_side = move.castling == Castling::kKingSide;
    Cell& corner = CellAt(king_side ? 8 : 1, home);
    CellAt(king_side ? 6 : 4, home) = corner;
    corner.kind = Piece::kNone;
    corner.colour = Colour::kNone;
    changed.list[changed.count++] = CellIndex(king_side ? 8 : 1, home);
    changed.list[changed.count++] = CellIndex(king_side ? 6 : 4, home);
  }
  if (move.kind == Piece::kPawn) {
    if (to_rank - move.from_rank == 2 * PawnStep(side)) {
      Cell& passed_over = CellAt(to_file, move.from_rank + PawnStep(side));
      changed.complete = changed.complete && passed_over.kind == Piece::kNone;
      passed_over.colour = side;
      passed_over.en_passant = 1;
    }
    if (move.promotion != Piece::kNone) target.kind = move.promotion;
  }
  return changed;
}

bool Board::ClearMarkers() {
  // Markers only ever stand on ranks 3 and 6, the squares a double step
  // passes over. Most positions have none, which the flag bytes of each
  // rank, read a word at a time, tell at once.
  Cell* rank3 = &CellAt(1, 3);
  Cell* rank6 = &CellAt(1, 6);
  bool only_empty = true;
  if (AnyMarkerIn(rank3)) only_empty = ClearMarkersIn(rank3);
  if (AnyMarkerIn(rank6)) only_empty = ClearMarkersIn(rank6) && only_empty;
  return only_empty;
}

MoveError Board::CheckAfterMove(ErrorReport& report, const ChangedCells& changed, bool from_known) {
  const Colour side = move.side;
  const Colour opponent = Opponent(side);
  if (KingAttackedAfterMove(report, side, changed, from_known)) return MoveError::kKingAttacked;
  const bool gives_check = KingAttackedAfterMove(report, opponent, changed, from_known);
  if (gives_check && !move.check_marked) return MoveError::kCheckNotMarked;
  if (!gives_check && move.check_marked) return MoveError::kCheckNotGiven;
  if (!move.check_marked) return MoveError::kNone;
  const bool mate = IsMate(report, opponent);
  if (mate && !move.mate_marked) return MoveError::kMateNotMarked;
  if (!mate && move.mate_marked) return MoveError::kMateNotGiven;
  return MoveError::kNone;
}

void Board::RecordCastlingRights() {
  const Colour side = move.side;
  CastlingState& state = castling[SideIndex(side)];
  if (move.kind == Piece::kCastling) state.castled = true;
  if (move.kind == Piece::kRook && !state.castled && move.from_rank == HomeRank(side)) {
    if (move.from_file == 1) state.a_rook_moved = true;
    if (move.from_file == 8) state.h_rook_moved = true;
  }
  if (move.kind == Piece::kKing) state.king_moved = true;
}

void Board::SetCellAt(std::size_t index, const Cell& cell) {
  cells[index] = cell;
  hash_ = CountHash();
}

void Board::SetPlacement(const Cells& placement) {
  cells = placement;
  hash_ = CountHash();
}

std::uint16_t Board::PositionHash() const {
  assert(hash_ == CountHash() && "cells changed without a move or a setter");
  return hash_;
}

std::uint16_t Board::CountHash() const {
  unsigned sum = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) sum += CellTerm(k, cells[k]);
  return static_cast<std::uint16_t>(sum & 0xFFFFu);
}

void Board::UpdateHash(const Cells& before, const ChangedCells& changed) {
  unsigned sum = hash_;
  for (int i = 0; i < changed.count; ++i) {
    const auto k = static_cast<std::size_t>(changed.list[i]);
    sum += static_cast<unsigned>(CellTerm(k, cells[k])) - CellTerm(k, before[k]);
  }
  hash_ = static_cast<std::uint16_t>(sum & 0xFFFFu);
}

void Board::SnapshotBoard(bool clear_markers, BoardBytes& destination) const {
  static_assert(sizeof(Cells) == sizeof(BoardBytes));
  std::memcpy(destination.data(), cells.data(), kBoardBytes);
  if (!clear_markers) return;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (cells[k].en_passant != 0) {
      destination[3 * k] = destination[3 * k + 1] = destination[3 * k + 2] = 0;
    }
  }
}

}  // namespace quillon
