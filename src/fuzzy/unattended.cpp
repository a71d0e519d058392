// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/unattended.h"

#include <memory>
#include <set>

#include "fuzzy/auto_mode.h"
#include "fuzzy/presentation.h"
#include "fuzzy/session.h"
#include "sorting/macros.h"

namespace quillon {

namespace {

// The games of the set at set_start other than position `kept` are deleted,
// as the reply of that one keep number does.
void KeepOnly(IndexTable& index, int set_start, int set_size, int kept) {
  for (int k = 1; k <= set_size; ++k) {
    if (k != kept) index.at(set_start + k - 1).disposition = kDeleted;
  }
}

}  // namespace

std::function<void(const IndexRec&, const std::string&)> GameNotes(Console& console,
                                                                   RunReport* report) {
  auto noted = std::make_shared<std::set<int>>();
  return [&console, report, noted](const IndexRec& record, const std::string& note) {
    if (!noted->insert(record.game_number).second) return;
    if (report != nullptr && record.game_number >= 1 &&
        static_cast<std::size_t>(record.game_number) <= report->games.size()) {
      report->game(record.game_number).notes.push_back(note);
    }
    if (console.Unattended()) {
      // Keys 3 and 4 of a macro run are White and Black.
      console.WriteMessageWindow(" Game " + std::to_string(record.game_number) + " (" +
                                 std::string(record.key(3).bytes()) + " - " +
                                 std::string(record.key(4).bytes()) + "): " + note + "\n");
    }
  };
}

void ResolveGroupsUnattended(Console& console, IndexTable& index, int game_count,
                             const SortKeyTable& keys, const RunOptions& options, RunRec& settings,
                             std::mt19937& random, int rule, RunReport* report) {
  const MacroEntry* macro = MacroEntryOf(options.macro);
  const bool range = macro != nullptr && macro->partial();
  // Without a rule nothing is decided: every game stays where it is.
  if (!range || rule < 1 || rule > 4) return;
  FuzzySession session(console, index, keys, settings, random, options.macro,
                       std::min(game_count, index.count()));
  session.note_game = GameNotes(console, report);
  InstallRule(console, session.auto_mode, settings, static_cast<char>('0' + rule));
  AutoModeRec& record = *session.auto_mode;
  int place = 1;
  for (int group = 1;; ++group) {
    while (place <= session.game_count && index.at(place).group_number != group) ++place;
    if (place > session.game_count) break;
    const int set_start = place;
    // Auto mode was running when the set came up: a set it cannot decide
    // ends it and gets Enter. Otherwise the set was asked about and gets
    // "a", which presents it again.
    const bool was_running = record.auto_active;
    int set_size = PresentFuzzySet(session, group, place);
    bool decided = record.auto_active && record.calculated_choice != 0;
    bool interrupt = !decided;
    if (!decided && !was_running) {
      record.auto_active = record.calculated_choice != 0;
      place = set_start;
      set_size = PresentFuzzySet(session, group, place);
      decided = record.auto_active && record.calculated_choice != 0;
      interrupt = !decided;
    }
    if (decided) KeepOnly(index, set_start, set_size, record.calculated_choice - '0');
    if (report != nullptr) {
      GroupWhy& why = report->group(group).why;
      why.by = decided ? DecidedBy::kRule : DecidedBy::kNobody;
      why.rule = rule;
      why.interrupt = interrupt;
    }
  }
  session.comparison.reset();
}

}  // namespace quillon
