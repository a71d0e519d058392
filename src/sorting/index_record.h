// SPDX-License-Identifier: GPL-3.0-or-later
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
  std::int32_t game_number = 0;
  // 0 = in no group; otherwise 1, 2, 3 ... in sorted order.
  std::int32_t group_number = 0;
  // 0 = none; otherwise the move number where this game's move text first
  // differs from the next game of its group.
  std::int16_t conflict_move = 0;
  // Next to the numbers, where it takes no room of its own.
  std::uint8_t disposition = kToOutput;
  // What the last sort found out about this record and `sorted_next`, the
  // record it put right after it: bit k - 1 set when key k (a duplicate
  // key) of both compares equal (or is absent in both). Duplicate marking
  // then need not compare those keys again, long move texts above all.
  // Only a sort on a table with duplicate keys sets it; building the keys
  // clears it.
  std::uint8_t keys_equal_to_next = 0;
  // Set on the records of an index table's pool only: a copy of a record is
  // a record of its own, and a record assigned to keeps its mark.
  struct PoolMark {
    bool pooled = false;
    PoolMark() = default;
    PoolMark(const PoolMark& /*other*/) {}
    PoolMark& operator=(const PoolMark& /*other*/) { return *this; }
  } pool_mark;
  const IndexRec* sorted_next = nullptr;
  // Key strings 1..8 (keys[0] is key 1); empty means absent.
  std::array<KeyString, kMaxSortKeys> keys{};

  KeyString& key(int key_number) { return keys[static_cast<std::size_t>(key_number - 1)]; }
  const KeyString& key(int key_number) const {
    return keys[static_cast<std::size_t>(key_number - 1)];
  }
};

// Deletes a record made on its own (by make_unique, as tests and tools do);
// a record of an index table's pool goes with the pool. The record itself
// says which it is, so a reference is one pointer: a table holds one for
// each of millions of games.
class RecordRelease {
 public:
  RecordRelease() = default;
  RecordRelease(std::default_delete<IndexRec> /*plain*/) {}  // NOLINT: make_unique's records
  void operator()(IndexRec* record) const {
    if (!record->pool_mark.pooled) delete record;
  }
};
static_assert(sizeof(IndexRec) <= 24 + sizeof(KeyString) * kMaxSortKeys);
using RecordRef = std::unique_ptr<IndexRec, RecordRelease>;
static_assert(sizeof(RecordRef) == sizeof(IndexRec*));

// References to the index records; sorting permutes the references, never
// the records. Sorted positions are 1-based. The records of a full table are
// made together in `pool`, and their keys' own characters kept in
// `key_bytes`: a few allocations instead of several per game.
struct IndexTable {
  // Declared first, so it goes last: keys view it up to their end.
  KeyArena key_bytes;
  std::unique_ptr<IndexRec[]> pool;
  std::vector<RecordRef> refs;

  int count() const { return static_cast<int>(refs.size()); }
  IndexRec& at(int position) { return *refs[static_cast<std::size_t>(position - 1)]; }
  const IndexRec& at(int position) const { return *refs[static_cast<std::size_t>(position - 1)]; }
  // Drops every record and the key characters, in that order.
  void Clear() {
    refs.clear();
    pool.reset();
    key_bytes.Clear();
  }
};

}  // namespace quillon
