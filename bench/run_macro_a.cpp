// SPDX-License-Identifier: GPL-3.0-or-later
// A whole run of macro A on a 4000-game file assembled from real games, the
// page review put on automatic accepting to the end. The figure is the time
// of one run of the program; the games written are the signature, and the
// peak memory of the program is shown beside the input's size.

#include <benchmark/benchmark.h>

#include "run_common.h"

namespace quillon::bench {
namespace {

constexpr int kGames = 4000;

void BM_RunMacroA(benchmark::State& state) {
  RunFolder folder(kGames);
  // Default files, macro A, Enter at the reader's notice that it stopped at
  // 4000 games (a blank line follows the last one); then automatic
  // accepting, which the cycle restarts after any stop and ends by
  // confirming the last page.
  const std::string replies = "\n\nA\n\n" + Repeated("A\ny\n\ny\n", 2000);
  MeasureRuns(state, folder, replies);
}
BENCHMARK(BM_RunMacroA)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quillon::bench

BENCHMARK_MAIN();
