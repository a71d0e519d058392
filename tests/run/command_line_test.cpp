// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/command_line.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Feeds word lists to SeparateOptions and checks the CommandLine that comes back. Parse puts
// "quillon" in front, so a test lists just the words after the program name, and that name then
// stands first in the files of the result. The first test walks accepted command lines and reads
// the fields they set. The second is a table of refused ones and compares the error text exactly.
// An empty error means the line was accepted, so that field is checked ahead of the others.
CommandLine Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "quillon");
  return SeparateOptions(words);
}

TEST(CommandLineTest, BatchOptionsAreRead) {
  // Both ways of giving a value are mixed on purpose: "--output out.pgn" takes the next word and
  // "--rule=2" carries its own.
  CommandLine line = Parse({"--batch", "--macro", "c", "--rule=2", "--output", "out.pgn",
                            "--resolve=set.pgn", "--report", "r.jsonl", "--dropped", "gone.pgn",
                            "--replace", "--moves-only", "games.pgn"});
  EXPECT_EQ(line.error, "");
  EXPECT_TRUE(line.batch);
  // The letter was typed as "c"; the field holds the capital, so later comparisons need one case
  // only.
  EXPECT_EQ(line.macro, 'C');
  EXPECT_EQ(line.rule, 2);
  EXPECT_EQ(line.output, "out.pgn");
  EXPECT_EQ(line.resolve, "set.pgn");
  EXPECT_EQ(line.report, "r.jsonl");
  EXPECT_EQ(line.dropped, "gone.pgn");
  EXPECT_EQ(line.existing, ExistingFile::kReplace);
  EXPECT_TRUE(line.moves_only);
  // Neither the options nor their separate values may remain here: "out.pgn" and "r.jsonl" are
  // consumed, and just the program name and the input file are left.
  EXPECT_EQ(line.files, (std::vector<std::string>{"quillon", "games.pgn"}));

  // The lone "--" ends the options, so "-odd.pgn" counts as a file although it begins with a dash.
  line = Parse({"--batch", "--keys", "White, Date 1-4 ,Notation 24b-27w", "--dup-keys", "2", "--",
                "-odd.pgn"});
  EXPECT_EQ(line.error, "");
  // Keys are split at the commas and nothing else: the blanks around " Date 1-4 " survive the
  // split.
  EXPECT_EQ(line.keys, (std::vector<std::string>{"White", " Date 1-4 ", "Notation 24b-27w"}));
  EXPECT_EQ(line.dup_keys, 2);
  EXPECT_EQ(line.files, (std::vector<std::string>{"quillon", "-odd.pgn"}));

  // A macro letter at the end of the keys makes the run that macro's.
  line = Parse({"--batch", "--keys", "Notation 24-27, a", "--accept", "--accept-doubtful", "g"});
  EXPECT_EQ(line.error, "");
  // Unlike an ordinary key, the closing macro letter loses its blank and is capitalised, so " a"
  // becomes "A". That also lets --accept pass without --macro.
  EXPECT_EQ(line.keys.back(), "A");
  EXPECT_TRUE(line.accept_doubtful);

  // --merge with macro A, given as --macro or closing the keys; it is for
  // interactive runs too.
  line = Parse({"--batch", "--macro", "A", "--accept", "--merge", "g"});
  EXPECT_EQ(line.error, "");
  EXPECT_TRUE(line.merge);
  EXPECT_EQ(Parse({"--batch", "--keys", "Notation 24-27,A", "--merge", "g"}).error, "");
  EXPECT_EQ(Parse({"--merge", "g"}).error, "");

  // The reports and the dropped games are for interactive runs too.
  line = Parse({"--report", "r.jsonl", "--dropped=gone.pgn", "--report-html", "r.html"});
  // No input file is named here and yet there is no error, since an input file is required with
  // --batch only.
  EXPECT_EQ(line.error, "");
  EXPECT_FALSE(line.batch);
  EXPECT_EQ(line.report_html, "r.html");
}

