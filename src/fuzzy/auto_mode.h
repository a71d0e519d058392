// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The automatic resolution of fuzzy sets: the record that exists while a rule
// is installed, the menu that installs one, and the banner that names it.
// The rules themselves are in fuzzy/rules.h.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"
#include "settings/run_rec.h"

namespace quillon {

// The rules see at most this many games of a set; later games share the last
// entry of the per-set table.
constexpr int kRuleSetLimit = 9;
// Names and sites kept in the per-set table are cut to this length.
constexpr std::size_t kRuleTextLength = 31;

enum RuleNumber : std::uint8_t {
  kNoRule = 0,
  kRandomRule = 1,
  kLongestGameRule = 2,
  kHeaderRule = 3,
  kCombinationRule = 4,
};

// What the rules know of one game of the current set. The presentation fills
// the texts, year, round and result; the comparison bars the two counts.
struct RuleSetEntry {
  std::int16_t ply_count = 0;
  // "*" marks ending the game's comparison bar.
  std::int16_t trailing_conflicts = 0;
  std::int16_t year = 0;         // 0 when missing or not a number
  std::int16_t round = 0;        // 0 when missing or not all digits
  std::uint8_t result_code = 0;  // 1 White won, 2 draw, 3 Black won, 0 other
  std::string white;
  std::string black;
  std::string site;
};

struct AutoModeRec {
  std::uint8_t rule = kNoRule;
  // The proposed position '1'..'9'; 0 = none (not computed or interrupted).
  char calculated_choice = 0;
  std::int16_t set_size = 0;
  // Sets still to decide automatically; 0 or less = no countdown.
  std::int32_t iterations_left = 0;
  bool auto_active = false;
  // entries[p - 1] is position p.
  std::array<RuleSetEntry, kRuleSetLimit> entries{};

  RuleSetEntry& entry(int position) { return entries[static_cast<std::size_t>(position - 1)]; }
  const RuleSetEntry& entry(int position) const {
    return entries[static_cast<std::size_t>(position - 1)];
  }
};

// Creates the record when absent and takes the rule from the settings; '1' to
// '4' install that rule in both, any other character keeps the saved one. The
// calculated choice is cleared; with no rule the record is released. '0' is a
// caller's mistake and stops the run ("Logic 7283").
void InstallRule(Console& console, std::unique_ptr<AutoModeRec>& record, RunRec& settings,
                 char option);

// The rule menu with its help texts; returns when the user leaves it (Enter),
// chooses manual operation ("0": rule forgotten, record released) or installs
// a rule. A "q" reply ends the program.
void OptionsMenu(Console& console, std::unique_ptr<AutoModeRec>& record, RunRec& settings);

// Writes the line naming the rule in effect and the calculated choice (or an
// empty line); nothing for rule 0. A rule without a record stops the run
// ("Logic 5738").
void RuleBanner(Console& console, const AutoModeRec* record, std::uint8_t rule);

}  // namespace quillon
