// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small set of console exchanges every dialogue is built from. Each read
// ends the program like QuitProgram when the input has ended, so a script
// that runs out can never make a prompt loop.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "text/text_problem.h"

namespace quillon {

constexpr std::size_t kReplyLength = 255;

// Reads one line (at most max_chars kept) without writing a prompt; ends the
// program when the input has ended.
std::string ReadLineOrQuit(Console& console, std::size_t max_chars = kReplyLength);

// Writes the prompt (no line end), flushes and reads the reply.
std::string ReadReply(Console& console, std::string_view prompt,
                      std::size_t max_chars = kReplyLength);

// Ends the program when the reply, with every blank removed, is "q" or "Q".
// The reply itself is never changed.
void CheckQuit(Console& console, const std::string& reply);

// Sounds the bell.
void Beep(Console& console);

// Reads a yes/no answer (the caller wrote the question). Empty: false; "y"
// or "Y" first: true; "q" or "Q" first ends the program; anything else false.
bool ReadYesNo(Console& console);

// Asks what to do with an existing output file; returns 'A', 'O' or 'C'.
// An empty reply is `enter_means` ('A' or 'O'), which the options mark.
char AskExistingFile(Console& console, const std::string& name, char enter_means = 'A');

// " Press Enter to continue... "; true when the reply was empty. A "q" reply
// ends the program.
bool PressEnter(Console& console);

// Shows a bad game or text that code without a console met: a read
// problem after a blank line (and its location), then waits for Enter; a
// changed text's with a beep.
void ShowTextProblem(Console& console, const TextProblem& problem);
// A sink that shows each problem on `console` as it comes.
TextProblemSink ShowingTextProblems(Console& console);

// Waits |tenths| tenths of a second of wall-clock time, yielding meanwhile.
void Pause(Clock& clock, std::int16_t tenths);

// Closes the console and ends the program with exit code 0; nothing saved.
[[noreturn]] void QuitProgram(Console& console);

// The exit statuses of the program, which scripts read.
enum ExitStatus : int {
  kExitDone = 0,     // the run ended as planned, a quit included
  kExitStopped = 1,  // a terminating or fatal error stopped it
  kExitWrongOptions = 2,
  kExitNoGames = 3,  // the input could not be read or held no game
};

// Closes the console and ends the program with `status`; nothing saved.
[[noreturn]] void EndProgram(Console& console, int status);

// Clears the console screen.
void ClearConsole(Console& console);

}  // namespace quillon
