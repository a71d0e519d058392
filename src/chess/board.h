// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One chess position and the move record through which a move written in
// algebraic notation is read, resolved and played. The position is 64 flat
// three-byte cells; a refused move is undone by copying the cells back.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chess/error_report.h"

namespace quillon {

enum class Colour : std::uint8_t { kNone = 0, kWhite = 1, kBlack = 2 };

// Piece kinds; kCastling only ever appears in the move record.
enum class Piece : std::uint8_t {
  kNone = 0,
  kPawn = 1,
  kKnight = 2,
  kBishop = 3,
  kRook = 4,
  kQueen = 5,
  kKing = 6,
  kCastling = 7,
};

enum class Castling : std::uint8_t { kNone = 0, kKingSide = 1, kQueenSide = 2 };

// Why a move was refused. One vocabulary for parsing, resolution, playing and
// repair; the numbers are stable (9 to 11 are unused).
enum class MoveError : std::uint8_t {
  kNone = 0,
  kUnreadable = 1,         // the move text cannot be read
  kAdvanceOccupied = 2,    // pawn advance onto an occupied square
  kBlocked = 3,            // a piece of that kind is on a line but blocked
  kBadDoubleStep = 4,      // two-square advance not from the home rank
  kNoPawn = 5,             // no pawn of the side where it must come from
  kOffBoard = 6,           // square off the board, or no candidate on the given line
  kNothingToCapture = 7,   // capture marked but the target is empty
  kOwnPiece = 8,           // the target holds a piece of the side
  kCaptureNotMarked = 12,  // the target holds an enemy piece, no "x"
  kUnreachable = 13,       // no piece of that kind reaches the target
  kOriginNotNeeded = 14,   // origin given although only one piece can move
  kAmbiguous = 15,         // two or more pieces can move, no origin given
  kNoPromotion = 16,       // pawn on the last rank without promotion piece
  kPromotionOffRank = 17,  // promotion piece on another rank
  kKingAttacked = 18,      // own king attacked after the move, or castling in check
  kCheckNotMarked = 19,    // the move checks but has no check sign
  kCheckNotGiven = 20,     // check sign but no check
  kPromotionNotPawn = 21,  // promotion piece on a piece move
  kCastlingBlocked = 22,   // a piece between king and rook
  kCastlingAttacked = 23,  // castling through or onto an attacked square
  kCastlingLost = 24,      // castled already, king moved or that rook moved
  kMateNotMarked = 25,     // the move mates but only a single check sign
  kMateNotGiven = 26,      // mate marked but no mate
  kOriginNotUnique = 27,   // the given origin does not single out one candidate
};

constexpr int kBoardCells = 64;
constexpr int kBoardBytes = 192;
constexpr int kMaxCandidates = 10;
constexpr int kMaxAttackers = 16;
constexpr std::size_t kMoveTextLength = 8;

// One square of the position: piece kind, colour (kNone when empty) and the
// en passant flag. An en passant marker is an empty cell whose colour is that
// of the pawn that just passed over it and whose flag is 1.
struct Cell {
  Piece kind = Piece::kNone;
  Colour colour = Colour::kNone;
  std::uint8_t en_passant = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 3);

using Cells = std::array<Cell, kBoardCells>;
static_assert(sizeof(Cells) == kBoardBytes);
// The 192 bytes of a position in board order (a1, b1, ... h1, a2, ... h8),
// three per cell: kind, colour, flag.
using BoardBytes = std::array<std::uint8_t, kBoardBytes>;

constexpr Colour Opponent(Colour colour) {
  return colour == Colour::kWhite ? Colour::kBlack : Colour::kWhite;
}
// Files and ranks run 1 to 8 (file 1 is a).
constexpr bool OnBoard(int file, int rank) {
  return file >= 1 && file <= 8 && rank >= 1 && rank <= 8;
}
// Index into Cells of an on-board square.
constexpr int CellIndex(int file, int rank) { return (rank - 1) * 8 + (file - 1); }
constexpr int HomeRank(Colour colour) { return colour == Colour::kWhite ? 1 : 8; }
// The rank step of a pawn of `colour`.
constexpr int PawnStep(Colour colour) { return colour == Colour::kWhite ? 1 : -1; }

struct Square {
  std::int16_t file = 0;  // 0 = unknown
  std::int16_t rank = 0;
  friend bool operator==(const Square&, const Square&) = default;
};

struct Attacker {
  Piece kind = Piece::kNone;
  std::int16_t file = 0;
  std::int16_t rank = 0;
};

// Castling rights as they were used up, per side.
struct CastlingState {
  bool castled = false;
  bool king_moved = false;
  bool a_rook_moved = false;
  bool h_rook_moved = false;
};

// The move being interpreted. Coordinates 0 mean "not given".
struct MoveRec {
  std::int16_t from_file = 0;
  std::int16_t from_rank = 0;
  std::int16_t to_file = 0;
  std::int16_t to_rank = 0;
  MoveError code = MoveError::kNone;
  Colour side = Colour::kNone;
  Piece kind = Piece::kNone;       // kPawn..kKing, or kCastling
  Piece promotion = Piece::kNone;  // kNone or kKnight..kQueen
  Castling castling = Castling::kNone;
  bool capture_marked = false;
  bool error = false;
  bool check_marked = false;
  bool mate_marked = false;
};

// The position and the machinery that interprets moves against it. Moves are
// interpreted in three steps: ParseMove, ResolveMove, ApplyMove; each step that
// refuses leaves a code in `move` and sets move.error, and the cells, ply
// count and castling state stay as they were. An inconsistency that no
// position reached by legal moves can produce is raised in the ErrorReport
// and refuses the move without a code; once the report holds one, every
// later move is refused too, and the caller is to stop.
class Board {
 public:
  Board() { ResetBoard(); }

