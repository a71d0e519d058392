// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/sorted_output.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "gametext/writer.h"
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

const std::string kGame1 = "[Event \"One\"]\r[White \"A\"]\r1.e4 e5 2.Nf3 1-0";
const std::string kGame2 = "[Event \"Two\"]\r1.d4 d5 1/2-1/2";
const std::string kGame3 = "1.c4 c5 0-1";  // no header

std::string Bytes1() { return "\r\n[Event \"One\"]\r\n[White \"A\"]\r\n\r\n1.e4 e5 2.Nf3 1-0\r\n"; }
std::string Bytes2() { return "\r\n[Event \"Two\"]\r\n\r\n1.d4 d5 1/2-1/2\r\n"; }
std::string Bytes3() { return "\r\n1.c4 c5 0-1\r\n"; }

TEST(GameFileBytesTest, HeaderGapAndLineEnds) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {kGame1, Bytes1()},
      {kGame3, Bytes3()},
      // Move text that does not follow a header line directly: no gap.
      {"[Event \"x\"]\rA comment\r1.e4 *", "\r\n[Event \"x\"]\r\nA comment\r\n1.e4 *\r\n"},
      // Only the first header end gets the gap; other bytes stay as they are.
      {"[E \"x\"]\r1.e4 {a]\r1} \xFF\n *", "\r\n[E \"x\"]\r\n\r\n1.e4 {a]\r\n1} \xFF\n *\r\n"},
  };
  for (const BlockForm form : testing::BlockFormsHere()) {
    for (const Case& c : cases) EXPECT_EQ(GameFileBytes(c.text, form), c.bytes) << c.text;
  }
}

// A game that does not start at move 1 gets its gap where its header
// lines end, and nowhere else.
TEST(GameFileBytesTest, AGameWithoutMoveOneGetsTheGapAfterItsHeader) {
  struct Case {
    std::string text;
    int header_length;
    std::string bytes;
  };
  const Case cases[] = {
      {"[White \"A\"]\r[Result \"0-1\"]\r0-1", 27,
       "\r\n[White \"A\"]\r\n[Result \"0-1\"]\r\n\r\n0-1\r\n"},
      {"[FEN \"x\"]\r23.Nf3 ]\r1-0", 10, "\r\n[FEN \"x\"]\r\n\r\n23.Nf3 ]\r\n1-0\r\n"},
  };
  for (const BlockForm form : testing::BlockFormsHere()) {
    for (const Case& c : cases) {
      GameEntry game;
      game.text = c.text;
      game.header_length = c.header_length;
      game.set_starts_at_move_one(false);
      EXPECT_EQ(GameFileBytes(game, form), c.bytes) << c.text;
      // A game that starts at move 1 keeps the rule of the text alone.
      game.set_starts_at_move_one(true);
      EXPECT_EQ(GameFileBytes(game, form), GameFileBytes(c.text, form)) << c.text;
    }
  }
}

// GameFileBytes a byte at a time, as the format describes it.
std::string PlainGameFileBytes(const std::string& text) {
  const std::size_t header_end = text.find("]\r1");
  std::string bytes = "\r\n";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      bytes += text[i];
      continue;
    }
    bytes += "\r\n";
    if (header_end != std::string::npos && i == header_end + 1) bytes += "\r\n";
  }
  return bytes + "\r\n";
}

// The block-wise copy, in each form, against the plain one: line breaks and
// the header end at every place relative to the 16- and 32-byte blocks, runs
// of CRs, NULs and high bytes.
TEST(GameFileBytesTest, MatchesThePlainConversion) {
  std::mt19937 random(16);
  using namespace std::string_literals;
  const std::vector<std::string> pieces = {"]\r1",
                                           "\r",
                                           "\r\r",
                                           "]",
                                           "1",
                                           "e4 ",
                                           "\n",
                                           "\0"s,
                                           "\xFF",
                                           "[Event \"x\"]",
                                           "abcdefghijklmnopq",
                                           std::string(33, 'm')};
  for (int round = 0; round < 2000; ++round) {
    const std::string text = testing::RandomPieces(random, pieces, 12);
    for (const BlockForm form : testing::BlockFormsHere()) {
      ASSERT_EQ(GameFileBytes(text, form), PlainGameFileBytes(text))
          << ::testing::PrintToString(text);
    }
  }
}

