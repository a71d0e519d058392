// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/html_report.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "gametext/tags.h"
#include "platform/console.h"
#include "platform/utf8.h"
#include "report/html_assets.h"

namespace quillon {

namespace {

// Header tags shown first, in the order of a PGN header; others follow in
// the order they first appear in the group.
// Groups stand in chunks of this many. The first chunk is drawn as the page
// loads; the others wait until they come near the screen, so that a page of
// many thousands of groups opens at once. The script watches chunks, not
// groups: watching every one of 20,000 groups costs a browser more than a
// frame's time whenever the page scrolls.
constexpr long kChunkGroups = 20;

// TagColumns walks this array from front to back, so the order here is the left-to-right order of
// these columns in each copies table.
constexpr std::string_view kStandardTags[] = {"Event", "Site",  "Date",  "Round",
                                              "White", "Black", "Result"};

void AppendNumber(std::string& out, long number) { out.append(std::to_string(number)); }

// Only the visible text is changed here. Row classes and the data-d words take DecisionName
// itself, so rewording this text does not touch styling or filtering.
const char* DecisionText(Decision decision) {
  return decision == Decision::kResolve ? "set aside" : DecisionName(decision);
}

// The first tag of that name wins. Null means the copy has no such tag, which differs from a tag
// with an empty value; the pointer leads into the copy and lasts only as long as its tags stay
// unmodified.
const std::string* TagOf(const HtmlCopy& copy, std::string_view name) {
  for (const TagPair& tag : copy.tags) {
    if (tag.name == name) return &tag.value;
  }
  return nullptr;
}

const HeaderChange* ChangeOf(const HtmlCopy& copy, std::string_view name) {
  for (const HeaderChange& change : copy.changes) {
    if (change.tag == name) return &change;
  }
  return nullptr;
}

// The tag columns of a group: the standard tags any copy has, then the
// others in order of first appearance, changed tags included.
std::vector<std::string_view> TagColumns(const HtmlGroup& group) {
  // The views point into the group's own strings or into kStandardTags, so the group must stay
  // alive and unmodified while the columns are in use.
  std::vector<std::string_view> columns;
  auto add = [&columns](std::string_view name) {
    if (std::find(columns.begin(), columns.end(), name) == columns.end()) columns.push_back(name);
  };
  for (std::string_view name : kStandardTags) {
    for (const HtmlCopy& copy : group.copies) {
      // A tag that was removed from a copy may now exist only as a change, so both places are
      // checked; otherwise its column would lose its standard position.
      if (TagOf(copy, name) != nullptr || ChangeOf(copy, name) != nullptr) {
        add(name);
        break;
      }
    }
  }
  // Standard tags come round again in this pass, but add() ignores names already listed, so they
  // keep their earlier places.
  for (const HtmlCopy& copy : group.copies) {
    for (const TagPair& tag : copy.tags) add(tag.name);
    for (const HeaderChange& change : copy.changes) add(change.tag);
  }
  return columns;
}

// The copy the others are compared with: the one kept, else the first.
const HtmlCopy& ReferenceCopy(const HtmlGroup& group) {
  for (const HtmlCopy& copy : group.copies) {
    if (copy.chosen) return copy;
  }
  // front() needs at least one copy. HtmlReportPage meets this by passing over groups without
  // copies.
  return group.copies.front();
}

// A missing tag and an empty one both read as an empty view, so the comparisons in AppendCopies
// treat them as equal.
std::string_view ValueOf(const HtmlCopy& copy, std::string_view name) {
  const std::string* value = TagOf(copy, name);
  return value == nullptr ? std::string_view() : std::string_view(*value);
}

// What the filter field searches: the players and events of every copy.
std::string SearchText(const HtmlGroup& group) {
  std::string text;
  for (const HtmlCopy& copy : group.copies) {
    for (std::string_view name : {"White", "Black", "Event"}) {
      text.append(ValueOf(copy, name));
      // The separator keeps neighbouring values from running together into words neither holds. It
      // follows missing values too: White "Ann", Black "Bob" and no Event give "Ann | Bob |  | ".
      text.append(" | ");
    }
  }
  return text;
}

// The decisions of a group as the filter reads them: every decision one of
// its copies got, and "doubtful" for a group whose copies disagree.
std::string DecisionWords(const HtmlGroup& group) {
  std::string words;
  // Looping over decisions on the outside fixes the word order and writes each word once: copies
  // that are dropped, kept and dropped again give the kept word, then the dropped word.
  for (Decision decision : {Decision::kKept, Decision::kDropped, Decision::kResolve}) {
    for (const HtmlCopy& copy : group.copies) {
      if (copy.decision == decision) {
        if (!words.empty()) words.push_back(' ');
        words.append(DecisionName(decision));
        break;
      }
    }
  }
  if (group.doubtful) words.append(" doubtful");
  return words;
}

// Values longer than this may wrap inside their cell; shorter ones never do.
constexpr std::size_t kShortValue = 24;

// Writes one tag cell: the plain value, or for a changed tag the old and new values marked as
// deleted and inserted. The caller decides `differs`; this function only turns it into the df
// class.
void AppendCell(std::string& out, const HtmlCopy& copy, std::string_view name, bool differs) {
  const HeaderChange* change = ChangeOf(copy, name);
  // A changed cell shows both values, so their lengths are added: an old value of 1 byte and a new
  // one of 24 make 25 and may wrap. Sizes are in bytes, so accented letters count more than once.
  const std::size_t length = change != nullptr ? change->old_value.value_or("").size() +
                                                     change->new_value.value_or("").size()
                                               : ValueOf(copy, name).size();
  const bool wraps = length > kShortValue;
  out.append(differs ? (wraps ? "<td class=\"df w\">" : "<td class=\"df\">")
                     : (wraps ? "<td class=\"w\">" : "<td>"));
  if (change == nullptr) {
    AppendHtmlText(out, ValueOf(copy, name));
  } else if (!change->old_value) {
    out.append("<ins>");
    // A change without an old value must carry a new one, since it is dereferenced here unchecked.
    AppendHtmlText(out, *change->new_value);
    out.append("</ins> (added)");
  } else if (!change->new_value) {
    out.append("<del>");
    AppendHtmlText(out, *change->old_value);
    out.append("</del> (removed)");
  } else {
    out.append("<del>");
    AppendHtmlText(out, *change->old_value);
    out.append("</del> \u2192 <ins>");
    AppendHtmlText(out, *change->new_value);
    out.append("</ins>");
  }
  out.append("</td>");
}

// Works in two passes: the first finds which columns differ, because the header row needs to know
// before any copy is written; the second writes the rows. Header and rows must agree on the
// optional Line and Score columns.
void AppendCopies(std::string& out, const HtmlGroup& group) {
  const std::vector<std::string_view> columns = TagColumns(group);
  const HtmlCopy& reference = ReferenceCopy(group);
  std::vector<bool> column_differs(columns.size(), false);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (const HtmlCopy& copy : group.copies) {
      // A changed tag marks its column even when every copy holds the same value, so the reader's
      // eye is led to the change.
      if (ValueOf(copy, columns[c]) != ValueOf(reference, columns[c]) ||
          ChangeOf(copy, columns[c]) != nullptr) {
        column_differs[c] = true;
      }
    }
  }
  // Lines and scores are left out where no copy has one.
  const bool lines = std::any_of(group.copies.begin(), group.copies.end(),
                                 [](const HtmlCopy& copy) { return copy.line > 0; });
  const bool scores = std::any_of(group.copies.begin(), group.copies.end(),
                                  [](const HtmlCopy& copy) { return !copy.score.empty(); });
  out.append(
      "<div class=\"wide\"><table class=\"copies\"><thead><tr><th>#</th><th>Decision</th>"
      "<th>Game</th>");
  if (lines) out.append("<th>Line</th>");
  if (scores) out.append("<th>Score</th>");
  out.append("<th>Length</th>");
  for (std::size_t c = 0; c < columns.size(); ++c) {
    out.append(column_differs[c] ? "<th class=\"df\">" : "<th>");
    AppendHtmlText(out, columns[c]);
    out.append("</th>");
  }
  out.append("</tr></thead><tbody>");
  int position = 0;
  for (const HtmlCopy& copy : group.copies) {
    // Positions count from 1 in the order of group.copies. HtmlPair's upper and lower use the same
    // numbering, so "#2" beside a bar is row 2 of this table.
    ++position;
    out.append("<tr class=\"");
    out.append(DecisionName(copy.decision));
    if (copy.chosen) out.append(" chosen");
    out.append("\"><td>");
    AppendNumber(out, position);
    out.append("</td><td>");
    out.append(copy.chosen ? "\u2714 kept copy" : DecisionText(copy.decision));
    out.append("</td><td>");
    AppendNumber(out, copy.game_number);
    // Each step closes the previous cell and opens its own, so the last one stays open until the
    // Length cell is closed. An optional column must be skipped here under the same flag as in the
    // header, or the cells shift.
    if (lines) {
      out.append("</td><td>");
      // A copy without a line still gets its cell, left empty, to keep the columns aligned.
      if (copy.line > 0) AppendNumber(out, copy.line);
    }
    if (scores) {
      out.append("</td><td>");
      AppendHtmlText(out, copy.score);
    }
    out.append("</td><td>");
    AppendHtmlText(out, copy.last_move);
    out.append("</td>");
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // If copy 1 is the reference and only copy 2 has another Round, the Round header and copy
      // 2's cell are marked, while copy 1's is not. The reference copy's own cell is marked only
      // for a change.
      const bool differs = column_differs[c] && &copy != &reference &&
                           ValueOf(copy, columns[c]) != ValueOf(reference, columns[c]);
      AppendCell(out, copy, columns[c], differs || ChangeOf(copy, columns[c]) != nullptr);
    }
    out.append("</tr>");
  }
  out.append("</tbody></table></div>");
}

