// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared inputs for the benchmarks: the real game files, and a 4000-game file
// assembled from them.

#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillon::bench {

// A console that shows nothing and answers every question with Enter, so a
// benchmark measures the program's own work and never waits.
class SilentConsole : public Console {
 public:
  void Write(std::string_view) override {}
  void EndLine() override {}
  void Flush() override {}
  bool ReadLine(std::string& line, std::size_t) override {
    line.clear();
    return true;
  }
  void Clear() override {}
  void Close() override {}
  void WriteMessageWindow(std::string_view) override {}
};

// Bytes of a corpus file, e.g. CorpusBytes("Capablanca.pgn").
std::string CorpusBytes(const std::string& name);
// A game file of exactly `games` games, made by repeating the corpus games in
// turn (each game kept whole, with its headers).
std::string AssembledGames(int games);

}  // namespace quillon::bench