// An output file that keeps what it is given.
struct Recorder : OutputFile {
  bool Write(std::string_view bytes, int& error) override {
    error = 0;
    if (++writes == failing_write) {
      error = ENOSPC;
      return false;
    }
    file.append(bytes);
    return true;
  }
  bool Commit(int& error) override {
    error = 0;
    return true;
  }
  std::string file;
  // The write that fails with ENOSPC, counted from 1; 0 for none.
  int failing_write = 0;
  int writes = 0;
};

// The games a writer is given reach the file whole and in order, whatever
// their sizes: a game longer than the writer's block arriving while bytes
// are held makes it grow with those bytes kept.
TEST(GameWriterTest, EveryGameReachesTheFileInOrder) {
  std::mt19937 random(7);
  std::vector<std::string> texts = {"[White \"a\"]\r1.e4 *", std::string(600000, '\r'),
                                    "[Black \"b\"]\r1.d4 *", std::string(300000, 'x') + "\r*"};
  for (int i = 0; i < 300; ++i) {
    texts.push_back("[Event \"e\"]\r1.c4 {" + std::string(random() % 5000, 'c') + "} *");
  }
  Recorder recorder;
  GameWriter writer(recorder);
  std::string expected;
  for (const std::string& text : texts) {
    ASSERT_EQ(writer.Write(text), 0);
    expected += GameFileBytes(text);
  }
  ASSERT_EQ(writer.Flush(), 0);
  EXPECT_EQ(recorder.file.size(), expected.size());
  EXPECT_TRUE(recorder.file == expected);
  ASSERT_EQ(writer.Flush(), 0);
  EXPECT_EQ(recorder.file.size(), expected.size()) << "nothing is held twice";
}

// The bytes made by several threads at once are those of one thread: every
// worker count, texts on both sides of the 4 MiB below which one thread
// works alone, and texts of every shape, joined in their order.
TEST(GameFileBytesTest, ManyTextsOnSeveralThreadsMatchOneThread) {
  std::mt19937 random(22);
  const std::vector<std::string> pieces = {"]\r1", "\r",   "[Event \"x\"]",
                                           "e4 ",  "\xFF", std::string(40, 'm')};
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) texts.push_back(testing::RandomPieces(random, pieces, 10));
  // Long texts, so that the last counts pass the 4 MiB.
  for (int i = 0; i < 3000; ++i) texts[2000 + i] += std::string(1600, 'x') + "\r*";

  std::vector<GameEntry> entries;
  for (const std::string& text : texts) entries.push_back(GameEntry{.text = text});
  // Some games that do not start at move 1: the empty line after their
  // header's first CR.
  for (std::size_t i = 0; i < entries.size(); i += 50) {
    const std::size_t cr = entries[i].text.find('\r');
    if (cr == std::string::npos) continue;
    entries[i].set_starts_at_move_one(false);
    entries[i].header_length = static_cast<std::int32_t>(cr + 1);
  }
  std::vector<const GameEntry*> views;
  for (const GameEntry& entry : entries) views.push_back(&entry);
  std::vector<GameBytesPiece> made;
  for (const std::size_t count : {0u, 1u, 2000u, 4000u, 4999u, 5000u}) {
    const std::span<const GameEntry* const> some(views.data(), count);
    std::string expected;
    for (std::size_t i = 0; i < count; ++i) expected += GameFileBytes(entries[i]);
    // The same pieces serve every count in turn, as a writer's do.
    for (const int workers : {0, 1, 2, 3, 4, 7, 2}) {
      ManyGameFileBytes(some, workers, made);
      std::string joined;
      for (const GameBytesPiece& piece : made) joined += piece.bytes();
      ASSERT_TRUE(joined == expected) << count << " texts, " << workers << " workers";
    }
  }
  // A writer given some games alone and then many at once keeps the order.
  std::string expected_all;
  for (const GameEntry& entry : entries) expected_all += GameFileBytes(entry);
  for (const int workers : {1, 4}) {
    Recorder recorder;
    GameWriter writer(recorder);
    for (std::size_t i = 0; i < 10; ++i) ASSERT_EQ(writer.Write(entries[i]), 0);
    ASSERT_EQ(writer.WriteMany(std::span(views).subspan(10), workers), 0);
    ASSERT_EQ(writer.Flush(), 0);
    EXPECT_TRUE(recorder.file == expected_all) << workers << " workers";
  }
}

