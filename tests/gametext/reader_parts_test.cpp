// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file in parts on several threads gives what one thread reads:
// the same games, lines, offsets and problems, wherever the file is cut.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gametext/game_starts.h"
#include "gametext/reader.h"
#include "platform/console.h"
#include "platform/progress.h"
#include "support/ranged_files.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::RangedTestFileSystem;
using testing::TempDir;
using testing::WriteFileBytes;

struct ReadOutcome {
  bool read = false;
  bool reached_end = false;
  std::string message;
  GameTable games;
  std::vector<TextProblem> problems;
  // The parts the reader asked the file for.
  std::vector<std::pair<std::int64_t, std::int64_t>> parts;
};

ReadOutcome ReadWith(const std::string& path, const ReadSplit& split, std::int64_t fail_at = -1) {
  RangedTestFileSystem files;
  files.fail_at = fail_at;
  ReadOutcome outcome;
  const TextProblemSink sink = [&outcome](const TextProblem& p) { outcome.problems.push_back(p); };
  outcome.read = ReadGameFile(sink, files, path, outcome.games, outcome.message,
                              outcome.reached_end, BlockForm::kBest, nullptr, split);
  outcome.parts = files.parts_asked;
  return outcome;
}

ReadSplit Split(int threads, std::int64_t least_part) {
  ReadSplit split;
  split.threads = threads;
  split.least_part = least_part;
  return split;
}

ReadSplit OneThread() { return Split(1, ReadSplit().least_part); }

ReadSplit CutAt(std::vector<std::int64_t> cuts) {
  ReadSplit split;
  split.cuts = std::move(cuts);
  split.cuts.insert(split.cuts.begin(), 0);
  return split;
}

void ExpectSameRead(const ReadOutcome& one, const ReadOutcome& many, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(many.read, one.read);
  EXPECT_EQ(many.reached_end, one.reached_end);
  EXPECT_EQ(many.message, one.message);
  ASSERT_EQ(many.games.count(), one.games.count());
  for (int g = 1; g <= one.games.count(); ++g) {
    const GameEntry& a = one.games.game(g);
    const GameEntry& b = many.games.game(g);
    EXPECT_EQ(b.text, a.text) << "game " << g;
    EXPECT_EQ(b.header_length, a.header_length) << "game " << g;
    EXPECT_EQ(b.move_text_length, a.move_text_length) << "game " << g;
    EXPECT_EQ(b.result_code(), a.result_code()) << "game " << g;
    EXPECT_EQ(b.source_line(), a.source_line()) << "game " << g;
    EXPECT_EQ(b.source_offset(), a.source_offset()) << "game " << g;
    EXPECT_EQ(b.starts_at_move_one(), a.starts_at_move_one()) << "game " << g;
  }
  ASSERT_EQ(many.problems.size(), one.problems.size());
  for (std::size_t k = 0; k < one.problems.size(); ++k) {
    const TextProblem& a = one.problems[k];
    const TextProblem& b = many.problems[k];
    EXPECT_EQ(b.location, a.location) << "problem " << k;
    EXPECT_EQ(b.message, a.message) << "problem " << k;
    EXPECT_EQ(b.line, a.line) << "problem " << k;
    EXPECT_EQ(b.offset, a.offset) << "problem " << k;
    EXPECT_EQ(b.games_before, a.games_before) << "problem " << k;
    EXPECT_EQ(b.text, a.text) << "problem " << k;
  }
}

// Every offset where a line starts, but the file's start and end.
std::vector<std::int64_t> LineStarts(const std::string& bytes) {
  std::vector<std::int64_t> starts;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && bytes[i + 1] != '\n')) {
      starts.push_back(static_cast<std::int64_t>(i + 1));
    }
  }
  return starts;
}

struct Fixture {
  const char* name;
  std::string bytes;
};

