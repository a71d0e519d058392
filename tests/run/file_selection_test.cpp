// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/file_selection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "settings/settings_file.h"
#include "support/faulty_files.h"
#include "support/strict_console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::FaultyFileSystem;
using testing::TempDir;
using testing::WriteFileBytes;

// Runs the dialogue that picks input and output files, with scripted replies and real files in a
// temporary folder, and checks the chosen names, the written-back settings and the printed text.
// Tests create files, set their ages where the choice of defaults depends on them, then call
// Choose, or call ChooseDefaultFiles for the defaults alone. The fixture's settings and choice
// outlive a call, so a second dialogue in one test starts from what the first left unless they are
// reset. The expected opening of a transcript is this text, then Names, then kOptions.
const std::string kBannerAndDefaults =
    "\n Quillon 4.0 - Chess Sorter & Dup-killer\n\n The default file names are:\n";
const std::string kOptions =
    "             Options:\n"
    "               (Enter) - use default file names\n"
    "               type new name (optional path)\n"
    "               h - help\n"
    "               x - exchange Input/Output files\n"
    "               * - write Input back to Output (use also at output prompt)\n";

// Builds the block of names as the dialogue prints it, so a test states just the names it expects.
// The marker "(last created)" is passed as part of the input name.
std::string Names(const std::string& input, const std::string& output,
                  const std::string& resolve = "Resolve.txt") {
  return "\n      Input:   " + input + "\n      Output:  " + output +
         "\n      Resolve: " + resolve + "\n\n";
}

class FileSelectionTest : public ::testing::Test {
 protected:
  // googletest makes a new fixture for each test, so every test begins with default settings and
  // an empty folder.
  FileSelectionTest() { SetDefaultSettings(settings_); }

  IOUnit Io(Console& console) { return IOUnit{console, files_, directory_}; }
  // The content is a single byte because these tests look at names, ages and kinds of files, not
  // at games.
  void Make(const std::string& name) { WriteFileBytes(dir_.File(name), "x"); }
  // A larger number means an older file: 100 gives 1699999900 and 200 gives 1699999800. The base
  // is fixed, so ages compare exactly with each other, while a file left un-aged has the current
  // time and is newer than both. A failed ASSERT leaves this helper but does not stop the test
  // that called it.
  void Age(const std::string& name, long seconds_back) {
    utimbuf times{};
    times.actime = times.modtime = static_cast<time_t>(1700000000 - seconds_back);
    ASSERT_EQ(::utime(dir_.File(name).c_str(), &times), 0);
  }
  // The dialogue with scripted replies; the transcript shows the temporary
  // folder as "<dir>/".
  std::string Choose(std::vector<std::string> replies,
                     std::vector<std::string> arguments = {"quillon"}) {
    testing::StrictConsole console(std::move(replies));
    ChooseFiles(Io(console), arguments, settings_, choice_);
    // Replies left over mean the dialogue ended earlier than the script assumed, so the script has
    // to match the number of prompts exactly.
    EXPECT_EQ(console.replies_left(), 0u);
    std::string transcript = console.transcript();
    // The search restarts at the beginning after each replacement and ends because "<dir>/" does
    // not contain the folder's path. Without this the expected texts would depend on where the
    // temporary folder lies.
    for (std::size_t at; (at = transcript.find(directory_)) != std::string::npos;) {
      transcript.replace(at, directory_.size(), "<dir>/");
    }
    return transcript;
  }
  // An accepted input is stored with its folder while an output stays as typed, so tests use this
  // mainly for input names.
  std::string InDir(const std::string& name) const { return directory_ + name; }

  TempDir dir_;
  FaultyFileSystem files_;
  // Members are initialised in the order they are declared, so this has to stay below dir_. The
  // slash at the end lets names be appended directly.
  std::string directory_ = dir_.path() + "/";
  RunRec settings_;
  FileChoice choice_;
};

