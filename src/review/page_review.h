// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page review of full-duplicate groups: pages of whole groups, each game
// scored and the best copy preselected, the user's page commands, and the
// disposition marks the writer obeys.

#include <functional>
#include <memory>
#include <string>

#include "platform/files.h"
#include "review/page_records.h"

namespace quillon {

// What the review needs from outside its own files; tests put fakes here.
struct ReviewHooks {
  // Writes the settings file now (called when the rule dialogue ends).
  std::function<void(RunRec&)> save_settings;
  // The group dialogue for slot `slot` of the current page, with the rest of
  // the page reply (upper case, squeezed) as its first reply.
  std::function<void(ReviewContext& context, PageReviewState& state, int slot,
                     const std::string& rest)>
      review_group;
};

// The whole review of a macro A run; returns when the user confirms the last
// page. Every group's games get their disposition marks.
void ReviewPages(ReviewContext& context, const ReviewHooks& hooks);

// Lays out the next page after the last one built and makes it current.
// Stops the run with "logic 3612"/"logic 3613" on an inconsistent table.
void BuildNextPage(ReviewContext& context, PageReviewState& state);

// Scores each group of the current page and preselects the copy it keeps,
// then writes its lines (review/page_lines.h), group by group, so a group's
// scoring trace comes after the lines of the groups before it. A group of
// more than 20 games stops the run ("Cannot continue").
// Without `show` nothing is written: the page is only scored and preselected.
void PreselectAndShowPage(ReviewContext& context, PageReviewState& state, bool show = true);

// Scores the game at sorted position `position` for the page (ScoreGame).
// With the scoring trace on, the trace goes to the console followed by a
// wait for Enter, where a non-empty reply switches the trace off. An
// impossible state found by scoring stops the program with its message.
std::int16_t ScoreForPage(ReviewContext& context, int position, bool& exception);

// Writes the disposition mark of every game of the current page.
void ApplyPageMarks(ReviewContext& context, PageReviewState& state);

}  // namespace quillon