// Inputs that put every state a reader carries from one game to the next
// at a line where a cut may fall.
std::vector<Fixture> Fixtures() {
  const std::string game = "[Event \"A\"]\n[White \"W\"]\n\n1.e4 e5 2.Nf3 Nc6 1-0\n";
  const std::string long_tag = "[Event \"" + std::string(70000, 'x') + "\"]\n";
  return {
      {"games and blank lines",
       game + "\n  \n\t\n" + game + game + "[Event \"B\"]\n1.d4 d5 1/2-1/2\n\n"},
      {"CR LF line ends and lone CRs",
       "[Event \"A\"]\r\n\r\n1.e4 e5 0-1\r\n \r\n[Event \"B\"]\r1.d4 *\r\r[Event \"C\"]\r\n"
       "1.c4 1-0\r\n"},
      {"header blocks alone",
       game + "[Event \"H\"]\n[Result \"1-0\"]\n\n[Event \"I\"]\n[White \"X\"]\n[Event \"J\"]\n" +
           "1.e4 1-0\n" + game + "[Event \"K\"]\n[Result \"0-1\"]\n"},
      {"a header block alone before a line too long for the chunk",
       game + "[Event \"H\"]\n[Result \"1-0\"]\n\n" + long_tag + "1.e4 e5 1-0\n\n" + game},
      {"forfeits and games without move 1", game + "[Event \"F\"]\n[Result \"1-0\"]\n1-0\n\n" +
                                                "[Event \"S\"]\n[FEN \"x\"]\n" + "20.Kg1 Kg8 *\n" +
                                                game},
      {"texts that are no games", game + "junk without a header 1-0\n" + game +
                                      "\n[Event \"J\"]\n{just a comment}\n" + game +
                                      "trailing words\n"},
      {"tag lines at the end and a last line without its end",
       game + game + "[Event \"T\"]\n[White \"Y\"]\n\n\n"},
      {"a last line without its line end", game + game + "[Event \"L\"]\n1.e4 e5 *"},
      {"NULs, a stray Ctrl-Z and one ending the text",
       game + std::string("[Event \"N\"]\n1.e4\0e5 1-0\n\x1a\n", 26) + game + "\x1a\r\n\x1a  \n"},
      {"a result word in a comment and moves after it",
       game + "[Event \"C\"]\n1.e4 {White won 1-0\n[Event \"D\"]\n} e5 0-1\n" + game},
  };
}

TEST(ReadInPartsTest, EveryCutReadsAsOneThread) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    WriteFileBytes(path, fixture.bytes);
    const ReadOutcome one = ReadWith(path, OneThread());
    ASSERT_EQ(one.parts.size(), 1u);
    const std::vector<std::int64_t> starts = LineStarts(fixture.bytes);
    for (const std::int64_t cut : starts) {
      ExpectSameRead(one, ReadWith(path, CutAt({cut})), "cut at " + std::to_string(cut));
    }
    ExpectSameRead(one, ReadWith(path, CutAt(starts)), "cut at every line");
    // Any few cuts at once.
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::int64_t> cuts;
      for (const std::int64_t cut : starts) {
        if (random() % 4 == 0) cuts.push_back(cut);
      }
      ExpectSameRead(one, ReadWith(path, CutAt(cuts)), "trial " + std::to_string(trial));
    }
  }
}

TEST(ReadInPartsTest, PartsAreJoinedOnlyAfterAGameAndBlankLines) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  const std::string game = "[Event \"A\"]\n1.e4 e5 1-0\n";
  const std::string bytes =
      game + "\n \n" + game + "[Event \"H\"]\n" + game + "junk 1-0\n" + game + game;
  WriteFileBytes(path, bytes);
  const auto length = static_cast<std::int64_t>(game.size());
  const std::int64_t second = length + 3;
  const std::int64_t third = second + length;
  const std::int64_t header_end = third + 12;
  const std::int64_t junk = header_end + length;
  const std::int64_t after_junk = junk + 9;
  using Parts = std::vector<std::pair<std::int64_t, std::int64_t>>;
  struct Case {
    const char* what;
    std::vector<std::int64_t> cuts;
    // The parts read, each cut's, then the rest of the file read by one
    // thread from the first part that could not be joined: the text that
    // is no game is shown, with its place in the file, by that thread.
    Parts parts;
  };
  const Case cases[] = {
      {"after a game and blank lines", {second}, {{0, second}, {second, -1}, {second, -1}}},
      {"after a game", {second, third}, {{0, second}, {second, third}, {third, -1}, {third, -1}}},
      // The part before ends in a header block alone: a game of its own at
      // the input's end, but the start of the next game's header here.
      {"after a header block",
       {third, header_end},
       {{0, third}, {third, header_end}, {header_end, -1}, {third, -1}}},
      {"before a text that is no game",
       {second, junk},
       {{0, second}, {second, junk}, {junk, -1}, {junk, -1}}},
      {"after a text that is no game", {after_junk}, {{0, after_junk}, {after_junk, -1}, {0, -1}}},
      // The part is read again where the games and lines before it are
      // known, and the part after it joined.
      {"after a game after a text that is no game",
       {after_junk + length},
       {{0, after_junk + length}, {after_junk + length, -1}, {0, after_junk + length}}},
      {"around a text that is no game",
       {junk, after_junk + length},
       {{0, junk},
        {junk, after_junk + length},
        {after_junk + length, -1},
        {junk, after_junk + length}}},
  };
  const ReadOutcome one = ReadWith(path, OneThread());
  ASSERT_EQ(one.problems.size(), 1u);
  for (const Case& c : cases) {
    const ReadOutcome many = ReadWith(path, CutAt(c.cuts));
    ExpectSameRead(one, many, c.what);
    EXPECT_EQ(many.parts, c.parts) << c.what;
  }
}

