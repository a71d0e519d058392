// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key string read seven characters at a time as 64-bit words whose
// unsigned order is the order of CompareKeyStrings, so a sort can settle most
// comparisons with one integer compare instead of a walk over two texts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sorting/key_string.h"
#include "text/byte_words.h"
#include "text/word_case.h"

namespace quillon {

// Characters of a key that one order word holds.
constexpr std::size_t kOrderWordChars = 7;
// The lowest byte of an order word whose key goes on past its characters.
constexpr std::uint64_t kOrderWordGoesOn = kOrderWordChars + 1;

namespace order_words_detail {

// Every CR of the word as a blank.
inline std::uint64_t BreaksAsBlanks(std::uint64_t word) {
  return word + (BytesEqual(word, '\r') >> 7) * (' ' - '\r');
}

}  // namespace order_words_detail

// Characters depth .. depth + 6 of `key` as CompareKeyStrings reads them (a-z
// folded to upper case, a game text's CR as a blank), the first in the
// highest byte, missing ones as 0; the lowest byte holds how many characters
// are left from depth on, at most kOrderWordGoesOn. For keys that read alike
// before depth, the words' order is the keys' order; equal words whose count
// is below kOrderWordGoesOn mean equal keys. An absent key gives 0. The
// bytes are a key's stored bytes, CRs read as blanks when breaks_are_blanks.
inline std::uint64_t OrderWord(std::string_view bytes, bool breaks_are_blanks, std::size_t depth) {
  using order_words_detail::BreaksAsBlanks;
  if (depth >= bytes.size()) return 0;
  const std::size_t left = bytes.size() - depth;
  std::uint64_t word = 0;
  // A full word is loaded whole (a fixed-size copy is one load) and its
  // eighth character dropped.
  if (left > kOrderWordChars) {
    std::memcpy(&word, bytes.data() + depth, sizeof word);
    word &= ~(std::uint64_t{0xFF} << (8 * kOrderWordChars));
  } else {
    // Byte by byte: a copy of a varying size would be a library call.
    for (std::size_t j = 0; j < left; ++j) {
      word |= std::uint64_t{static_cast<unsigned char>(bytes[depth + j])} << (8 * j);
    }
  }
  if (breaks_are_blanks) word = BreaksAsBlanks(word);
  // Byte j of the loaded word is character depth + j: reversed, the first
  // character is the most significant, and byte 0 is free for the count.
  word = __builtin_bswap64(UpperAsciiBytes(word));
  return word | std::min<std::uint64_t>(left, kOrderWordGoesOn);
}

// The same for a key given by its stored bytes and whether those are a game
// text's (CRs read as blanks).
inline std::uint64_t OrderWord(const KeyString& key, std::size_t depth) {
  return OrderWord(key.bytes(), key.breaks_are_blanks(), depth);
}

}  // namespace quillon
