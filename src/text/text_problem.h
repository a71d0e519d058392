// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How code that takes no console reports a bad game or game text it met and
// went on past: it hands each one, as it is met, to a sink the dialogue or
// run code gave it, which shows it (dialogue/dialogue.h: ShowTextProblem).

#include <cstdint>
#include <functional>
#include <string>

namespace quillon {

struct TextProblem {
  enum class Kind {
    // Met while reading a game file: shown after a blank line, then the
    // user is asked to press Enter before reading goes on.
    kRead,
    // A changed game text that no longer ends in a result word: a beep and
    // the message, no wait.
    kChangedText,
  };
  Kind kind = Kind::kRead;
  // Where in the file, as a line of its own before the message; may be empty.
  std::string location;
  std::string message;
  // For a text of the file not taken as a game: the line (from 1) and byte
  // offset of its first line (line 0 when not known), the number of games
  // read before it, and its start (header lines joined by CR).
  std::int64_t line = 0;
  std::int64_t offset = 0;
  int games_before = 0;
  std::string text;
};

// Takes each problem as it is met. An empty sink drops them.
using TextProblemSink = std::function<void(const TextProblem& problem)>;

}  // namespace quillon
