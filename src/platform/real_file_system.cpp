#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"

namespace quillon {

namespace {

constexpr char kCtrlZ = 26;

class FileLineSource : public LineSource {
 public:
  explicit FileLineSource(int fd) : fd_(fd), buffer_(1 << 16) {}
  ~FileLineSource() override { ::close(fd_); }

  bool AtEnd() override { return !Fill(); }
  int ReadError() const override { return error_; }

  std::string_view ReadLineView(std::string& spare, std::size_t max_chars,
                                bool& truncated) override {
    // A line that ends inside the buffered chunk is handed out in place;
    // only the one that runs on into the next chunk is copied.
    if (Fill()) {
      const char* start = buffer_.data() + pos_;
      const void* feed = std::memchr(start, '\n', len_ - pos_);
      if (feed != nullptr) {
        const auto raw = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
        pos_ += raw + 1;
        const std::size_t length = raw > 0 && start[raw - 1] == '\r' ? raw - 1 : raw;
        truncated = length > max_chars;
        return std::string_view(start, truncated ? max_chars : length);
      }
    }
    ReadLine(spare, max_chars, truncated);
    return spare;
  }

  void ReadLine(std::string& line, std::size_t max_chars, bool& truncated) override {
    line.clear();
    truncated = false;
    std::size_t raw_length = 0;
    char last_raw = 0;
    while (Fill()) {
      const char* start = buffer_.data() + pos_;
      const std::size_t available = len_ - pos_;
      const void* feed = std::memchr(start, '\n', available);
      std::size_t n = feed == nullptr
                          ? available
                          : static_cast<std::size_t>(static_cast<const char*>(feed) - start);
      // Keep one byte beyond the limit so a CR ending can be told apart.
      std::size_t room = max_chars + 1 > line.size() ? max_chars + 1 - line.size() : 0;
      line.append(start, n < room ? n : room);
      if (n > 0) last_raw = start[n - 1];
      raw_length += n;
      pos_ += n;
      if (feed != nullptr) {
        ++pos_;  // the line feed
        break;
      }
    }
    if (last_raw == '\r' && line.size() >= raw_length) line.pop_back();
    if (last_raw == '\r') --raw_length;
    if (raw_length > max_chars) {
      truncated = true;
      line.resize(max_chars);
    }
  }

 private:
  // True when at least one unread byte is buffered. Each chunk read is
  // prepared once: a NUL reads as a blank, so nothing after it in its line
  // is lost, and a Ctrl-Z ends the text, so the chunk stops before it and
  // nothing more is read.
  bool Fill() {
    if (pos_ < len_) return true;
    if (ended_) return false;
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) error_ = errno;
    pos_ = 0;
    len_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (const void* ctrl_z = std::memchr(buffer_.data(), kCtrlZ, len_)) {
      len_ = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer_.data());
      ended_ = true;
    }
    if (len_ == 0) ended_ = true;
    char* const first = buffer_.data();
    for (char* nul = static_cast<char*>(std::memchr(first, '\0', len_)); nul != nullptr;
         nul = static_cast<char*>(
             std::memchr(nul, '\0', len_ - static_cast<std::size_t>(nul - first)))) {
      *nul = ' ';
    }
    return pos_ < len_;
  }

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size, int& error) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary output files not yet renamed into place. A quit or a fatal stop
// ends the process with exit(), which runs no destructors, and Ctrl-C runs no
// code of ours at all; neither may leave a half-written hidden file in the
// user's folder. This is the one piece of process-wide state in the program:
// it mirrors what the operating system holds (files to remove at the end), and
// it is a fixed table so the signal handler only reads memory that never moves.
constexpr int kPendingSlots = 8;
constexpr std::size_t kPendingPathCapacity = 4096;

struct PendingTemp {
  std::atomic<bool> used{false};
  char path[kPendingPathCapacity] = {};
};

PendingTemp* PendingTable() {
  static PendingTemp table[kPendingSlots];
  return table;
}

void RemovePendingTemps() {
  PendingTemp* table = PendingTable();
  for (int i = 0; i < kPendingSlots; ++i) {
    if (table[i].used.load()) ::unlink(table[i].path);
  }
}

extern "C" void RemovePendingTempsOnSignal(int signal_number) {
  RemovePendingTemps();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void InstallPendingCleanup() {
  static const bool installed = [] {
    std::atexit(RemovePendingTemps);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      std::signal(signal_number, RemovePendingTempsOnSignal);
    }
    return true;
  }();
  (void)installed;
}