// The bars and the legend both take their colours from here, so the key matches what is drawn. The
// default serves kPlySame.
const char* MarkColour(char mark) {
  switch (mark) {
    case kPlyTick:
      return "#333";
    case kPlyWindow:
      return "#3b6fd1";
    case kPlyParted:
      return "#d9453b";
    default:
      return "#9cc49a";
  }
}

// Both bars of a pair, one unit a ply, the upper in the row from 0 and the
// lower from 14: for each mark one path of the runs that carry it.
void AppendBarPaths(std::string& out, const HtmlPair& pair) {
  // One path per mark keeps the page small however many runs a bar has. With two same plies and
  // then a parted one in the upper bar, the first path holds "M0 0h2v10h-2z" and the last "M2
  // 0h1v10h-1z".
  for (char mark : {kPlySame, kPlyTick, kPlyWindow, kPlyParted}) {
    bool any = false;
    // The pairs hold references, so the mark strings are not copied for each of the four marks.
    for (const auto& [marks, y] : {std::pair<const std::string&, int>(pair.upper_marks, 0),
                                   std::pair<const std::string&, int>(pair.lower_marks, 14)}) {
      std::size_t start = 0;
      while (start < marks.size()) {
        std::size_t end = start + 1;
        while (end < marks.size() && marks[end] == marks[start]) ++end;
        if (marks[start] == mark) {
          // The path is opened at the first matching run and stays open across both bars, so a
          // mark that neither bar carries leaves no element behind. The closing text below depends
          // on the same flag.
          if (!any) {
            out.append("<path fill=\"");
            out.append(MarkColour(mark));
            out.append("\" d=\"");
            any = true;
          }
          out.push_back('M');
          AppendNumber(out, static_cast<long>(start));
          out.push_back(' ');
          AppendNumber(out, y);
          out.push_back('h');
          AppendNumber(out, static_cast<long>(end - start));
          out.append("v10h-");
          AppendNumber(out, static_cast<long>(end - start));
          out.push_back('z');
        }
        // The scan moves on by whole runs, drawn or not. As end is at least start + 1, it always
        // advances.
        start = end;
      }
    }
    if (any) out.append("\"/>");
  }
}

