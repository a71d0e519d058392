#pragma once
// Reading a game file into the game table. The file is split into games at
// their result words; every line is blank-squeezed, empty lines are dropped,
// lines are joined by a single CR and blanks next to periods are removed.

#include <string>
#include <string_view>

#include "gametext/game_table.h"
#include "platform/console.h"
#include "platform/files.h"
#include "text/block_form.h"

namespace quillon {

// Reads the whole file into `games` (at most kGameLimit games). On failure
// returns false with the message the run shows after " Error reading games:";
// problems with single games are reported on the console as they are met,
// and reading goes on.
bool ReadGameFile(Console& console, FileSystem& files, const std::string& name, GameTable& games,
                  std::string& message);
// The same, also telling whether the read got to the end of the input:
// false after a read error or when the game limit left games unread (then
// the table does not hold all of the file, and writing it back would lose
// the rest). `form` picks the form of the line scan; each gives the same
// games.
bool ReadGameFile(Console& console, FileSystem& files, const std::string& name, GameTable& games,
                  std::string& message, bool& reached_end, BlockForm form = BlockForm::kBest);

// The same on a text held in memory (for tests and fuzzing); `name` is only
// used in messages.
bool ReadGameText(Console& console, const std::string& content, const std::string& name,
                  GameTable& games, std::string& message);
bool ReadGameText(Console& console, const std::string& content, const std::string& name,
                  GameTable& games, std::string& message, bool& reached_end,
                  BlockForm form = BlockForm::kBest);

// Looks for a result word at the end of a squeezed line. On success sets the
// result code and the length of the word.
bool FindTerminator(std::string_view line, std::int16_t& result_code, int& terminator_length);

// Offset of the "1" that starts move 1 of a game text, or -1.
int FindMoveOne(std::string_view text);

// After a game's text changed: recomputes its header and move text lengths.
// A text that does not end in "*", "0", "1" or "2" keeps its lengths and gets
// a beep and "end string error, game#<n> ref 8472".
void RecomputeGameLengths(Console& console, GameTable& games, int game_number);

// Releases every game text and empties the table.
void FreeGameTable(GameTable& games);

}  // namespace quillon
