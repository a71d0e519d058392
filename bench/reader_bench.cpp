// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a full 4000-game file into the game table. The figures that matter
// are bytes per second and the time per file; the game count is printed as a
// signature, so a change that reads the file differently shows at once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

// A large file named by QUILLON_BENCH_COLLECTION (the generated collection
// of bench/peers_lib.sh) read on one thread (argument 1) and on as many as
// the reader takes (0). `line_sources` counts the line sources the reader
// asked for: one a part, and one more when it read on from a part on one
// thread.
class CountingFileSystem : public RealFileSystem {
 public:
  int line_sources = 0;
  std::unique_ptr<RangedFile> OpenRanges(const std::string& path, int& error) override {
    std::unique_ptr<RangedFile> real = RealFileSystem::OpenRanges(path, error);
    if (real == nullptr) return nullptr;
    return std::make_unique<Counting>(std::move(real), line_sources);
  }

 private:
  class Counting : public RangedFile {
   public:
    Counting(std::unique_ptr<RangedFile> real, int& count)
        : real_(std::move(real)), count_(count) {}
    std::int64_t Size() const override { return real_->Size(); }
    long ReadAt(std::int64_t offset, char* data, std::size_t size, int& error) override {
      return real_->ReadAt(offset, data, size, error);
    }
    std::unique_ptr<LineSource> Lines(std::int64_t from, std::int64_t to) override {
      ++count_;
      return real_->Lines(from, to);
    }

   private:
    std::unique_ptr<RangedFile> real_;
    int& count_;
  };
};

void BM_ReadCollection(benchmark::State& state) {
  const char* path = std::getenv("QUILLON_BENCH_COLLECTION");
  if (path == nullptr) {
    state.SkipWithError("QUILLON_BENCH_COLLECTION names no file");
    return;
  }
  ReadSplit split;
  split.threads = static_cast<int>(state.range(0));
  int games_read = 0;
  int line_sources = 0;
  for (auto _ : state) {
    CountingFileSystem files;
    GameTable games;
    std::string message;
    bool reached_end = false;
    if (!ReadGameFile(TextProblemSink(), files, path, games, message, reached_end, BlockForm::kBest,
                      nullptr, split)) {
      state.SkipWithError(message.c_str());
      break;
    }
    games_read = games.count();
    line_sources = files.line_sources;
    benchmark::DoNotOptimize(games.entries.data());
    // Freeing a million texts is no part of the read.
    state.PauseTiming();
    FreeGameTable(games);
    state.ResumeTiming();
  }
  state.counters["games"] = games_read;
  state.counters["line_sources"] = line_sources;
}
BENCHMARK(BM_ReadCollection)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
