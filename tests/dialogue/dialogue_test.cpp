// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <deque>

namespace quillon {
namespace {

// Feeds the console prompts scripted replies and checks the answer returned, the exact transcript
// or the way the process ends. A script is handed out in order, so the calls have to follow the
// order of its replies. Paths that end the program run inside EXPECT_EXIT, whose body executes in
// a child process, so the test itself lives on. The pause test needs no real waiting: its clock
// moves only when it is read.
TEST(CheckQuitTest, QuitsOnlyForALoneQ) {
  for (const char* reply : {"q", "Q", "  q ", " Q"}) {
    EXPECT_EXIT(
        {
          ScriptedConsole console;
          CheckQuit(console, reply);
        },
        ::testing::ExitedWithCode(0), "")
        << reply;
  }
  // Reaching the comparison is part of the check: a quit would have ended the test process before
  // it.
  for (const char* reply : {"qq", "q x", "", "x", "quit"}) {
    ScriptedConsole console;
    std::string copy = reply;
    CheckQuit(console, copy);
    EXPECT_EQ(copy, reply);
  }
}

TEST(ReadYesNoTest, FirstCharacterDecides) {
  struct Case {
    const char* reply;
    bool yes;
  };
  // Blanks in front are not skipped here, so " y" counts as no, although CheckQuit accepts "  q ".
  const Case cases[] = {{"yes", true}, {"Y", true},  {"y and more", true}, {"", false},
                        {"n", false},  {"x", false}, {" y", false}};
  for (const Case& c : cases) {
    ScriptedConsole console({c.reply});
    EXPECT_EQ(ReadYesNo(console), c.yes) << c.reply;
  }
  // The word "quit" ends the program at this prompt, while CheckQuit returns for the same text.
  EXPECT_EXIT(
      {
        ScriptedConsole console({"quit"});
        ReadYesNo(console);
      },
      ::testing::ExitedWithCode(0), "");
}

// Enter takes the marked option: append, or overwrite where the caller
// asks for it (a file written back over itself).
TEST(AskExistingFileTest, ShowsTheOptionsAndReadsOneLetter) {
  struct Case {
    const char* reply;
    char enter_means;
    char option;
  };
  // Letters other than a and o give C, and q is one of them: it cancels here instead of ending the
  // program.
  const Case cases[] = {{"", 'A', 'A'},  {"a", 'A', 'A'},         {"o", 'A', 'O'},
                        {"Overwrite", 'A', 'O'}, {"c", 'A', 'C'}, {"x", 'A', 'C'},
                        {"q", 'A', 'C'},  {"", 'O', 'O'},         {"a", 'O', 'A'},
                        {"c", 'O', 'C'}};
  for (const Case& c : cases) {
    ScriptedConsole console({c.reply});
    EXPECT_EQ(AskExistingFile(console, "out.pgn", c.enter_means), c.option) << c.reply;
    const std::string options = c.enter_means == 'A'
                                    ? "   a - append (default)\n   o - overwrite\n"
                                    : "   a - append\n   o - overwrite (default)\n";
    EXPECT_EQ(console.transcript(),
              "\n The file out.pgn already exists\n\n Enter option...\n\n" + options +
                  "   c - cancel\n > " + c.reply + "\n");
  }
}

// A single blank is already text. In the transcript the second prompt therefore ends in two
// blanks, its own and the echoed reply.
TEST(PressEnterTest, TrueOnlyForAnEmptyLine) {
  ScriptedConsole console({"", " "});
  EXPECT_TRUE(PressEnter(console));
  EXPECT_FALSE(PressEnter(console));
  EXPECT_EQ(console.transcript(),
            "\n Press Enter to continue... \n\n Press Enter to continue...  \n");
}

TEST(ReadReplyTest, EndOfInputEndsTheProgram) {
  EXPECT_EXIT(
      {
        ScriptedConsole console;
        ReadReply(console, " > ");
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ReadReplyTest, KeepsAtMostTheDeclaredLength) {
  ScriptedConsole console({"abcdefghijkl"});
  EXPECT_EQ(ReadReply(console, " > ", 9), "abcdefghi");
}

// A clock that moves a fixed step every time it is read.
class SteppingClock : public Clock {
 public:
  SteppingClock(TimeOfDay start, int step_hundredths) : now_(start), step_(step_hundredths) {}
  // Returns the time before the step, so the first reading is exactly the start time.
  TimeOfDay Now() override {
    TimeOfDay t = now_;
    Advance();
    return t;
  }
  void Yield() override { ++yields_; }
  int elapsed_hundredths() const { return elapsed_; }
  int yields() const { return yields_; }

 private:
  void Advance() {
    // This total does not wrap at the hour or at midnight, unlike now_, so a test can measure a
    // wait across either.
    elapsed_ += step_;
    now_.hundredths += step_;
    while (now_.hundredths >= 100) {
      now_.hundredths -= 100;
      if (++now_.second == 60) {
        now_.second = 0;
        if (++now_.minute == 60) {
          now_.minute = 0;
          now_.hour = (now_.hour + 1) % 24;
        }
      }
    }
  }
  TimeOfDay now_;
  int step_;
  int elapsed_ = 0;
  int yields_ = 0;
};

TEST(PauseTest, WaitsTheGivenTenthsAcrossTheHour) {
  SteppingClock clock({10, 59, 59, 50}, 10);
  Pause(clock, 40);
  // The start reading plus forty tenths.
  EXPECT_EQ(clock.elapsed_hundredths(), 410);
  EXPECT_GT(clock.yields(), 0);

  // The sign is dropped: 10 hundredths for the start reading plus 50 for five tenths make 60.
  SteppingClock minus({10, 20, 0, 0}, 10);
  Pause(minus, -5);
  EXPECT_EQ(minus.elapsed_hundredths(), 60);

  SteppingClock none({10, 20, 0, 0}, 10);
  Pause(none, 0);
  EXPECT_EQ(none.yields(), 0);
}

}  // namespace
}  // namespace quillon
