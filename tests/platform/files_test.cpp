// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Reads the whole file through a LineSource, asking AtEnd before each line, so a file without
// lines gives an empty vector. If truncated is given, it receives one flag per line, telling
// whether that line was cut at max_chars.
std::vector<std::string> ReadAllLines(const std::string& path, std::size_t max_chars,
                                      std::vector<bool>* truncated = nullptr) {
  RealFileSystem files;
  int error = 0;
  auto source = files.OpenLines(path, error);
  // An ASSERT cannot be used in a function that returns a value, so a failed open is only recorded
  // here and the loop condition guards against the null source.
  EXPECT_NE(source, nullptr);
  std::vector<std::string> lines;
  while (source != nullptr && !source->AtEnd()) {
    std::string line;
    bool cut = false;
    source->ReadLine(line, max_chars, cut);
    lines.push_back(line);
    if (truncated != nullptr) truncated->push_back(cut);
  }
  return lines;
}

TEST(LineSourceTest, LineEndsCtrlZAndNul) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Some literals are split after \x1A because a following "a" or "b" would be read as part of the
  // hex escape. In "a\r\r\nb\r" the first CR ends "a", the CR LF ends an empty line and the last
  // CR ends "b". The case with a NUL byte passes its length, or the string would stop there.
  const Case cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"\n\n", {"", ""}},
      // A Ctrl-Z with text after it is a blank; one followed only by
      // blanks, line ends and more of them ends the file there.
      {"a\x1A"
       "b\n",
       {"a b"}},
      {"a\n\x1A", {"a"}},
      {"a\x1A \r\n\t\x1A\n", {"a"}},
      {"\x1A"
       "a\n",
       {" a"}},
      {"a\n\x1A\n\x1A"
       "b",
       {"a", " ", " b"}},
      {std::string("a\0b\n", 4), {"a b"}},
      {"", {}},
      // A lone CR ends a line, inside a file of LF lines or in an old Mac
      // file; CR LF is one line end.
      {"a\rb\n", {"a", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\r\r\nb\r", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("f"), c.bytes);
    // No line in the table comes near 100 characters, so cutting plays no part here.
    EXPECT_EQ(ReadAllLines(dir.File("f"), 100), c.lines);
  }
}

// The file is read in chunks of 64 KiB: a CR LF pair, and what decides
// about a Ctrl-Z, may lie on either side of a chunk's end.
TEST(LineSourceTest, LineEndsAndMarksAcrossChunks) {
  TempDir dir;
  // One byte short of 64 KiB: the character appended next is the last of the first chunk, and the
  // one after it opens the second.
  const std::string first(65535, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // First a CR and its LF are parted by the chunk's end. Then a Ctrl-Z is followed by 70000
  // blanks, more than another whole chunk, before it proves to be the end. Last, the same distance
  // leads to a "b", which turns the mark into a blank.
  const Case cases[] = {
      {first + "\r\nb\n", {first, "b"}},
      {first + "\x1A" + std::string(70000, ' ') + "\n", {first}},
      {first + "\x1A" + std::string(70000, '\n') + "b",
       [&] {
         std::vector<std::string> lines{first + " "};
         // The first of the 70000 line ends closes the long line and the other 69999 each give an
         // empty one, so 70000 lines stand before "b".
         lines.resize(70000, "");
         lines.push_back("b");
         return lines;
       }()},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("f"), c.bytes);
    // The limit lies above the longest line, so none is cut. Only the size is printed, as the
    // contents would flood the log.
    EXPECT_EQ(ReadAllLines(dir.File("f"), 100000), c.lines) << c.bytes.size();
  }
}

TEST(LineSourceTest, LongLinesAreCutAndMarked) {
  TempDir dir;
  // The first line is longer than three chunks. Its tail must be skipped, not handed out as
  // further lines. "12345" has exactly the permitted length and must not be marked as cut, nor may
  // its CR count.
  WriteFileBytes(dir.File("f"), std::string(200000, 'x') + "\nshort\r\n" + "12345\r\n");
  std::vector<bool> cut;
  auto lines = ReadAllLines(dir.File("f"), 5, &cut);
  // Stops the test if the count is wrong, since the checks below index into both vectors.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "xxxxx");
  EXPECT_TRUE(cut[0]);
  EXPECT_EQ(lines[1], "short");
  EXPECT_FALSE(cut[1]);
  EXPECT_EQ(lines[2], "12345");
  EXPECT_FALSE(cut[2]);
}

