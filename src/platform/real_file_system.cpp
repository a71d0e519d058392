// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <glob.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/line_source.h"
#include "platform/temp_files.h"

namespace quillon {

namespace {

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

// What a replaced file keeps: its mode, owner and group.
struct KeptAttributes {
  mode_t mode = 0;
  bool keep_owner = false;
  uid_t owner = 0;
  gid_t group = 0;
};

// The output being written, under a temporary file in the target's folder
// that Commit renames over the target. The temporary has no name at all
// until then where the file system allows (`temp_` empty), else a hidden
// one that a quit, a fatal stop or a catchable signal removes.
class AtomicOutputFile : public OutputFile {
 public:
  AtomicOutputFile(std::string target, std::string temp, int fd, KeptAttributes kept, int lock)
      : target_(std::move(target)),
        temp_(std::move(temp)),
        fd_(fd),
        kept_(kept),
        lock_(lock),
        pending_slot_(temp_.empty() ? -1 : RememberPendingTemp(temp_)) {}

  ~AtomicOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    ForgetPendingTemp(pending_slot_);
    if (lock_ >= 0) ::close(lock_);
  }

  bool Write(std::string_view bytes, int& error) override {
    error = 0;
    if (fd_ < 0) {
      error = EBADF;
      return false;
    }
    if (!WriteAll(fd_, bytes.data(), bytes.size(), error)) return false;
    written_ += static_cast<off_t>(bytes.size());
    StartWriteBack();
    return true;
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
    // The owner first: changing it may clear set-id bits the mode restores.
    // Only root may give a file away; an ordinary user keeps what the
    // system allows (the group, when the user is in it).
    if (kept_.keep_owner && ::fchown(fd_, kept_.owner, kept_.group) != 0) {
      (void)::fchown(fd_, static_cast<uid_t>(-1), kept_.group);
    }
    ::fchmod(fd_, kept_.mode);
    if (temp_.empty()) {
      // Complete: only now does the file get a name, for the rename.
      temp_ = LinkUnnamedTemp(fd_, DirectoryOf(target_), error);
      if (temp_.empty()) return false;
      pending_slot_ = RememberPendingTemp(temp_);
    }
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
  // Commit waits until the bytes are on the disk. Handing each finished
  // stretch to the disk while the rest is still being written lets that
  // wait overlap the work instead of following it: on a file of some
  // megabytes the final wait drops to a third. Each hand-over has a cost of
  // its own: stretches of 1 MiB take half the time of 256 KiB ones for the
  // same bytes. Only a hint: a file system that cannot take it is left to
  // the final sync.
  void StartWriteBack() {
    if (written_ - handed_to_disk_ < kWriteBackStretch) return;
    (void)::sync_file_range(fd_, handed_to_disk_, written_ - handed_to_disk_,
                            SYNC_FILE_RANGE_WRITE);
    handed_to_disk_ = written_;
  }

  static constexpr off_t kWriteBackStretch = 1024 * 1024;
  std::string target_;
  std::string temp_;
  int fd_;
  off_t written_ = 0;
  off_t handed_to_disk_ = 0;
  KeptAttributes kept_;
  int lock_;  // held on the replaced file until the new one is in place
  int pending_slot_;
  bool committed_ = false;
};

// The error for a name that stands for something other than a regular file.
int NotRegularError(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EINVAL; }

// Opens `path` for reading only when it is a regular file. Opening never
// waits: without O_NONBLOCK a FIFO would block until someone writes to it.
// -1 (with `error`: EISDIR for a folder, EINVAL for anything else that is
// no regular file) when it cannot; `st` describes the file opened.
// `extra_flags` (O_NOFOLLOW) are added to the open.
int OpenRegular(const std::string& path, int& error, struct stat& st, int extra_flags = 0) {
  error = 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extra_flags);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = NotRegularError(st);
    ::close(fd);
    return -1;
  }
  // Reads of the regular file then wait for the disk as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenRegular(const std::string& path, int& error) {
  struct stat st {};
  return OpenRegular(path, error, st);
}

