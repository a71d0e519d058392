#include <cstdint>

#include "platform/console.h"

namespace quillon {

namespace {

// Windows-1252 code points for 0x80..0x9F; the rest of 0xA0..0xFF is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Length of the valid UTF-8 sequence starting at bytes[i], or 0.
std::size_t ValidSequence(std::string_view bytes, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<uint8_t>(bytes[k]); };
  uint8_t lead = b(i);
  std::size_t need;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + need >= bytes.size()) return 0;
  char32_t cp = lead & (need == 1 ? 0x1F : need == 2 ? 0x0F : 0x07);
  for (std::size_t k = 1; k <= need; ++k) {
    uint8_t c = b(i + k);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return need + 1;
}

}  // namespace

std::string DisplayBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t len = ValidSequence(bytes, i);
    if (len > 0) {
      out.append(bytes.substr(i, len));
      i += len;
      continue;
    }
    AppendUtf8(out, c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char32_t>(c));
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
      ++i;
    } else if (!utf8 && c >= 0x80 && c < 0xA0) {
      out[kept++] = '?';
    } else {
      out[kept++] = out[i];
    }
  }
  out.resize(kept);
  return out;
}

}  // namespace quillon
