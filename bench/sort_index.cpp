// SPDX-License-Identifier: GPL-3.0-or-later
// Building the index records and sorting them for a full game table (4000
// real games), with the keys of macro A (whole move texts first), of macro C
// (an eight-ply window first) and the typed keys White, Date. Prints the groups found as a
// signature figure: an unintended change of the order shows up there.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "sorting/duplicates.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"
#include "support/bench_support.h"

namespace quillon {
namespace {

constexpr int kGames = 4000;

const GameTable& Games() {
  static const GameTable games = [] {
    bench::SilentConsole console;
    GameTable table;
    std::string message;
    ReadGameText(ShowingTextProblems(console), bench::AssembledGames(kGames), "assembled", table,
                 message);
    return table;
  }();
  return games;
}

// The keys of macro `letter`, or the typed keys White, Date for a blank.
SortKeyTable MacroKeys(char letter) {
  SortKeyTable table;
  RunOptions options;
  table.start_macro_letter = letter;
  if (letter == ' ') {
    table.key_count = 2;
    SetKeyFromReply("WHITE", table.key(1), table);
    SetKeyFromReply("DATE", table.key(2), table);
  } else {
    InstallMacro(letter, table, options);
  }
  table.dup_key_count = 1;
  return table;
}

// Key extraction into fresh zero-filled records, then the sort: the steps
// between the key dialogue and duplicate marking. With `allocate` the
// records are made (and the previous ones freed) inside the timing too; with
// `moves_only` the move-text keys are read from the moves alone. `building`
// is as the run has it, unless the full build of every key is asked for.
void BuildAndSort(benchmark::State& state, char letter, bool allocate, bool moves_only = false,
                  KeyBuilding building = KeyBuilding::kLaterWhereTied) {
  const GameTable& games = Games();
  const SortKeyTable table = MacroKeys(letter);
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  for (auto _ : state) {
    if (!allocate) state.PauseTiming();
    AllocateIndexTable(index, games.count());
    if (!allocate) state.ResumeTiming();
    BuildIndexRecords(games, table, random, work, index, error, moves_only, nullptr, building);
    SortIndexTable(table, index, 1, index.count(), error);
    benchmark::DoNotOptimize(index.refs.data());
  }
  // Signature: groups of duplicates in the sorted order (no game changed).
  int groups = 0;
  for (int i = 1; i < index.count(); ++i) {
    if (SameDuplicate(table, &index.at(i), &index.at(i + 1), error) &&
        (i == 1 || !SameDuplicate(table, &index.at(i - 1), &index.at(i), error))) {
      ++groups;
    }
  }
  if (error) state.SkipWithError(error.message.c_str());
  state.counters["games"] = games.count();
  state.counters["groups"] = groups;
}

// The sort alone, on records already built and shuffled back to file order.
void SortOnly(benchmark::State& state, char letter) {
  const GameTable& games = Games();
  const SortKeyTable table = MacroKeys(letter);
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  AllocateIndexTable(index, games.count());
  BuildIndexRecords(games, table, random, work, index, error);
  for (auto _ : state) {
    state.PauseTiming();
    std::sort(index.refs.begin(), index.refs.end(),
              [](const auto& a, const auto& b) { return a->game_number < b->game_number; });
    state.ResumeTiming();
    SortIndexTable(table, index, 1, index.count(), error);
    benchmark::DoNotOptimize(index.refs.data());
  }
  if (error) state.SkipWithError(error.message.c_str());
  state.counters["games"] = games.count();
}

// Duplicate marking of macro A on the moves alone, after the sort; with
// `contained` the games cut short then join their longer copies
// (--contained). Each round starts from the sorted order.
void MarkGroups(benchmark::State& state, bool contained) {
  const GameTable& games = Games();
  const SortKeyTable table = MacroKeys('A');
  InternalError error;
  std::mt19937 random(1);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  AllocateIndexTable(index, games.count());
  BuildIndexRecords(games, table, random, work, index, error, true);
  SortIndexTable(table, index, 1, index.count(), error);
  std::vector<IndexRec*> sorted;
  for (const RecordRef& ref : index.refs) sorted.push_back(ref.get());
  bench::SilentConsole console;
  GameTable unchanged;  // macro A changes no game text
  int groups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      index.refs[i].release();
      index.refs[i].reset(sorted[i]);
      sorted[i]->group_number = 0;
    }
    state.ResumeTiming();
    groups = MarkDuplicates(console, unchanged, table, index, error, contained);
  }
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    index.refs[i].release();
    index.refs[i].reset(sorted[i]);
  }
  if (error) state.SkipWithError(error.message.c_str());
  state.counters["games"] = games.count();
  state.counters["groups"] = groups;
}

BENCHMARK_CAPTURE(BuildAndSort, macro_A, 'A', false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndSort, macro_A_every_key_built, 'A', false, false, KeyBuilding::kEvery)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndSort, macro_C, 'C', false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndSort, typed_white_date, ' ', false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndSort, macro_A_with_allocation, 'A', true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndSort, macro_C_with_allocation, 'C', true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndSort, macro_A_moves_only, 'A', false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndSort, macro_C_moves_only, 'C', false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MarkGroups, moves_only, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MarkGroups, contained, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortOnly, macro_A, 'A')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortOnly, macro_C, 'C')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SortOnly, typed_white_date, ' ')->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
