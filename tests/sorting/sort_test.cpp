// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "sorting/duplicates.h"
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

// Random tables of keys that are hard to order: exact copies, prefixes of
// each other, case differences, CR against blank (in a game text and in a
// key of its own), NULs, bytes above 127, absent keys and long common
// openings, so every shortcut of the sort is taken and checked.
class TrickyTables {
 public:
  explicit TrickyTables(unsigned seed) : random_(seed) {}

  IndexTable Table(int games, bool repeated_numbers) {
    // A few texts per table that most keys repeat, so records often agree
    // on the first keys and the later ones get to decide.
    pool_.clear();
    for (int n = 1 + Below(6); n > 0; --n) pool_.push_back(Below(2) == 0 ? Short() : Opening());
    IndexTable index;
    std::vector<int> numbers(static_cast<std::size_t>(games));
    for (int i = 0; i < games; ++i) numbers[static_cast<std::size_t>(i)] = i + 1;
    std::shuffle(numbers.begin(), numbers.end(), random_);
    for (int i = 0; i < games; ++i) {
      auto record = std::make_unique<IndexRec>();
      const int number = numbers[static_cast<std::size_t>(i)];
      record->game_number = static_cast<std::int16_t>(repeated_numbers ? number / 3 : number);
      for (int k = 1; k <= kMaxSortKeys; ++k) record->key(k) = Key();
      index.refs.push_back(std::move(record));
    }
    return index;
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Up to all the keys, inverted or not.
  SortKeyTable KeyTable() {
    SortKeyTable table;
    table.key_count = static_cast<std::int16_t>(Below(kMaxSortKeys + 1));
    table.invert = Below(2) == 0;
    return table;
  }

 private:
  KeyString Key() {
    std::string text;
    switch (Below(6)) {
      case 0:
        break;  // absent
      case 1:
        text = Short();
        break;
      case 2:
        text = Opening();
        break;
      default:
        text = pool_[static_cast<std::size_t>(Below(static_cast<int>(pool_.size())))];
    }
    if (text.empty() || Below(2) == 0) return text;
    // Kept in a "game text" behind a header, as the move text keys are.
    texts_.push_back("[Event \"x\"]\r\r" + text + "\r");
    return KeyString::InGameText(texts_.back(), texts_.back().size() - 1 - text.size(),
                                 text.size());
  }

  std::string Short() {
    static const std::string kBytes = std::string("aAbB \r\0[{z\xE1", 12);
    std::string text;
    for (int n = Below(6); n > 0; --n) text += kBytes[static_cast<std::size_t>(Below(12))];
    return text;
  }

  // A long move text cut somewhere near its end, with a few characters
  // changed or added.
  std::string Opening() {
    static const std::string kMoves =
        "1.e4 e5 2.Nf3 Nc6 3.Bb5 a6\r4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6\r8.c3 O-O "
        "9.h3 Nb8 10.d4 Nbd7\r11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7 14.Bg5 b4\r15.Nb1 h6 "
        "16.Bh4 c5 17.dxe5 Nxe4 18.Bxe7 Qxe7 19.exd6 Qf6 20.Nbd2 Nxd6 21.Nc4 Nxc4 "
        "22.Bxc4 Nb6 23.Ne5 Rae8 24.Bxf7+ Rxf7 25.Nxf7 Rxe1+ 26.Qxe1 Kxf7 27.Qe3 Qg5";
    std::string text = kMoves.substr(0, kMoves.size() - static_cast<std::size_t>(Below(200)));
    for (int n = Below(3); n > 0; --n) {
      const auto at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
      switch (Below(4)) {
        case 0:
          text[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
          break;
        case 1:
          text[at] = text[at] == ' ' ? '\r' : text[at] == '\r' ? ' ' : text[at];
          break;
        case 2:
          text += Short();
          break;
        default:
          text[at] = "aAbB \r"[Below(6)];
      }
    }
    return text;
  }

  std::mt19937 random_;
  std::deque<GameText> texts_;
  std::vector<std::string> pool_;
};

// The order rule spelt out on plain strings: keys folded and compared in
// turn, absent first, each reversed when inverting; then the game number.
bool PlainBefore(const SortKeyTable& table, const IndexRec* a, const IndexRec* b) {
  const auto plain = [](const KeyString& key) {
    std::string text = key.str();
    for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return std::vector<unsigned char>(text.begin(), text.end());
  };
  for (int k = 1; k <= table.key_count; ++k) {
    const std::vector<unsigned char> x = plain(a->key(k));
    const std::vector<unsigned char> y = plain(b->key(k));
    if (x == y) continue;
    return table.invert ? y < x : x < y;
  }
  return a->game_number < b->game_number;
}

TEST(SortIndexTableTest, OrdersAsThePlainRuleOverTrickyTables) {
  TrickyTables tables(11);
  for (int round = 0; round < 400; ++round) {
    const int games = tables.Below(round % 10 == 0 ? 400 : 40);
    IndexTable index = tables.Table(games, round % 7 == 3);
    SortKeyTable table = tables.KeyTable();
    // Mostly the whole table, sometimes a stretch, or bounds beyond it.
    int first = 1;
    int last = games;
    if (round % 3 == 0) {
      first = tables.Below(games + 3) - 1;
      last = tables.Below(games + 3) - 1;
    }
    std::vector<const IndexRec*> expected;
    for (const auto& ref : index.refs) expected.push_back(ref.get());
    const int from = std::max(first, 1);
    const int to = std::min(last, games);
    if (from < to) {
      std::stable_sort(
          expected.begin() + (from - 1), expected.begin() + to,
          [&](const IndexRec* a, const IndexRec* b) { return PlainBefore(table, a, b); });
    }
    InternalError error;
    SortIndexTable(table, index, first, last, error);
    EXPECT_FALSE(error);
    std::vector<const IndexRec*> sorted;
    for (const auto& ref : index.refs) sorted.push_back(ref.get());
    ASSERT_EQ(sorted, expected) << "round " << round << ", " << games << " games, keys "
                                << table.key_count << (table.invert ? " inverted" : "")
                                << ", positions " << first << " to " << last;
  }
}

// What the sort tells duplicate marking about neighbours holds: a key it
// marks equal reads the same folded in both records, so the duplicate test
// answers as it does when it compares every key itself.
TEST(SortIndexTableTest, KeysMarkedEqualToTheNextRecordAreEqual) {
  TrickyTables tables(12);
  for (int round = 0; round < 300; ++round) {
    SortKeyTable table = tables.KeyTable();
    // Only a table with duplicate keys gets the notes.
    table.dup_key_count = table.key_count;
    IndexTable index = tables.Table(tables.Below(round % 10 == 0 ? 400 : 40), round % 7 == 3);
    const int games = index.count();
    InternalError error;
    SortIndexTable(table, index, 1, games, error);
    ASSERT_FALSE(error);
    for (int i = 1; i < games; ++i) {
      const IndexRec& a = index.at(i);
      const IndexRec& b = index.at(i + 1);
      ASSERT_EQ(a.SortedRightBefore(b), table.key_count > 0);
      for (int k = 1; k <= kMaxSortKeys; ++k) {
        if ((a.keys_equal_to_next >> (k - 1) & 1) == 0) continue;
        ASSERT_LE(k, table.key_count);
        ASSERT_TRUE(a.key(k).size() == b.key(k).size() &&
                    (a.key(k).empty() || CompareKeyStrings(a.key(k), b.key(k)) == 0))
            << "round " << round << ", position " << i << ", key " << k;
      }
      IndexRec unmarked = a;
      unmarked.NoteSortedAt(0);
      for (table.dup_key_count = 0; table.dup_key_count <= table.key_count; ++table.dup_key_count) {
        ASSERT_EQ(SameDuplicate(table, &a, &b, error), SameDuplicate(table, &unmarked, &b, error))
            << "round " << round << ", position " << i;
      }
    }
    for (int j = 1; j <= games; ++j) EXPECT_FALSE(index.at(games).SortedRightBefore(index.at(j)));
  }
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

// After a stretch is sorted, a record outside it never passes for the one
// sorted right before a record inside, whatever an earlier sort noted: the
// duplicate test then compares their keys.
TEST(SortIndexTableTest, NotesOfAnEarlierSortDoNotReachIntoTheStretch) {
  IndexTable index = MakeIndex({{"x"}, {"a"}, {"b"}, {"a"}});
  SortKeyTable table;
  table.key_count = 1;
  table.dup_key_count = 1;
  // As an earlier sort would have left it: at position 2, parted from its
  // next on key 1.
  index.at(2).NoteSortedAt(2);
  index.at(2).keys_equal_to_next = 0;
  InternalError error;
  SortIndexTable(table, index, 3, 4, error);
  ASSERT_EQ(index.at(3).key(1), "a");
  EXPECT_FALSE(index.at(2).SortedRightBefore(index.at(3)));
  EXPECT_TRUE(SameDuplicate(table, &index.at(2), &index.at(3), error));
  EXPECT_TRUE(index.at(3).SortedRightBefore(index.at(4)));
  EXPECT_FALSE(SameDuplicate(table, &index.at(3), &index.at(4), error));
}

// Each look at the time is a second later, so every look shows a line.
Progress::Clock::time_point SecondsApart() {
  static Progress::Clock::time_point now{};
  now += std::chrono::seconds(1);
  return now;
}

// The sort tells its progress as records whose place is settled: the
// counts only grow and never pass the records sorted.
TEST(SortIndexTableTest, ProgressOnlyGrows) {
  std::mt19937 random(5);
  std::vector<std::vector<std::string>> keys;
  for (int i = 0; i < 5000; ++i) {
    keys.push_back(
        {std::string(1, static_cast<char>('a' + random() % 3)) + std::to_string(random() % 700),
         std::to_string(random() % 4)});
  }
  IndexTable index = MakeIndex(keys);
  SortKeyTable table;
  table.key_count = 2;
  table.dup_key_count = 1;
  ScriptedConsole console;
  console.SetShowsProgress(true);
  Progress progress(console, &SecondsApart);
  progress.Start(" Sorting", 5000);
  InternalError error;
  SortIndexTable(table, index, 1, index.count(), error, &progress);
  progress.Finish();
  ASSERT_FALSE(error);
  const std::vector<std::string>& lines = console.progress_lines();
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines.back(), "");
  long before = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    ASSERT_EQ(lines[i].rfind(" Sorting: ", 0), 0u) << lines[i];
    const long done = std::stol(lines[i].substr(10));
    EXPECT_GE(done, before) << lines[i];
    EXPECT_LE(done, 5000) << lines[i];
    before = done;
  }
  EXPECT_GT(before, 4000);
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
