// SPDX-License-Identifier: GPL-3.0-or-later
// Writing 4000 games to the output file: the per-game copy, the header gap
// and the line-end conversion, plus the temporary file and its rename; in
// file order and in the scattered order a sort leaves.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "dialogue/dialogue.h"
#include "dialogue/io_unit.h"
#include "gametext/reader.h"
#include "run/sorted_output.h"
#include "settings/settings_file.h"
#include "support/bench_support.h"

namespace {

// `shuffled`: the games go out in an order unrelated to the one they were
// read in, as after a sort by player or date; otherwise in file order.
void WriteGames(benchmark::State& state, bool shuffled) {
  using namespace quillon;
  // The assembled file may say that games beyond 4000 are ignored, which
  // waits for Enter.
  ScriptedConsole console({"", ""});
  GameTable games;
  std::string message;
  ReadGameText(ShowingTextProblems(console), bench::AssembledGames(4000), "bench", games, message);
  IndexTable index;
  for (int i = 1; i <= games.count(); ++i) {
    auto record = std::make_unique<IndexRec>();
    record->game_number = static_cast<std::int16_t>(i);
    index.refs.push_back(std::move(record));
  }
  if (shuffled) {
    std::mt19937 random(16);
    std::shuffle(index.refs.begin(), index.refs.end(), random);
  }
  char folder[] = "/tmp/quillon-bench-XXXXXX";
  const std::string directory = std::string(mkdtemp(folder)) + "/";
  RealFileSystem files;
  RunRec settings;
  SetDefaultSettings(settings);
  const std::string output = directory + "out.txt";
  std::size_t bytes = 0;
  for (auto _ : state) {
    console.ClearTranscript();
    WriteSortedGames(IOUnit{console, files, directory}, settings, output, games, index);
    state.PauseTiming();
    std::FILE* f = std::fopen(output.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    bytes = static_cast<std::size_t>(std::ftell(f));
    std::fclose(f);
    std::remove(output.c_str());
    state.ResumeTiming();
  }
  std::remove(folder);
  state.counters["games"] = games.count();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
void BM_WriteSortedGames(benchmark::State& state) { WriteGames(state, false); }
void BM_WriteShuffledGames(benchmark::State& state) { WriteGames(state, true); }
BENCHMARK(BM_WriteSortedGames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteShuffledGames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
