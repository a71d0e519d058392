// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/game_line.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Keys of a macro run: 2 move text, 3 White, 4 Black, 5 Site, 6 Date,
// 7 Round, 8 Result; an empty string is an absent key.
IndexRec Game(std::string white, std::string black, std::string site, std::string date,
              std::string round, std::string result, std::string moves = "1.e4 e5") {
  IndexRec r;
  r.key(2) = std::move(moves);
  r.key(3) = std::move(white);
  r.key(4) = std::move(black);
  r.key(5) = std::move(site);
  r.key(6) = std::move(date);
  r.key(7) = std::move(round);
  r.key(8) = std::move(result);
  return r;
}

TEST(GameLineTest, LinesAndTableEntries) {
  struct Case {
    IndexRec record;
    int position;
    const char* line;
    int year, round, result_code;
  };
  const Case cases[] = {
      {Game("Smith J", "Jones K", "London", "1995.06.01", "3", "1-0"), 2,
       "#2 Smith J-Jones K, 1995 1-0 (3) London", 1995, 3, 1},
      {Game("Smith, J.", "Jones,K", "London", "1995", "3.1", "0-1"), 1,
       "#1 Smith J-Jones K, 1995 0-1 (3 1) London", 1995, 0, 3},
      {Game("Smith J", "Jones K", "", "????.??.??", "", "1/2-1/2"), 9,
       "#9 Smith J-Jones K, ???? 1/2 (\?\?) ", 0, 0, 2},
      {Game("", "", "", "", "", "*"), 10, "10 -,  * (\?\?) ", 0, 0, 0},
      {Game("A", "B", "St. Petersburg RUS", "1914.05.01", "12", "1-0"), 11,
       "11 A-B, 1914 1-0 (12) St Petersburg RUS", 1914, 12, 1},
  };
  for (const Case& c : cases) {
    RuleSetEntry entry;
    EXPECT_EQ(GameLine(c.record, c.position, &entry), c.line);
    EXPECT_EQ(entry.year, c.year) << c.line;
    EXPECT_EQ(entry.round, c.round) << c.line;
    EXPECT_EQ(entry.result_code, c.result_code) << c.line;
  }
}

TEST(GameLineTest, StoredTextsAreCutAndCleaned) {
  RuleSetEntry entry;
  const std::string long_name(40, 'x');
  GameLine(Game("Smith, J.", long_name, "Moscow URS Ch", "1990", "1", "1-0"), 1, &entry);
  EXPECT_EQ(entry.white, "Smith J");
  EXPECT_EQ(entry.black, std::string(31, 'x'));
  EXPECT_EQ(entry.site, "Moscow URS Ch");
}

TEST(GameLineTest, Utf8NamesAndYear) {
  // Réti, R. - Алехин, А. in Москва: commas and periods go, the letters stay.
  const IndexRec record =
      Game("R\xc3\xa9ti, R.", "\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd, \xd0\x90.",
           "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", "1925.??.??", "3", "0-1");
  EXPECT_EQ(
      GameLine(record, 1, nullptr),
      "#1 R\xc3\xa9ti R-\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd \xd0\x90, 1925 0-1 (3) "
      "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0");
  // The year is the first four characters, never part of one.
  const std::string ding = "\xe4\xba\x8c\xe3\x80\x87\xe4\xba\x8c\xe4\xb8\x89";  // 二〇二三
  EXPECT_EQ(GameLine(Game("A", "B", "C", ding + "\xe5\xb9\xb4", "1", "1-0"), 2, nullptr),
            "#2 A-B, " + ding + " 1-0 (1) C");
}

TEST(GameLineTest, WithoutEntryNothingIsStored) {
  EXPECT_EQ(GameLine(Game("A", "B", "C", "2000", "1", "1-0"), 3, nullptr),
            "#3 A-B, 2000 1-0 (1) C");
}

TEST(NotationExcerptTest, Cases) {
  const std::string moves =
      "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O 9.h3 Nb8 "
      "10.d4 Nbd7 11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7";
  IndexRec r = Game("A", "B", "C", "", "", "1-0", moves);
  struct Case {
    int move;
    const char* excerpt;
  };
  const Case cases[] = {
      {0, ""},
      {-1, ""},
      {99, ""},
      // Twelve words at most.
      {2, "2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6"},
      // Fewer than 12 words to the end of the text.
      {10, "10.d4 Nbd7 11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7"},
      // The first "1." is move 1, not the one inside "11.".
      {1, "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5"},
      {13, "13.Nc3 Bb7"},
  };
  for (const Case& c : cases) EXPECT_EQ(NotationExcerpt(r, c.move), c.excerpt) << c.move;
}

TEST(NotationExcerptTest, CutAtSeventyFiveCharacters) {
  const std::string moves =
      "20.Nxf7 Kxf7 21.Qxh7 Rg8 22.Bxg6+ Kf8 23.Qh6+ Rg7 24.Bxe8 Qxe8 25.Rf1+";
  // Twelve words would run to 77 characters; the cut at 75 falls inside
  // the last one.
  IndexRec r = Game("A", "B", "C", "", "", "1-0", std::string(10, 'x') + " " + moves + " 26.Kh1");
  EXPECT_EQ(NotationExcerpt(r, 20),
            "20.Nxf7 Kxf7 21.Qxh7 Rg8 22.Bxg6+ Kf8 23.Qh6+ Rg7 24.Bxe8 Qxe8 25.Rf1+ 26.K");
}

TEST(NotationExcerptTest, CutAtSeventyFiveUtf8Characters) {
  // A comment in Cyrillic: 75 characters are 147 bytes, cut after a whole
  // letter.
  std::string comment;
  for (int i = 0; i < 80; ++i) comment += "\xd0\xb6";
  IndexRec r = Game("A", "B", "C", "", "", "1-0", "20." + comment + " Kxf7");
  std::string expected = "20.";
  for (int i = 0; i < 72; ++i) expected += "\xd0\xb6";
  EXPECT_EQ(NotationExcerpt(r, 20), expected);
}

}  // namespace
}  // namespace quillon