TEST(UnderwriteMergeTest, BlanksTakeTheCurrentNameAndStarsGo) {
  struct Case {
    const char* reply;
    const char* current;
    const char* merged;
  };
  // The merge goes by position. In "     Out.txt" the five blanks take "Trial" and the rest is
  // typed text, giving "TrialOut.txt". With " h" the blank keeps "T", "h" replaces "r", and the
  // untouched tail "ial.txt" stays. A star drops the character at its place, so "     ****" leaves
  // "Trial". A single character is taken as it is, even "*".
  const Case cases[] = {
      {"games.pgn", "Trial.txt", "games.pgn"},  // a plain new name
      {"x", "Trial.txt", "x"},                  // too short to merge
      {"     Out.txt", "Trial.txt", "TrialOut.txt"},
      {" h", "Trial.txt", "Thial.txt"},
      {"     ****", "Trial.txt", "Trial"},
      {"*", "Trial.txt", "*"},
      {"T****.txt", "Trial.txt", "T.txt"},
      {"  ", "ab", "ab"},
      {"    x", "ab", "ab  x"},  // beyond the current name blanks stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnderwriteMerge(c.reply, c.current), c.merged) << c.reply;
  }
}

TEST_F(FileSelectionTest, DefaultsFromTheCommandLine) {
  ScriptedConsole console;
  // The program's path and the console's folder differ on purpose, to show which one the names are
  // built from. Games.PGN was never created: a name from the command line is taken here without
  // looking for the file.
  ChooseDefaultFiles(Io(console), {"/opt/Q/quillon", "Games.PGN"}, settings_, choice_);
  // Names stay relative to where the user stands: nothing goes beside the
  // program.
  EXPECT_EQ(choice_.input_name, "Games.PGN");
  EXPECT_EQ(choice_.output_name, "TrialOut.txt");
  EXPECT_EQ(settings_.resolve_file_name, InDir("Resolve.txt"));
  EXPECT_FALSE(choice_.last_created);
}

TEST_F(FileSelectionTest, DefaultsFromAWrittenBackFile) {
  // The file has to exist, or its name would not be offered as the default.
  Make("mine.pgn");
  settings_.written_back = true;
  settings_.written_back_name = "mine.pgn";
  ScriptedConsole console;
  ChooseDefaultFiles(Io(console), {"quillon"}, settings_, choice_);
  EXPECT_EQ(choice_.input_name, "mine.pgn");
  EXPECT_EQ(choice_.output_name, "mine.pgn");

  // Gone, or a name that could never be searched for: the usual defaults.
  for (const char* name : {"gone.pgn", "", "*x", " y"}) {
    // The written_back flag is still true from above, so it is the name alone that sends the
    // choice back to the usual defaults.
    settings_.written_back_name = name;
    choice_ = FileChoice{};
    ChooseDefaultFiles(Io(console), {"quillon"}, settings_, choice_);
    EXPECT_EQ(choice_.input_name, "Trial.txt") << name;
    EXPECT_EQ(choice_.output_name, "TrialOut.txt") << name;
  }
}

TEST_F(FileSelectionTest, DefaultsFromTheFileAges) {
  struct Case {
    bool input_exists, output_exists;
    // Seconds before the fixed time used by Age, so the larger number is the older file. They have
    // no effect where the file is not created.
    long input_age, output_age;
    const char* input;
    // Expected value of last_created: true when both files exist, whichever is newer, and false
    // when there is nothing to compare.
    bool marked;
  };
  const Case cases[] = {
      {true, false, 0, 0, "Trial.txt", false},       // first run
      {false, false, 0, 0, "Trial.txt", false},      // empty folder
      {true, true, 100, 200, "Trial.txt", true},     // input newer
      {true, true, 100, 100, "Trial.txt", true},     // same time: no exchange
      {true, true, 200, 100, "TrialOut.txt", true},  // output newer: exchanged
  };
  for (const Case& c : cases) {
    // The rows share one folder, so files of the row before have to go first. The results are
    // ignored because there may be nothing to remove.
    std::remove(dir_.File("Trial.txt").c_str());
    std::remove(dir_.File("TrialOut.txt").c_str());
    // The comma keeps both calls under the condition; as two statements, Age would run for a file
    // that does not exist.
    if (c.input_exists) Make("Trial.txt"), Age("Trial.txt", c.input_age);
    if (c.output_exists) Make("TrialOut.txt"), Age("TrialOut.txt", c.output_age);
    choice_ = FileChoice{};
    ScriptedConsole console;
    ChooseDefaultFiles(Io(console), {"quillon"}, settings_, choice_);
    EXPECT_EQ(choice_.input_name, c.input) << c.input_age << " " << c.output_age;
    // The output is whichever of the two default names the input did not take.
    EXPECT_EQ(choice_.output_name,
              std::string(c.input) == "Trial.txt" ? "TrialOut.txt" : "Trial.txt");
    EXPECT_EQ(choice_.last_created, c.marked) << c.input_age << " " << c.output_age;
  }
}

