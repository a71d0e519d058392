#pragma once
// Reading a game file into the game table. The file is split into games at
// their result words; every line is blank-squeezed, empty lines are dropped,
// lines are joined by a single CR and blanks next to periods are removed.

#include <string>
#include <string_view>

#include "gametext/game_bounds.h"
#include "gametext/game_table.h"
#include "platform/files.h"
#include "text/block_form.h"
#include "text/text_problem.h"

namespace quillon {

// Reads the whole file into `games` (at most kGameLimit games). On failure
// returns false with the message the run shows after " Error reading games:";
// problems with single games go to `report` as they are met (the run shows
// each and waits for Enter), and reading goes on.
bool ReadGameFile(const TextProblemSink& report, FileSystem& files, const std::string& name,
                  GameTable& games, std::string& message);
// The same, also telling whether the read got to the end of the input:
// false after a read error or when the game limit left games unread (then
// the table does not hold all of the file, and writing it back would lose
// the rest). `form` picks the form of the line scan; each gives the same
// games.
bool ReadGameFile(const TextProblemSink& report, FileSystem& files, const std::string& name,
                  GameTable& games, std::string& message, bool& reached_end,
                  BlockForm form = BlockForm::kBest);

// The same on a text held in memory (for tests and fuzzing); `name` is only
// used in messages.
bool ReadGameText(const TextProblemSink& report, const std::string& content,
                  const std::string& name, GameTable& games, std::string& message);
bool ReadGameText(const TextProblemSink& report, const std::string& content,
                  const std::string& name, GameTable& games, std::string& message,
                  bool& reached_end, BlockForm form = BlockForm::kBest);

}  // namespace quillon
