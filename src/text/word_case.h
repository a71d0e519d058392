// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Upper-casing eight ASCII letters at once in a 64-bit word, for the scans
// that compare names and keys case-blind a word at a time.

#include <cstdint>

#include "text/byte_words.h"

namespace quillon {

// Every byte "a" to "z" of the word in upper case, all others as they are.
// The sums work on seven bits of each byte, so they cannot carry into the
// next byte; bytes above 127 are left out by the last mask.
inline std::uint64_t UpperAsciiBytes(std::uint64_t word) {
  const std::uint64_t low = word & kLowSeven;
  const std::uint64_t from_a = low + kEveryByte * (0x80 - 'a');
  const std::uint64_t past_z = low + kEveryByte * (0x80 - 'z' - 1);
  const std::uint64_t lower = from_a & ~past_z & ~word & ~kLowSeven;
  return word - (lower >> 2);  // 0x80 >> 2 is the case bit 0x20
}

}  // namespace quillon
