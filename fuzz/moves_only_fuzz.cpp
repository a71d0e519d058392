// SPDX-License-Identifier: GPL-3.0-or-later
// The moves-only reading on arbitrary text. Its result must be plain moves
// separated by single blanks, no longer than the text, and read the same
// when read again.

#include <cstdint>
#include <string>
#include <string_view>

#include "gametext/moves_only.h"
#include "support/fuzz_console.h"

namespace {

using quillon::fuzz::Fail;

void CheckPlainMoves(std::string_view moves) {
  if (moves.empty()) return;
  if (moves.front() == ' ' || moves.back() == ' ') Fail("blank at an end");
  if (moves.find("  ") != std::string_view::npos) Fail("two blanks in a row");
  if (moves.find_first_of("{}();$\r\n\t") != std::string_view::npos) Fail("not a move character");
  std::size_t start = 0;
  while (start <= moves.size()) {
    std::size_t end = moves.find(' ', start);
    if (end == std::string_view::npos) end = moves.size();
    const char last = moves[end - 1];
    if (last == '!' || last == '?') Fail("annotation mark kept");
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string moves = quillon::MovesOnlyText(text);
  if (moves.size() > text.size()) Fail("longer than the text");
  CheckPlainMoves(moves);
  if (quillon::MovesOnlyText(moves) != moves) Fail("a second reading differs");
  return 0;
}
