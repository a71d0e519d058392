#include "sorting/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sorting/index_fixture.h"

namespace quillon {
namespace {

TEST(CompareKeyStringsTest, FoldsOnlyLowerCaseLetters) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const std::vector<Case> cases = {
      {"smith", "SMITH", 0},
      {"Smith", "Smithers", -1},
      {"Smithers", "Smith", 1},
      {"de Vries", "Zoe", -1},  // "d" counts as "D"
      {"Zoe", "de Vries", 1},
      {"a", "B", -1},
      {"[", "a", 1},  // "[" (91) lies above "A" (65), and "a" folds to "A"
      {"[", "A", 1},
      {"_", "z", 1},     // "_" (95) above "Z" (90)
      {"\xE9", "E", 1},  // bytes above 127 compare unsigned and unfolded
      {"\xE9", "\xC9", 1},
      {"1.e4", "1.E4", 0},
      {"1.e4 e5", "1.e4", 1},
      {"x", "x", 0},
      // Long texts: case differences and the first real difference lie
      // beyond the first eight bytes, and beyond a multiple of eight.
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4", "1.E4 E5 2.NF3 NC6 3.BB5 A6 4.BA4", 0},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4", "1.E4 E5 2.NF3 NC6 3.BB5 A6 4.BA5", -1},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6", "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf5", 1},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O", "1.e4 e5 2.NF3 Nc6 3.Bb5 a6 4.Ba4 Nf6", 1},
      {"1.e4 e5 2.nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6", "1.e4 e5 2.NF3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O", -1},
      {"1.e4 e5 2.Nf3 Nc6 3.Bb5 a6", "1.e4 e5 2.Nf3 [c6 3.Bb5 a6", -1},
  };
  for (const Case& c : cases) {
    const int result = CompareKeyStrings(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

using testing::MakeIndex;

std::vector<int> SortedGameNumbers(IndexTable& index, int key_count, bool invert) {
  SortKeyTable table;
  table.key_count = static_cast<std::int16_t>(key_count);
  table.invert = invert;
  InternalError error;
  SortIndexTable(table, index, 1, index.count(), error);
  EXPECT_FALSE(error);
  std::vector<int> order;
  for (int i = 1; i <= index.count(); ++i) order.push_back(index.at(i).game_number);
  return order;
}

TEST(SortIndexTableTest, Orders) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> keys;
    int key_count;
    bool invert;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"white then date, ties in file order",
       {{"Tal", "1960"},
        {"Botvinnik", "1961"},
        {"tal", "1958"},
        {"Botvinnik", "1961"},
        {"Tal", "1958"}},
       2,
       false,
       {2, 4, 3, 5, 1}},
      {"inverted: every key reversed, ties still in file order",
       {{"Tal", "1960"},
        {"Botvinnik", "1961"},
        {"tal", "1958"},
        {"Botvinnik", "1961"},
        {"Tal", "1958"}},
       2,
       true,
       {1, 3, 5, 2, 4}},
      {"absent first", {{"Tal"}, {""}, {"Anand"}, {""}}, 1, false, {2, 4, 3, 1}},
      {"absent last when inverted", {{"Tal"}, {""}, {"Anand"}, {""}}, 1, true, {1, 3, 2, 4}},
      // An inverting key yields nothing, so only the other keys decide.
      {"invert key in front", {{"", "b"}, {"", "a"}, {"", "c"}}, 2, true, {3, 1, 2}},
      {"keys beyond the key count are not looked at", {{"a", "z"}, {"a", "b"}}, 1, false, {1, 2}},
      {"a prefix sorts first", {{"Smithers"}, {"Smith"}, {"SMITH"}}, 1, false, {2, 3, 1}},
      {"all equal stays", {{"x"}, {"X"}, {"x"}, {"X"}}, 1, false, {1, 2, 3, 4}},
      {"all equal stays inverted", {{"x"}, {"X"}, {"x"}}, 1, true, {1, 2, 3}},
      {"no keys at all", {{}, {}, {}}, 0, false, {1, 2, 3}},
      {"one game", {{"a"}}, 1, false, {1}},
      {"no game", {}, 1, false, {}},
  };
  for (const Case& c : cases) {
    IndexTable index = MakeIndex(c.keys);
    EXPECT_EQ(SortedGameNumbers(index, c.key_count, c.invert), c.expected) << c.what;
  }
}

TEST(SortIndexTableTest, OrderIsTheSameWhateverTheInputOrder) {
  // Many ties and absent values, shuffled: the result depends only on the
  // keys and game numbers.
  std::vector<std::vector<std::string>> keys;
  for (int i = 0; i < 300; ++i) {
    keys.push_back(
        {i % 7 == 0 ? "" : std::string(1, static_cast<char>('a' + i % 5)), std::to_string(i % 3)});
  }
  IndexTable reference = MakeIndex(keys);
  const std::vector<int> expected = SortedGameNumbers(reference, 2, false);
  std::mt19937 random(5);
  for (int round = 0; round < 5; ++round) {
    IndexTable index = MakeIndex(keys);
    std::shuffle(index.refs.begin(), index.refs.end(), random);
    EXPECT_EQ(SortedGameNumbers(index, 2, false), expected);
  }
  InternalError error;
  SortKeyTable table;
  table.key_count = 2;
  for (int i = 1; i < reference.count(); ++i) {
    EXPECT_TRUE(Precedes(table, &reference.at(i), &reference.at(i + 1), error));
    EXPECT_FALSE(Precedes(table, &reference.at(i + 1), &reference.at(i), error));
  }
  EXPECT_FALSE(error);
}

TEST(SortIndexTableTest, SortsOnlyTheGivenStretch) {
  IndexTable index = MakeIndex({{"d"}, {"c"}, {"b"}, {"a"}, {"e"}});
  SortKeyTable table;
  table.key_count = 1;
  InternalError error;
  SortIndexTable(table, index, 2, 4, error);
  std::vector<int> order;
  for (int i = 1; i <= index.count(); ++i) order.push_back(index.at(i).game_number);
  EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 2, 5}));
}

TEST(SortIndexTableTest, NullRecordIsAnInternalError) {
  IndexTable index = MakeIndex({{"b"}, {"a"}});
  index.refs.emplace_back();
  SortKeyTable table;
  table.key_count = 1;
  InternalError error;
  SortIndexTable(table, index, 1, index.count(), error);
  EXPECT_EQ(error.message, "Nil sort structure");
  EXPECT_EQ(index.at(1).game_number, 1) << "a table with a hole is left unsorted";

  IndexRec record;
  InternalError compare_error;
  EXPECT_FALSE(Precedes(table, &record, nullptr, compare_error));
  EXPECT_EQ(compare_error.message, "Nil sort structure");
}

}  // namespace
}  // namespace quillon