// Returns the slot remembering `path`, or -1 when the table is full or the
// path too long (the file is then only removed by its destructor).
int RememberPendingTemp(const std::string& path) {
  InstallPendingCleanup();
  if (path.size() >= kPendingPathCapacity) return -1;
  PendingTemp* table = PendingTable();
  for (int i = 0; i < kPendingSlots; ++i) {
    if (table[i].used.load()) continue;
    std::memcpy(table[i].path, path.c_str(), path.size() + 1);
    table[i].used.store(true);
    return i;
  }
  return -1;
}

void ForgetPendingTemp(int slot) {
  if (slot >= 0) PendingTable()[slot].used.store(false);
}

class AtomicOutputFile : public OutputFile {
 public:
  AtomicOutputFile(std::string target, std::string temp, int fd, mode_t mode)
      : target_(std::move(target)),
        temp_(std::move(temp)),
        fd_(fd),
        mode_(mode),
        pending_slot_(RememberPendingTemp(temp_)) {}

  ~AtomicOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
    ForgetPendingTemp(pending_slot_);
  }

  bool Write(std::string_view bytes, int& error) override {
    error = 0;
    if (fd_ < 0) {
      error = EBADF;
      return false;
    }
    return WriteAll(fd_, bytes.data(), bytes.size(), error);
  }

  bool Commit(int& error) override {
    error = 0;
    if (fd_ < 0) {
      error = EBADF;
      return false;
    }
    if (::fsync(fd_) != 0 && errno != EINVAL) {
      error = errno;
      return false;
    }
    ::fchmod(fd_, mode_);
    if (::close(fd_) != 0) {
      fd_ = -1;
      error = errno;
      return false;
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      error = errno;
      return false;
    }
    committed_ = true;
    ForgetPendingTemp(pending_slot_);
    pending_slot_ = -1;
    return true;
  }

 private:
  std::string target_;
  std::string temp_;
  int fd_;
  mode_t mode_;
  int pending_slot_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<LineSource> RealFileSystem::OpenLines(const std::string& path, int& error) {
  error = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = EISDIR;
    return nullptr;
  }
  return std::make_unique<FileLineSource>(fd);
}

bool RealFileSystem::CanRead(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  ::close(fd);
  return ok;
}

bool RealFileSystem::ReadBlock(const std::string& path, std::size_t max_bytes, std::string& bytes,
                               std::int64_t& size, int& error) {
  error = 0;
  bytes.clear();
  size = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return false;
  }
  size = static_cast<std::int64_t>(st.st_size);
  bytes.resize(max_bytes);
  std::size_t got = 0;
  while (got < max_bytes) {
    ssize_t n = ::read(fd, bytes.data() + got, max_bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return true;
}

bool RealFileSystem::ModificationTime(const std::string& path, std::int64_t& seconds) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !CanRead(path)) return false;
  seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  return true;
}

bool RealFileSystem::RegularFileMatches(const std::string& pattern) {
  glob_t found{};
  int rc = ::glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found);
  bool any = false;
  if (rc == 0) {
    for (std::size_t i = 0; i < found.gl_pathc && !any; ++i) {
      struct stat st {};
      any = ::stat(found.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode);
    }
  }
  ::globfree(&found);
  return any;
}

bool RealFileSystem::CreateEmpty(const std::string& path, int& error) {
  error = 0;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return false;
  }
  if (::close(fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool RealFileSystem::Erase(const std::string& path, int& error) {
  error = 0;
  if (::unlink(path.c_str()) != 0) {
    error = errno;
    return false;
  }
  return true;
}

std::unique_ptr<OutputFile> RealFileSystem::BeginOutput(const std::string& path, bool append,
                                                        int& error) {
  error = 0;
  struct stat st {};
  mode_t mode = 0666;
  bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed) {
    if (!S_ISREG(st.st_mode)) {
      error = EISDIR;
      return nullptr;
    }
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Writing through a link must change the file it points to, not put a
  // new file in place of the link.
  std::string target = path;
  struct stat link {};
  if (existed && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  std::string temp_template = DirectoryOf(target) + "/.quillon-XXXXXX";
  std::vector<char> name(temp_template.begin(), temp_template.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  auto out = std::make_unique<AtomicOutputFile>(target, std::string(name.data()), fd, mode);
  if (append && existed) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      error = errno;
      return nullptr;
    }
    std::vector<char> chunk(1 << 16);
    for (;;) {
      ssize_t n = ::read(in, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        ::close(in);
        return nullptr;
      }
      if (n == 0) break;
      if (!out->Write(std::string_view(chunk.data(), static_cast<std::size_t>(n)), error)) {
        ::close(in);
        return nullptr;
      }
    }
    ::close(in);
  }
  return out;
}

bool RealFileSystem::SameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace quillon
