// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/resolution.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "fuzzy/auto_mode.h"
#include "fuzzy/presentation.h"
#include "fuzzy/unattended.h"
#include "platform/progress.h"
#include "sorting/macros.h"
#include "text/strings.h"

namespace quillon {
namespace {

// Walks the sorted index table group by group, shows each set and turns one reply into disposition
// marks on its records. ResolveGroups drives the loop: a presenter draws the set, AskForReply
// returns either the rule's choice or a typed answer, and ReadKeepNumbers or SetAside marks the
// records. Replies for help, options and auto mode decide nothing; they change the session and the
// same set is presented again. The session carries the installed rule, the calculated choice and
// the banner flag from one step to the next, so the set must be presented before a reply is asked
// for.
constexpr std::size_t kTopicReplyLength = 9;

void WriteGeneralHelp(Console& console) {
  console.BlankLine();
  console.WriteLine(" Resolving conflicting scores (partial or fuzzy duplicates)");
  console.BlankLine();
  console.WriteLine(" Valid choices:");
  console.BlankLine();
  console.WriteLine(" <Enter> (all presented games are written to main output)");
  console.WriteLine("   r   - resolve (games sent to a second output file)");
  console.WriteLine("   2   - (example) game #2 will be kept, #1 will be deleted");
  console.WriteLine("   2 3 - (example) games #2 & 3 kept, #1 deleted");
  console.WriteLine("   0   - (zero) after verification, all games in set deleted");
  console.WriteLine("   o   - options (setup or change auto mode)");
  console.WriteLine("   a   - auto (begin auto mode using current selection rule)");
}

// Waits for Enter after the text because HelpTopics prints its menu again as soon as this returns.
void WriteSuggestions(Console& console) {
  static constexpr std::string_view kLines[] = {
      "",
      " Suggestions for manual resolution",
      "",
      " While this dialogue waits for your choice, a separate chess board program",
      " can open the same input file and play through each game of a conflict.",
      " The game numbers at the right end of the comparison bars tell which games",
      " to load. A second board program, or a second board window, can show the",
      " other game of the pair at the same time, so both can be stepped through",
      " side by side up to the moves marked with \"*\".",
      "",
      " The right game cannot always be chosen without research. Major conflicts",
      " can be sent to the resolve file (r) and examined with a chess engine.",
      " One way is to keep one copy of the resolve file in the engine's own",
      " format and one in text form for this program, so that both look at the",
      " same games in the same order.",
      "",
      " When the analysis is done, pick the best game of the set by its number",
      " (for example 2) at this prompt and go on to the next fuzzy set.",
  };
  for (std::string_view line : kLines) console.WriteLine(line);
  PressEnter(console);
}

// Positions the user keeps; 0 is unused.
using KeepSet = std::vector<bool>;

// Marks nothing until the whole reply has been read: numbers collect in `keep`, and the records
// are touched in one pass at the end. A return from inside the loop therefore leaves the set as it
// was. With set_start 5, set_size 3 and the reply "2 3", only record 5 is deleted.
void ReadKeepNumbers(FuzzySession& session, std::string reply, int set_start, int set_size) {
  Console& console = session.console;
  for (char& c : reply) {
    // Separators become blanks, so "2-5" names the two games 2 and 5, not the range between them,
    // and "#2,#3" reads like "2 3".
    if (c == ',' || c == '-' || c == '#') c = ' ';
  }
  Squeeze(reply);

  // One flag more than the set has games, so that positions index it directly from 1. A number
  // typed twice sets the same flag again and does no harm.
  KeepSet keep(static_cast<std::size_t>(set_size) + 1, false);
  while (!reply.empty() && reply[0] != 'X' && reply[0] != 'R') {
    const std::string word = WordAt(reply, 1);
    const std::int32_t k = TextToInt(word);
    if (k >= 1 && k <= set_size) {
      keep[static_cast<std::size_t>(k)] = true;
    } else {
      // Only a reply that is nothing but "0" asks for the deletion of the set. In "0 2" the 0 is
      // reported as invalid like any other number outside 1 to set_size.
      const bool zero = reply == "0";
      if (!zero) {
        console.BlankLine();
        console.WriteLine(" #" + std::to_string(k) + " invalid (ignored)");
      }
      console.BlankLine();
      if (!zero) {
        // The re-entered line replaces all that was left of the old reply, while numbers accepted
        // before the bad one stay in `keep`.
        console.WriteLine(" > " + reply + "  <--reenter");
        reply = ReadReply(console, " > ");
        CheckQuit(console, reply);
        // Enter here means what it means at the set's prompt: keep them all.
        // Deleting a whole set takes a 0 and its confirmation.
        if (reply.find_first_not_of(" \t") == std::string::npos) return;
      }
      // Tested after the re-entry, not as its alternative, so that a 0 typed there also has to
      // pass the confirmation. Enter at the confirmation empties the reply and ends the loop; if
      // no number was accepted before, every game of the set is then deleted.
      if (reply == "0") {
        reply = ReadReply(console, " All will be deleted unless \"Keep\" numbers are entered > ");
        CheckQuit(console, reply);
      }
    }
    // Retyping the rejected word (or 0 at the confirmation) adds nothing.
    const std::size_t at = reply.find(word);
    // Takes the handled word out so that the loop moves on: "2 3" leaves "3" for the next pass.
    // The search can fail because the reply may have been replaced since `word` was read.
    if (at != std::string::npos) reply.erase(at, word.size());
    Squeeze(reply);
  }

  if (!reply.empty() && reply[0] == 'R') return;
  for (int k = 1; k <= set_size; ++k) {
    if (keep[static_cast<std::size_t>(k)]) continue;
    session.index.at(set_start + k - 1).disposition = kDeleted;
    console.WriteLine(" Dup #" + std::to_string(k) + " deleted");
  }
}

// Marks the whole set, since a conflict is examined with all its games together. Index positions
// count from 1, hence the - 1 when k is added to set_start.
void SetAside(FuzzySession& session, int set_start, int set_size) {
  for (int k = 1; k <= set_size; ++k) {
    session.index.at(set_start + k - 1).disposition = kToResolve;
    session.console.WriteLine(" Dup #" + std::to_string(k) + " set aside for resolution");
  }
}

// The reply returned is never empty, so callers may read its first character. While auto mode runs
// and the rule has made a choice, that choice comes back as if typed and takes the same path as a
// keep number. A calculated choice of 0 means the rule could not decide, and the user is asked
// even in auto mode.
std::string AskForReply(FuzzySession& session, bool range) {
  Console& console = session.console;
  AutoModeRec* record = session.auto_mode.get();
  if (record != nullptr && record->auto_active && record->calculated_choice != 0) {
    return std::string(1, record->calculated_choice);
  }
  console.BlankLine();
  std::string_view prompt;
  if (range && session.banner) {
    RuleBanner(console, record, session.settings.installed_rule);
    prompt = " <Enter> keep all, o-options, h-help, r-resolve, keep number(s) > ";
    // The long prompt and the rule banner appear once; later sets get the short prompt until a
    // help, options or auto reply turns the flag on again in ResolveGroups.
    session.banner = false;
  } else if (range) {
    if (record != nullptr && record->calculated_choice != 0) {
      console.WriteLine(" calculated choice: " + std::string(1, record->calculated_choice));
    }
    prompt = " <Enter> keep all / a, o, h, r / keep number(s) > ";
  } else {
    prompt = " <Enter> keep all, h-help, r-resolve, keep number(s) > ";
  }
  std::string reply = ReadReply(console, prompt);
  CleanReply(reply);
  // Enter becomes "X" here, which ResolveGroups takes as keeping every game.
  if (reply.empty()) reply = "X";
  CheckQuit(console, reply);
  return reply;
}

// The "a" reply: auto mode on with the calculated choice, optionally for a
// number of sets.
void StartAuto(FuzzySession& session, const std::string& reply) {
  Console& console = session.console;
  AutoModeRec* record = session.auto_mode.get();
  // With no rule installed there is nothing to automate, so the options menu opens instead. The
  // caller then presents the set again, now with any rule chosen there.
  if (record == nullptr) {
    Beep(console);
    OptionsMenu(console, session.auto_mode, session.settings);
    return;
  }
  // The rule left no choice for the set on screen, so this set has to be answered by hand before
  // auto mode can start.
  if (record->calculated_choice == 0) {
    Beep(console);
    console.BlankLine();
    console.WriteLine(" interrupt, make choice");
    record->auto_active = false;
    return;
  }
  record->auto_active = true;
  // What follows the "a" is the optional count: "a 5" gives "5" and sets the countdown to 6. The
  // sum is made in 64 bits because adding 1 to the largest 32-bit count would overflow.
  std::string count = reply.substr(1);
  Squeeze(count);
  if (IsAllDigits(count)) {
    // A file may hold more sets than 16 bits count: the countdown is 32 bits
    // wide, and a count beyond it stands for all of them.
    record->iterations_left = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{TextToInt(count)} + 1, INT32_MAX));
  }
}

}  // namespace

