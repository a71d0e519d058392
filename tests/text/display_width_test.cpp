// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/display_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// Names as today's files spell them, and the bytes old files and broken
// ones hold instead.
const std::string kReti = "R\xc3\xa9ti";            // é precomposed
const std::string kRetiCombining = "Re\xcc\x81ti";  // e and a combining acute
const std::string kRetiLatin1 = "R\xe9ti";          // é as one Latin-1 byte
const std::string kAlekhin = "\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd";  // Алехин
const std::string kDingLiren = "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba";            // 丁立人

TEST(DisplayWidthTest, CharactersAndColumns) {
  struct Case {
    std::string text;
    std::size_t chars;
    int columns;
  };
  const std::vector<Case> cases = {
      {"Reti", 4, 4},
      {kReti, 4, 4},
      {kRetiCombining, 4, 4},
      {kRetiLatin1, 4, 4},
      {kAlekhin, 6, 6},
      {kDingLiren, 3, 6},
      {"", 0, 0},
      // Bytes that are not UTF-8 are one character of one column each: a
      // stray continuation byte, a sequence cut short, an overlong form, a
      // surrogate.
      {"\x80", 1, 1},
      {"\xe4\xb8", 2, 2},
      {"\xc0\x80", 2, 2},
      {"\xed\xa0\x80", 3, 3},
      // Controls show as "?": one column, also a C1 control in UTF-8.
      {"\x1b", 1, 1},
      {"\xc2\x85", 1, 1},
      // An ASCII text keeps one character per byte, a CR LF pair included.
      {"a\r\nb", 4, 4},
      // A mark after a byte that is not UTF-8 stands alone and takes no column.
      {"\xe9\xcc\x81", 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharCount(c.text), c.chars) << c.text;
    EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.text;
    std::string joined;
    for (std::string_view character : SplitChars(c.text)) joined += character;
    EXPECT_EQ(joined, c.text);
  }
  EXPECT_EQ(SplitChars(kRetiCombining)[1], "e\xcc\x81");
  EXPECT_EQ(LastChar(kDingLiren), "\xe4\xba\xba");
  EXPECT_EQ(LastChar("Re\xcc\x81"), "e\xcc\x81");
  EXPECT_EQ(LastChar(""), "");
  EXPECT_EQ(LastChar("Tal"), "l");
}

TEST(DisplayWidthTest, CutsKeepWholeCharacters) {
  EXPECT_EQ(FirstChars(kAlekhin, 2), "\xd0\x90\xd0\xbb");
  EXPECT_EQ(FirstChars(kRetiCombining, 2), "Re\xcc\x81");
  EXPECT_EQ(FirstChars("abc", 9), "abc");
  EXPECT_EQ(FirstChars(kRetiLatin1, 2), "R\xe9");

  EXPECT_EQ(CutToWidth(kDingLiren, 5), "\xe4\xb8\x81\xe7\xab\x8b");
  EXPECT_EQ(CutToWidth(kDingLiren, 1), "");
  EXPECT_EQ(CutToWidth(kRetiCombining, 2), "Re\xcc\x81");
  EXPECT_EQ(CutToWidth("Kasparov", 4), "Kasp");
  EXPECT_EQ(CutToWidth("Kasparov", 20), "Kasparov");
  EXPECT_EQ(CutToWidth("Kasparov", 0), "");
  EXPECT_EQ(CutToWidth("Kasparov", -3), "");
  EXPECT_EQ(CutToWidth("", 4), "");

  EXPECT_EQ(CutToBytes(kAlekhin, 5), "\xd0\x90\xd0\xbb");
  EXPECT_EQ(CutToBytes(kAlekhin, 12), kAlekhin);
  EXPECT_EQ(CutToBytes(std::string(300, '\xe9'), 255), std::string(255, '\xe9'));
  EXPECT_EQ(CutToBytes(kRetiCombining, 2), "R");
}

