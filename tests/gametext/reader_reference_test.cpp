// SPDX-License-Identifier: GPL-3.0-or-later
// The reader keeps games line by line in one pass for speed. This test holds
// it against a plain version that follows the reading rules step by step
// (squeeze each line, join, then replace " ." and ". " until none is left)
// on the real game files and on many generated ones full of awkward blanks,
// periods, tabs and result words.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "platform/files.h"
#include "support/test_support.h"
#include "text/strings.h"

namespace quillon {
namespace {

using testing::BlockFormsHere;
using testing::CorpusPath;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

struct PlainResult {
  bool read = false;
  std::string message;
  std::vector<GameEntry> games;
  std::string transcript;
};

struct PlainLine {
  std::string text;
};

// Lines as a text file gives them: lines end at LF, CR LF or a lone CR; a
// Ctrl-Z after which nothing but blanks, line ends, NULs and Ctrl-Zs stand
// ends the text, any other Ctrl-Z and a NUL read as a blank.
std::vector<PlainLine> PlainLines(std::string content) {
  const std::size_t last_text = content.find_last_not_of(std::string(" \t\r\n\x1A\0", 6));
  const std::size_t end_mark =
      content.find('\x1A', last_text == std::string::npos ? 0 : last_text + 1);
  if (end_mark != std::string::npos) content.resize(end_mark);
  std::replace(content.begin(), content.end(), '\x1A', ' ');
  std::vector<PlainLine> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n') ++end;
    for (char& c : line) {
      if (c == '\0') c = ' ';
    }
    PlainLine plain;
    plain.text = line;
    lines.push_back(plain);
    start = end + 1;
  }
  return lines;
}

PlainResult PlainRead(const std::string& content, const std::string& name) {
  PlainResult r;
  const std::vector<PlainLine> lines = PlainLines(content);
  if (lines.empty()) {
    r.message = "File " + name + " does not hold any games";
    return r;
  }
  ScriptedConsole quiet;
  std::size_t next = 0;
  long line_counter = 0;
  const std::string press = "\n\n Press Enter to continue... \n";
  auto location = [&]() {
    return "\nError in game text at or about Line " + std::to_string(line_counter) + ", Game " +
           std::to_string(r.games.size()) + " or " + std::to_string(r.games.size() + 1) + "\n";
  };
  bool at_end = false;
  while (!at_end) {
    std::string text;
    bool found = false;
    std::int16_t result = 0;
    int terminator_length = 0;
    int error = 0;
    for (;;) {
      PlainLine line = lines[next++];
      ++line_counter;
      SqueezeText(line.text);
      at_end = next == lines.size();
      if (line.text.empty() && !at_end) continue;
      found = FindTerminator(line.text, result, terminator_length);
      text += line.text;
      if (!found) text += '\r';
      if (at_end || found) break;
    }
    if (error == 0 && !found) error = text.empty() || text[0] == '\r' ? 1 : 3;
    if (error == 0) {
      std::string work;
      InternalError no_error;  // a work area is given
      while (ReplaceFirstInText(".", " .", text, &work, no_error)) {
      }
      while (ReplaceFirstInText(".", ". ", text, &work, no_error)) {
      }
      // Without move 1, the header lines (the leading lines that start
      // with "[", the last line never) end where the moves would start.
      std::size_t header_lines = 0;
      while (header_lines < text.size() && text[header_lines] == '[' &&
             text.find('\r', header_lines) != std::string::npos) {
        header_lines = text.find('\r', header_lines) + 1;
      }
      if (FindMoveOne(text) < 0 && header_lines == 0) error = 4;
    }
    switch (error) {
      case 0: {
        GameEntry g;
        g.text = text;
        g.starts_at_move_one = FindMoveOne(text) >= 0;
        g.header_length = g.starts_at_move_one ? FindMoveOne(text) : 0;
        if (!g.starts_at_move_one) {
          while (g.header_length < static_cast<int>(text.size()) && text[g.header_length] == '[' &&
                 text.find('\r', g.header_length) != std::string::npos) {
            g.header_length = static_cast<int>(text.find('\r', g.header_length)) + 1;
          }
        }
        g.move_text_length =
            std::max(0, static_cast<int>(text.size()) - g.header_length - terminator_length - 1);
        g.result_code = result;
        r.games.push_back(g);
        break;
      }
      case 3:
        r.transcript += "\nNon-blank text follows last game" + press;
        break;
      case 4:
        r.transcript += location() + "\nMove 1 not found" + press;
        break;
      default:
        break;
    }
  }
  if (r.games.empty()) {
    r.message = "No games to get";
    return r;
  }
  r.read = true;
  return r;
}

// The reader, from the file and from memory, in each form of its scan.
void ExpectSameAsPlain(const std::string& content, const std::string& label) {
  TempDir dir;
  const std::string path = dir.File("games.pgn");
  WriteFileBytes(path, content);
  const PlainResult plain = PlainRead(content, path);

  for (const BlockForm form : BlockFormsHere()) {
    const std::string in_form = label + (form == BlockForm::kWide ? " (wide)" : " (narrow)");
    ScriptedConsole from_file(std::vector<std::string>(10000, ""));
    ScriptedConsole from_memory(std::vector<std::string>(10000, ""));
    RealFileSystem files;
    GameTable file_games;
    GameTable memory_games;
    std::string file_message;
    std::string memory_message;
    bool reached_end = false;
    const bool file_read = ReadGameFile(ShowingTextProblems(from_file), files, path, file_games,
                                        file_message, reached_end, form);
    const bool memory_read = ReadGameText(ShowingTextProblems(from_memory), content, path,
                                          memory_games, memory_message, reached_end, form);

    EXPECT_EQ(file_read, plain.read) << in_form;
    EXPECT_EQ(memory_read, plain.read) << in_form;
    EXPECT_EQ(file_message, plain.message) << in_form;
    EXPECT_EQ(memory_message, plain.message) << in_form;
    EXPECT_EQ(from_file.transcript(), plain.transcript) << in_form;
    EXPECT_EQ(from_memory.transcript(), plain.transcript) << in_form;
    for (const GameTable* games : {&file_games, &memory_games}) {
      ASSERT_EQ(static_cast<std::size_t>(games->count()), plain.games.size()) << in_form;
      for (std::size_t i = 0; i < plain.games.size(); ++i) {
        const GameEntry& want = plain.games[i];
        const GameEntry& got = games->entries[i];
        ASSERT_EQ(got.text, want.text) << in_form << " game " << i + 1;
        EXPECT_EQ(got.header_length, want.header_length) << in_form << " game " << i + 1;
        EXPECT_EQ(got.move_text_length, want.move_text_length) << in_form << " game " << i + 1;
        EXPECT_EQ(got.result_code, want.result_code) << in_form << " game " << i + 1;
        EXPECT_EQ(got.starts_at_move_one, want.starts_at_move_one) << in_form << " game " << i + 1;
      }
    }
  }
}

TEST(ReaderAgainstPlainRulesTest, RealGameFiles) {
  for (const char* name :
       {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn", "tatamast22.pgn"}) {
    ExpectSameAsPlain(ReadFileBytes(CorpusPath(name)), name);
  }
  ExpectSameAsPlain(ReadFileBytes(std::string(QUILLON_SOURCE_DIR) + "/demo/Trial.txt"),
                    "Trial.txt");
}

TEST(ReaderAgainstPlainRulesTest, GeneratedFiles) {
  // Pieces that meet the blank, period and result rules from every side;
  // long runs make lines that cross the eight-byte steps of the scan.
  std::vector<std::string> pieces = {" ",       "  ",
                                     "\t",      " \t ",
                                     ".",       " .",
                                     ". ",      " . ",
                                     "..",      "1",
                                     "1.",      "1. ",
                                     "1 ",      "11.",
                                     "e4",      "Nf3",
                                     "g1f3",    "b1-c3",
                                     "\n",      "\n",
                                     "\n",      "\r\n",
                                     "\n\n",    "1-0",
                                     "0-1",     "1/2",
                                     "*",       "(1-0)",
                                     "1/2-1/2", "Draw",
                                     "[",       "]",
                                     "\"",      "[Event \"x\"]",
                                     "x",       "abcdefgh",
                                     "0.5",     "\xBD-\xBD",
                                     "12345678"};
  // A NUL (a string literal cannot hold one), a CR alone, a tab inside a
  // word, blank runs on both sides of the eight-byte steps, periods close
  // together and bytes above 127.
  pieces.insert(pieces.end(), {std::string(1, '\0'), "\r", "x\ty", std::string(7, ' '),
                               std::string(8, ' '), std::string(9, ' '), std::string(17, ' '),
                               "a.b.c.d.e.f.g.h.", ". . . . ", "\xAB-\xBB", "\xE9t\xE9 "});
  std::mt19937 random(2024);
  for (int round = 0; round < 400; ++round) {
    std::string content;
    const int count = 20 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) content += pieces[random() % pieces.size()];
    if (round % 50 == 7)
      content +=
          "\x1A"
          "1.e4 1-0\n";
    ExpectSameAsPlain(content, "round " + std::to_string(round));
    if (::testing::Test::HasFailure()) return;
  }
}

// Games and lines of any length: the game buffer grows as a game needs,
// whichever step keeps its lines, and lines longer than the part of a line
// the squeeze in place looks at are read whole.
TEST(ReaderAgainstPlainRulesTest, LongGamesAndLines) {
  const std::string words = std::string(4500, 'w') + " . " + std::string(4490, 'v');
  ExpectSameAsPlain("[A \"b\"]\n" + words + "\n1.e4 1-0\n", "near the old game limit");
  ExpectSameAsPlain("[A \"b\"]\n" + words + "x\n1.e4 1-0\n", "past the old game limit");
  ExpectSameAsPlain(std::string(70000, 'x') + "\n1.e4 1-0\n", "over the line buffer");
  ExpectSameAsPlain("[A \"b\"]\n1.e4 " + std::string(200000, 'z') + " e5 1-0\n", "a long line");
  ExpectSameAsPlain("1.e4 " + std::string(70000, 'z') + "  \t e5 1-0\n", "a long line to squeeze");
  ExpectSameAsPlain(std::string(65534, 'y') + "\n1.d4 0-1\n", "at the line buffer");
  std::string long_game = "[Event \"x\"]\n";
  for (int move = 1; move <= 4000; ++move) {
    long_game += std::to_string(move) + ". Nf3 {[%clk 0:01:00]} Nf6 {[%clk 0:01:00]}\n";
  }
  ExpectSameAsPlain(long_game + "1-0\n" + long_game + "0-1\n", "games of 200000 characters");
  std::string many;
  for (int i = 0; i < 4001; ++i) many += "1. e4  e5 \t2 . Nf3 1-0\n";
  ExpectSameAsPlain(many + "\n", "more games than the old limit");
}

// A header and a result without move 1 between them is a game; text
// without a header and without move 1 is not.
TEST(ReaderAgainstPlainRulesTest, GamesWithoutMoveOne) {
  ExpectSameAsPlain("[White \"A\"]\n[Result \"1-0\"]\n\n1-0\n[Black \"B\"]\n*\n", "forfeits");
  ExpectSameAsPlain("[FEN \"x\"]\n\n23. Nf3 Nf6 1/2-1/2\n", "a set-up position");
  ExpectSameAsPlain("[A \"b\"] {x}\n{a comment} 0-1\n", "a comment only");
  ExpectSameAsPlain("no header 1-0\n\n[W \"x\"]\n1. e4 1-0\n", "no header");
}

TEST(ReaderAgainstPlainRulesTest, LineEndsAtEveryPlaceOfABlockEdge) {
  // The file is read in blocks of 64 KiB; lines are squeezed where the
  // block holds them. Shifting the text a byte at a time puts
  // every part of a line, a CR LF pair and a lone CR at the edge of a block.
  const std::string ends[] = {"\n", "\r\n", "\r"};
  for (const std::string& end : ends) {
    const std::string game = "[E \"x\"]" + end + "1. e4  e5 2.Nf3 " + end + "Nc6 1-0" + end + end;
    for (std::size_t shift = 0; shift <= game.size(); ++shift) {
      std::string content(shift, ' ');
      while (content.size() < 70000) content += game;
      ExpectSameAsPlain(
          content, "shift " + std::to_string(shift) + " with end " + std::to_string(end.size()));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(ReaderAgainstPlainRulesTest, BlankRunsAtEveryPlaceOfABlockEdge) {
  // Lines whose only trouble is blank runs are squeezed where the block of
  // the file holds them, 32 bytes at a time; shifting the text a byte at a
  // time puts every part of such a line at the edge of a block.
  const std::string game = "[E \"x\"]\nNf3  d5    c4 Nc6  Nf3 e5 a3 b6 h3  g6\ne6  1-0\n";
  for (std::size_t shift = 0; shift <= game.size(); ++shift) {
    std::string content(shift, 'x');
    content += "\n";
    while (content.size() < 70000) content += game;
    ExpectSameAsPlain(content, "shift " + std::to_string(shift));
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(ReaderAgainstPlainRulesTest, TroubleAtEveryPlaceOfALine) {
  // A line whose only trouble is blank runs is squeezed in blocks of 16 or
  // 32 bytes, in steps of 32 and then 64 bytes. Runs, tabs and blanks beside
  // a period or a line end at any place of a block and of the first three
  // steps, also right at an edge, must come out as the rules say.
  const std::string troubles[] = {" ",    "  ",   "   ",   "\t",  " .",      ". ",    ".",
                                  "a b",  "a  b", " a  b", "  .", " 1-0",    "  1-0", "   1-0",
                                  "  \t", "..",   " \t",   "  x", "x  y  z", "1.  e4"};
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (const std::string& trouble : troubles) {
      std::string content;
      for (std::size_t before = 0; before <= 98; ++before) {
        for (std::size_t after = 0; after <= 17; ++after) {
          content += "[A \"b\"]" + end + "1.e4" + end + std::string(before, 'e') + trouble +
                     std::string(after, 'f') + end + "Nf3 1-0" + end;
        }
      }
      ExpectSameAsPlain(content, "\"" + trouble + "\" with line end " + std::to_string(end.size()));
    }
  }
}

}  // namespace
}  // namespace quillon
