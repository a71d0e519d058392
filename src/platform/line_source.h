// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Line sources over an open file and over bytes held in memory; both split
// and clean the bytes the same way (see LineSource).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace quillon {

// The lines of an open file descriptor, which the source closes.
std::unique_ptr<LineSource> FileLines(int fd);
// An open regular file of `size` bytes read in ranges (see RangedFile); the
// file closes the descriptor.
std::unique_ptr<RangedFile> FileInRanges(int fd, std::int64_t size);

}  // namespace quillon
