// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/report_steps.h"

#include <algorithm>
#include <cstdio>

#include "dialogue/dialogue.h"
#include "report/header_tags.h"
#include "report/report_json.h"
#include "run/html_run_report.h"
#include "sorting/contained.h"
#include "sorting/macros.h"

namespace quillon {

namespace {

// Gathers what a run decided about its games into run.report and writes it to the files asked for.
// PrepareReport notes the input and options, the sink from ReaderProblems adds the texts refused
// during reading, CollectGroups makes the per-game records, CollectDecisions sets what became of
// each game, and WriteReport saves it all. Apart from the sink, these steps return at once when no
// report is wanted. Game numbers and index positions count from 1, and both tables must still be
// filled when WriteReport runs.
std::string GroupKind(const Run& run) {
  const MacroEntry* macro = MacroEntryOf(run.options.macro);
  if (macro == nullptr) return "keys";
  // Tested before the options, so a partial macro is named by its window text even under
  // --contained.
  if (macro->partial()) return std::string(macro->window_text);
  // Must come before moves_only: OptionsOf sets that one for --contained too, and such a run would
  // be named "moves-only".
  if (run.options.contained) return "contained";
  return run.options.moves_only ? "moves-only" : "full";
}

std::string KeysText(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    if (!text.empty()) text += ',';
    text += key;
  }
  return text;
}

// A note on every copy that --contained joined to a longer one: how many
// plies it lacks, as the group listing says.
void NoteCopiesCutShort(Run& run) {
  RunReport& report = run.report;
  int first = 1;
  while (first <= run.index.count()) {
    const int group = run.index.at(first).group_number;
    int last = first;
    // Members of a group stand side by side in the sorted index, so the run ends at the first
    // other number. Records without a group are passed one at a time.
    while (group > 0 && last < run.index.count() && run.index.at(last + 1).group_number == group) {
      ++last;
    }
    int longest = 0;
    for (int p = first; p <= last && group > 0; ++p) {
      longest = std::max(longest, PliesOfMoves(run.index.at(p).key(kKeyMoves)));
    }
    for (int p = first; p <= last && group > 0; ++p) {
      const IndexRec& record = run.index.at(p);
      const int short_by = longest - PliesOfMoves(record.key(kKeyMoves));
      // The longest copies get no note: with copies of 80 and 74 plies, only the second gets one,
      // for 6. The range test keeps report.game() within the records made.
      if (short_by <= 0 || record.game_number < 1 || record.game_number > run.games.count()) {
        continue;
      }
      report.game(record.game_number).notes.push_back(PliesShortText(short_by));
    }
    first = last + 1;
  }
}

// "1.25 s" from `start` to `end` on the clock (a run past midnight too).
std::string TimeTaken(const TimeOfDay& start, const TimeOfDay& end) {
  auto hundredths = [](const TimeOfDay& t) {
    return ((t.hour * 60L + t.minute) * 60L + t.second) * 100L + t.hundredths;
  };
  constexpr long kDay = 24L * 60 * 60 * 100;
  // Adding a day before the remainder keeps the result from going negative past midnight:
  // 23:59:59.50 to 00:00:01.00 is 100 - 8639950 + 8640000 = 150, shown as "1.50 s". Whole days are
  // lost.
  const long taken = (hundredths(end) - hundredths(start) + kDay) % kDay;
  char text[32];
  std::snprintf(text, sizeof text, "%ld.%02ld s", taken / 100, taken % 100);
  return text;
}

// Ends the run, so when the JSON report fails the HTML page is not attempted.
void StopForReport(Run& run, const std::string& name, int error) {
  run.console.WriteMessageWindow("quillon: the report " + name + " could not be written (" +
                                 std::to_string(error) + ")\n");
  EndProgram(run.console, kExitStopped);
}

}  // namespace

bool WantsReport(const Run& run) {
  return !run.command_line.report.empty() || !run.command_line.report_html.empty();
}

// The sink holds `run` by reference and must not outlive it; `shown` is its own copy. Unattended,
// `shown` stays empty and the dialogue is skipped.
TextProblemSink ReaderProblems(Run& run) {
  TextProblemSink shown;
  if (!run.console.Unattended()) shown = ShowingTextProblems(run.console);
  return [&run, shown](const TextProblem& problem) {
    if (shown) shown(problem);
    // A text that was no game has its line; the other problems do not.
    const bool text = problem.line > 0;
    NotReadText not_read;
    if (text) {
      const std::vector<TagPair> pairs = HeaderTagPairs(problem.text);
      not_read.reason = problem.message;
      not_read.line = problem.line;
      not_read.offset = problem.offset;
      not_read.after = problem.games_before;
      not_read.white = PairValue(pairs, "White").value_or("");
      not_read.black = PairValue(pairs, "Black").value_or("");
      not_read.date = PairValue(pairs, "Date").value_or("");
      not_read.event = PairValue(pairs, "Event").value_or("");
    }
    if (run.console.Unattended()) {
      std::string line = " " + problem.message;
      if (text) {
        // Counts the games and the refused texts before this one: after 5 games and 1 refused
        // text, this is text 7. So texts_not_taken may go up only after the line is made.
        const int number = problem.games_before + run.texts_not_taken + 1;
        const bool players = !not_read.white.empty() || !not_read.black.empty();
        line = " Text " + std::to_string(number) + " at line " + std::to_string(problem.line) +
               (players ? " (" + not_read.white + " - " + not_read.black + ")" : "") + ": " +
               problem.message;
      }
      run.console.WriteMessageWindow(line + "\n");
    }
    // Every text the reader reports is one it could not take as a game.
    if (problem.kind == TextProblem::Kind::kRead) ++run.texts_not_taken;
    // Comes last because the move empties not_read, whose players the message line above still
    // needs.
    if (text && WantsReport(run)) run.report.not_read.push_back(std::move(not_read));
  };
}

