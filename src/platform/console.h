// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text console the whole dialogue runs on. Everything the program says
// and reads passes through this interface, so a test can script the replies
// and read back the transcript.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_bytes.h"

namespace quillon {

class Console {
 public:
  virtual ~Console() = default;

  // Writes text with no line end.
  virtual void Write(std::string_view text) = 0;
  // Ends the current line.
  virtual void EndLine() = 0;
  // Makes everything written so far visible.
  virtual void Flush() = 0;
  // Reads one typed line into `line`, keeping at most `max_chars` characters
  // (the rest of the line is discarded, a trailing CR is dropped). Returns
  // false when the input has ended; `line` is then empty.
  virtual bool ReadLine(std::string& line, std::size_t max_chars) = 0;
  // Clears the screen (a form feed when the output is not a terminal).
  virtual void Clear() = 0;
  // Closes the console; nothing is written after it.
  virtual void Close() = 0;
  // Writes to the separate message channel (standard error), used by the
  // message window that ends the program.
  virtual void WriteMessageWindow(std::string_view text) = 0;
  // True when a person types the replies (standard input is a terminal);
  // waits that only give time to read are skipped for piped replies.
  virtual bool InputIsTerminal() const { return false; }
  // True in an unattended run: nothing is asked, no reply is read, and a
  // wait for Enter is skipped.
  virtual bool Unattended() const { return false; }
  // True when a progress line can be shown beside the dialogue without
  // becoming part of its transcript (standard output and standard error
  // are a terminal).
  virtual bool ShowsProgress() const { return false; }
  // Shows `line` as the progress line, in place of the one shown before.
  virtual void ShowProgress(std::string_view /*line*/) {}
  // Removes the progress line, leaving the cursor where it was before it.
  virtual void ClearProgress() {}

  // Convenience: text followed by a line end.
  void WriteLine(std::string_view text) {
    Write(text);
    EndLine();
  }
  // An empty line.
  void BlankLine() { EndLine(); }
};

// The real console on standard input and output.
class TerminalConsole : public Console {
 public:
  TerminalConsole();
  void Write(std::string_view text) override;
  void EndLine() override;
  void Flush() override;
  bool ReadLine(std::string& line, std::size_t max_chars) override;
  void Clear() override;
  void Close() override;
  void WriteMessageWindow(std::string_view text) override;
  bool InputIsTerminal() const override { return in_is_terminal_; }
  // Only when the dialogue is on the terminal too: a run whose output is
  // redirected or piped never gets the line.
  bool ShowsProgress() const override { return err_is_terminal_ && out_is_terminal_; }
  void ShowProgress(std::string_view line) override;
  void ClearProgress() override;

 private:
  // Anything written to the terminal first takes the progress line away.
  void PutAwayProgress() {
    if (progress_shown_) ClearProgress();
  }

  bool in_is_terminal_ = false;
  bool out_is_terminal_ = false;
  bool err_is_terminal_ = false;
  bool utf8_display_ = false;
  bool progress_shown_ = false;
};

// A console for tests: replies come from a list, everything written is kept
// in a transcript (line ends as "\n", a clear as "\f").
class ScriptedConsole : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> replies = {});
  void Write(std::string_view text) override;
  void EndLine() override;
  void Flush() override {}
  bool ReadLine(std::string& line, std::size_t max_chars) override;
  void Clear() override;
  void Close() override { closed_ = true; }
  void WriteMessageWindow(std::string_view text) override;
  bool InputIsTerminal() const override { return input_is_terminal_; }
  // Lets a test play a person at a terminal instead of piped replies.
  void SetInputIsTerminal(bool terminal) { input_is_terminal_ = terminal; }
  // Lets a test see the progress lines: each shown is kept in
  // progress_lines(), and a clear adds an empty one.
  void SetShowsProgress(bool shows) { shows_progress_ = shows; }
  bool ShowsProgress() const override { return shows_progress_; }
  void ShowProgress(std::string_view line) override { progress_lines_.emplace_back(line); }
  void ClearProgress() override { progress_lines_.emplace_back(); }
  const std::vector<std::string>& progress_lines() const { return progress_lines_; }

  // Everything written so far; replies read are echoed after their prompt
  // followed by "\n", as a terminal would show them.
  const std::string& transcript() const { return transcript_; }
  const std::string& message_window() const { return message_window_; }
  std::size_t replies_left() const { return replies_.size() - next_reply_; }
  void AddReply(std::string reply) { replies_.push_back(std::move(reply)); }
  bool closed() const { return closed_; }
  void ClearTranscript() { transcript_.clear(); }

 private:
  std::vector<std::string> replies_;
  std::size_t next_reply_ = 0;
  std::string transcript_;
  std::string message_window_;
  bool closed_ = false;
  bool input_is_terminal_ = false;
  bool shows_progress_ = false;
  std::vector<std::string> progress_lines_;
};

// What a terminal is sent for `bytes`: with `utf8`, DisplayBytes of them.
// Control characters that would steer the terminal instead of showing (the
// escape character and the other C0 controls except bell, backspace, tab,
// line feed and carriage return; the C1 controls, raw or in UTF-8) become
// "?", so a game file cannot retitle, recolour or reprogram the terminal.
std::string TerminalText(std::string_view bytes, bool utf8);

}  // namespace quillon
