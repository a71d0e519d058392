#pragma once
// One index record per game: what sorting orders, duplicate marking groups,
// the reviews decide on and the writer obeys.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sorting/key_string.h"
#include "sorting/sort_keys.h"

namespace quillon {

enum Disposition : std::uint8_t {
  kToOutput = 0,
  kToResolve = 1,
  kDeleted = 2,
};

struct IndexRec {
  std::int16_t game_number = 0;
  // 0 = in no group; otherwise 1, 2, 3 ... in sorted order.
  std::int16_t group_number = 0;
  // 0 = none; otherwise the move number where this game's move text first
  // differs from the next game of its group.
  std::int16_t conflict_move = 0;
  // Key strings 1..8 (keys[0] is key 1); empty means absent.
  std::array<KeyString, kMaxSortKeys> keys{};
  std::uint8_t disposition = kToOutput;

  KeyString& key(int k) { return keys[static_cast<std::size_t>(k - 1)]; }
  const KeyString& key(int k) const { return keys[static_cast<std::size_t>(k - 1)]; }
};

// References to the index records; sorting permutes the references, never
// the records. Sorted positions are 1-based.
struct IndexTable {
  std::vector<std::unique_ptr<IndexRec>> refs;

  int count() const { return static_cast<int>(refs.size()); }
  IndexRec& at(int position) { return *refs[static_cast<std::size_t>(position - 1)]; }
  const IndexRec& at(int position) const { return *refs[static_cast<std::size_t>(position - 1)]; }
};

}  // namespace quillon
