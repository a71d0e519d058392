// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/batch_console.h"

#include <cstdio>

namespace quillon {

void BatchConsole::Write(std::string_view text) {
  // No beep: a bell in a log is only noise.
  for (std::size_t start = 0; start < text.size();) {
    // Writes the stretches between bells: "ab\ac" goes out as "ab" and then "c", and two bells in
    // a row leave an empty stretch that is skipped.
    std::size_t bell = text.find('\a', start);
    if (bell == std::string_view::npos) bell = text.size();
    if (bell > start) std::fwrite(text.data() + start, 1, bell - start, stderr);
    // With no bell left this passes text.size(), which ends the loop.
    start = bell + 1;
  }
}

void BatchConsole::EndLine() { std::fputc('\n', stderr); }

void BatchConsole::Flush() { std::fflush(stderr); }

// Returns true because false would tell the caller that the input has ended.
bool BatchConsole::ReadLine(std::string& line, std::size_t /*max_chars*/) {
  line.clear();
  return true;
}

void BatchConsole::Close() { std::fflush(stderr); }

void BatchConsole::WriteMessageWindow(std::string_view text) {
  Write(text);
  std::fflush(stderr);
}

}  // namespace quillon
