// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/unattended_review.h"

#include "review/group_merge.h"
#include "review/page_review.h"

namespace quillon {

// Runs the page review with nobody answering. Pages are laid out, preselected and marked one at a
// time in a single PageReviewState, then the chosen mode may put a whole group back, and merging
// follows the last page. RecordGroupSlot stores the outcome of one slot, finding the group number
// through the slot's first member in the sorted index and passing over slots without games or
// without a positive group number.
void RecordGroupSlot(const IndexTable& index, const PageRecord& page, int slot, DecidedBy by,
                     RunReport& report) {
  const GroupSlot& group_slot = page.slot(slot);
  if (group_slot.game_count <= 0) return;
  const int group_number = index.at(group_slot.member(1).position).group_number;
  if (group_number <= 0) return;
  GroupWhy& why = report.group(group_number).why;
  why.by = by;
  why.doubtful = group_slot.exception;
  // Recording a group again replaces its scores. They go in by member order, so member 1 has its
  // score at element 0.
  why.scores.clear();
  for (int l = 1; l <= group_slot.game_count; ++l) why.scores.push_back(group_slot.member(l).score);
}

void AcceptPagesUnattended(ReviewContext& context, AcceptPages accept, RunReport* report) {
  PageReviewState state;
  state.interactive = false;
  state.page_table.resize(kPageTableSize);
  state.next_start = 1;
  state.next_group = 1;
  BuildNextPage(context, state);
  for (;;) {
    if (state.pages_built < state.current_page) BuildNextPage(context, state);
    PreselectAndShowPage(context, state, /*show=*/false);
    ApplyPageMarks(context, state);
    PageRecord& page = state.current();
    for (int s = 1; s <= page.group_count; ++s) {
      GroupSlot& slot = page.slot(s);
      const bool keep_all = accept == AcceptPages::kKeepAll ||
                            (accept == AcceptPages::kPlainGroups && slot.exception);
      if (keep_all) {
        // Every copy selected, as "s a" leaves them: a group kept whole is
        // not joined either.
        for (int l = 1; l <= slot.game_count; ++l) {
          // This must follow ApplyPageMarks, so that the kept-whole group has the last word. The
          // slot's flag and the index's disposition are set together to stay in agreement.
          slot.member(l).dropped = false;
          context.index.at(slot.member(l).position).disposition = kToOutput;
        }
      }
      if (report != nullptr) {
        RecordGroupSlot(context.index, page, s,
                        keep_all ? DecidedBy::kNobody : DecidedBy::kPreselection, *report);
      }
    }
    if (page.last_page) break;
    ++state.current_page;
  }
  ApplyMerges(context, state);
}

}  // namespace quillon
