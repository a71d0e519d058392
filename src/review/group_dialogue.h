// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialogue on one duplicate group of the review page: lists every copy
// with its header and score, and takes the commands that change which copies
// are kept, flag the group for the resolve file, or repair the kept copy's
// header from the other copies.

#include <string>

#include "review/page_records.h"

namespace quillon {

struct GroupSession;

// Opens group slot `slot` (1-based, "(slot)" on the screen) of the current
// page. `rest` is the rest of the page reply after the group number, already
// cleaned (upper case, squeezed): a shortcut is carried out silently,
// anything else becomes the first reply. Changes the slot's dropped and
// resolve flags, adds the slot to the page's touched set, may toggle the
// scoring trace, and edits game texts and index keys of the selected copy.
// Uses the review's header fields record (made here when the review has
// none). Ends the program on a confirmed quit and on an internal
// inconsistency.
void ReviewGroup(ReviewContext& context, PageReviewState& state, int slot, const std::string& rest);

// True when `rest` is run silently as the dialogue's only reply.
bool IsShortcut(const std::string& rest);

// "s" command: toggles one copy's selection without touching the others.
void SelectToggle(GroupSession& session, const std::string& reply);

// "s a": selects every copy, or, when all already agree, inverts them all.
void SelectAllToggle(GroupSession& session);

// Help texts of the group prompt. Each topic text begins with a blank line
// and ends with a wait for Enter; the sample entries do not wait.
void ShowSampleEntries(Console& console);
void ShowGetHelp(Console& console);
void ShowEditHelp(Console& console);
void ShowExchangeHelp(Console& console);
void ShowSelectHelp(Console& console);
void ShowResolveHelp(Console& console);

}  // namespace quillon
