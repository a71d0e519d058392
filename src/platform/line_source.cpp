// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/line_source.h"

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quillon {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kChunkSize = 1 << 16;
// The chunk buffer is this much longer than a chunk, so the line end search
// may load a whole block at the last bytes of a full chunk.
constexpr std::size_t kBlockSize = 16;
static_assert(kBlockSize >= LineSource::kBufferedSlack);

// Offset of the first CR or LF in data[from, len), or len when there is
// none. Lines are short, so both bytes are looked for in one pass a block at
// a time instead of one library search for each. `data` must be readable up
// to len + kBlockSize - 1; the bytes past len are never taken.
std::size_t FindLineEnd(const char* data, std::size_t from, std::size_t len) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (std::size_t i = from; i < len; i += kBlockSize) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
    if (mask != 0) return std::min(len, i + static_cast<std::size_t>(__builtin_ctz(mask)));
  }
  return len;
#else
  for (std::size_t i = from; i < len; ++i) {
    if (data[i] == '\r' || data[i] == '\n') return i;
  }
  return len;
#endif
}

// What may follow a Ctrl-Z that ends the text: nothing there would be read
// as anything but blanks or empty lines.
bool IsBlankFiller(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || c == kCtrlZ;
}

// Reads at most `size` bytes of `fd` from `offset` on, without moving its
// file position: their count, 0 at the end, -1 (with errno) on failure.
long ReadFileAt(int fd, std::int64_t offset, char* data, std::size_t size) {
  ssize_t got;
  do {
    got = ::pread(fd, data, size, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

// Splits a byte stream into lines, a chunk at a time. Subclasses say where
// the bytes come from.
class ChunkLineSource : public LineSource {
 public:
  // `start` is the input offset of the first byte ReadNext hands out.
  explicit ChunkLineSource(std::int64_t start = 0)
      : buffer_(kChunkSize + kBlockSize), chunk_start_(start), next_offset_(start) {}

  // Both run once a line: their usual case, an unread byte in the chunk,
  // is decided here, the rest in Fill and SpareLineView out of line.
  bool AtEnd() override { return Ready() ? false : !Fill(); }
  int ReadError() const override { return error_; }
  std::int64_t Offset() const override { return chunk_start_ + static_cast<std::int64_t>(pos_); }

  std::string_view Buffered() override {
    return Ready() ? std::string_view(buffer_.data() + pos_, len_ - pos_) : std::string_view();
  }
  std::string_view PassLine(std::size_t length) override {
    PassLineEnd(pos_ + length);
    return Buffered();
  }

  std::string_view ReadLineView(std::string& spare, std::size_t max_chars,
                                bool& truncated) override {
    // A line that ends inside the buffered chunk, the usual case, is handed
    // out in place; one that runs on into the next chunk is copied.
    if (Ready()) {
      const std::size_t end = FindLineEnd(buffer_.data(), pos_, len_);
      if (end < len_) return TakeLine(end, max_chars, truncated);
    }
    return SpareLineView(spare, max_chars, truncated);
  }

  void ReadLine(std::string& line, std::size_t max_chars, bool& truncated) override {
    line.clear();
    std::size_t raw_length = 0;
    while (Fill()) {
      // A line ends at the first CR or LF.
      const std::size_t end = FindLineEnd(buffer_.data(), pos_, len_);
      const std::size_t n = end - pos_;
      const std::size_t room = max_chars > line.size() ? max_chars - line.size() : 0;
      line.append(buffer_.data() + pos_, n < room ? n : room);
      raw_length += n;
      pos_ = end;
      if (end < len_) {
        PassLineEnd(end);
        break;
      }
    }
    truncated = raw_length > max_chars;
  }

 protected:
  // Reads the next bytes of the input; their count, 0 at its end, -1 (with
  // errno) when the read failed.
  virtual long ReadNext(char* data, std::size_t size) = 0;
  // Reads bytes from `offset` on without moving where ReadNext goes on.
  virtual long ReadAt(std::int64_t offset, char* data, std::size_t size) = 0;

 private:
  // True when the next byte to read is buffered and no LF waits to be
  // passed over.
  bool Ready() const { return pos_ < len_ && !skip_feed_; }

  // The line from the read position to the CR or LF at `end`, which is
  // passed over.
  std::string_view TakeLine(std::size_t end, std::size_t max_chars, bool& truncated) {
    const char* const start = buffer_.data() + pos_;
    const std::size_t n = end - pos_;
    PassLineEnd(end);
    truncated = n > max_chars;
    return std::string_view(start, truncated ? max_chars : n);
  }

  // ReadLineView when a chunk must be read first or the line runs past it.
  [[gnu::noinline]] std::string_view SpareLineView(std::string& spare, std::size_t max_chars,
                                                   bool& truncated) {
    if (Fill()) {
      const std::size_t end = FindLineEnd(buffer_.data(), pos_, len_);
      if (end < len_) return TakeLine(end, max_chars, truncated);
    }
    ReadLine(spare, max_chars, truncated);
    return spare;
  }

  // Moves past the CR or LF at `end`. CR LF, the usual pair, is one line
  // end; a LF in the next chunk is left to Fill.
  void PassLineEnd(std::size_t end) {
    pos_ = end + 1;
    if (buffer_[end] != '\r') return;
    if (pos_ < len_ && buffer_[pos_] == '\n') {
      ++pos_;
    } else {
      skip_feed_ = true;
    }
  }

  // True when an unread byte is buffered (a line feed after a CR line end
  // is passed over here, so it may sit in the next chunk).
  [[gnu::noinline]] bool Fill() {
    for (;;) {
      if (pos_ < len_) {
        if (skip_feed_) {
          skip_feed_ = false;
          if (buffer_[pos_] == '\n') {
            ++pos_;
            continue;
          }
        }
        return true;
      }
      if (ended_) return false;
      long got = ReadNext(buffer_.data(), kChunkSize);
      if (got < 0) {
        error_ = errno;
        got = 0;
      }
      pos_ = 0;
      len_ = static_cast<std::size_t>(got);
      chunk_start_ = next_offset_;
      next_offset_ += got;
      if (len_ == 0) {
        ended_ = true;
        return false;
      }
      Prepare();
    }
  }

  // A NUL reads as a blank. A Ctrl-Z ends the text only when nothing but
  // blank filler follows it, as the old end mark did; anywhere else it is a
  // blank, so nothing after a stray one is lost.
  void Prepare() {
    char* const data = buffer_.data();
    // Searched for with memchr: both bytes are rare, and the chunk is long.
    for (char* nul = static_cast<char*>(std::memchr(data, '\0', len_)); nul != nullptr;
         nul = static_cast<char*>(
             std::memchr(nul, '\0', len_ - static_cast<std::size_t>(nul - data)))) {
      *nul = ' ';
    }
    for (char* mark = static_cast<char*>(std::memchr(data, kCtrlZ, len_)); mark != nullptr;
         mark = static_cast<char*>(
             std::memchr(mark, kCtrlZ, len_ - static_cast<std::size_t>(mark - data)))) {
      const auto at = static_cast<std::size_t>(mark - data);
      if (EndsTheText(at)) {
        len_ = at;
        ended_ = true;
        return;
      }
      *mark = ' ';
    }
  }

  bool EndsTheText(std::size_t at) {
    const std::int64_t offset = chunk_start_ + static_cast<std::int64_t>(at);
    if (offset < text_known_at_) return false;
    for (std::size_t j = at + 1; j < len_; ++j) {
      if (!IsBlankFiller(buffer_[j])) {
        text_known_at_ = chunk_start_ + static_cast<std::int64_t>(j);
        return false;
      }
    }
    std::vector<char> ahead(kChunkSize);
    for (std::int64_t from = next_offset_;;) {
      const long got = ReadAt(from, ahead.data(), ahead.size());
      if (got == 0) return true;
      // An input that cannot be looked into keeps the mark as a blank; the
      // ordinary reads say what went wrong.
      if (got < 0) return false;
      for (long j = 0; j < got; ++j) {
        if (!IsBlankFiller(ahead[static_cast<std::size_t>(j)])) {
          text_known_at_ = from + j;
          return false;
        }
      }
      from += got;
    }
  }

  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::int64_t chunk_start_ = 0;  // input offset of buffer_[0]
  std::int64_t next_offset_ = 0;  // input offset after the buffered chunk
  // An offset known to hold text: every Ctrl-Z before it is a blank.
  std::int64_t text_known_at_ = -1;
  bool ended_ = false;
  bool skip_feed_ = false;
  int error_ = 0;
};

class FileLineSource : public ChunkLineSource {
 public:
  explicit FileLineSource(int fd) : fd_(fd) {}
  ~FileLineSource() override { ::close(fd_); }

 private:
  long ReadNext(char* data, std::size_t size) override {
    ssize_t got;
    do {
      got = ::read(fd_, data, size);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
  }
  long ReadAt(std::int64_t offset, char* data, std::size_t size) override {
    return ReadFileAt(fd_, offset, data, size);
  }

  int fd_;
};

// The bytes [from, to) of a file read by offset, so that sources over other
// ranges of the same descriptor may read at the same time; the descriptor is
// not closed. A look ahead for what follows a Ctrl-Z goes on past `to`, to
// the file's end, as for the whole file.
class FileRangeLineSource : public ChunkLineSource {
 public:
  FileRangeLineSource(int fd, std::int64_t from, std::int64_t to)
      : ChunkLineSource(from), fd_(fd), pos_(from), to_(to) {}

 private:
  long ReadNext(char* data, std::size_t size) override {
    if (to_ >= 0) {
      if (pos_ >= to_) return 0;
      size = std::min(size, static_cast<std::size_t>(to_ - pos_));
    }
    const long got = ReadAt(pos_, data, size);
    if (got > 0) pos_ += got;
    return got;
  }
  long ReadAt(std::int64_t offset, char* data, std::size_t size) override {
    return ReadFileAt(fd_, offset, data, size);
  }

  int fd_;
  std::int64_t pos_;
  std::int64_t to_;
};

// A regular file's descriptor, read in ranges.
class FileRanges : public RangedFile {
 public:
  FileRanges(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  ~FileRanges() override { ::close(fd_); }

  std::int64_t Size() const override { return size_; }
  long ReadAt(std::int64_t offset, char* data, std::size_t size, int& error) override {
    const long got = ReadFileAt(fd_, offset, data, size);
    error = got < 0 ? errno : 0;
    return got;
  }
  std::unique_ptr<LineSource> Lines(std::int64_t from, std::int64_t to) override {
    return std::make_unique<FileRangeLineSource>(fd_, from, to);
  }

 private:
  int fd_;
  std::int64_t size_;
};

class MemoryLineSource : public ChunkLineSource {
 public:
  explicit MemoryLineSource(const std::string& content) : content_(content) {}

 private:
  long ReadNext(char* data, std::size_t size) override {
    const long got = ReadAt(static_cast<std::int64_t>(pos_), data, size);
    pos_ += static_cast<std::size_t>(got);
    return got;
  }
  long ReadAt(std::int64_t offset, char* data, std::size_t size) override {
    const auto from = static_cast<std::size_t>(offset);
    if (from >= content_.size()) return 0;
    const std::size_t n = std::min(size, content_.size() - from);
    std::memcpy(data, content_.data() + from, n);
    return static_cast<long>(n);
  }

  const std::string& content_;
  std::size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<LineSource> FileLines(int fd) { return std::make_unique<FileLineSource>(fd); }

std::unique_ptr<RangedFile> FileInRanges(int fd, std::int64_t size) {
  return std::make_unique<FileRanges>(fd, size);
}

std::unique_ptr<LineSource> MemoryLines(const std::string& content) {
  return std::make_unique<MemoryLineSource>(content);
}

}  // namespace quillon