  // The initial position, ply count 0, castling state, king caches and the
  // move's code and error flag cleared.
  void ResetBoard();

  // Reads a move text (first 8 characters kept in move_text) into `move`;
  // false with code kUnreadable when it cannot be read. Values out of range
  // are left for ResolveMove to refuse.
  bool ParseMove(std::string_view text);

  // Checks the target and finds the origin of the parsed move; true when the
  // error flag is clear. An unknown piece kind (5060) or a candidate trial
  // that cannot resolve (8324) is raised in `report`.
  bool ResolveMove(ErrorReport& report);

  // Plays the resolved move, checking the own king and the check and mate
  // signs. On refusal the error flag is set and the position is unchanged.
  void ApplyMove(ErrorReport& report);

  // True when the king of `colour` is attacked by the other colour; with
  // `collect` every attacker is listed (at most 16). No such king raises
  // 5019 in `report` and gives false.
  bool IsKingAttacked(ErrorReport& report, Colour colour, bool collect);

  // Estimate of mate for the king of `colour`, which must be in check: king
  // escapes, double check, capture of the checker, interposition; pins are
  // not considered. Inconsistencies (5030, 5040, 5050) are raised in
  // `report` and give false.
  bool IsMate(ErrorReport& report, Colour colour);

  // Tries the two stored candidates for the ambiguous move `text`; true with
  // `origin` set when one of them can be played. Leaves the position as it
  // was; `move` and move_text hold the trial text afterwards.
  bool TryCandidates(ErrorReport& report, std::string_view text, Square& origin);

  // 16-bit hash of the piece placement (en passant markers, side to move and
  // castling state do not count). Kept as a running sum by ResetBoard and
  // ApplyMove, and in step by the setters below.
  std::uint16_t PositionHash() const;

  // Copies the cells in board order; with clear_markers every cell carrying
  // the en passant flag is copied as three zero bytes.
  void SnapshotBoard(bool clear_markers, BoardBytes& destination) const;

  // The cells in board order. They change only through the moves and the
  // setters below, which keep the hash in step with them.
  const Cells& placement() const { return cells; }
  // Cell at an on-board square.
  const Cell& At(int file, int rank) const { return cells[CellIndex(file, rank)]; }

  // For a position set up by hand: puts `cell` on a square (by file and
  // rank, or by its index in board order), or replaces every cell.
  void SetCell(int file, int rank, const Cell& cell) {
    SetCellAt(static_cast<std::size_t>(CellIndex(file, rank)), cell);
  }
  void SetCellAt(std::size_t index, const Cell& cell);
  void SetPlacement(const Cells& placement);

  std::int16_t ply_count = 0;  // White to move when even
  std::int16_t attacker_count = 0;
  std::int16_t candidate_count = 0;
  std::array<Square, kMaxCandidates> candidates{};
  std::array<CastlingState, 2> castling{};  // White, Black
  std::array<Attacker, kMaxAttackers> attackers{};
  MoveRec move;
  std::string move_text;               // at most 8 characters
  std::array<Square, 2> king_cache{};  // White, Black

