// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report as JSON Lines: one line describing the run, then one line per
// text of the input in input order (run_report.h names every field;
// doc/report.schema.json is its schema).

#include <functional>
#include <string>

#include "gametext/game_table.h"
#include "platform/files.h"
#include "report/run_report.h"

namespace quillon {

// Hands each line of the report, "\n" included, to `take` in order; stops
// and gives false when `take` does.
bool EachReportLine(const RunReport& report, const GameTable& games,
                    const std::function<bool(const std::string& line)>& take);

// The whole report as text, every line ended by "\n". `games` is the game
// table the report's game records belong to (texts as changed; the texts
// as read where it kept them).
std::string ReportJsonLines(const RunReport& report, const GameTable& games);

// Writes ReportJsonLines to `path`, replacing the file once it is complete.
// False (with `error`) when it could not be written; the old file then
// stays as it was.
bool WriteReportFile(FileSystem& files, const std::string& path, const RunReport& report,
                     const GameTable& games, int& error);

// `bytes` as a JSON string with its quotes. Bytes that are not UTF-8 stand
// for their Windows-1252 characters, as on the screen.
std::string JsonString(std::string_view bytes);

}  // namespace quillon
