// SPDX-License-Identifier: GPL-3.0-or-later
// Copies cut short planted in the real game files, and an opening file
// whose lines are the starts of those games by made-up players: the run's
// own steps (reading, moves-only keys, sort, marking) must join every copy
// to its game and none of the opening lines to anything.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/moves_only.h"
#include "gametext/reader.h"
#include "platform/files.h"
#include "sorting/contained.h"
#include "sorting/duplicates.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"
#include "support/test_support.h"
#include "text/strings.h"

namespace quillon {
namespace {

struct CorpusGame {
  std::string header;  // the header lines, line breaks restored
  std::vector<std::string> plies;
};

std::vector<CorpusGame> ReadCorpus() {
  std::vector<CorpusGame> corpus;
  for (const char* name :
       {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn", "tatamast22.pgn"}) {
    ScriptedConsole console(std::vector<std::string>(50, ""));
    RealFileSystem files;
    GameTable games;
    std::string message;
    const std::string path = std::string(QUILLON_SHARED_DIR) + "/corpus/" + name;
    EXPECT_TRUE(ReadGameFile(ShowingTextProblems(console), files, path, games, message))
        << path << ": " << message;
    for (const GameEntry& game : games.entries) {
      CorpusGame entry;
      entry.header = game.text.substr(0, static_cast<std::size_t>(game.header_length));
      for (char& c : entry.header) {
        if (c == '\r') c = '\n';
      }
      const std::string moves = MovesOnlyText(GameMoveText(game));
      for (int w = 1; w <= WordCount(moves); ++w) entry.plies.push_back(WordAt(moves, w));
      corpus.push_back(std::move(entry));
    }
  }
  return corpus;
}

std::string Joined(const std::vector<std::string>& plies, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < plies.size(); ++i) {
    if (i > 0) text += ' ';
    text += plies[i];
  }
  return text;
}

// A game of the generated file, and the game of the file it must stand
// with (0: it must stand alone).
struct Planted {
  int game = 0;
  int with = 0;
};

TEST(ContainedCorpusTest, EveryPlantedCopyJoinsAndNoOpeningLine) {
  const std::vector<CorpusGame> corpus = ReadCorpus();
  ASSERT_GT(corpus.size(), 900u);
  std::string file;
  int games = 0;
  const auto add = [&](const std::string& header, const std::string& moves,
                       const std::string& result) {
    file += header + "\n" + moves + " " + result + "\n\n";
    return ++games;
  };
  for (const CorpusGame& game : corpus)
    add(game.header, Joined(game.plies, game.plies.size()), "*");

  std::vector<Planted> planted;
  // Every fifth game long enough: a copy 1 to 10 plies short, or, every
  // eleventh, one ply longer.
  for (std::size_t g = 0; g < corpus.size(); g += 5) {
    const std::vector<std::string>& plies = corpus[g].plies;
    const int original = static_cast<int>(g) + 1;
    if (g % 11 == 0 && plies.size() >= kContainedMinPlies) {
      std::vector<std::string> longer = plies;
      longer.push_back(longer.size() % 2 == 0 ? std::to_string(longer.size() / 2 + 1) + ".Kh1"
                                              : std::string("Kh8"));
      planted.push_back({add(corpus[g].header, Joined(longer, longer.size()), "*"), original});
      continue;
    }
    const std::size_t cut = 1 + (g / 5) % 10;
    if (plies.size() < kContainedMinPlies + cut) continue;
    planted.push_back({add(corpus[g].header, Joined(plies, plies.size() - cut), "*"), original});
  }
  ASSERT_GT(planted.size(), 150u);

  // The opening file: starts of the corpus games, 4 to 40 plies, each line
  // by players of its own; the last twenty are ten pairs by one pair of
  // players, an 18-ply line and its 30-ply continuation.
  const std::vector<std::string> surnames = {"Abelard", "Brisk",  "Corvin", "Dulac",
                                             "Espen",   "Farrow", "Gaunt",  "Hollis"};
  std::vector<std::string> seen;
  int lines = 0;
  for (std::size_t g = 0; lines < 200 && g < corpus.size(); ++g) {
    const std::vector<std::string>& plies = corpus[g].plies;
    const bool paired = lines >= 180;
    const std::size_t length = paired ? 18 : 4 + (g * 7) % 37;
    if (plies.size() <= (paired ? 30 : length)) continue;
    const std::string moves = Joined(plies, length);
    if (std::find(seen.begin(), seen.end(), moves) != seen.end()) continue;
    seen.push_back(moves);
    const auto header = [&](int n) {
      return "[Event \"Opening book\"]\n[White \"" + surnames[n % 8] + std::to_string(n) +
             ", A.\"]\n[Black \"" + surnames[(n + 3) % 8] + std::to_string(n) +
             "\"]\n[Result \"*\"]\n";
    };
    planted.push_back({add(header(lines), moves, "*"), 0});
    if (paired) {
      // The same players' longer line.
      planted.push_back({add(header(lines), Joined(plies, 30), "*"), 0});
    }
    ++lines;
  }
  ASSERT_EQ(lines, 200);

  ScriptedConsole console(std::vector<std::string>(50, ""));
  GameTable table;
  std::string message;
  ASSERT_TRUE(ReadGameText(ShowingTextProblems(console), file, "generated", table, message))
      << message;
  ASSERT_EQ(table.count(), games);
  SortKeyTable keys;
  keys.start_macro_letter = 'A';
  RunOptions options;
  ScriptedConsole dialogue;
  EnterSortKeys(dialogue, table.count(), keys, options);
  std::mt19937 random(7);
  std::string work(kKeyWorkBufferSize, '\0');
  IndexTable index;
  AllocateIndexTable(index, table.count());
  InternalError error;
  BuildIndexRecords(table, keys, random, work, index, error, true);
  SortIndexTable(keys, index, 1, table.count(), error);
  MarkDuplicates(console, table, keys, index, error, true);
  ASSERT_FALSE(error) << error.message;

  std::vector<int> group_of(static_cast<std::size_t>(games) + 1, 0);
  for (int p = 1; p <= index.count(); ++p) {
    group_of[static_cast<std::size_t>(index.at(p).game_number)] = index.at(p).group_number;
  }
  int copies = 0;
  for (const Planted& p : planted) {
    const int group = group_of[static_cast<std::size_t>(p.game)];
    if (p.with == 0) {
      EXPECT_EQ(group, 0) << "opening line, game " << p.game;
    } else {
      ++copies;
      EXPECT_NE(group, 0) << "copy " << p.game << " of game " << p.with;
      EXPECT_EQ(group, group_of[static_cast<std::size_t>(p.with)])
          << "copy " << p.game << " of game " << p.with;
    }
  }
  EXPECT_GT(copies, 150);
}

}  // namespace
}  // namespace quillon
