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

// The lines of a text whose lines each end with a CR, when it has only
// such lines.
std::vector<std::string> PlainLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c != '\r') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) return {};
  return lines;
}

// One or more lines, each starting with "[" and ending with "]".
bool PlainTagLines(const std::string& text) {
  const std::vector<std::string> lines = PlainLinesOf(text);
  return !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
  });
}

// A squeezed text with every blank next to a period gone.
std::string PlainKept(std::string text) {
  std::string work;
  InternalError no_error;  // a work area is given
  while (ReplaceFirstInText(".", " .", text, &work, no_error)) {
  }
  while (ReplaceFirstInText(".", ". ", text, &work, no_error)) {
  }
  return text;
}

// The name of a tag line's tag: up to a blank, a quote or the "]".
std::string PlainTagName(const std::string& line) {
  std::string name;
  for (std::size_t i = 1; i < line.size() && line[i] != ' ' && line[i] != '"' && line[i] != ']';
       ++i) {
    name += line[i];
  }
  return name;
}

// Whether the squeezed `line` opens the next game's header after `text`,
// the game so far: both are tag lines, and two of three signs hold: an
// empty line between them, the line an Event tag, its tag name in the text.
bool PlainOpensHeader(const std::string& text, const std::string& line, bool after_empty_line) {
  if (!PlainTagLines(text) || !PlainTagLines(line + '\r')) return false;
  const std::vector<std::string> lines = PlainLinesOf(PlainKept(text));
  const std::string kept = PlainKept(line);
  const bool event = kept.starts_with("[Event \"");
  const bool seen = std::any_of(lines.begin(), lines.end(), [&](const std::string& tag) {
    return PlainTagName(tag) == PlainTagName(kept);
  });
  return static_cast<int>(after_empty_line) + static_cast<int>(event) + static_cast<int>(seen) >= 2;
}

