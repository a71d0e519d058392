// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report of a run as one HTML page for a browser: the run's counts,
// every duplicate group with its copies side by side, the comparison bars
// and the board where the copies of a fuzzy set part, and the texts not
// taken as games. The page needs nothing but itself: no network, no file
// beside it, and it shows everything with scripts off (a script only adds
// the filter). Everything here computes; nothing touches a console or file.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/header_tags.h"
#include "report/run_report.h"

namespace quillon {

struct HtmlCopy {
  int game_number = 0;                  // in the input, from 1
  long line = 0;                        // line of its first header line; 0 when unknown
  std::vector<TagPair> tags;            // in header order
  Decision decision = Decision::kKept;  // kept, dropped or resolve
  bool chosen = false;                  // the copy kept for its group
  std::string score;                    // its header score, or empty
  std::string last_move;                // its length as a move label ("40b"), or empty
  std::vector<HeaderChange> changes;    // as read -> as written
  std::vector<std::string> notes;       // problems met with the game
  std::string join;                     // what a --merge join took, in words; or empty
};

// Marks of one ply on a comparison bar, as the console draws them.
constexpr char kPlySame = '-';
constexpr char kPlyTick = '.';    // every tenth move
constexpr char kPlyWindow = '=';  // the window the copies were found equal in
constexpr char kPlyParted = '*';  // positions differ, or one game outlasts the other

// A board: 64 squares a1, b1, ... h8, each a piece letter as in FEN (upper
// case White) or a blank.
using HtmlBoard = std::array<char, 64>;

// A move drawn on the board: squares 0 (a1) to 63 (h8), -1 when none.
struct HtmlMove {
  int from = -1;
  int to = -1;
  std::string text;  // "Ng1-f3", "O-O"
};

// Two neighbouring copies of a fuzzy set, compared ply by ply.
struct HtmlPair {
  int upper = 0;  // positions of both copies in the group, from 1
  int lower = 0;
  std::string upper_marks;  // one mark per ply of each game
  std::string lower_marks;
  std::string upper_bar;  // the bars as the console shows them
  std::string lower_bar;
  bool faulty = false;  // a game could not be replayed: no position marks
  // The first ply after which the positions differ, 0 when they never do
  // over the plies compared; the board is the position before it, with the
  // move each game plays there.
  int parting_ply = 0;
  HtmlBoard board{};
  HtmlMove upper_move;
  HtmlMove lower_move;
};

struct HtmlGroup {
  int number = 0;                // duplicate group number
  std::string kind;              // "full", "moves-only", "window 17w-20b" ...
  bool doubtful = false;         // its copies disagree (the console's "?")
  std::string why;               // the rule or reply that decided, in words
  std::vector<HtmlCopy> copies;  // in the order of the review
  std::vector<HtmlPair> pairs;   // fuzzy sets only
};

// A text of the input not taken as a game.
struct HtmlNotRead {
  long line = 0;
  std::string reason;
  std::string excerpt;  // its first characters, or empty
};

struct HtmlRun {
  std::string program;  // "quillon 4.0"
  std::string input;    // the input file's name
  std::string options;  // the command line's options, as typed
  std::string date;     // when the run started, as shown
  std::string time_taken;
  std::string output;  // the files written; empty when none
  std::string resolve;
  std::string dropped_file;
  int status = 0;  // the exit status the run ends with
  long read = 0;
  long written = 0;
  long dropped = 0;
  long set_aside = 0;
  long not_read = 0;
};

struct HtmlReport {
  HtmlRun run;
  std::vector<HtmlGroup> groups;  // in the order of the review
  std::vector<HtmlNotRead> not_read;
};

// What the head of the page says of the groups that follow it.
struct HtmlGroupsOutline {
  long count = 0;                  // groups with copies
  long doubtful = 0;               // of them marked "?"
  std::vector<std::string> kinds;  // each kind once, in order of first use
  bool pairs = false;              // some group is a fuzzy set with comparison bars
};

// The outline of `groups`.
HtmlGroupsOutline OutlineOf(const std::vector<HtmlGroup>& groups);

// The whole page. `nonce` (letters and digits) admits the page's own style
// sheet and script through its content security policy, so that no other
// script can run even if a text got through unescaped; give a fresh random
// one per report.
std::string HtmlReportPage(const HtmlReport& report, const std::string& nonce);

// The page in pieces, for a report too large to hold whole: the head, then
// each group with copies in turn (`index` counts them from 0), then the
// tail. The three together give HtmlReportPage's text.
void AppendPageHead(std::string& out, const HtmlRun& run, const HtmlGroupsOutline& outline,
                    const std::string& nonce);
void AppendPageGroup(std::string& out, const HtmlGroup& group, long index);
void AppendPageTail(std::string& out, long group_count, const std::vector<HtmlNotRead>& not_read,
                    const std::string& nonce);

// `bytes` as HTML text: markup characters escaped, bytes that are not UTF-8
// shown as their Windows-1252 characters, control characters as U+FFFD.
void AppendHtmlText(std::string& out, std::string_view bytes);

}  // namespace quillon
