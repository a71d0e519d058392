// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting fuzzy sets: every neighbouring pair replayed on the board and
// drawn as bars, then the combination rule evaluated, over 100 sets made of
// a real game and two altered copies. The signature counter (the sum of the
// chosen positions) makes a change in the bars or the rules visible.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "dialogue/dialogue.h"
#include "fuzzy/presentation.h"
#include "fuzzy/session.h"
#include "gametext/reader.h"
#include "review/scoring.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "support/bench_support.h"

namespace quillon {
namespace {

constexpr int kSetSize = 3;
constexpr int kSets = 100;

void BM_PresentSetsOfThree(benchmark::State& state) {
  bench::SilentConsole console;
  GameTable games;
  std::string message;
  ReadGameText(ShowingTextProblems(console), bench::CorpusBytes("Capablanca.pgn"), "Capablanca.pgn",
               games, message);
  SortKeyTable keys;
  RunOptions options;
  InstallMacro('C', keys, options);
  IndexTable source;
  std::mt19937 random(1);
  std::string work;
  InternalError error;
  BuildIndexRecords(games, keys, random, work, source, error);
  if (error) {
    state.SkipWithError(error.message.c_str());
    return;
  }
  // Each set: a real game, a copy two plies shorter and a copy with a
  // shorter White name, as partial duplicates in collected files look.
  IndexTable index;
  for (int g = 1; g <= source.count() && index.count() < kSets * kSetSize; ++g) {
    const IndexRec& game = source.at(g);
    const std::string moves = game.key(2).str();
    const std::size_t cut = moves.rfind(' ', moves.rfind(' ') - 1);
    if (moves.size() < 400 || cut == std::string::npos) continue;
    const std::int16_t group = static_cast<std::int16_t>(index.count() / kSetSize + 1);
    for (int copy = 0; copy < kSetSize; ++copy) {
      auto record = std::make_unique<IndexRec>(game);
      record->group_number = group;
      if (copy == 1) record->key(2) = moves.substr(0, cut);
      if (copy == 2)
        record->key(3) = record->key(3).str().substr(0, record->key(3).str().find(','));
      index.refs.push_back(std::move(record));
    }
  }
  const int places = index.count();
  RunRec settings;
  for (int i = 0; i < kRuleItems; ++i) {
    settings.points[static_cast<std::size_t>(i)] = kDefaultRulePoints[i];
  }

  std::int64_t signature = 0;
  std::int64_t pairs = 0;
  for (auto _ : state) {
    FuzzySession session(console, index, keys, settings, random, options.macro, places);
    session.auto_mode = std::make_unique<AutoModeRec>();
    session.auto_mode->rule = kCombinationRule;
    int place = 1;
    for (int group = 1; place <= places; ++group) {
      const int size = PresentFuzzySet(session, group, place);
      pairs += size - 1;
      const char choice = session.auto_mode->calculated_choice;
      if (choice != 0) signature += choice - '0';
    }
  }
  state.counters["pairs"] =
      benchmark::Counter(static_cast<double>(pairs), benchmark::Counter::kIsRate);
  state.counters["signature"] =
      static_cast<double>(signature) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PresentSetsOfThree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
