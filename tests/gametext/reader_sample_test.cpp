// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled sample file must read cleanly: later runs of every macro use it
// as their walkthrough input, so its games and its duplicates are pinned here.

#include <gtest/gtest.h>

#include <algorithm>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "platform/files.h"

namespace quillon {
namespace {

std::string SamplePath() { return std::string(QUILLON_SOURCE_DIR) + "/demo/Trial.txt"; }

// Move text with line breaks turned into blanks, as duplicate keys see it.
std::string MoveText(const GameEntry& game) {
  std::string moves(game.text.substr(static_cast<std::size_t>(game.header_length),
                                     static_cast<std::size_t>(game.move_text_length)));
  std::replace(moves.begin(), moves.end(), '\r', ' ');
  return moves;
}

TEST(SampleFileTest, ReadsEveryGameWithoutComplaint) {
  // Spare replies, so an unexpected wait for Enter shows in the transcript
  // rather than ending the test process as if it had passed.
  ScriptedConsole console(std::vector<std::string>(8, ""));
  RealFileSystem files;
  GameTable games;
  std::string message;
  ASSERT_TRUE(ReadGameFile(ShowingTextProblems(console), files, SamplePath(), games, message))
      << message;
  EXPECT_EQ(games.count(), 28);
  EXPECT_EQ(console.transcript(), "");
  for (const GameEntry& g : games.entries) {
    EXPECT_EQ(g.text[static_cast<std::size_t>(g.header_length)], '1') << g.text;
    EXPECT_GT(g.move_text_length, 0) << g.text;
  }

  // The loose game: two plain header lines, then its moves.
  const GameEntry& loose = games.game(19);
  EXPECT_EQ(loose.text.substr(0, 4), "Teed");
  EXPECT_EQ(loose.header_length, 52);
  EXPECT_EQ(loose.result_code(), kResultWhiteWon);

  EXPECT_EQ(games.game(21).result_code(), kResultDraw);
  EXPECT_EQ(games.game(27).result_code(), kResultUnfinished);

  // Full duplicates (same moves, poorer headers) and partial ones (cut short
  // or played on further).
  EXPECT_EQ(MoveText(games.game(22)), MoveText(games.game(1)));
  EXPECT_EQ(MoveText(games.game(23)), MoveText(games.game(4)));
  EXPECT_EQ(MoveText(games.game(24)), MoveText(games.game(2)));
  EXPECT_NE(games.game(22).text, games.game(1).text);
  const std::pair<int, int> partial[] = {{25, 9}, {26, 3}, {27, 16}};
  for (const auto& [copy, original] : partial) {
    const std::string a = MoveText(games.game(copy));
    const std::string b = MoveText(games.game(original));
    EXPECT_NE(a, b) << copy;
    const std::size_t common = std::min(a.size(), b.size()) - 4;
    EXPECT_EQ(a.substr(0, common), b.substr(0, common)) << copy;
  }
}

}  // namespace
}  // namespace quillon