TEST(DisplayWidthTest, ShortenKeepingLast) {
  struct Case {
    std::string text;
    int width;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Alexandrov", 6, "Alex'v"},
      {"Abcdefghijk", 10, "Abcdefgh'k"},
      {"Abcdefghij", 10, "Abcdefghij"},
      // Алехинович: four letters, "'" and the last.
      {kAlekhin + "\xd0\xbe\xd0\xb2\xd0\xb8\xd1\x87", 6, FirstChars(kAlekhin, 4) + "'\xd1\x87"},
      // Wide characters: the last one takes two of the columns.
      {kDingLiren + kDingLiren, 10, kDingLiren + "'\xe4\xba\xba"},
      {kDingLiren + "x", 6, "\xe4\xb8\x81\xe7\xab\x8b'x"},
  };
  for (const Case& c : cases) {
    const std::string shown = ShortenKeepingLast(c.text, c.width);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_LE(DisplayWidth(shown), c.width) << c.text;
  }
}

TEST(ColumnLineTest, PiecesAtColumns) {
  struct Case {
    std::string start;
    int columns;
    int column;
    std::string piece;
    std::string line;
  };
  const std::vector<Case> cases = {
      // Bytes of old files: exactly a copy of bytes into a line of blanks.
      {"", 8, 3, "ab\xb4", "  ab\xb4   "},
      {"abcdefgh", 8, 6, "XYZW", "abcdeXYZ"},
      {"abc", 5, 9, "x", "abc  "},
      {std::string(10, 'x'), 4, 1, "", "xxxx"},
      // A wide character takes two columns; one that would pass the end is
      // left out.
      {"", 6, 1, kDingLiren, kDingLiren},
      {"", 5, 1, kDingLiren, "\xe4\xb8\x81\xe7\xab\x8b "},
      // Overwriting half of a wide character leaves a blank in its place.
      {kDingLiren, 6, 2, "x", " x\xe7\xab\x8b\xe4\xba\xba"},
      {kDingLiren, 6, 4, "x", "\xe4\xb8\x81 x\xe4\xba\xba"},
      // A combining mark stays with its letter.
      {"", 4, 2, kRetiCombining, " Re\xcc\x81t"},
      {"ab", 4, 3, "\xcc\x81z", "ab\xcc\x81z "},
  };
  for (const Case& c : cases) {
    ColumnLine line(c.start, c.columns);
    line.Put(c.column, c.piece);
    EXPECT_EQ(line.Text(), c.line) << c.start << " / " << c.piece;
    EXPECT_EQ(DisplayWidth(line.Text()), c.columns) << c.start << " / " << c.piece;
  }
}

// Lines of ASCII pieces are kept as bytes until a piece of other bytes
// arrives; what a line shows must not depend on when that happens.
TEST(ColumnLineTest, AsciiPiecesBeforeAndAfterOtherBytes) {
  const std::string kDing = "\xe4\xb8\x81";  // 丁, two columns
  struct Put {
    int column;
    std::string piece;
  };
  struct Case {
    std::string start;
    int columns;
    std::vector<Put> puts;
    std::string line;
  };
  const std::vector<Case> cases = {
      // ASCII only, a piece passing the end and one starting past it.
      {"ab", 6, {{5, "xyz"}, {9, "q"}, {0, "w"}}, "ab  xy"},
      // A wide character after ASCII, then ASCII next to it and over the
      // second half of it.
      {"abcdef", 6, {{2, kDing}, {4, "x"}}, "a\xe4\xb8\x81xef"},
      {"abcdef", 6, {{2, kDing}, {3, "x"}}, "a xdef"},
      // A mark with no column sits on the ASCII character before it.
      {"", 5, {{1, "Tal"}, {4, "\xcc\x81"}, {5, "!"}}, "Tal\xcc\x81 !"},
      // A mark at column 1 has nothing to sit on.
      {"", 3, {{1, "\xcc\x81x"}}, "x  "},
      // Latin-1 bytes are one column each, before and after ASCII.
      {"", 4, {{1, "R\xe9ti"}, {2, "e"}}, "Reti"},
  };
  for (const Case& c : cases) {
    ColumnLine line(c.start, c.columns);
    for (const Put& put : c.puts) line.Put(put.column, put.piece);
    EXPECT_EQ(line.Text(), c.line) << c.start;
    EXPECT_EQ(std::move(line).Text(), c.line) << c.start;
  }
}

}  // namespace
}  // namespace quillon
