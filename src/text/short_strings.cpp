// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstddef>
#include <string>

#include "text/byte_words.h"
#include "text/squeezed_text.h"
#include "text/strings.h"

namespace quillon {

namespace {

// Prefix lists and masks are looked at only up to this length.
constexpr std::size_t kShortListLength = 31;

constexpr char kBlank = ' ';
constexpr char kTab = '\t';

// Bytes above 127 come back unchanged, so accented letters keep their case in the comparisons
// built on this.
char UpperOf(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Squeezes into `out` without assuming anything about s.
void SqueezeInto(const std::string& s, std::string& out) {
  // The squeezed text is never longer than s.
  out.resize(s.size());
  SqueezedText squeezed(out.data());
  squeezed.Append(s);
  // Only what was written counts: a blank still pending at the end of s never reached the buffer.
  out.resize(squeezed.view().size());
}

}  // namespace

int FindCharFrom(char c, int start, const std::string& s) {
  if (start < 1 || s.empty() || static_cast<std::size_t>(start) > s.size()) return -1;
  // Positions count from 1 and offsets from 0, hence the -1 here and the +1 on the way out: 'a'
  // from 3 in "banana" is found at offset 3 and gives 4.
  std::size_t found = s.find(c, static_cast<std::size_t>(start - 1));
  return found == std::string::npos ? -1 : static_cast<int>(found + 1);
}

int LastCharPos(char c, const std::string& s) {
  std::size_t found = s.rfind(c);
  return found == std::string::npos ? 0 : static_cast<int>(found + 1);
}

int NthCharPos(char c, const std::string& s, int n) {
  if (n <= 0) return 0;
  int seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // `seen` goes up only on a match, because && skips the count otherwise. The second 'a' of
    // "banana" gives 4.
    if (s[i] == c && ++seen == n) return static_cast<int>(i + 1);
  }
  return 0;
}

int CountChar(char c, const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), c));
}

void TrimLeft(std::string& s) {
  std::size_t first = s.find_first_not_of(kBlank);
  if (first == std::string::npos) {
    s.clear();
  } else {
    s.erase(0, first);
  }
}

void TrimRight(std::string& s) {
  std::size_t last = s.find_last_not_of(kBlank);
  if (last == std::string::npos) {
    s.clear();
  } else {
    s.erase(last + 1);
  }
}

bool IsSqueezed(std::string_view s) {
  if (s.empty()) return true;
  // With both ends checked here, the loop has only tabs and double blanks left to find. front()
  // and back() need the test for empty above.
  if (s.front() == kBlank || s.back() == kBlank) return false;
  // A block of 16 characters at a time: a tab, or a blank after a blank,
  // spoils it.
  unsigned blank_before = 0;  // bit 0 set when the character before the block is a blank
  for (std::size_t i = 0; i < s.size(); i += ByteBlock::kSize) {
    // A short last block is padded with NULs, which match nothing.
    const ByteBlock block = ByteBlock::Of(s, i);
    const unsigned blanks = block.Equal(kBlank);
    // Bit i of `blanks` stands for character i, so shifting left by one lays each blank over its
    // right neighbour. "a  b" has blanks 0110, shifted 1100, and the common bit 0100 marks the
    // second blank.
    if ((block.Equal(kTab) | (blanks & ((blanks << 1) | blank_before))) != 0) return false;
    // Carries the block's last character over, so that a pair of blanks at offsets 15 and 16 is
    // seen although it lies in two blocks.
    blank_before = (blanks >> 15) & 1;
  }
  return true;
}

void Squeeze(std::string& s) {
  // A text that is squeezed already is left without a single write.
  if (IsSqueezed(s)) return;
  // A single pass writing over the same string: the result is never longer.
  SqueezedText squeezed(s.data());
  squeezed.Append(s);
  // The resize has to come last: Append reads s to its old end while the front is being
  // overwritten.
  s.resize(squeezed.view().size());
}

void CollapseBlanks(std::string& s) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < s.size(); ++in) {
    // Looks at the last character kept; `out > 0` guards the very first one. A single blank at
    // either end survives, so "  a  b " becomes " a b ".
    if (s[in] == kBlank && out > 0 && s[out - 1] == kBlank) continue;
    s[out++] = s[in];
  }
  s.resize(out);
}

void CleanReply(std::string& s) {
  // Tabs go first, since the trims and CollapseBlanks know only blanks. A reply of tab, "b1", two
  // blanks, "c" ends as "B1 C".
  std::replace(s.begin(), s.end(), kTab, kBlank);
  TrimRight(s);
  TrimLeft(s);
  CollapseBlanks(s);
  UpperAscii(s);
}

void UpperAscii(std::string& s) {
  for (char& c : s) c = UpperOf(c);
}

