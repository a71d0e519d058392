#pragma once
// Draws the pair of comparison bars of two neighbouring games of a fuzzy set:
// both games are replayed on the board and their positions compared after
// every ply.

#include <array>
#include <cstdint>
#include <string>

#include "chess/board.h"
#include "chess/scanner.h"
#include "dialogue/fatal.h"
#include "fuzzy/bar_marks.h"

namespace quillon {

struct FuzzySession;

// What the bars need for replaying games; made by the first pair drawn in a
// dialogue and released when the dialogue ends, so that no pair allocates.
struct ComparisonResources {
  ComparisonResources();

  ErrorReport report;
  Board board;
  std::array<std::uint16_t, kComparedPlies> upper_hashes{};
  std::array<std::uint16_t, kComparedPlies> lower_hashes{};
  ScanRec scan;
  std::string working_buffer;
};

// Size of the scan's working copy of a move text, terminator included.
constexpr std::uint16_t kScanBufferSize = 9000;

// Draws the bars of the games at index places upper_place and lower_place
// (the upper at `upper_position` in its set) and, while a rule is installed,
// stores both games' lengths and trailing conflict counts for the rule. A
// pair that cannot be replayed is reported and waits for Enter; a pair in
// which neither game has a move number stops the run.
void DrawPair(FuzzySession& session, int upper_place, int lower_place, int upper_position);

}  // namespace quillon
