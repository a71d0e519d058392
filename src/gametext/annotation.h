// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much annotation a move text carries beyond its moves: what is lost
// when one copy of a game is kept and another, with the same moves, goes.

#include <string_view>

namespace quillon {

struct Annotation {
  int comments = 0;    // comments in braces or after ";" holding words beyond commands
  int commands = 0;    // "[%clk ...]", "[%eval ...]" and the like inside comments
  int variations = 0;  // parenthesised lines, nested ones included
  int nags = 0;        // "$12", and the marks "!", "?", "!!", "??", "!?", "?!" of a move

  // Every item counted once: the measure by which copies are compared.
  int Total() const { return comments + commands + variations + nags; }
};

// The annotation of `move_text`, comments and marks inside variations
// included. Move numbers, the result word and blanks are no annotation. An
// unclosed comment or variation runs to the end of the text.
Annotation AnnotationOf(std::string_view move_text);

}  // namespace quillon