// A large batch goes to the file while the next is made: batches and
// single games in turn still reach it in order, and a write of a batch that
// fails is told by the next call or by Flush, with nothing written after it.
TEST(GameWriterTest, BatchesWrittenBehindKeepTheOrderAndTellTheirFailure) {
  std::vector<GameEntry> entries;
  for (int i = 0; i < 9000; ++i) {
    entries.push_back(GameEntry{.text = "[Event \"" + std::to_string(i) + "\"]\r1.e4 {" +
                                        std::string(1500, 'c') + "} *"});
  }
  std::vector<const GameEntry*> views;
  for (const GameEntry& entry : entries) views.push_back(&entry);
  const std::span<const GameEntry* const> all(views);
  std::string expected;
  for (const GameEntry& entry : entries) expected += GameFileBytes(entry);

  Recorder recorder;
  {
    GameWriter writer(recorder);
    ASSERT_EQ(writer.WriteMany(all.subspan(0, 3000), 4), 0);
    ASSERT_EQ(writer.Write(entries[3000]), 0);
    ASSERT_EQ(writer.WriteMany(all.subspan(3001, 2999), 3), 0);
    ASSERT_EQ(writer.WriteMany(all.subspan(6000), 4), 0);
    ASSERT_EQ(writer.Flush(), 0);
  }
  EXPECT_TRUE(recorder.file == expected);

  // The second batch's first piece fails (writes: four pieces, then it).
  struct Case {
    bool flush_first;  // told by Flush rather than by the next batch
  };
  for (const Case test : {Case{false}, Case{true}}) {
    Recorder failing;
    failing.failing_write = 5;
    GameWriter writer(failing);
    ASSERT_EQ(writer.WriteMany(all.subspan(0, 3000), 4), 0);
    ASSERT_EQ(writer.WriteMany(all.subspan(3000, 3000), 4), 0);
    const int error = test.flush_first ? writer.Flush() : writer.WriteMany(all.subspan(6000), 4);
    EXPECT_EQ(error, ENOSPC) << test.flush_first;
    EXPECT_EQ(failing.file, expected.substr(0, failing.file.size()));
    EXPECT_EQ(failing.writes, 5) << "nothing more is written after the failure";
  }
}

class WriterTest : public ::testing::Test {
 protected:
  WriterTest() {
    SetDefaultSettings(settings_);
    for (const std::string& text : {kGame1, kGame2, kGame3}) {
      games_.entries.push_back(GameEntry{.text = text});
    }
  }

  // Index records in sorted order: game numbers with their dispositions.
  void Order(std::vector<std::pair<int, int>> order) {
    index_.refs.clear();
    for (auto [game, disposition] : order) {
      auto record = std::make_unique<IndexRec>();
      record->game_number = static_cast<std::int16_t>(game);
      record->disposition = static_cast<std::uint8_t>(disposition);
      index_.refs.push_back(std::move(record));
    }
  }

  bool Write(std::vector<std::string> replies, std::string* transcript = nullptr) {
    StrictConsole console(std::move(replies));
    bool opened =
        WriteSortedGames(IOUnit{console, files_, directory_}, settings_, "out.txt", games_, index_);
    EXPECT_EQ(console.replies_left(), 0u);
    if (transcript) {
      *transcript = console.transcript();
      for (std::size_t at; (at = transcript->find(directory_)) != std::string::npos;) {
        transcript->replace(at, directory_.size(), "<dir>/");
      }
    }
    return opened;
  }

  std::string Out() { return ReadFileBytes(dir_.File("out.txt")); }
  // Files in the folder, so a test can see that no temporary one is left.
  std::vector<std::string> Listing() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir_.path().c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  FaultyFileSystem files_;
  std::string directory_ = dir_.path() + "/";
  RunRec settings_;
  GameTable games_;
  IndexTable index_;
};