// A file of `games` games, varied enough that the cuts the reader picks
// fall at games of every kind.
std::string ManyGames(int games) {
  std::string bytes;
  for (int g = 0; g < games; ++g) {
    const std::string number = std::to_string(g);
    bytes += "[Event \"Game " + number + "\"]\n[White \"Player " + number + "\"]\n";
    switch (g % 5) {
      case 0:
        bytes += "\n1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 1-0\n\n";
        break;
      case 1:
        bytes += "\r\n1.d4 d5\r\n2.c4 e6 1/2-1/2\r\n\r\n";
        break;
      case 2:
        bytes += "[Result \"0-1\"]\n0-1\n  \n";
        break;
      case 3:
        bytes += "\n1.c4 {a comment\nover two lines} c5 *\n";
        break;
      default:
        bytes += "1.Nf3 Nf6 2.g3 g6 0-1\n\n\n";
        break;
    }
  }
  return bytes;
}

TEST(ReadInPartsTest, ALargeFileIsCutWhereGamesStart) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  const std::string bytes = ManyGames(2000);
  WriteFileBytes(path, bytes);
  const ReadOutcome one = ReadWith(path, OneThread());
  ASSERT_TRUE(one.read);
  ASSERT_EQ(one.games.count(), 2000);
  const auto size = static_cast<std::int64_t>(bytes.size());
  struct Case {
    int threads;
    std::int64_t least_part;
    std::size_t parts;
  };
  // Two parts a thread, each at least `least_part` long.
  const Case cases[] = {{4, 1024, 8}, {8, size / 3, 3}, {8, size / 2 + 1, 1}, {1, 1024, 1}};
  for (const Case& c : cases) {
    const std::string what =
        std::to_string(c.threads) + " threads, parts of " + std::to_string(c.least_part);
    const ReadOutcome many = ReadWith(path, Split(c.threads, c.least_part));
    ExpectSameRead(one, many, what);
    // Every part was joined as read: no thread read on from a cut.
    ASSERT_EQ(many.parts.size(), c.parts) << what;
    for (std::size_t k = 0; k < many.parts.size(); ++k) {
      const std::int64_t start = many.parts[k].first;
      EXPECT_EQ(many.parts[k].second, k + 1 < c.parts ? many.parts[k + 1].first : -1) << what;
      if (k > 0) {
        EXPECT_EQ(bytes.compare(static_cast<std::size_t>(start), 7, "[Event "), 0) << what;
      }
    }
  }
}

TEST(ReadInPartsTest, AFileWithoutLikelyCutsIsReadByOneThread) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  // No Event tags, and Event tags after no result word: nowhere to cut.
  struct Case {
    const char* what;
    std::string game;
  };
  const Case cases[] = {
      {"no Event tags", "[White \"W\"]\n1.e4 e5 1-0\n\n"},
      {"a comment after every game", "[Event \"E\"]\n1.e4 e5 1-0\n{next}\n"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    for (int g = 0; g < 500; ++g) bytes += c.game;
    WriteFileBytes(path, bytes);
    const ReadOutcome one = ReadWith(path, OneThread());
    const ReadOutcome many = ReadWith(path, Split(8, 256));
    ExpectSameRead(one, many, c.what);
    EXPECT_EQ(many.parts.size(), 1u) << c.what;
  }
}

TEST(ReadInPartsTest, ProblemsInEveryPartAreShownInOrder) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  std::string bytes;
  for (int g = 0; g < 400; ++g) {
    bytes += "[Event \"E\"]\n1.e4 e5 1-0\n";
    if (g % 50 == 7) bytes += "stray words 0-1\n";
  }
  WriteFileBytes(path, bytes);
  const ReadOutcome one = ReadWith(path, OneThread());
  ASSERT_EQ(one.problems.size(), 8u);
  const ReadOutcome many = ReadWith(path, Split(4, 256));
  ExpectSameRead(one, many, "problems everywhere");
  // Eight parts, a text that is no game in each, between two games: each
  // part is read again in turn where the games and lines before it are
  // known, and its games joined; the last reads on to the end.
  ASSERT_EQ(many.parts.size(), 16u);
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(many.parts[8 + k], many.parts[k]) << k;
}

