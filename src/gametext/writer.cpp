#include "gametext/writer.h"

#include <cerrno>
#include <cstring>

namespace quillon {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Games are handed to the file once this much is held.
constexpr std::size_t kWriteBlock = 1 << 16;

}  // namespace

void AppendGameFileBytes(std::string_view text, std::string& out) {
  // The CR that ends the last header line right before move 1 gets an empty
  // line after it, separating the header from the move text.
  const std::size_t header_end = text.find("]\r1");
  const char* const gap =
      header_end == std::string_view::npos ? nullptr : text.data() + header_end + 1;
  out += kLineEnd;
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const void* found = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
    if (found == nullptr) break;
    const char* cr = static_cast<const char*>(found);
    out.append(p, static_cast<std::size_t>(cr - p));
    out += kLineEnd;
    if (cr == gap) out += kLineEnd;
    p = cr + 1;
  }
  out.append(p, static_cast<std::size_t>(end - p));
  out += kLineEnd;
}

std::string GameFileBytes(const std::string& text) {
  std::string bytes;
  AppendGameFileBytes(text, bytes);
  return bytes;
}

int GameWriter::Write(const std::string& text) {
  AppendGameFileBytes(text, held_);
  return held_.size() >= kWriteBlock ? Flush() : 0;
}

int GameWriter::Flush() {
  if (held_.empty()) return 0;
  int error = 0;
  const bool written = file_.Write(held_, error);
  held_.clear();
  if (written) return 0;
  return error != 0 ? error : EIO;
}

}  // namespace quillon
