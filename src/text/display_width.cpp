// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/display_width.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/utf8.h"

namespace quillon {

namespace {

// Columns of one code point. Control characters are shown as "?" by the
// terminal output, so they take a column like any byte that is not UTF-8.
int CodePointWidth(char32_t code_point) {
  const auto cp = static_cast<utf8proc_int32_t>(code_point);
  if (utf8proc_category(cp) == UTF8PROC_CATEGORY_CC) return 1;
  const int width = utf8proc_charwidth(cp);
  return width > 0 ? width : 0;
}

// Columns of `text`, summed over its bytes and sequences as a terminal
// places them.
int WidthOf(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    // ASCII, the usual case, takes one column without decoding.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++width;
      ++i;
      continue;
    }
    char32_t code_point = 0;
    const std::size_t length = Utf8SequenceAt(text, i, code_point);
    width += length > 0 ? CodePointWidth(code_point) : 1;
    i += length > 0 ? length : 1;
  }
  return width;
}

}  // namespace

// Eight bytes at a time and no early exit: the texts are short, and this
// runs for every piece of every page line.
bool IsAscii(std::string_view text) {
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    bits |= word;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & 0x8080808080808080ULL) == 0;
}

std::size_t PrintableSequenceAt(std::string_view text, std::size_t offset) {
  char32_t code_point = 0;
  const std::size_t length = Utf8SequenceAt(text, offset, code_point);
  if (length == 0) return 0;
  if (utf8proc_category(static_cast<utf8proc_int32_t>(code_point)) == UTF8PROC_CATEGORY_CC) {
    return 0;
  }
  return length;
}

std::size_t CharLengthAt(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return 0;
  const auto first = static_cast<unsigned char>(text[offset]);
  // ASCII followed by ASCII (or the end), the usual case, is one character:
  // only a UTF-8 sequence can join the character before it.
  if (first < 0x80 &&
      (offset + 1 >= text.size() || static_cast<unsigned char>(text[offset + 1]) < 0x80)) {
    return 1;
  }
  char32_t previous = 0;
  std::size_t end = offset + Utf8SequenceAt(text, offset, previous);
  if (end == offset) {
    // A byte that is not UTF-8 stands alone; ASCII takes the marks after it.
    if (first >= 0x80) return 1;
    previous = first;
    ++end;
  }
  utf8proc_int32_t state = 0;
  while (end < text.size()) {
    char32_t next = 0;
    // ASCII and stray bytes always start a character of their own, so an
    // ASCII text keeps one character per byte (even a CR LF pair).
    const std::size_t length = Utf8SequenceAt(text, end, next);
    if (length == 0) break;
    if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                         static_cast<utf8proc_int32_t>(next), &state)) {
      break;
    }
    previous = next;
    end += length;
  }
  return end - offset;
}

std::vector<std::string_view> SplitChars(std::string_view text) {
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLengthAt(text, i);
    chars.push_back(text.substr(i, length));
    i += length;
  }
  return chars;
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) ++count;
  return count;
}

int DisplayWidth(std::string_view text) {
  // An ASCII text, the usual case, is checked eight bytes at a time.
  if (IsAscii(text)) return static_cast<int>(text.size());
  return WidthOf(text);
}

std::string FirstChars(std::string_view text, std::size_t count) {
  return std::string(FirstCharsView(text, count));
}

std::string_view FirstCharsView(std::string_view text, std::size_t count) {
  if (IsAscii(text)) return text.substr(0, count);
  std::size_t end = 0;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) end += CharLengthAt(text, end);
  return text.substr(0, end);
}

std::string_view LastChar(std::string_view text) {
  if (IsAscii(text)) return text.empty() ? text : text.substr(text.size() - 1);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLengthAt(text, i)) start = i;
  return text.substr(start);
}

std::string CutToWidth(std::string_view text, int width) {
  return std::string(CutToWidthView(text, width));
}

