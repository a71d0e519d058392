// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/rule_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/console.h"
#include "review/review_fixtures.h"

namespace quillon {
namespace {

using Points = std::array<std::int16_t, kRuleItems>;
// Item n stands at index n - 1, and the nine values add up to 1000 (320 - 5 + 65 + 160 + 170 + 210
// + 80). Both the rebalancing cases and the "d" command are measured against this table, so a
// change here shifts the numbers worked out below.
const Points kDefaults = {320, 0, -5, 65, 160, 170, 210, 0, 80};

// Replaces the points alone; the other settings keep what a fresh RunRec holds. The sum is not
// checked here, so the caller picks points that add up to 1000.
RunRec WithPoints(const Points& points) {
  RunRec settings;
  settings.points = points;
  return settings;
}

// Transcripts are compared byte for byte, so the bell and the trailing blanks count. The last
// newline is the echo of the Enter that answers the pause: a script that reaches this text needs
// one more reply, an empty one.
const char* const kInvalidEntry =
    "\n invalid entry (item# must be 1-9; points less than 1000\n"
    "\a\n At the item number prompt, enter a number between 1 & 9\n"
    "\n At the \"points\" prompt, enter a value less than 1000\n"
    "\n   (can be combined...(eg) > 3 150)\n"
    "\n Press Enter to continue... \n";

TEST(SetRulePointsTest, RebalancesToAThousand) {
  struct Case {
    Points before;
    const char* reply;
    Points after;
  };
  // In "1 500" the other eight items hold 680 and must come to 500, so they are scaled by 500/680:
  // 65 gives 47.8, rounded to 48, and -5 gives -3.7, rounded to -4. In "5 250" the factor is
  // 750/840; item 7 lands on 187.5 and goes to the even 188, and the sum of 1001 takes item 1 from
  // 286 to 285. "3 -999" needs the opposite correction: the rounded sum is 999, so item 1 rises
  // from 636 to 637.
  const std::vector<Case> cases = {
      {kDefaults, "1 500", {500, 0, -4, 48, 118, 125, 154, 0, 59}},
      // Rounding gives 1001; the point comes off item 1, the largest other.
      {kDefaults, "9 0", {347, 0, -5, 71, 174, 185, 228, 0, 0}},
      // Everything else rounds to 0; the missing point goes to item 2, the
      // first of the equal largest.
      {kDefaults, "1 999", {999, 1, 0, 0, 0, 0, 0, 0, 0}},
      {kDefaults, "5 999", {1, 0, 0, 0, 999, 0, 0, 0, 0}},
      {{1, 0, 0, 0, 999, 0, 0, 0, 0}, "1 0", {0, 0, 0, 0, 1000, 0, 0, 0, 0}},
      // Nothing left to scale: the other eight share the rest evenly.
      {{0, 0, 0, 0, 1000, 0, 0, 0, 0}, "5 400", {75, 75, 75, 75, 400, 75, 75, 75, 75}},
      {kDefaults, "5:250", {285, 0, -4, 58, 250, 152, 188, 0, 71}},
      {kDefaults, "5,250", {285, 0, -4, 58, 250, 152, 188, 0, 71}},
      {kDefaults, "5 250", {285, 0, -4, 58, 250, 152, 188, 0, 71}},
      {kDefaults, "5 +250", {285, 0, -4, 58, 250, 152, 188, 0, 71}},
      {kDefaults, "3 -999", {637, 0, -999, 129, 318, 338, 418, 0, 159}},
      {kDefaults, "2 0", kDefaults},
      // Item 6 comes to exactly 497.5 and goes to the even 498; the sum is
      // then 1000 without a correction.
      {kDefaults, "1 -990", {-990, 0, -15, 190, 468, 498, 615, 0, 234}},
      // Two exact halves: 480.5 goes down to 480 and 593.5 up to 594.
      {kDefaults, "1 -922", {-922, 0, -14, 184, 452, 480, 594, 0, 226}},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    RunRec settings = WithPoints(c.before);
    SetRulePoints(console, c.reply, settings);
    EXPECT_EQ(settings.points, c.after) << c.reply;
    // A reply with both numbers needs no prompt, so output here would mean that it was refused or
    // asked about.
    EXPECT_EQ(console.transcript(), "") << c.reply;
    // Summing the result apart from the table also catches a row whose expected points were typed
    // in wrongly.
    int sum = 0;
    for (std::int16_t p : settings.points) sum += p;
    EXPECT_EQ(sum, 1000) << c.reply;
  }
}

TEST(SetRulePointsTest, AnItemAloneAsksForItsPoints) {
  ScriptedConsole console({"250"});
  RunRec settings = WithPoints(kDefaults);
  SetRulePoints(console, "5", settings);
  // Item 5 is index 4. The rebalancing of the other items is left to the table above, as the
  // prompt only supplies the second number.
  EXPECT_EQ(settings.points[4], 250);
  EXPECT_EQ(console.transcript(), "\n Enter new point value > 250\n");
}

TEST(SetRulePointsTest, InvalidRepliesChangeNothing) {
  struct Case {
    const char* reply;
    std::vector<std::string> asked;  // the reply at " Enter new point value > "
  };
  // The rows sit just outside what the rebalancing test accepts: 1000 and -1000 against 999 and
  // -999, items 0 and 10 against 1 and 9. With an item in range and no points the prompt comes
  // first, and an empty answer there is invalid too, not a way to cancel. "0" alone is refused
  // before the prompt, hence its empty list.
  const std::vector<Case> cases = {
      {"10 100", {}}, {"0 5", {}},    {"5 1000", {}}, {"5 -1000", {}}, {"5 x", {}},
      {"5 2 3", {}},  {"-5 100", {}}, {"x", {}},      {"5 1-", {}},    {"", {}},
      {"5", {"2 3"}}, {"5", {"abc"}}, {"5", {""}},    {"5", {"1000"}}, {"0", {}},
  };
  for (const Case& c : cases) {
    // Replies are consumed in order, so the answer to the points prompt has to precede the Enter
    // that dismisses the help.
    std::vector<std::string> replies = c.asked;
    replies.push_back("");  // Enter after the help
    ScriptedConsole console(replies);
    RunRec settings = WithPoints(kDefaults);
    SetRulePoints(console, c.reply, settings);
    EXPECT_EQ(settings.points, kDefaults) << c.reply;
    std::string expected;
    if (!c.asked.empty()) expected = "\n Enter new point value > " + c.asked[0] + "\n";
    EXPECT_EQ(console.transcript(), expected + kInvalidEntry) << c.reply;
  }
}

TEST(SetRulePointsTest, AChangeThatWouldOverflowAnItemIsRefused) {
  // Negative points make the other items grow: two replies from the defaults
  // reach points whose next rescaling would take item 1 to about 45447,
  // beyond 16 bits.
  ScriptedConsole console({""});
  // The first reply scales by 1999/680 and leaves item 7 at 618; the second scales the remaining
  // 382 by 1999/382. That rounds to one point too many, which item 1 absorbs by going from -5228
  // to -5229: the largest item is picked by size, whatever its sign.
  RunRec settings = WithPoints(kDefaults);
  SetRulePoints(console, "1 -999", settings);
  SetRulePoints(console, "7 -999", settings);
  const Points reached = {-5229, 0, -78, 1000, 2460, 2616, -999, 0, 1230};
  // These two are assertions because the refusal below proves nothing unless the points got here
  // without a help text in between.
  ASSERT_EQ(settings.points, reached);
  ASSERT_EQ(console.transcript(), "");
  // Without item 9 the others add up to -230 but would have to reach 1999, so the factor is
  // negative and turns -5229 into the large positive value.
  SetRulePoints(console, "9 -999", settings);
  EXPECT_EQ(settings.points, reached);
  EXPECT_EQ(console.transcript(), kInvalidEntry);
}

// Builds the expected screen for points that add up to 1000; the total in the last line is fixed
// text, not a sum of p.
std::string RuleTable(const Points& p) {
  // Right-aligns in four columns, so -5 becomes "  -5". A value may have four characters at most
  // (-999 fits), because 4 - text.size() is unsigned and cannot go below zero.
  const auto field = [](int value) {
    std::string text = std::to_string(value);
    return std::string(4 - text.size(), ' ') + text;
  };
  return "\n Rule change selected (press Enter when done; type \"d\" to reset defaults)\n"
         "\n Selection Rule Items\n"
         "                               Points\n"
         " Player names\n"
         "   (1) most complete            " +
         field(p[0]) + "\n   (2) favor \"Lastname,I\"       " + field(p[1]) +
         "\n Site Event\n"
         "   (3) longest                  " +
         field(p[2]) + "\n   (4) length no more than 27   " + field(p[3]) +
         "\n   (5) appropriate contents     " + field(p[4]) + "\n   (6) avoid It,cat start Site  " +
         field(p[5]) + "\n   (7) select Informat game     " + field(p[6]) +
         "\n Round number\n"
         "   (8) present                  " +
         field(p[7]) + "\n   (9) range from 1-26 only     " + field(p[8]) +
         "\n \t\t                               ====\n"
         " \t\t                               1000\n";
}

TEST(ShowRuleTableTest, ItemsWithTheirPoints) {
  ScriptedConsole console;
  ShowRuleTable(console, WithPoints(kDefaults));
  EXPECT_EQ(console.transcript(), RuleTable(kDefaults));
  // This line is spelled out in full so that the padding of a negative value is checked without
  // relying on the helper.
  EXPECT_NE(console.transcript().find("   (3) longest                    -5\n"), std::string::npos);
}

TEST(EditSelectionRulesTest, ChangesPointsUntilAnEmptyReplyThenSaves) {
  ScriptedConsole console({"5 : 250", ""});
  RunRec settings = WithPoints(kDefaults);
  int saves = 0;
  // The callback stands in for writing the settings. Counting its calls shows that the change
  // itself does not save and that the empty reply saves once.
  EditSelectionRules(console, settings, [&saves](RunRec&) { ++saves; });
  const Points after = {285, 0, -4, 58, 250, 152, 188, 0, 71};
  EXPECT_EQ(settings.points, after);
  EXPECT_EQ(saves, 1);
  const std::string prompt = "\n Change selection rule (item number) > ";
  EXPECT_EQ(console.transcript(),
            RuleTable(kDefaults) + prompt + "5 : 250\n" + RuleTable(after) + prompt + "\n");
}

TEST(EditSelectionRulesTest, DefaultsAndHelp) {
  // The fourth reply answers the pause after the help and the fifth ends the editing; with one
  // fewer the script would run out at the last prompt.
  ScriptedConsole console({"1 500", "d", "h", "", ""});
  RunRec settings = WithPoints(kDefaults);
  // These three values differ from the defaults, so the checks below can tell a full reset from
  // one that restores just the points.
  settings.date_variation = 3;
  settings.run_counter = 7;
  settings.resolve_file_name = "Mine.txt";
  Points saved{};
  // Copies the points at the moment of saving, which shows that the reset had already happened
  // when the callback ran.
  EditSelectionRules(console, settings, [&saved](RunRec& s) { saved = s.points; });
  // "d" restores the points and with them the other settings.
  EXPECT_EQ(settings.points, kDefaults);
  EXPECT_EQ(saved, kDefaults);
  EXPECT_EQ(settings.date_variation, 0);
  EXPECT_EQ(settings.run_counter, 0);
  EXPECT_EQ(settings.resolve_file_name, "Resolve.txt");
  const std::string help =
      "\n Enter item number or item:points combination (eg: \"5 250\")\n"
      "\n Other valid options are D(efaults), H(elp), & Q(uit)\n"
      "\n Press Enter to continue... \n";
  EXPECT_NE(console.transcript().find("> h\n" + help), std::string::npos);
}

TEST(EditSelectionRulesTest, ZeroAndQuitEndTheProgramWithoutSaving) {
  for (const char* reply : {"0", " q "}) {
    // The statement runs in a child process. A save would exit with 3 and a plain return would not
    // exit at all, so code 0 proves that the program ended without either.
    EXPECT_EXIT(
        {
          ScriptedConsole console({reply});
          RunRec settings = WithPoints(kDefaults);
          EditSelectionRules(console, settings, [](RunRec&) { std::exit(3); });
        },
        ::testing::ExitedWithCode(0), "")
        << reply;
  }
}

TEST(EditDateVariationTest, DigitsEmptyAndHelp) {
  struct Case {
    std::vector<std::string> replies;
    int variation;
    std::string tail;  // the transcript after the last prompt
  };
  const std::string prompt = "\n Enter an allowable date variation (in years) > ";
  const std::string help =
      "\n A date variation allows minor variations between years in the PGN\n"
      " Date field and will not interrupt auto-mode. Entering \"1\" (a variation\n"
      " of 1 year) would allow auto-deduping of 1997 vs. 1998.\n"
      "\n Entering \"0\" (or pressing Enter) will stop at any difference.\n"
      "\n Press Enter to continue... \n";
  const std::string enter = "\n Press Enter to continue... \n";
  // A rejected reply uses up two entries, itself and the Enter after the help, before the prompt
  // returns. "99999" is made of digits and so is not rejected; it is stored as 0 and confirmed
  // with the "0 year(s)" wording, not with the text that an empty reply gets.
  const std::vector<Case> cases = {
      {{"2", ""},
       2,
       prompt + "2\n\n An allowable date variance of 2 year(s) will be\n saved to the INI file\n" +
           enter},
      {{" 1 ", ""},
       1,
       prompt +
           " 1 \n\n An allowable date variance of 1 year(s) will be\n saved to the INI file\n" +
           enter},
      {{"", ""},
       0,
       prompt +
           "\n\n The date range has been set to 0 (zero)\n"
           " Any variance will interrupt auto-dedup mode\n" +
           enter},
      {{"-1", "", "x", "", "3", ""},
       3,
       prompt + "-1\n" + help + prompt + "x\n" + help + prompt +
           "3\n\n An allowable date variance of 3 year(s) will be\n saved to the INI file\n" +
           enter},
      {{"99999", ""},
       0,
       prompt +
           "99999\n\n An allowable date variance of 0 year(s) will be\n saved to the INI file\n" +
           enter},
  };
  for (const Case& c : cases) {
    ScriptedConsole console(c.replies);
    RunRec settings = WithPoints(kDefaults);
    // Starting from 5, a value no row expects, shows that even the rows ending in 0 really write
    // the setting.
    settings.date_variation = 5;
    EditDateVariation(console, settings);
    EXPECT_EQ(settings.date_variation, c.variation) << c.replies[0];
    // The tail is matched against the whole transcript, so it has to include the earlier prompts
    // and help texts of a row as well.
    EXPECT_EQ(console.transcript(), c.tail) << c.replies[0];
  }
}

}  // namespace
}  // namespace quillon