TEST(CommandLineTest, WrongAndConflictingOptionsSayWhich) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // Each row pairs the words with the one complaint expected. Rows end in an input file "g" where
  // a missing file could otherwise be a second fault. A repeated option is refused even when both
  // values agree and the forms differ, as with "--report r --report=r". With "--dup-keys 9" the
  // range 0 to 8 is complained of, not the single key given.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "g.pgn"}, "unknown option -x"},
      {{"--batch", "--macro"}, "--macro needs a value"},
      {{"--report-html"}, "--report-html needs a value"},
      {{"--report-html="}, "--report-html needs a value"},
      {{"--batch", "--macro="}, "--macro needs a value"},
      {{"--batch=yes"}, "--batch takes no value"},
      {{"--batch", "--macro", "E", "g"}, "--macro takes A, B, C or D, not \"E\""},
      {{"--batch", "--macro", "AB", "g"}, "--macro takes A, B, C or D, not \"AB\""},
      {{"--batch", "--macro", "C", "--rule", "5", "g"}, "--rule takes 1, 2, 3 or 4, not \"5\""},
      {{"--batch", "--macro", "C", "--rule", "x", "g"}, "--rule takes 1, 2, 3 or 4, not \"x\""},
      {{"--batch", "g"}, "--batch needs --macro or --keys"},
      {{"--macro", "A", "g"}, "--macro needs --batch"},
      {{"--output", "o", "g"}, "--output needs --batch"},
      {{"--batch", "--macro", "A", "--keys", "White", "g"},
       "--macro and --keys do not go together"},
      {{"--batch", "--macro", "A"}, "--batch needs the input file"},
      {{"--batch", "--macro", "A", "a", "b"}, "--batch takes one input file, not 2"},
      {{"--batch", "--macro", "A", "--append", "--replace", "g"},
       "--append and --replace do not go together"},
      {{"--batch", "--macro", "A", "--write-back", "--output", "o", "g"},
       "--write-back and --output do not go together"},
      {{"--batch", "--macro", "A", "--write-back", "--append", "g"},
       "--write-back and --append do not go together"},
      {{"--batch", "--macro", "C", "--accept", "g"},
       "--accept is for macro A (use --rule for B, C and D)"},
      {{"--batch", "--macro", "A", "--accept-doubtful", "g"}, "--accept-doubtful needs --accept"},
      {{"--batch", "--macro", "C", "--merge", "g"}, "--merge joins the copies of macro A only"},
      {{"--batch", "--keys", "White", "--merge", "g"}, "--merge joins the copies of macro A only"},
      {{"--batch", "--keys", "White", "--contained", "g"},
       "--contained joins the copies of macro A only"},
      {{"--batch", "--macro", "A", "--macro", "C", "g"}, "--macro is given twice"},
      {{"--batch", "--macro", "A", "--output=a", "--output", "b", "g"}, "--output is given twice"},
      {{"--report", "r", "--report=r", "g"}, "--report is given twice"},
      {{"--batch", "--macro", "A", "--rule", "1", "g"},
       "--rule is for macros B, C and D (use --accept for A)"},
      {{"--batch", "--keys", "White", "--rule", "1", "g"},
       "--rule is for macros B, C and D (use --accept for A)"},
      {{"--batch", "--keys", "White,,Date", "g"}, "--keys: an empty key in \"White,,Date\""},
      {{"--batch", "--keys", "h", "g"},
       "--keys: \"H\" asks for help at the key prompt and is no key"},
      {{"--batch", "--keys", "C,White", "g"}, "--keys: nothing may follow the macro letter C"},
      {{"--batch", "--keys", "k1,k2,k3,k4,k5,k6,k7,k8,k9", "g"}, "--keys: at most 8 keys, not 9"},
      {{"--batch", "--keys", "White", "--dup-keys", "2", "g"},
       "--dup-keys 2 is more than the 1 keys given"},
      {{"--batch", "--macro", "A", "--dup-keys", "1", "g"},
       "--dup-keys is for typed keys without a macro letter"},
      {{"--batch", "--keys", "White", "--dup-keys", "9", "g"},
       "--dup-keys takes a number from 0 to 8, not \"9\""},
      // The first complaint is the one given.
      {{"--bogus", "--macro", "A"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    // A failure prints just the first word, which is "--batch" for many rows, so tell the row by
    // its expected error. EXPECT lets the remaining rows run.
    EXPECT_EQ(Parse(c.words).error, c.error) << c.words[0];
  }
}

}  // namespace
}  // namespace quillon
