// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/io_unit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <vector>

#include "support/faulty_files.h"
#include "support/stderr_console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::FaultyFileSystem;
using testing::TempDir;
using testing::WriteFileBytes;

// Sets a file's modification time from a local date and time.
void SetFileTime(const std::string& path, int year, int month, int day, int hour, int minute) {
  // The braces zero the seconds too, so two files given the same minute get equal times.
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so May 1998 is stored as 98 and 4.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value lets mktime work out whether daylight saving applies on that date; 0 would
  // claim that it does not and could shift the result by an hour.
  local.tm_isdst = -1;
  utimbuf times{};
  times.actime = times.modtime = std::mktime(&local);
  // A failed ASSERT leaves only this helper, and the calling test runs on with the old file time.
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// Gives each test its own temporary folder, which plays the part of the program directory. Files
// made with Make land there, and Io() bundles the console, the file system and that directory for
// the functions under test.
class IOUnitTest : public ::testing::Test {
 protected:
  std::string Dir() const { return dir_.path() + "/"; }
  IOUnit Io() { return IOUnit{console_, files_, directory_}; }
  void Make(const std::string& name) { WriteFileBytes(dir_.File(name), "x"); }

  // Has to stay above directory_, whose initialiser reads dir_.path(): members are initialised in
  // the order of their declaration.
  TempDir dir_;
  FaultyFileSystem files_;
  ScriptedConsole console_;
  std::string directory_ = dir_.path() + "/";
};

TEST(DirectoryPartTest, UpToTheLastSlash) {
  // The slash is kept so that a file name can be appended directly; a program name without one
  // gives an empty directory.
  EXPECT_EQ(DirectoryPart("/opt/Quillon/quillon"), "/opt/Quillon/");
  EXPECT_EQ(DirectoryPart("./quillon"), "./");
  EXPECT_EQ(DirectoryPart("quillon"), "");
  EXPECT_EQ(DirectoryPart("/"), "/");
}

TEST(ReadCommandLineTest, NoneOneOrTooMany) {
  ScriptedConsole console;
  // Starts with a stale value to show that a command line without an argument clears it.
  std::string argument = "old";
  EXPECT_FALSE(ReadCommandLine(console, {"/opt/Q/quillon"}, argument));
  EXPECT_EQ(argument, "");
  // Names keep their case, and stay relative to where the user stands
  // however the program was started.
  for (const char* program : {"/opt/Q/quillon", "build/quillon", "quillon"}) {
    EXPECT_TRUE(ReadCommandLine(console, {program, "Games/My.PGN"}, argument));
    EXPECT_EQ(argument, "Games/My.PGN") << program;
  }
  // EXPECT_EXIT matches its pattern against the child's standard error, so the stop needs a
  // console that writes there.
  EXPECT_EXIT(
      {
        testing::StderrConsole err;
        ReadCommandLine(err, {"quillon", "a", "b"}, argument);
      },
      ::testing::ExitedWithCode(1),
      "Terminating Error:  program was given more than one input parameter");
}

TEST_F(IOUnitTest, FullNameTakesTheProgramDirectoryForBareNames) {
  // Only a bare name gets the directory; a slash anywhere, as in "sub/Trial.txt", leaves the name
  // as typed.
  EXPECT_EQ(FullName(Io(), "Trial.txt"), Dir() + "Trial.txt");
  EXPECT_EQ(FullName(Io(), "sub/Trial.txt"), "sub/Trial.txt");
  // Never cut: a long name is taken whole or refused where it is typed.
  EXPECT_EQ(FullName(Io(), std::string(200, 'n')), Dir() + std::string(200, 'n'));
  // The slash at the front keeps the directory out of the count: 1 + (kFileNameLength - 1) is
  // exactly the limit and fits, and one character more does not.
  EXPECT_TRUE(FullNameFits(Io(), "/" + std::string(kFileNameLength - 1, 'n')));
  EXPECT_FALSE(FullNameFits(Io(), "/" + std::string(kFileNameLength, 'n')));
  // For a bare name the directory counts too, which brings this one to kFileNameLength + 1.
  EXPECT_FALSE(FullNameFits(Io(), std::string(kFileNameLength - Dir().size() + 1, 'n')));
}

TEST_F(IOUnitTest, SameFileNameSeesThroughSpellings) {
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  // None of these files exist, nor does the folder "sub", so the spelling alone decides. Doubled
  // slashes, "." and ".." are resolved in the text, and case is ignored.
  const std::vector<Case> cases = {
      {"Trial.txt", Dir() + "Trial.txt", true},
      {"Trial.txt", "TRIAL.TXT", true},
      {"Trial.txt", Dir() + "./Trial.txt", true},
      {"Trial.txt", Dir() + "/Trial.txt", true},
      {"Trial.txt", Dir() + "sub/../Trial.txt", true},
      {"./a/b.pgn", "a//b.pgn", true},
      {"Trial.txt", "TrialOut.txt", false},
      {"Trial.txt", Dir() + "sub/Trial.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFileName(Io(), c.first, c.second), c.same) << c.first << " / " << c.second;
  }
}

// Links and other paths to the same folder name the input as surely as its
// own name: the write-back question must not be skipped for them.
TEST_F(IOUnitTest, SameFileNameKnowsTheFileBehindOtherNames) {
  Make("Trial.txt");
  Make("Other.txt");
  ASSERT_EQ(::symlink(dir_.File("Trial.txt").c_str(), dir_.File("link.txt").c_str()), 0);
  // The alias points at the folder that contains it, so alias/Trial.txt leads back to the same
  // file by another path.
  ASSERT_EQ(::symlink(dir_.path().c_str(), dir_.File("alias").c_str()), 0);
  struct Case {
    std::string first;
    std::string second;
    bool same;
  };
  const std::vector<Case> cases = {
      {"Trial.txt", "link.txt", true},
      {"Trial.txt", Dir() + "alias/Trial.txt", true},
      {"Trial.txt", "Other.txt", false},
      {"Trial.txt", "Missing.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFileName(Io(), c.first, c.second), c.same) << c.first << " / " << c.second;
  }
}

TEST_F(IOUnitTest, FileExistsMatchesRegularFilesAndStopsOnBadNames) {
  Make("Trial.txt");
  // An extension does not make a folder count as a file, hence the .pgn in its name.
  ASSERT_EQ(::mkdir(dir_.File("folder.pgn").c_str(), 0755), 0);
  EXPECT_TRUE(FileExists(Io(), "Trial.txt"));
  EXPECT_FALSE(FileExists(Io(), "trial.txt"));
  EXPECT_FALSE(FileExists(Io(), "folder.pgn"));
  // A "*" at the front stops the program, while the next test accepts one further inside a name.
  for (const char* bad : {"", " Trial.txt", "*.txt"}) {
    EXPECT_EXIT(
        {
          testing::StderrConsole err;
          FileExists(IOUnit{err, files_, directory_}, bad);
        },
        ::testing::ExitedWithCode(1), "Terminating Error: \\*\\*\\*bad file name")
        << bad;
  }
}

// A shell has already expanded what the user meant: pattern characters are
// part of the name, and a name holding them is found only as itself.
TEST_F(IOUnitTest, FileExistsTakesNamesLiterally) {
  Make("Trial.txt");
  Make("a*b[1]?.pgn");
  Make("back\\slash.pgn");
  struct Case {
    const char* name;
    bool exists;
  };
  // The first three would find Trial.txt if they were expanded as patterns. The last would find
  // the file with the backslash if that were dropped as an escape.
  const Case cases[] = {
      {"Tr?al.txt", false},     {"Trial.*", false},   {"Tr[i]al.txt", false},
      {"a*b[1]?.pgn", true},    {"a*b1?.pgn", false}, {"back\\slash.pgn", true},
      {"backslash.pgn", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(Io(), c.name), c.exists) << c.name;
}

TEST_F(IOUnitTest, LongNamesAreFoundWhole) {
  // 200 characters in full, beyond the old 63- and 127-character cuts.
  const std::string name = std::string(200 - Dir().size() - 4, 'l') + ".pgn";
  Make(name);
  // Typed without its extension, so the search has to add the four characters that bring the name
  // to 200. With a directory of 20 characters, name is 176 letters and ".pgn".
  std::string typed = Dir() + name.substr(0, name.size() - 4);
  ASSERT_EQ(typed.size() + 4, 200u);
  EXPECT_TRUE(FindInputFile(Io(), kDefaultExtensions, typed));
  EXPECT_EQ(typed, Dir() + name);
}

TEST_F(IOUnitTest, OutputPathOkTriesAndLeavesNoTrialFile) {
  Make("old.txt");
  bool existed = false;
  EXPECT_TRUE(OutputPathOk(Io(), "old.txt", existed));
  EXPECT_TRUE(existed);
  // The flag is still true from the call before, so this also shows that it is written on both
  // outcomes.
  EXPECT_TRUE(OutputPathOk(Io(), "new.txt", existed));
  EXPECT_FALSE(existed);
  // Trying a new name must not leave an empty file, which would look like an existing one the next
  // time.
  EXPECT_FALSE(files_.RegularFileMatches(dir_.File("new.txt")));
  EXPECT_FALSE(OutputPathOk(Io(), dir_.File("no/such/folder.txt"), existed));
  files_.refuse_output_for = "refused";
  EXPECT_FALSE(OutputPathOk(Io(), "refused.txt", existed));
  // Something under the name that is no regular file is neither taken nor
  // touched.
  ASSERT_EQ(::mkfifo(dir_.File("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir_.File("sub").c_str(), 0755), 0);
  // Opening a FIFO for writing can block until a reader appears, so a trial open without a look at
  // the file type could hang here.
  EXPECT_FALSE(OutputPathOk(Io(), "pipe", existed));
  EXPECT_FALSE(OutputPathOk(Io(), "sub", existed));
  // The name must still be a FIFO afterwards, neither deleted nor replaced by a regular file.
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(OutputPathOk(Io(), dir_.File("missing/"), existed));
}

TEST_F(IOUnitTest, DefaultExtensionsInTheirOrder) {
  Make("game.txt");
  Make("both.txt");
  Make("both.pgn");
  Make("notes.doc");
  struct Case {
    const char* typed;
    std::string found;
    bool exists;
  };
  // "both" exists with two extensions, and .pgn wins over .txt. A name found by adding an
  // extension comes back with the directory, and so does "none", which is not found. A name typed
  // with its extension stays as it was, and "game.pgn" is not swapped for the game.txt that
  // exists.
  const Case cases[] = {
      {"game", Dir() + "game.txt", true},   {"both", Dir() + "both.pgn", true},
      {"notes", Dir() + "notes.doc", true}, {"none", Dir() + "none", false},
      {"game.txt", "game.txt", true},       {"game.pgn", "game.pgn", false},
  };
  for (const Case& c : cases) {
    std::string name = c.typed;
    EXPECT_EQ(FindInputFile(Io(), kDefaultExtensions, name), c.exists) << c.typed;
    EXPECT_EQ(name, c.found);
  }
  // With no extensions to try, the result is just the full name.
  EXPECT_EQ(FindExtension(Io(), "", "game"), Dir() + "game");
  EXPECT_EXIT(
      {
        testing::StderrConsole err;
        FindExtension(IOUnit{err, files_, directory_}, "pgnt", "game");
      },
      ::testing::ExitedWithCode(1), "Terminating Error: Logic IOUnit 397");
}

TEST_F(IOUnitTest, InputIsNewerUnlessTheOutputWasWrittenLater) {
  Make("in.pgn");
  Make("out.pgn");
  // If either file is missing there is nothing to compare, and the input counts as newer.
  EXPECT_TRUE(InputIsNewer(Io(), "in.pgn", "missing.pgn"));
  EXPECT_TRUE(InputIsNewer(Io(), "missing.pgn", "out.pgn"));
  SetFileTime(dir_.File("in.pgn"), 1998, 5, 10, 12, 30);
  // The year is earlier but the month and the minute are later, so a comparison that did not put
  // the year first would get this wrong.
  SetFileTime(dir_.File("out.pgn"), 1997, 6, 1, 12, 45);
  EXPECT_TRUE(InputIsNewer(Io(), "in.pgn", "out.pgn"));
  SetFileTime(dir_.File("out.pgn"), 1998, 5, 10, 12, 30);
  EXPECT_TRUE(InputIsNewer(Io(), "in.pgn", "out.pgn")) << "the same time is not older";
  SetFileTime(dir_.File("out.pgn"), 1998, 5, 10, 12, 31);
  EXPECT_FALSE(InputIsNewer(Io(), "in.pgn", "out.pgn"));
}

}  // namespace
}  // namespace quillon