TEST(OutputFileTest, CommitReplacesAbandonKeeps) {
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("out.txt"), "old");
  int error = 0;
  {
    // With false for append, the output starts empty; with true, as further down, it starts from
    // the old contents.
    auto out = files.BeginOutput(dir.File("out.txt"), false, error);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("new", error));
    // Destroyed without Commit: the old file stays.
  }
  // Read only after the block has closed, because leaving it is what abandons the output.
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "old");
  {
    auto out = files.BeginOutput(dir.File("out.txt"), true, error);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("+more", error));
    ASSERT_TRUE(out->Commit(error));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "old+more");
  // No temporary file is left behind.
  EXPECT_FALSE(files.RegularFileMatches(dir.File(".quillon-*")));
}

// A quit, a fatal stop, Ctrl-C or SIGKILL ends the process while an output
// is being written: no destructor runs (for SIGKILL no code of ours at all),
// yet no half-written temporary file may stay and the old file must.
TEST(OutputFileDeathTest, EndingTheProcessMidWriteLeavesNoTemporaryFile) {
  struct Case {
    const char* name;
    int signal_number;  // 0: exit
  };
  const Case cases[] = {{"exit", 0}, {"interrupt", SIGINT}, {"kill", SIGKILL}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.File("out.txt"), "old");
    auto write_then_end = [&] {
      RealFileSystem files;
      int error = 0;
      auto out = files.BeginOutput(dir.File("out.txt"), false, error);
      if (out == nullptr || !out->Write("half", error)) std::_Exit(3);
      if (c.signal_number != 0) std::raise(c.signal_number);
      std::exit(0);
    };
    if (c.signal_number != 0) {
      EXPECT_EXIT(write_then_end(), ::testing::KilledBySignal(c.signal_number), "") << c.name;
    } else {
      EXPECT_EXIT(write_then_end(), ::testing::ExitedWithCode(0), "") << c.name;
    }
    RealFileSystem files;
    EXPECT_FALSE(files.RegularFileMatches(dir.File(".quillon-*"))) << c.name;
    EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "old") << c.name;
  }
}

TEST(OutputFileTest, WritingThroughALinkChangesTheLinkedFile) {
  TempDir dir;
  RealFileSystem files;
  mkdir(dir.File("games").c_str(), 0755);
  WriteFileBytes(dir.File("games/real.txt"), "old");
  // The target is relative and is resolved from the folder that holds the link, not from the
  // current directory.
  ASSERT_EQ(symlink("games/real.txt", dir.File("link.txt").c_str()), 0);
  int error = 0;
  // The order matters: the append builds on "old", and the second step then drops everything
  // written before it.
  const std::pair<bool, const char*> steps[] = {{true, "old+new"}, {false, "+new"}};
  for (const auto& [append, content] : steps) {
    auto out = files.BeginOutput(dir.File("link.txt"), append, error);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("+new", error));
    ASSERT_TRUE(out->Commit(error));
    EXPECT_EQ(ReadFileBytes(dir.File("games/real.txt")), content);
  }
  struct stat st {};
  // lstat looks at the link itself. stat would follow it and could not show whether the link had
  // been replaced by a file.
  ASSERT_EQ(lstat(dir.File("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(files.RegularFileMatches(dir.File("games/.quillon-*")));
}

// Suites named *PermissionTest need a user the permission bits bind: they
// skip as root, and tests/CMakeLists.txt runs them again as nobody then.
TEST(OutputFilePermissionTest, ReadOnlyFolderRefusesAndKeepsTheFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("out.txt"), "old");
  chmod(dir.path().c_str(), 0555);
  int error = 0;
  auto out = files.BeginOutput(dir.File("out.txt"), false, error);
  EXPECT_EQ(out, nullptr);
  EXPECT_NE(error, 0);
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "old");
}

