// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/fatal.h"

#include <cstdlib>

#include "dialogue/dialogue.h"
#include "text/strings.h"

namespace quillon {

namespace {

// The code of a report is its message's first four characters.
constexpr std::size_t kCodeLength = 4;
constexpr int kMessageWindowExit = 999;

}  // namespace

void Terminate(Console& console, std::string_view message) {
  if (console.Unattended()) {
    // No one is there to read a halted screen: the line goes where the
    // run's messages go, and the status says the run failed.
    console.WriteMessageWindow("Terminating Error: " + std::string(message) + "\n");
    EndProgram(console, kExitStopped);
  }
  console.BlankLine();
  console.WriteLine("Terminating Error: " + std::string(message));
  console.Write("Press Enter to Halt...");
  console.Flush();
  std::string reply;
  // End of input counts as Enter, so a closed input still ends cleanly.
  // The run failed all the same: a script must not read it as a success.
  if (!console.ReadLine(reply, 5) || reply.empty()) {
    console.Flush();
    std::exit(kExitStopped);
  }
  ShowMessageWindow(console, message);
}

void ReportError(Console& console, std::string_view message, std::int32_t first_number,
                 std::int32_t second_number) {
  const std::string_view code = message.substr(0, kCodeLength);
  // substr throws when its start lies past the end, so the length is tested first; a message of
  // four characters or fewer has empty text.
  const std::string_view text =
      message.size() > kCodeLength ? message.substr(kCodeLength, kShortStringLength) : "";
  // Only the low 16 bits are shown, as a signed number: 70000 prints as 4464.
  std::string first = IntToZeroPadded(static_cast<std::int16_t>(first_number), 4);
  std::string second = IntToZeroPadded(static_cast<std::int16_t>(second_number), 4);
  // Characters are bytes from 0 to 255: a grade byte above 127 is above "8".
  const unsigned char grade = code.empty() ? ' ' : static_cast<unsigned char>(code[0]);
  std::string word = grade == '9' ? "Fatal Error" : grade == '8' ? "Severe Error" : "Warning";
  std::string line = word + ": " + std::string(text) + " #" + first;
  // Warnings put "Ref:" before the second number. Terminate never returns, so the call below
  // serves only grades from '8' up.
  if (grade < '8') {
    Terminate(console, line + " Ref: " + second);
  }
  Terminate(console, line + " " + second);
}

void CheckIoResult(Console& console, int result_code, int place) {
  if (result_code == 0) return;
  ShowMessageWindow(console, "An I/O error has occurred at " + std::to_string(place) +
                                 ". The result code is " + std::to_string(result_code));
}

void ShowMessageWindow(Console& console, std::string_view message) {
  std::string frame(message.size() + 4, '-');
  std::string window = "\n+" + frame + "+\n|  " + std::string(message) + "  |\n+" + frame + "+\n";
  if (console.Unattended()) {
    console.WriteMessageWindow(window);
    console.Close();
    std::exit(kMessageWindowExit);
  }
  console.WriteMessageWindow("\a" + window + " Press Enter to close this window... ");
  std::string reply;
  console.ReadLine(reply, kReplyLength);
  console.WriteMessageWindow("\n");
  console.Close();
  std::exit(kMessageWindowExit);
}

}  // namespace quillon
