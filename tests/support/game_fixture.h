// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Games read from a file held in memory, for tests that need a game table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "platform/console.h"

namespace quillon::testing {

// Reads `content` as a game file; the reader's "Press Enter" stops on broken
// games are answered, and a failed read fails the test.
inline GameTable ReadGames(const std::string& content) {
  ScriptedConsole console(std::vector<std::string>(200, ""));
  GameTable games;
  std::string message;
  EXPECT_TRUE(ReadGameText(ShowingTextProblems(console), content, "fixture", games, message))
      << message;
  return games;
}

}  // namespace quillon::testing