// CanCreate asks the kernel instead of making a trial file; it must give
// the trial file's answer for every kind of name.
TEST(FileSystemTest, CanCreateAnswersAsATrialOutputWould) {
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("old.txt"), "old");
  // An executable file used as a folder in "tool/new.txt": a test of the execute bit alone would
  // take it for a folder that can be searched.
  WriteFileBytes(dir.File("tool"), "#!/bin/sh\n");
  ASSERT_EQ(chmod(dir.File("tool").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("locked").c_str(), 0555), 0);
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
  // One link leads into a folder that does not exist, the next one to itself, so following it
  // never arrives.
  ASSERT_EQ(symlink("nowhere/x", dir.File("dangling").c_str()), 0);
  ASSERT_EQ(symlink("dangling2", dir.File("dangling2").c_str()), 0);
  const std::string names[] = {
      "new.txt",  "old.txt",         "sub",          "sub/new.txt", "locked/new.txt",
      "pipe",     "no/such/new.txt", "old.txt/new",  "dangling",    "dangling2",
      "missing/", "sub/../new.txt",  "tool/new.txt",
  };
  for (const std::string& name : names) {
    int error = 0;
    // No expected answers are written down: the trial output supplies them, so the test also holds
    // for root, who may write in "locked". The trial is destroyed uncommitted at the end of this
    // statement, before CanCreate is asked.
    const bool trial = files.BeginOutput(dir.File(name), false, error) != nullptr;
    EXPECT_EQ(files.CanCreate(dir.File(name)), trial) << name;
  }
  EXPECT_FALSE(files.RegularFileMatches(dir.File(".quillon-*")));
  EXPECT_FALSE(files.RegularFileMatches(dir.File("sub/.quillon-*")));
  EXPECT_EQ(ReadFileBytes(dir.File("old.txt")), "old");
  chmod(dir.File("locked").c_str(), 0755);
}

TEST(FileSystemTest, HoldsExactlyOnlyTheFileItselfWithThoseBytes) {
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("a.ini"), "line\r\n");
  ASSERT_EQ(symlink("a.ini", dir.File("link.ini").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  struct Case {
    const char* name;
    std::string bytes;
    bool holds;
  };
  // The contents are tried one byte short, one byte long and with one byte changed. A link is
  // refused although its target holds the bytes, and a missing file or a folder is not the same as
  // an empty file.
  const Case cases[] = {
      {"a.ini", "line\r\n", true},  {"a.ini", "line\r", false}, {"a.ini", "line\r\nx", false},
      {"a.ini", "lime\r\n", false}, {"a.ini", "", false},       {"link.ini", "line\r\n", false},
      {"none.ini", "", false},      {"sub", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.HoldsExactly(dir.File(c.name), c.bytes), c.holds) << c.name << " " << c.bytes;
  }
  // The counterpart to "none.ini": an existing file of no bytes does hold exactly nothing.
  WriteFileBytes(dir.File("empty.ini"), "");
  EXPECT_TRUE(files.HoldsExactly(dir.File("empty.ini"), ""));
}

// BeginReplacement treats a link differently from BeginOutput: the new file takes the link's name,
// and the file it pointed to is left alone.
TEST(OutputFileTest, ReplacementPutsAFileInPlaceOfALink) {
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("notes.txt"), "notes");
  ASSERT_EQ(symlink("notes.txt", dir.File("settings").c_str()), 0);
  int error = 0;
  auto out = files.BeginReplacement(dir.File("settings"), error);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Write("new", error));
  ASSERT_TRUE(out->Commit(error));
  EXPECT_EQ(ReadFileBytes(dir.File("notes.txt")), "notes");
  struct stat st {};
  // Again lstat, since stat would report a regular file even if the link were still there.
  ASSERT_EQ(lstat(dir.File("settings").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFileBytes(dir.File("settings")), "new");
}

