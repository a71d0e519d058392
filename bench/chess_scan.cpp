// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every corpus game with the move text scanner as the comparison
// bars use it ("AnnHsh", a 9000-byte working buffer, a hash per ply).
// Figure: plies replayed per second; the signature is the plies per pass.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/scanner.h"
#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "platform/console.h"
#include "sorting/key_extraction.h"
#include "support/bench_support.h"

namespace quillon {
namespace {

// The move texts of all corpus games, line breaks as blanks.
std::vector<std::string> CorpusMoveTexts() {
  std::vector<std::string> texts;
  for (const char* name :
       {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn", "tatamast22.pgn"}) {
    ScriptedConsole console(std::vector<std::string>(100, ""));
    GameTable games;
    std::string message;
    if (!ReadGameText(ShowingTextProblems(console), bench::CorpusBytes(name), name, games, message))
      continue;
    // As a move-text key over columns 1 to 9999 holds it.
    SortKeyTable table;
    SortKey key;
    key.tag_name = "NOTA";
    std::mt19937 random(1);
    std::string work;
    InternalError error;  // a move-text key over 1 to 9999 has no impossible range
    for (const GameEntry& game : games.entries) {
      texts.push_back(
          ExtractKey(game, IndexHeaderText(game), key, table, random, work, error).str());
    }
  }
  return texts;
}

void ScanCorpus(benchmark::State& state, std::int16_t ply_limit) {
  const std::vector<std::string> texts = CorpusMoveTexts();
  ScriptedConsole console;
  ErrorReport report;
  Board board;
  ScanRec rec;
  rec.option_letters = "AnnHsh";
  std::string buffer;
  buffer.reserve(9000);
  rec.working_buffer = &buffer;
  rec.working_buffer_size = 9000;
  std::vector<std::uint16_t> hashes(static_cast<std::size_t>(ply_limit));
  rec.hash_array = hashes;
  long plies_per_pass = 0;
  long plies = 0;
  for (auto _ : state) {
    plies_per_pass = 0;
    for (const std::string& text : texts) {
      rec.end_index = static_cast<std::int16_t>(text.size());
      rec.ply_limit = ply_limit;
      if (ScanMoves(report, board, text, rec) != ScanStatus::kReplayed) {
        state.SkipWithError(rec.message.c_str());
        return;
      }
      plies_per_pass += rec.ply_count;
    }
    plies += plies_per_pass;
    benchmark::DoNotOptimize(hashes.data());
  }
  state.counters["plies/s"] =
      benchmark::Counter(static_cast<double>(plies), benchmark::Counter::kIsRate);
  state.counters["games"] = static_cast<double>(texts.size());
  state.counters["plies_per_pass"] = static_cast<double>(plies_per_pass);
}

void BM_ScanCorpusWhole(benchmark::State& state) { ScanCorpus(state, 1000); }
void BM_ScanCorpusBarLimit(benchmark::State& state) { ScanCorpus(state, 400); }

BENCHMARK(BM_ScanCorpusWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanCorpusBarLimit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
