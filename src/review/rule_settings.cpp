// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/rule_settings.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "dialogue/dialogue.h"
#include "review/scoring.h"
#include "settings/settings_file.h"
#include "text/strings.h"

namespace quillon {

namespace {

// Lets the user change the nine scoring weights and the allowed date difference at the console.
// The rule dialogue loops: it prints the table, reads a reply, handles one-letter commands itself
// and passes the rest to the parser, which checks item and value before the rescaling step.
// Rescaling works on copies and stores the nine points only when all of them fit, so a refused
// entry leaves the old set whole. Both dialogues change the caller's settings in memory; the rule
// dialogue calls the save callback once, after an empty reply, while the date dialogue leaves
// saving to its caller.
constexpr std::size_t kSettingsReplyLength = 63;
// Nine digits stay below 1,000,000,000 and so fit the 32-bit value read from the text.
constexpr std::size_t kPointsTextLength = 9;
constexpr int kPointsTotal = 1000;

// In item order, so item k uses entry k - 1, as in settings.points. The padding to one width lines
// up the points column.
constexpr const char* kItemTexts[kRuleItems] = {
    "   (1) most complete            ", "   (2) favor \"Lastname,I\"       ",
    "   (3) longest                  ", "   (4) length no more than 27   ",
    "   (5) appropriate contents     ", "   (6) avoid It,cat start Site  ",
    "   (7) select Informat game     ", "   (8) present                  ",
    "   (9) range from 1-26 only     ",
};

// Pads to at least four characters; a longer value such as -1234 is printed whole and shifts the
// column.
std::string PointsField(std::int16_t points) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d", static_cast<int>(points));
  return buffer;
}

// A whole-number text kept to 16 bits; values beyond count as 0.
std::int16_t SixteenBitValue(const std::string& text) {
  const std::int32_t value = TextToInt(text);
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return 0;
  }
  return static_cast<std::int16_t>(value);
}

void ShowInvalidEntry(Console& console) {
  console.BlankLine();
  console.WriteLine(" invalid entry (item# must be 1-" + std::to_string(kRuleItems) +
                    "; points less than " + std::to_string(kPointsTotal));
  Beep(console);
  console.BlankLine();
  console.WriteLine(" At the item number prompt, enter a number between 1 & " +
                    std::to_string(kRuleItems));
  console.BlankLine();
  console.WriteLine(" At the \"points\" prompt, enter a value less than 1000");
  console.BlankLine();
  console.WriteLine("   (can be combined...(eg) > 3 150)");
  PressEnter(console);
}

// Takes a double so that a rescaled value can be tested before it is narrowed to 16 bits.
bool FitsPoints(double value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

// Sets item `item` to v and rescales the other eight so the nine add up to
// 1000; the rounding remainder goes to the largest other item. False, with
// the points unchanged, when a rescaled item would not fit its 16 bits (a
// few negative values can make the others grow many times over).
bool Rebalance(RunRec& settings, int item, int v) {
  // Working on a copy leaves settings untouched on both early returns.
  std::array<double, kRuleItems> r{};
  for (int k = 1; k <= kRuleItems; ++k) r[k - 1] = settings.points[k - 1];
  r[item - 1] = v;
  double others = 0.0;
  for (int k = 1; k <= kRuleItems; ++k) {
    if (k != item) others += r[k - 1];
  }
  // The sum is also 0 when positive and negative points cancel; those points are then replaced by
  // equal shares. The branch keeps the scaling below from dividing by zero.
  if (others == 0.0) {
    // Nothing to scale: the other items share what is left evenly.
    others = kRuleItems - 1;
    for (int k = 1; k <= kRuleItems; ++k) {
      if (k != item) r[k - 1] = 1.0;
    }
  }
  // Multiplying before dividing keeps an exact half (170 x 1990 / 680 =
  // 497.5) exact, so it rounds to the even neighbour; a factor computed
  // first can leave it a hair below the half.
  const double remaining = kPointsTotal - v;
  std::array<int, kRuleItems> n{};
  int total = 0;
  for (int k = 1; k <= kRuleItems; ++k) {
    if (k != item) r[k - 1] = r[k - 1] * remaining / others;
    // This test has to come before RoundHalfEven, which clamps to the 16-bit limits and would hide
    // an overflow.
    if (!FitsPoints(r[k - 1])) return false;
    n[k - 1] = RoundHalfEven(r[k - 1]);
    total += n[k - 1];
  }
  // Size is compared without sign, and the strict comparison gives a tie to the lowest item
  // number. The edited item is skipped so that it keeps exactly v.
  int largest = 0;
  for (int k = 1; k <= kRuleItems; ++k) {
    if (k == item) continue;
    if (largest == 0 || std::abs(n[k - 1]) > std::abs(n[largest - 1])) largest = k;
  }
  // With item 1 set to 250 and the others all 0, each other item gets 750 / 8 = 93.75, rounded to
  // 94. The total is 1002, so item 2 drops by 2 to 92.
  n[largest - 1] -= total - kPointsTotal;
  // The correction itself can push a value near the limit out of range.
  if (!FitsPoints(n[largest - 1])) return false;
  for (int k = 1; k <= kRuleItems; ++k) {
    settings.points[k - 1] = static_cast<std::int16_t>(n[k - 1]);
  }
  return true;
}

}  // namespace

