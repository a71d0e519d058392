#pragma once
// A scripted console for dialogue tests that fails the test when the code
// asks for more replies than the script holds. A plain scripted console
// reports a closed input there, and the program then ends like a quit with
// exit code 0, before the test reaches its checks; such a test would pass
// whatever the dialogue did.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"

namespace quillon::testing {

class StrictConsole : public ScriptedConsole {
 public:
  explicit StrictConsole(std::vector<std::string> replies = {})
      : ScriptedConsole(std::move(replies)) {}

  bool ReadLine(std::string& line, std::size_t max_chars) override {
    if (replies_left() == 0) {
      std::fprintf(stderr, "\nThe test script ran out of replies. Transcript so far:\n%s\n",
                   transcript().c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
    return ScriptedConsole::ReadLine(line, max_chars);
  }
};

}  // namespace quillon::testing