void AppendBarLabel(std::string& out, const HtmlGroup& group, int position) {
  // `position` counts from 1 and must lie within the group's copies; 0 would wrap round to a huge
  // index.
  const HtmlCopy& copy = group.copies[static_cast<std::size_t>(position - 1)];
  out.append("<span class=\"bl\">#");
  AppendNumber(out, position);
  out.append(" game ");
  AppendNumber(out, copy.game_number);
  if (!copy.last_move.empty()) {
    out.append(", ");
    AppendHtmlText(out, copy.last_move);
  }
  out.append("</span>");
}

// The two arrays run in parallel: the letter at an index names the piece whose glyph stands at the
// same index in kGlyphText. Change the order of both together.
constexpr const char* kGlyphs = "KQRBNP";
constexpr const char* kGlyphText[] = {"\u265A", "\u265B", "\u265C", "\u265D", "\u265E", "\u265F"};

// Square `square` drawn with White at the bottom: its top-left corner.
int SquareX(int square) { return (square % 8) * 40; }
// SVG's y grows downwards, so ranks are turned over. Square 0 (a1) lands at 0, 280 and square 12
// (e2) at 160, 240.
int SquareY(int square) { return (7 - square / 8) * 40; }

void AppendMoveMarks(std::string& out, const HtmlMove& move, const char* colour) {
  // A negative square means there is nothing to point at, so neither marks nor arrow are drawn for
  // that side.
  if (move.from < 0 || move.to < 0) return;
  for (int square : {move.from, move.to}) {
    out.append("<rect x=\"");
    AppendNumber(out, SquareX(square));
    out.append("\" y=\"");
    AppendNumber(out, SquareY(square));
    // The fill is half transparent, so the square's own colour shows through, and so does the
    // other side's mark when both moves start from the same square.
    out.append("\" width=\"40\" height=\"40\" fill=\"");
    out.append(colour);
    out.append("\" fill-opacity=\"0.45\"/>");
  }
}

// Adding 20 reaches the centre of a 40-unit square: e2 to e4 runs from 180, 260 to 180, 180. A dot
// on the target square shows the direction in place of an arrowhead.
void AppendMoveArrow(std::string& out, const HtmlMove& move, const char* colour) {
  if (move.from < 0 || move.to < 0) return;
  out.append("<line x1=\"");
  AppendNumber(out, SquareX(move.from) + 20);
  out.append("\" y1=\"");
  AppendNumber(out, SquareY(move.from) + 20);
  out.append("\" x2=\"");
  AppendNumber(out, SquareX(move.to) + 20);
  out.append("\" y2=\"");
  AppendNumber(out, SquareY(move.to) + 20);
  out.append("\" stroke=\"");
  out.append(colour);
  out.append(
      "\" stroke-width=\"6\" stroke-linecap=\"round\" stroke-opacity=\"0.8\"/><circle cx=\"");
  AppendNumber(out, SquareX(move.to) + 20);
  out.append("\" cy=\"");
  AppendNumber(out, SquareY(move.to) + 20);
  out.append("\" r=\"7\" fill=\"");
  out.append(colour);
  out.append("\"/>");
}

