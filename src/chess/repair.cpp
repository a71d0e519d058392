// SPDX-License-Identifier: GPL-3.0-or-later
#include "chess/repair.h"

#include <string>

namespace quillon {

namespace {

// Every repair changes the text before it is tried again, so chains are
// short; the bound only guarantees an end should a change be cut away by
// the 8-character limit.
constexpr int kRepairDepthLimit = 16;

constexpr bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

// The coordinate forms a move can be written in: two squares (e2e4), a
// piece letter and two squares (Ng1f3), two adjacent files (ed).
enum class CoordinateForm { kSquares, kPiece, kFilePair };

struct Repairer {
  ErrorReport& report;
  Board& board;

  bool Repair(MoveError code, std::string w, int depth);
  bool Retry(const std::string& w, int depth);
  bool InterpretWithRepair(const std::string& w, int depth);
  bool TwoCandidateRepair(const std::string& w, int depth);
  bool Convert(std::string w);
  void Fail(MoveError code) {
    board.move.code = code;
    board.move.error = true;
  }
};

// Inserts c before offset `at` (0-based); a text that grows past the move
// text limit loses its last character.
void InsertChar(std::string& w, std::size_t at, char c) {
  w.insert(w.begin() + static_cast<std::ptrdiff_t>(std::min(at, w.size())), c);
  if (w.size() > kMoveTextLength) w.resize(kMoveTextLength);
}

bool EraseFirst(std::string& w, std::string_view part) {
  const std::size_t at = w.find(part);
  if (at == std::string::npos) return false;
  w.erase(at, part.size());
  return true;
}

// "00" becomes "0-0" (likewise "OO") until no pair is left.
void SeparateCastlingPairs(std::string& w, char letter) {
  const char pair[2] = {letter, letter};
  for (std::size_t at = w.find(std::string_view(pair, 2)); at != std::string::npos;
       at = w.find(std::string_view(pair, 2))) {
    InsertChar(w, at + 1, '-');
  }
}

bool Repairer::Retry(const std::string& w, int depth) {
  if (!board.ParseMove(w)) return false;
  if (!board.ResolveMove(report)) return Repair(board.move.code, w, depth + 1);
  board.ApplyMove(report);
  if (board.move.error) return Repair(board.move.code, w, depth + 1);
  return true;
}

bool Repairer::InterpretWithRepair(const std::string& w, int depth) {
  bool played = board.ParseMove(w) && board.ResolveMove(report);
  if (played) {
    board.ApplyMove(report);
    played = !board.move.error;
  }
  return played || Repair(board.move.code, w, depth + 1);
}

// Unreadable text: a pawn capture without "x" (ed5), castling in small
// letters or without dashes (o-o, 00, OO), or a stray "#", "ep" or "=".
// False when none of them applies.
bool RepairUnreadable(std::string& w) {
  const char first = w.empty() ? '\0' : w[0];
  const bool castling_start = first == '0' || first == 'O' || first == 'o';
  if (w.size() < 3 && !castling_start) return false;
  if (w.size() >= 3 && IsFileLetter(w[0]) && IsFileLetter(w[1]) && IsRankDigit(w[2])) {
    InsertChar(w, 1, 'x');  // ed5 -> exd5
    if (w.back() == '=') w.pop_back();
  } else if (first == 'o') {
    for (char& c : w) {
      if (c == 'o') c = '0';
    }
    SeparateCastlingPairs(w, '0');
  } else if (first == '0' || first == 'O') {
    SeparateCastlingPairs(w, first);
  } else {
    bool changed = EraseFirst(w, "#");
    changed = EraseFirst(w, "ep") || changed;
    changed = EraseFirst(w, "=") || changed;
    return changed;
  }
  return true;
}

// A capture without "x": the "x" goes before the target square, the last
// letter-digit pair (Nf3 -> Nxf3, Nbd7 -> Nbxd7). False when there is none.
bool RepairCaptureMark(std::string& w) {
  std::size_t k = w.size() >= 2 ? w.size() - 2 : 0;
  for (; k >= 1; --k) {
    if (IsFileLetter(w[k]) && IsRankDigit(w[k + 1])) break;
  }
  if (k < 1) return false;
  InsertChar(w, k, 'x');
  return true;
}

// An origin that is not needed goes (Nbd7 -> Nd7); a text without one
// becomes one that cannot be played.
void RepairNeedlessOrigin(std::string& w) {
  if (w.size() >= 3 && IsRankDigit(w[2])) {
    w.erase(2, 1);
  } else if (w.size() >= 2 && (IsRankDigit(w[1]) || IsFileLetter(w[1]))) {
    w.erase(1, 1);
  } else {
    w = "XXX";
  }
}

// A check without "+": the sign goes after the target square, after a
// promotion piece, or after castling (Nf3 -> Nf3+, O-O -> O-O+).
void RepairCheckSign(std::string& w) {
  std::size_t k = 1;
  for (; k < w.size(); ++k) {
    if (w[k] >= '1' && w[k] <= '9' && IsFileLetter(w[k - 1])) break;
  }
  if (k >= w.size()) {
    // Castling: after "0-0-0" or "0-0".
    InsertChar(w, w.size() >= 5 ? 5 : 3, '+');
    return;
  }
  if (k + 1 == w.size()) {
    InsertChar(w, w.size(), '+');
    return;
  }
  // The sign goes after a promotion piece, also when it is written "=Q":
  // "g8+=Q" could not be read back, so the check would stay unrepaired.
  auto is_piece = [](char c) { return c == 'B' || c == 'N' || c == 'Q' || c == 'R'; };
  std::size_t at = k + 1;
  if (is_piece(w[k + 1])) {
    at = k + 2;
  } else if (w[k + 1] == '=' && k + 2 < w.size() && is_piece(w[k + 2])) {
    at = k + 3;
  }
  InsertChar(w, at, '+');
}

bool Repairer::Repair(MoveError code, std::string w, int depth) {
  // After an inconsistency nothing more is tried: the caller stops.
  if (depth > kRepairDepthLimit || report.raised()) return false;
  switch (code) {
    case MoveError::kUnreadable:
      if (!RepairUnreadable(w)) return false;
      break;
    case MoveError::kCaptureNotMarked:
      if (!RepairCaptureMark(w)) return false;
      break;
    case MoveError::kOriginNotNeeded:
      RepairNeedlessOrigin(w);
      break;
    case MoveError::kAmbiguous:
      return TwoCandidateRepair(w, depth);
    case MoveError::kCheckNotMarked:
      RepairCheckSign(w);
      break;
    case MoveError::kMateNotMarked: {
      // The code is only given to a text that marks check.
      const std::size_t plus = w.find('+');
      if (plus == std::string::npos) {
        report.Raise("9---Logic Error", 999, 7777);
        return false;
      }
      InsertChar(w, plus, '+');
      break;
    }
    default:
      return false;
  }
  return Retry(w, depth);
}

bool Repairer::TwoCandidateRepair(const std::string& w, int depth) {
  if (board.candidate_count != 2) return false;
  const Square pair[2] = {board.candidates[0], board.candidates[1]};
  const bool by_file = pair[0].file != pair[1].file;
  for (const Square& candidate : pair) {
    std::string trial = w;
    InsertChar(trial, 1,
               by_file ? static_cast<char>('a' + candidate.file - 1)
                       : static_cast<char>('0' + candidate.rank));
    if (!board.ParseMove(trial) || !board.ResolveMove(report)) {
      report.Raise("9---Logic", 666, 8324);
      return false;
    }
    board.ApplyMove(report);
    if (board.move.error && board.move.code == MoveError::kCheckNotMarked) {
      Repair(MoveError::kCheckNotMarked, trial, depth + 1);
    }
    if (!board.move.error) return true;
  }
  return false;
}

// A square at offset i of w: a small file letter and a rank digit.
bool SquareAt(const std::string& w, std::size_t i) {
  return i + 1 < w.size() && IsFileLetter(w[i]) && IsRankDigit(w[i + 1]);
}

// Recognises a coordinate form in w and brings it to squares or a file
// pair without separators (e2-e4 -> e2e4, Ng1-f3 -> Ng1f3, exd -> ed);
// false when w is none of them.
bool RecogniseCoordinates(std::string& w, CoordinateForm& form) {
  if (SquareAt(w, 0) && SquareAt(w, 2)) {
    form = CoordinateForm::kSquares;  // e2e4
    return true;
  }
  if (SquareAt(w, 0) && SquareAt(w, 3)) {
    form = CoordinateForm::kSquares;  // e2-e4, e4xd5
    w.erase(2, 1);
    return true;
  }
  if (w.size() >= 5 && std::string_view("BKNPQR").find(w[0]) != std::string_view::npos &&
      SquareAt(w, 1)) {
    std::size_t second = 3;
    while (second < w.size() && !SquareAt(w, second)) ++second;
    if (second >= w.size()) return false;
    if (second == 4) w.erase(3, 1);  // Ng1-f3
    form = CoordinateForm::kPiece;
    return true;
  }
  if ((w.size() == 2 || w.size() == 3) && IsFileLetter(w[0])) {
    if (w.size() == 3) {
      if (w[1] == 'x' && IsFileLetter(w[2])) {
        w.erase(1, 1);  // exd
      } else if (w[2] == '+') {
        w.erase(2, 1);  // ed+
      } else {
        return false;
      }
    }
    if (!IsFileLetter(w[1]) || (w[1] - w[0] != 1 && w[0] - w[1] != 1)) return false;
    form = CoordinateForm::kFilePair;
    return true;
  }
  return false;
}

// Two squares as standard text by the piece on the first (e2e4 -> e4,
// e4d5 -> ed5, g1f3 -> Ngf3, e1g1 -> 0-0); false with no piece there.
bool SquaresToStandard(const Board& board, std::string& w) {
  // Markers count as empty here.
  const Cell& from = board.At(w[0] - 'a' + 1, w[1] - '0');
  switch (from.kind) {
    case Piece::kNone:
      return false;
    case Piece::kPawn:
      if (w[0] == w[2]) {
        w.erase(0, 2);  // e2e4 -> e4
      } else {
        w.erase(1, 1);  // e4d5 -> ed5, completed by the unreadable-text repair
      }
      return true;
    case Piece::kKing: {
      const std::string_view head = std::string_view(w).substr(0, 4);
      if (head == "e1g1" || head == "e8g8") {
        w = "0-0";
      } else if (head == "e1c1" || head == "e8c8") {
        w = "0-0-0";
      } else {
        w.erase(1, 1);
        InsertChar(w, 0, 'K');
      }
      return true;
    }
    default: {
      constexpr char kLetters[] = " PNBRQ";
      w.erase(1, 1);  // g1f3 -> Ngf3
      InsertChar(w, 0, kLetters[static_cast<int>(from.kind)]);
      return true;
    }
  }
}

// The rank of the piece a pawn of the side to move on from_file can capture
// on to_file: first a pawn or a passed-over square, then any piece but a
// king; 0 when there is none. The pawn's direction is not examined, and
// ranks 1 and 8 are not searched.
int CaptureRank(const Board& board, int from_file, int to_file) {
  const Colour side = board.ply_count % 2 == 0 ? Colour::kWhite : Colour::kBlack;
  for (int pass = 0; pass < 2; ++pass) {
    for (int r = 2; r <= 7; ++r) {
      const Cell& pawn = board.At(from_file, r);
      if (pawn.kind != Piece::kPawn || pawn.colour != side) continue;
      for (int t = 2; t <= 7; ++t) {
        const Cell& target = board.At(to_file, t);
        const bool marker = target.kind == Piece::kNone && target.en_passant != 0;
        const bool accepted =
            marker || target.kind == Piece::kPawn ||
            (pass == 1 && target.kind != Piece::kNone && target.kind != Piece::kKing);
        if (accepted && target.colour != side && target.colour != Colour::kNone &&
            (r - t == 1 || t - r == 1)) {
          return t;
        }
      }
    }
  }
  return 0;
}

bool Repairer::Convert(std::string w) {
  CoordinateForm form = CoordinateForm::kSquares;
  if (!RecogniseCoordinates(w, form)) {
    Fail(MoveError::kUnreadable);
    return false;
  }
  EraseFirst(w, "=");

  std::string piece_form;
  switch (form) {
    case CoordinateForm::kSquares:
      if (!SquaresToStandard(board, w)) {
        Fail(MoveError::kNoPawn);
        return false;
      }
      break;
    case CoordinateForm::kPiece:
      piece_form = w;
      w.erase(2, 1);  // Ng1f3 -> Ngf3
      break;
    case CoordinateForm::kFilePair: {
      if (w[1] != 'x') InsertChar(w, 1, 'x');
      const int rank = CaptureRank(board, w[0] - 'a' + 1, w[2] - 'a' + 1);
      if (rank == 0) {
        Fail(MoveError::kOffBoard);
        return false;
      }
      InsertChar(w, w.size(), static_cast<char>('0' + rank));
      break;
    }
  }

  if (InterpretWithRepair(w, 0)) return true;
  if (form != CoordinateForm::kPiece || report.raised()) return false;
  piece_form.erase(1, 1);  // Ng1f3 -> N1f3
  return InterpretWithRepair(piece_form, 0);
}

std::string MoveTextCopy(std::string_view text) {
  return std::string(text.substr(0, std::min(text.size(), kMoveTextLength)));
}

}  // namespace

bool InterpretMove(ErrorReport& report, Board& board, std::string_view text) {
  bool played = board.ParseMove(text) && board.ResolveMove(report);
  if (played) {
    board.ApplyMove(report);
    played = !board.move.error;
  }
  if (played) return true;
  if (report.raised()) return false;
  const MoveError code = board.move.code;
  if (RepairMove(report, board, code, text)) return true;
  if (code == MoveError::kUnreadable || code == MoveError::kOffBoard) {
    return ConvertCoordinates(report, board, text);
  }
  return false;
}

bool RepairMove(ErrorReport& report, Board& board, MoveError code, std::string_view text) {
  Repairer repairer{report, board};
  return repairer.Repair(code, MoveTextCopy(text), 0);
}

bool ConvertCoordinates(ErrorReport& report, Board& board, std::string_view text) {
  Repairer repairer{report, board};
  return repairer.Convert(MoveTextCopy(text));
}

}  // namespace quillon
