// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/strings.h"

namespace quillon {
namespace {

// Both start and expected count from 1, and -1 stands for not found.
struct FindCase {
  char c;
  int start;
  std::string s;
  int expected;
};

// The character at start is itself examined: from 6 the last "a" of "banana" is found at 6, while
// from 7, past the end, the result is -1.
TEST(FindCharFromTest, Table) {
  const std::vector<FindCase> cases = {
      {'a', 1, "banana", 2},   {'a', 3, "banana", 4},  {'a', 6, "banana", 6},
      {'a', 0, "banana", -1},  // start 0 never finds, even when present
      {'a', -3, "banana", -1}, {'a', 7, "banana", -1}, {'a', 1, "", -1},
      {'z', 1, "banana", -1},  {'b', 2, "banana", -1},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(FindCharFrom(k.c, k.start, k.s), k.expected) << k.s << " from " << k.start;
  }
}

// These functions report a missing character as 0, not as the -1 of FindCharFrom, so the two kinds
// of result need different checks.
TEST(CharPositionsTest, LastNthCount) {
  EXPECT_EQ(LastCharPos('a', "banana"), 6);
  EXPECT_EQ(LastCharPos('b', "banana"), 1);
  EXPECT_EQ(LastCharPos('x', "banana"), 0);
  EXPECT_EQ(LastCharPos('x', ""), 0);

  // Occurrences are numbered from 1. The letter "a" stands at 2, 4 and 6, so the third is at 6,
  // and asking for number 4, 0 or -1 gives 0.
  EXPECT_EQ(NthCharPos('a', "banana", 1), 2);
  EXPECT_EQ(NthCharPos('a', "banana", 3), 6);
  EXPECT_EQ(NthCharPos('a', "banana", 4), 0);
  EXPECT_EQ(NthCharPos('a', "banana", 0), 0);
  EXPECT_EQ(NthCharPos('a', "banana", -1), 0);

  EXPECT_EQ(CountChar('a', "banana"), 3);
  EXPECT_EQ(CountChar('a', ""), 0);
}

// Used for functions that edit a string in place. Each loop edits a copy, so the failure message
// can still show the untouched input.
struct EditCase {
  std::string input;
  std::string expected;
};

// A tab stops the trimming even when blanks lie beyond it: "ab \t" keeps the blank before its tab.
TEST(TrimTest, OnlyBlanksAreRemoved) {
  const std::vector<EditCase> left = {
      {"  ab ", "ab "}, {"\t ab", "\t ab"}, {"   ", ""}, {"", ""}, {"ab", "ab"}};
  for (const auto& k : left) {
    std::string s = k.input;
    TrimLeft(s);
    EXPECT_EQ(s, k.expected) << "[" << k.input << "]";
  }
  const std::vector<EditCase> right = {{" ab  ", " ab"}, {"ab \t", "ab \t"}, {"   ", ""}, {"", ""}};
  for (const auto& k : right) {
    std::string s = k.input;
    TrimRight(s);
    EXPECT_EQ(s, k.expected) << "[" << k.input << "]";
  }
}

TEST(IsSqueezedTest, Table) {
  EXPECT_TRUE(IsSqueezed(""));
  EXPECT_TRUE(IsSqueezed("a b c"));
  EXPECT_TRUE(IsSqueezed("x"));
  EXPECT_FALSE(IsSqueezed(" a"));
  EXPECT_FALSE(IsSqueezed("a "));
  EXPECT_FALSE(IsSqueezed(" "));
  EXPECT_FALSE(IsSqueezed("a  b"));
  EXPECT_FALSE(IsSqueezed("a\tb"));
  // Longer texts are looked at eight characters at a time: faults at and
  // across the edges of those words, and in the characters after them.
  EXPECT_TRUE(IsSqueezed("Capablanca Jose Raul"));
  // Exactly eight characters, so one whole word is read with nothing left over.
  EXPECT_TRUE(IsSqueezed("abc defg"));
  EXPECT_FALSE(IsSqueezed("ab  cdef"));
  // The two blanks are at indexes 7 and 8, the last of one word and the first of the next. Neither
  // word holds a pair by itself, so the check has to look across the edge.
  EXPECT_FALSE(IsSqueezed("abcdefg  hij"));
  EXPECT_FALSE(IsSqueezed("abcdefgh  ijkl"));
  EXPECT_FALSE(IsSqueezed("abcdefg  jklmnopqr"));
  // Same length as the text above but with a single blank at index 7, which must not be taken for
  // a pair.
  EXPECT_TRUE(IsSqueezed("abcdefg ijklmnopqr"));
  // Here the blanks are at indexes 15 and 16, so the pair is split between the second word and the
  // two characters left after it.
  EXPECT_FALSE(IsSqueezed("abcdefghijklmno  p"));
  EXPECT_FALSE(IsSqueezed("abc\tdefghij"));
  // The tab is at index 10, among the four characters that follow the only whole word.
  EXPECT_FALSE(IsSqueezed("abcdefghij\tk"));
}

TEST(IsSqueezedTest, AgreesWithItsDefinitionOnEveryShortText) {
  // Every text of up to 11 characters from "a", blank and tab: squeezed
  // means no tab, no blank at either end and no two blanks together.
  const char alphabet[] = {'a', ' ', '\t'};
  // Going up to 11 covers lengths below eight, exactly eight, and a word followed by one to three
  // more characters. The longest length alone has 3^11 = 177147 texts.
  for (std::size_t length = 0; length <= 11; ++length) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < length; ++i) count *= 3;
    for (std::size_t code = 0; code < count; ++code) {
      std::string s;
      // The code is read as a base 3 number, lowest digit first. With length 3, code 5 gives
      // digits 2, 1, 0, which is tab, blank, "a". Each code below count therefore makes a
      // different text, and none is missed.
      for (std::size_t i = 0, rest = code; i < length; ++i, rest /= 3) s += alphabet[rest % 3];
      // The empty test has to come before front() and back(), which are undefined on an empty
      // string.
      const bool expected = s.find('\t') == std::string::npos &&
                            (s.empty() || (s.front() != ' ' && s.back() != ' ')) &&
                            s.find("  ") == std::string::npos;
      // ASSERT ends the test at the first disagreement, where EXPECT could print many thousands of
      // failures.
      ASSERT_EQ(IsSqueezed(s), expected) << "[" << s << "]";
    }
  }
}