// True when `folder` is a folder this user may make new names in. Asking the
// kernel with the effective ids gives the answer that creating a trial file
// would (permission bits, ACLs, a read-only file system, an immutable
// folder, root) without allocating and freeing an inode. It must be a
// folder: a file with an execute bit would pass the access test.
bool FolderTakesNewNames(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Reads from `fd` into data until `size` bytes came or the file ends (or a
// read fails); returns how many came.
std::size_t ReadUpTo(int fd, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Locks the regular file at `path` against other runs, waiting while one
// holds it. The file another run replaced while we waited is not the one
// at the name any more, so the lock is taken again on the new one. The
// descriptor (open for reading) holds the lock; -1 with `error` on failure.
int LockTarget(const std::string& path, struct stat& st, int& error) {
  for (;;) {
    int fd = OpenRegular(path, error, st);
    if (fd < 0) return -1;
    int rc;
    do {
      rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    struct stat now {};
    if (rc == 0 && ::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino) {
      ::fstat(fd, &st);
      return fd;
    }
    if (rc != 0) error = errno;
    ::close(fd);
    if (rc != 0) return -1;
  }
}

bool CopyFile(int from, OutputFile& to, int& error) {
  std::vector<char> chunk(1 << 16);
  for (off_t offset = 0;;) {
    ssize_t n = ::pread(from, chunk.data(), chunk.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) return true;
    if (!to.Write(std::string_view(chunk.data(), static_cast<std::size_t>(n)), error)) return false;
    offset += n;
  }
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Starts the temporary file for `target`, which is replaced by name. With
// `existed` the target is a regular file (described by `st`) that is
// locked, checked for permission and, with `append`, copied first.
std::unique_ptr<OutputFile> StartOutput(const std::string& target, bool existed, bool append,
                                        int& error) {
  KeptAttributes kept{.mode = NewFileMode()};
  int lock = -1;
  if (existed) {
    // Root may write anything; for everyone else the permission bits say
    // whether the file may be replaced, as they would for writing into it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      error = errno;
      return nullptr;
    }
    struct stat st {};
    lock = LockTarget(target, st, error);
    if (lock < 0) return nullptr;
    kept = {.mode = static_cast<mode_t>(st.st_mode & 07777),
            .keep_owner = true,
            .owner = st.st_uid,
            .group = st.st_gid};
  }
  const std::string folder = DirectoryOf(target);
  std::string temp;
  int fd = OpenUnnamedTemp(folder);
  if (fd < 0) {
    std::string temp_template = folder + "/.quillon-XXXXXX";
    std::vector<char> name(temp_template.begin(), temp_template.end());
    name.push_back('\0');
    fd = ::mkstemp(name.data());
    if (fd < 0) {
      error = errno;
      if (lock >= 0) ::close(lock);
      return nullptr;
    }
    temp = name.data();
  }
  auto out = std::make_unique<AtomicOutputFile>(target, temp, fd, kept, lock);
  if (append && existed && !CopyFile(lock, *out, error)) return nullptr;
  return out;
}

}  // namespace

RealFileSystem::RealFileSystem() { InstallPendingCleanup(); }

std::unique_ptr<LineSource> RealFileSystem::OpenLines(const std::string& path, int& error) {
  int fd = OpenRegular(path, error);
  if (fd < 0) return nullptr;
  return FileLines(fd);
}

std::unique_ptr<RangedFile> RealFileSystem::OpenRanges(const std::string& path, int& error) {
  struct stat st {};
  int fd = OpenRegular(path, error, st);
  if (fd < 0) return nullptr;
  return FileInRanges(fd, static_cast<std::int64_t>(st.st_size));
}

bool RealFileSystem::CanRead(const std::string& path) {
  int error = 0;
  int fd = OpenRegular(path, error);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool RealFileSystem::ReadBlock(const std::string& path, std::size_t max_bytes, std::string& bytes,
                               std::int64_t& size, int& error) {
  bytes.clear();
  size = 0;
  struct stat st {};
  int fd = OpenRegular(path, error, st);
  if (fd < 0) return false;
  size = static_cast<std::int64_t>(st.st_size);
  bytes.resize(max_bytes);
  bytes.resize(ReadUpTo(fd, bytes.data(), max_bytes));
  ::close(fd);
  return true;
}

bool RealFileSystem::ModificationTime(const std::string& path, std::int64_t& seconds) {
  int error = 0;
  struct stat st {};
  int fd = OpenRegular(path, error, st);
  if (fd < 0) return false;
  ::close(fd);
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
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = NotRegularError(st);
    return false;
  }
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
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
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) {
    error = NotRegularError(st);
    return nullptr;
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
  return StartOutput(target, existed, append, error);
}

std::unique_ptr<OutputFile> RealFileSystem::BeginReplacement(const std::string& path, int& error) {
  error = 0;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) {
    // Nothing there, or a link: the new file takes the name, and the file a
    // link points to stays as it is.
    return StartOutput(path, false, false, error);
  }
  if (!S_ISREG(st.st_mode)) {
    error = NotRegularError(st);
    return nullptr;
  }
  return StartOutput(path, true, false, error);
}

bool RealFileSystem::CanCreate(const std::string& path) {
  struct stat st {};
  const std::string folder = DirectoryOf(path);
  // Something under the name, or a folder name too long for the temporary
  // file's: only starting the output answers for sure.
  if (::stat(path.c_str(), &st) == 0 || folder.size() + sizeof("/.quillon-XXXXXX") > PATH_MAX) {
    int error = 0;
    return BeginOutput(path, false, error) != nullptr;
  }
  // A new file is made in the folder, then renamed: the folder must take new
  // names.
  return FolderTakesNewNames(folder);
}

bool RealFileSystem::HoldsExactly(const std::string& path, std::string_view bytes) {
  // O_NOFOLLOW: a link is replaced, never taken for the file it points to.
  int error = 0;
  struct stat st {};
  int fd = OpenRegular(path, error, st, O_NOFOLLOW);
  if (fd < 0) return false;
  bool same = static_cast<std::size_t>(st.st_size) == bytes.size();
  if (same) {
    // One byte more than expected is asked for, so a file that grew since
    // the fstat does not pass.
    std::string held(bytes.size() + 1, '\0');
    const std::size_t got = ReadUpTo(fd, held.data(), held.size());
    same = got == bytes.size() && std::string_view(held.data(), got) == bytes;
  }
  ::close(fd);
  return same;
}

FileKind RealFileSystem::Kind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileKind::kMissing;
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(st.st_mode)) return FileKind::kFolder;
  if (S_ISFIFO(st.st_mode)) return FileKind::kFifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::kDevice;
  return FileKind::kOther;
}

bool RealFileSystem::CanWrite(const std::string& path) {
  std::string target = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The new file is made beside the old one and renamed over it, so the
  // folder must take new files too.
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 &&
         FolderTakesNewNames(DirectoryOf(target));
}

bool RealFileSystem::InUse(const std::string& path) {
  int error = 0;
  int fd = OpenRegular(path, error);
  if (fd < 0) return false;
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

bool RealFileSystem::SameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace quillon
