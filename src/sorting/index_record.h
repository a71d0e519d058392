// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One index record per game: what sorting orders, duplicate marking groups,
// the reviews decide on and the writer obeys.

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sorting/key_string.h"
#include "sorting/sort_keys.h"
#include "text/internal_error.h"

namespace quillon {

enum Disposition : std::uint8_t {
  kToOutput = 0,
  kToResolve = 1,
  kDeleted = 2,
};

// Where a record's key strings lie. Aligned to 16 bytes so that a pointer
// to a record's first slot leaves its low four bits free for the record to
// tell how many slots it has.
struct alignas(16) KeySlot {
  KeyString key;
};
static_assert(sizeof(KeySlot) == sizeof(KeyString));

// 24 bytes and the key slots it points at: a record made alone (by
// make_unique, on the stack, as a copy) holds eight slots of its own; a
// record of an index table's pool views as many as the table's keys, kept
// by the table, so a table sorted by two keys pays for two.
class IndexRec {
 public:
  std::int32_t game_number = 0;
  // 0 = in no group; otherwise 1, 2, 3 ... in sorted order.
  std::int32_t group_number = 0;

 private:
  // The position (1-based) the last sort gave the record, 0 for none, and,
  // in the top bit, whether the record belongs to an index table's pool.
  std::uint32_t sorted_at_ = 0;

 public:
  // 0 = none; otherwise the move number where this game's move text first
  // differs from the next game of its group.
  std::int16_t conflict_move = 0;
  std::uint8_t disposition = kToOutput;
  // What the last sort found out about this record and the record it put
  // right after it (see SortedRightBefore): bit k - 1 set when key k (a
  // duplicate key) of both compares equal (or is absent in both). Duplicate
  // marking then need not compare those keys again, long move texts above
  // all; bit 0 clear tells that key 1 differs. Only a sort on a table with
  // duplicate keys sets it; building the keys clears it.
  std::uint8_t keys_equal_to_next = 0;

  IndexRec() = default;
  // A copy is a record of its own, with slots of its own for the keys.
  IndexRec(const IndexRec& other) : IndexRec() { *this = other; }
  // Assigned to, a record keeps its pool mark and its slots, taking
  // slots of its own when the other holds more keys.
  IndexRec& operator=(const IndexRec& other);
  ~IndexRec() {
    if (OwnsSlots()) delete[] Slots();
  }

  // Key n (1..kMaxSortKeys); empty means absent. A key beyond the record's
  // slots is absent, since its table has no such key. A record whose keys
  // after the first wait for a tie (see IndexTable::later_keys) has only
  // key 1 until the sort builds the others.
  const KeyString& key(int key_number) const {
    assert(!(LaterKeysPending() && key_number > 1) && "a key read before it was built");
    if (key_number > SlotCount()) return kAbsent;
    return Slots()[key_number - 1].key;
  }
  // Key n to change; a record made alone, or one without that slot, takes
  // slots of its own first.
  KeyString& key(int key_number) {
    assert(!(LaterKeysPending() && key_number > 1) && "a key written before it was built");
    if (key_number > SlotCount()) OwnSlots();
    return Slots()[key_number - 1].key;
  }
  // How many keys the record holds (key(n) beyond them is absent).
  int key_slots() const { return SlotCount(); }

  // True when the last sort put `next` right after this record: then
  // keys_equal_to_next tells what it found out about the two.
  bool SortedRightBefore(const IndexRec& next) const {
    const std::uint32_t at = sorted_at_ & kPositionMask;
    return at != 0 && (next.sorted_at_ & kPositionMask) == at + 1;
  }
  // Notes the position the sort gave the record (0: none, or what it
  // found out holds no longer).
  void NoteSortedAt(std::uint32_t position) {
    sorted_at_ = (sorted_at_ & kPoolBit) | (position & kPositionMask);
  }
  bool pooled() const { return (sorted_at_ & kPoolBit) != 0; }