void ShowRuleTable(Console& console, const RunRec& settings) {
  const auto item_line = [&](int item) {
    console.WriteLine(kItemTexts[item - 1] + PointsField(settings.points[item - 1]));
  };
  console.BlankLine();
  console.WriteLine(" Rule change selected (press Enter when done; type \"d\" to reset defaults)");
  console.BlankLine();
  console.WriteLine(" Selection Rule Items");
  console.WriteLine(std::string(31, ' ') + "Points");
  console.WriteLine(" Player names");
  item_line(1);
  item_line(2);
  console.WriteLine(" Site Event");
  for (int item = 3; item <= 7; ++item) item_line(item);
  console.WriteLine(" Round number");
  item_line(8);
  item_line(9);
  const std::string indent = " \t\t" + std::string(31, ' ');
  console.WriteLine(indent + "====");
  // Prints the constant, not a sum of the lines above; the two agree as long as the stored points
  // add up to 1000.
  console.WriteLine(indent + std::to_string(kPointsTotal));
}

void SetRulePoints(Console& console, const std::string& reply_in, RunRec& settings) {
  std::string reply = reply_in.substr(0, kSettingsReplyLength);
  // "5:250" and "5,250" mean "5 250".
  for (std::size_t i = 1; i + 1 < reply.size(); ++i) {
    // Only a single character between two digits becomes a blank, so the minus sign in "5 -250"
    // survives. The loop bounds keep both neighbours inside the reply.
    if (!IsDigit(reply[i]) && IsDigit(reply[i - 1]) && IsDigit(reply[i + 1])) reply[i] = ' ';
  }
  const int words = WordCount(reply);
  if (words != 1 && words != 2) return ShowInvalidEntry(console);
  const std::string item_text = WordAt(reply, 1);
  std::string points_text;
  if (words == 2) {
    points_text = WordAt(reply, 2).substr(0, kPointsTextLength);
    if (!IsSignedNumber(points_text)) return ShowInvalidEntry(console);
  }
  if (!IsAllDigits(item_text)) return ShowInvalidEntry(console);
  const std::int32_t item = TextToInt(item_text);
  // Checked before the value prompt, so a wrong item never asks for points, and before Rebalance
  // uses the item as an array index.
  if (item < 1 || item > kRuleItems) return ShowInvalidEntry(console);
  if (words == 1) {
    console.BlankLine();
    const std::string value_reply =
        ReadReply(console, " Enter new point value > ", kSettingsReplyLength);
    CheckQuit(console, value_reply);
    if (WordCount(value_reply) != 1) return ShowInvalidEntry(console);
    points_text = WordAt(value_reply, 1);
    if (!IsSignedNumber(points_text)) return ShowInvalidEntry(console);
  }
  const int v = SixteenBitValue(points_text);
  // With v from -999 to 999, the share left for the other items lies between 1 and 1999, so
  // scaling never flips their signs.
  if (std::abs(v) >= kPointsTotal) return ShowInvalidEntry(console);
  if (!Rebalance(settings, static_cast<int>(item), v)) ShowInvalidEntry(console);
}

void EditSelectionRules(Console& console, RunRec& settings,
                        const std::function<void(RunRec&)>& save_settings) {
  for (;;) {
    ShowRuleTable(console, settings);
    console.BlankLine();
    std::string reply =
        ReadReply(console, " Change selection rule (item number) > ", kSettingsReplyLength);
    CheckQuit(console, reply);
    Squeeze(reply);
    ReplaceFirst(" ", " : ", reply);
    // Tested before the item handling, where 0 would be rejected as an item number.
    if (reply == "0") QuitProgram(console);
    // A lone digit falls through as an item number; longer replies go on to SetRulePoints, which
    // reports those it cannot read.
    if (reply.size() == 1 && !IsDigit(reply[0])) {
      if (reply[0] == 'D' || reply[0] == 'd') {
        SetDefaultSettings(settings);
      } else {
        console.BlankLine();
        console.WriteLine(" Enter item number or item:points combination (eg: \"5 250\")");
        console.BlankLine();
        console.WriteLine(" Other valid options are D(efaults), H(elp), & Q(uit)");
        PressEnter(console);
      }
      continue;
    }
    if (reply.empty()) break;
    SetRulePoints(console, reply, settings);
  }
  // Runs even when no points were changed; an empty callback skips the save.
  if (save_settings) save_settings(settings);
}

void EditDateVariation(Console& console, RunRec& settings) {
  for (;;) {
    console.BlankLine();
    std::string reply = ReadReply(console, " Enter an allowable date variation (in years) > ",
                                  kSettingsReplyLength);
    CheckQuit(console, reply);
    Squeeze(reply);
    if (IsAllDigits(reply)) {
      // The message below shows the stored number, so an entry of 40000, too large for 16 bits,
      // appears as 0.
      settings.date_variation = SixteenBitValue(reply);
      console.BlankLine();
      console.WriteLine(" An allowable date variance of " +
                        std::to_string(settings.date_variation) + " year(s) will be");
      console.WriteLine(" saved to the INI file");
      PressEnter(console);
      return;
    }
    if (reply.empty()) {
      settings.date_variation = 0;
      console.BlankLine();
      console.WriteLine(" The date range has been set to 0 (zero)");
      console.WriteLine(" Any variance will interrupt auto-dedup mode");
      PressEnter(console);
      return;
    }
    console.BlankLine();
    console.WriteLine(" A date variation allows minor variations between years in the PGN");
    console.WriteLine(" Date field and will not interrupt auto-mode. Entering \"1\" (a variation");
    console.WriteLine(" of 1 year) would allow auto-deduping of 1997 vs. 1998.");
    console.BlankLine();
    console.WriteLine(" Entering \"0\" (or pressing Enter) will stop at any difference.");
    PressEnter(console);
  }
}

}  // namespace quillon
