// SPDX-License-Identifier: GPL-3.0-or-later
// Broken game files and odd typed keys must never stop a run: the keys come
// out well formed, the order is the order of Precedes and the groups are
// numbered without gaps. Runs under the sanitizers like every test.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "sorting/duplicates.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"
#include "support/test_support.h"

namespace quillon {
namespace {

// The corpus file with bytes that matter to key extraction sprinkled in:
// brackets, quotes, periods, digits, line breaks and blanks.
std::string Damaged(const std::string& file, std::mt19937& random) {
  static constexpr char kBytes[] = "[]\".1234567890 \n\r\tbw-*";
  std::string out = file;
  std::uniform_int_distribution<std::size_t> where(0, out.size() - 1);
  std::uniform_int_distribution<std::size_t> what(0, sizeof(kBytes) - 2);
  std::uniform_int_distribution<int> how(0, 2);
  for (int edit = 0; edit < 400; ++edit) {
    const std::size_t at = where(random) % out.size();
    switch (how(random)) {
      case 0:
        out[at] = kBytes[what(random)];
        break;
      case 1:
        out.insert(at, 1, kBytes[what(random)]);
        break;
      default:
        out.erase(at, 1);
        break;
    }
  }
  return out;
}

// A typed key reply as the key dialogue leaves it: cleaned, dashes closed.
std::string RandomReply(std::mt19937& random) {
  static const std::vector<std::string> kNames = {"WHITE", "BLACK", "DATE",   "NOTA",
                                                  "RAND",  "HEAD",  "INVERT", "ROUND",
                                                  "ECO",   "SITE",  "RESULT", "EVENT"};
  static const std::vector<std::string> kRanges = {
      "",         " 1",       " 5",       " 1-3",   " 3-1",   " 0-0",
      " 17-20",   " 24B-27W", " 20B-17W", " 1W-1B", " 99999", " 1-32767",
      " 300-400", " X-Y",     " 16384W",  " 2B-2B", " -5"};
  std::uniform_int_distribution<std::size_t> name(0, kNames.size() - 1);
  std::uniform_int_distribution<std::size_t> range(0, kRanges.size() - 1);
  std::string reply = kNames[name(random)] + kRanges[range(random)];
  CloseUpDashes(reply);
  return reply;
}

bool WellFormedMoveKey(const std::string& key) {
  if (key.empty()) return true;
  if (key.find_first_of("\r\n\t") != std::string::npos) return false;
  if (key.front() == ' ' || key.back() == ' ') return false;
  return key.find("  ") == std::string::npos;
}

TEST(SortingRobustnessTest, DamagedFilesAndOddKeys) {
  std::mt19937 random(20261222);
  int games_seen = 0;
  for (const char* name : {"London1851.pgn", "tatamast22.pgn", "WorldChamp1886.pgn"}) {
    const std::string file = testing::ReadFileBytes(testing::CorpusPath(name));
    for (int round = 0; round < 6; ++round) {
      // Enough Enter replies for every "Press Enter" of the reader.
      ScriptedConsole console(std::vector<std::string>(20000, ""));
      GameTable games;
      std::string message;
      if (!ReadGameText(ShowingTextProblems(console), Damaged(file, random), name, games, message))
        continue;
      games_seen += games.count();

      SortKeyTable table;
      const char starts[] = {' ', 'B', 'C', 'D'};
      table.start_macro_letter = starts[round % 4];
      RunOptions options;
      if (round % 3 == 0) {
        InstallMacro(round % 2 == 0 ? 'C' : 'A', table, options);
      } else {
        table.key_count = 1 + static_cast<std::int16_t>(round % kMaxSortKeys);
        for (int k = 1; k <= table.key_count; ++k) {
          SetKeyFromReply(RandomReply(random), table.key(k), table);
        }
      }
      table.dup_key_count = static_cast<std::int16_t>(1 + round % table.key_count);

      std::string work(kKeyWorkBufferSize, '\0');
      IndexTable index;
      AllocateIndexTable(index, games.count());
      // Keys typed at the dialogue never make an impossible range.
      InternalError error;
      // Every other round as --contained runs it: moves alone, copies cut
      // short joined.
      const bool contained = round % 2 == 1;
      BuildIndexRecords(games, table, random, work, index, error, contained);
      ASSERT_FALSE(error) << name << ": " << error.message;
      for (int i = 1; i <= index.count(); ++i) {
        for (int k = 1; k <= table.key_count; ++k) {
          if (table.key(k).tag_name != "NOTA") continue;
          ASSERT_TRUE(WellFormedMoveKey(index.at(i).key(k).str()))
              << name << " game " << i << " key " << k << ": [" << index.at(i).key(k) << "]";
        }
      }

      SortIndexTable(table, index, 1, index.count(), error);
      for (int i = 1; i < index.count(); ++i) {
        ASSERT_TRUE(Precedes(table, &index.at(i), &index.at(i + 1), error)) << name << " " << i;
      }

      const int groups = MarkDuplicates(console, games, table, index, error, contained);
      ASSERT_FALSE(error) << name << ": " << error.message;
      // Joining moves records, never loses or repeats one.
      std::vector<bool> present(static_cast<std::size_t>(games.count()) + 1, false);
      for (int i = 1; i <= index.count(); ++i) {
        const int game = index.at(i).game_number;
        ASSERT_TRUE(game >= 1 && game <= games.count() && !present[static_cast<std::size_t>(game)])
            << name << " " << i;
        present[static_cast<std::size_t>(game)] = true;
      }
      int seen = 0;
      for (int i = 1; i <= index.count(); ++i) {
        const int group = index.at(i).group_number;
        if (group == 0) continue;
        // Groups appear in order: each one either continues the last or is
        // the next number.
        ASSERT_TRUE(group == seen || group == seen + 1) << name << " " << i;
        seen = group;
      }
      EXPECT_EQ(seen, groups) << name;
    }
  }
  // The damage must leave most games readable, or nothing was tried.
  EXPECT_GT(games_seen, 1000);
}

}  // namespace
}  // namespace quillon
