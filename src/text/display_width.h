// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Characters and display width of texts shown on the screen. Game texts are
// bytes: a well-formed UTF-8 sequence, together with the combining marks that
// follow it, is one character; any other byte is one character of width one,
// so old Latin-1 and ASCII texts measure exactly as many columns as bytes.
// Width is the terminal's: a wide East Asian character takes two columns, a
// combining mark none. This is the one place that measures width.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Byte length (2 to 4) of the well-formed UTF-8 sequence at `offset` when it
// is not a control character; 0 for ASCII, controls and bytes that are not
// UTF-8. Parsers accept such a sequence where they accept a letter.
std::size_t PrintableSequenceAt(std::string_view text, std::size_t offset);

// Byte length of the character that starts at `offset` (at least 1; 0 at or
// past the end).
std::size_t CharLengthAt(std::string_view text, std::size_t offset);

// The characters of `text`, in order, as views into it.
std::vector<std::string_view> SplitChars(std::string_view text);

// Number of characters of `text`.
std::size_t CharCount(std::string_view text);

// True when `text` is ASCII only: then each byte is a character of one
// column.
bool IsAscii(std::string_view text);

// Columns `text` takes on a terminal.
int DisplayWidth(std::string_view text);

// The first `count` characters of `text` (all of it when it has fewer).
std::string FirstChars(std::string_view text, std::size_t count);
// FirstChars as a view into `text`, for callers that only read it.
std::string_view FirstCharsView(std::string_view text, std::size_t count);

// The last character of `text`; empty for an empty text.
std::string_view LastChar(std::string_view text);

// The longest run of whole characters from the start of `text` that takes at
// most `width` columns.
std::string CutToWidth(std::string_view text, int width);
// CutToWidth as a view into `text`, for callers that only read it.
std::string_view CutToWidthView(std::string_view text, int width);

// The longest run of whole characters from the start of `text` that holds at
// most `max_bytes` bytes: a capacity cut that never splits a character.
std::string CutToBytes(std::string_view text, std::size_t max_bytes);

// `text` when it takes at most `width` columns; otherwise as much of its
// start as leaves room, "'" and its last character, in at most `width`
// columns ("Alexandrov" in 6 columns shows "Alex'v").
std::string ShortenKeepingLast(std::string_view text, int width);

// A line of a fixed number of columns that pieces are copied into at given
// columns, as on a form: a piece overwrites what stands there and never
// makes the line longer; a wide character that would pass the end is left
// out, and one whose half is overwritten leaves a blank.
class ColumnLine {
 public:
  // `columns` columns holding `start`, cut or padded with blanks.
  ColumnLine(std::string_view start, int columns);
  // Copies `piece` in from 1-based `column` on.
  void Put(int column, std::string_view piece);
  // The line's bytes; a line not needed any more hands them over uncopied.
  std::string Text() const &;
  std::string Text() &&;

 private:
  struct Cell {
    std::string bytes = " ";    // what shows in the column (with its marks)
    bool continuation = false;  // second column of the wide character before
  };
  void MakeCells();
  void PutCells(std::size_t at, std::string_view piece);
  void Free(std::size_t index);
  // Lines of ASCII pieces, nearly every line, are kept as their bytes, one
  // a column, which is cheap to build; the first piece of other bytes turns
  // the line into cells for good.
  std::string ascii_;
  std::vector<Cell> cells_;
  bool in_cells_ = false;
};

}  // namespace quillon
