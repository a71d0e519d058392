// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/game_starts.h"

#include <cstdint>

#include "gametext/game_bounds.h"

namespace quillon {

namespace {

constexpr char kCtrlZ = 26;

// Bytes that make no line non-empty (a NUL and a stray Ctrl-Z read as
// blanks) and the line ends between such lines.
bool IsFiller(char c) {
  return c == ' ' || c == '\t' || c == '\0' || c == kCtrlZ || c == '\r' || c == '\n';
}

// Whether the last non-empty line before `at` ends in a result word.
bool AfterResultWord(std::string_view bytes, std::size_t at) {
  std::size_t end = at;
  while (end > 0 && IsFiller(bytes[end - 1])) --end;
  if (end == 0) return false;
  // The word is looked for in the line's last bytes, as in a kept line.
  constexpr std::size_t kTail = 16;
  std::size_t start = end;
  while (start > 0 && end - start < kTail && bytes[start - 1] != '\n' && bytes[start - 1] != '\r') {
    --start;
  }
  std::int16_t result = 0;
  int length = 0;
  return FindTerminator(bytes.substr(start, end - start), result, length);
}

}  // namespace

std::size_t LikelyGameStart(std::string_view bytes, std::size_t from) {
  for (std::size_t at = bytes.find(kEventTagStart, from); at != std::string_view::npos;
       at = bytes.find(kEventTagStart, at + 1)) {
    if (at == 0) continue;
    const char before = bytes[at - 1];
    if ((before == '\n' || before == '\r') && AfterResultWord(bytes, at)) return at;
  }
  return std::string_view::npos;
}

}  // namespace quillon