std::string_view CutToWidthView(std::string_view text, int width) {
  if (IsAscii(text)) return text.substr(0, width > 0 ? static_cast<std::size_t>(width) : 0);
  std::size_t end = 0;
  int used = 0;
  while (end < text.size()) {
    const std::size_t length = CharLengthAt(text, end);
    // A lone ASCII character takes one column.
    const int char_width = length == 1 && static_cast<unsigned char>(text[end]) < 0x80
                               ? 1
                               : WidthOf(text.substr(end, length));
    if (used + char_width > width) break;
    used += char_width;
    end += length;
  }
  return text.substr(0, end);
}

std::string CutToBytes(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = CharLengthAt(text, end);
    if (end + length > max_bytes) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

std::string ShortenKeepingLast(std::string_view text, int width) {
  if (WidthOf(text) <= width) return std::string(text);
  const std::string_view last = LastChar(text);
  const std::string_view kept = CutToWidthView(text, width - 1 - WidthOf(last));
  std::string shown;
  shown.reserve(kept.size() + 1 + last.size());
  shown.append(kept).append(1, '\'').append(last);
  return shown;
}

ColumnLine::ColumnLine(std::string_view start, int columns)
    : ascii_(static_cast<std::size_t>(columns > 0 ? columns : 0), ' ') {
  Put(1, start);
}

// The cells of the line kept so far as bytes: one byte, one column each.
void ColumnLine::MakeCells() {
  cells_.resize(ascii_.size());
  for (std::size_t k = 0; k < ascii_.size(); ++k) cells_[k].bytes.assign(1, ascii_[k]);
  in_cells_ = true;
}

// Blanks the wide character that cell `index` is part of, before the cell
// is overwritten: half a character must not stay on the line.
void ColumnLine::Free(std::size_t index) {
  std::size_t owner = index;
  while (owner > 0 && cells_[owner].continuation) --owner;
  std::size_t end = index + 1;
  while (end < cells_.size() && cells_[end].continuation) ++end;
  if (owner == index && end == index + 1) return;
  for (std::size_t k = owner; k < end; ++k) cells_[k] = Cell{};
}

void ColumnLine::Put(int column, std::string_view piece) {
  if (column < 1) return;
  const auto at = static_cast<std::size_t>(column - 1);
  const bool ascii = IsAscii(piece);
  if (ascii && !in_cells_) {
    if (at < ascii_.size()) {
      const std::size_t n = std::min(piece.size(), ascii_.size() - at);
      std::copy_n(piece.data(), n, ascii_.data() + at);
    }
    return;
  }
  if (!in_cells_) MakeCells();
  PutCells(at, piece);
}

void ColumnLine::PutCells(std::size_t at, std::string_view piece) {
  // A piece of ASCII only, the usual case, is one column per byte.
  if (IsAscii(piece)) {
    for (std::size_t i = 0; i < piece.size() && at < cells_.size(); ++i, ++at) {
      // Only a cell that belongs to a wide character needs freeing.
      if (cells_[at].continuation || (at + 1 < cells_.size() && cells_[at + 1].continuation)) {
        Free(at);
      }
      // Assigned in place: the cell's short string keeps its own room.
      cells_[at].bytes.assign(1, piece[i]);
      cells_[at].continuation = false;
    }
    return;
  }
  bool last_placed = at > 0 && at <= cells_.size();
  for (std::string_view character : SplitChars(piece)) {
    const auto width = static_cast<std::size_t>(WidthOf(character));
    if (width == 0) {
      // A mark with no column of its own shows on the column before it;
      // at the start of the line it has nothing to sit on and is left out.
      if (last_placed) cells_[at - 1].bytes += character;
      continue;
    }
    if (at + width > cells_.size()) break;
    for (std::size_t k = at; k < at + width; ++k) Free(k);
    cells_[at] = Cell{std::string(character), false};
    for (std::size_t k = at + 1; k < at + width; ++k) cells_[k] = Cell{std::string(), true};
    at += width;
    last_placed = true;
  }
}

std::string ColumnLine::Text() const& {
  if (!in_cells_) return ascii_;
  std::string text;
  text.reserve(cells_.size());
  for (const Cell& cell : cells_) text += cell.bytes;
  return text;
}

std::string ColumnLine::Text() && {
  if (!in_cells_) return std::move(ascii_);
  return static_cast<const ColumnLine&>(*this).Text();
}

}  // namespace quillon
