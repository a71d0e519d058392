// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/presentation.h"

#include <algorithm>

#include "dialogue/dialogue.h"
#include "fuzzy/game_line.h"
#include "fuzzy/rules.h"
#include "gametext/game_table.h"
#include "text/strings.h"

namespace quillon {
namespace {

// Passing this number only brings a warning in PresentGroup; the games beyond it are still shown.
constexpr int kManyDuplicates = 250;

// Counts the run of neighbouring index places that carry `group`. `place` is a copy, so the
// caller's position does not move, and both bounds are tested before the index is read.
int CountGroup(const FuzzySession& session, int group, int place) {
  int size = 0;
  while (place <= session.game_count && place <= session.index.count() &&
         session.index.at(place).group_number == group) {
    ++size;
    ++place;
  }
  return size;
}

void WriteExcerpt(Console& console, const IndexRec& record, int move_number) {
  const std::string excerpt = NotationExcerpt(record, move_number);
  if (!excerpt.empty()) console.WriteLine("    " + excerpt);
}

void WriteGameLine(FuzzySession& session, const IndexRec& record, int position) {
  RuleSetEntry* entry = nullptr;
  // Positions past kRuleSetLimit all write to the last entry, each replacing the one before.
  // Without automatic mode the pointer stays null and nothing is stored.
  if (session.auto_mode) entry = &session.auto_mode->entry(std::min(position, kRuleSetLimit));
  std::string& line = session.line;
  line.assign(" ");
  AppendGameLine(line, record, position, entry);
  session.console.WriteLine(line);
}

}  // namespace

int PresentFuzzySet(FuzzySession& session, int group, int& place) {
  Console& console = session.console;
  const int first = place;
  const int size = CountGroup(session, group, place);
  // Moved before the early return and the drawing, so the caller continues behind the group;
  // `first` keeps the start for the loop.
  place = first + size;
  console.BlankLine();
  if (size == 0) return 0;

  for (int position = 1; position <= size; ++position) {
    const IndexRec& record = session.index.at(first + position - 1);
    if (position > 1) {
      // conflict_move belongs to a game and its successor, so game 2 of 3 shows an excerpt at game
      // 1's value above its line and one at its own value below.
      WriteExcerpt(console, record, session.index.at(first + position - 2).conflict_move);
    }
    WriteGameLine(session, record, position);
    if (position < size) {
      WriteExcerpt(console, record, record.conflict_move);
      // Starting at position 1 matters: DrawPair clears the replays of the previous set there.
      DrawPair(session, first + position - 1, first + position, position);
    }
  }
  if (session.auto_mode) {
    // Must follow the loop, since WriteGameLine and DrawPair fill the entries the rules read.
    // EvaluateSet stops the run for a set of one game.
    EvaluateSet(console, *session.auto_mode, size, session.settings, session.random);
  }
  return size;
}

int PresentGroup(FuzzySession& session, int group, int& place) {
  Console& console = session.console;
  int size = 0;
  while (place <= session.game_count && place <= session.index.count() &&
         session.index.at(place).group_number == group) {
    ++size;
    // The first warning comes with game 251 and is repeated for each later one.
    if (size > kManyDuplicates) console.WriteLine(" warning, max dups exceeded");
    console.BlankLine();
    console.WriteLine(" Dup #" + std::to_string(size));
    const IndexRec& record = session.index.at(place);
    for (int k = 1; k <= session.keys.key_count && k <= kMaxSortKeys; ++k) {
      console.WriteLine(" " + record.key(k).str());
    }
    ++place;
  }
  if (session.game_count > kManyGames && session.banner) {
    // Cleared with the beep, so later groups stay silent unless banner is set again.
    session.banner = false;
    Beep(console);
  }
  return size;
}

}  // namespace quillon
