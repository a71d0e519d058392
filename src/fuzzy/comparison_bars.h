// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the pair of comparison bars of two neighbouring games of a fuzzy set:
// both games are replayed on the board and their positions compared after
// every ply.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/error_report.h"
#include "chess/scanner.h"
#include "fuzzy/bar_marks.h"
#include "platform/console.h"
#include "sorting/key_string.h"

namespace quillon {

struct FuzzySession;

// One game's replay, kept while the pairs of its set are drawn: a game in
// the middle of a set belongs to two pairs, and copies of one game (the
// usual case in a file of duplicates) replay alike, so each is replayed once.
struct GameReplay {
  int place = 0;                   // index place; 0 = slot unused
  const KeyString* key = nullptr;  // the move-text key the replay is of
  std::string text;                // its characters, as the scanner reads them
  int last_ply = 0;                // from the last move number, 0 when none
  int compared_plies = 0;          // the plies its pairs may compare
  bool replayed = false;           // whether the fields below are filled
  int plies_played = 0;            // plies played before the text or a bad move ended it
  // After each ply played, up to compared_plies; the block is kept from
  // game to game and grows only for a longer one.
  std::vector<std::uint16_t> hashes;
};

// What the bars need for replaying games; made by the first pair drawn in a
// dialogue and released when the dialogue ends, so that no pair allocates.
struct ComparisonResources {
  ComparisonResources();

  ErrorReport report;
  Board board;
  std::array<GameReplay, 2> replays;  // the games of the pair last drawn
  ScanRec scan;
  std::string working_buffer;
};

// Size of the scan's working copy of a move text, terminator included, at
// first; a longer move text makes it grow.
constexpr std::size_t kScanBufferSize = 9000;

// Draws the bars of the games at index places upper_place and lower_place
// (the upper at `upper_position` in its set; the pairs of a set are drawn in
// order from position 1) and, while a rule is installed, stores both games'
// lengths and trailing conflict counts for the rule. A pair that cannot be
// replayed is reported and waits for Enter; a pair in which neither game has
// a move number, or a board inconsistency, stops the run.
void DrawPair(FuzzySession& session, int upper_place, int lower_place, int upper_position);

// Stops the run for a scan that could not be carried out: a board
// inconsistency with its graded line ("Fatal Error: Logic Error #0999
// 5060"), a misused working buffer with "pgmr err 7325".
[[noreturn]] void StopForScan(Console& console, ScanStatus status, const ErrorReport& report);

}  // namespace quillon