TEST_F(FileSelectionTest, AcceptingTheDefaults) {
  Make("Trial.txt");
  settings_.written_back = true;  // cleared: the input is not written back
  // No such file is made, so the dialogue offers Trial.txt and TrialOut.txt instead of this name.
  settings_.written_back_name = "old.pgn";
  // Two empty replies accept the input and then the output. The whole transcript is compared, so a
  // change in wording or spacing anywhere in the dialogue shows up here.
  EXPECT_EQ(Choose({"", ""}), kBannerAndDefaults + Names("Trial.txt", "TrialOut.txt") + kOptions +
                                  "  Input file > Trial.txt\n             > \n"
                                  " Output file > TrialOut.txt\n             > \n"
                                  "\n  Input:  <dir>/Trial.txt\n  Output: TrialOut.txt\n");
  EXPECT_EQ(choice_.input_name, InDir("Trial.txt"));
  EXPECT_EQ(choice_.output_name, "TrialOut.txt");
  EXPECT_FALSE(settings_.written_back);
  EXPECT_EQ(settings_.written_back_name, "");
}

TEST_F(FileSelectionTest, LastCreatedIsShownOnce) {
  Make("Trial.txt");
  Make("TrialOut.txt");
  // The output is the newer file, by 400 seconds, so the defaults are exchanged before the first
  // prompt.
  Age("Trial.txt", 500);
  Age("TrialOut.txt", 100);
  // The replies ask for help, leave its "Press Enter" pause, then accept the input and the output.
  std::string transcript = Choose({"h", "", "", ""});
  // Comparing the position, instead of just finding the text, proves that the marked names come
  // directly after the banner.
  EXPECT_EQ(transcript.find(Names("TrialOut.txt (last created)", "Trial.txt")),
            kBannerAndDefaults.size());
  // The second search starts one character past the first hit, so any other occurrence of the
  // marker would be found.
  EXPECT_EQ(transcript.find("(last created)", transcript.find("(last created)") + 1),
            std::string::npos);
  EXPECT_NE(transcript.find(Names("TrialOut.txt", "Trial.txt")), std::string::npos);
  EXPECT_EQ(choice_.input_name, InDir("TrialOut.txt"));
  EXPECT_EQ(choice_.output_name, "Trial.txt");
}

TEST_F(FileSelectionTest, HelpTextThenTheQuestionAgain) {
  Make("Trial.txt");
  std::string transcript = Choose({"h", "", "", ""});
  const std::string help =
      "\n Sorting and deduping:\n\n"
      " A file may hold any number of games. Input can be written back to\n"
      " output but the option should only be taken if you have backup.\n\n"
      " Help for sorting and macros is available once a file has been opened.\n"
      " If you are already familiar with the Macros A, B, C, & D, your choice\n"
      " can be entered as soon as input/output is determined. For sorting,\n"
      " continue with the promps until you come to \" Sort Key 1 > \" then enter\n"
      " the name of a PGN tag (Site, White, Date...) or NOTA (notation) or\n"
      " RAND (random).\n\n"
      " To sort inversely, set a Sort Key to INVE (or invert). All following\n"
      " tags will be sorted in descending order.\n\n"
      " The \"exchange\" option (x) is a useful method to apply a series of\n"
      " deduping operations by continually writing one file to another. At\n"
      " minimum, one should run Macro A, then Macro C\n"
      "\n Press Enter to continue... \n\n";
  // The names and options have to follow the help directly, which shows that the question is put
  // again from the start.
  EXPECT_NE(
      transcript.find("             > h\n" + help + Names("Trial.txt", "TrialOut.txt") + kOptions),
      std::string::npos);
}

