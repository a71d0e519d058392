#pragma once

#include <bit>
#include <cstdint>

namespace quillon {

// Helpers for scanning text eight bytes at a time in a 64-bit word.
static_assert(std::endian::native == std::endian::little,
              "the word-wise scans read byte j of a word at bits 8j..8j+7");
constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// Bytes of a 64-bit word equal to `byte`, as 0x80 in each such byte and 0
// elsewhere (exact: the masked sum cannot carry into the next byte).
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
  const std::uint64_t t = word ^ (kEveryByte * byte);
  return ~(((t & kLowSeven) + kLowSeven) | t | kLowSeven);
}

}  // namespace quillon
