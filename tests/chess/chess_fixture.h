// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared set-up for the chess tests: a board with its error report, positions reached by playing
// short move sequences, and a few ways of trying one move on them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "chess/board.h"
#include "chess/repair.h"

namespace quillon::testing {

struct ChessBoard {
  ErrorReport report;
  Board board;

  // Plays moves written exactly ("1.e4 e5 2.Nf3"; move numbers are
  // skipped) without any repair; fails at the first move the board refuses.
  ::testing::AssertionResult Play(std::string_view moves) {
    std::istringstream in{std::string(moves)};
    std::string token;
    while (in >> token) {
      std::size_t number = 0;
      while (number < token.size() &&
             ((token[number] >= '0' && token[number] <= '9') || token[number] == '.')) {
        ++number;
      }
      if (number == token.size()) continue;
      const std::string move = token.substr(number);
      if (Try(move) != MoveError::kNone) {
        return ::testing::AssertionFailure()
               << "set-up move " << move << " refused with " << static_cast<int>(board.move.code);
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Reads, resolves and plays one move without repair; the code of the
  // refusal, kNone when it was played. A refusal must leave the position,
  // ply count and castling state as they were.
  MoveError Try(std::string_view text) {
    const Cells cells = board.placement();
    const std::int16_t plies = board.ply_count;
    bool played = board.ParseMove(text) && board.ResolveMove(report);
    if (played) {
      board.ApplyMove(report);
      played = !board.move.error;
    }
    if (!played) {
      EXPECT_TRUE(board.move.error) << text;
      EXPECT_EQ(board.placement(), cells) << text << ": a refused move changed the cells";
      EXPECT_EQ(board.ply_count, plies) << text;
      return board.move.code;
    }
    return MoveError::kNone;
  }

  // The same move through the repairs; true when it was played.
  bool Interpret(std::string_view text) { return InterpretMove(report, board, text); }

  // "e4" -> the cell on e4.
  const Cell& On(std::string_view square) const {
    return board.At(square[0] - 'a' + 1, square[1] - '0');
  }
  bool Holds(std::string_view square, Piece kind, Colour colour) const {
    const Cell& cell = On(square);
    return cell.kind == kind && cell.colour == colour;
  }
  bool Empty(std::string_view square) const { return On(square).kind == Piece::kNone; }

  // An empty board with pieces placed by "Ke1 Qd1 pe2" style lists: upper
  // case letters for White, lower case for Black, "P"/"p" for pawns.
  void SetUp(std::string_view pieces, std::int16_t ply_count = 0) {
    board.ResetBoard();
    board.SetPlacement(Cells{});
    board.ply_count = ply_count;
    std::istringstream in{std::string(pieces)};
    std::string item;
    while (in >> item) {
      const char letter = item[0];
      const bool white = letter >= 'A' && letter <= 'Z';
      Piece kind = Piece::kNone;
      switch (white ? letter : letter - 'a' + 'A') {
        case 'P':
          kind = Piece::kPawn;
          break;
        case 'N':
          kind = Piece::kKnight;
          break;
        case 'B':
          kind = Piece::kBishop;
          break;
        case 'R':
          kind = Piece::kRook;
          break;
        case 'Q':
          kind = Piece::kQueen;
          break;
        case 'K':
          kind = Piece::kKing;
          break;
        default:
          ADD_FAILURE() << "bad piece " << item;
      }
      board.SetCell(item[1] - 'a' + 1, item[2] - '0',
                    Cell{kind, white ? Colour::kWhite : Colour::kBlack, 0});
    }
  }
};

}  // namespace quillon::testing
