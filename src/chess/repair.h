// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playing a move text with the repairs that loosely written game files need:
// missing "x" or "+", a single "+" on a mate, needless origins, castling in
// small letters or zeros, ambiguous moves, and coordinate forms (e2e4).

#include <string_view>

#include "chess/board.h"
#include "chess/error_report.h"

namespace quillon {

// Plays `text` on the board, repairing it when the board refuses; true when a
// move has been played. On false the position is unchanged and board.move
// holds the code of the last refusal, or no code when an inconsistency was
// raised in `report` (then no repair is tried).
bool InterpretMove(ErrorReport& report, Board& board, std::string_view text);

// Repairs `text` for the refusal `code` and interprets the result; true when a
// move was played. Codes without a repair fail at once; a mate code on a
// text without "+" (7777) and a two-candidate repair that cannot resolve
// (8324) are raised in `report`.
bool RepairMove(ErrorReport& report, Board& board, MoveError code, std::string_view text);

// Reads a coordinate form (e2e4, e2-e4, Ng1f3, Ng1-f3, ed, exd) as standard
// text and interprets it with repair; false when the form is not recognised
// (code kUnreadable) or the move cannot be played.
bool ConvertCoordinates(ErrorReport& report, Board& board, std::string_view text);

}  // namespace quillon
