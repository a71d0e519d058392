// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps of the run that frame the sorting: settings and file selection
// before it, writing, the final wait and the last save after it. Each takes
// the run and does one step.

#include <string_view>

#include "run/run.h"

namespace quillon {

// A progress line of the run: an empty line, then `text`.
void ProgressLine(Console& console, std::string_view text);

// Reads the options and leaves the file arguments in the run: --help, -h
// and --version print their text and end the program before anything is
// read or written; so does a wrong option, with its line on standard error
// and status 2. More than one file argument stops the program.
void ReadOptions(Run& run);

// " Reading games..." and the input read into the game table; a failed read
// says " Error reading games:" and why, and leaves no game.
void ReadGames(Run& run);

// The settings file name, cleared settings and options, the default names.
void PrepareRunRecords(Run& run);

// The run's options from its command line: --merge and --contained read
// the moves alone, as --moves-only does.
RunOptions OptionsOf(const CommandLine& line);

// Marks the duplicate groups of the sorted index; under --contained and
// macro A the games cut short join their longer copies. A broken table
// stops the program with the internal error found. Returns the number of
// groups.
int MarkGroups(Run& run);

// Reads the settings and counts the run; a missing or foreign settings file
// brings the defaults after a message and a wait for Enter.
void LoadSettings(Run& run);

// The hint of the first runs (run counter below 4); the wait after it, so
// it can be read, happens only when a person types the replies.
void ShowFirstRunsHint(Run& run);

// The file selection dialogue; sets the input and output names and the
// written-back fields of the settings. A --dropped or --report name that
// is one of the run's files stops the run with status 2 (nothing written).
void SelectFiles(Run& run);

// Fills the index records from the games and the key table, then sorts them,
// with " Done building indexes" and " Done sort". A broken key table or a
// hole in the index stops the program with the internal error found.
void BuildAndSortIndex(Run& run);

// Compacts the settings and writes the settings file (an unwritable file is
// skipped silently).
void SaveSettings(Run& run);

// " Writing sorted games", the writer, and " Run cancelled" when the output
// file was not opened; then ReportTextsNotTaken. An input that the games do
// not hold whole is not written back: another output name is asked for.
void WriteOutput(Run& run);

// When texts of the input were not taken as games: one line saying how
// many, as " 2 texts of Trial.txt were not taken as games".
void ReportTextsNotTaken(Run& run);

// " Done. Press Enter to exit... " and a wait for one line; end of input
// counts as Enter so the settings are still saved.
void FinalWait(Run& run);

// Saves the settings a last time and releases the settings and options.
void SaveAndReleaseSettings(Run& run);

}  // namespace quillon
