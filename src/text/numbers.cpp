// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/strings.h"

namespace quillon {

namespace {

// A number that does not fit shows as stars, never more than these.
constexpr std::string_view kStars = "****************";

// Takes either case; the -1 for other characters is what makes TextToInt give 0 for the whole
// text.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t TextToInt(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // The sign is read before the "$", so "-$10" gives -16 while "$-10" gives 0, as "-" is no
  // hexadecimal digit.
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= s.size()) return 0;
  // The magnitude may reach 2^31 only for a negative value.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    int digit = base == 16 ? HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return 0;
    // The limit is tested after each digit, so magnitude is at most 2^31 before the next
    // multiplication and 64 bits hold the result. "$FFFFFFFF" passes the limit and gives 0, not
    // -1.
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string IntToZeroPadded(std::int16_t value, int width) {
  if (width <= 0) return std::string();
  std::size_t field = std::min(static_cast<std::size_t>(width), kShortStringLength);
  std::string digits = std::to_string(value);
  // A 16-bit value has at most six characters, so field is at most five here and kStars is long
  // enough. -12 in width 2 gives "**".
  if (digits.size() > field) return std::string(kStars.substr(0, field));
  std::string result(field - digits.size(), ' ');
  result += digits;
  if (value >= 0) {
    for (char& c : result) {
      if (c != ' ') break;
      c = '0';
    }
  } else if (result[0] != '-') {
    // Moves the sign to the front and turns the blanks and the old sign into zeros: -5 in width 4
    // goes from "  -5" to "-005".
    result[0] = '-';
    for (std::size_t i = 1; i < result.size() && (result[i] == ' ' || result[i] == '-'); ++i) {
      result[i] = '0';
    }
  }
  return result;
}

}  // namespace quillon
