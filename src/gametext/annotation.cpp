// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/annotation.h"

#include <cstddef>

namespace quillon {
namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Characters that end a move token without being part of it.
bool EndsToken(char c) {
  return IsBlankChar(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '$';
}

// Counts one comment's body: each "[%...]" command once, and the comment
// once more when words stand beside the commands.
void CountComment(std::string_view body, Annotation& annotation) {
  bool words = false;
  std::size_t i = 0;
  while (i < body.size()) {
    if (body.compare(i, 2, "[%") == 0) {
      ++annotation.commands;
      const std::size_t close = body.find(']', i + 2);
      i = close == std::string_view::npos ? body.size() : close + 1;
    } else {
      if (!IsBlankChar(body[i])) words = true;
      ++i;
    }
  }
  if (words) ++annotation.comments;
}

}  // namespace

Annotation AnnotationOf(std::string_view move_text) {
  Annotation annotation;
  const std::size_t size = move_text.size();
  std::size_t i = 0;
  while (i < size) {
    const char c = move_text[i];
    if (c == '{' || c == ';') {
      // Braces do not nest: the first "}" closes the comment; a ";" comment
      // runs to the line end.
      const std::size_t close =
          c == '{' ? move_text.find('}', i + 1) : move_text.find_first_of("\r\n", i + 1);
      const std::size_t end = close == std::string_view::npos ? size : close;
      CountComment(move_text.substr(i + 1, end - i - 1), annotation);
      i = end == size ? size : end + 1;
    } else if (c == '(') {
      ++annotation.variations;
      ++i;
    } else if (c == '$') {
      ++i;
      if (i < size && IsDigitChar(move_text[i])) ++annotation.nags;
      while (i < size && IsDigitChar(move_text[i])) ++i;
    } else if (IsBlankChar(c) || c == ')' || c == '}') {
      ++i;
    } else {
      std::size_t end = i + 1;
      while (end < size && !EndsToken(move_text[end])) ++end;
      // A move's marks, or marks standing apart after it, count once.
      const char last = move_text[end - 1];
      if (last == '!' || last == '?') ++annotation.nags;
      i = end;
    }
  }
  return annotation;
}

}  // namespace quillon
