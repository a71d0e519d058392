// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary output files: the unnamed file an output is written to where
// the file system offers one, and the table of named temporaries that a
// quit, a fatal stop or a catchable signal removes.

#include "platform/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quillon {

namespace {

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

}  // namespace

void InstallPendingCleanup() {
  static const bool installed = [] {
    std::atexit(RemovePendingTemps);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      struct sigaction old {};
      // A signal the caller chose to ignore (nohup) stays ignored.
      if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      std::signal(signal_number, RemovePendingTempsOnSignal);
    }
    // A closed pipe on the console or a file-size limit would kill the
    // program mid-write; ignored, the write fails and is handled as any
    // failed write is.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)installed;
}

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

namespace {

// The name by which the kernel lets a process reach one of its open files.
std::string OpenFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

int OpenUnnamedTemp(const std::string& folder) {
#ifdef O_TMPFILE
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::access(OpenFilePath(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
#else
  (void)folder;
  return -1;
#endif
}

std::string LinkUnnamedTemp(int fd, const std::string& folder, int& error) {
  const std::string from = OpenFilePath(fd);
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Six characters, as the named temporary has: the folder's name may
    // be as long as CanCreate allowed for that one.
    unsigned long value = static_cast<unsigned long>(::getpid()) * 7919u + serial.fetch_add(1);
    std::string name = folder + "/.quillon-";
    for (int i = 0; i < 6; ++i, value /= 36) {
      name += "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
    }
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return name;
    }
    if (errno != EEXIST) break;
  }
  error = errno;
  return {};
}

}  // namespace quillon