TEST(OutputFileTest, ReplacedFileKeepsItsModeAndOwner) {
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("out.txt"), "old");
  ASSERT_EQ(chmod(dir.File("out.txt").c_str(), 0640), 0);
  // Only root can give a file to someone else; others keep their own.
  const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
  const gid_t group = geteuid() == 0 ? 65534 : getegid();
  ASSERT_EQ(chown(dir.File("out.txt").c_str(), owner, group), 0);
  int error = 0;
  // Nothing is written, since mode and owner are all that matters; the commit alone puts a new
  // file in place.
  auto out = files.BeginOutput(dir.File("out.txt"), false, error);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(out->Commit(error));
  struct stat st {};
  ASSERT_EQ(stat(dir.File("out.txt").c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode also carries, and keeps the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
}

TEST(OutputFilePermissionTest, ReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("out.txt"), "old");
  chmod(dir.File("out.txt").c_str(), 0444);
  EXPECT_FALSE(files.CanWrite(dir.File("out.txt")));
  int error = 0;
  EXPECT_EQ(files.BeginOutput(dir.File("out.txt"), false, error), nullptr);
  EXPECT_EQ(error, EACCES);
  EXPECT_EQ(files.BeginReplacement(dir.File("out.txt"), error), nullptr);
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "old");
}

// A second writer of the same file waits until the first one's file is in
// place, then builds on it: appends keep each other's bytes.
TEST(OutputFileTest, ASecondWriterWaitsForTheFirst) {
  TempDir dir;
  WriteFileBytes(dir.File("out.txt"), "old");
  // The second writer is another process, forked before the first takes
  // its lock (a forked copy of the lock would hold it too).
  int go[2];
  // The pipe is the starting signal: the child blocks in read until the parent has its output
  // open.
  ASSERT_EQ(pipe(go), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte;
    if (read(go[0], &byte, 1) != 1) std::_Exit(2);
    RealFileSystem own;
    int error = 0;
    auto second = own.BeginOutput(dir.File("out.txt"), true, error);
    bool ok = second != nullptr && second->Write("+second", error) && second->Commit(error);
    // _Exit ends the child without running destructors or exit handlers, so it neither removes the
    // shared temporary folder nor carries on as a second test run. Its code reports the outcome to
    // the parent.
    std::_Exit(ok ? 0 : 1);
  }
  RealFileSystem files;
  int error = 0;
  // The first output must be open before the byte is sent, or the child could get to the file
  // first.
  auto first = files.BeginOutput(dir.File("out.txt"), true, error);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(files.InUse(dir.File("out.txt")));
  ASSERT_EQ(write(go[1], "g", 1), 1);
  usleep(200 * 1000);  // the child is waiting for the lock by now
  ASSERT_TRUE(first->Write("+first", error));
  ASSERT_TRUE(first->Commit(error));
  // Given up before waitpid: the child ends only after its turn at the file, so holding on here
  // could leave both processes waiting.
  first.reset();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Had the second writer taken its copy of the old contents before the first commit, "+first"
  // would be missing.
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "old+first+second");
  EXPECT_FALSE(files.InUse(dir.File("out.txt")));
  close(go[0]);
  close(go[1]);
}

