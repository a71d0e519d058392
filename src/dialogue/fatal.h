// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three ways the program stops on an internal inconsistency or a failed
// file operation. All of them end the process; nothing is saved.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillon {

// "Terminating Error: <message>", then "Press Enter to Halt...". An empty
// reply (or end of input) ends with exit status 1; any other reply opens the
// message window (exit 999). Unattended: the line on the message channel
// and status 1, nothing read.
[[noreturn]] void Terminate(Console& console, std::string_view message);

// Terminates with the graded line of a report such as "Fatal Error: Logic
// Error #0999 5060": the message's first four characters are its code, whose
// first character is the grade ('9' fatal, '8' severe, else warning), and
// the rest (at most 255 characters) its text.
[[noreturn]] void ReportError(Console& console, std::string_view message, std::int32_t first_number,
                              std::int32_t second_number);

// Returns when result_code (the error number of the last file operation) is
// 0; otherwise shows "An I/O error has occurred at <place>. The result code
// is <code>" in the message window and ends the program.
void CheckIoResult(Console& console, int result_code, int place);

// Shows the message framed on the message channel with a bell, waits for
// Enter (end of input counts), and ends the program with exit code 999 (a
// POSIX shell sees 231).
[[noreturn]] void ShowMessageWindow(Console& console, std::string_view message);

}  // namespace quillon
