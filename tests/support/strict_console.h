// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted console for tests that must not run out of replies: a dialogue
// that asks more than the test expected would otherwise end the test
// process with exit code 0 (end of input quits), which looks like a pass.

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"

namespace quillon::testing {

class StrictConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  bool ReadLine(std::string& line, std::size_t max_chars) override {
    if (replies_left() == 0) {
      std::fprintf(stderr, "StrictConsole: out of replies; transcript:\n%s\n",
                   transcript().c_str());
      std::abort();
    }
    return ScriptedConsole::ReadLine(line, max_chars);
  }
};

// A scripted console that also copies everything it shows to standard
// error, so a death test can match what was said before the end.
class EchoToStderrConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void Write(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    ScriptedConsole::Write(text);
  }
  void EndLine() override {
    std::fputc('\n', stderr);
    ScriptedConsole::EndLine();
  }
  void WriteMessageWindow(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
};

}  // namespace quillon::testing
