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
  // Default files, macro A, Enter at the reader's notice that the file holds
  // more than 4000 games; then automatic accepting, which the cycle restarts
  // after any stop and ends by confirming the last page.
  const std::string replies = "\n\nA\n\n" + Repeated("A\ny\n\ny\n", 2000);
  RunResult last;
  for (auto _ : state) {
    state.PauseTiming();
    folder.Reset();
    state.ResumeTiming();
    last = folder.Run(replies);
    state.SetIterationTime(last.seconds);
  }
  if (last.status != 0) state.SkipWithError("the run did not end with status 0");
  state.counters["games_written"] = GamesWritten(last.transcript);
  state.counters["peak_rss_MiB"] = static_cast<double>(last.peak_rss_kib) / 1024.0;
  state.counters["input_MiB"] = static_cast<double>(folder.input_bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_RunMacroA)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quillon::bench

BENCHMARK_MAIN();
