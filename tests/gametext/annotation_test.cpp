// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/annotation.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

struct AnnotationCase {
  const char* text;
  int comments;
  int commands;
  int variations;
  int nags;
};

TEST(AnnotationOfTest, CountsEachKindOfAnnotation) {
  const AnnotationCase cases[] = {
      {"1.e4 e5 2.Nf3 Nc6", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      // Clock and evaluation commands; a comment of commands only is no
      // comment of words.
      {"1.e4 { [%clk 0:02:58] } 1...e5 { [%eval 0.3] [%clk 0:02:59] }", 0, 3, 0, 0},
      {"1.e4 {[%clk 0:05:01.7]} e5", 0, 1, 0, 0},
      {"5.Qxf3 { Development before material. [%clk 1:20:03] }", 1, 1, 0, 0},
      {"1.e4 {best by test} e5 {} 2.Nf3 {  }", 1, 0, 0, 0},
      {"1.e4 ; the king's pawn\r e5 ;\r2.Nf3", 1, 0, 0, 0},
      // Variations, nested, and what is inside them.
      {"1.e4 (1.d4 d5 (1...Nf6 2.c4 {Indian})) e5", 1, 0, 2, 0},
      {"8...Nxe4?! ( 8...Nbd7 9.Nxf6+ gxf6 ) 9.Qd8+!!", 0, 0, 1, 2},
      // NAGs and the marks of a move, glued or apart.
      {"1.e4 $1 e5 $14 2.Nf3$2", 0, 0, 0, 3},
      {"1.e4! e5? 2.Nf3!! Nc6?? 3.Bb5!? a6?! 4.Ba4", 0, 0, 0, 6},
      {"1.e4 !? e5", 0, 0, 0, 1},
      {"1.e4 $ e5", 0, 0, 0, 0},
      // Unclosed comment and variation run to the end.
      {"1.e4 {open [%clk 0:01:00", 1, 1, 0, 0},
      {"1.e4 (1.d4 d5! e5", 0, 0, 1, 1},
      // Result words and move numbers are no annotation.
      {"1.e4 e5 1/2-1/2", 0, 0, 0, 0},
      {"12...Nf6 13.Bg5 *", 0, 0, 0, 0},
  };
  for (const AnnotationCase& c : cases) {
    const Annotation a = AnnotationOf(c.text);
    EXPECT_EQ(a.comments, c.comments) << c.text;
    EXPECT_EQ(a.commands, c.commands) << c.text;
    EXPECT_EQ(a.variations, c.variations) << c.text;
    EXPECT_EQ(a.nags, c.nags) << c.text;
    EXPECT_EQ(a.Total(), c.comments + c.commands + c.variations + c.nags) << c.text;
  }
}

}  // namespace
}  // namespace quillon
