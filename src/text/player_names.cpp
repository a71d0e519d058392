// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/player_names.h"

#include <utf8proc.h>

#include <cstdlib>

#include "platform/display_bytes.h"
#include "text/display_width.h"

namespace quillon {

namespace {

// The result is a view into `name`, so it lives no longer than the bytes behind `name`. A comma
// right at the start of the word gives an empty result.
std::string_view FirstWord(std::string_view name) {
  const auto is_break = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t start = 0;
  while (start < name.size() && is_break(name[start])) ++start;
  std::size_t end = start;
  while (end < name.size() && !is_break(name[end]) && name[end] != ',') ++end;
  return name.substr(start, end - start);
}

}  // namespace

std::string ComparableSurname(std::string_view name) {
  const std::string_view surname = FirstWord(name);
  // For ASCII, lower case is what the case folding below gives as well, so surnames compare alike
  // whichever branch they take.
  if (IsAscii(surname)) {
    std::string folded(surname);
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
  }
  // Decomposed, marks stripped, case folded: "É" and "e" meet at "e".
  const std::string text = DisplayBytes(surname);
  utf8proc_uint8_t* mapped = nullptr;
  // The length is passed explicitly, so no closing NUL is relied on. utf8proc strips marks only
  // together with composing or decomposing, hence UTF8PROC_DECOMPOSE. The result is the byte
  // length, negative on an error.
  const utf8proc_ssize_t length = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
      static_cast<utf8proc_ssize_t>(text.size()), &mapped,
      static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_STRIPMARK | UTF8PROC_CASEFOLD));
  if (length < 0) return text;  // cannot happen for DisplayBytes' UTF-8; compare it as it is
  // utf8proc allocated the buffer with malloc and leaves it to the caller, so it is copied first
  // and then freed.
  std::string folded(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
  std::free(mapped);
  return folded;
}

}  // namespace quillon
