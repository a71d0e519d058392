#include "run/report_steps.h"

#include "dialogue/dialogue.h"
#include "report/report_json.h"
#include "sorting/macros.h"

namespace quillon {

namespace {

std::string GroupKind(const Run& run) {
  const MacroEntry* macro = MacroEntryOf(run.options.macro);
  if (macro == nullptr) return "keys";
  if (macro->partial()) return std::string(macro->window_text);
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

}  // namespace

bool WantsReport(const Run& run) { return !run.command_line.report.empty(); }

void PrepareReport(Run& run) {
  if (!WantsReport(run)) return;
  const CommandLine& line = run.command_line;
  RunReport& report = run.report;
  report.batch = line.batch;
  report.input_name = run.input_file_name;
  std::string ignored;
  int error = 0;
  std::int64_t size = 0;
  if (run.files.ReadBlock(run.input_file_name, 0, ignored, size, error)) report.input_size = size;
  ReportOptions& options = report.options;
  if (line.macro != 0) options.macro = std::string(1, line.macro);
  options.keys = KeysText(line.keys);
  options.dup_keys = line.dup_keys;
  options.moves_only = line.moves_only;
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
  for (int position = 1; position <= run.index.count(); ++position) {
    const IndexRec& record = run.index.at(position);
    if (record.group_number <= 0 || record.game_number < 1 ||
        record.game_number > run.games.count()) {
      continue;
    }
    report.game(record.game_number).group = record.group_number;
    report.group(record.group_number).members.push_back(record.game_number);
  }
}

void CollectDecisions(Run& run, const WriteCounts& counts) {
  if (!WantsReport(run)) return;
  RunReport& report = run.report;
  if (report.games.size() != static_cast<std::size_t>(run.games.count())) CollectGroups(run);
  for (int position = 1; position <= run.index.count(); ++position) {
    const IndexRec& record = run.index.at(position);
    if (record.game_number < 1 || record.game_number > run.games.count()) continue;
    Decision decision = Decision::kDropped;
    if (record.disposition == kToOutput) decision = Decision::kKept;
    if (record.disposition == kToResolve && counts.resolve_written) decision = Decision::kResolve;
    report.game(record.game_number).decision = decision;
  }
  report.output_name = run.output_file_name;
  report.resolve_name = counts.resolve_name;
  report.dropped_name = run.command_line.dropped;
  report.counts.written = counts.written;
  report.counts.for_resolve = counts.for_resolve;
  report.counts.dups_dropped = counts.dropped;
  report.counts.to_dropped_file = counts.to_dropped_file;
}

void WriteReport(Run& run, int status) {
  if (!WantsReport(run)) return;
  run.report.status = status;
  int error = 0;
  const std::string& name = run.command_line.report;
  if (!WriteReportFile(run.files, name, run.report, run.games, error)) {
    run.console.WriteMessageWindow("quillon: the report " + name + " could not be written (" +
                                   std::to_string(error) + ")\n");
    EndProgram(run.console, kExitStopped);
  }
}

}  // namespace quillon
