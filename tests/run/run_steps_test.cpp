#include "run/run_steps.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "support/faulty_files.h"
#include "support/strict_console.h"
#include "support/test_support.h"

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

}  // namespace
}  // namespace quillon
