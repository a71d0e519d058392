// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The graded report through which the board and move code tell their caller
// about an inconsistency that no position reached by legal moves can produce.
// The board code never stops the program itself: it records the error here,
// refuses what it was doing and returns; the caller decides to stop.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// The graded error report raised by the board and move code. The first
// character of the code is the grade: '9' fatal, '8' severe, else warning.
class ErrorReport {
 public:
  // Records `message` (its first four characters are the code, the rest, at
  // most 255 characters, the text) and both numbers, unless an error was
  // raised before: the first inconsistency is the one reported.
  void Raise(std::string_view message, std::int32_t first, std::int32_t second);

  // Whether an error has been recorded since the report was made.
  bool raised() const { return raised_; }

  // The message as raised: code followed by text.
  std::string message() const { return code + text; }

  std::string code;  // first four characters of the raised message
  std::string text;  // the rest of the raised message
  std::int32_t first_number = 0;
  std::int32_t second_number = 0;

 private:
  bool raised_ = false;
};

}  // namespace quillon