// These two colours tie a move's square marks to its arrow, so the upper and the lower copy's
// moves can be told apart on one board.
constexpr const char* kUpperMoveColour = "#2f6fdf";
constexpr const char* kLowerMoveColour = "#e07b00";

// The board's squares, coordinates and pieces, drawn once in the page and
// used by every board: a board then costs a few bytes a piece.
void AppendBoardParts(std::string& out) {
  out.append(
      "<svg class=\"defs\" width=\"0\" height=\"0\" aria-hidden=\"true\"><defs><g id=\"qsquares\">"
      "<rect width=\"320\" height=\"320\" fill=\"#f0d9b5\"/>");
  for (int square = 0; square < 64; ++square) {
    // The light colour already fills the whole board, so only dark squares are added: those whose
    // file and rank sum is even. a1 gives 0 and is drawn; b1 gives 1 and is skipped.
    if ((square % 8 + square / 8) % 2 != 0) continue;
    out.append("<rect x=\"");
    AppendNumber(out, SquareX(square));
    out.append("\" y=\"");
    AppendNumber(out, SquareY(square));
    out.append("\" width=\"40\" height=\"40\" fill=\"#b58863\"/>");
  }
  for (int file = 0; file < 8; ++file) {
    out.append("<text x=\"");
    AppendNumber(out, file * 40 + 20);
    // Coordinates sit outside the 320-unit board: letters below it at y 332, digits left of it at
    // x -7. The viewBox in AppendBoard starts at -14 and is 334 high to leave room for them.
    out.append("\" y=\"332\" font-size=\"11\" fill=\"#555\" text-anchor=\"middle\">");
    out.push_back(static_cast<char>('a' + file));
    out.append("</text>");
  }
  for (int rank = 0; rank < 8; ++rank) {
    out.append("<text x=\"-7\" y=\"");
    AppendNumber(out, (7 - rank) * 40 + 25);
    out.append("\" font-size=\"11\" fill=\"#555\" text-anchor=\"middle\">");
    out.push_back(static_cast<char>('1' + rank));
    out.append("</text>");
  }
  out.append("</g>");
  for (int side = 0; side < 2; ++side) {
    for (int kind = 0; kind < 6; ++kind) {
      out.append("<text id=\"q");
      // Ids differ only in case: "qK" is the white king and "qk" the black one. AppendBoard builds
      // its references straight from the board's piece letters, so this naming must stay in step
      // with it.
      out.push_back(side == 0 ? kGlyphs[kind] : static_cast<char>(kGlyphs[kind] + ('a' - 'A')));
      out.append(
          "\" x=\"20\" y=\"32\" font-size=\"34\" text-anchor=\"middle\" "
          "font-family=\"DejaVu Sans, Segoe UI Symbol, Noto Sans Symbols 2, serif\" ");
      // Both sides use the same solid glyph; White is told apart by a white fill with a black
      // outline.
      out.append(side == 0 ? "fill=\"#fff\" stroke=\"#000\" stroke-width=\"1.3\">"
                           : "fill=\"#000\">");
      out.append(kGlyphText[kind]);
      // U+FE0E asks for the text form of the character. Without it some systems draw a colour
      // emoji, which ignores the fill and stroke.
      out.append("\uFE0E</text>");
    }
  }
  out.append("</defs></svg>\n");
}

bool IsPiece(char piece) {
  // strchr also finds the terminating null of kGlyphs, so a null character has to be ruled out
  // first. Lower case is folded to upper: 'n' is looked up as 'N'.
  return piece != ' ' && piece != '\0' &&
         std::strchr(kGlyphs, piece >= 'a' ? piece - ('a' - 'A') : piece) != nullptr;
}