TEST_F(WriterTest, NewFileInSortedOrderWithoutDeletedGames) {
  Order({{3, kToOutput}, {2, kDeleted}, {1, kToOutput}, {2, 7}});
  std::string transcript;
  EXPECT_TRUE(Write({}, &transcript));
  EXPECT_EQ(Out(), Bytes3() + Bytes1());
  EXPECT_EQ(transcript, "\n File out.txt written with 2 games (1 dups dropped)\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
}

TEST_F(WriterTest, ExistingFileAppendOverwriteCancel) {
  Order({{2, kToOutput}, {1, kToOutput}, {3, kToOutput}});
  const std::string question =
      "\n The file <dir>/out.txt already exists\n\n Enter option...\n\n   a - append (default)\n"
      "   o - overwrite\n   c - cancel\n > ";
  struct Case {
    const char* reply;
    bool opened;
    std::string content;
    std::string summary;
  };
  const Case cases[] = {
      {"", true, "old\r\n" + Bytes2() + Bytes1() + Bytes3(),
       "\n File out.txt appended with 3 games (0 dups dropped)\n"},
      {"o", true, Bytes2() + Bytes1() + Bytes3(),
       "\n File out.txt written with 3 games (0 dups dropped)\n"},
      {"c", false, "old\r\n", ""},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir_.File("out.txt"), "old\r\n");
    std::string transcript;
    EXPECT_EQ(Write({c.reply}, &transcript), c.opened) << c.reply;
    EXPECT_EQ(Out(), c.content) << c.reply;
    EXPECT_EQ(transcript, question + c.reply + "\n" + c.summary);
  }
}

TEST_F(WriterTest, GamesForResolutionGoToTheResolveFile) {
  Order({{1, kToResolve}, {2, kToOutput}, {3, kToResolve}});
  std::string transcript;
  EXPECT_TRUE(Write({""}, &transcript));
  EXPECT_EQ(Out(), Bytes2());
  EXPECT_EQ(ReadFileBytes(dir_.File("Resolve.txt")), Bytes1() + Bytes3());
  EXPECT_EQ(transcript,
            "\n Underwrite with changes or press Enter to accept.\n"
            "\n Resolve file > Resolve.txt\n              > \n"
            "\n File Resolve.txt written with 2 games for resolution\n"
            "\n File out.txt written with 1 games (2 dups dropped)\n");
}

// Far more games than one batch of the threads that make the output's
// bytes: the output and the resolve file get them in the order of the index,
// a game for resolution in the middle of a batch included.
TEST_F(WriterTest, ManyGamesKeepTheirOrderAcrossBatches) {
  const std::string long_game = "[Event \"Long\"]\r1.e4 {" + std::string(6000, 'c') + "\r} *";
  games_.entries.push_back(GameEntry{.text = long_game});
  std::vector<std::pair<int, int>> order;
  std::string output;
  std::string resolve;
  const std::string bytes[] = {Bytes1(), Bytes2(), Bytes3(), GameFileBytes(long_game)};
  for (int i = 0; i < 30000; ++i) {
    const int game = i % 7 % 4 + 1;
    int disposition = i % 11 == 0 ? kDeleted : kToOutput;
    if (i == 12345 || (i > 20000 && i % 97 == 0)) disposition = kToResolve;
    order.emplace_back(game, disposition);
    if (disposition == kToOutput) output += bytes[game - 1];
    if (disposition == kToResolve) resolve += bytes[game - 1];
  }
  Order(order);
  EXPECT_TRUE(Write({""}));
  EXPECT_TRUE(Out() == output);
  EXPECT_TRUE(ReadFileBytes(dir_.File("Resolve.txt")) == resolve);
}

TEST_F(WriterTest, ResolveFileCanBeAppendedTo) {
  WriteFileBytes(dir_.File("Resolve.txt"), "old\r\n");
  Order({{1, kToResolve}, {2, kToOutput}});
  std::string transcript;
  EXPECT_TRUE(Write({"", "a"}, &transcript));
  EXPECT_EQ(ReadFileBytes(dir_.File("Resolve.txt")), "old\r\n" + Bytes1());
  EXPECT_NE(transcript.find("\n The file <dir>/Resolve.txt already exists\n"), std::string::npos);
  EXPECT_NE(transcript.find("\n File Resolve.txt appended with 1 games for resolution\n"),
            std::string::npos);
}