// Nothing but regular files is opened, and a FIFO never makes a call wait
// for a writer.
TEST(FileSystemTest, FoldersAndFifosAreNamedAndNeverOpened) {
  TempDir dir;
  RealFileSystem files;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
  mkdir(dir.File("folder").c_str(), 0755);
  WriteFileBytes(dir.File("file"), "x");
  EXPECT_EQ(files.Kind(dir.File("fifo")), FileKind::kFifo);
  EXPECT_EQ(files.Kind(dir.File("folder")), FileKind::kFolder);
  EXPECT_EQ(files.Kind(dir.File("file")), FileKind::kRegular);
  EXPECT_EQ(files.Kind(dir.File("none")), FileKind::kMissing);
  EXPECT_EQ(files.Kind("/dev/null"), FileKind::kDevice);
  int error = 0;
  EXPECT_EQ(files.OpenLines(dir.File("fifo"), error), nullptr);
  EXPECT_EQ(error, EINVAL);
  EXPECT_EQ(files.OpenLines(dir.File("folder"), error), nullptr);
  EXPECT_EQ(error, EISDIR);
  EXPECT_EQ(files.OpenRanges(dir.File("fifo"), error), nullptr);
  EXPECT_EQ(error, EINVAL);
  EXPECT_EQ(files.OpenRanges(dir.File("folder"), error), nullptr);
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(files.CanRead(dir.File("fifo")));
  std::int64_t seconds = 0;
  EXPECT_FALSE(files.ModificationTime(dir.File("fifo"), seconds));
  std::string bytes;
  std::int64_t size = 0;
  EXPECT_FALSE(files.ReadBlock(dir.File("fifo"), 10, bytes, size, error));
  EXPECT_FALSE(files.CanWrite(dir.File("fifo")));
  EXPECT_EQ(files.BeginOutput(dir.File("fifo"), false, error), nullptr);
  EXPECT_EQ(files.BeginReplacement(dir.File("fifo"), error), nullptr);
  EXPECT_FALSE(files.CreateEmpty(dir.File("fifo"), error));
  struct stat st {};
  ASSERT_EQ(stat(dir.File("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FileSystemTest, WildcardsMatchRegularFilesOnly) {
  TempDir dir;
  RealFileSystem files;
  WriteFileBytes(dir.File("games.pgn"), "x");
  mkdir(dir.File("folder.pgn").c_str(), 0755);
  // A name without wildcards matches only itself, so the same call also answers whether one
  // particular regular file exists.
  EXPECT_TRUE(files.RegularFileMatches(dir.File("games.pgn")));
  EXPECT_TRUE(files.RegularFileMatches(dir.File("*.pgn")));
  EXPECT_TRUE(files.RegularFileMatches(dir.File("g?mes.*")));
  // The name matches letter for letter, but a folder does not count as a match.
  EXPECT_FALSE(files.RegularFileMatches(dir.File("folder.pgn")));
  EXPECT_FALSE(files.RegularFileMatches(dir.File("*.txt")));
  EXPECT_FALSE(files.CanRead(dir.File("folder.pgn")));
  std::int64_t seconds = 0;
  EXPECT_TRUE(files.ModificationTime(dir.File("games.pgn"), seconds));
  EXPECT_GT(seconds, 0);
  int error = 0;
  EXPECT_TRUE(files.Erase(dir.File("games.pgn"), error));
  // Erasing a file that is already gone is an error, with ENOENT, and not a silent success.
  EXPECT_FALSE(files.Erase(dir.File("games.pgn"), error));
  EXPECT_EQ(error, ENOENT);
}

TEST(DisplayBytesTest, OldBytesShowAsTheirCharacters) {
  // Text that is valid UTF-8 passes unchanged, and other bytes are converted one by one. 0x80
  // shows which table applies: in Windows-1252 it is the euro sign, while in Latin-1 it would be a
  // control character.
  EXPECT_EQ(DisplayBytes("abc"), "abc");
  EXPECT_EQ(DisplayBytes("\xB4"), "\xC2\xB4");                // the mark after a name
  EXPECT_EQ(DisplayBytes("M\xFCller"), "M\xC3\xBCller");      // Latin-1 u umlaut
  EXPECT_EQ(DisplayBytes("M\xC3\xBCller"), "M\xC3\xBCller");  // already UTF-8
  EXPECT_EQ(DisplayBytes("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(DisplayBytes("\xC3"), "\xC3\x83");  // a lone lead byte
}

TEST(TerminalTextTest, ControlsFromGameTextsCannotSteerTheTerminal) {
  struct Case {
    std::string bytes;
    bool utf8;
    std::string shown;
  };
  // Only the control character itself becomes "?", and the rest of its sequence stays as plain
  // text: ESC "[2J" is shown as "?[2J". Bell, tab, CR, LF and 0x7F pass. The two bytes C2 9B are
  // one character and give a single "?". Without UTF-8, bytes such as 0xFC go out unconverted.
  const Case cases[] = {
      {"Bell\a tab\t end\r\n", true, "Bell\a tab\t end\r\n"},
      {"\x1b]0;title\a", true, "?]0;title\a"},
      {"\x1b[2J", false, "?[2J"},
      {"a\x0e"
       "b\x7f",
       true, "a?b\x7f"},  // shift-out would switch the character set
      {"\xC2\x9B"
       "1m",
       true, "?1m"},  // a C1 control in UTF-8
      {"\x9B"
       "1m",
       true,
       "\xE2\x80\xBA"
       "1m"},  // shown as its Windows-1252 character
      {"\x90"
       "x",
       true, "?x"},  // undefined in Windows-1252
      {"\x9B"
       "1m",
       false, "?1m"},  // raw C1 on a terminal without UTF-8
      {"M\xFCller", false, "M\xFCller"},
      {"M\xFCller", true, "M\xC3\xBCller"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.bytes, c.utf8), c.shown) << c.bytes;
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Every line of `source` and the offset where it starts.
void ReadLinesAndStarts(LineSource& source, std::vector<std::string>& lines,
                        std::vector<std::int64_t>& starts) {
  while (!source.AtEnd()) {
    starts.push_back(source.Offset());
    std::string line;
    bool truncated = false;
    source.ReadLine(line, 100, truncated);
    lines.push_back(line);
  }
}

TEST(LineSourceOffsetTest, EachLineStartsWhereItsBytesStand) {
  // LF, CR LF, a lone CR, an empty line, a last line without an end.
  const std::string content = "ab\ncd\r\nef\rg\n\nhij";
  std::unique_ptr<LineSource> source = MemoryLines(content);
  std::vector<std::string> lines;
  std::vector<std::int64_t> starts;
  ReadLinesAndStarts(*source, lines, starts);
  EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 3, 7, 10, 12, 13}));
  EXPECT_EQ(source->Offset(), static_cast<std::int64_t>(content.size()));
}

// A part of a file read on its own: its lines and their offsets in the
// file, as the whole file's lines hold them.
TEST(RangedFileTest, APartHoldsItsLinesWhereTheFileHoldsThem) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    std::int64_t from;
    std::int64_t to;
    std::vector<std::string> lines;
    std::vector<std::int64_t> starts;
  };
  const std::string tail(70000, ' ');
  const Case cases[] = {
      {"LF lines", "ab\ncd\nef\n", 3, 6, {"cd"}, {3}},
      {"a lone CR and CR LF", "ab\rcd\r\nef\r\ngh", 3, 11, {"cd", "ef"}, {3, 7}},
      {"to the file's end", "ab\ncd\nef", 3, -1, {"cd", "ef"}, {3, 6}},
      {"a NUL", std::string("ab\nc\0d\nef\n", 11), 3, 7, {"c d"}, {3}},
      // A Ctrl-Z is a blank while text follows it anywhere in the file, and
      // the end of the text when only filler does, also past the part.
      {"a Ctrl-Z with text after the part", "ab\n\x1A\n" + tail + "\nef\n", 3, 5, {" "}, {3}},
      {"a Ctrl-Z that ends the text", "ab\ncd\x1A\n" + tail + "\n", 3, 7, {"cd"}, {3}},
  };
  RealFileSystem files;
  for (const Case& c : cases) {
    WriteFileBytes(dir.File("f"), c.bytes);
    int error = 0;
    std::unique_ptr<RangedFile> file = files.OpenRanges(dir.File("f"), error);
    ASSERT_NE(file, nullptr) << c.what;
    EXPECT_EQ(file->Size(), static_cast<std::int64_t>(c.bytes.size())) << c.what;
    std::unique_ptr<LineSource> source = file->Lines(c.from, c.to);
    std::vector<std::string> lines;
    std::vector<std::int64_t> starts;
    ReadLinesAndStarts(*source, lines, starts);
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(starts, c.starts) << c.what;
    EXPECT_EQ(source->ReadError(), 0) << c.what;
  }
  WriteFileBytes(dir.File("f"), "abcdef");
  int error = 0;
  std::unique_ptr<RangedFile> file = files.OpenRanges(dir.File("f"), error);
  ASSERT_NE(file, nullptr);
  char bytes[8] = {};
  EXPECT_EQ(file->ReadAt(2, bytes, sizeof bytes, error), 4);
  EXPECT_EQ(std::string(bytes, 4), "cdef");
  EXPECT_EQ(file->ReadAt(6, bytes, sizeof bytes, error), 0);
}

}  // namespace
}  // namespace quillon