void AppendBoard(std::string& out, const HtmlPair& pair) {
  out.append(
      "<svg class=\"board\" viewBox=\"-14 0 334 334\" width=\"220\" height=\"220\" "
      "role=\"img\" aria-label=\"the position before ");
  out.append(PlyText(static_cast<std::int16_t>(pair.parting_ply)));
  out.append("\"><use href=\"#qsquares\"/>");
  // Later SVG elements cover earlier ones, so the order matters: squares, then move marks, then
  // pieces, then arrows. Marks drawn after the pieces would tint them.
  AppendMoveMarks(out, pair.upper_move, kUpperMoveColour);
  AppendMoveMarks(out, pair.lower_move, kLowerMoveColour);
  for (int square = 0; square < 64; ++square) {
    const char piece = pair.board[static_cast<std::size_t>(square)];
    if (!IsPiece(piece)) continue;
    out.append("<use href=\"#q");
    // The letter can go in unescaped because IsPiece lets through only the twelve piece letters.
    // Index 0 of the board is a1 and 63 is h8.
    out.push_back(piece);
    out.append("\" x=\"");
    AppendNumber(out, SquareX(square));
    out.append("\" y=\"");
    AppendNumber(out, SquareY(square));
    out.append("\"/>");
  }
  AppendMoveArrow(out, pair.upper_move, kUpperMoveColour);
  AppendMoveArrow(out, pair.lower_move, kLowerMoveColour);
  out.append("</svg>");
}

// The piece placement of the board in FEN and the side to move, for an
// engine or another program to take.
void AppendPlacement(std::string& out, const HtmlPair& pair) {
  // FEN lists ranks from 8 down to 1, the reverse of the board's own index order.
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char piece = pair.board[static_cast<std::size_t>(rank * 8 + file)];
      if (!IsPiece(piece)) {
        ++empty;
        continue;
      }
      // A run of empty squares is written as one digit just before the piece that ends it: a rank
      // with only a white king on e gives "4K3". A run cannot exceed 8, so one digit is enough.
      if (empty > 0) out.push_back(static_cast<char>('0' + empty));
      empty = 0;
      out.push_back(piece);
    }
    // Writes the run that reaches the h-file, which no piece has ended; a wholly empty rank
    // becomes "8".
    if (empty > 0) out.push_back(static_cast<char>('0' + empty));
    if (rank > 0) out.push_back('/');
  }
  // Plies count from 1 with White's first move, and the board stands before the parting ply, so an
  // odd ply means White is to move.
  out.append(pair.parting_ply % 2 == 1 ? " w" : " b");
}

void AppendMoveText(std::string& out, const HtmlGroup& group, int position, const HtmlMove& move,
                    const char* css_class) {
  // A side without a move text gets no list item, so the list may name only one of the two games.
  if (move.text.empty()) return;
  out.append("<li class=\"");
  out.append(css_class);
  out.append("\">#");
  AppendNumber(out, position);
  out.append(" (game ");
  AppendNumber(out, group.copies[static_cast<std::size_t>(position - 1)].game_number);
  out.append(") plays ");
  AppendHtmlText(out, move.text);
  out.append("</li>");
}

