// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/index_record.h"

#include <algorithm>

namespace quillon {

// Assigns between records with different slot counts: the target grows through OwnSlots when it
// has too few, and its destructor then frees that array.
const KeyString IndexRec::kAbsent{};

IndexRec& IndexRec::operator=(const IndexRec& other) {
  if (this == &other) return *this;
  // Its keys after the first are not there to copy.
  assert(!other.LaterKeysPending() && "a record copied before its keys were built");
  game_number = other.game_number;
  group_number = other.group_number;
  // The pool mark stays out of it, since RecordRelease reads it to decide whether to delete this
  // record.
  NoteSortedAt(other.sorted_at_ & kPositionMask);
  conflict_move = other.conflict_move;
  disposition = other.disposition;
  keys_equal_to_next = other.keys_equal_to_next;
  const int held = other.SlotCount();
  if (held > SlotCount()) OwnSlots();
  KeySlot* slots = Slots();
  // Slots past the other's count are emptied, so no old key stays behind.
  for (int k = 1; k <= SlotCount(); ++k) {
    slots[k - 1].key = k <= held ? other.Slots()[k - 1].key : KeyString();
  }
  return *this;
}

void IndexRec::OwnSlots() {
  auto* own = new KeySlot[kMaxSortKeys];
  assert((reinterpret_cast<std::uintptr_t>(own) & kTagMask) == 0);
  KeySlot* old = Slots();
  // Slots the table keeps are emptied but not freed; only an array of the record's own is deleted.
  for (int k = 1; k <= SlotCount(); ++k) own[k - 1].key = std::move(old[k - 1].key);
  if (OwnsSlots()) delete[] old;
  slots_ = reinterpret_cast<std::uintptr_t>(own) | kOwnTag;
}

}  // namespace quillon
