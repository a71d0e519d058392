// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_steps.h"

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "gametext/reader.h"
#include "platform/progress.h"
#include "run/file_selection.h"
#include "run/report_steps.h"
#include "run/sorted_output.h"
#include "settings/settings_file.h"
#include "sorting/duplicates.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"

namespace quillon {

// Carries out the single steps that RunProgram strings together. They pass their results on
// through the Run object: options and file names first, then the game table, the sorted index, the
// group marks and the written output. The order matters: LoadSettings needs the file name set by
// PrepareRunRecords, MarkGroups needs the index sorted by BuildAndSortIndex, and WriteOutput looks
// at how ReadGames ended. An internal error or a wrong option ends the program inside the step, so
// a step that returns can be followed by the next.
void ProgressLine(Console& console, std::string_view text) {
  console.BlankLine();
  console.WriteLine(text);
}

namespace {

constexpr std::int16_t kHintRuns = 4;  // runs that still get the help hint
constexpr std::int16_t kHintPauseTenths = 40;

}  // namespace

void ReadOptions(Run& run) {
  run.command_line = SeparateOptions(run.arguments);
  // Looked at before the error, so --help beside a wrong option still prints the help; with both
  // flags set, the help wins over the version.
  if (run.command_line.help || run.command_line.version) {
    run.console.Write(run.command_line.help ? UsageText() : VersionLine());
    QuitProgram(run.console);
  }
  if (!run.command_line.error.empty()) {
    run.console.WriteMessageWindow("quillon: " + run.command_line.error + "\n");
    EndProgram(run.console, kExitWrongOptions);
  }
  run.arguments = run.command_line.files;
  std::string argument;
  ReadCommandLine(run.console, run.arguments, argument);
}

void ReadGames(Run& run) {
  ProgressLine(run.console, " Reading games...");
  std::string message;
  // Reset before the read because the sink from ReaderProblems both counts in this field and
  // numbers the refused texts by it.
  run.texts_not_taken = 0;
  Progress progress(run.console);
  progress.Start(" Reading games", 0);
  ReadSplit split;
  split.threads = run.read_threads;
  const bool read =
      ReadGameFile(ReaderProblems(run), run.files, run.input_file_name, run.games, message,
                   run.input_read_to_end, BlockForm::kBest, &progress, split);
  progress.Finish();
  if (!read) {
    // A failed read holds none of the file's games either.
    run.input_read_to_end = false;
    ProgressLine(run.console, " Error reading games:");
    run.console.WriteLine("  " + message);
  }
}

RunOptions OptionsOf(const CommandLine& line) {
  // Copies are joined only where their moves agree, whatever their
  // comments; copies cut short are found by their moves alone.
  return RunOptions{.moves_only = line.moves_only || line.merge || line.contained,
                    .merge = line.merge,
                    .contained = line.contained};
}

void PrepareRunRecords(Run& run) {
  // Joined without a separator: a name_folder that is not empty has to end in one. An empty one
  // leaves the bare name.
  run.settings_file_name = run.name_folder + kSettingsFileName;
  run.options = OptionsOf(run.command_line);
  run.settings = RunRec{};
  run.input_file_name = kDefaultInputName;
  run.output_file_name = kDefaultOutputName;
}

int MarkGroups(Run& run) {
  InternalError error;
  // With any other macro --contained joins nothing here, though the moves alone are still
  // compared.
  const bool join_contained = run.options.contained && run.options.macro == Macro::kA;
  const int groups =
      MarkDuplicates(run.console, run.games, run.keys, run.index, error, join_contained);
  if (error) Terminate(run.console, error.message);
  return groups;
}

void LoadSettings(Run& run) {
  InternalError error;
  const SettingsRead read = ReadSettings(run.files, run.settings_file_name, run.settings, error);
  if (error) Terminate(run.console, error.message);
  if (read == SettingsRead::kRead) {
    // Only settings that were read are counted here; the early return keeps a good file away from
    // the defaults below.
    run.settings.run_counter = static_cast<std::int16_t>(run.settings.run_counter + 1);
    return;
  }
  // A damaged file gets a beep of its own before the message.
  if (read == SettingsRead::kDamaged) Beep(run.console);
  Beep(run.console);
  run.console.BlankLine();
  run.console.WriteLine(" Setting defaults (new version or .INI file missing)");
  // A folder or FIFO under the settings name is no settings file: say what
  // it is, as the file prompts do.
  const std::string kind =
      KindComplaint(IOUnit{run.console, run.files, run.name_folder}, run.settings_file_name);
  if (!kind.empty()) run.console.WriteLine(" File " + run.settings_file_name + kind);
  PressEnter(run.console);
  ClearConsole(run.console);
  // Wipes whatever an unsuccessful read may have left, so the defaults go into an empty record.
  run.settings = RunRec{};
  SetDefaultSettings(run.settings);
}

void ShowFirstRunsHint(Run& run) {
  // LoadSettings has already counted this run: a stored counter of 2 is 3 by now and shows the
  // hint, a stored 3 is 4 and does not.
  if (run.settings.run_counter >= kHintRuns) return;
  Beep(run.console);
  run.console.BlankLine();
  run.console.WriteLine(std::string(" Request Help at all prompts to see ") + "4.0" + " features");
  // A script has no one to read it; holding a piped run up helps nobody.
  if (run.console.InputIsTerminal()) Pause(run.clock, kHintPauseTenths);
}

void SelectFiles(Run& run) {
  FileChoice choice;
  choice.input_name = run.input_file_name;
  choice.output_name = run.output_file_name;
  choice.settings_file_name = run.settings_file_name;
  ChooseFiles(IOUnit{run.console, run.files, run.name_folder}, run.arguments, run.settings, choice);
  run.input_file_name = choice.input_name;
  run.output_file_name = choice.output_name;
  // The dropped games and the report may replace none of the run's files.
  const CommandLine& line = run.command_line;
  const IOUnit io{run.console, run.files, run.name_folder};
  // Built after the dialogue, because the names to protect are the chosen ones and not the
  // defaults offered.
  const std::vector<std::string> taken = {run.input_file_name, run.output_file_name,
                                          run.settings_file_name, run.settings.resolve_file_name};
  std::string complaint;
  if (!line.dropped.empty()) complaint = SideFileComplaint(io, "--dropped", line.dropped, taken);
  // The report is checked only when --dropped passed, so one complaint is shown at a time. Its
  // list also holds the dropped file, as the two may not share a name.
  if (complaint.empty() && !line.report.empty()) {
    std::vector<std::string> also = taken;
    also.push_back(line.dropped);
    complaint = SideFileComplaint(io, "--report", line.report, also);
  }
  // RunProgram saves the settings only after this step, so a refused name stops the run before
  // that save.
  if (!complaint.empty()) {
    run.console.WriteMessageWindow("quillon: " + complaint + "\n");
    EndProgram(run.console, kExitWrongOptions);
  }
}

void BuildAndSortIndex(Run& run) {
  InternalError error;
  const auto count = static_cast<std::uint64_t>(run.games.count());
  Progress progress(run.console);
  progress.Start(" Building indexes", count);
  // --contained reads the players of every game, not only of games whose
  // moves tie with another's.
  const KeyBuilding building =
      run.options.contained ? KeyBuilding::kEvery : KeyBuilding::kLaterWhereTied;
  BuildIndexRecords(run.games, run.keys, run.random, run.key_work_buffer, run.index, error,
                    run.options.moves_only, &progress, building);
  progress.Finish();
  // Checked before sorting, which relies on every record having been filled.
  if (error) Terminate(run.console, error.message);
  ProgressLine(run.console, " Done building indexes");
  progress.Start(" Sorting", count);
  // The range is 1 to the count, both included; with no games it is 1 to 0 and so empty.
  SortIndexTable(run.keys, run.index, 1, run.games.count(), error, &progress);
  progress.Finish();
  if (error) Terminate(run.console, error.message);
  ProgressLine(run.console, " Done sort");
}

// RunProgram calls this right after the file selection as well as at the end, so the names chosen
// are kept even if a later step stops the run.
void SaveSettings(Run& run) {
  CompactSettings(run.settings);
  WriteSettings(run.files, run.settings_file_name, run.settings);
}

void WriteOutput(Run& run) {
  const IOUnit io{run.console, run.files, run.name_folder};
  run.console.BlankLine();
  run.console.WriteLine(" Writing sorted games");
  // Writing back what was only part of the input would drop the rest.
  if ((!run.input_read_to_end || run.texts_not_taken > 0) &&
      SameFileName(io, run.input_file_name, run.output_file_name)) {
    run.output_file_name =
        AskOtherOutputName(io, run.input_file_name, run.output_file_name, run.settings_file_name,
                           run.input_read_to_end ? "holds text that was not taken as a game"
                                                 : "was not read to its end");
    // The output is no longer the input, so the settings must not go on recording a write-back
    // when they are saved at the end.
    run.settings.written_back = false;
    run.settings.written_back_name.clear();
  }
  WriteChoices choices;
  choices.dropped_name = run.command_line.dropped;
  // Worked out after a possible change of name. When true, the question about the existing output
  // offers overwriting instead of appending as its default.
  choices.write_back = SameFileName(io, run.input_file_name, run.output_file_name);
  WriteCounts counts;
  // The listed names are those the resolve file may not take; the output name is checked apart.
  // The counts are filled only when the files are in place, so a cancelled write leaves them as
  // constructed.
  if (!WriteSortedGames(io, run.settings, run.output_file_name, run.games, run.index,
                        {run.input_file_name, run.settings_file_name, run.command_line.dropped,
                         run.command_line.report},
                        choices, &counts)) {
    run.console.BlankLine();
    run.console.WriteLine(" Run cancelled");
  }
  // Runs after a cancelled write too, so the report still gets its records.
  CollectDecisions(run, counts);
  ReportTextsNotTaken(run);
}

void ReportTextsNotTaken(Run& run) {
  if (run.texts_not_taken == 0) return;
  // One test picks all the wording, so a single text gives "1 text of Trial.txt was not taken as a
  // game".
  const bool one = run.texts_not_taken == 1;
  run.console.BlankLine();
  run.console.WriteLine(" " + std::to_string(run.texts_not_taken) + (one ? " text" : " texts") +
                        " of " + run.input_file_name + (one ? " was" : " were") + " not taken as " +
                        (one ? "a game" : "games"));
}

void FinalWait(Run& run) {
  run.console.BlankLine();
  run.console.Write(" Done. Press Enter to exit... ");
  // The prompt has no line end, so it is flushed to be visible before the wait.
  run.console.Flush();
  std::string ignored;
  run.console.ReadLine(ignored, kReplyLength);
}

void SaveAndReleaseSettings(Run& run) {
  // Must come before the clearing below, or an empty record would be written over the user's
  // settings.
  SaveSettings(run);
  run.settings = RunRec{};
  run.options = RunOptions{};
}

}  // namespace quillon
