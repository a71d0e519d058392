// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/utf8.h"

#include <utf8proc.h>

namespace quillon {

std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t offset, char32_t& code_point) {
  if (offset >= bytes.size() || static_cast<unsigned char>(bytes[offset]) < 0x80) return 0;
  utf8proc_int32_t decoded = 0;
  // utf8proc refuses overlong forms, surrogates, code points past U+10FFFF
  // and sequences cut by the end of the text.
  const utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data() + offset),
                       static_cast<utf8proc_ssize_t>(bytes.size() - offset), &decoded);
  if (length < 2) return 0;
  code_point = static_cast<char32_t>(decoded);
  return static_cast<std::size_t>(length);
}

std::size_t Utf8CutLength(std::string_view bytes, std::size_t max_bytes) {
  if (bytes.size() <= max_bytes) return bytes.size();
  // A sequence is at most four bytes: one that crosses the cut starts at
  // most three bytes before it.
  for (std::size_t back = 1; back <= 3 && back <= max_bytes; ++back) {
    char32_t code_point = 0;
    if (Utf8SequenceAt(bytes, max_bytes - back, code_point) > back) return max_bytes - back;
  }
  return max_bytes;
}

}  // namespace quillon