  // For the index table's pool: marks the record as the pool's and gives it
  // `count` slots kept by the table. With `later_pending`, only key 1 is
  // there yet (count 1).
  void UsePoolSlots(KeySlot* slots, int count, bool later_pending = false) {
    assert((reinterpret_cast<std::uintptr_t>(slots) & kTagMask) == 0);
    sorted_at_ |= kPoolBit;
    if (OwnsSlots()) delete[] Slots();
    slots_ = reinterpret_cast<std::uintptr_t>(slots) |
             static_cast<std::uintptr_t>(later_pending ? kPendingTag : count);
  }
  // True while the keys after key 1 wait for the sort to build them.
  bool LaterKeysPending() const { return (slots_ & kTagMask) == kPendingTag; }

 private:
  // The low four bits of slots_: the slot count (0..8) of slots the table
  // keeps, or one of these.
  static constexpr std::uintptr_t kTagMask = 15;
  static constexpr std::uintptr_t kOwnTag = 9;       // eight slots of its own
  static constexpr std::uintptr_t kPendingTag = 10;  // key 1 only, the rest to build
  static constexpr std::uint32_t kPoolBit = std::uint32_t{1} << 31;
  static constexpr std::uint32_t kPositionMask = kPoolBit - 1;
  static const KeyString kAbsent;

  KeySlot* Slots() const { return reinterpret_cast<KeySlot*>(slots_ & ~kTagMask); }
  int SlotCount() const {
    const std::uintptr_t tag = slots_ & kTagMask;
    if (tag == kOwnTag) return kMaxSortKeys;
    if (tag == kPendingTag) return 1;
    return static_cast<int>(tag);
  }
  bool OwnsSlots() const { return (slots_ & kTagMask) == kOwnTag; }
  // Gives the record eight slots of its own, its keys moved there.
  void OwnSlots();

  std::uintptr_t slots_ = 0;
};
static_assert(sizeof(IndexRec) == 24);

// Deletes a record made on its own (by make_unique, as tests and tools do);
// a record of an index table's pool goes with the pool. The record itself
// says which it is, so a reference is one pointer: a table holds one for
// each of millions of games.
class RecordRelease {
 public:
  RecordRelease() = default;
  RecordRelease(std::default_delete<IndexRec> /*plain*/) {}  // NOLINT: make_unique's records
  void operator()(IndexRec* record) const {
    if (!record->pooled()) delete record;
  }
};
using RecordRef = std::unique_ptr<IndexRec, RecordRelease>;
static_assert(sizeof(RecordRef) == sizeof(IndexRec*));

struct IndexTable;

// Builds the keys after the first for records whose first keys tie: a table
// whose first key seldom ties (the whole move text) has them built only
// where they decide anything (BuildIndexRecords says when).
class LaterKeys {
 public:
  virtual ~LaterKeys() = default;
  // Builds keys 2 to the key count of every record given (of `index`) whose
  // later keys are pending, best given in the order of their games, as
  // their headers lie in memory. Sets `error` as the index build would.
  virtual void Build(IndexTable& index, std::span<IndexRec* const> records,
                     InternalError& error) = 0;
};

// References to the index records; sorting permutes the references, never
// the records. Sorted positions are 1-based. The records of a full table are
// made together in `pool`, their key slots in `slots`, and their keys' own
// characters kept in `key_bytes`: a few allocations instead of several per
// game.
struct IndexTable {
  // Declared first, so they go last: keys view them up to their end. The
  // keys built on more threads than one keep theirs in the others.
  KeyArena key_bytes;
  std::vector<KeyArena> more_key_bytes;
  std::unique_ptr<KeySlot[]> slots;
  // Slots of records whose later keys were built after the others'.
  std::vector<std::unique_ptr<KeySlot[]>> later_slots;
  std::unique_ptr<IndexRec[]> pool;
  std::vector<RecordRef> refs;
  // Set while records' keys after the first are not yet built; the sort
  // builds them for the records that tie on key 1.
  std::unique_ptr<LaterKeys> later_keys;

  int count() const { return static_cast<int>(refs.size()); }
  IndexRec& at(int position) { return *refs[static_cast<std::size_t>(position - 1)]; }
  const IndexRec& at(int position) const { return *refs[static_cast<std::size_t>(position - 1)]; }
  // Drops every record and the key characters, in that order.
  void Clear() {
    later_keys.reset();
    refs.clear();
    pool.reset();
    later_slots.clear();
    slots.reset();
    more_key_bytes.clear();
    key_bytes.Clear();
  }
};

}  // namespace quillon
