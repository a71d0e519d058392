// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The unattended run (--batch): every choice from the command line, no
// dialogue, no settings file, messages on standard error.

#include "run/run.h"

namespace quillon {

// Runs the whole unattended run and ends the process with its exit status:
// 0 done, 1 stopped by an error, 2 a file named on the command line that
// cannot be used as it says, 3 the input could not be read or held no game.
[[noreturn]] void RunBatch(Run& run);

}  // namespace quillon
