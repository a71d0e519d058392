// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/fatal.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Runs a fatal stop with scripted replies and checks what it showed before
// ending: the transcript goes to standard error so the death test can see it.
class EchoingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  void Close() override { Dump(); }
  void Flush() override { Dump(); }

 private:
  void Dump() {
    fprintf(stderr, "%s", transcript().substr(dumped_).c_str());
    fprintf(stderr, "%s", message_window().substr(window_dumped_).c_str());
    dumped_ = transcript().size();
    window_dumped_ = message_window().size();
  }
  std::size_t dumped_ = 0;
  std::size_t window_dumped_ = 0;
};

TEST(TerminateTest, EnterEndsWithStatusOne) {
  EXPECT_EXIT(
      {
        EchoingConsole console({""});
        Terminate(console, "Logic 7375");
      },
      ::testing::ExitedWithCode(1), "\nTerminating Error: Logic 7375\nPress Enter to Halt...");
}

TEST(TerminateTest, EndOfInputCountsAsEnter) {
  EXPECT_EXIT(
      {
        EchoingConsole console;
        Terminate(console, "Logic 7375");
      },
      ::testing::ExitedWithCode(1), "Terminating Error: Logic 7375");
}

TEST(TerminateTest, AnyTextOpensTheMessageWindow) {
  EXPECT_EXIT(
      {
        EchoingConsole console({"x", ""});
        Terminate(console, "INI logic #7489");
      },
      ::testing::ExitedWithCode(999 & 0xFF), "\\|  INI logic #7489  \\|");
}

TEST(ReportErrorTest, GradesAndNumbers) {
  struct Case {
    const char* message;
    int first;
    int second;
    const char* line;
  };
  const Case cases[] = {
      {"9---Logic", 666, 8324, "Terminating Error: Fatal Error: Logic #0666 8324"},
      {"9---Logic Error", 999, 5060, "Terminating Error: Fatal Error: Logic Error #0999 5060"},
      {"8---Bad", 1, 2, "Terminating Error: Severe Error: Bad #0001 0002"},
      {"1---T", 5, 12, "Terminating Error: Warning: T #0005 Ref: 0012"},
      // Any grade above "8" other than 8 and 9 is a warning without "Ref:",
      // a byte above 127 included.
      {":---T", 5, 12, "Terminating Error: Warning: T #0005 0012"},
      {"\xB9---T", 5, 12, "Terminating Error: Warning: T #0005 0012"},
      {"", 5, 12, "Terminating Error: Warning:  #0005 Ref: 0012"},
      // Only the low 16 bits of each number are shown.
      {"9---Logic", 70000, -1, "Terminating Error: Fatal Error: Logic #4464 -001"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          EchoingConsole console({""});
          ReportError(console, c.message, c.first, c.second);
        },
        ::testing::ExitedWithCode(1), c.line)
        << c.message;
  }
}

TEST(ReportErrorTest, TextIsKeptToAShortString) {
  // The line shows at most 255 characters of the message's text.
  const std::string text(300, 'x');
  EXPECT_EXIT(
      {
        EchoingConsole console({""});
        ReportError(console, "9---" + text, 1, 2);
      },
      ::testing::ExitedWithCode(1), "Fatal Error: " + std::string(255, 'x') + " #0001 0002");
}

TEST(CheckIoResultTest, SuccessReturnsFailureShowsTheWindow) {
  ScriptedConsole console;
  CheckIoResult(console, 0, 614);
  EXPECT_EQ(console.transcript(), "");
  EXPECT_EXIT(
      {
        EchoingConsole failing({""});
        CheckIoResult(failing, 28, 614);
      },
      ::testing::ExitedWithCode(999 & 0xFF),
      "An I/O error has occurred at 614. The result code is 28");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// An unattended console: every read would be a fault, the message channel
// goes straight to standard error.
class UnattendedConsole : public ScriptedConsole {
 public:
  bool Unattended() const override { return true; }
  bool ReadLine(std::string& line, std::size_t max_chars) override {
    fprintf(stderr, "a reply was read");
    return ScriptedConsole::ReadLine(line, max_chars);
  }
  void WriteMessageWindow(std::string_view text) override {
    fprintf(stderr, "%.*s", static_cast<int>(text.size()), text.data());
  }
};

TEST(TerminateTest, UnattendedSaysTheLineAndEndsWithStatusOneWithoutReading) {
  EXPECT_EXIT(
      {
        UnattendedConsole console;
        Terminate(console, "Logic 7375");
      },
      ::testing::ExitedWithCode(1), "^Terminating Error: Logic 7375\n$");
  EXPECT_EXIT(
      {
        UnattendedConsole console;
        ShowMessageWindow(console, "An I/O error has occurred at 614. The result code is 28");
      },
      ::testing::ExitedWithCode(999 % 256),
      "^\n\\+-+\\+\n\\|  An I/O error has occurred at 614. The result code is 28  "
      "\\|\n\\+-+\\+\n$");
}

}  // namespace
}  // namespace quillon
