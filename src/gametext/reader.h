// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a game file into the game table. The file is split into games at
// their result words; every line is blank-squeezed, empty lines are dropped,
// lines are joined by a single CR and blanks next to periods are removed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gametext/game_bounds.h"
#include "gametext/game_table.h"
#include "gametext/game_text.h"
#include "platform/files.h"
#include "platform/progress.h"
#include "text/block_form.h"
#include "text/text_problem.h"

namespace quillon {

// Reads the whole file into `games`, however many games of whatever length
// it holds. On failure returns false with the message the run shows after
// " Error reading games:"; each text that cannot be taken as a game goes to
// `report` as it is met (the run shows it and waits for Enter), and reading
// goes on. A header and a result word without move 1 between them (a
// forfeit, a game from a set-up position) is a game whose moves, if any,
// start where its header lines end.
bool ReadGameFile(const TextProblemSink& report, FileSystem& files, const std::string& name,
                  GameTable& games, std::string& message);
// How a large file is read on several threads at once, each taking the
// next of its parts (twice as many as threads) not yet taken; the games,
// their lines and offsets and the problems are those of one thread,
// whatever the split.
struct ReadSplit {
  // The most threads; 0 for the machine's hardware threads (at most 8).
  int threads = 0;
  // The fewest bytes of a part: a file of less than two is read by one
  // thread.
  std::int64_t least_part = std::int64_t{16} << 20;
  // Where the parts start, in order, the first at 0, each at a line's
  // start: given by tests that cut a file anywhere. Empty: where a game most
  // likely starts, near where even parts would.
  std::vector<std::int64_t> cuts;
  // The longest text taken as a game (tests make it small): a game's
  // lengths are 32-bit numbers, and a few tags may still be added to it. A
  // longer text is told as "Too much game text preceding terminator".
  std::size_t longest_game = GameText::kLongest - (std::size_t{1} << 20);
};

// The same, also telling whether the read got to the end of the input:
// false after a read error (then the table does not hold all of the file,
// and writing it back would lose the rest). `form` picks the form of the
// line scan; each gives the same games. `progress`, when given, is told the
// games read so far, from this thread.
bool ReadGameFile(const TextProblemSink& report, FileSystem& files, const std::string& name,
                  GameTable& games, std::string& message, bool& reached_end,
                  BlockForm form = BlockForm::kBest, Progress* progress = nullptr,
                  const ReadSplit& split = {});

// The same on a text held in memory (for tests and fuzzing); `name` is only
// used in messages.
bool ReadGameText(const TextProblemSink& report, const std::string& content,
                  const std::string& name, GameTable& games, std::string& message);
bool ReadGameText(const TextProblemSink& report, const std::string& content,
                  const std::string& name, GameTable& games, std::string& message,
                  bool& reached_end, BlockForm form = BlockForm::kBest);

}  // namespace quillon