// Tabs count as separators here and come out as blanks: in "\ta\t\tb " the outer ones vanish and
// the middle two become one blank.
TEST(SqueezeTest, Table) {
  const std::vector<EditCase> cases = {
      {"  a  b  ", "a b"},
      {"\ta\t\tb ", "a b"},
      {"a b", "a b"},
      {"    ", ""},
      {" \t ", ""},
      {"", ""},
      {"one  two   three", "one two three"},
  };
  for (const auto& k : cases) {
    std::string s = k.input;
    Squeeze(s);
    EXPECT_EQ(s, k.expected) << "[" << k.input << "]";
    // Ties the two functions together: whatever Squeeze produces must satisfy IsSqueezed,
    // including the empty string.
    EXPECT_TRUE(IsSqueezed(s));
  }
}

// Unlike Squeeze, a run at either end shrinks to one blank instead of disappearing, so 33 blanks
// leave " " and not "".
TEST(CollapseBlanksTest, RunsBecomeOneEndsStay) {
  const std::vector<EditCase> cases = {
      {" a  b ", " a b "},
      {"a" + std::string(100, ' ') + "b", "a b"},
      {std::string(33, ' '), " "},
      {std::string(34, ' ') + "x" + std::string(9, ' '), " x "},
      {"a\t\tb", "a\t\tb"},  // tabs are not blanks here
      {"", ""},
  };
  for (const auto& k : cases) {
    std::string s = k.input;
    CollapseBlanks(s);
    EXPECT_EQ(s, k.expected) << "[" << k.input << "]";
  }
}

// The result is that of Squeeze with ASCII letters raised: "\t  ab\tc " squeezes to "ab c" and
// becomes "AB C".
TEST(CleanReplyTest, Table) {
  const std::vector<EditCase> cases = {
      {"\t  ab\tc ", "AB C"}, {"  q  ", "Q"},           {"", ""},
      {"\t\t", ""},           {"x   y\xe9", "X Y\xe9"},  // bytes above 127 are not letters
  };
  for (const auto& k : cases) {
    std::string s = k.input;
    CleanReply(s);
    EXPECT_EQ(s, k.expected) << "[" << k.input << "]";
  }
}

