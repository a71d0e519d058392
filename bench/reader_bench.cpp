// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a full 4000-game file into the game table. The figures that matter
// are bytes per second and the time per file; the game count is printed as a
// signature, so a change that reads the file differently shows at once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/bench_support.h"

namespace quillon {
namespace {

constexpr int kGames = 4000;

// Replies for a notice of the reader, which reads this file without one;
// without a reply a notice would meet the end of input and end the program.
ScriptedConsole ConsoleForOneNotice() { return ScriptedConsole({"", "", ""}); }

// The assembled games on disk, removed when the program ends.
class GameFile {
 public:
  GameFile() {
    char name[] = "/tmp/quillon-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) std::abort();
    path_ = name;
    bytes_ = bench::AssembledGames(kGames);
    if (write(fd, bytes_.data(), bytes_.size()) != static_cast<ssize_t>(bytes_.size())) {
      std::abort();
    }
    close(fd);
  }
  ~GameFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string path_;
  std::string bytes_;
};

const GameFile& File() {
  static const GameFile file;
  return file;
}

void BM_ReadGameFile(benchmark::State& state) {
  const GameFile& file = File();
  RealFileSystem files;
  int games_read = 0;
  for (auto _ : state) {
    ScriptedConsole console = ConsoleForOneNotice();
    GameTable games;
    std::string message;
    if (!ReadGameFile(ShowingTextProblems(console), files, file.path(), games, message)) {
      state.SkipWithError(message.c_str());
      break;
    }
    games_read = games.count();
    benchmark::DoNotOptimize(games.entries.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.bytes().size()));
  state.counters["games"] = games_read;
  state.counters["file_MB"] = static_cast<double>(file.bytes().size()) / 1e6;
}
BENCHMARK(BM_ReadGameFile)->Unit(benchmark::kMillisecond);

// The same text from memory: the part of the time the line splitting and
// game assembly take, without the file reads.
void BM_ReadGameText(benchmark::State& state) {
  const GameFile& file = File();
  for (auto _ : state) {
    ScriptedConsole console = ConsoleForOneNotice();
    GameTable games;
    std::string message;
    ReadGameText(ShowingTextProblems(console), file.bytes(), "memory", games, message);
    benchmark::DoNotOptimize(games.entries.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.bytes().size()));
}
BENCHMARK(BM_ReadGameText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