// Shows the menu again after each topic. Enter leaves quietly, an unknown reply leaves with a
// beep, and either way the caller goes back to the set.
void HelpTopics(FuzzySession& session) {
  Console& console = session.console;
  for (;;) {
    console.BlankLine();
    console.WriteLine(" Help topics (press Enter to exit)");
    console.WriteLine("   1 - general");
    console.WriteLine("   2 - manual resolution suggestions");
    console.WriteLine("   3 - auto modes and rules");
    std::string reply = ReadReply(console, " > ", kTopicReplyLength);
    CheckQuit(console, reply);
    Squeeze(reply);
    if (reply.empty()) return;
    if (reply == "1") {
      WriteGeneralHelp(console);
    } else if (reply == "2") {
      WriteSuggestions(console);
    } else if (reply == "3") {
      OptionsMenu(console, session.auto_mode, session.settings);
    } else {
      Beep(console);
      return;
    }
  }
}

void ResolveGroups(Console& console, IndexTable& index, int game_count, const SortKeyTable& keys,
                   const RunOptions& options, RunRec& settings, std::mt19937& random,
                   RunReport* report) {
  // The session's game count is the smaller of the two, which keeps the scan below inside the
  // index table.
  FuzzySession session(console, index, keys, settings, random, options.macro,
                       std::min(game_count, index.count()));
  const MacroEntry* macro = MacroEntryOf(options.macro);
  const bool range = macro != nullptr && macro->partial();
  if (report != nullptr) session.note_game = GameNotes(console, report);

  console.BlankLine();
  console.WriteLine(" Dups marked \"R - Resolve\" are deleted from output");
  console.WriteLine(" and written to a second file");
  console.BlankLine();
  console.Write(" Sorted games found with identical notation in move range ");
  console.WriteLine(macro != nullptr ? macro->window_text : std::string_view());
  // A rule saved by an earlier run is active again.
  if (range) InstallRule(console, session.auto_mode, settings, ' ');

  // Sets decided by a rule follow each other without a wait: the progress
  // line shows how far they have got.
  Progress progress(console);
  progress.Start(" Comparing games", static_cast<std::uint64_t>(session.game_count));
  int place = 1;
  // Group numbers must ascend through the table without a gap: the scan only moves forward, and
  // the first number it cannot find ends the loop. Records with other numbers between two groups
  // are passed over.
  for (int group = 1;; ++group) {
    while (place <= session.game_count && index.at(place).group_number != group) ++place;
    if (place > session.game_count) break;
    const int set_start = place;
    const AutoModeRec* record = session.auto_mode.get();
    if (record != nullptr && record->auto_active) progress.Tick(static_cast<std::uint64_t>(place));

    for (;;) {
      // Every pass starts from the set's first record again, because a help, options or auto reply
      // leads to a second presentation of the same set.
      place = set_start;
      const int set_size =
          range ? PresentFuzzySet(session, group, place) : PresentGroup(session, group, place);
      // Tests the same condition as AskForReply, and before the reply is acted on, so the report
      // tells a rule's choice from a typed one. The auto mode record is read afresh on each pass
      // since the options menu can install or replace it.
      const bool by_rule = session.auto_mode != nullptr && session.auto_mode->auto_active &&
                           session.auto_mode->calculated_choice != 0;
      const std::string reply = AskForReply(session, range);
      const char first = reply[0];
      if (first == 'H' || first == 'O' || first == 'A') {
        if (first == 'H') HelpTopics(session);
        if (first == 'O') OptionsMenu(console, session.auto_mode, settings);
        if (first == 'A') StartAuto(session, reply);
        session.banner = true;
        continue;
      }
      if (first == 'R') {
        SetAside(session, set_start, set_size);
      } else if (first != 'X') {
        ReadKeepNumbers(session, reply, set_start, set_size);
      }
      if (report != nullptr) {
        GroupWhy& why = report->group(group).why;
        why.by = by_rule ? DecidedBy::kRule : DecidedBy::kUser;
        why.rule = session.auto_mode != nullptr ? session.auto_mode->rule : 0;
        why.has_reply = !by_rule;
        // Enter is what the dialogue reads as "X".
        why.reply = by_rule || first == 'X' ? std::string() : reply;
      }
      break;
    }
  }
  progress.Finish();
  session.comparison.reset();
}

}  // namespace quillon
