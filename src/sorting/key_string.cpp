#include "sorting/key_string.h"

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

}  // namespace quillon
