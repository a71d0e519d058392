// SPDX-License-Identifier: GPL-3.0-or-later
// A whole run of macro C on a 4000-game file assembled from real games, every
// fuzzy set resolved by the random rule in automatic mode. The figure is the
// time of one run of the program (the random source fixed, so every run
// makes the same choices); the games written are the signature, and the peak
// memory of the program is shown beside the input's size.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "run_common.h"

namespace quillon::bench {
namespace {

constexpr int kGames = 4000;

void BM_RunMacroCRandom(benchmark::State& state) {
  setenv("QUILLON_TEST_SEED", "1", 1);
  RunFolder folder(kGames);
  // Default files, macro C, Enter at the reader's notice that it stopped at
  // 4000 games (a blank line follows the last one); at the first set the
  // options install the random rule ("o", "1") and "a" starts automatic
  // mode. Should a notice take a reply, the cycle brings the dialogue back
  // to the same point.
  const std::string replies = "\n\nC\n\n" + Repeated("o\n1\na\n", 2000);
  MeasureRuns(state, folder, replies);
}
BENCHMARK(BM_RunMacroCRandom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quillon::bench

BENCHMARK_MAIN();
