// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the per-set table of the auto-mode record from short game
// descriptions, as the presentation and the bars would have filled it.

#include <initializer_list>
#include <string>

#include "fuzzy/auto_mode.h"

namespace quillon::testing {

// Describes one game through defaults, so a test names only the fields in which a game departs
// from the others. MakeSet copies such descriptions in order into the entries of a fresh record,
// and MakePlies does the same for bare ply counts. Both store the number of filled entries as the
// set size at the end.
struct GameFacts {
  int ply_count = 80;
  std::string white = "Kasparov G";
  std::string black = "Karpov A";
  int year = 1985;
  int result_code = 2;
  int round = 0;
  std::string site = "Moscow";
  int trailing_conflicts = 0;
};

inline AutoModeRec MakeSet(std::initializer_list<GameFacts> games, std::uint8_t rule = kNoRule) {
  AutoModeRec record;
  record.rule = rule;
  int position = 0;
  for (const GameFacts& g : games) {
    // The increment comes first because positions count from 1: the first game goes to entry(1).
    RuleSetEntry& e = record.entry(++position);
    e.ply_count = static_cast<std::int16_t>(g.ply_count);
    e.trailing_conflicts = static_cast<std::int16_t>(g.trailing_conflicts);
    e.year = static_cast<std::int16_t>(g.year);
    e.round = static_cast<std::int16_t>(g.round);
    e.result_code = static_cast<std::uint8_t>(g.result_code);
    e.white = g.white;
    e.black = g.black;
    e.site = g.site;
  }
  record.set_size = static_cast<std::int16_t>(position);
  return record;
}

// Plies only, everything else equal.
inline AutoModeRec MakePlies(std::initializer_list<int> plies, std::uint8_t rule = kNoRule) {
  AutoModeRec record;
  record.rule = rule;
  int position = 0;
  for (int ply : plies) {
    RuleSetEntry& e = record.entry(++position);
    e.ply_count = static_cast<std::int16_t>(ply);
    // Repeats the defaults of GameFacts by hand, so a change there is needed here too if both
    // builders are to agree.
    e.white = "Kasparov G";
    e.black = "Karpov A";
    e.year = 1985;
    e.result_code = 2;
    e.site = "Moscow";
  }
  record.set_size = static_cast<std::int16_t>(position);
  return record;
}

}  // namespace quillon::testing