void PrepareReport(Run& run) {
  if (!WantsReport(run)) return;
  const CommandLine& line = run.command_line;
  RunReport& report = run.report;
  run.report_started = run.clock.Now();
  run.report_date = run.clock.LocalDateTime();
  report.batch = line.batch;
  report.input_name = run.input_file_name;
  std::string ignored;
  int error = 0;
  std::int64_t size = 0;
  // Called for the size alone; the block is thrown away. A failure leaves input_size as it was and
  // does not stop the run.
  if (run.files.ReadBlock(run.input_file_name, 0, ignored, size, error)) report.input_size = size;
  ReportOptions& options = report.options;
  // 0 means no macro was given; it would otherwise become a string of one null character.
  if (line.macro != 0) options.macro = std::string(1, line.macro);
  options.keys = KeysText(line.keys);
  options.dup_keys = line.dup_keys;
  // Taken as typed, not from run.options: with --merge alone this stays false, although the run
  // compares moves only.
  options.moves_only = line.moves_only;
  options.merge = line.merge;
  options.contained = line.contained;
  options.accept = line.accept;
  options.accept_doubtful = line.accept_doubtful;
  options.rule = line.rule;
  options.write_back = line.write_back;
  options.existing = line.existing == ExistingFile::kAppend    ? "append"
                     : line.existing == ExistingFile::kReplace ? "replace"
                                                               : "";
  run.games.keep_texts_as_read = true;
}

void CollectGroups(Run& run) {
  if (!WantsReport(run)) return;
  RunReport& report = run.report;
  report.group_kind = GroupKind(run);
  report.games.assign(static_cast<std::size_t>(run.games.count()), GameRecord{});
  for (int number = 1; number <= run.games.count(); ++number) {
    report.game(number).line = run.games.game(number).source_line();
    report.game(number).offset = run.games.game(number).source_offset();
  }
  for (int position = 1; position <= run.index.count(); ++position) {
    const IndexRec& record = run.index.at(position);
    if (record.group_number <= 0 || record.game_number < 1 ||
        record.game_number > run.games.count()) {
      continue;
    }
    report.game(record.game_number).group = record.group_number;
    // Walking the index, not the game table, is what puts the members in sorted order.
    report.group(record.group_number).members.push_back(record.game_number);
  }
  if (run.options.contained) NoteCopiesCutShort(run);
}

void CollectDecisions(Run& run, const WriteCounts& counts) {
  if (!WantsReport(run)) return;
  RunReport& report = run.report;
  // RunProgram calls CollectGroups only when there are duplicate keys; without them the records
  // are made here, before decisions are stored in them.
  if (report.games.size() != static_cast<std::size_t>(run.games.count())) CollectGroups(run);
  for (int position = 1; position <= run.index.count(); ++position) {
    const IndexRec& record = run.index.at(position);
    if (record.game_number < 1 || record.game_number > run.games.count()) continue;
    Decision decision = Decision::kDropped;
    if (record.disposition == kToOutput) decision = Decision::kKept;
    // A game marked for resolving counts as dropped when no resolve file could take it.
    if (record.disposition == kToResolve && counts.resolve_written) decision = Decision::kResolve;
    report.game(record.game_number).decision = decision;
  }
  report.output_name = run.output_file_name;
  report.resolve_name = counts.resolve_name;
  report.dropped_name = run.command_line.dropped;
  report.counts.written = counts.written;
  report.counts.for_resolve = counts.for_resolve;
  // The writer counts every game not written to the output here, those for resolving included: 10
  // games with 7 written and 2 set aside give 3.
  report.counts.dups_dropped = counts.dropped;
  report.counts.to_dropped_file = counts.to_dropped_file;
}

void WriteReport(Run& run, int status) {
  if (!WantsReport(run)) return;
  run.report.status = status;
  int error = 0;
  const std::string& name = run.command_line.report;
  if (!name.empty() && !WriteReportFile(run.files, name, run.report, run.games, error)) {
    StopForReport(run, name, error);
  }
  const std::string& page = run.command_line.report_html;
  // The clock is read after the JSON report is written, so the time shown includes that work.
  const HtmlRunFacts facts{.macro = run.options.macro,
                           .date = run.report_date,
                           .time_taken = TimeTaken(run.report_started, run.clock.Now())};
  if (!page.empty() && !WriteHtmlReportFile(run.files, page, run.report, run.games, facts, error)) {
    StopForReport(run, page, error);
  }
}

}  // namespace quillon
