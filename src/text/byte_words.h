// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/block_form.h"

#if defined(QUILLON_WIDE_BLOCKS)
#include <immintrin.h>
// For the functions of WideByteBlock; its users compile for AVX2 too.
#define QUILLON_AVX2 __attribute__((target("avx2")))
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// Sixteen bytes of text, compared with one byte value at once: bit j of
// Equal's answer stands for byte j. SSE2 where the machine has it (every
// x86-64 does), two 64-bit words elsewhere.
class ByteBlock {
 public:
  static constexpr std::size_t kSize = 16;

  // The 16 bytes at p.
  explicit ByteBlock(const char* p) { std::memcpy(bytes_, p, kSize); }
  // The first `count` (< 16) bytes at p, padded with NULs. Copied by two
  // fixed-size moves that may overlap, not a library call: short tails are
  // read once a line.
  ByteBlock(const char* p, std::size_t count) {
    std::memset(bytes_, 0, kSize);
    if (count >= 8) {
      std::memcpy(bytes_, p, 8);
      std::memcpy(bytes_ + count - 8, p + count - 8, 8);
    } else if (count >= 4) {
      std::memcpy(bytes_, p, 4);
      std::memcpy(bytes_ + count - 4, p + count - 4, 4);
    } else {
      for (std::size_t i = 0; i < count; ++i) bytes_[i] = p[i];
    }
  }

  unsigned Equal(char c) const {
#if defined(__SSE2__)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
#else
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, bytes_, 8);
    std::memcpy(&high, bytes_ + 8, 8);
    const auto byte = static_cast<unsigned char>(c);
    return Gather(BytesEqual(low, byte)) | (Gather(BytesEqual(high, byte)) << 8);
#endif
  }
  // The 16 bytes of s from offset i (< s.size()) on, padded with NULs past
  // its end.
  static ByteBlock Of(std::string_view s, std::size_t i) {
    const std::size_t count = s.size() - i;
    return count >= kSize ? ByteBlock(s.data() + i) : ByteBlock(s.data() + i, count);
  }

  // Copies the 16 bytes to out.
  void Store(char* out) const { std::memcpy(out, bytes_, kSize); }

 private:
#if !defined(__SSE2__)
  // The top bits of the eight bytes of a BytesEqual answer as bits 0 to 7.
  static unsigned Gather(std::uint64_t marks) {
    return static_cast<unsigned>(((marks >> 7) * 0x0102040810204080ULL) >> 56);
  }
#endif
  alignas(16) char bytes_[kSize];
};

#if defined(QUILLON_WIDE_BLOCKS)
// Thirty-two bytes of text, as ByteBlock's whole blocks, in one AVX2
// register: the hottest scans (the reader's simple lines, the writer's
// copy) then take half the loads and compares a line. Only for functions
// compiled for AVX2 as a whole (target "avx2" with flatten, so these are
// inlined) and run where WideBlocksAvailable() said so.
class WideByteBlock {
 public:
  static constexpr std::size_t kSize = 32;

  // The 32 bytes at p.
  QUILLON_AVX2 explicit WideByteBlock(const char* p)
      : bytes_(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))) {}
  // Bit j stands for byte j.
  QUILLON_AVX2 unsigned Equal(char c) const {
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes_, _mm256_set1_epi8(c))));
  }
  // Copies the 32 bytes to out.
  QUILLON_AVX2 void Store(char* out) const {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes_);
  }

 private:
  __m256i bytes_;
};
#endif

}  // namespace quillon
