// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "fuzzy/rules.h"

namespace quillon {
namespace {

// Interrupt levels: names and results; and years; and long conflicting endings.
constexpr int kLevelLongest = 0;
constexpr int kLevelHeader = 1;
constexpr int kLevelCombination = 2;

}  // namespace

// Runs the installed rule over the entries already stored for the set and leaves its pick in
// calculated_choice as a digit character. An interrupt from InterruptTest overrides that pick and
// ends automatic mode.
void EvaluateSet(Console& console, AutoModeRec& record, int set_size, const RunRec& settings,
                 std::mt19937& random) {
  if (set_size < 2) Terminate(console, "TEMP *** 2359");
  // Larger sets are judged by their first kRuleSetLimit entries only, so the loops and the modulo
  // below stay within the stored positions.
  record.set_size = static_cast<std::int16_t>(set_size > kRuleSetLimit ? kRuleSetLimit : set_size);

  bool interrupt = false;
  int choice = 0;
  switch (record.rule) {
    case kRandomRule:
      // A plain modulo keeps the choice the same on every standard library
      // for a given seed; its bias over 2^32 values is negligible.
      choice = 1 + static_cast<int>(random() % static_cast<std::uint32_t>(record.set_size));
      break;
    case kLongestGameRule: {
      interrupt = InterruptTest(record, kLevelLongest, settings.date_variation);
      const CandidateSet longest = LongestGames(record);
      // HeaderChoice stops the run for fewer than two candidates, so a single longest game is
      // picked here and only ties are passed on.
      if (longest.count() == 1) {
        for (int p = 1; p <= record.set_size; ++p) {
          if (longest.test(static_cast<std::size_t>(p))) choice = p;
        }
      } else {
        choice = HeaderChoice(console, record, longest, settings);
      }
      break;
    }
    case kHeaderRule:
      interrupt = InterruptTest(record, kLevelHeader, settings.date_variation);
      choice = HeaderChoice(console, record, AllPositions(record), settings);
      break;
    case kCombinationRule:
      interrupt = InterruptTest(record, kLevelCombination, settings.date_variation);
      choice = HeaderChoice(console, record, MajorityFilter(console, record), settings);
      break;
    default:
      Terminate(console, "TEMP 5127");
  }
  record.calculated_choice = static_cast<char>('0' + choice);

  if (interrupt) {
    Beep(console);
    // Setting 1 makes the countdown below reach 0 in this same call, whatever number of sets was
    // left.
    record.iterations_left = 1;
  }
  if (record.iterations_left > 0) {
    --record.iterations_left;
    if (record.iterations_left == 0) {
      record.auto_active = false;
      // This is the zero character, not '0'. When the count simply runs out, as from 1 to 0, the
      // choice for this last set stays.
      if (interrupt) record.calculated_choice = 0;
    }
  }
}

}  // namespace quillon
