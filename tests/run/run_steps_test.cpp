// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_steps.h"

#include <gtest/gtest.h>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "settings/settings_file.h"
#include "support/faulty_files.h"
#include "support/stderr_console.h"
#include "support/strict_console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::FaultyFileSystem;
using testing::ReadFileBytes;
using testing::StrictConsole;
using testing::TempDir;
using testing::WriteFileBytes;

// A clock that moves a second every time it is read and counts the reads.
class CountingClock : public Clock {
 public:
  // The count goes up before the time is made, so the first read gives second 1 and the 60th gives
  // minute 1, second 0. Time stands still between reads, which lets a wait finish without real
  // delay.
  TimeOfDay Now() override {
    ++reads_;
    TimeOfDay t;
    t.second = reads_ % 60;
    t.minute = reads_ / 60;
    return t;
  }
  void Yield() override {}
  int reads() const { return reads_; }

 private:
  int reads_ = 0;
};

class RunStepsTest : public ::testing::Test {
 protected:
  // A run with one argument. Names are taken from the current folder; the
  // test puts them in the temporary folder instead.
  quillon::Run MakeRun(Console& console) {
    return quillon::Run(console, files_, clock_, {dir_.File("quillon"), dir_.File("Trial.txt")});
  }
  void StartRun(quillon::Run& run) {
    ReadOptions(run);
    run.name_folder = dir_.path() + "/";
    PrepareRunRecords(run);
  }
  TempDir dir_;
  FaultyFileSystem files_;
  SystemClock clock_;
};

// However the program is started, names are taken from the current folder;
// options never count as file arguments.
TEST_F(RunStepsTest, OptionsAreTakenOutOfTheFileArguments) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> files;
    bool moves_only;
    bool merge = false;
    bool contained = false;
  };
  const Case cases[] = {
      {{"/usr/bin/quillon", "games.pgn"}, {"/usr/bin/quillon", "games.pgn"}, false},
      {{"build/quillon", "--moves-only", "../g.pgn"}, {"build/quillon", "../g.pgn"}, true},
      {{"quillon", "g.pgn", "--moves-only"}, {"quillon", "g.pgn"}, true},
      {{"quillon", "--moves-only"}, {"quillon"}, true},
      // --merge joins copies whose moves agree: it reads the moves alone.
      {{"quillon", "--merge", "g.pgn"}, {"quillon", "g.pgn"}, true, true},
      {{"quillon", "--moves-only", "--merge"}, {"quillon"}, true, true},
      {{"quillon", "--contained", "g.pgn"}, {"quillon", "g.pgn"}, true, false, true},
      // After "--" every word is a file argument; so is a lone "-".
      {{"quillon", "--", "--other"}, {"quillon", "--other"}, false},
      {{"quillon", "-"}, {"quillon", "-"}, false},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    quillon::Run run(console, files_, clock_, c.argv);
    ReadOptions(run);
    PrepareRunRecords(run);
    EXPECT_EQ(run.arguments, c.files) << c.argv[1];
    EXPECT_EQ(run.options.moves_only, c.moves_only) << c.argv[1];
    EXPECT_EQ(run.options.merge, c.merge) << c.argv[1];
    EXPECT_EQ(run.options.contained, c.contained) << c.argv[1];
    EXPECT_EQ(console.transcript(), "");
  }
  // Two file arguments still stop, options or not.
  EXPECT_EXIT(
      {
        testing::EchoToStderrConsole console;
        quillon::Run run(console, files_, clock_, {"quillon", "--moves-only", "a", "b"});
        ReadOptions(run);
      },
      ::testing::ExitedWithCode(1), "program was given more than one input parameter");
}

TEST_F(RunStepsTest, HelpAndVersionPrintAndEndBeforeAnythingElse) {
  struct Case {
    std::vector<std::string> argv;
    std::string text;
  };
  const Case cases[] = {
      {{"quillon", "--help"}, "Usage: quillon \\[options\\] \\[file\\]"},
      {{"quillon", "-h"}, "Usage: quillon"},
      {{"quillon", "games.pgn", "--help"}, "More: man quillon"},
      // Help and version come before the count of file arguments.
      {{"quillon", "a", "b", "-h"}, "Usage: quillon"},
      {{"quillon", "--version"}, "^quillon 4\\.0\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          testing::EchoToStderrConsole console;
          quillon::Run run(console, files_, clock_, c.argv);
          ReadOptions(run);
          std::fputs("not ended", stderr);
        },
        ::testing::ExitedWithCode(0), c.text)
        << c.argv[1];
  }
}

