// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted console that also copies everything written to standard error,
// so a death test can match what the dialogue said before the program ended.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace quillon::testing {

class EchoConsole : public ScriptedConsole {
 public:
  explicit EchoConsole(std::vector<std::string> replies) : ScriptedConsole(std::move(replies)) {}
  void Write(std::string_view text) override {
    ScriptedConsole::Write(text);
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  void EndLine() override {
    ScriptedConsole::EndLine();
    std::fputc('\n', stderr);
  }
};

}  // namespace quillon::testing