// The bytes E4 and C4 are the two cases of one letter in Latin-1. Both must pass through
// unchanged, otherwise multi-byte UTF-8 characters would be damaged too.
TEST(CaseTest, AsciiOnly) {
  std::string s = "aZ09\xe4\xc4-z";
  UpperAscii(s);
  EXPECT_EQ(s, "AZ09\xe4\xc4-Z");
  // Works on the already raised string, so the original capital Z also ends up small.
  LowerAscii(s);
  EXPECT_EQ(s, "az09\xe4\xc4-z");
}

TEST(DigitsTest, Table) {
  EXPECT_TRUE(IsDigit('0'));
  EXPECT_TRUE(IsDigit('9'));
  EXPECT_FALSE(IsDigit('a'));
  // "/" and ":" are the ASCII neighbours of "0" and "9", so a range check that is off by one fails
  // here.
  EXPECT_FALSE(IsDigit('/'));
  EXPECT_FALSE(IsDigit(':'));

  EXPECT_TRUE(IsAllDigits("0123"));
  EXPECT_FALSE(IsAllDigits(""));
  EXPECT_FALSE(IsAllDigits("12a"));
  EXPECT_FALSE(IsAllDigits(" 12"));

  struct Case {
    std::string s;
    bool expected;
  };
  // The sign uses up one of the 31 characters. After 31 sevens, or a plus and 30 sevens, the "x"
  // is number 32 and goes unseen; after 30 sevens it is number 31 and spoils the number.
  const std::vector<Case> signed_cases = {
      {"12", true},
      {"+12", true},
      {"-0", true},
      {"", false},
      {"+", false},
      {"-", false},
      {"1-", false},
      {"--1", false},
      {" 1", false},
      {"1 ", false},
      // Only the first 31 characters are looked at.
      {std::string(31, '7') + "x", true},
      {"+" + std::string(30, '7') + "x", true},
      {std::string(30, '7') + "x", false},
  };
  for (const auto& k : signed_cases) {
    EXPECT_EQ(IsSignedNumber(k.s), k.expected) << "[" << k.s << "]";
  }
}

// The text to look for comes first. Positions count from 1, and 0 means no match, which is also
// the answer for an empty search text.
TEST(PosNoCaseTest, Table) {
  EXPECT_EQ(PosNoCase("nota", "xNoTa"), 2);
  EXPECT_EQ(PosNoCase("", "xNoTa"), 0);
  EXPECT_EQ(PosNoCase("x", "xNoTa"), 1);
  EXPECT_EQ(PosNoCase("TA", "xNoTa"), 4);
  EXPECT_EQ(PosNoCase("tax", "xNoTa"), 0);
  EXPECT_EQ(PosNoCase("longer than s", "s"), 0);
  EXPECT_EQ(PosNoCase("a", ""), 0);
}

// The result is exactly -1, 0 or 1, not just a sign. A text that is the start of the other sorts
// first. Folding to capitals matters for the characters between "Z" and "a": "[" is above "A" but
// would be below "a".
TEST(CompareNoCaseTest, Table) {
  struct Case {
    std::string a, b;
    int expected;
  };
  const std::vector<Case> cases = {
      {"abc", "ABC", 0},       {"", "", 0},       {"ab", "abc", -1},
      {"abc", "ab", 1},        {"", "a", -1},     {"abd", "ABC", 1},
      {"Morphy", "morphy", 0}, {"a", "\xe9", -1},  // bytes compare unsigned
      {"[", "a", 1},                               // "a" compares as "A", below "["
  };
  for (const auto& k : cases) {
    EXPECT_EQ(CompareNoCase(k.a, k.b), k.expected) << k.a << " vs " << k.b;
  }
}

// The prefix comes first and case matters. An empty prefix gives false, unlike the usual
// convention, so callers must not rely on it matching.
TEST(StartsWithTest, Table) {
  EXPECT_TRUE(StartsWith("Wh", "White"));
  EXPECT_FALSE(StartsWith("wh", "White"));
  EXPECT_FALSE(StartsWith("", "White"));
  EXPECT_FALSE(StartsWith("Whitest", "White"));
  EXPECT_TRUE(StartsWith("White", "White"));
  // Only the first 31 characters of the prefix count.
  std::string s(31, 'p');
  // The two texts share 31 letters and differ from character 32 on, so the difference is not
  // noticed.
  EXPECT_TRUE(StartsWith(s + "zzz", s + "q"));
}

