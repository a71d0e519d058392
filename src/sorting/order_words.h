#pragma once
// A key string read seven characters at a time as 64-bit words whose
// unsigned order is the order of CompareKeyStrings, so a sort can settle most
// comparisons with one integer compare instead of a walk over two texts.

#include <cstddef>
#include <cstdint>

#include "sorting/key_string.h"

namespace quillon {

// Characters of a key that one order word holds.
constexpr std::size_t kOrderWordChars = 7;
// The lowest byte of an order word whose key goes on past its characters.
constexpr std::uint64_t kOrderWordGoesOn = kOrderWordChars + 1;

// Characters depth .. depth + 6 of `key` as CompareKeyStrings reads them (a-z
// folded to upper case, a game text's CR as a blank), the first in the
// highest byte, missing ones as 0; the lowest byte holds how many characters
// are left from depth on, at most kOrderWordGoesOn. For keys that read alike
// before depth, the words' order is the keys' order; equal words whose count
// is below kOrderWordGoesOn mean equal keys. An absent key gives 0.
std::uint64_t OrderWord(const KeyString& key, std::size_t depth);

}  // namespace quillon
