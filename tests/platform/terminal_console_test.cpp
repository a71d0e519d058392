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

}  // namespace
}  // namespace quillon