 private:
  // The placement; private so that nothing changes it behind the hash.
  Cells cells{};
  Cell& CellAt(int file, int rank) { return cells[CellIndex(file, rank)]; }
  // Most cells a move changes: castling's king and rook squares.
  static constexpr int kMostChangedCells = 4;
  // The cells a move changed, for the hash and the attack tests after it.
  struct ChangedCells {
    int list[kMostChangedCells];
    int count = 0;
    // False when a piece changed on a cell not listed (a double step over
    // a piece, or a flag it left cleared later; only a move record filled
    // by hand can ask for one).
    bool complete = true;
  };
  // The king square each side's attack test used and whether it found that
  // king attacked.
  struct KingFindings {
    std::array<Square, 2> kings{};  // White, Black
    std::array<bool, 2> attacked{};
  };
  // What the attack tests found after the last move played, and the
  // position they found it in. A move from exactly that position can only
  // add an attack along a line or a jump through a cell it changed, so those
  // are all that is looked at while a king stands where it stood unattacked.
  struct KnownAttacks {
    bool valid = false;
    Cells cells{};
    KingFindings found;
  };
  // ApplyMove from the cells `remembered` hold, which are the known
  // position when `from_known`; they must stay untouched until the end.
  void PlayMove(ErrorReport& report, const Cells& remembered, bool from_known);
  // Moves the pieces of the resolved move (en passant capture, castling
  // rook, double-step marker, promotion) and lists the cells whose pieces
  // changed.
  ChangedCells PlaceMove();
  // Takes every en passant marker off the board; false when a flag stood on
  // a cell holding a piece.
  bool ClearMarkers();
  // The refusal the position after the move calls for: own king attacked,
  // or check and mate signs that do not match; kNone when it stands. With
  // `from_known` the position before the move is known_.cells. The kings
  // and findings of the attack tests are left in `tested_`.
  MoveError CheckAfterMove(ErrorReport& report, const ChangedCells& changed, bool from_known);
  // IsKingAttacked without collecting, after a move that changed `changed`;
  // notes the king square and the answer in `tested_`.
  bool KingAttackedAfterMove(ErrorReport& report, Colour colour, const ChangedCells& changed,
                             bool from_known);
  // Castled, king moved and rook moved flags after a move is made.
  void RecordCastlingRights();
  // The hash summed over all 64 cells.
  std::uint16_t CountHash() const;
  // Adds to the running hash what the cells at `changed` now add instead of
  // what they added in `before`.
  void UpdateHash(const Cells& before, const ChangedCells& changed);

  std::uint16_t hash_ = 0;
  KnownAttacks known_;
  KingFindings tested_;  // of the move being played

  void ResolvePawnAdvance();
  void ResolvePawnCapture();
  void ResolvePromotionRank();
  bool TargetAllowsPiece();
  void ResolvePiece(ErrorReport& report);
  // Whether one of the lines from `target` flagged in `blocked_lines` (bit
  // d for line d) holds a piece of the moving kind and side behind its
  // first piece.
  bool MoverBehindBlock(std::size_t target, unsigned blocked_lines) const;
  void DecideAmongCandidates(ErrorReport& report, const Square* found, int count,
                             bool seen_behind_block);
  void ResolveKing();
  void ResolveCastling(ErrorReport& report);
  // The forms of a move text of at least two characters; each fills the
  // move record, sets `suffix` to where the signs after the move start and
  // returns false when the text cannot be read.
  bool ParsePawnMove(std::string_view text, std::size_t& suffix);
  bool ParsePieceMove(std::string_view text, std::size_t& suffix);
  bool ParseCastling(std::string_view text, std::size_t& suffix);
  // Promotion piece and check, mate and comment signs after the move.
  bool ParseSuffix(std::string_view suffix);
  // The first king of `colour` in board order, stored in its cache; (0, 0)
  // when there is none.
  Square RefreshKingCache(Colour colour);
  // The king of `colour` the attack tests look at: the cached one while its
  // cell still holds it, else the cache refreshed.
  Square KingSquare(Colour colour);
  // The king the attack tests of `colour` look at, the attacker count
  // reset; (0, 0) with 5019 raised in `report` when there is none.
  Square TestedKing(ErrorReport& report, Colour colour);
  // Every attacker of the cell `at` by `enemy` in group order, as
  // IsKingAttacked collects them; true when there is one.
  bool CollectAttackers(std::size_t at, Colour enemy);
  // Whether any piece of `enemy` attacks the cell `at`.
  bool AnyAttacker(std::size_t at, Colour enemy) const;
  // Whether the first piece on line `d` (an index into the line steps) from
  // `at` is one of `enemy` that attacks `at` along it.
  bool LineAttacker(std::size_t at, int d, Colour enemy) const;
  // Whether a piece of `enemy` attacks `at` along a line through one of the
  // changed cells or by a jump from one.
  bool AttackedThrough(std::size_t at, Colour enemy, const ChangedCells& changed) const;
  // Whether a piece of `colour` other than the king can move to or capture
  // on (file, rank), by the rules of the mate estimate.
  bool DefenderReaches(Colour colour, int file, int rank, bool capture) const;
  void Refuse(MoveError code) {
    move.code = code;
    move.error = true;
  }
  // Refuses the move after an inconsistency was raised: the error flag is
  // set without a move error code, so no repair applies to it.
  void RefuseInconsistent() { Refuse(MoveError::kNone); }
};

// Index of a colour in the per-side tables (White 0, Black 1).
constexpr int SideIndex(Colour colour) { return colour == Colour::kBlack ? 1 : 0; }

}  // namespace quillon