// A text longer than a stored game can hold is told, not stored cut short;
// the games around it are kept, one thread or many.
TEST(ReadGameFileTest, ATextPastTheLongestGameIsToldAndTheOthersKept) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  const std::string long_game = "[Event \"Long\"]\n1.e4 {" + std::string(300, 'x') + "} e5 1-0\n";
  std::string bytes;
  for (int g = 0; g < 400; ++g) {
    bytes += g == 200 ? long_game : "[Event \"E\"]\n1.e4 e5 1-0\n";
  }
  WriteFileBytes(path, bytes);
  ReadSplit one = OneThread();
  one.longest_game = 200;
  ReadSplit many = Split(4, 256);
  many.longest_game = 200;
  for (const ReadSplit& split : {one, many}) {
    const ReadOutcome outcome = ReadWith(path, split);
    EXPECT_TRUE(outcome.read);
    EXPECT_TRUE(outcome.reached_end);
    EXPECT_EQ(outcome.games.count(), 399);
    ASSERT_EQ(outcome.problems.size(), 1u);
    EXPECT_EQ(outcome.problems[0].message, "Too much game text preceding terminator");
    EXPECT_EQ(outcome.problems[0].location,
              "Error in game text at or about Line 402, Game 200 or 201");
    EXPECT_EQ(outcome.problems[0].line, 401);
  }
  // Within the limit the same game is one like any other.
  const ReadOutcome whole = ReadWith(path, OneThread());
  EXPECT_EQ(whole.games.count(), 400);
  EXPECT_TRUE(whole.problems.empty());
}

TEST(ReadInPartsTest, AReadErrorInALaterPartIsTheFilesReadError) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  // A text that is no game now and then: its problem is shown before the
  // read fails, where it stands, as one thread shows it.
  std::string bytes = ManyGames(400);
  for (std::size_t at = bytes.size() / 10; at < bytes.size(); at += bytes.size() / 5) {
    at = bytes.find("\n[Event", at) + 1;
    bytes.insert(at, "stray words 1-0\n");
  }
  WriteFileBytes(path, bytes);
  const auto size = static_cast<std::int64_t>(bytes.size());
  const ReadSplit split = Split(4, 256);
  struct Case {
    std::int64_t fail_at;
    std::size_t problems;
  };
  for (const Case& c : {Case{size * 7 / 8, 4}, Case{size * 3 / 8, 2}, Case{0, 0}}) {
    const std::int64_t fail_at = c.fail_at;
    const std::string what = "failing at " + std::to_string(fail_at);
    const ReadOutcome one = ReadWith(path, OneThread(), fail_at);
    EXPECT_EQ(one.problems.size(), c.problems) << what;
    const ReadOutcome many = ReadWith(path, split, fail_at);
    ExpectSameRead(one, many, what);
    EXPECT_FALSE(many.read) << what;
    EXPECT_FALSE(many.reached_end) << what;
    EXPECT_EQ(many.message, "I/O Result : 005 Could not open " + path) << what;
    EXPECT_EQ(many.games.count(), 0) << what;
    EXPECT_GE(many.parts.size(), 4u) << what;
  }
}

// Each look at the time finds two seconds gone, so the progress line shows
// at every look.
Progress::Clock::time_point SlowTime() {
  static Progress::Clock::time_point now{};
  now += std::chrono::seconds(2);
  return now;
}

TEST(ReadInPartsTest, TheProgressLineCountsTheGamesOfEveryPart) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  WriteFileBytes(path, ManyGames(2000));
  ScriptedConsole console;
  console.SetShowsProgress(true);
  Progress progress(console, &SlowTime);
  progress.Start(" Reading games", 0);
  RangedTestFileSystem files;
  GameTable games;
  std::string message;
  bool reached_end = false;
  ASSERT_TRUE(ReadGameFile(TextProblemSink(), files, path, games, message, reached_end,
                           BlockForm::kBest, &progress, Split(4, 1024)));
  progress.Finish();
  ASSERT_EQ(files.parts_asked.size(), 8u);
  // Lines shown while the parts were read, if any, then the count of all,
  // then the line cleared.
  const std::vector<std::string>& lines = console.progress_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " Reading games: 2000 games");
  EXPECT_EQ(lines.back(), "");
}

TEST(LikelyGameStartTest, FindsAnEventTagAfterAResultWord) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t from;
    std::size_t found;
  };
  const std::size_t npos = std::string_view::npos;
  const Case cases[] = {
      {"after a result line", "1.e4 1-0\n[Event \"x\"]\n", 0, 9},
      {"blank lines between", "1.e4 0-1 \n \t\r\n\n[Event \"x\"]\n", 0, 15},
      {"after a lone CR", "1/2-1/2\r[Event \"x\"]\r", 0, 8},
      {"after a tag line", "[Site \"1-0\"]\n[Event \"x\"]\n", 0, npos},
      {"after a move", "1.e4 e5\n[Event \"x\"]\n", 0, npos},
      {"not at a line start", "1-0\n [Event \"x\"]\n", 0, npos},
      {"the first after from", "1-0\n[Event \"a\"]\n1.e4 *\n[Event \"b\"]\n", 5, 23},
      {"nothing before it", "\n\n[Event \"x\"]\n", 0, npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LikelyGameStart(c.bytes, c.from), c.found) << c.what;
  }
}

}  // namespace
}  // namespace quillon
