// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How computing code hands an impossible state to the dialogue or run code
// that called it: computing code never stops the program itself, its caller
// does, with the message given here.

#include <string>
#include <string_view>

namespace quillon {

// The first impossible state met by a computation; empty while all is well.
// The caller stops the program with `message` (an internal error text such
// as "Nil sort structure") when it is set.
struct InternalError {
  std::string message;

  explicit operator bool() const { return !message.empty(); }
  // Records message unless an earlier one is already recorded.
  void Set(std::string_view text) {
    if (message.empty()) message = text;
  }
};

}  // namespace quillon
