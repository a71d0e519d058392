// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The consoles of an unattended run: nobody types, nobody watches a screen.

#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillon {

// What an unattended run talks to: every line goes to standard error (the
// bell and screen clears left out), and a read never touches standard input
// but returns an empty line at once. Unattended() is true, so nothing waits.
class BatchConsole : public Console {
 public:
  void Write(std::string_view text) override;
  void EndLine() override;
  void Flush() override;
  bool ReadLine(std::string& line, std::size_t max_chars) override;
  void Clear() override {}
  void Close() override;
  void WriteMessageWindow(std::string_view text) override;
  bool Unattended() const override { return true; }
};

// A console that keeps the screens of a step to itself: what is written is
// dropped, while reads, the message channel and Unattended() pass to the
// console underneath, so a fatal stop is still heard.
class MutedConsole : public Console {
 public:
  explicit MutedConsole(Console& under) : under_(under) {}
  void Write(std::string_view /*text*/) override {}
  void EndLine() override {}
  void Flush() override {}
  bool ReadLine(std::string& line, std::size_t max_chars) override {
    return under_.ReadLine(line, max_chars);
  }
  void Clear() override {}
  void Close() override { under_.Close(); }
  void WriteMessageWindow(std::string_view text) override { under_.WriteMessageWindow(text); }
  bool InputIsTerminal() const override { return under_.InputIsTerminal(); }
  bool Unattended() const override { return under_.Unattended(); }

 private:
  Console& under_;
};

}  // namespace quillon
