// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A console for fuzz targets. It answers from a script and, once the script
// is used up, with Enter for ever: a fuzz target must never reach the end of
// input, because that ends the process and libFuzzer would take the exit for
// a crash. A dialogue that keeps asking after far more replies than any
// input could need is a hang, and aborts so libFuzzer keeps the input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace quillon::fuzz {

class FuzzConsole : public Console {
 public:
  explicit FuzzConsole(std::vector<std::string> replies = {}, std::size_t read_limit = 100000)
      : replies_(std::move(replies)), read_limit_(read_limit) {}

  void Write(std::string_view text) override { transcript_.append(text); }
  void EndLine() override { transcript_.push_back('\n'); }
  void Flush() override {}
  bool ReadLine(std::string& line, std::size_t max_chars) override {
    if (++reads_ > read_limit_) std::abort();
    line = next_ < replies_.size() ? replies_[next_++] : std::string();
    if (line.size() > max_chars) line.resize(max_chars);
    transcript_.append(line);
    transcript_.push_back('\n');
    return true;
  }
  void Clear() override { transcript_.push_back('\f'); }
  void Close() override {}
  void WriteMessageWindow(std::string_view text) override { transcript_.append(text); }

  const std::string& transcript() const { return transcript_; }
  std::size_t reads() const { return reads_; }

 private:
  std::vector<std::string> replies_;
  std::size_t next_ = 0;
  std::size_t read_limit_;
  std::size_t reads_ = 0;
  std::string transcript_;
};

// Splits bytes into lines at LF (the last line may lack its LF).
inline std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t stop = bytes.find('\n', start);
    if (stop == std::string_view::npos) stop = bytes.size();
    lines.emplace_back(bytes.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

// Stops the run with a message libFuzzer shows next to the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

// Writes the bytes to a scratch file of this process (made once, removed at
// exit) and returns its path, for targets that read through real files.
inline const std::string& WriteScratchFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/quillon-fuzz-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) Fail("cannot create a scratch file");
    close(fd);
    static std::string kept = name;
    std::atexit([] { unlink(kept.c_str()); });
    return kept;
  }();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) Fail("cannot write the scratch file");
  if (size > 0 && std::fwrite(data, 1, size, out) != size) Fail("short scratch write");
  std::fclose(out);
  return path;
}

}  // namespace quillon::fuzz
