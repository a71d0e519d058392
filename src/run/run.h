// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run: one start of the program, from the settings to the final wait.
// The Run object owns every table that more than one step uses; each step
// receives what it needs.

#include <random>
#include <string>
#include <vector>

#include "gametext/game_table.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "report/run_report.h"
#include "run/command_line.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"

namespace quillon {

// The buffer the key extraction builds key strings in.
constexpr std::size_t kKeyWorkBufferLength = 9001;

struct Run {
  Run(Console& console_in, FileSystem& files_in, Clock& clock_in,
      std::vector<std::string> arguments_in)
      : console(console_in), files(files_in), clock(clock_in), arguments(std::move(arguments_in)) {}

  Console& console;
  FileSystem& files;
  Clock& clock;
  // argv as given; arguments[0] is the program's own path. Once the options
  // are read, only the path and the file arguments are left.
  std::vector<std::string> arguments;
  CommandLine command_line;
  std::mt19937 random;

  // The folder names without a path are taken from: empty, the folder the
  // user stands in; tests point it at a scratch folder.
  std::string name_folder;
  std::string settings_file_name;
  std::string input_file_name = "Trial.txt";
  std::string output_file_name = "TrialOut.txt";
  RunRec settings;
  RunOptions options;
  GameTable games;
  // False when the read of the input stopped before its end (a read error,
  // the game limit): the games table is then not all of the file.
  bool input_read_to_end = true;
  // Texts of the input the reader could not take as games (reported as it
  // met them): the games table does not hold them either.
  int texts_not_taken = 0;
  // The most threads that read the input at once; 0 as many as the machine
  // and the file's size make worth it. Every count reads the same games.
  int read_threads = 0;
  SortKeyTable keys;
  IndexTable index;
  std::string key_work_buffer;
  bool scoring_trace = false;
  // What the run decided, game by game, for --report and --report-html;
  // filled only when a report is wanted.
  RunReport report;
  // When the report's record was begun: the HTML report shows the date and
  // the time the run took from there.
  TimeOfDay report_started;
  std::string report_date;
};

// Performs the whole run and ends the process: status 0 on a normal end, 3
// when no game was read; an unattended run (--batch) goes its own way.
[[noreturn]] void RunProgram(Run& run);

}  // namespace quillon
