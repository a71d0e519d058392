// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A console whose output goes to standard error and whose input has ended,
// so a death test can match what a fatal stop wrote.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillon::testing {

class StderrConsole : public Console {
 public:
  void Write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
  void EndLine() override { std::fputc('\n', stderr); }
  void Flush() override { std::fflush(stderr); }
  bool ReadLine(std::string& line, std::size_t) override {
    line.clear();
    return false;
  }
  void Clear() override {}
  void Close() override {}
  void WriteMessageWindow(std::string_view text) override { Write(text); }
};

}  // namespace quillon::testing
