// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTML report of a run, made from the run's record of its decisions
// and the game table: every group's copies with their tags as read and the
// changes made to them, why the copies went where they did, and for the
// fuzzy sets of macros B to D the comparison of each pair of neighbours.

#include <string>

#include "gametext/game_table.h"
#include "platform/files.h"
#include "report/html_report.h"
#include "report/run_report.h"
#include "sorting/sort_keys.h"

namespace quillon {

// What the page shows of the run beyond the record.
struct HtmlRunFacts {
  Macro macro = Macro::kNone;
  std::string date;        // when the run started
  std::string time_taken;  // "1.25 s"
};

// The report's content. `games` holds the texts as changed by the run (the
// texts as read where the game table kept them).
HtmlReport HtmlReportOfRun(const RunReport& record, const GameTable& games,
                           const HtmlRunFacts& facts);

// Writes the page to `path`, replacing the file once it is complete. False
// (with `error`) when it could not be written; the old file then stays as
// it was.
bool WriteHtmlReportFile(FileSystem& files, const std::string& path, const RunReport& record,
                         const GameTable& games, const HtmlRunFacts& facts, int& error);

// A random text of letters and digits for the page's script and style
// sheet to carry.
std::string ReportNonce();

}  // namespace quillon