// Writes one comparison: the labelled bars, the same bars as text, and, when the copies part, a
// board with both moves and the FEN placement.
void AppendPair(std::string& out, const HtmlGroup& group, const HtmlPair& pair) {
  const std::size_t longest = std::max(pair.upper_marks.size(), pair.lower_marks.size());
  out.append("<div class=\"pair\"><div class=\"bars\">");
  AppendBarLabel(out, group, pair.upper);
  out.append("<svg class=\"bar\" viewBox=\"0 0 ");
  // The drawing is as wide as the longer game and both bars share that scale, so equal plies stand
  // one above the other. The minimum of 1 matters because an SVG with a viewBox of zero width is
  // not drawn.
  AppendNumber(out, static_cast<long>(std::max<std::size_t>(longest, 1)));
  // The height of 24 fits AppendBarPaths: the upper bar fills 0 to 10 and the lower 14 to 24.
  // Without an aspect ratio to keep, the bars stretch to the width the page gives them.
  out.append(" 24\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"comparison bars of #");
  AppendNumber(out, pair.upper);
  out.append(" and #");
  AppendNumber(out, pair.lower);
  out.append("\">");
  AppendBarPaths(out, pair);
  out.append("</svg>");
  AppendBarLabel(out, group, pair.lower);
  out.append("<pre class=\"con\">");
  AppendHtmlText(out, pair.upper_bar);
  out.push_back('\n');
  AppendHtmlText(out, pair.lower_bar);
  out.append("</pre>");
  if (pair.faulty) {
    out.append(
        "<p class=\"warn\">A game of this pair has notation or numbering errors: its "
        "positions were not compared.</p>");
  }
  out.append("</div>");
  // Plies start at 1, so 0 or less means there is no parting point and no board to show.
  if (pair.parting_ply > 0) {
    out.append("<figure class=\"part\">");
    AppendBoard(out, pair);
    out.append("<figcaption>The copies part at ");
    out.append(PlyText(static_cast<std::int16_t>(pair.parting_ply)));
    out.append(":<ul>");
    AppendMoveText(out, group, pair.upper, pair.upper_move, "mu");
    AppendMoveText(out, group, pair.lower, pair.lower_move, "ml");
    out.append("</ul><code class=\"fen\">");
    AppendPlacement(out, pair);
    out.append("</code></figcaption></figure>");
  }
  out.append("</div>");
}

// The problems met with the copies, each with its game, and what a join
// of copies took.
void AppendNotes(std::string& out, const HtmlGroup& group) {
  bool any = false;
  for (const HtmlCopy& copy : group.copies) {
    for (const std::string& note : copy.notes) {
      // The first note opens the list and the later ones only add items, so a group without notes
      // gets no empty list.
      out.append(any ? "<li>Game " : "<ul class=\"notes\"><li>Game ");
      any = true;
      AppendNumber(out, copy.game_number);
      out.append(": ");
      AppendHtmlText(out, note);
      out.append("</li>");
    }
  }
  if (any) out.append("</ul>");
  for (const HtmlCopy& copy : group.copies) {
    if (copy.join.empty()) continue;
    out.append("<p class=\"join\">Game ");
    AppendNumber(out, copy.game_number);
    out.append(" joined: ");
    AppendHtmlText(out, copy.join);
    out.append("</p>");
  }
}

// Height in pixels a group takes on the page, roughly, held for it while it
// waits to be drawn.
long EstimatedHeight(const HtmlGroup& group) {
  // The extra row counted is the table header. Two copies, no reason text and one pair that parts
  // give 60 + 78 + 240 = 378.
  long height = 60 + 26 * static_cast<long>(group.copies.size() + 1) + (group.why.empty() ? 0 : 24);
  for (const HtmlPair& pair : group.pairs) height += pair.parting_ply > 0 ? 240 : 110;
  return height;
}

void AppendGroup(std::string& out, const HtmlGroup& group, bool lazy) {
  out.append("<section class=\"g\" id=\"g");
  AppendNumber(out, group.number);
  // The data attributes carry what the filter bar chooses by: data-k the kind, data-d the
  // decisions and data-s the searchable text. data-h carries the height estimate.
  out.append("\" data-k=\"");
  AppendHtmlText(out, group.kind);
  out.append("\" data-d=\"");
  out.append(DecisionWords(group));
  out.append("\" data-s=\"");
  AppendHtmlText(out, SearchText(group));
  out.append("\" data-h=\"");
  AppendNumber(out, EstimatedHeight(group));
  out.append("\"><h3><a href=\"#g");
  AppendNumber(out, group.number);
  out.append("\">Group ");
  AppendNumber(out, group.number);
  out.append("</a> <span class=\"kind\">");
  AppendHtmlText(out, group.kind);
  out.append("</span> ");
  AppendNumber(out, static_cast<long>(group.copies.size()));
  out.append(" copies");
  if (group.doubtful) out.append(" <span class=\"doubt\">? copies disagree</span>");
  out.append("</h3>");
  // With scripts on, a browser reads a noscript block as plain text, which
  // costs next to nothing; the script draws it when the group comes near
  // the screen. Without scripts it is ordinary markup.
  if (lazy) out.append("<noscript>");
  AppendCopies(out, group);
  if (!group.why.empty()) {
    out.append("<p class=\"why\">");
    AppendHtmlText(out, group.why);
    out.append("</p>");
  }
  AppendNotes(out, group);
  for (const HtmlPair& pair : group.pairs) AppendPair(out, group, pair);
  // With scripts on, a browser ends the block at the first closing noscript tag in the text.
  // Values written inside must therefore go through AppendHtmlText, which escapes the angle
  // bracket that would begin one.
  if (lazy) out.append("</noscript>");
  out.append("</section>\n");
}

// Only the value is escaped; the label goes in as it is, so pass literals free of markup.
void AppendRunRow(std::string& out, std::string_view label, std::string_view value) {
  out.append("<tr><th>");
  out.append(label);
  out.append("</th><td>");
  AppendHtmlText(out, value);
  out.append("</td></tr>");
}

// A count of the summary; with `decision`, a link that filters the groups
// to those it counts (with scripts off it leads to the groups).
void AppendCount(std::string& out, std::string_view label, long count, std::string_view target,
                 std::string_view decision) {
  out.append("<li><a href=\"#");
  out.append(target);
  out.append("\"");
  // The plain "groups" count also gets a data-d, an empty one, which equals the "any" choice of
  // the Decision list. Counts that lead elsewhere and name no decision get none.
  if (!decision.empty() || target == "groups") {
    out.append(" data-d=\"");
    out.append(decision);
    out.append("\"");
  }
  out.append("><b>");
  AppendNumber(out, count);
  out.append("</b> ");
  out.append(label);
  out.append("</a></li>");
}

void AppendSummary(std::string& out, const HtmlRun& run, const HtmlGroupsOutline& outline) {
  out.append("<header><h1>Quillon report: ");
  AppendHtmlText(out, run.input);
  out.append("</h1><table class=\"run\">");
  AppendRunRow(out, "Input", run.input);
  AppendRunRow(out, "Options", run.options);
  AppendRunRow(out, "Date", run.date);
  AppendRunRow(out, "Time taken", run.time_taken);
  // The output files are optional: an empty name leaves the whole row out.
  if (!run.output.empty()) AppendRunRow(out, "Output", run.output);
  if (!run.resolve.empty()) AppendRunRow(out, "Resolve file", run.resolve);
  if (!run.dropped_file.empty()) AppendRunRow(out, "Dropped games", run.dropped_file);
  AppendRunRow(out, "Exit status", std::to_string(run.status));
  AppendRunRow(out, "Program", run.program);
  out.append("</table><ul class=\"counts\">");
  // The targets are element ids written elsewhere: "top" and "groups" by AppendPageHead, "notread"
  // by AppendNotRead. Renaming an id there breaks the links here.
  AppendCount(out, "read", run.read, "top", "");
  AppendCount(out, "written", run.written, "groups", "kept");
  AppendCount(out, "dropped", run.dropped, "groups", "dropped");
  AppendCount(out, "set aside", run.set_aside, "groups", "resolve");
  AppendCount(out, "not read", run.not_read, "notread", "");
  AppendCount(out, "groups", outline.count, "groups", "");
  AppendCount(out, "doubtful groups", outline.doubtful, "groups", "doubtful");
  out.append("</ul></header>\n");
}

void AppendLegend(std::string& out) {
  out.append("<p class=\"legend\">Bars, one unit a ply: ");
  // The loop has only these four marks, so the default case below stands for kPlyParted. The
  // characters in brackets explain the text form of the bars.
  for (char mark : {kPlySame, kPlyTick, kPlyWindow, kPlyParted}) {
    out.append("<svg width=\"14\" height=\"10\"><rect width=\"14\" height=\"10\" fill=\"");
    out.append(MarkColour(mark));
    out.append("\"/></svg> ");
    switch (mark) {
      case kPlySame:
        out.append("same position (-) ");
        break;
      case kPlyTick:
        out.append("every tenth move (.) ");
        break;
      case kPlyWindow:
        out.append("window found equal (=) ");
        break;
      default:
        out.append("positions differ or one game is longer (*)");
    }
  }
  out.append("</p>");
}

void AppendFilter(std::string& out, const HtmlGroupsOutline& outline) {
  const std::vector<std::string>& kinds = outline.kinds;
  out.append(
      "<div id=\"filter\" hidden><label>Player or event <input id=\"q\" type=\"search\" "
      "autocomplete=\"off\"></label> <label>Kind <select id=\"kind\"><option value=\"\">"
      "any</option>");
  // The kinds go through the same escaping as data-k in AppendGroup, so a browser reads both back
  // as the same string.
  for (const std::string& kind : kinds) {
    out.append("<option value=\"");
    AppendHtmlText(out, kind);
    out.append("\">");
    AppendHtmlText(out, kind);
    out.append("</option>");
  }
  out.append(
      "</select></label> <label>Decision <select id=\"dec\"><option value=\"\">any"
      "</option><option value=\"kept\">a copy kept</option><option value=\"dropped\">"
      "a copy dropped</option><option value=\"resolve\">a copy set aside</option>"
      "<option value=\"doubtful\">copies disagree (?)</option></select></label> "
      "<output id=\"shown\"></output></div>\n");
}

void AppendNotRead(std::string& out, const std::vector<HtmlNotRead>& not_read) {
  // The section is written even when nothing was left out, so the summary's "not read" link has
  // somewhere to lead.
  out.append("<section id=\"notread\"><h2>Texts not taken as games (");
  AppendNumber(out, static_cast<long>(not_read.size()));
  out.append(")</h2>");
  if (not_read.empty()) {
    out.append("<p>Every text of the input was taken as a game.</p></section>\n");
    return;
  }
  out.append(
      "<table class=\"nr\"><thead><tr><th>Line</th><th>Reason</th><th>Text</th></tr>"
      "</thead><tbody>");
  for (const HtmlNotRead& text : not_read) {
    out.append("<tr><td>");
    AppendNumber(out, text.line);
    out.append("</td><td>");
    AppendHtmlText(out, text.reason);
    out.append("</td><td><code>");
    AppendHtmlText(out, text.excerpt);
    out.append("</code></td></tr>");
  }
  out.append("</tbody></table></section>\n");
}

}  // namespace