// Words are numbered from 1 as if the text were squeezed first. A number with no word gives an
// empty string instead of an error.
TEST(WordsTest, SqueezedViewWithoutChangingTheArgument) {
  const std::string s = "  one   two ";
  EXPECT_EQ(WordAt(s, 1), "one");
  EXPECT_EQ(WordAt(s, 2), "two");
  EXPECT_EQ(WordAt(s, 3), "");
  EXPECT_EQ(WordAt(s, 0), "");
  EXPECT_EQ(WordAt(s, -1), "");
  EXPECT_EQ(s, "  one   two ");
  EXPECT_EQ(WordCount(s), 2);
  EXPECT_EQ(s, "  one   two ");

  // A tab separates words as well, so "b" is the second word.
  EXPECT_EQ(WordAt("a\tb c", 2), "b");
  EXPECT_EQ(WordAt("a b c", 3), "c");
  EXPECT_EQ(WordAt("", 1), "");
  // WordOfSqueezed is given only texts that are squeezed already, while WordAt above also copes
  // with loose blanks.
  EXPECT_EQ(WordOfSqueezed("one two three", 3), "three");
  EXPECT_EQ(WordOfSqueezed("one two", 3), "");
  EXPECT_EQ(WordOfSqueezed("one", 0), "");
  EXPECT_EQ(WordCount(""), 0);
  EXPECT_EQ(WordCount("    "), 0);
  EXPECT_EQ(WordCount("single"), 1);
  EXPECT_EQ(WordCount("a b c"), 3);
}

// The result has exactly n characters, so a longer string is cut: "abcd" with 2 becomes "ab". Zero
// or a negative n empties it.
TEST(PadTest, Table) {
  struct Case {
    std::string s;
    int n;
    char fill;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ab", 4, ' ', "ab  "}, {"abcd", 2, ' ', "ab"}, {"ab", 0, ' ', ""},
      {"ab", -1, ' ', ""},    {"", 3, '-', "---"},    {"ab", 2, '.', "ab"},
  };
  for (const auto& k : cases) {
    std::string s = k.s;
    PadWith(s, k.n, k.fill);
    EXPECT_EQ(s, k.expected);
  }
  std::string s = "x";
  PadBlanks(s, 1000);
  // The request for 1000 is limited to the short-string capacity: the "x" and 254 blanks make 255.
  EXPECT_EQ(s.size(), kShortStringLength);
  EXPECT_EQ(s, "x" + std::string(254, ' '));
}

// The new text comes before the old one. Only the leftmost match is replaced: in "a---b" the first
// two dashes become one and the third stays, giving "a--b". An empty old text matches nothing and
// returns false.
TEST(ReplaceFirstTest, Table) {
  struct Case {
    std::string new_text, old_text, s;
    bool expected;
    std::string after;
  };
  const std::vector<Case> cases = {
      {"-", "--", "a---b", true, "a--b"}, {"X", "x", "axbx", true, "aXbx"},
      {"yy", "x", "axb", true, "ayyb"},   {"", "x", "axb", true, "ab"},
      {"q", "z", "axb", false, "axb"},    {"q", "", "axb", false, "axb"},
      {"long", "x", "x", true, "long"},
  };
  for (const auto& k : cases) {
    std::string s = k.s;
    EXPECT_EQ(ReplaceFirst(k.new_text, k.old_text, s), k.expected) << k.s;
    EXPECT_EQ(s, k.after) << k.s;
  }
}

// Each call does one replacement, so removing every pair takes a loop. Three dashes become two,
// then one, and the next call returns false. The loop ends because the string gets shorter each
// time.
TEST(ReplaceFirstTest, RepeatedUntilFalse) {
  std::string s = "a---b";
  while (ReplaceFirst("-", "--", s)) {
  }
  EXPECT_EQ(s, "a-b");
}

