// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display_bytes.h"

#include <utf8proc.h>

#include <cstdint>

#include "platform/console.h"
#include "platform/utf8.h"

namespace quillon {

namespace {

// Windows-1252 code points for 0x80..0x9F; the rest of 0xA0..0xFF is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Four bytes hold the longest UTF-8 sequence; the code points passed here, 0x80 to 0x2122, take
// two or three.
void AppendUtf8(std::string& out, char32_t code_point) {
  utf8proc_uint8_t encoded[4];
  const utf8proc_ssize_t length =
      utf8proc_encode_char(static_cast<utf8proc_int32_t>(code_point), encoded);
  out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
}

}  // namespace

std::string DisplayBytes(std::string_view bytes) {
  std::string out;
  // Only a lower bound: a byte that is not UTF-8 grows to two or three bytes.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    char32_t code_point = 0;
    // Only the length matters here; a valid sequence is copied as it stands.
    if (const std::size_t len = Utf8SequenceAt(bytes, i, code_point); len > 0) {
      out.append(bytes.substr(i, len));
      i += len;
      continue;
    }
    // Byte 0x80 becomes U+20AC, written E2 82 AC; byte 0xE9 is its own code point, written C3 A9.
    AppendUtf8(out, c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char32_t>(c));
    // Moves on by a single byte, so a valid sequence starting right after a stray byte is still
    // recognised.
    ++i;
  }
  return out;
}

namespace {

bool IsHarmlessControl(unsigned char c) {
  return c == '\a' || c == '\b' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string TerminalText(std::string_view bytes, bool utf8) {
  std::string out = utf8 ? DisplayBytes(bytes) : std::string(bytes);
  // The text is rewritten in place: each step reads one or two bytes and stores one, so `kept`
  // never overtakes `i`.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x20 && !IsHarmlessControl(c)) {
      out[kept++] = '?';
    } else if (utf8 && c == 0xC2 && i + 1 < out.size() &&
               static_cast<unsigned char>(out[i + 1]) < 0xA0) {
      // U+0080..U+009F: DisplayBytes leaves valid UTF-8 as it is and gives
      // the five bytes Windows-1252 leaves undefined as these code points.
      out[kept++] = '?';
      // Skips the second byte, so C2 9B gives one "?" and no stray continuation byte.
      ++i;
    } else if (!utf8 && c >= 0x80 && c < 0xA0) {
      // Only without `utf8`: in UTF-8 text these values are also continuation bytes, such as the
      // 82 in E2 82 AC, and must stay.
      out[kept++] = '?';
    } else {
      out[kept++] = out[i];
    }
  }
  out.resize(kept);
  return out;
}

}  // namespace quillon
