// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run's report: made ready before the games are read, the groups taken
// from the index after duplicate marking, the decisions from the index
// after writing, and the file written at the end.

#include "run/run.h"
#include "run/sorted_output.h"
#include "text/text_problem.h"

namespace quillon {

// True when the run writes a report (--report or --report-html).
bool WantsReport(const Run& run);

// Before reading: the input's name and size, the options, and the game
// table told to keep every text it changes as it was read.
void PrepareReport(Run& run);

// The reader's problems: shown as the dialogue shows them, or, unattended,
// each in one line on the message channel naming the text by its number in
// the input, its line and its players (when it has any); a text not taken
// as a game also goes
// into the report.
TextProblemSink ReaderProblems(Run& run);

// After duplicate marking: one record per game (where it starts in the
// input) and each group's members in sorted order.
void CollectGroups(Run& run);

// After writing: every game's decision from its disposition mark, and the
// writer's counts.
void CollectDecisions(Run& run, const WriteCounts& counts);

// Writes the report files: the JSON Lines report with the exit status
// `status` in its first line, and the HTML report. A report that cannot be
// written is said in one line and ends the run with status 1 (the output
// is written by then).
void WriteReport(Run& run, int status);

}  // namespace quillon
