// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The temporary files behind every output the program writes (used by the
// real file system only).

#include <string>

namespace quillon {

// Removes the remembered temporaries at exit and on SIGINT, SIGTERM, SIGHUP
// and SIGQUIT, and ignores SIGPIPE and SIGXFSZ so a failed write takes the
// normal error path. Safe to call any number of times.
void InstallPendingCleanup();

// Remembers `path` for removal at exit or on a signal; returns its slot, or
// -1 when the table is full or the path too long (the file is then only
// removed by its owner).
int RememberPendingTemp(const std::string& path);

// Forgets the temporary in `slot` (renamed into place or removed); -1 is
// accepted and does nothing.
void ForgetPendingTemp(int slot);

// A file in `folder` that has no name until it is linked in: a run killed
// outright (SIGKILL, a power cut) leaves nothing of it behind. -1 when the
// file system cannot make one, or when /proc, through which it is linked,
// is missing; the caller uses a named temporary then.
int OpenUnnamedTemp(const std::string& folder);

// Gives the unnamed file `fd` a hidden name of its own in `folder` (a link
// cannot replace a file, the rename that follows does); empty with `error`
// when it cannot.
std::string LinkUnnamedTemp(int fd, const std::string& folder, int& error);

}  // namespace quillon
