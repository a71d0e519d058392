#include "sorting/key_string.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillon {

std::string KeyString::str() const { return substr(0, size()); }

std::string KeyString::substr(std::size_t pos, std::size_t n) const {
  std::string text(bytes().substr(pos, n));
  if (breaks_are_blanks()) {
    for (char& c : text) c = c == '\r' ? ' ' : c;
  }
  return text;
}

bool operator==(const KeyString& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool operator==(const KeyString& a, const KeyString& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::size_t CommonLength(const KeyString& a, const KeyString& b) {
  const std::string_view x = a.bytes();
  const std::string_view y = b.bytes();
  const std::size_t common = std::min(x.size(), y.size());
  // Copies of one game share their whole move text: where both keys read
  // their bytes alike, equal stretches are skipped eight bytes at a time and
  // only a word holding a difference is read character by character.
  const bool alike = a.breaks_are_blanks() == b.breaks_are_blanks();
  std::size_t i = 0;
  while (i < common) {
    while (alike && i + 8 <= common) {
      std::uint64_t u = 0;
      std::uint64_t v = 0;
      std::memcpy(&u, x.data() + i, 8);
      std::memcpy(&v, y.data() + i, 8);
      if (u != v) break;
      i += 8;
    }
    const std::size_t stop = alike ? std::min(common, i + 8) : common;
    for (; i < stop; ++i) {
      if (a[i] != b[i]) return i;
    }
  }
  return common;
}

}  // namespace quillon
