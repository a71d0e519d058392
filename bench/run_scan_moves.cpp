// SPDX-License-Identifier: GPL-3.0-or-later
// Replaying the move text of every game of a 4000-game file assembled from
// real games, set up as the comparison bars set up the scanner: comments and
// variations blanked, a position hash after each ply, at most 400 plies. The
// figure is the time for all 4000 games; the plies replayed and the games
// that replay to their end are the signature.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/scanner.h"
#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "platform/console.h"
#include "support/bench_support.h"

namespace quillon {
namespace {

constexpr int kGames = 4000;
constexpr std::size_t kPlies = 400;
constexpr std::uint16_t kWorkingBufferSize = 9000;

// The move text of every game as the key extraction gives it to the bars:
// without its result word, line breaks as blanks.
std::vector<std::string> MoveTexts() {
  ScriptedConsole console({"", "", ""});
  GameTable games;
  std::string message;
  ReadGameText(ShowingTextProblems(console), bench::AssembledGames(kGames), "assembled", games,
               message);
  std::vector<std::string> texts;
  for (const GameEntry& game : games.entries) {
    std::string moves(game.text.substr(static_cast<std::size_t>(game.header_length),
                                       static_cast<std::size_t>(game.move_text_length)));
    for (char& c : moves) {
      if (c == '\r') c = ' ';
    }
    texts.push_back(std::move(moves));
  }
  return texts;
}

void BM_ScanMovesAllGames(benchmark::State& state) {
  const std::vector<std::string> texts = MoveTexts();
  ScriptedConsole console;
  ErrorReport report;
  Board board;
  std::array<std::uint16_t, kPlies> hashes{};
  std::string working;
  working.reserve(kWorkingBufferSize);
  ScanRec rec;
  rec.option_letters = "AnnHsh";
  rec.working_buffer = &working;
  rec.working_buffer_size = kWorkingBufferSize;
  rec.hash_array = hashes;
  std::int64_t plies = 0;
  int replayed = 0;
  for (auto _ : state) {
    plies = 0;
    replayed = 0;
    for (const std::string& text : texts) {
      rec.end_index = static_cast<std::int16_t>(text.size());
      rec.ply_limit = static_cast<std::int16_t>(kPlies);
      if (ScanMoves(report, board, text, rec) == ScanStatus::kReplayed) {
        ++replayed;
        plies += rec.ply_count;
      }
    }
    benchmark::DoNotOptimize(hashes);
  }
  state.counters["games"] = static_cast<double>(texts.size());
  state.counters["replayed"] = replayed;
  state.counters["plies"] = static_cast<double>(plies);
  state.counters["plies_per_second"] =
      benchmark::Counter(static_cast<double>(plies), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScanMovesAllGames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