TEST_F(WriterTest, BadResolveNameIsAskedAgainAndTheGoodOneKept) {
  Order({{1, kToResolve}, {2, kToOutput}});
  settings_.resolve_file_name = "nodir/Res.txt";
  std::string transcript;
  // Accepting the bad name, then a lone "*", then the output file's name,
  // the same name spelt with a "./" folder, a name longer than the system
  // takes, then typing a good one.
  EXPECT_TRUE(Write({"", "*", directory_ + "OUT.txt", "", directory_ + "./OUT.txt", "",
                     std::string(kFileNameLength + 1, 'r'), "", "Set.txt", ""},
                    &transcript));
  EXPECT_EQ(settings_.resolve_file_name, "Set.txt");
  EXPECT_EQ(ReadFileBytes(dir_.File("Set.txt")), Bytes1());
  const std::string bad = "\a\n bad filename\n";
  EXPECT_NE(transcript.find("> \n" + bad + "\n Underwrite"), std::string::npos);
  EXPECT_NE(transcript.find("> *\n" + bad + "\n Underwrite"), std::string::npos);
  EXPECT_NE(transcript.find("> <dir>/OUT.txt\n\n Resolve file > <dir>/OUT.txt (press Enter if "
                            "ok)\n              > \n" +
                            bad),
            std::string::npos);
  EXPECT_NE(transcript.find("\n File Set.txt written with 1 games for resolution\n"),
            std::string::npos);
}

// The resolve file may not be the input or the settings file either: the
// games set aside would replace the games read, or the settings would
// replace the games set aside.
TEST_F(WriterTest, ResolveFileIsNeitherTheInputNorTheSettings) {
  WriteFileBytes(dir_.File("in.pgn"), "games");
  Order({{1, kToResolve}, {2, kToOutput}});
  StrictConsole console({"in.pgn", "", "Quillon.INI", "", "Set.txt", ""});
  EXPECT_TRUE(WriteSortedGames(IOUnit{console, files_, directory_}, settings_, "out.txt", games_,
                               index_, {directory_ + "in.pgn", directory_ + "Quillon.INI"}));
  EXPECT_EQ(console.replies_left(), 0u);
  const std::string& transcript = console.transcript();
  EXPECT_NE(transcript.find("in.pgn (press Enter if ok)\n              > \n\a\n bad filename\n"),
            std::string::npos);
  EXPECT_NE(transcript.find("Quillon.INI (press Enter if ok)\n              > \n\a\n bad "
                            "filename\n"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir_.File("in.pgn")), "games");
  EXPECT_FALSE(files_.RegularFileMatches(dir_.File("Quillon.INI")));
  EXPECT_EQ(settings_.resolve_file_name, "Set.txt");
}

// The settings file holds 127 characters of the resolve name: a longer one
// is used for this run, and the name stored before stays the default.
TEST_F(WriterTest, ResolveNameTooLongForTheSettingsIsUsedButNotStored) {
  Order({{1, kToResolve}, {2, kToOutput}});
  const std::string long_name = std::string(146, 'r') + ".txt";
  std::string transcript;
  EXPECT_TRUE(Write({long_name, ""}, &transcript));
  EXPECT_EQ(ReadFileBytes(dir_.File(long_name)), Bytes1());
  EXPECT_EQ(settings_.resolve_file_name, "Resolve.txt");
  // The hint on the second line was earned by the short name shown first.
  EXPECT_NE(transcript.find("\n Resolve file > " + long_name + " (press Enter if ok)\n" +
                            "              > \n\n" + kNameNotStoredLine + "\n\n File " + long_name +
                            " written with 1 games for resolution\n"),
            std::string::npos)
      << transcript;
}

