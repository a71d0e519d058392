#include "gametext/writer.h"

#include <cerrno>

namespace quillon {

namespace {

constexpr char kLineEnd[] = "\r\n";

}  // namespace

std::string GameFileBytes(const std::string& text) {
  std::string game = text;
  // Separate the header from the move text by an empty line.
  const std::size_t header_end = game.find("]\r1");
  if (header_end != std::string::npos) game.insert(header_end + 1, "\r");

  std::string bytes = kLineEnd;
  bytes.reserve(game.size() * 2 + 4);
  for (char c : game) {
    bytes.push_back(c);
    if (c == '\r') bytes.push_back('\n');
  }
  bytes += kLineEnd;
  return bytes;
}

int WriteGame(OutputFile& file, const std::string& text) {
  int error = 0;
  if (file.Write(GameFileBytes(text), error)) return 0;
  return error != 0 ? error : EIO;
}

}  // namespace quillon
