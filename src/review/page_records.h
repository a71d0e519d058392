// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of the page review of duplicate groups: the pages laid out so
// far, one slot per group on a page and one member entry per game of a group.
// The group dialogue works on these same records, so they are shared here.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gametext/game_table.h"
#include "platform/console.h"
#include "report/run_report.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"

namespace quillon {

// Copies of one group a slot holds in place; a larger group keeps the rest
// beside it, and is one that a person looks at before it is accepted.
constexpr int kMaxGroupGames = 20;
constexpr int kGroupSlots = 10;      // slots of a page record (at most 7 used)
constexpr int kMaxPageGroups = 7;    // groups a page can show
constexpr int kPageTableSize = 500;  // pages a review can lay out
constexpr int kPageLineTarget = 20;  // a page ends in the group reaching this many lines
constexpr int kTouchedSetSize = 16;  // slot numbers 0..15 fit the touched set

struct HeaderFields;  // the parsed header of one copy (gametext/header_parse.h)
struct JoinedGame;    // a join made by --merge (review/group_merge.h)

// One game of a group as the page shows it.
struct MemberEntry {
  std::int32_t position = 0;  // sorted position in the index table
  std::int16_t score = 0;     // from ScoreGame at the last display
  bool dropped = false;       // not selected: the game will be deleted
  bool tie = false;           // every game of the group has the same score
};

// One duplicate group on a page; slot s is shown as "(s)".
struct GroupSlot {
  std::int32_t first_position = 0;
  std::int32_t last_position = 0;
  std::int32_t game_count = 0;  // last - first + 1
  bool exception = false;       // the copies disagree or lack a date/result ("?")
  bool resolve = false;         // the user sent the group to the resolve file ("R")
  // The copy the review preselected, into which the run joins the others
  // while it stays the one copy kept; 0 when the run joins none.
  std::int32_t merge_member = 0;
  // The copy kept takes what the others add: it shows "+" on the page.
  bool joined = false;
  std::array<MemberEntry, kMaxGroupGames> members{};
  // Members kMaxGroupGames + 1 and on, for a larger group.
  std::vector<MemberEntry> more_members;

  // Makes room for `count` members; those kept already stay.
  void MakeRoom(int count) {
    const std::size_t beyond =
        count > kMaxGroupGames ? static_cast<std::size_t>(count - kMaxGroupGames) : 0;
    if (more_members.size() < beyond) more_members.resize(beyond);
  }
  // How many members there is room for.
  int room() const { return kMaxGroupGames + static_cast<int>(more_members.size()); }
  // Member 1..room() in sorted order.
  MemberEntry& member(int member_number) {
    return member_number <= kMaxGroupGames
               ? members[static_cast<std::size_t>(member_number - 1)]
               : more_members[static_cast<std::size_t>(member_number - kMaxGroupGames - 1)];
  }
  const MemberEntry& member(int member_number) const {
    return member_number <= kMaxGroupGames
               ? members[static_cast<std::size_t>(member_number - 1)]
               : more_members[static_cast<std::size_t>(member_number - kMaxGroupGames - 1)];
  }
};

// One page of whole groups; created zero-filled, kept until the review ends.
struct PageRecord {
  std::int32_t first_position = 0;
  std::int32_t last_position = 0;
  std::int32_t first_group = 0;
  std::int32_t last_group = 0;
  std::int32_t group_count = 0;  // set while the page is scored
  std::array<GroupSlot, kGroupSlots> slots{};
  std::uint16_t touched = 0;  // bit n: the user opened slot n at the group prompt
  bool last_page = false;     // the page holds the run's last group

  // Slot 1..kGroupSlots.
  GroupSlot& slot(int slot_number) { return slots[static_cast<std::size_t>(slot_number - 1)]; }
  const GroupSlot& slot(int slot_number) const {
    return slots[static_cast<std::size_t>(slot_number - 1)];
  }
  // Slot numbers of 16 and more are never in the touched set.
  bool IsTouched(int slot_number) const {
    return slot_number >= 0 && slot_number < kTouchedSetSize &&
           ((touched >> slot_number) & 1u) != 0;
  }
  // Adds the slot to the touched set; numbers outside 0..15 are ignored.
  void Touch(int slot_number) {
    if (slot_number >= 0 && slot_number < kTouchedSetSize) {
      touched = static_cast<std::uint16_t>(touched | (1u << slot_number));
    }
  }
};

// The state of one page review. `interactive` off means pages are accepted
// automatically until a page needs attention.
struct PageReviewState {
  bool interactive = true;
  std::int32_t current_page = 0;  // from 1
  std::int32_t pages_built = 0;
  // Page k is page_table[k - 1]; null until laid out.
  std::vector<std::unique_ptr<PageRecord>> page_table;
  std::int32_t next_start = 1;  // sorted position where the next page begins
  std::int32_t next_group = 1;  // group number the next page begins with
  // Allocated once by the review for the group dialogue (header shown and
  // edited there); null outside a review.
  std::shared_ptr<HeaderFields> header_fields;

  // The page being shown; the page must exist.
  PageRecord& current() { return *page_table[static_cast<std::size_t>(current_page - 1)]; }
  const PageRecord& current() const {
    return *page_table[static_cast<std::size_t>(current_page - 1)];
  }
};

// Everything of the run the review and its dialogues work on.
struct ReviewContext {
  Console& console;
  GameTable& games;     // game texts, changed by header field edits
  IndexTable& index;    // sorted; dispositions and keys are changed
  RunRec& settings;     // rule points and allowable date variation
  bool& scoring_trace;  // the program-wide scoring trace flag
  // The move-text keys were read from the moves alone, so the copies of a
  // group may differ in their comments and clocks.
  bool moves_only = false;
  // Where the groups' scores and who decided them are recorded; null when
  // no report is written.
  RunReport* report = nullptr;
  // --merge: the copy kept of each group takes what the others add.
  bool merge = false;
  // Where the joins made when the review ends are recorded; null when no
  // one asks.
  std::vector<JoinedGame>* joined = nullptr;
  // --contained: a group may hold copies cut short of its longest copy.
  bool contained = false;
};

}  // namespace quillon
