// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/group_merge.h"

#include <algorithm>

namespace quillon {
namespace {

// Joins the copies of a group into its preselected copy, for the page mark, the group listing and
// the final replacement. All three ask MergeIsOn first and then compute the join afresh through
// MergeOfSlot, so they follow the current flags and texts and nothing is cached between them. Only
// ApplyMerges changes games. Copies are numbered from 1 within the slot, and game numbers are
// looked up through the index when a game or the report is needed.
constexpr const char* kLabel = " Merge  ";

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

std::string CopyText(int copy) { return "copy " + std::to_string(copy); }

int GameNumberOf(const ReviewContext& context, const GroupSlot& slot, int member) {
  return context.index.at(slot.member(member).position).game_number;
}

// The join on the kept game's record of the report, copies by game number.
void RecordJoin(const JoinedGame& joined, RunReport& report) {
  // A kept game outside the report's range is left unrecorded; the caller has replaced the game by
  // then all the same.
  if (joined.kept_game < 1 || joined.kept_game > static_cast<int>(report.games.size())) return;
  JoinRecord& record = report.game(joined.kept_game).merge;
  // Copy numbers start at 1 and the vector at 0, so copy 3 is found at element 2.
  const auto game_of = [&joined](int copy) {
    return joined.copy_games[static_cast<std::size_t>(copy - 1)];
  };
  record.joined = true;
  record.moves_from = joined.move_source_game;
  for (const TagTaken& taken : joined.taken) {
    record.taken.push_back({taken.name, taken.value, game_of(taken.copy)});
  }
  for (const TagConflict& conflict : joined.conflicts) {
    record.left_alone.push_back({conflict.name, conflict.kept_value, conflict.kept_missing,
                                 conflict.other_value, game_of(conflict.copy)});
  }
  record.left_out = joined.left_out;
}

}  // namespace

bool MergeIsOn(const ReviewContext& context, const GroupSlot& slot) {
  if (!context.merge || slot.resolve || slot.merge_member < 1 ||
      slot.merge_member > slot.game_count) {
    return false;
  }
  // Every flag must match, not just that of the preselected copy. With three copies and
  // merge_member 2, the dropped flags have to be true, false, true; keeping copy 3 as well turns
  // the join off.
  for (int l = 1; l <= slot.game_count; ++l) {
    if (slot.member(l).dropped != (l != slot.merge_member)) return false;
  }
  return true;
}

GameMerge MergeOfSlot(const ReviewContext& context, const GroupSlot& slot, bool with_game) {
  // Filled in member order, so that merge_member and the copy numbers in the result mean the same
  // copies as in the slot.
  std::vector<const GameEntry*> copies;
  for (int l = 1; l <= slot.game_count; ++l) {
    copies.push_back(&context.games.game(GameNumberOf(context, slot, l)));
  }
  return MergeGameCopies(copies, slot.merge_member, with_game, context.contained);
}

bool MergeChangesSlot(const ReviewContext& context, const GroupSlot& slot) {
  return MergeIsOn(context, slot) && MergeOfSlot(context, slot, false).Changes();
}

std::vector<std::string> MergeListing(const ReviewContext& context, const GroupSlot& slot) {
  std::vector<std::string> lines;
  if (!context.merge || slot.merge_member < 1) return lines;
  const std::string label = kLabel;
  // A group without a preselected copy has already returned with no lines; from here on a join
  // that is off gets one line with its reason.
  if (!MergeIsOn(context, slot)) {
    lines.push_back(label + (slot.resolve ? "off: the group goes to the resolve file"
                                          : "off: the copies kept are written as they are"));
    return lines;
  }
  const GameMerge merge = MergeOfSlot(context, slot, false);
  switch (merge.refusal) {
    case MergeRefusal::kMovesDiffer:
      lines.push_back(label + "none: the copies differ in their moves");
      return lines;
    case MergeRefusal::kHeaderNotTags:
      lines.push_back(label + "none: the header of " + CopyText(merge.refused_copy) +
                      " is not made of tag pairs");
      return lines;
    case MergeRefusal::kNoMoves:
      lines.push_back(label + "none: the copies have no moves");
      return lines;
    case MergeRefusal::kNone:
      break;
  }
  // The source of the moves is named whenever the join changes anything, even if only tags were
  // taken.
  if (merge.Changes()) {
    for (const TagTaken& taken : merge.header.taken) {
      lines.push_back(label + taken.name + " " + Quoted(taken.value) + " from " +
                      CopyText(taken.copy));
    }
    lines.push_back(label + "moves from " + CopyText(merge.move_source));
  }
  // Copies left out and values not taken are listed even when the join changes nothing.
  for (int copy : merge.header.left_out) {
    lines.push_back(label + "nothing from " + CopyText(copy) +
                    ": its players or start position differ");
  }
  // One line for each value left alone, naming every copy that holds it.
  const std::vector<TagConflict>& conflicts = merge.header.conflicts;
  for (std::size_t i = 0; i < conflicts.size(); ++i) {
    const TagConflict& conflict = conflicts[i];
    bool listed = false;
    std::vector<int> holders;
    for (std::size_t j = 0; j < conflicts.size(); ++j) {
      if (conflicts[j].name != conflict.name || conflicts[j].other_value != conflict.other_value) {
        continue;
      }
      // An equal entry earlier in the list has already printed this value with all its holders. If
      // copies 2 and 4 both give Event "A", the entry of copy 2 prints "copies 2, 4" and that of
      // copy 4 is skipped.
      if (j < i) listed = true;
      holders.push_back(conflicts[j].copy);
    }
    if (listed) continue;
    std::string copies = holders.size() == 1 ? "copy " : "copies ";
    for (std::size_t k = 0; k < holders.size(); ++k) {
      if (k > 0) copies += ", ";
      copies += std::to_string(holders[k]);
    }
    // A tag the kept copy lacks shows as none, one with an empty value as a pair of quotes.
    lines.push_back(label + "not taken: " + conflict.name + " " + Quoted(conflict.other_value) +
                    " of " + copies + " (kept " +
                    (conflict.kept_missing ? std::string("none") : Quoted(conflict.kept_value)) +
                    ")");
  }
  return lines;
}

std::vector<JoinedGame> ApplyMerges(ReviewContext& context, const PageReviewState& state) {
  std::vector<JoinedGame> joined;
  if (!context.merge) return joined;
  // Bounded by the table's size too, so the indexing below stays inside it whatever pages_built
  // says.
  const int pages = std::min<int>(state.pages_built, static_cast<int>(state.page_table.size()));
  for (int k = 0; k < pages; ++k) {
    const PageRecord* page = state.page_table[static_cast<std::size_t>(k)].get();
    if (page == nullptr) continue;
    for (int s = 1; s <= page->group_count; ++s) {
      const GroupSlot& slot = page->slot(s);
      if (!MergeIsOn(context, slot)) continue;
      GameMerge merge = MergeOfSlot(context, slot);
      if (!merge.Changes()) continue;
      JoinedGame record;
      for (int l = 1; l <= slot.game_count; ++l) {
        // Has to be complete before the lookups below, which turn copy numbers into game numbers
        // through it.
        record.copy_games.push_back(GameNumberOf(context, slot, l));
      }
      record.kept_game = record.copy_games[static_cast<std::size_t>(merge.kept - 1)];
      record.move_source_game = record.copy_games[static_cast<std::size_t>(merge.move_source - 1)];
      record.taken = std::move(merge.header.taken);
      record.conflicts = std::move(merge.header.conflicts);
      for (int copy : merge.header.left_out) {
        // Stored as game numbers at once, whereas taken and conflicts keep copy numbers until
        // RecordJoin translates them.
        record.left_out.push_back(record.copy_games[static_cast<std::size_t>(copy - 1)]);
      }
      // Must come before the assignment below, which overwrites the kept game's text.
      KeepTextAsRead(context.games, record.kept_game);
      context.games.game(record.kept_game) = std::move(merge.game);
      // Reads the record, so it has to run before the record is moved into the returned list.
      if (context.report != nullptr) RecordJoin(record, *context.report);
      joined.push_back(std::move(record));
    }
  }
  return joined;
}

}  // namespace quillon
