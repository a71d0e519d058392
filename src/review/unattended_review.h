// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page review of a macro A run without a dialogue: the choices a person
// makes by accepting every page.

#include "report/run_report.h"
#include "review/page_records.h"

namespace quillon {

// What an unattended review keeps.
enum class AcceptPages {
  kKeepAll,      // every copy stays (a dry run)
  kPlainGroups,  // the preselected copy of each group, but a "?" group keeps all
  kEveryGroup,   // the preselected copy of every group, "?" groups too
};

// Lays out, scores and preselects every page as the review does (without
// writing the pages; context.console hears only a fatal stop) and marks
// the games as `accept` says. With kEveryGroup the marks equal those of the
// review answered "a" at every page and "y" at the last, and under --merge
// (context.merge) the groups whose preselected copy is kept are joined as
// there. Fills each group's scores and reasons into `report` when it is not
// null.
void AcceptPagesUnattended(ReviewContext& context, AcceptPages accept, RunReport* report);

// The scores and the "?" of the group in slot `slot` of `page` into its
// group record, and who decided it.
void RecordGroupSlot(const IndexTable& index, const PageRecord& page, int slot, DecidedBy by,
                     RunReport& report);

}  // namespace quillon
