// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The comparison of two neighbouring copies of a fuzzy set for the HTML
// report: the marks of both bars ply by ply, the bars as the console shows
// them, and the position where the copies part with the move each plays
// there. The games are replayed as the comparison bars replay them.

#include <memory>
#include <string>

#include "report/html_report.h"
#include "sorting/sort_keys.h"

namespace quillon {

struct PairReplayResources;

// The board, scan request and position arrays the comparisons reuse, made
// once for a report.
class PairComparer {
 public:
  PairComparer();
  ~PairComparer();
  PairComparer(const PairComparer&) = delete;
  PairComparer& operator=(const PairComparer&) = delete;

  // Compares the games of move texts `upper_moves` and `lower_moves` (blanks
  // between the tokens, no line breaks) found equal in the window of
  // `macro`. Fills every field of the pair but the two positions. A game
  // without a move number, a bad move or a board inconsistency before the
  // plies compared makes the pair faulty: its bars then carry no position
  // marks and it has no parting position.
  HtmlPair Compare(Macro macro, const std::string& upper_moves, const std::string& lower_moves);

 private:
  std::unique_ptr<PairReplayResources> resources_;
};

}  // namespace quillon
