// SPDX-License-Identifier: GPL-3.0-or-later
// Index records and their key slots: as many as the table's keys for a
// pooled record, eight for one made alone, and what lies at either limit.

#include "sorting/index_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "support/game_fixture.h"

namespace quillon {
namespace {

// Checks how many keys an index record can hold and what reads, writes, copies and assignments do
// at that limit. Pooled turns key names into a sort table, sizes the index for the parsed games
// and builds the records, and the tests then look at records by their 1-based position. Nothing
// here sorts the index, so position i still holds game i and expectations can name a player
// directly. The third game has no Black tag, which gives an absent key within the table's keys.
constexpr char kGames[] =
    "[White \"Tal\"]\n[Black \"Smyslov\"]\n\n1.e4 e5 1-0\n\n"
    "[White \"Tal\"]\n[Black \"Botvinnik\"]\n\n1.e4 e5 1-0\n\n"
    "[White \"Keres\"]\n\n1.d4 1-0\n\n";

// A pooled table of the games above, sorted by `replies` as typed keys.
IndexTable Pooled(const GameTable& games, const std::vector<std::string>& replies,
                  KeyBuilding building = KeyBuilding::kEvery) {
  SortKeyTable table;
  for (const std::string& reply : replies) {
    // Keys are numbered from 1, so the count goes up first: the first reply fills key(1).
    ++table.key_count;
    SetKeyFromReply(reply, table.key(table.key_count), table);
  }
  IndexTable index;
  InternalError error;
  std::mt19937 random(1);
  std::string work;
  AllocateIndexTable(index, games.count());
  BuildIndexRecords(games, table, random, work, index, error, false, nullptr, building);
  EXPECT_FALSE(error) << error.message;
  return index;
}

TEST(IndexRecordTest, APooledRecordHoldsItsTablesKeysAndNoMore) {
  const GameTable games = testing::ReadGames(kGames);
  for (const std::vector<std::string>& replies :
       {std::vector<std::string>{}, std::vector<std::string>{"WHITE"},
        std::vector<std::string>{"WHITE", "BLACK"},
        std::vector<std::string>{"WHITE", "BLACK", "WHITE", "BLACK", "WHITE", "BLACK", "WHITE",
                                 "BLACK"}}) {
    const IndexTable index = Pooled(games, replies);
    const int keys = static_cast<int>(replies.size());
    const IndexRec& record = index.at(1);
    EXPECT_TRUE(record.pooled());
    EXPECT_EQ(record.key_slots(), keys);
    // The replies alternate WHITE and BLACK, so in game 1 odd keys read Tal and even keys Smyslov.
    for (int k = 1; k <= keys; ++k) EXPECT_EQ(record.key(k), k % 2 == 1 ? "Tal" : "Smyslov");
    // Beyond the table's keys every key is absent.
    for (int k = keys + 1; k <= kMaxSortKeys; ++k) EXPECT_TRUE(record.key(k).empty()) << k;
  }
}

TEST(IndexRecordTest, KeysBeyondTheSlotsAreWrittenIntoSlotsOfTheRecordsOwn) {
  const GameTable games = testing::ReadGames(kGames);
  IndexTable index = Pooled(games, {"WHITE", "BLACK"});
  IndexRec& record = index.at(2);
  // The table has two keys, so writing key 8 raises this record from two slots to eight; the two
  // built keys must be carried over.
  record.key(kMaxSortKeys) = std::string("eighth");
  EXPECT_TRUE(record.pooled()) << "still goes with the pool";
  EXPECT_EQ(record.key_slots(), kMaxSortKeys);
  EXPECT_EQ(record.key(1), "Tal");
  EXPECT_EQ(record.key(2), "Botvinnik");
  EXPECT_TRUE(record.key(3).empty());
  EXPECT_EQ(record.key(kMaxSortKeys), "eighth");
  EXPECT_EQ(index.at(3).key(2), "") << "the neighbours keep theirs";
  EXPECT_EQ(index.at(1).key(2), "Smyslov");
}

TEST(IndexRecordTest, CopiesAndAssignmentsKeepEveryKey) {
  const GameTable games = testing::ReadGames(kGames);
  IndexTable index = Pooled(games, {"WHITE", "BLACK"});
  const IndexRec copy = index.at(1);
  EXPECT_FALSE(copy.pooled());
  EXPECT_EQ(copy.game_number, 1);
  EXPECT_EQ(copy.key(2), "Smyslov");
  index.at(1).key(2) = std::string("Bronstein");
  EXPECT_EQ(copy.key(2), "Smyslov") << "a copy is a record of its own";

  // Eight keys into a record of two slots, and back into one made alone.
  IndexRec alone;
  for (int k = 1; k <= kMaxSortKeys; ++k) alone.key(k) = std::to_string(k);
  alone.game_number = 7;
  IndexRec& pooled = index.at(3);
  // Assignment brings over the keys and game number, but the target stays a pooled record.
  pooled = alone;
  EXPECT_TRUE(pooled.pooled());
  EXPECT_EQ(pooled.game_number, 7);
  for (int k = 1; k <= kMaxSortKeys; ++k) EXPECT_EQ(pooled.key(k), std::to_string(k));
  // Here the target still holds "3" to "8" from the loop above; the source has only two keys, so
  // the rest must be emptied.
  alone = index.at(2);
  EXPECT_EQ(alone.key(1), "Tal");
  EXPECT_EQ(alone.key(2), "Botvinnik");
  for (int k = 3; k <= kMaxSortKeys; ++k) EXPECT_TRUE(alone.key(k).empty()) << k;

  // A record made alone has all eight slots, empty until written.
  const IndexRec fresh;
  // A slot count of 0 does not bar reading: keys 1 to 8 all read as empty.
  EXPECT_EQ(fresh.key_slots(), 0);
  for (int k = 1; k <= kMaxSortKeys; ++k) EXPECT_TRUE(fresh.key(k).empty());
}

TEST(IndexRecordTest, AKeyNotYetBuiltIsNeverReadAsAbsent) {
  const GameTable games = testing::ReadGames(kGames);
  // NOTA is key 1 and is built at once; WHITE is key 2 and stays pending.
  const IndexTable index = Pooled(games, {"NOTA", "WHITE"}, KeyBuilding::kLaterWhereTied);
  const IndexRec& record = index.at(3);
  EXPECT_TRUE(record.LaterKeysPending());
  EXPECT_EQ(record.key(1), "1.d4");
  // In builds with NDEBUG, this macro runs the statement without expecting a death.
  EXPECT_DEBUG_DEATH(record.key(2), "before it was built");
}

}  // namespace
}  // namespace quillon
