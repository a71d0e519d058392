#include "run/run_steps.h"

#include <gtest/gtest.h>

#include "gametext/reader.h"
#include "settings/settings_file.h"
#include "support/faulty_files.h"
#include "support/strict_console.h"
#include "support/test_support.h"
#include "text/stderr_console.h"

namespace quillon {
namespace {

using testing::FaultyFileSystem;
using testing::ReadFileBytes;
using testing::StrictConsole;
using testing::TempDir;
using testing::WriteFileBytes;

class RunStepsTest : public ::testing::Test {
 protected:
  // A run started from the temporary folder with one argument, so the
  // settings file is looked for there.
  quillon::Run MakeRun(Console& console) {
    return quillon::Run(console, files_, clock_, {dir_.File("quillon"), dir_.File("Trial.txt")});
  }
  TempDir dir_;
  FaultyFileSystem files_;
  SystemClock clock_;
};

TEST_F(RunStepsTest, SettingsAreCountedOrDefaulted) {
  StrictConsole console({""});
  quillon::Run run = MakeRun(console);
  DetermineProgramDirectory(run);
  PrepareRunRecords(run);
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
  EXPECT_EQ(run.settings.run_counter, 1);
  EXPECT_EQ(run.settings.written_back_name, "x.pgn");
}

TEST_F(RunStepsTest, DefaultsStartFromACleanRecord) {
  // A file that is ours but does not unpack: nothing of it may survive.
  WriteFileBytes(dir_.File("Quillon.INI"), "\x01\x02\x03\x04\x05\x06@4.0xyz\r\n");
  StrictConsole console({""});
  quillon::Run run = MakeRun(console);
  DetermineProgramDirectory(run);
  PrepareRunRecords(run);
  run.settings.written_back_name = "left over";
  LoadSettings(run);
  EXPECT_EQ(console.transcript().substr(0, 3), "\a\a\n");
  EXPECT_EQ(run.settings.written_back_name, "");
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
  ASSERT_TRUE(ReadGameText(console, "[White \"Tal\"]\n\n1.e4 *\n[White \"Alekhine\"]\n\n1.d4 *\n",
                           "t", run.games, message));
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
          ReadGameText(console, "[White \"Tal\"]\n\n1.e4 e5 2.Nf3 Nc6 *\n", "t", run.games,
                       message);
          run.keys.key_count = 1;
          run.keys.key(1).tag_name = c.tag_name;
          run.keys.key(1).from = c.from;
          run.keys.key(1).to = c.to;
          BuildAndSortIndex(run);
        },
        ::testing::ExitedWithCode(0),
        std::string("Terminating Error: ") + c.message + "\nPress Enter to Halt")
        << c.tag_name;
  }
}

}  // namespace
}  // namespace quillon