// The refusal concerns a new text that contains the old one when the result would pass 255
// characters. The string is then overwritten with the message and the call returns false, so a
// caller who needs the contents must keep a copy.
TEST(ReplaceFirstTest, GrowingFormOfOldInAFullStringIsRefused) {
  std::string full(kShortStringLength, 'a');
  full[100] = 'x';
  std::string s = full;
  EXPECT_FALSE(ReplaceFirst("xx", "x", s));
  EXPECT_EQ(s, "***programmer error***");

  // A loop that keeps growing the string ends at the guard instead of
  // running for ever.
  s = "x";
  // The limit of 1000 in the loop condition makes the test fail rather than hang if the guard is
  // lost.
  int rounds = 0;
  while (ReplaceFirst("xx", "x", s) && rounds < 1000) ++rounds;
  EXPECT_EQ(s, "***programmer error***");
  // Each successful round adds one character, so 254 rounds take the string from 1 to 255. The
  // next call is refused and is not counted.
  EXPECT_EQ(rounds, 254);

  // Growing by another text is cut at 255 characters.
  s = full;
  EXPECT_TRUE(ReplaceFirst("yz", "x", s));
  EXPECT_EQ(s.size(), kShortStringLength);
  // Index 99 is the "a" before the match, and "yz" fills 100 and 101. The character pushed past
  // the end is dropped.
  EXPECT_EQ(s.substr(99, 3), "ayz");
  // Shrinking a full string is fine.
  s = full;
  EXPECT_TRUE(ReplaceFirst("", "x", s));
  EXPECT_EQ(s.size(), kShortStringLength - 1);
  // A one-character overwrite never trips the guard.
  s = full;
  EXPECT_TRUE(ReplaceFirst("y", "x", s));
  EXPECT_EQ(s[100], 'y');
}

// The target list comes before the source list. A character is replaced by the one at the same
// place in the other list: "b" is second in "abc" and becomes "y". Lists of unequal length change
// nothing, even for a character that has a partner.
TEST(TranslateCharTest, Table) {
  struct Case {
    std::string to, from;
    char c, expected;
  };
  const std::vector<Case> cases = {
      {"xyz", "abc", 'b', 'y'}, {"xyz", "abc", 'q', 'q'}, {"xy", "abc", 'a', 'a'},
      {"", "", 'a', 'a'},       {"xyz", "aba", 'a', 'x'},  // first match wins
  };
  for (const auto& k : cases) {
    char c = k.c;
    TranslateChar(k.to, k.from, c);
    EXPECT_EQ(c, k.expected) << k.from << "->" << k.to;
  }
  // Lists are cut to 31: a character only at position 32 is not translated.
  std::string from(31, '.');
  std::string to(31, '!');
  char c = 'k';
  TranslateChar(to + "K", from + "k", c);
  EXPECT_EQ(c, 'k');
}

TEST(MatchMaskTest, Table) {
  struct Case {
    std::string example, mask, s;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"1995.??.??", "nnnneeeeee", "1851.??.??", true},
      {"1995.??.??", "nnnneeeeee", "1851.06.??", false},
      {"1995.??.??", "nnnneeeeee", "18x1.??.??", false},
      {"1995.??.??", "nnnneeeeee", "1851.??.?", false},       // shorter than the mask
      {"1995.??.??", "nnnneeeeee", "1851.??.??extra", true},  // beyond the mask unseen
      {"1995.??.??", "nnnneeeee", "1851.??.??", false},       // lengths differ
      {"", "", "anything", true},
      {"", "", "", true},
      {"...", "aAx", "bQ7", true},
      {"...", "aAx", "BQ7", false},
      {"...", "aAx", "bq7", false},
      {"...", "aAx", "bQ-", false},
      {"...", "NEX", "5.z", true},
      {"...", "???", "\x01\xff ", true},
  };
  for (const auto& k : cases) {
    // A fresh error for each row, because an ordinary mismatch must return false without setting
    // it.
    InternalError error;
    EXPECT_EQ(MatchMask(k.example, k.mask, k.s, error), k.expected) << k.mask << " on " << k.s;
    EXPECT_FALSE(error) << k.mask << " on " << k.s;
  }
}

// The first character passes "n", then "b" is not a known mask character. The return value is the
// same false as for a mismatch, so only the error tells a bad mask from a text that does not fit.
TEST(MatchMaskTest, UnknownMaskCharacterIsAnInternalError) {
  InternalError error;
  EXPECT_FALSE(MatchMask("ab", "nb", "1b", error));
  EXPECT_EQ(error.message, "Logic 2337 bad mask");
}

}  // namespace
}  // namespace quillon
