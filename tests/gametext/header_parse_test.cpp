// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/header_parse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "support/test_support.h"

namespace quillon {
namespace {

// Header lines as the game table holds them: joined by a single CR.
std::string Header(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\r';
    text += line;
  }
  return text;
}

// A header with the three tags every standard header needs plus `extra`.
std::string WithPlayers(std::initializer_list<std::string> extra) {
  std::string text = Header({"[White \"Veriduve\"]", "[Black \"Zidodo\"]"});
  for (const std::string& line : extra) text += "\r" + line;
  return text;
}

HeaderFields Parse(const std::string& text) {
  InternalError error;
  HeaderFields fields;
  fields.header_text = text;
  ParseHeader(fields, error);
  EXPECT_FALSE(error) << text;
  return fields;
}

// One roster field of a parse, picked by its tag name.
std::string Field(const HeaderFields& f, const std::string& name) {
  if (name == "Event") return f.event;
  if (name == "Site") return f.site;
  if (name == "Date") return f.date;
  if (name == "Round") return f.round;
  if (name == "White") return f.white;
  if (name == "Black") return f.black;
  if (name == "Result") return f.result;
  ADD_FAILURE() << "no field " << name;
  return {};
}

struct ValueCase {
  std::string header;
  const char* field;
  std::string expected;  // ignored when non-standard
  bool non_standard;
};

TEST(ParseHeaderTest, NormalisesRosterValues) {
  const ValueCase cases[] = {
      // Tag names in any case.
      {WithPlayers({"[event \"Linares\"]"}), "Event", "Linares", false},
      {WithPlayers({"[SITE \"Linares\"]"}), "Site", "Linares", false},
      // Missing Event and Site become "?".
      {WithPlayers({}), "Event", "?", false},
      {WithPlayers({}), "Site", "?", false},
      // Dates.
      {WithPlayers({"[Date \"\"]"}), "Date", "?", false},
      {WithPlayers({"[Date \" \"]"}), "Date", "?", false},
      {WithPlayers({}), "Date", "????.??.??", false},
      {WithPlayers({"[Date \"1995\"]"}), "Date", "", true},
      {WithPlayers({"[Date \"95\"]"}), "Date", "95", false},
      {WithPlayers({"[Date \"1995.??.??\"]"}), "Date", "1995.??.??", false},
      {WithPlayers({"[Date \"1995.12.??\"]"}), "Date", "1995.12.??", false},
      {WithPlayers({"[Date \"1995.12.02\"]"}), "Date", "1995.12.02", false},
      {WithPlayers({"[Date \"1995.??.02\"]"}), "Date", "", true},
      {WithPlayers({"[Date \"1995/12/02\"]"}), "Date", "1995.12.02", false},
      {WithPlayers({"[Date \"1995-12-02\"]"}), "Date", "1995.12.02", false},
      {WithPlayers({"[Date \"1995-12-??\"]"}), "Date", "1995.12.??", false},
      {WithPlayers({"[Date \"????.??.??\"]"}), "Date", "????.??.??", false},
      {WithPlayers({"[Date \"02.12.1995\"]"}), "Date", "", true},
      {WithPlayers({"[Date \"Dec 1995\"]"}), "Date", "Dec 1995", false},
      // Rounds.
      {WithPlayers({"[Round \"3\"]"}), "Round", "3", false},
      {WithPlayers({"[Round \"a\"]"}), "Round", "a", false},
      {WithPlayers({"[Round \"12.1\"]"}), "Round", "12.1", false},
      {WithPlayers({"[Round \"1.2.34\"]"}), "Round", "1.2.34", false},
      {WithPlayers({"[Round \"1a\"]"}), "Round", "", true},
      {WithPlayers({"[Round \"1234567\"]"}), "Round", "", true},
      {WithPlayers({"[Round \"-\"]"}), "Round", "?", false},
      {WithPlayers({"[Round \"\"]"}), "Round", "?", false},
      {WithPlayers({}), "Round", "?", false},
      // Players.
      {Header({"[White \"Veriduve, Zuzar\"]", "[Black \"Zidodo, A.\"]"}), "White", "Veriduve,Zuzar",
       false},
      {Header({"[White \"Veriduve, Zuzar\"]", "[Black \"Zidodo, A.\"]"}), "Black", "Zidodo,A.",
       false},
      {Header({"[White \"Veriduve,  , Z\"]", "[Black \"Zidodo\"]"}), "White", "Veriduve,,Z", false},
      {Header({"[Black \"Zidodo\"]"}), "White", "", true},
      {Header({"[White \"Veriduve\"]"}), "Black", "", true},
      // An empty quoted name becomes "?", which is a name.
      {Header({"[White \"\"]", "[Black \"Zidodo\"]"}), "White", "?", false},
      // Results.
      {WithPlayers({"[Result \"1-0\"]"}), "Result", "1-0", false},
      {WithPlayers({"[Result \"0-1\"]"}), "Result", "0-1", false},
      {WithPlayers({"[Result \"1/2-1/2\"]"}), "Result", "1/2-1/2", false},
      {WithPlayers({"[Result \"1/2\"]"}), "Result", "1/2-1/2", false},
      {WithPlayers({"[Result \"*\"]"}), "Result", "*", false},
      {WithPlayers({"[Result \"draw\"]"}), "Result", "", true},
      {WithPlayers({}), "Result", "", false},
      // A tag given twice keeps its last value.
      {WithPlayers({"[Site \"Havana\"]", "[Site \"Linares\"]"}), "Site", "Linares", false},
      // Trailing blanks of a value are cut.
      {WithPlayers({"[Site \"Havana  \"]"}), "Site", "Havana", false},
      // A value broken over a line goes on with the next line's characters.
      {WithPlayers({"[Site \"Wijk aan\rZee\"]"}), "Site", "Wijk aanZee", false},
      {WithPlayers({"[Site \"Wijk aan \n Zee\"]"}), "Site", "Wijk aan Zee", false},
      // A bracketed part of a value is kept in angle brackets.
      {WithPlayers({"[Event \"Havana [m] 1901\"]"}), "Event", "Havana <m> 1901", false},
      // Values are cut to their field's length.
      {WithPlayers({"[Event \"" + std::string(300, 'e') + "\"]"}), "Event", std::string(255, 'e'),
       false},
      {Header({"[White \"" + std::string(100, 'w') + "\"]", "[Black \"B\"]"}), "White",
       std::string(63, 'w'), false},
      {WithPlayers({"[Round \"" + std::string(40, '1') + "\"]"}), "Round", "", true},
  };
  for (const ValueCase& c : cases) {
    const HeaderFields fields = Parse(c.header);
    EXPECT_EQ(fields.non_standard, c.non_standard) << c.header;
    if (!c.non_standard) {
      EXPECT_EQ(Field(fields, c.field), c.expected) << c.header;
    }
  }
}

struct FormCase {
  std::string header;
  bool non_standard;
};

TEST(ParseHeaderTest, ChecksTheFormOfTagsAndTheirValues) {
  const FormCase cases[] = {
      {WithPlayers({}), false},
      // An unknown tag with a letters-only name is skipped; one with a
      // digit in its name breaks the form.
      {WithPlayers({"[EventDate \"1995.12.02\"]"}), false},
      {WithPlayers({"[Round2 \"3\"]"}), true},
      // Blanks after "[" are allowed; a CR right after the name is a blank.
      {WithPlayers({"[  Site \"Havana\"]"}), false},
      {WithPlayers({"[Site\r\"Havana\"]"}), false},
      {WithPlayers({"[Site:\"Havana\"]"}), true},
      // Text that does not begin with "[" or end with "]".
      {" " + WithPlayers({}), true},
      {WithPlayers({}) + "\r", true},
      {"1.e4 e5", true},
      // A tag that stops after its name, or a value that is missing.
      {WithPlayers({"[Site"}), true},
      {WithPlayers({"[Site ]"}), true},
      {WithPlayers({"[Site \"[x]\"]"}), true},
      {WithPlayers({"["}), true},
      // Double quotes and "]" inside a value upset the balance.
      {WithPlayers({"[Event \"Havana \"m\" 1901\"]"}), true},
      {WithPlayers({"[Event \"Havana]\"]"}), true},
      {WithPlayers({"[Event \"Havana\"]]"}), true},
      {WithPlayers({"[Event \"Havana]"}), true},
      // Without any quotes the brackets alone balance.
      {WithPlayers({"[Event Havana]"}), false},
      // Bytes outside 32..127 in a value.
      {WithPlayers({"[Event \"\xE9tude\"]"}), true},
      {WithPlayers({"[Event \"Sch\xF6nberg\"]"}), true},
      {WithPlayers({"[Event \"a\x01\"]"}), true},
      {WithPlayers({"[Event \"\x01\"]"}), true},
      // Only blanks, line breaks and character 127 may stand between tags.
      {Header({"[White \"A\"] \x7F", "[Black \"B\"]"}), false},
      {Header({"[White \"A\"] x", "[Black \"B\"]"}), true},
      // A break inside a value that never closes.
      {WithPlayers({"[Event \"Havana [m 1901\"]"}), true},
      // Elo values: three digits are padded, 0000 or 3000 and more break the
      // rules even though the fields end up cleared.
      {WithPlayers({"[WhiteElo \"950\"]"}), false},
      {WithPlayers({"[WhiteElo \"2714\"]", "[BlackElo \"2999\"]"}), false},
      {WithPlayers({"[WhiteElo \"3100\"]"}), true},
      {WithPlayers({"[BlackElo \"3000\"]"}), true},
      {WithPlayers({"[BlackElo \"0000\"]"}), true},
      {WithPlayers({"[WhiteElo \"\"]"}), false},
      {WithPlayers({"[WhiteElo \"abcd\"]"}), false},
      // The USCF rating is checked only when there is no Elo.
      {WithPlayers({"[WhiteUSCF \"3100\"]"}), true},
      {WithPlayers({"[WhiteElo \"2500\"]", "[WhiteUSCF \"3100\"]"}), false},
      {WithPlayers({"[BlackElo \"2500\"]", "[BlackUSCF \"3100\"]"}), false},
      // ECO codes.
      {WithPlayers({"[ECO \"B12\"]"}), false},
      {WithPlayers({"[ECO \"B12/03\"]"}), false},
      {WithPlayers({"[ECO \"B12/3\"]"}), false},
      {WithPlayers({"[ECO \"?\"]"}), false},
      {WithPlayers({"[ECO \"\"]"}), false},
      {WithPlayers({"[ECO \"b12\"]"}), true},
      {WithPlayers({"[ECO \"B1\"]"}), true},
      {WithPlayers({"[ECO \"B12a\"]"}), true},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(Parse(c.header).non_standard, c.non_standard) << c.header;
  }
}

TEST(ParseHeaderTest, KeepsCheckFieldsOnlyForNonStandardHeaders) {
  const std::string extra[] = {
      "[ECO \"B12/3\"]",        "[NIC \"SL 4\"]",      "[Opening \"Slav\"]",
      "[WhiteTitle \"GM\"]",    "[BlackTitle \"IM\"]", "[WhiteCountry \"NED\"]",
      "[BlackCountry \"RUS\"]", "[BlackElo \"950\"]",
  };
  std::string standard = WithPlayers({});
  for (const std::string& line : extra) standard += "\r" + line;
  HeaderFields fields = Parse(standard);
  EXPECT_FALSE(fields.non_standard);
  for (const std::string* f :
       {&fields.eco, &fields.nic, &fields.opening, &fields.white_elo, &fields.black_elo,
        &fields.white_title, &fields.black_title, &fields.white_country, &fields.black_country}) {
    EXPECT_EQ(*f, "");
  }

  // The Elo that breaks the rules leaves every check field in place, in its
  // normalised form.
  fields = Parse(standard + "\r[WhiteElo \"3100\"]");
  EXPECT_TRUE(fields.non_standard);
  EXPECT_EQ(fields.eco, "B12/03");
  EXPECT_EQ(fields.nic, "SL 4");
  EXPECT_EQ(fields.opening, "Slav");
  EXPECT_EQ(fields.white_elo, "3100");
  EXPECT_EQ(fields.black_elo, "0950");
  EXPECT_EQ(fields.white_title, "GM");
  EXPECT_EQ(fields.black_title, "IM");
  EXPECT_EQ(fields.white_country, "NED");
  EXPECT_EQ(fields.black_country, "RUS");
}

TEST(ParseHeaderTest, ConditionalTagsFillOnlyEmptyFields) {
  HeaderFields fields;
  StoreHeaderField(fields, "LongECO ", "Slav defence");
  StoreHeaderField(fields, "Opening ", "Slav");
  StoreHeaderField(fields, "LONGECO ", "Semi-Slav");
  EXPECT_EQ(fields.opening, "Slav");
  StoreHeaderField(fields, "whiteuscf ", "2100");
  StoreHeaderField(fields, "WhiteUSCF ", "2200");
  EXPECT_EQ(fields.white_elo, "2100");
  StoreHeaderField(fields, "WhiteElo ", "2300");
  EXPECT_EQ(fields.white_elo, "2300");
  StoreHeaderField(fields, "BlackElo ", "2400");
  StoreHeaderField(fields, "BlackUSCF ", "2500");
  EXPECT_EQ(fields.black_elo, "2400");
  // Names must match whole: parts of a table word map to nothing.
  StoreHeaderField(fields, "HITE ", "x");
  StoreHeaderField(fields, "White", "no blank");
  StoreHeaderField(fields, "Whites ", "x");
  EXPECT_EQ(fields.white, "");
}

TEST(ParseHeaderTest, EmptyTextDoesNothing) {
  const HeaderFields fields = Parse("");
  EXPECT_FALSE(fields.non_standard);
  EXPECT_EQ(fields.event, "");
  EXPECT_EQ(fields.date, "");
}

// The header buffer holds 999 characters: a longer header is refused as a
// whole rather than parsed in part, so nothing is ever read beyond it.
TEST(ParseHeaderTest, HeaderLongerThanTheBufferIsRefused) {
  const auto with_annotator = [](std::size_t length) {
    return WithPlayers({"[Annotator \"" + std::string(length, 'a') + "\"]"});
  };
  const std::size_t filler = kHeaderTextCapacity - with_annotator(0).size();
  const std::string fits = with_annotator(filler);
  ASSERT_EQ(fits.size(), kHeaderTextCapacity);
  HeaderFields fields = Parse(fits);
  EXPECT_FALSE(fields.non_standard);
  EXPECT_EQ(fields.white, "Veriduve");

  const std::string too_long = with_annotator(filler + 1);
  fields = Parse(too_long);
  EXPECT_TRUE(fields.non_standard);
  EXPECT_EQ(fields.white, "");
  // Refused before anything is read: the text is left as it came.
  EXPECT_EQ(fields.header_text, too_long);
}

struct RepairCase {
  std::string text;
  std::size_t q;
  bool ok;
  std::string text_after;  // when ok
  std::size_t value_end;   // when ok
};

TEST(RepairValueBreakTest, JoinsLinesOrTurnsBracketsAround) {
  const RepairCase cases[] = {
      {"[Site \"Wijk\rZee\"]", 11, true, "[Site \"WijkZee\"]", 14},
      {"[Site \"Wijk\r\n  Zee\"]", 11, true, "[Site \"WijkZee\"]", 14},
      {"[Site \"Wijk [a] Zee\"]", 12, true, "[Site \"Wijk <a> Zee\"]", 19},
      // The quote closes before the bracket does.
      {"[Site \"Wijk [a\"]", 12, false, "", 0},
      // No "]" anywhere after the break.
      {"[Site \"Wijk\rZee\"", 11, false, "", 0},
  };
  for (const RepairCase& c : cases) {
    std::string text = c.text;
    std::size_t value_end = 0;
    EXPECT_EQ(RepairValueBreak(text, c.q, value_end), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(text, c.text_after) << c.text;
      EXPECT_EQ(value_end, c.value_end) << c.text;
    }
  }
}

TEST(CheckEloTest, PadsAndFlags) {
  struct Case {
    const char* elo;
    const char* after;
    bool non_standard;
  };
  const Case cases[] = {
      {"950", "0950", false},  {"2714", "2714", false}, {"0001", "0001", false},
      {"0000", "0000", true},  {"000", "0000", true},   {"3000", "3000", true},
      {"2999", "2999", false}, {"9999", "9999", true},  {"12345", "12345", false},
      {"25", "25", false},     {"2x00", "2x00", false},
  };
  for (const Case& c : cases) {
    std::string elo = c.elo;
    bool non_standard = false;
    CheckElo(elo, non_standard);
    EXPECT_EQ(elo, c.after) << c.elo;
    EXPECT_EQ(non_standard, c.non_standard) << c.elo;
  }
}

// Every game of the real files, its header taken the way the review takes
// it (the header part cut after its last "]"), parses as standard.
TEST(ParseHeaderTest, EveryCorpusHeaderIsStandard) {
  for (const char* name :
       {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn", "tatamast22.pgn"}) {
    // Forfeits without moves are reported by the reader with a wait for
    // Enter, and left out of the table.
    ScriptedConsole console(std::vector<std::string>(20, ""));
    GameTable games;
    std::string message;
    ASSERT_TRUE(ReadGameText(ShowingTextProblems(console),
                             testing::ReadFileBytes(testing::CorpusPath(name)), name, games,
                             message))
        << message;
    ASSERT_GT(games.count(), 0) << name;
    int parsed = 0;
    for (const GameEntry& game : games.entries) {
      HeaderFields fields;
      fields.header_text = game.text.substr(0, static_cast<std::size_t>(game.header_length));
      const std::size_t last = fields.header_text.rfind(']');
      ASSERT_NE(last, std::string::npos) << name;
      fields.header_text.resize(last + 1);
      const std::string header = fields.header_text;
      InternalError error;
      ParseHeader(fields, error);
      EXPECT_FALSE(error) << header;
      EXPECT_FALSE(fields.non_standard) << name << ":\n" << header;
      EXPECT_FALSE(fields.white.empty()) << header;
      EXPECT_FALSE(fields.black.empty()) << header;
      EXPECT_NE(fields.result, "") << header;
      ++parsed;
    }
    EXPECT_EQ(parsed, games.count());
  }
}

// Broken headers of every shape: the parser never reads outside the text
// and never stores a value longer than its field.
TEST(ParseHeaderTest, ArbitraryBytesStayWithinTheFields) {
  const std::string alphabet = "[]\"\"  \r\nEventSiDaWhBlRsu019./?-,\x7F\x80\xFF\t";
  std::mt19937 random(20261222);
  for (int round = 0; round < 3000; ++round) {
    std::string text = "[";
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    text += "]";
    const HeaderFields f = Parse(text);
    for (const std::string* v : {&f.event, &f.site, &f.opening}) {
      EXPECT_LE(v->size(), kLongFieldLength) << text;
    }
    EXPECT_LE(f.white.size(), kNameFieldLength) << text;
    EXPECT_LE(f.black.size(), kNameFieldLength) << text;
    for (const std::string* v : {&f.date, &f.round, &f.result, &f.eco, &f.white_elo}) {
      EXPECT_LE(v->size(), kShortFieldLength) << text;
    }
  }
}

// Today's files write names in UTF-8: a well-formed sequence stands in a
// value like a letter; every other byte of 128 or more still breaks the form.
TEST(ParseHeaderTest, Utf8LettersInValues) {
  std::string cyrillic_name;  // 40 letters, 80 bytes: more than the field holds
  for (int i = 0; i < 40; ++i) cyrillic_name += "\xd0\xb0";
  const ValueCase cases[] = {
      {WithPlayers({"[Event \"Kecskem\xc3\xa9t\"]"}), "Event", "Kecskem\xc3\xa9t", false},
      {Header({"[White \"\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd, \xd0\x90.\"]",
               "[Black \"\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba\"]"}),
       "White", "\xd0\x90\xd0\xbb\xd0\xb5\xd1\x85\xd0\xb8\xd0\xbd,\xd0\x90.", false},
      {Header({"[White \"A\"]", "[Black \"\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba\"]"}), "Black",
       "\xe4\xb8\x81\xe7\xab\x8b\xe4\xba\xba", false},
      // A combining accent and a four-byte sequence.
      {Header({"[White \"Ljubojevic\xcc\x81, L.\"]", "[Black \"B\"]"}), "White",
       "Ljubojevic\xcc\x81,L.", false},
      {WithPlayers({"[Site \"\xf0\x9f\x90\xb4 Club\"]"}), "Site", "\xf0\x9f\x90\xb4 Club", false},
      // A value that begins with a UTF-8 letter.
      {WithPlayers({"[Site \"\xc3\x89vry\"]"}), "Site", "\xc3\x89vry", false},
      // Bytes of 128 or more that are not UTF-8: Latin-1, a stray
      // continuation byte, a sequence cut short, an overlong form; and a
      // control character written in UTF-8.
      {WithPlayers({"[Event \"R\xe9ti\"]"}), "Event", "", true},
      {WithPlayers({"[Event \"\xe9\"]"}), "Event", "", true},
      {WithPlayers({"[Event \"a\x80\"]"}), "Event", "", true},
      {WithPlayers({"[Event \"a\xe4\xb8\"]"}), "Event", "", true},
      {WithPlayers({"[Event \"a\xc0\xa0\"]"}), "Event", "", true},
      {WithPlayers({"[Event \"a\xc2\x85\"]"}), "Event", "", true},
      // A round of one character is kept, whatever its bytes; longer ones
      // must be digits and ".".
      {WithPlayers({"[Round \"\xe2\x85\xa3\"]"}), "Round", "\xe2\x85\xa3", false},
      {WithPlayers({"[Round \"1\xc2\xaa\"]"}), "Round", "", true},
      // Dates count characters too: other separators become dots, four
      // characters are too few, other lengths are kept.
      {WithPlayers({"[Date \"1995\xc2\xb7"
                    "12\xc2\xb7"
                    "02\"]"}),
       "Date", "1995.12.02", false},
      {WithPlayers({"[Date \"\xe4\xb8\x80\xe4\xb9\x9d\xe4\xb9\x9d\xe4\xba\x94\"]"}), "Date", "",
       true},
      {WithPlayers({"[Date \"1995\xe5\xb9\xb4\"]"}), "Date", "1995\xe5\xb9\xb4", false},
      // A value cut to its field never keeps half a letter.
      {Header({"[White \"" + cyrillic_name + "\"]", "[Black \"B\"]"}), "White",
       cyrillic_name.substr(0, 62), false},
  };
  for (const ValueCase& c : cases) {
    const HeaderFields fields = Parse(c.header);
    EXPECT_EQ(fields.non_standard, c.non_standard) << c.header;
    if (!c.non_standard) {
      EXPECT_EQ(Field(fields, c.field), c.expected) << c.header;
    }
  }
}

}  // namespace
}  // namespace quillon