// Appends bytes of unknown encoding as text for element content or a quoted attribute value. Valid
// UTF-8 is kept, markup characters are escaped, and control characters other than tab and line
// breaks become U+FFFD.
void AppendHtmlText(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // char may be signed, and then bytes from 0x80 up would be negative and fail the test below.
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      char32_t code_point = 0;
      std::size_t length = Utf8SequenceAt(bytes, i, code_point);
      // Sequences from U+00A0 up are copied whole: the bytes C3 A9 stay as they are. The code
      // points from U+0080 to U+009F are controls and are replaced instead.
      if (length > 0 && code_point >= 0xA0) {
        out.append(bytes.substr(i, length));
      } else if (length > 0) {
        out.append("\uFFFD");  // a C1 control
      } else {
        out.append(DisplayBytes(bytes.substr(i, 1)));
        // An undecodable byte is shown alone and then stepped over. Leaving length at 0 would keep
        // the loop on the same byte for ever.
        length = 1;
      }
      i += length;
      continue;
    }
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      // Both kinds of quote are escaped because the result is also placed inside attribute values,
      // as in data-s and the option values.
      case '"':
        out.append("&quot;");
        break;
      case '\'':
        out.append("&#39;");
        break;
      case '\t':
      case '\n':
        out.push_back(static_cast<char>(c));
        break;
      case '\r':
        out.push_back('\n');
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out.append("\uFFFD");
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
}

