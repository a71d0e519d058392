// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/dialogue.h"

#include <cstdlib>

namespace quillon {

std::string ReadLineOrQuit(Console& console, std::size_t max_chars) {
  // Output is flushed before the wait, so a prompt that has no line end is on screen when the read
  // blocks.
  console.Flush();
  std::string line;
  if (!console.ReadLine(line, max_chars)) QuitProgram(console);
  return line;
}

std::string ReadReply(Console& console, std::string_view prompt, std::size_t max_chars) {
  console.Write(prompt);
  return ReadLineOrQuit(console, max_chars);
}

// Counts the non-blank characters and gives up at the second, so " q " quits while "qq" and "q 1"
// return to the caller.
void CheckQuit(Console& console, const std::string& reply) {
  char only = 0;
  int count = 0;
  for (char c : reply) {
    if (c == ' ') continue;
    only = c;
    if (++count > 1) return;
  }
  if (count == 1 && (only == 'q' || only == 'Q')) QuitProgram(console);
}

void Beep(Console& console) {
  console.Write("\a");
  console.Flush();
}

bool ReadYesNo(Console& console) {
  // Only the first character decides, so a reply that starts with a blank counts as no.
  std::string reply = ReadLineOrQuit(console, 3);
  if (reply.empty()) return false;
  char first = reply[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  if (first == 'Q') QuitProgram(console);
  return first == 'Y';
}

char AskExistingFile(Console& console, const std::string& name, char enter_means) {
  console.BlankLine();
  console.WriteLine(" The file " + name + " already exists");
  console.BlankLine();
  console.WriteLine(" Enter option...");
  console.BlankLine();
  // Any value other than 'O' makes append the default, in the menu and for an empty reply alike.
  const bool append_first = enter_means != 'O';
  console.WriteLine(append_first ? "   a - append (default)" : "   a - append");
  console.WriteLine(append_first ? "   o - overwrite" : "   o - overwrite (default)");
  console.WriteLine("   c - cancel");
  std::string reply = ReadReply(console, " > ", 9);
  if (reply.empty()) return append_first ? 'A' : 'O';
  char first = reply[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  if (first == 'A' || first == 'C' || first == 'O') return first;
  // An unknown option cancels, so a mistyped reply neither appends nor overwrites.
  return 'C';
}

bool PressEnter(Console& console) {
  // Nobody is there to press it: the message stands on its own.
  if (console.Unattended()) return true;
  console.BlankLine();
  std::string reply = ReadReply(console, " Press Enter to continue... ");
  CheckQuit(console, reply);
  return reply.empty();
}

void ShowTextProblem(Console& console, const TextProblem& problem) {
  if (problem.kind == TextProblem::Kind::kChangedText) {
    Beep(console);
    console.WriteLine(problem.message);
    return;
  }
  if (!problem.location.empty()) {
    console.BlankLine();
    console.WriteLine(problem.location);
  }
  console.BlankLine();
  console.WriteLine(problem.message);
  PressEnter(console);
}

// The sink keeps a reference to the console, which must outlive it.
TextProblemSink ShowingTextProblems(Console& console) {
  return [&console](const TextProblem& problem) { ShowTextProblem(console, problem); };
}

void Pause(Clock& clock, std::int16_t tenths) {
  // Widened to int before the negation, so -32768 becomes 32768 without overflow.
  int wait = tenths < 0 ? -static_cast<int>(tenths) : tenths;
  TimeOfDay t = clock.Now();
  const int start_minute = t.minute;
  // Tenths since the full hour, at most 35999, which fits 16 bits.
  const std::uint16_t start =
      static_cast<std::uint16_t>((t.minute * 60 + t.second) * 10 + t.hundredths / 10);
  std::uint16_t now = start;
  // The cast keeps the difference modulo 65536, so it stays right even when `now` has wrapped.
  while (static_cast<std::uint16_t>(now - start) < wait) {
    t = clock.Now();
    clock.Yield();
    int minute = t.minute;
    // The hour has turned: from 59:59.5 (35995) to 00:00.2, minute 0 counts as 60 and gives 36002,
    // 7 tenths later.
    if (minute < start_minute) minute += 60;
    now = static_cast<std::uint16_t>((minute * 60 + t.second) * 10 + t.hundredths / 10);
  }
}

void QuitProgram(Console& console) { EndProgram(console, kExitDone); }

void EndProgram(Console& console, int status) {
  // std::exit does not destroy the callers' local objects, so the console is closed explicitly
  // first.
  console.Close();
  std::exit(status);
}

void ClearConsole(Console& console) { console.Clear(); }

}  // namespace quillon
