// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moves alone of a move text: what two copies of one game share when one
// of them comes from an online export with clocks, evaluations and black move
// numbers, and the other from a plain database.

#include <string>
#include <string_view>

#include "gametext/game_table.h"

namespace quillon {

// The moves of `move_text`, separated by single blanks: comments in braces
// and after ";" (to the line end), variations in parentheses (nested), NAGs
// ("$12"), the marks "!" and "?" at the end of a move, black move numbers
// ("12...") and result words are left out; a White move keeps its number,
// written "12.Nf3" also when the text has "12. Nf3". An unclosed comment or
// variation runs to the end of the text; a stray ")" or "}" is dropped.
std::string MovesOnlyText(std::string_view move_text);
// The same into a buffer the caller keeps (cleared first).
void MovesOnlyTextInto(std::string_view move_text, std::string& out);

// The move text of a stored game: the characters between its header and the
// blank before its result word.
std::string_view GameMoveText(const GameEntry& game);

// A game entry whose move text is the moves-only reading of `game`'s, with no
// header, followed by a blank and `game`'s result word, so move-text keys and
// move searches see the same shape as in a stored game.
GameEntry MovesOnlyGame(const GameEntry& game);
// The same into an entry and a buffer the caller keeps, so the buffer is
// reused: the entry's text views `text` until the buffer changes.
void MovesOnlyGameInto(const GameEntry& game, GameEntry& moves_only, std::string& text);

// True when the two games' move texts are the same text, a line break
// counting as a blank (as in a move-text key): copies that agree in more than
// their moves.
bool SameMoveText(const GameEntry& a, const GameEntry& b);

// How much of the game's move text its moves-only reading leaves out
// (comments, clocks, variations, marks, move numbers and blanks), in
// characters; 0 for a text of plain moves.
int TextBeyondMoves(const GameEntry& game);

}  // namespace quillon