TEST_F(WriterTest, CancelledResolveFileDropsItsGames) {
  WriteFileBytes(dir_.File("Resolve.txt"), "keep");
  Order({{1, kToResolve}, {2, kToOutput}, {3, kToResolve}});
  std::string transcript;
  EXPECT_TRUE(Write({"", "c"}, &transcript));
  EXPECT_EQ(Out(), Bytes2());
  EXPECT_EQ(ReadFileBytes(dir_.File("Resolve.txt")), "keep");
  EXPECT_EQ(transcript.find("games for resolution"), std::string::npos);
  EXPECT_NE(transcript.find("\n File out.txt written with 1 games (2 dups dropped)\n"),
            std::string::npos);
}

TEST_F(WriterTest, ManyGamesBeepBeforeTheResolveName) {
  games_.entries.resize(501, GameEntry{.text = kGame3});
  Order({{1, kToResolve}});
  std::string transcript;
  EXPECT_TRUE(Write({""}, &transcript));
  EXPECT_EQ(transcript.substr(0, 3), "\a\n ");
  EXPECT_NE(transcript.find("written with 0 games (501 dups dropped)"), std::string::npos);
}

TEST_F(WriterTest, RefusedOpenLeavesTheOldFile) {
  WriteFileBytes(dir_.File("out.txt"), "old");
  Order({{1, kToOutput}});
  files_.refuse_output = EACCES;
  std::string transcript;
  EXPECT_FALSE(Write({"o", ""}, &transcript));
  EXPECT_EQ(Out(), "old");
  EXPECT_NE(transcript.find("> o\n\a\nIOError while trying to open out.txt\n\n Press Enter to "
                            "continue... \n"),
            std::string::npos);
}

// Skips as root; run again as nobody then (tests/CMakeLists.txt).
using WriterPermissionTest = WriterTest;

TEST_F(WriterPermissionTest, ReadOnlyFolderLeavesTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteFileBytes(dir_.File("out.txt"), "old");
  Order({{1, kToOutput}});
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
  std::string transcript;
  EXPECT_FALSE(Write({"o", ""}, &transcript));
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(Out(), "old");
  EXPECT_NE(transcript.find("IOError while trying to open out.txt"), std::string::npos);
}

// A write that fails part way stops the program with the message of place
// 614; the old file is untouched and nothing half-written is left behind.
TEST_F(WriterTest, FailedWriteStopsAndLeavesTheOldFile) {
  WriteFileBytes(dir_.File("out.txt"), "old");
  Order({{1, kToOutput}, {2, kToOutput}, {3, kToResolve}});
  struct Fault {
    long write_after;
    bool commit;
  };
  for (Fault fault : {Fault{40, false}, Fault{-1, true}}) {
    files_.fail_write_after = fault.write_after;
    files_.fail_commit = fault.commit;
    const std::string code = fault.commit ? "5" : "28";
    EXPECT_EXIT(
        {
          testing::EchoToStderrConsole console({"o", ""});
          WriteSortedGames(IOUnit{console, files_, directory_}, settings_, "out.txt", games_,
                           index_);
        },
        ::testing::ExitedWithCode(999 & 0xFF),
        "An I/O error has occurred at 614. The result code is " + code);
    EXPECT_EQ(Out(), "old");
    EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
  }
}

// The same with the real file system refusing the write: a file size limit
// makes the system answer EFBIG (27) once a file passes 2000 bytes (what
// the test writes to standard error stays below that).
TEST_F(WriterTest, SystemRefusingAWriteLeavesTheOldFile) {
  WriteFileBytes(dir_.File("out.txt"), "old");
  games_.entries.push_back(GameEntry{.text = "1.e4 {" + std::string(5000, 'x') + "} *"});
  Order({{1, kToOutput}, {4, kToOutput}});
  EXPECT_EXIT(
      {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 2000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RealFileSystem real;
        testing::EchoToStderrConsole console({"o", ""});
        WriteSortedGames(IOUnit{console, real, directory_}, settings_, "out.txt", games_, index_);
      },
      ::testing::ExitedWithCode(999 & 0xFF),
      "An I/O error has occurred at 614. The result code is 27");
  EXPECT_EQ(Out(), "old");
  EXPECT_EQ(Listing(), std::vector<std::string>{"out.txt"});
}

}  // namespace
}  // namespace quillon
