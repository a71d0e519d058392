/*
 * Formats an error, shows it and ends the process. ReportError builds a graded line and passes it
 * to Terminate, which exits with 0 or, after a non-empty reply, goes on to ShowMessageWindow.
 * CheckIoResult skips the halt prompt and opens the window directly, returning only for a zero
 * result code.
 */
#include "dialogue/fatal.h"

#include <cstdlib>

#include "dialogue/dialogue.h"
#include "text/strings.h"

namespace quillon {

namespace {

// The code of a report is its message's first four characters.
constexpr std::size_t kCodeLength = 4;

}  // namespace

void Terminate(Console& console, std::string_view message) {
  console.BlankLine();
  console.WriteLine("Terminating Error: " + std::string(message));
  console.Write("Press Enter to Halt...");
  console.Flush();
  std::string reply;
  // End of input counts as Enter, so a closed input still ends cleanly.
  if (!console.ReadLine(reply, 5) || reply.empty()) {
    console.Flush();
    std::exit(0);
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
  // Four extra dashes cover the two blanks on each side: a 10-byte message gets 14.
  std::string frame(message.size() + 4, '-');
  std::string window = "\a\n+" + frame + "+\n|  " + std::string(message) + "  |\n+" + frame +
                       "+\n Press Enter to close this window... ";
  console.WriteMessageWindow(window);
  std::string reply;
  console.ReadLine(reply, kReplyLength);
  console.WriteMessageWindow("\n");
  console.Close();
  std::exit(999);
}

}  // namespace quillon