// The result word a header block is given: its Result tag's value when
// that is a result word, else "*".
Terminator PlainBlockResult(const std::string& header) {
  for (const std::string& tag : PlainLinesOf(header)) {
    if (!tag.starts_with("[Result \"") || !tag.ends_with("\"]")) continue;
    const std::string value = tag.substr(9, tag.size() - 11);
    for (const Terminator& t : kTerminators) {
      if (t.word == value) return t;
    }
    break;
  }
  return {"*", kResultUnfinished};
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
    bool header_block = false;
    bool after_empty_line = false;
    for (;;) {
      PlainLine line = lines[next++];
      ++line_counter;
      SqueezeText(line.text);
      at_end = next == lines.size();
      if (line.text.empty() && !at_end) {
        after_empty_line = true;
        continue;
      }
      // A tag line that opens the next header stays for the next game.
      if (!text.empty() && PlainOpensHeader(text, line.text, after_empty_line)) {
        --next;
        --line_counter;
        at_end = false;
        header_block = true;
        break;
      }
      after_empty_line = line.text.empty();
      found = FindTerminator(line.text, result, terminator_length);
      text += line.text;
      if (!found) text += '\r';
      if (at_end || found) break;
    }
    if (error == 0 && !found && !header_block) error = text.empty() || text[0] == '\r' ? 1 : 3;
    if (error == 0 || error == 3) {
      text = PlainKept(text);
      // Tag lines alone, before the next header or at the input's end
      // (empty lines after them left out), are a game with the result word
      // their Result tag gives after their header lines.
      if (error == 3) {
        std::string lines_only = text;
        while (!lines_only.empty() && lines_only.back() == '\r') lines_only.pop_back();
        lines_only += '\r';
        if (PlainTagLines(lines_only)) {
          text = lines_only;
          header_block = true;
          error = 0;
        }
      }
      if (header_block) {
        const Terminator word = PlainBlockResult(text);
        text += word.word;
        result = word.result;
        terminator_length = static_cast<int>(word.word.size());
      }
      // Without move 1, the header lines (the leading lines that start
      // with "[", the last line never) end where the moves would start.
      std::size_t header_lines = 0;
      while (header_lines < text.size() && text[header_lines] == '[' &&
             text.find('\r', header_lines) != std::string::npos) {
        header_lines = text.find('\r', header_lines) + 1;
      }
      if (error == 0 && FindMoveOne(text) < 0 && header_lines == 0) error = 4;
    }
    switch (error) {
      case 0: {
        GameEntry g;
        g.text = text;
        g.set_starts_at_move_one(FindMoveOne(text) >= 0);
        g.header_length = g.starts_at_move_one() ? FindMoveOne(text) : 0;
        if (!g.starts_at_move_one()) {
          while (g.header_length < static_cast<int>(text.size()) && text[g.header_length] == '[' &&
                 text.find('\r', g.header_length) != std::string::npos) {
            g.header_length = static_cast<int>(text.find('\r', g.header_length)) + 1;
          }
        }
        g.move_text_length =
            std::max(0, static_cast<int>(text.size()) - g.header_length - terminator_length - 1);
        g.set_result_code(result);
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
        EXPECT_EQ(got.result_code(), want.result_code()) << in_form << " game " << i + 1;
        EXPECT_EQ(got.starts_at_move_one(), want.starts_at_move_one()) << in_form << " game " << i + 1;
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

// Header blocks without moves: tag lines followed by the next header, with
// or without an empty line, or by the input's end, among games, with lines
// that look like tags and are none, blanks and repeated tags.
TEST(ReaderAgainstPlainRulesTest, HeaderBlocksWithoutMoves) {
  ExpectSameAsPlain("[Event \"A\"]\n[Result \"1-0\"]\n\n[Event \"B\"]\n\n1. e4 0-1\n", "blank");
  ExpectSameAsPlain("[Event \"A\"]\n[Result \"0 .5\"]\n[Event \"B\"]\n\n1. e4 *\n", "no blank");
  ExpectSameAsPlain("1. e4 1-0\n\n[Event \"A\"]\n[White \"x\"]\n\n\n", "at the end");
  const std::vector<std::string> lines = {
      "[Event \"A\"]",   "[Event  \"B\"]",  "  [Event \"C\"]\t", "[Event\t\"D\"]",
      "[Result \"1-0\"]", "[Result \"*\"]",  "[Result \"?\"]",    "[Result \"Draw\"]",
      "[White \"W\"]",    "[Site \"S\"]",    "[Site \"S\"] 1-0", "[a]",
      "[",                "]",               "[x",                "",
      "",                 "  ",              "\t",                "1. e4 e5",
      "Nf3 1-0",          "{[%clk 0:01]}",   "1/2-1/2",           "xyz",
      "[Event \".\"]",     "[Site .S]",       "[Event .\"E\"]"};
  const std::string ends[] = {"\n", "\r\n", "\r"};
  std::mt19937 random(22);
  for (int round = 0; round < 300; ++round) {
    std::string content;
    const int count = 5 + static_cast<int>(random() % 60);
    const std::string& end = ends[random() % 3];
    for (int i = 0; i < count; ++i) content += lines[random() % lines.size()] + end;
    ExpectSameAsPlain(content, "round " + std::to_string(round));
    if (::testing::Test::HasFailure()) return;
  }
}

// The same where the next header's first line, or the empty line before
// it, lies across the end of the source's 64 KiB chunk: the line is then
// read whole by the general step, and carried over to the next game.
TEST(ReaderAgainstPlainRulesTest, HeaderBlocksAtEveryPlaceOfABlockEdge) {
  const std::string blocks[] = {
      "[Event \"A\"]\n[Result \"1-0\"]\n\n[Event \"B\"]\n[White \"w\"]\n\n1. e4 0-1\n\n",
      "[Event \"A\"]\n[Result \"0-1\"]\n[Event \"B\"]\n\n1. e4 *\n\n"};
  for (const std::string& block : blocks) {
    for (std::size_t shift = 0; shift <= block.size(); ++shift) {
      std::string content(shift, ' ');
      while (content.size() < 66000) content += block;
      ExpectSameAsPlain(content, "shift " + std::to_string(shift));
      if (::testing::Test::HasFailure()) return;
    }
  }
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