void LowerAscii(std::string& s) {
  for (char& c : s) {
    if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

bool IsSignedNumber(const std::string& s) {
  std::size_t length = std::min(s.size(), kShortListLength);
  std::size_t first = 0;
  if (length > 0 && (s[0] == '+' || s[0] == '-')) first = 1;
  // Covers both the empty text and a sign standing alone.
  if (first >= length) return false;
  for (std::size_t i = first; i < length; ++i) {
    if (!IsDigit(s[i])) return false;
  }
  return true;
}

int PosNoCase(const std::string& t, const std::string& s) {
  if (t.empty() || t.size() > s.size()) return 0;
  // Written as a sum because the sizes are unsigned; the last start tried is the one where t ends
  // exactly at the end of s.
  for (std::size_t start = 0; start + t.size() <= s.size(); ++start) {
    std::size_t i = 0;
    while (i < t.size() && UpperOf(s[start + i]) == UpperOf(t[i])) ++i;
    if (i == t.size()) return static_cast<int>(start + 1);
  }
  return 0;
}

int CompareNoCase(const std::string& a, const std::string& b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Compared as unsigned bytes, so those above 127 come after ASCII whether or not plain char is
    // signed. Since letters are raised to upper case, "_" (95) sorts after them all.
    auto x = static_cast<unsigned char>(UpperOf(a[i]));
    auto y = static_cast<unsigned char>(UpperOf(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // The common part is equal here, so length decides: "Ann" against "Anna" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWith(const std::string& prefix, const std::string& s) {
  // The cut comes before the length test, so a prefix of 40 characters needs only its first 31 in
  // s.
  std::size_t length = std::min(prefix.size(), kShortListLength);
  if (length == 0 || length > s.size()) return false;
  return s.compare(0, length, prefix, 0, length) == 0;
}

std::string WordAt(const std::string& s, int n) {
  if (n < 1) return std::string();
  std::string copy;
  const std::string* squeezed = &s;
  // A copy is made only when s needs squeezing, as WordOfSqueezed relies on single blanks between
  // words.
  if (!IsSqueezed(s)) {
    SqueezeInto(s, copy);
    squeezed = &copy;
  }
  // The word is a view into s or into the local copy, which ends with this call, so it is returned
  // as a string of its own.
  return std::string(WordOfSqueezed(*squeezed, n));
}

std::string_view WordOfSqueezed(std::string_view words, int n) {
  if (n < 1) return {};
  std::size_t start = 0;
  // Steps over n - 1 blanks, each taken as the end of one word; a double blank would count as an
  // empty word. For word 2 of "e4 e5 Nf3" the blank at offset 2 puts start at 3, the next blank is
  // at 5, and the result is "e5".
  for (int word = 1; word < n; ++word) {
    std::size_t blank = words.find(kBlank, start);
    if (blank == std::string_view::npos) return {};
    start = blank + 1;
  }
  if (start >= words.size()) return {};
  std::size_t end = words.find(kBlank, start);
  return words.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

int WordCount(const std::string& s) {
  std::string copy;
  const std::string* squeezed = &s;
  if (!IsSqueezed(s)) {
    SqueezeInto(s, copy);
    squeezed = &copy;
  }
  // Without this an empty text would count as one word, since words are the blanks plus one: "a b
  // c" has two blanks and three words.
  if (squeezed->empty()) return 0;
  return CountChar(kBlank, *squeezed) + 1;
}

void PadBlanks(std::string& s, int n) { PadWith(s, n, kBlank); }

void PadWith(std::string& s, int n, char fill) {
  // Negative n is caught before the cast, which would turn it into a huge length and so into 255.
  // A text longer than n is cut, not only padded.
  std::size_t length = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), kShortStringLength);
  s.resize(length, fill);
}

bool ReplaceFirst(const std::string& new_text, const std::string& old_text, std::string& s) {
  if (old_text.empty()) return false;
  std::size_t found = s.find(old_text);
  if (found == std::string::npos) return false;
  // One character for another keeps the length, so neither the growth test nor the cut below is
  // needed.
  if (new_text.size() == 1 && old_text.size() == 1) {
    s[found] = new_text[0];
    return true;
  }
  // A full string that would only grow again around the same old text:
  // a caller repeating until false would never stop.
  if (s.size() >= kShortStringLength && new_text.size() >= old_text.size() &&
      new_text.compare(0, old_text.size(), old_text) == 0) {
    s = "***programmer error***";
    return false;
  }
  s.replace(found, old_text.size(), new_text);
  // What passes 255 is lost from the end of s, which may include part of new_text when the old
  // text stood near the end.
  if (s.size() > kShortStringLength) s.resize(kShortStringLength);
  return true;
}

void TranslateChar(const std::string& to, const std::string& from, char& c) {
  std::size_t to_length = std::min(to.size(), kShortListLength);
  std::size_t from_length = std::min(from.size(), kShortListLength);
  // Lengths are compared after the cut, so lists of 40 and 50 characters count as equal. Equal
  // lengths also keep to[found] inside `to`.
  if (from_length == 0 || to_length != from_length) return;
  std::size_t found = from.find(c);
  // find searches all of `from`, so a match past the 31st character is turned down here. When a
  // character stands twice in `from`, its first place decides.
  if (found == std::string::npos || found >= from_length) return;
  c = to[found];
}

bool MatchMask(const std::string& example, const std::string& mask, const std::string& s,
               InternalError& error) {
  std::size_t example_length = std::min(example.size(), kShortListLength);
  std::size_t mask_length = std::min(mask.size(), kShortListLength);
  // s may be longer than the mask, and the rest of it is not looked at. An empty mask with an
  // empty example therefore fits any s.
  if (example_length != mask_length || s.size() < mask_length) return false;
  for (std::size_t i = 0; i < mask_length; ++i) {
    char c = s[i];
    bool fits = false;
    switch (mask[i]) {
      case 'n':
      case 'N':
        fits = IsDigit(c);
        break;
      case 'e':
      case 'E':
        // The example matters only at these positions: mask "anen" with example "a1-1" accepts
        // "e2-4", where just the "-" is compared with the example.
        fits = c == example[i];
        break;
      case 'a':
        fits = IsLower(c);
        break;
      case 'A':
        fits = IsUpper(c);
        break;
      case 'x':
      case 'X':
        fits = IsLower(c) || IsUpper(c) || IsDigit(c);
        break;
      case '?':
        fits = true;
        break;
      default:
        // Set keeps a message recorded earlier, so the caller sees the first problem; the result
        // is false either way.
        error.Set("Logic 2337 bad mask");
        return false;
    }
    if (!fits) return false;
  }
  return true;
}

}  // namespace quillon
