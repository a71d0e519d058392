// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>

#include "text/strings.h"

namespace quillon {

void SqueezeText(std::string& text) {
  // Same rules as a short string; Squeeze never cuts to a capacity.
  Squeeze(text);
}

bool ReplaceFirstInText(const std::string& new_text, const std::string& old_text, std::string& text,
                        std::string* work, InternalError& error) {
  if (old_text.empty()) return false;
  std::size_t found = text.find(old_text);
  if (found == std::string::npos) return false;
  // Only a longer replacement goes through the work area; one of equal or smaller size is made in
  // place and accepts a null `work`.
  if (new_text.size() > old_text.size()) {
    if (work == nullptr) {
      error.Set("pgmr err 2846; 2nd nil");
      return false;
    }
    // Builds head, new text and tail, dropping what `work` held. It must not be `text` itself,
    // which is still read for the tail.
    work->assign(text, 0, found);
    work->append(new_text);
    work->append(text, found + old_text.size(), std::string::npos);
    text = *work;
    return true;
  }
  text.replace(found, old_text.size(), new_text);
  return true;
}

std::string TextSlice(const std::string& text, int from, int to) {
  // A negative `to` is turned away before the cast to unsigned, and an empty text before size() -
  // 1 could wrap.
  if (to < from || to < 0 || text.empty()) return std::string();
  // Kept inside the text even when a caller's range is not.
  std::size_t first = from < 0 ? 0 : static_cast<std::size_t>(from);
  if (first >= text.size()) return std::string();
  std::size_t last = std::min(static_cast<std::size_t>(to), text.size() - 1);
  // For "abcdef", 4 to 9 becomes 4 to 5 and gives "ef"; -3 to 1 gives "ab".
  std::size_t length = std::min(last - first + 1, kShortStringLength);
  return text.substr(first, length);
}

std::string TextPrefix(const std::string& text, int n) {
  if (n <= 0) return std::string();
  // The smallest of the three wins; the cut counts bytes, so it can fall inside a UTF-8 sequence.
  std::size_t length = std::min({static_cast<std::size_t>(n), text.size(), kShortStringLength});
  return text.substr(0, length);
}

}  // namespace quillon
