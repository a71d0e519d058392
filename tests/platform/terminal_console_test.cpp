// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Standard input is swapped for a file in a child process, so the test
// runner's own input stays untouched; the child reports what it read.
TEST(TerminalConsoleTest, LinesAreCutAndLongLinesAreNotStored) {
  TempDir dir;
  const std::string path = dir.File("replies");
  WriteFileBytes(path,
                 "abc\r\n" + std::string(1 << 20, 'x') + "\r\nab\r\nabcd\r\nabc\nab\r\rz\ntail");
  EXPECT_EXIT(
      {
        if (std::freopen(path.c_str(), "rb", stdin) == nullptr) std::exit(2);
        TerminalConsole console;
        std::string seen;
        std::string line;
        std::size_t largest = 0;
        while (console.ReadLine(line, 3)) {
          seen += "[" + line + "]";
          largest = std::max(largest, line.capacity());
        }
        std::fprintf(stderr, "%s %s\n", seen.c_str(), largest < 4096 ? "bounded" : "unbounded");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "\\[abc\\]\\[xxx\\]\\[ab\\]\\[abc\\]\\[abc\\]\\[ab\r\\]\\[tai\\] bounded");
}

// A UTF-8 letter across the limit is left out whole, never cut in half;
// bytes that are not UTF-8 are cut at the limit as before.
TEST(TerminalConsoleTest, LimitNeverSplitsAUtf8Letter) {
  TempDir dir;
  const std::string path = dir.File("replies");
  WriteFileBytes(path,
                 "ab\xc3\xa9\nabc\xc3\xa9\n\xe4\xb8\x81\xe7\xab\x8b\nab\xe9z\nab\xc3\xa9\r\n");
  EXPECT_EXIT(
      {
        if (std::freopen(path.c_str(), "rb", stdin) == nullptr) std::exit(2);
        TerminalConsole console;
        std::string seen;
        std::string line;
        while (console.ReadLine(line, 3)) seen += "[" + line + "]";
        std::fprintf(stderr, "%s\n", seen.c_str());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "\\[ab\\]\\[abc\\]\\[\xe4\xb8\x81\\]\\[ab\xe9\\]\\[ab\\]");
  ScriptedConsole scripted({"ab\xc3\xa9", "\xe4\xb8\x81\xe7\xab\x8b", "ab\xe9z"});
  std::string line;
  for (const char* expected : {"ab", "\xe4\xb8\x81", "ab\xe9"}) {
    ASSERT_TRUE(scripted.ReadLine(line, 3));
    EXPECT_EQ(line, expected);
  }
}

}  // namespace
}  // namespace quillon
