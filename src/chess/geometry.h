// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Constant tables of the squares a line, a knight jump or a king step
// reaches from each square, built at compile time, so the attack test and
// the resolvers walk plain lists instead of testing the board's edges.

#include <array>
#include <cstdint>

#include "chess/board.h"

namespace quillon::geometry {

struct Step {
  int rank;
  int file;
};

// Lines in the order the board's searches use them: the four diagonals,
// then the four straight lines.
constexpr Step kLineSteps[8] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1},
                                {1, 0},  {0, 1}, {-1, 0}, {0, -1}};
constexpr int kFirstDiagonal = 0;
constexpr int kFirstStraight = 4;
constexpr Step kKnightSteps[8] = {{2, 1},   {1, 2},   {-1, 2}, {-2, 1},
                                  {-2, -1}, {-1, -2}, {1, -2}, {2, -1}};
// A king's neighbours in the order its escapes and its origin are searched.
constexpr Step kKingSteps[8] = {{1, 1},   {0, 1},  {-1, 1}, {-1, 0},
                                {-1, -1}, {0, -1}, {1, -1}, {1, 0}};

// Cell indices reached from one square, nearest first.
struct SquareList {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 8> cells{};
};

// How one square is reached from another: along line d (an index into
// kLineSteps), by a knight jump, or not at all.
constexpr std::int8_t kNotReached = -1;
constexpr std::int8_t kKnightJump = 8;

struct Tables {
  std::array<std::array<SquareList, 8>, kBoardCells> lines{};  // per line step
  std::array<SquareList, kBoardCells> knights{};               // in jump order
  std::array<SquareList, kBoardCells> kings{};                 // in king step order
  // reach[from][to]: the line from `from` that passes `to`, kKnightJump or
  // kNotReached; from itself is not reached.
  std::array<std::array<std::int8_t, kBoardCells>, kBoardCells> reach{};
};

constexpr Tables MakeTables() {
  Tables t;
  for (int cell = 0; cell < kBoardCells; ++cell) {
    const int file = cell % 8 + 1;
    const int rank = cell / 8 + 1;
    for (int d = 0; d < 8; ++d) {
      SquareList& line = t.lines[static_cast<std::size_t>(cell)][static_cast<std::size_t>(d)];
      for (int f = file + kLineSteps[d].file, r = rank + kLineSteps[d].rank; OnBoard(f, r);
           f += kLineSteps[d].file, r += kLineSteps[d].rank) {
        line.cells[line.count++] = static_cast<std::uint8_t>(CellIndex(f, r));
      }
    }
    auto jumps = [&](const Step(&steps)[8], SquareList& list) {
      for (const Step& s : steps) {
        if (OnBoard(file + s.file, rank + s.rank)) {
          list.cells[list.count++] =
              static_cast<std::uint8_t>(CellIndex(file + s.file, rank + s.rank));
        }
      }
    };
    jumps(kKnightSteps, t.knights[static_cast<std::size_t>(cell)]);
    jumps(kKingSteps, t.kings[static_cast<std::size_t>(cell)]);
  }
  for (int cell = 0; cell < kBoardCells; ++cell) {
    auto& reach = t.reach[static_cast<std::size_t>(cell)];
    reach.fill(kNotReached);
    for (int d = 0; d < 8; ++d) {
      const SquareList& line = t.lines[static_cast<std::size_t>(cell)][static_cast<std::size_t>(d)];
      for (int i = 0; i < line.count; ++i) {
        reach[line.cells[static_cast<std::size_t>(i)]] = static_cast<std::int8_t>(d);
      }
    }
    const SquareList& knights = t.knights[static_cast<std::size_t>(cell)];
    for (int i = 0; i < knights.count; ++i)
      reach[knights.cells[static_cast<std::size_t>(i)]] = kKnightJump;
  }
  return t;
}

inline constexpr Tables kTables = MakeTables();

constexpr int FileOfCell(int cell) { return cell % 8 + 1; }
constexpr int RankOfCell(int cell) { return cell / 8 + 1; }

}  // namespace quillon::geometry
