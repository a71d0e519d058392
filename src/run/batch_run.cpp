// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/batch_run.h"

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "fuzzy/unattended.h"
#include "platform/batch_console.h"
#include "review/unattended_review.h"
#include "run/file_selection.h"
#include "run/report_steps.h"
#include "run/run_steps.h"
#include "run/sorted_output.h"
#include "settings/settings_file.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"

namespace quillon {

namespace {

// Carries out a whole sort from the command line without asking anything: it settles the file
// names, reads and sorts the games, decides the duplicate groups, writes the output and the
// report, and ends the program with a status. The steps share one Run, each building on what
// earlier steps left in it, so their order matters. A choice that cannot be settled from the
// options ends the run through Refuse, which does not return, so the code after a failed check can
// rely on the check having passed.
[[noreturn]] void Refuse(Run& run, int status, const std::string& complaint) {
  run.console.WriteMessageWindow("quillon: " + complaint + "\n");
  EndProgram(run.console, status);
}

// An empty name means the file is not wanted and passes unchecked. `others` holds the names
// already settled, which the complaint check compares against. `existing_needs_choice` makes an
// existing file an error unless the options say how to treat it.
void CheckSideFile(Run& run, const IOUnit& io, const char* option, const std::string& name,
                   const std::vector<std::string>& others, bool existing_needs_choice) {
  if (name.empty()) return;
  const std::string complaint = SideFileComplaint(io, option, name, others);
  if (!complaint.empty()) Refuse(run, kExitWrongOptions, complaint);
  if (existing_needs_choice && run.command_line.existing == ExistingFile::kAsk &&
      FileExists(io, name)) {
    Refuse(run, kExitWrongOptions, name + " exists: give --append or --replace");
  }
}

// The input, output, resolve, dropped and report names from the options,
// each checked before anything is read or written.
void ChooseBatchFiles(Run& run) {
  const CommandLine& line = run.command_line;
  const IOUnit io{run.console, run.files, run.name_folder};
  std::string input = line.files[1];
  // A bad name is refused without being looked up, because the second test runs only when the
  // first one passes.
  if (IsBadFileName(input) || !FindInputFile(io, kDefaultExtensions, input)) {
    const std::string kind = KindComplaint(io, input);
    Refuse(run, kExitNoGames, "input file " + input + (kind.empty() ? " does not exist" : kind));
  }
  run.input_file_name = input;

  std::string output = line.write_back ? input : line.output;
  if (output.empty()) output = kDefaultOutputName;
  // Without write-back, "sorted" becomes "sorted.txt" while "sorted.pgn" stays as it is. This
  // comes before the comparisons below, so that they test the name that will really be written.
  if (!line.write_back && output.find('.') == std::string::npos) output += ".txt";
  if (!line.write_back && SameFileName(io, output, input)) {
    Refuse(run, kExitWrongOptions,
           "--output " + output + " is the input: use --write-back to write over it");
  }
  const std::string refusal = OutputRefusal(io, output, "");
  if (!refusal.empty()) Refuse(run, kExitWrongOptions, "output " + output + refusal);
  // Write-back is left out here because its output is the input, which has just been found to
  // exist.
  if (!line.write_back && line.existing == ExistingFile::kAsk && FileExists(io, output)) {
    Refuse(run, kExitWrongOptions, output + " exists: give --append or --replace");
  }
  run.output_file_name = output;

  // The option wins over the name in the settings, so the defaults must be set before this
  // function runs. An existing resolve file needs --append or --replace only when it was named by
  // the option.
  std::string resolve = line.resolve.empty() ? run.settings.resolve_file_name : line.resolve;
  CheckSideFile(run, io, "--resolve", resolve, {input, output}, !line.resolve.empty());
  run.settings.resolve_file_name = resolve;
  CheckSideFile(run, io, "--dropped", line.dropped, {input, output, resolve}, true);
  // The two reports pass false, so an existing report file does not stop the run. Each call also
  // lists the side files settled before it, which is why the order of these calls matters.
  CheckSideFile(run, io, "--report", line.report, {input, output, resolve, line.dropped}, false);
  CheckSideFile(run, io, "--report-html", line.report_html,
                {input, output, resolve, line.dropped, line.report}, false);
}

void SortBatchGames(Run& run) {
  const CommandLine& line = run.command_line;
  // A blank start letter stands for no macro; the keys then come from the lists in the options.
  run.keys = SortKeyTable{.start_macro_letter = line.macro != 0 ? line.macro : ' '};
  AllocateIndexTable(run.index, run.games.count());
  if (line.macro != 0) {
    EnterSortKeys(run.console, run.games.count(), run.keys, run.options);
  } else {
    EnterSortKeysFromList(run.console, run.games.count(), line.keys, line.dup_keys, run.keys,
                          run.options);
  }
  // The index must already have room for every game and the sort keys must be entered by now.
  BuildAndSortIndex(run);
}

// The review or resolution the interactive run would do, deciding as the
// options say; its screens are kept off standard error.
void DecideGroups(Run& run) {
  if (run.keys.dup_key_count <= 0) return;
  const int groups = MarkGroups(run);
  // Called even when no group was found, so it must stay ahead of the return below.
  CollectGroups(run);
  if (groups <= 0) return;
  ProgressLine(run.console, " Done setting dups");
  // Stays null when no report is wanted, and the group recording is then skipped.
  RunReport* report = WantsReport(run) ? &run.report : nullptr;
  MutedConsole screens(run.console);
  const CommandLine& line = run.command_line;
  if (run.options.macro == Macro::kA) {
    // accept_doubtful counts only together with accept: alone it still gives kKeepAll, both give
    // kEveryGroup, and accept alone gives kPlainGroups.
    const AcceptPages accept = !line.accept           ? AcceptPages::kKeepAll
                               : line.accept_doubtful ? AcceptPages::kEveryGroup
                                                      : AcceptPages::kPlainGroups;
    ReviewContext context{screens,      run.games,         run.index,
                          run.settings, run.scoring_trace, run.options.moves_only,
                          report,       run.options.merge};
    context.contained = run.options.contained;
    AcceptPagesUnattended(context, accept, report);
  } else {
    ResolveGroupsUnattended(screens, run.index, run.games.count(), run.keys, run.options,
                            run.settings, run.random, line.rule, report);
  }
}

void WriteBatchOutput(Run& run) {
  const IOUnit io{run.console, run.files, run.name_folder};
  ProgressLine(run.console, " Writing sorted games");
  // Writing back what was only part of the input would drop the rest.
  if ((!run.input_read_to_end || run.texts_not_taken > 0) &&
      SameFileName(io, run.input_file_name, run.output_file_name)) {
    // Only writing over the input is refused; a partial input may still go to another file. If the
    // input was cut short and also held texts not taken, the message names the cut.
    Refuse(run, kExitStopped,
           "input " + run.input_file_name +
               (run.input_read_to_end ? " holds text that was not taken as a game"
                                      : " was not read to its end") +
               " and is not written back");
  }
  WriteChoices choices;
  // Writing back replaces the input, which the option says to do.
  choices.existing =
      run.command_line.write_back ? ExistingFile::kReplace : run.command_line.existing;
  choices.resolve_name = run.settings.resolve_file_name;
  choices.dropped_name = run.command_line.dropped;
  // The writing reads the order and the dispositions alone: the keys'
  // memory goes back before the output's bytes are made.
  run.index.DropKeys();
  WriteCounts counts;
  // The counts are filled here for CollectDecisions, so the decisions are gathered only after a
  // successful write.
  if (!WriteSortedGames(io, run.settings, run.output_file_name, run.games, run.index,
                        {run.input_file_name}, choices, &counts)) {
    Refuse(run, kExitStopped, "output " + run.output_file_name + " could not be written");
  }
  CollectDecisions(run, counts);
  ReportTextsNotTaken(run);
}

}  // namespace

void RunBatch(Run& run) {
  run.options = OptionsOf(run.command_line);
  run.settings = RunRec{};
  // No settings file: a script neither depends on nor changes the saved
  // settings, so every run starts from the defaults.
  SetDefaultSettings(run.settings);
  ChooseBatchFiles(run);
  PrepareReport(run);
  run.key_work_buffer.assign(kKeyWorkBufferLength, '\0');
  ReadGames(run);
  // A run without games skips sorting and deciding, yet still goes through the output and report
  // steps and then ends with kExitNoGames.
  const int status = run.games.count() == 0 ? kExitNoGames : kExitDone;
  if (status == kExitDone) {
    SortBatchGames(run);
    DecideGroups(run);
  }
  WriteBatchOutput(run);
  WriteReport(run, status);
  EndProgram(run.console, status);
}

}  // namespace quillon
