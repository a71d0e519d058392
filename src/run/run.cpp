// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run.h"

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "fuzzy/resolution.h"
#include "gametext/reader.h"
#include "platform/progress.h"
#include "review/page_review.h"
#include "run/batch_run.h"
#include "run/report_steps.h"
#include "run/review_hooks.h"
#include "run/run_steps.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "text/strings.h"

namespace quillon {

namespace {

// The optional macro letter typed before the games are read.
void AskStartMacroLetter(Run& run) {
  run.keys.start_macro_letter = ' ';
  run.console.BlankLine();
  std::string reply =
      ReadReply(run.console, " Enter Macro letter (optional), or Press Enter > ", 9);
  CheckQuit(run.console, reply);
  CleanReply(reply);
  if (!reply.empty()) run.keys.start_macro_letter = reply[0];
}

void PrepareKeyTables(Run& run) {
  run.keys = SortKeyTable{.start_macro_letter = run.keys.start_macro_letter};
  AllocateIndexTable(run.index, run.games.count());
}

// Macro A: a hint for the first runs, then the page review of the groups.
void ReviewFullDuplicates(Run& run) {
  ShowFirstRunsHint(run);
  ReviewContext context{run.console,
                        run.games,
                        run.index,
                        run.settings,
                        run.scoring_trace,
                        run.options.moves_only,
                        WantsReport(run) ? &run.report : nullptr,
                        run.options.merge};
  context.contained = run.options.contained;
  ReviewPages(context, StandardReviewHooks(run.files, run.settings_file_name));
}

void ReleaseTables(Run& run) {
  // The records stand together in one pool and their keys' characters in a
  // few blocks: they go in a handful of frees, read in order.
  run.index.Clear();
  run.keys = SortKeyTable{};
  run.key_work_buffer.clear();
  run.key_work_buffer.shrink_to_fit();
  run.games.texts_as_read.clear();
  FreeGameTable(run.games);
}

}  // namespace

void RunProgram(Run& run) {
  Console& console = run.console;

  ReadOptions(run);
  if (run.command_line.batch) RunBatch(run);
  PrepareRunRecords(run);
  LoadSettings(run);
  SelectFiles(run);
  SaveSettings(run);

  AskStartMacroLetter(run);
  run.key_work_buffer.assign(kKeyWorkBufferLength, '\0');
  PrepareReport(run);
  ReadGames(run);
  const int games_read = run.games.count();

  PrepareKeyTables(run);
  if (games_read > kManyGames) Beep(console);
  EnterSortKeys(console, games_read, run.keys, run.options);
  // Only the full duplicates of macro A are copies of one game to join.
  if (run.options.merge && run.options.macro != Macro::kA) {
    ProgressLine(console, " --merge joins the copies of macro A only: this run joins none");
  }
  BuildAndSortIndex(run);
  if (run.keys.dup_key_count > 0) {
    const int groups = MarkGroups(run);
    CollectGroups(run);
    if (groups > 0) {
      ProgressLine(console, " Done setting dups");
      // Macro A runs go to the page review of full duplicates, every other
      // run to the fuzzy resolution dialogue.
      if (run.options.macro == Macro::kA) {
        ReviewFullDuplicates(run);
      } else {
        ResolveGroups(console, run.index, games_read, run.keys, run.options, run.settings,
                      run.random, WantsReport(run) ? &run.report : nullptr);
      }
    }
  }

  WriteOutput(run);
  // A run that had no game to work on says so to a script.
  const int status = games_read == 0 ? kExitNoGames : kExitDone;
  WriteReport(run, status);
  ReleaseTables(run);
  if (games_read > kManyGames) Beep(console);
  FinalWait(run);
  SaveAndReleaseSettings(run);
  EndProgram(console, status);
}

}  // namespace quillon