TEST_F(FileSelectionTest, ExchangeAndWriteBackAtTheInputPrompt) {
  Make("Trial.txt");
  Make("TrialOut.txt");
  // Trial.txt keeps the current time and is therefore newer, so the dialogue opens without an
  // exchange and "x" makes the first one.
  Age("TrialOut.txt", 100);
  // x exchanges, * makes the output the input; "y" confirms the backup.
  std::string transcript = Choose({"x", "*", "", "", "y"});
  EXPECT_NE(transcript.find("> x\n" + Names("TrialOut.txt", "Trial.txt")), std::string::npos);
  EXPECT_NE(transcript.find("> *\n" + Names("TrialOut.txt", "TrialOut.txt")), std::string::npos);
  EXPECT_NE(transcript.find("\n Do you have backup? y/n > y\n"), std::string::npos);
  EXPECT_EQ(choice_.input_name, InDir("TrialOut.txt"));
  EXPECT_EQ(choice_.output_name, "TrialOut.txt");
  EXPECT_TRUE(settings_.written_back);
  // The stored name is the input's, with its folder, although the output name stays short.
  EXPECT_EQ(settings_.written_back_name, InDir("TrialOut.txt"));
}

TEST_F(FileSelectionTest, NoBackupEndsTheProgram) {
  Make("Trial.txt");
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program
  // and the three dialogues do not disturb each other's state. Refusing the backup question and
  // quitting at either prompt all exit with code 0; " q " shows that blanks around the letter do
  // not matter.
  EXPECT_EXIT(Choose({"", "*", "n"}), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(Choose({"q"}), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(Choose({"", " q "}), ::testing::ExitedWithCode(0), "");
}

TEST_F(FileSelectionTest, TheInputSpeltOtherwiseAsksForTheBackup) {
  Make("Trial.txt");
  // The extra "./" makes the text differ from the input's name while the file is the same, so
  // comparing names as strings would miss that the input is about to be overwritten.
  std::string transcript = Choose({"", directory_ + "./Trial.txt", "y"});
  EXPECT_NE(transcript.find("\n Do you have backup? y/n > y\n"), std::string::npos);
  EXPECT_TRUE(settings_.written_back);
  EXPECT_EQ(settings_.written_back_name, InDir("Trial.txt"));
}

TEST_F(FileSelectionTest, OneLetterIsAFileNameOnlyWhenConfirmed) {
  Make("Trial.txt");
  Make("A");
  // The letter is typed small but asked about and looked up as "A", hence the file made above. "n"
  // brings the names and the prompt back, "y" accepts the file, and the last Enter accepts the
  // output.
  std::string transcript = Choose({"a", "n", "a", "y", ""});
  EXPECT_NE(
      transcript.find("> a\n\n Is A a file name? y/n > n\n" + Names("Trial.txt", "TrialOut.txt")),
      std::string::npos);
  EXPECT_EQ(choice_.input_name, InDir("A"));
}

TEST_F(FileSelectionTest, ExchangeAtTheOutputPrompt) {
  Make("Trial.txt");
  Make("games.pgn");
  // TrialOut.txt becomes Trial.txt, which is the input: the backup question
  // follows.
  std::string transcript = Choose({"", "x", "y"});
  EXPECT_NE(transcript.find(" Output file > TrialOut.txt\n             > x\n\n Do you have "
                            "backup? y/n > y\n"),
            std::string::npos);
  EXPECT_EQ(choice_.output_name, "Trial.txt");
  EXPECT_TRUE(settings_.written_back);

  // Trial.txt becomes TrialOut.txt.
  settings_.written_back = false;
  // Presetting both names makes the dialogue start from them instead of working out defaults.
  choice_ = FileChoice{.input_name = "games.pgn", .output_name = "Trial.txt"};
  Choose({"", "x"});
  EXPECT_EQ(choice_.output_name, "TrialOut.txt");

  // Other names are exchanged with the input.
  choice_ = FileChoice{.input_name = "Trial.txt", .output_name = "other.pgn"};
  // A capital "X" works as well. The input is games.pgn by then, so the exchange moves it, folder
  // included, to the output, and other.pgn becomes the input although no such file exists.
  Choose({"games.pgn", "X"});
  EXPECT_EQ(choice_.input_name, "other.pgn");
  EXPECT_EQ(choice_.output_name, InDir("games.pgn"));
}

TEST_F(FileSelectionTest, RepliesEditTheCurrentNamesByPosition) {
  Make("Trial.txt");
  Make("TrialOut.txt");
  // Blanks keep the characters above them, "*" drops them.
  Choose({"     Out.txt", " ****Res.pgn"});
  EXPECT_EQ(choice_.input_name, InDir("TrialOut.txt"));
  EXPECT_EQ(choice_.output_name, "TRes.pgn");
}

TEST_F(FileSelectionTest, MissingInputIsEditedUntilFound) {
  Make("games.txt");
  // "gmes" does not exist; a lone "*" typed in the editor is refused too;
  // then the name is typed over it and found under its default extension.
  std::string transcript = Choose({"gmes", "*", directory_ + "games", "", ""});
  EXPECT_NE(transcript.find("\a\n File <dir>/gmes does not exist\n\n Underwrite with changes"),
            std::string::npos);
  EXPECT_NE(transcript.find("\a\n File * does not exist\n"), std::string::npos);
  EXPECT_EQ(choice_.input_name, InDir("games.txt"));
}

TEST_F(FileSelectionTest, LongInputNamesAreTakenWholeAndTooLongOnesRefused) {
  // Found under its default extension and kept whole, however long.
  const std::string long_name = std::string(180, 'g');
  Make(long_name + ".pgn");
  // The name is typed without its extension and found as .pgn; MissingInputIsEditedUntilFound
  // covers .txt.
  Choose({long_name, ""});
  EXPECT_EQ(choice_.input_name, InDir(long_name + ".pgn"));

  // Longer than the system takes: said so, not reported as missing, and
  // the name is edited whole.
  Make("short.pgn");
  // One character more than kFileNameLength, counting the slash.
  const std::string too_long = "/" + std::string(kFileNameLength, 't');
  std::string transcript = Choose({too_long, "short.pgn", "", ""});
  EXPECT_NE(transcript.find("\a\n" + NameTooLongLine() + "\n\n Underwrite with changes"),
            std::string::npos);
  // The editor has to show the refused name uncut, since replies are merged with it by position.
  EXPECT_NE(transcript.find(" Input file > " + too_long + "\n"), std::string::npos);
  EXPECT_EQ(choice_.input_name, InDir("short.pgn"));
}

TEST_F(FileSelectionTest, BadOutputPathIsEditedUntilWritable) {
  Make("Trial.txt");
  // No "." gets ".txt"; the folder does not exist; the correction drops it.
  std::string transcript = Choose({"", "nodir/out", "******", ""});
  EXPECT_NE(transcript.find("\a\n File nodir/out.txt has bad path\n\n Underwrite with changes or "
                            "press Enter to accept.\n\n Output file > nodir/out.txt\n"),
            std::string::npos);
  EXPECT_EQ(choice_.output_name, "out.txt");
  EXPECT_FALSE(files_.RegularFileMatches(InDir("out.txt"))) << "the trial file is erased";
}

TEST_F(FileSelectionTest, LongOutputNamesAreTakenWholeAndTooLongOnesRefused) {
  Make("Trial.txt");
  const std::string long_name = std::string(150, 'o') + ".txt";
  Choose({"", long_name});
  EXPECT_EQ(choice_.output_name, long_name);

  const std::string too_long = std::string(kFileNameLength, 'o');
  std::string transcript = Choose({"", too_long, "out.txt", ""});
  EXPECT_NE(transcript.find("\a\n" + NameTooLongLine() + "\n"), std::string::npos);
  EXPECT_EQ(choice_.output_name, "out.txt");
}

// Each refusal of an output name says what is wrong with it; the settings
// file is refused like a bad path.
TEST_F(FileSelectionTest, RefusedOutputsSayWhy) {
  Make("Trial.txt");
  Make("Quillon.INI");
  // The folder and the FIFO have an extension already, so the names are tested exactly as typed
  // and do not gain ".txt".
  mkdir(InDir("folder.txt").c_str(), 0755);
  // A plain open of a FIFO for writing waits for a reader, so a dialogue that tried this one by
  // opening it that way would hang the test.
  ASSERT_EQ(mkfifo(InDir("pipe.txt").c_str(), 0644), 0);
  // This tells the dialogue which file holds the settings; the name typed later is relative, so
  // the two spellings have to be recognised as one file.
  choice_.settings_file_name = InDir("Quillon.INI");
  std::string transcript =
      Choose({"", "Quillon.INI", "folder.txt", "", "pipe.txt", "", "out.txt", ""});
  EXPECT_NE(transcript.find("\a\n File Quillon.INI has bad path\n"), std::string::npos);
  EXPECT_NE(transcript.find("\a\n File folder.txt is a folder\n"), std::string::npos);
  EXPECT_NE(transcript.find("\a\n File pipe.txt is a FIFO\n"), std::string::npos);
  EXPECT_EQ(choice_.output_name, "out.txt");
  // The input too is named for what it is.
  choice_ = FileChoice{};
  transcript = Choose({"folder.txt", "Trial.txt", "", ""});
  EXPECT_NE(transcript.find("> folder.txt\n\a\n File folder.txt is a folder\n"), std::string::npos);
}

// Skips as root; run again as nobody then (tests/CMakeLists.txt).
using FileSelectionPermissionTest = FileSelectionTest;

TEST_F(FileSelectionPermissionTest, AReadOnlyOutputMayNotBeWritten) {
  // Root may write a file whatever its mode, so neither refusal would appear.
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  Make("Trial.txt");
  Make("TrialOut.txt");
  chmod(InDir("TrialOut.txt").c_str(), 0444);
  // Also when "*" names the input as the output.
  chmod(InDir("Trial.txt").c_str(), 0444);
  std::string transcript = Choose({"", "", "out.txt", ""});
  EXPECT_NE(transcript.find("\a\n File TrialOut.txt may not be written\n"), std::string::npos);
  EXPECT_EQ(choice_.output_name, "out.txt");
  choice_ = FileChoice{};
  // The script has no "y": the read-only file is refused before the backup question is reached,
  // and so written_back stays false.
  transcript = Choose({"", "*", "out2.txt", ""});
  EXPECT_NE(transcript.find("\a\n File <dir>/Trial.txt may not be written\n"), std::string::npos);
  EXPECT_EQ(choice_.output_name, "out2.txt");
  EXPECT_FALSE(settings_.written_back);
}

TEST_F(FileSelectionTest, AnotherOutputAfterAReadThatStoppedEarly) {
  Make("Trial.txt");
  // "*" and "Trial.txt" both lead back to the input, which must not be overwritten when it was
  // only partly read; the name returned has to be the different file typed last.
  testing::StrictConsole console({"*", "Trial.txt", "", "other.txt"});
  // The last argument is the reason, which appears word for word in the line looked for below.
  std::string name = AskOtherOutputName(Io(console), InDir("Trial.txt"), InDir("Trial.txt"), "",
                                        "was not read to its end");
  EXPECT_EQ(name, "other.txt");
  EXPECT_EQ(console.replies_left(), 0u);
  const std::string line =
      " File " + InDir("Trial.txt") + " was not read to its end and is not written back\n";
  std::string transcript = console.transcript();
  std::size_t first = transcript.find(line);
  ASSERT_NE(first, std::string::npos);
  // The search resumes after the first hit, so the line has to be printed at least twice.
  EXPECT_NE(transcript.find(line, first + 1), std::string::npos) << "asked again for the input";
}

// The written-back name goes into the settings file, whose field holds 127
// characters: a longer one is written back all the same, but not stored.
TEST_F(FileSelectionTest, WrittenBackNameTooLongForTheSettingsIsNotStored) {
  // The name alone has 134 characters, already over the limit of 127 before its folder is added.
  const std::string long_name = std::string(130, 'w') + ".pgn";
  Make(long_name);
  std::string transcript = Choose({long_name, "*", "y"});
  EXPECT_EQ(choice_.output_name, choice_.input_name);
  // The flag and the name part ways here: the file is still written back, and just the stored name
  // is left empty.
  EXPECT_TRUE(settings_.written_back);
  EXPECT_EQ(settings_.written_back_name, "");
  EXPECT_NE(
      transcript.find(" Do you have backup? y/n > y\n\n" + std::string(kNameNotStoredLine) + "\n"),
      std::string::npos);

  // The counterpart: a name that fits, folder included, is stored and the notice does not appear.
  // The temporary folder's path has to be short enough for that.
  Make("fits.pgn");
  transcript = Choose({"fits.pgn", "*", "y"});
  EXPECT_EQ(settings_.written_back_name, InDir("fits.pgn"));
  EXPECT_EQ(transcript.find(kNameNotStoredLine), std::string::npos);
}

}  // namespace
}  // namespace quillon
