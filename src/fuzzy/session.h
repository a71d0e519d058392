// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state one fuzzy resolution dialogue shares with the presentation of its
// sets and the comparison bars.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "fuzzy/auto_mode.h"
#include "fuzzy/comparison_bars.h"
#include "platform/console.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"
#include "sorting/sort_keys.h"

namespace quillon {

struct FuzzySession {
  FuzzySession(Console& console_in, IndexTable& index_in, const SortKeyTable& keys_in,
               RunRec& settings_in, std::mt19937& random_in, Macro macro_in, int game_count_in)
      : console(console_in),
        index(index_in),
        keys(keys_in),
        settings(settings_in),
        random(random_in),
        macro(macro_in),
        game_count(game_count_in) {}

  Console& console;
  IndexTable& index;
  const SortKeyTable& keys;
  RunRec& settings;
  std::mt19937& random;
  Macro macro;
  int game_count;
  // Exists exactly while a rule is installed.
  std::unique_ptr<AutoModeRec> auto_mode;
  // Made by the first pair of bars drawn.
  std::unique_ptr<ComparisonResources> comparison;
  // On at the start and after each "a", "h" or "o"; off once the full prompt
  // has been shown.
  bool banner = true;
  // A line being put together for the console; kept, so that its block is
  // reused from line to line.
  std::string line;
  // Told of each game whose moves could not be replayed for the bars, with
  // what is wrong; empty when nobody listens.
  std::function<void(const IndexRec& record, const std::string& note)> note_game;
};

}  // namespace quillon
