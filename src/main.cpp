// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/batch_console.h"
#include "run/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  // An unattended run talks to standard error only and reads nothing.
  quillon::TerminalConsole terminal;
  quillon::BatchConsole unattended;
  quillon::Console& console = quillon::SeparateOptions(arguments).batch
                                  ? static_cast<quillon::Console&>(unattended)
                                  : static_cast<quillon::Console&>(terminal);
  quillon::RealFileSystem files;
  quillon::SystemClock clock;
  quillon::Run run(console, files, clock, std::move(arguments));
  // Scenario tests fix the random source so sorted orders and random choices
  // can be compared byte for byte; a user never needs this.
  if (const char* seed = std::getenv("QUILLON_TEST_SEED")) {
    run.random.seed(static_cast<std::mt19937::result_type>(std::strtoul(seed, nullptr, 10)));
  } else {
    run.random.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
  }
  // The input is read on several threads, with the games one thread
  // reads; QUILLON_READ_THREADS=1 reads it on one, to compare the two.
  if (const char* threads = std::getenv("QUILLON_READ_THREADS")) {
    run.read_threads = static_cast<int>(std::strtol(threads, nullptr, 10));
  }
  quillon::RunProgram(run);
}
