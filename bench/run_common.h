// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole runs of the real program for the run benchmarks: a 4000-game file in
// a working folder, replies in a file on standard input, and the child's
// wall time and peak memory. The program is the quillon built beside the
// benchmark (QUILLON_BINARY in the environment overrides it).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/bench_support.h"

extern char** environ;

namespace quillon::bench {

struct RunResult {
  double seconds = 0;
  long peak_rss_kib = 0;  // of the program alone
  int status = -1;
  std::string transcript;
};

inline std::string QuillonBinary() {
  if (const char* given = std::getenv("QUILLON_BINARY")) return given;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "quillon").string();
}

// A working folder holding the 4000-game file as Trial.txt and settings from
// four earlier runs, so no first-run notices slow the measured runs down.
class RunFolder {
 public:
  explicit RunFolder(int games) {
    char name[] = "/tmp/quillon-run-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    dir_ = name;
    input_ = AssembledGames(games);
    std::ofstream(dir_ / "Trial.txt", std::ios::binary) << input_;
    Run("\n\n\nq\n");
    for (int i = 0; i < 4; ++i) Run("\n\nq\n");
  }
  ~RunFolder() { std::filesystem::remove_all(dir_); }

  std::size_t input_bytes() const { return input_.size(); }

  // Starts each run like the first after the settings: the outputs of the
  // last run are removed, so the same files are offered again.
  void Reset() {
    for (const char* name : {"TrialOut.txt", "Resolve.txt"}) std::filesystem::remove(dir_ / name);
  }

  RunResult Run(const std::string& replies) {
    const std::filesystem::path in = dir_ / ".replies";
    const std::filesystem::path out = dir_ / ".stdout";
    std::ofstream(in, std::ios::binary) << replies;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string binary = QuillonBinary();
    std::vector<char*> argv{const_cast<char*>(binary.c_str()), nullptr};
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", binary.c_str());
      std::abort();
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peak_rss_kib = usage.ru_maxrss;
    std::ifstream transcript(out, std::ios::binary);
    std::ostringstream all;
    all << transcript.rdbuf();
    result.transcript = all.str();
    return result;
  }

 private:
  std::filesystem::path dir_;
  std::string input_;
};

// The number of games the run reports as written to the output file, or -1.
inline int GamesWritten(const std::string& transcript) {
  const std::string marker = " File TrialOut.txt written with ";
  std::size_t at = transcript.rfind(marker);
  if (at == std::string::npos) return -1;
  return std::atoi(transcript.c_str() + at + marker.size());
}

// Times whole runs with `replies` in `folder`, one run an iteration, and
// reports the games written (the signature), the program's peak memory and
// the input's size.
inline void MeasureRuns(benchmark::State& state, RunFolder& folder, const std::string& replies) {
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

// `cycle` repeated often enough to carry any run of the file to its end.
inline std::string Repeated(const std::string& cycle, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += cycle;
  return all;
}

}  // namespace quillon::bench
