// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a game ends and where its moves start: the result words that end a
// game, the "1" of move 1, and the lengths a game's text gives its entry.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "gametext/game_table.h"
#include "text/text_problem.h"

namespace quillon {

inline constexpr int kLongestTerminator = 7;

struct Terminator {
  std::string_view word;
  std::int16_t result;
};

// Searched in this order; the first equal word decides.
inline constexpr std::array<Terminator, 18> kTerminators = {{
    {"1-0", kResultWhiteWon},
    {"1/2-1/2", kResultDraw},
    {"1/2", kResultDraw},
    {"0-1", kResultBlackWon},
    {"(1-0)", kResultWhiteWon},
    {"(0-1)", kResultBlackWon},
    {"(draw)", kResultDraw},
    {"1:0", kResultWhiteWon},
    {"0:1", kResultBlackWon},
    {"0.5", kResultDraw},
    {"(DRAW)", kResultDraw},
    {"*", kResultUnfinished},
    {"DRAW", kResultDraw},
    {"Draw", kResultDraw},
    {"\xBD-\xBD", kResultDraw},
    {"\xAB-\xBB", kResultDraw},
    {"+-+", kResultDraw},
    {"4:4", kResultDraw},
}};

// The bytes some terminator ends with. Most lines end in a move, a tag or a
// comment, and a last character outside this set rules them out at once.
inline constexpr std::array<bool, 256> kTerminatorEnds = [] {
  std::array<bool, 256> ends{};
  for (const Terminator& t : kTerminators) ends[static_cast<unsigned char>(t.word.back())] = true;
  return ends;
}();
// The bytes some terminator starts with: a move ("Qg5+", "exd4") ends like
// one, but starts with a letter none of them starts with.
inline constexpr std::array<bool, 256> kTerminatorStarts = [] {
  std::array<bool, 256> starts{};
  for (const Terminator& t : kTerminators) {
    starts[static_cast<unsigned char>(t.word.front())] = true;
  }
  return starts;
}();

// The bytes that stand before the last byte of some terminator: a blank
// for "*", which is a word of its own. Moves that end like a terminator
// ("Qg5+", "exd4") have a piece or a file letter there.
inline constexpr std::array<bool, 256> kBeforeTerminatorEnds = [] {
  std::array<bool, 256> before{};
  before[static_cast<unsigned char>(' ')] = true;
  for (const Terminator& t : kTerminators) {
    if (t.word.size() >= 2) before[static_cast<unsigned char>(t.word[t.word.size() - 2])] = true;
  }
  return before;
}();

// False when the line's last two bytes rule out a result word at its end:
// most lines end in a move, a tag (the "]" of a header line never ends a
// game) or a comment. A found word ends the line and stands alone there,
// so it is never ruled out.
inline bool MayEndInTerminator(std::string_view line) {
  if (line.empty() || line.back() == ']' ||
      !kTerminatorEnds[static_cast<unsigned char>(line.back())]) {
    return false;
  }
  return line.size() == 1 ||
         kBeforeTerminatorEnds[static_cast<unsigned char>(line[line.size() - 2])];
}

inline bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Looks for a result word at the end of a squeezed line. On success sets the
// result code and the length of the word. Inline, as the reader's line loop
// calls it for every line that may end in one.
inline bool FindTerminator(std::string_view line, std::int16_t& result_code,
                           int& terminator_length) {
  result_code = kResultUnfinished;
  if (!MayEndInTerminator(line)) return false;
  // The last word within the last nine characters, or all of them; looked
  // for by hand, as this runs for a good part of the lines.
  const std::size_t window_start = line.size() > 9 ? line.size() - 9 : 0;
  std::size_t start = line.size();
  while (start > window_start && line[start - 1] != ' ') --start;
  const std::string_view candidate(line.data() + start, line.size() - start);
  if (candidate.empty() || candidate.size() > static_cast<std::size_t>(kLongestTerminator) ||
      !kTerminatorStarts[static_cast<unsigned char>(candidate.front())]) {
    return false;
  }
  for (const Terminator& t : kTerminators) {
    // Most lines end in a move; the last character rules nearly all of them
    // out before any comparison.
    if (t.word.back() == candidate.back() && candidate == t.word) {
      result_code = t.result;
      terminator_length = static_cast<int>(candidate.size());
      return true;
    }
  }
  return false;
}

// --- Header blocks without moves -------------------------------------------
//
// A run of tag lines (kept lines that start with "[" and end with "]") may
// stand alone: the header of a game whose moves were left out. Where nothing
// but the next game's header follows it, it is a game of its own with no
// moves, not the first part of the next game's header. Three signs tell that
// a tag line opens the next header after a game text of tag lines only:
//  - an empty line stands between them (it ends a game's tag lines);
//  - the line is an Event tag (`[Event "`): exporting programs open every
//    header with it;
//  - its tag name is one the tag lines so far hold already.
// Two of them open a new header block; one alone does not: an empty line
// inside a header, a tag written twice within one game or a header that
// does not open with its Event tag is likelier than a header block whose
// next game shows only one sign, and taking one game for two is the worse
// misreading, as the sort would part its header from its moves. So a
// second Event tag opens one, empty line or not, and so does any tag seen
// before when it follows an empty line.
// A line that ends in "]" never holds a result word, so such a line is
// never a game's last line.

// The first bytes of an Event tag line.
inline constexpr std::string_view kEventTagStart = "[Event \"";

// Whether the eight bytes at `line` (readable, also past a shorter line)
// start an Event tag: the cheap look the reader's line loop takes at a tag
// line.
inline bool StartsWithEventTag(const char* line) {
  return std::memcmp(line, kEventTagStart.data(), kEventTagStart.size()) == 0;
}

// Whether a line may start with "[" once squeezed, judged by its first
// byte: the look the reader's line loop takes after an empty line.
inline bool MayStartTagLine(char first) {
  return first == '[' || first == ' ' || first == '\t' || first == '\r' || first == '\n';
}

// Whether the kept line `line` opens a new header block after `before`, the
// text of the game so far (its lines each ended by a CR), by the rule above;
// `after_empty_line` tells whether an empty line stands between them.
bool OpensHeaderBlock(std::string_view before, std::string_view line, bool after_empty_line);

// Whether `text` is one or more tag lines, each ended by a CR.
bool IsTagLines(std::string_view text);

// The result word a header block without moves is stored and written with,
// so that its written form reads back as the same game: its Result tag's
// value when that is a result word, else "*".
const Terminator& HeaderBlockResult(std::string_view header);

// Offset of the "1" that starts move 1 of a game text, or -1.
int FindMoveOne(std::string_view text);

// The length of the header lines a game text begins with (the lines that
// start with "[", each with its CR), or 0 when it begins with none. The last
// line holds the result word and is never counted.
std::size_t HeaderLinesLength(std::string_view text);

// After a game's text changed: recomputes its header and move text lengths.
// A text that does not end in "*", "0", "1" or "2" keeps its lengths and is
// reported to `report` as "end string error, game#<n> ref 8472".
void RecomputeGameLengths(const TextProblemSink& report, GameTable& games, int game_number);

}  // namespace quillon