// Writes the page up to the place where groups go and leaves the main element open. Call it once,
// then AppendPageGroup for each group, then AppendPageTail with the same nonce.
void AppendPageHead(std::string& out, const HtmlRun& run, const HtmlGroupsOutline& outline,
                    const std::string& nonce) {
  // The policy allows only the style and script elements that carry the nonce, and nothing from
  // the network. It also blocks style attributes, so colours in the markup are set with SVG
  // attributes such as fill.
  out.append(
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "img-src data:; style-src 'nonce-");
  // The nonce is written unescaped here and in the tags, so it must consist of characters that
  // need no escaping in a quoted attribute or a policy.
  out.append(nonce);
  out.append("'; script-src 'nonce-");
  out.append(nonce);
  out.append(
      "'\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<link rel=\"icon\" href=\"data:,\">\n<title>Quillon report: ");
  AppendHtmlText(out, run.input);
  out.append("</title>\n<style nonce=\"");
  out.append(nonce);
  out.append("\">");
  out.append(kHtmlStyle);
  out.append("</style>\n</head>\n<body id=\"top\">\n");
  AppendSummary(out, run, outline);
  out.append("<main id=\"groups\"><h2>Duplicate groups (");
  AppendNumber(out, outline.count);
  out.append(")</h2>\n");
  AppendFilter(out, outline);
  // The boards refer to these shared parts by id, so outline.pairs has to be true if any group to
  // come has a pair; otherwise those boards would lack squares and pieces.
  if (outline.pairs) {
    AppendLegend(out);
    AppendBoardParts(out);
  }
  if (outline.count == 0) out.append("<p>The run found no duplicates.</p>");
}

// `index` must run from 0 without gaps over the groups written. Groups 0 to 19 share the first
// chunk and are plain markup; group 20 closes that chunk, opens the next and is the first to be
// lazy.
void AppendPageGroup(std::string& out, const HtmlGroup& group, long index) {
  if (index % kChunkGroups == 0) {
    if (index > 0) out.append("</div>\n");
    out.append("<div class=\"chunk\">\n");
  }
  AppendGroup(out, group, index >= kChunkGroups);
}

void AppendPageTail(std::string& out, long group_count, const std::vector<HtmlNotRead>& not_read,
                    const std::string& nonce) {
  // Closes the last chunk, which AppendPageGroup leaves open. With no groups none was opened, so
  // `group_count` must be the number actually written.
  if (group_count > 0) out.append("</div>\n");
  out.append("</main>\n");
  AppendNotRead(out, not_read);
  out.append("<script nonce=\"");
  out.append(nonce);
  out.append("\">");
  // The script stands at the end of the body, so the groups and the filter bar already exist when
  // it runs.
  out.append(kHtmlScript);
  out.append("</script>\n</body></html>\n");
}

HtmlGroupsOutline OutlineOf(const std::vector<HtmlGroup>& groups) {
  HtmlGroupsOutline outline;
  for (const HtmlGroup& group : groups) {
    // HtmlReportPage skips groups without copies too. Both must use the same rule, or the counts
    // in the heading would not match the groups shown.
    if (group.copies.empty()) continue;
    ++outline.count;
    outline.doubtful += group.doubtful ? 1 : 0;
    // Each kind is listed once, in order of first appearance, which becomes the order of the Kind
    // list in the filter.
    if (std::find(outline.kinds.begin(), outline.kinds.end(), group.kind) == outline.kinds.end()) {
      outline.kinds.push_back(group.kind);
    }
    outline.pairs = outline.pairs || !group.pairs.empty();
  }
  return outline;
}

std::string HtmlReportPage(const HtmlReport& report, const std::string& nonce) {
  std::string out;
  // The outline has to be worked out before anything is written, because the head already needs
  // the counts, the kinds and whether any pair exists.
  const HtmlGroupsOutline outline = OutlineOf(report.groups);
  AppendPageHead(out, report.run, outline, nonce);
  long index = 0;
  for (const HtmlGroup& group : report.groups) {
    // The index moves on only for groups that are written, so skipped ones leave no gaps in the
    // chunks, and at the end it equals the count AppendPageTail needs.
    if (!group.copies.empty()) AppendPageGroup(out, group, index++);
  }
  AppendPageTail(out, index, report.not_read, nonce);
  return out;
}

}  // namespace quillon
