// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/console.h"
#include "platform/utf8.h"

namespace quillon {

namespace {

// Bytes read past a reply's limit: enough for the rest of a UTF-8 sequence
// that the limit falls into.
constexpr std::size_t kBytesPastLimit = 4;

bool LocaleIsUtf8() {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      std::string v(value);
      for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
    }
  }
  return false;
}

}  // namespace

TerminalConsole::TerminalConsole() {
  in_is_terminal_ = isatty(STDIN_FILENO) != 0;
  out_is_terminal_ = isatty(STDOUT_FILENO) != 0;
  err_is_terminal_ = isatty(STDERR_FILENO) != 0;
  utf8_display_ = out_is_terminal_ && LocaleIsUtf8();
}

void TerminalConsole::Write(std::string_view text) {
  // An empty view may carry no buffer at all, which fwrite must not get.
  if (text.empty()) return;
  PutAwayProgress();
  // A transcript (output to a file or pipe) keeps the bytes exactly.
  if (out_is_terminal_) {
    std::string shown = TerminalText(text, utf8_display_);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

void TerminalConsole::EndLine() {
  PutAwayProgress();
  std::fputc('\n', stdout);
}

void TerminalConsole::Flush() { std::fflush(stdout); }

bool TerminalConsole::ReadLine(std::string& line, std::size_t max_chars) {
  PutAwayProgress();
  std::fflush(stdout);
  line.clear();
  bool any = false;
  std::size_t raw_length = 0;
  int last = 0;
  int c;
  while ((c = std::fgetc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    // The rest of a long line is read and dropped, never stored: input
    // that is one endless line must not fill the memory. A few bytes
    // beyond the limit are kept so a CR ending can be told apart and a
    // UTF-8 letter across the limit is cut whole.
    if (line.size() < max_chars + kBytesPastLimit) line.push_back(static_cast<char>(c));
    last = c;
    ++raw_length;
  }
  if (!any) return false;
  if (last == '\r') {
    --raw_length;
    if (line.size() > raw_length) line.pop_back();
  }
  line.resize(Utf8CutLength(line, max_chars));
  return true;
}

void TerminalConsole::Clear() {
  PutAwayProgress();
  if (out_is_terminal_) {
    std::fputs("\x1b[H\x1b[2J\x1b[3J", stdout);
  } else {
    std::fputc('\f', stdout);
  }
  std::fflush(stdout);
}

void TerminalConsole::Close() { std::fflush(stdout); }

void TerminalConsole::WriteMessageWindow(std::string_view text) {
  PutAwayProgress();
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void TerminalConsole::ShowProgress(std::string_view line) {
  if (!ShowsProgress()) return;
  // The dialogue's text goes first, so the line stands below it; the line
  // starts at the left edge and erases what is left of the one before.
  std::fflush(stdout);
  const std::string shown = TerminalText(line, LocaleIsUtf8());
  std::fputs("\r", stderr);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fputs("\x1b[K", stderr);
  std::fflush(stderr);
  progress_shown_ = true;
}

void TerminalConsole::ClearProgress() {
  if (!progress_shown_) return;
  progress_shown_ = false;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
}

}  // namespace quillon
