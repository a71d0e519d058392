// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bench_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quillon::bench {

// AssembledGames loads three corpus files through CorpusBytes, cuts them up with SplitGames and
// cycles through the pooled games until the requested count is reached. Binary reading keeps line
// ends as stored. A file that cannot be opened throws instead of shrinking the pool.
std::string CorpusBytes(const std::string& name) {
  std::string path = std::string(QUILLON_SHARED_DIR) + "/corpus/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

namespace {

// Splits a PGN file into whole games at "[Event " lines.
std::vector<std::string> SplitGames(const std::string& bytes) {
  std::vector<std::string> games;
  std::size_t start = bytes.find("[Event ");
  while (start != std::string::npos) {
    std::size_t next = bytes.find("\n[Event ", start + 1);
    // With next at 99, this game ends at 100 and keeps its line feed, and the following one starts
    // at 100.
    std::size_t end = next == std::string::npos ? bytes.size() : next + 1;
    games.push_back(bytes.substr(start, end - start));
    start = next == std::string::npos ? std::string::npos : next + 1;
  }
  return games;
}

}  // namespace

std::string AssembledGames(int games) {
  std::vector<std::string> all;
  for (const char* name : {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn"}) {
    for (std::string& g : SplitGames(CorpusBytes(name))) all.push_back(std::move(g));
  }
  std::string out;
  for (int i = 0; i < games; ++i) {
    const std::string& g = all[static_cast<std::size_t>(i) % all.size()];
    out += g;
    // A game may end without a line feed; adding one makes the next a blank line.
    if (out.back() != '\n') out += '\n';
    out += '\n';
  }
  return out;
}

}  // namespace quillon::bench
