// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text squeezed while it is written (tabs read as blanks, no blank at
// either end, no two in a row), the same text Squeeze makes of the bytes
// pushed. It writes into a buffer the caller owns, so texts built for every
// game (scoring, page lines) need no allocation.

#include <cstddef>
#include <string_view>

namespace quillon {

class SqueezedText {
 public:
  // Writes to `out`, which needs room for every byte pushed and one more
  // for each Break. Without Break, `out` may be the very text being pushed:
  // a byte is written only after the byte it stands for was read.
  explicit SqueezedText(char* out) : out_(out) {}

  // Adds `c`; a blank or a tab only separates the words around it.
  void Push(char c) {
    if (c == ' ' || c == '\t') {
      Break();
      return;
    }
    if (pending_blank_) out_[size_++] = ' ';
    pending_blank_ = false;
    out_[size_++] = c;
  }
  void Append(std::string_view piece) {
    for (const char c : piece) Push(c);
  }
  // Separates the words around it, as a blank would.
  void Break() { pending_blank_ = size_ > 0; }

  // The text so far.
  std::string_view view() const { return {out_, size_}; }

 private:
  char* out_;
  std::size_t size_ = 0;
  bool pending_blank_ = false;
};

}  // namespace quillon
