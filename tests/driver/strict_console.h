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

}  // namespace quillon::testing
