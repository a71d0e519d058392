// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the games back to disk in sorted order: kept games to the output
// file, games set aside for resolution to the resolve file, deleted
// duplicates nowhere. Both files are built beside their target and put in
// place only when complete, so a failed write never damages the file that
// was there (which matters most when the output is the input).

#include <memory>
#include <string>
#include <vector>

#include "dialogue/io_unit.h"
#include "gametext/game_table.h"
#include "platform/files.h"
#include "run/command_line.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"

namespace quillon {

// Opens `name` (the program directory in front when it has no path) for
// writing. An existing file brings the append/overwrite/cancel question.
// A file another run is writing is waited for, after a line that says so.
// Null when cancelled or refused; a refusal beeps, says "IOError while
// trying to open <name>" and waits for Enter. `mode_word` is "written" or
// "appended".
// With `existing` other than kAsk an existing file is appended to or
// replaced without the question; an unattended run with kAsk stops there
// with status 2 (nothing is put in place). Enter at the question appends,
// or overwrites with `enter_overwrites`.
std::unique_ptr<OutputFile> OpenForWriting(const IOUnit& io, const std::string& name,
                                           std::string& mode_word,
                                           ExistingFile existing = ExistingFile::kAsk,
                                           bool enter_overwrites = false);

// The choices the writer takes from the command line instead of asking.
struct WriteChoices {
  ExistingFile existing = ExistingFile::kAsk;
  // The output is the input, written back: appended to, it would hold its
  // games twice, so Enter at the question overwrites it.
  bool write_back = false;
  // The resolve file, used without the question when not empty.
  std::string resolve_name;
  // Where every dropped game is written as well; none when empty.
  std::string dropped_name;
};

// What the writer wrote.
struct WriteCounts {
  int written = 0;
  int for_resolve = 0;
  int dropped = 0;
  int to_dropped_file = 0;
  // The resolve file's name, empty when none was written.
  std::string resolve_name;
  // False when the games for resolution were not written (their file was
  // refused): they count as dropped.
  bool resolve_written = true;
};

// Writes every game of the index table in its sorted order by its
// disposition, asks for the resolve file name when the first game for
// resolution comes up (storing it in `settings`), and reports both files.
// Deleted games go to the dropped file of `choices` when there is one.
// False, with nothing written, when the output file was not opened. With
// no game at all nothing is opened or written (an existing output keeps
// its games) and the end line says so. A
// failed write stops the program with "An I/O error has occurred at 614"
// and leaves every target file as it was. The resolve file may not be the
// output nor any of the `taken` names (the input, the settings file).
bool WriteSortedGames(const IOUnit& io, RunRec& settings, const std::string& output_name,
                      const GameTable& games, const IndexTable& index,
                      const std::vector<std::string>& taken = {}, const WriteChoices& choices = {},
                      WriteCounts* counts = nullptr);

}  // namespace quillon
