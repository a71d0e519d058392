// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The arithmetic of the comparison bars: how long a game is, where a ply
// falls on the common scale, and which marks each of the two bars carries.
// Nothing here touches the console or the board.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "sorting/sort_keys.h"

namespace quillon {

// Longest bar, in columns.
constexpr int kBarWidth = 71;
// Plies compared position by position when a game of the pair is no longer
// than kOldGameText characters; two longer games are compared in full.
constexpr int kComparedPlies = 400;
// The longest move text the limit of kComparedPlies applies to.
constexpr std::size_t kOldGameText = 8999;
// The plies the pairs of a game may compare, for a move text of
// `text_size` characters whose last ply is `last_ply`: its own length, but
// at most kComparedPlies for a game of the size the comparison was first
// made for, so such pairs keep their bars.
constexpr int ComparedPlies(std::size_t text_size, int last_ply) {
  return text_size <= kOldGameText ? (last_ply < kComparedPlies ? last_ply : kComparedPlies)
                                   : last_ply;
}
// Ticks stand on White's 10th, 20th, 30th ... move.
constexpr int kFirstTick = 19;
constexpr int kTickSpacing = 20;

// The game's last ply from its last numbered token: Black's move when
// another token follows it, else White's ("40.Kf2 Kg7" 80, "40.Kf2" 79);
// 0 when the text has no usable move number.
std::int16_t LastPly(const std::string& move_text);

// Column (1-based) of ply x on a scale where `longest` plies fill `width`
// columns; at least 1.
int BarColumn(int ply, int longest, int width);

struct PairBars {
  std::string upper;  // exactly the common width
  std::string lower;
};

// The two bars of a pair of games of ply_a (upper) and ply_b (lower) plies,
// at least one above 0, marking the window of a partial-duplicate macro. The hash spans hold
// the positions after each ply of both games over the same plies; "*" marks
// every ply whose positions differ. Empty spans (a pair that could not be
// replayed) mark no position differences.
PairBars BuildBars(Macro macro, int ply_a, int ply_b, std::span<const std::uint16_t> upper_hashes,
                   std::span<const std::uint16_t> lower_hashes);

// Number of "*" that end the bar (0 when its last character is another).
int TrailingMarks(const std::string& bar);

}  // namespace quillon
