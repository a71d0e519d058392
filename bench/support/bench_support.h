#pragma once
// Shared inputs for the benchmarks: the real game files, and a 4000-game file
// assembled from them.

#include <string>

namespace quillon::bench {

// Bytes of a corpus file, e.g. CorpusBytes("Capablanca.pgn").
std::string CorpusBytes(const std::string& name);
// A game file of exactly `games` games, made by repeating the corpus games in
// turn (each game kept whole, with its headers).
std::string AssembledGames(int games);

}  // namespace quillon::bench
