// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/underwrite.h"

#include <gtest/gtest.h>

#include "support/strict_console.h"

namespace quillon {
namespace {

std::string Edit(const std::string& label, std::string value, std::vector<std::string> lines,
                 std::string* transcript = nullptr, const UnderwriteLimits& limits = {}) {
  testing::StrictConsole console(std::move(lines));
  UnderwriteEdit(console, label, value, limits);
  if (transcript) *transcript = console.transcript();
  EXPECT_EQ(console.replies_left(), 0u);
  return value;
}

TEST(UnderwriteTest, CorrectionsBySequence) {
  struct Case {
    const char* value;
    std::vector<std::string> lines;
    const char* result;
  };
  const Case cases[] = {
      {"Wijk aan Zee NED", {std::string(13, ' ') + "***", ""}, "Wijk aan Zee"},
      {"Linares", {"       <+>", ""}, "Linares+++++++<+>"},
      {"Linares", {"       <+>", "       *ESP******", ""}, "Linares ESP"},
      // Typed characters replace the first six; the rest stays.
      {"Veriduve, G.", {"Zidodo", ""}, "Zidodove, G."},
      {"Veriduve, G.", {"Zidodo******", ""}, "Zidodo"},
      // Blanks at the end count as "*": a line of blanks empties the value,
      // which brings back the text the editor started with.
      {"Kasparov", {"X", "         ", ""}, "Kasparov"},
      {"Kasparov", {"X", "********", ""}, "Kasparov"},
      {"Kasparov", {"X", ""}, "Xasparov"},
      // A shorter name ending in an extension replaces the whole value.
      {"games/TrialOut.txt", {"new.pgn", ""}, "new.pgn"},
      {"games/TrialOut.txt", {"new.pg", ""}, "new.pgTrialOut.txt"},
      // Typing past the end lengthens the value.
      {"Lin", {"   ares", ""}, "Linares"},
      {"a", {""}, "a"},
      {"Linares", {"   *", ""}, "Lin res"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit("Site", c.value, c.lines), c.result) << c.value << " / " << c.lines[0];
  }
}

TEST(UnderwriteTest, PositionsCountUtf8Characters) {
  const std::string alekhin = "\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd";  // Алехин
  const std::string ding = "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba";                 // 丁立人
  struct Case {
    std::string value;
    std::vector<std::string> lines;
    std::string result;
  };
  const std::vector<Case> cases = {
      // A blank keeps one character and "*" deletes one, whatever its bytes.
      {alekhin, {"     *", ""}, "\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8"},
      {ding, {" *", ""}, "\xe4\xb8\x81 \xe4\xba\xba"},
      {ding + " x", {"    *", ""}, ding},
      // A letter with a combining mark is one character.
      {"Re\xcc\x81ti", {" e", ""}, "Reti"},
      {"Re\xcc\x81ti", {"  *", ""}, "Re\xcc\x81 i"},
      // Typed UTF-8 characters replace one character each.
      {"Aljechin", {alekhin, ""}, alekhin + "in"},
      {"Reti", {" \xc3\xa9", ""}, "R\xc3\xa9ti"},
      // Latin-1 bytes stay one character each.
      {"R\xe9ti", {"  *", ""}, "R\xe9 i"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit("White", c.value, c.lines), c.result) << c.value << " / " << c.lines[0];
  }
}

TEST(UnderwriteTest, Utf8LabelAndValueMeasuredInColumns) {
  // The correction line starts under the value: three columns of label.
  std::string transcript;
  Edit("\xd0\x93\xd0\xbe\xd0\xb4", "x", {"y", ""}, &transcript);  // Год
  EXPECT_NE(transcript.find("\n \xd0\x93\xd0\xbe\xd0\xb4 > x\n     > y\n"), std::string::npos);
  // 4 + 71 columns leave room for the hint, whatever the bytes (142 here).
  const std::string wide_value = [] {
    std::string v;
    for (int i = 0; i < 71; ++i) v += "\xd0\xb0";
    return v;
  }();
  Edit("Site", wide_value, {"b", ""}, &transcript);
  EXPECT_NE(transcript.find(" (press Enter if ok)"), std::string::npos);
  // A value cut at its byte capacity loses a whole character, never half.
  std::string long_value;
  for (int i = 0; i < 130; ++i) long_value += "\xd0\xb0";
  const std::string kept = Edit("L", long_value, {""});
  EXPECT_EQ(kept.size(), 254u);
}

TEST(UnderwriteTest, OneCharacterRepliesEndAtOnce) {
  struct Case {
    const char* line;
    const char* result;
  };
  const Case cases[] = {{"q", "Q"}, {"Q", "Q"}, {"h", "H"}, {"H", "H"}, {"*", "*"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Edit("Event", "Hoogovens", {"X", c.line}), c.result) << c.line;
  }
  // Any other single character is a correction.
  EXPECT_EQ(Edit("Event", "Hoogovens", {"x", ""}), "xoogovens");
}

TEST(UnderwriteTest, ScreenShowsLabelValueStatusAndHints) {
  std::string transcript;
  Edit("Site", "Linares", {"L", "X", "Y", "Z", "W", "V", ""}, &transcript);
  const std::string hints3 = "\n (use asterisks (*) to blank-out, delete, collapse, and shorten)\n";
  const std::string hints5 = hints3 +
                             " (fill the entire field with spaces to restore the original text)\n"
                             " (typing \"<+>\" will lengthen to \"+++++++<+>\")\n";
  const std::string expected =
      "\n Underwrite with changes or press Enter to accept.\n"
      "\n Site > Linares\n      > L\n"
      "\n Site > Linares (press Enter if ok)\n      > X\n" +
      hints3 + "\n Site > Xinares (press Enter if ok)\n      > Y\n" +
      "\n Site > Yinares (press Enter if ok)\n      > Z\n" + hints5 +
      "\n Site > Zinares (press Enter if ok)\n      > W\n" +
      "\n Site > Winares (press Enter if ok)\n      > V\n" + hints5 +
      "\n Site > Vinares (press Enter if ok)\n      > \n";
  EXPECT_EQ(transcript, expected);
}

TEST(UnderwriteTest, LengtheningRepeatsWhileTheMarkStays) {
  EXPECT_EQ(Edit("Site", "Linares", {"       <+>", "X", ""}), "Xinares++++++++++++++<+>");
}

TEST(UnderwriteTest, StatusOnlyWhenLabelAndValueLeaveRoom) {
  // 4 + 71 = 75 characters leave room; 4 + 72 do not.
  std::string transcript;
  Edit("Site", std::string(71, 'a'), {"b", ""}, &transcript);
  EXPECT_NE(transcript.find(std::string(70, 'a') + " (press Enter if ok)"), std::string::npos);
  Edit("Site", std::string(72, 'a'), {"b", ""}, &transcript);
  EXPECT_EQ(transcript.find("(press Enter if ok)"), std::string::npos);
  // An empty label still puts the correction line under the value.
  Edit("", "abc", {""}, &transcript);
  EXPECT_NE(transcript.find("\n  > abc\n   > \n"), std::string::npos);
}

TEST(UnderwriteTest, LimitsOfLineAndValue) {
  // Only 127 characters of a typed line are read.
  EXPECT_EQ(Edit("L", "", {std::string(130, 'x'), ""}), std::string(127, 'x'));
  // Growing never passes 255 characters.
  std::string value(250, 'v');
  EXPECT_EQ(Edit("L", value, {std::string(124, ' ') + "<+>", ""}).size(), 255u);
  // Two-byte letters typed over one-byte ones never take it past 255 bytes,
  // and the cut keeps whole letters.
  const std::string e_acute = "\xc3\xa9";
  auto repeat = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const std::string grown =
      Edit("L", std::string(200, 'v') + repeat(e_acute, 27), {repeat(e_acute, 10), ""});
  EXPECT_EQ(grown, repeat(e_acute, 10) + std::string(190, 'v') + repeat(e_acute, 22));
  // The original kept for a restore is at most 127 characters.
  EXPECT_EQ(
      Edit("L", std::string(200, 'o'), {"x", std::string(127, '*'), std::string(73, '*'), ""}),
      std::string(127, 'o'));
}

// A file name is edited whole, however long: nothing of the typed line, the
// value or the original is cut short of what a path may hold.
TEST(UnderwriteTest, FileNamesAreEditedWhole) {
  const std::string long_name = "/" + std::string(300, 'n') + ".pgn";
  EXPECT_EQ(Edit("Input file", "", {long_name, ""}, nullptr, kFileNameEditLimits), long_name);
  // Typed under the 300th character, and restored whole.
  std::string changed = long_name;
  changed[300] = 'X';
  EXPECT_EQ(Edit("Input file", long_name, {std::string(300, ' ') + "X", ""}, nullptr,
                 kFileNameEditLimits),
            changed);
  EXPECT_EQ(Edit("Input file", long_name, {"x", std::string(long_name.size(), '*'), ""}, nullptr,
                 kFileNameEditLimits),
            long_name);
  // One character more than the longest path is kept, so a caller sees
  // that a name is too long instead of getting a cut one.
  EXPECT_EQ(
      Edit("L", "", {std::string(PATH_MAX + 10, 'x'), ""}, nullptr, kFileNameEditLimits).size(),
      static_cast<std::size_t>(PATH_MAX));
}

}  // namespace
}  // namespace quillon