TEST_F(RunStepsTest, FirstRunsHintWaitsOnlyForAPerson) {
  struct Case {
    std::int16_t run_counter;
    bool terminal;
    bool shown;
    bool waits;
  };
  // The hint appears for counters 0 and 3 and is gone at 4. Input that is not a terminal still
  // gets the text but no wait.
  const Case cases[] = {
      {0, false, true, false}, {3, false, true, false}, {0, true, true, true},
      {3, true, true, true},   {4, true, false, false},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    console.SetInputIsTerminal(c.terminal);
    // A new clock for each case, so that the count of reads starts from zero.
    CountingClock clock;
    quillon::Run run(console, files_, clock, {"quillon"});
    run.settings.run_counter = c.run_counter;
    ShowFirstRunsHint(run);
    EXPECT_EQ(console.transcript(),
              c.shown ? "\a\n Request Help at all prompts to see 4.0 features\n" : "")
        << c.run_counter << " " << c.terminal;
    // Four seconds on a clock that moves a second a read.
    if (c.waits) {
      // The first read gives second 1, and four seconds later is second 5, which takes a fifth
      // read.
      EXPECT_GE(clock.reads(), 5) << c.run_counter;
    } else {
      EXPECT_EQ(clock.reads(), 0) << c.run_counter;
    }
  }
}

TEST_F(RunStepsTest, SettingsAreCountedOrDefaulted) {
  // The single reply answers the "Press Enter" that follows the defaults message. The second load
  // finds the saved file and must print nothing.
  StrictConsole console({""});
  quillon::Run run = MakeRun(console);
  StartRun(run);
  EXPECT_EQ(run.settings_file_name, dir_.File("Quillon.INI"));

  LoadSettings(run);  // no file yet
  EXPECT_EQ(console.transcript(),
            "\a\n Setting defaults (new version or .INI file missing)\n\n Press Enter to "
            "continue... \n\f");
  EXPECT_EQ(run.settings.run_counter, 0);
  EXPECT_EQ(run.settings.resolve_file_name, "Resolve.txt");

  run.settings.written_back_name = "x.pgn";
  SaveSettings(run);
  console.ClearTranscript();
  PrepareRunRecords(run);
  LoadSettings(run);
  EXPECT_EQ(console.transcript(), "");
  // The file was saved with 0, so it is loading an existing file that raises the counter.
  EXPECT_EQ(run.settings.run_counter, 1);
  EXPECT_EQ(run.settings.written_back_name, "x.pgn");
}

TEST_F(RunStepsTest, DefaultsStartFromACleanRecord) {
  // A file that is ours but does not unpack: nothing of it may survive.
  WriteFileBytes(dir_.File("Quillon.INI"), "\x01\x02\x03\x04\x05\x06@4.0xyz\r\n");
  StrictConsole console({""});
  quillon::Run run = MakeRun(console);
  StartRun(run);
  // Planted before the load so that a value surviving from the old record would be noticed.
  run.settings.written_back_name = "left over";
  LoadSettings(run);
  // Two bells here, against one when the file is merely missing.
  EXPECT_EQ(console.transcript().substr(0, 3), "\a\a\n");
  EXPECT_EQ(run.settings.written_back_name, "");
  // Comparing whole images covers the stored fields together: the record must equal one that was
  // newly made and given the defaults.
  EXPECT_EQ(SettingsToImage(run.settings), [] {
    RunRec defaults;
    SetDefaultSettings(defaults);
    return SettingsToImage(defaults);
  }());
}

TEST_F(RunStepsTest, IndexesAreBuiltAndSorted) {
  StrictConsole console({""});
  quillon::Run run = MakeRun(console);
  std::string message;
  ASSERT_TRUE(ReadGameText(ShowingTextProblems(console),
                           "[White \"Tal\"]\n\n1.e4 *\n[White \"Alekhine\"]\n\n1.d4 *\n", "t",
                           run.games, message));
  run.keys.key_count = 1;
  run.keys.key(1).tag_name = "WHITE";
  run.keys.key(1).from = 1;
  run.keys.key(1).to = 9999;
  console.ClearTranscript();
  BuildAndSortIndex(run);
  EXPECT_EQ(console.transcript(), "\n Done building indexes\n\n Done sort\n");
  ASSERT_EQ(run.index.count(), 2);
  EXPECT_EQ(run.index.at(1).game_number, 2);
  EXPECT_EQ(run.index.at(2).game_number, 1);
}

TEST_F(RunStepsTest, BrokenKeyTableStopsTheRunWithTheInternalError) {
  // The key dialogue never makes a range that runs backwards; a table that
  // has one is broken, and the run stops the way every internal error does.
  struct Case {
    const char* tag_name;
    std::int16_t from, to;
    const char* message;
  };
  for (const Case& c : {Case{"NOTA", 6, 3, "Logic 6396"}, Case{"WHITE", 3, 2, "Logic 7386"}}) {
    EXPECT_EXIT(
        {
          testing::StderrConsole console;
          quillon::Run run = MakeRun(console);
          std::string message;
          ReadGameText(ShowingTextProblems(console), "[White \"Tal\"]\n\n1.e4 e5 2.Nf3 Nc6 *\n",
                       "t", run.games, message);
          run.keys.key_count = 1;
          run.keys.key(1).tag_name = c.tag_name;
          run.keys.key(1).from = c.from;
          run.keys.key(1).to = c.to;
          BuildAndSortIndex(run);
        },
        ::testing::ExitedWithCode(1),
        std::string("Terminating Error: ") + c.message + "\nPress Enter to Halt")
        << c.tag_name;
  }
}

}  // namespace
}  // namespace quillon
