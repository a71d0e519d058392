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

// Scores, preselects and writes the current page (group lines and game
// lines). A group of more than 20 games stops the run ("Cannot continue").
void ShowPage(ReviewContext& context, PageReviewState& state);

// Scores the game at sorted position `position` for the page (ScoreGame).
// With the scoring trace on, the trace goes to the console followed by a
// wait for Enter, where a non-empty reply switches the trace off. An
// impossible state found by scoring stops the program with its message.
std::int16_t ScoreForPage(ReviewContext& context, int position, bool& exception);

// Writes the disposition mark of every game of the current page.
void ApplyPageMarks(ReviewContext& context, PageReviewState& state);

// The 76-column line of game `member_number` of group slot `slot_number`
// (both 1-based); sets `beep` when the line shows "?". May switch
// `interactive` on (an exception stops auto accepting).
std::string FormatGameLine(const IndexTable& index, const PageRecord& page, int slot_number,
                           int member_number, bool& interactive, bool& beep);

// The last move number of a move text, right-aligned in 3 characters, with
// "#" when the end of the text holds a mate; a single blank when none.
std::string MoveNumberText(const std::string& move_text);

}  // namespace quillon
