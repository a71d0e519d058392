// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/group_dialogue.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "gametext/header_parse.h"
#include "gametext/moves_only.h"
#include "review/field_edit.h"
#include "review/group_merge.h"
#include "sorting/contained.h"
#include "text/display_width.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr std::string_view kSeparator = " ---------------------------------------------";
constexpr std::string_view kDateLineTemplate = "Date               Result          Round       ";
// Columns on this line count within the template. WriteMemberBlock puts one more blank in front of
// the finished line, so on the screen each value stands one place further right than its constant
// says.
constexpr int kDateLineColumns = 76;
// Columns of the values on the Date/Result/Round line.
constexpr int kDateColumn = 8;
constexpr int kResultColumn = 27;
constexpr int kRoundColumn = 42;
// Both ways of naming an item to SelectToggle share this limit: the answer to its own question,
// and the second word of a reply such as "s 3".
constexpr std::size_t kItemReplyLength = 31;

void WriteLines(Console& console, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) console.WriteLine(line);
}

// Pads on the left only: 7 at width 4 becomes "   7". A value already wider than the field is
// returned whole, so the line grows rather than losing digits.
std::string RightAligned(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The plies of member i's moves (its move-text key).
int MemberPlies(const GroupSession& session, int i) {
  return PliesOfMoves(session.context.index.at(session.group.member(i).position).key(kKeyMoves));
}

// `longest_plies`: the plies of the group's longest copy, when --contained
// may have joined copies cut short to it; 0 otherwise.
void WriteMemberBlock(GroupSession& session, int i, int longest_plies) {
  // Prints session.fields, not something looked up from `i`, so LoadHeaderFields must have run for
  // this same member just before. ListMembers keeps that order; calling this on its own would show
  // one copy's score above another copy's header.
  Console& console = session.context.console;
  const HeaderFields& fields = session.fields;
  const MemberEntry& member = session.group.member(i);
  // The "<<<" marks a copy that stays. Several copies, or none, can carry it, because each member
  // has its own dropped flag.
  console.WriteLine(std::string(25, ' ') + "(" + std::to_string(i) + ")    Score:" +
                    RightAligned(member.score, 4) + " " + (member.dropped ? " " : "<<<"));
  console.WriteLine(" Event  " + fields.event);
  console.WriteLine(" Site   " + fields.site);
  ColumnLine date_line(kDateLineTemplate, kDateLineColumns);
  date_line.Put(kDateColumn, fields.date);
  date_line.Put(kResultColumn, fields.result);
  date_line.Put(kRoundColumn, fields.round);
  console.WriteLine(" " + date_line.Text());
  console.WriteLine(" White  " + fields.white);
  console.WriteLine(" Black  " + fields.black);
  // Copies that agree in their moves may still differ in comments and
  // clocks: say how much of each copy would go with it.
  if (session.context.moves_only) {
    // The member entry gives a position in the index, and the index record there gives the game
    // number that finds the text. The two numbers are different things and can't be exchanged.
    const ReviewContext& context = session.context;
    const int extra =
        TextBeyondMoves(context.games.game(context.index.at(member.position).game_number));
    console.WriteLine(" Extra  " + std::to_string(extra) +
                      (extra == 1 ? " character" : " characters") + " beyond the moves");
  }
  // A copy cut short: what it lacks of the game that is kept.
  const int short_by = longest_plies > 0 ? longest_plies - MemberPlies(session, i) : 0;
  if (short_by > 0) {
    console.WriteLine(" Moves  " + PliesShortText(short_by));
  }
}

// Lists every copy and sets the selected item; false when a copy's header is
// not in the expected form (the dialogue then ends).
bool ListMembers(GroupSession& session) {
  // Runs for shortcuts too, though it then prints no listing: the pass still checks that each
  // header can be read and finds the selected item before the command changes anything.
  Console& console = session.context.console;
  int longest_plies = 0;
  // The longest copy must be known before the first block is printed, hence a separate pass. A
  // shortcut prints no blocks, so it skips the work.
  if (session.context.contained && !session.shortcut) {
    for (int i = 1; i <= session.member_count; ++i) {
      longest_plies = std::max(longest_plies, MemberPlies(session, i));
    }
  }
  for (int i = 1; i <= session.member_count; ++i) {
    if (!session.shortcut) console.WriteLine(kSeparator);
    // Each load overwrites the one shared fields record, so after the loop it holds the last
    // member, not the selected one. The caller has to reload the selected copy. A failure is
    // reported even in a shortcut, and blocks already printed for earlier copies stay on the
    // screen.
    if (LoadHeaderFields(session, i) != LoadFailure::kNone) {
      Beep(console);
      console.BlankLine();
      console.WriteLine(" One or more of the games selected does not follow usual");
      console.WriteLine(" PGN format. Run MENDER.exe.");
      PressEnter(console);
      return false;
    }
    // The last copy still kept wins: with copies 1 and 3 of three kept, item 3 is selected. When
    // all are dropped the earlier value stays, so edit and get commands still have a valid copy to
    // work on.
    if (!session.group.member(i).dropped) session.selected_item = i;
    if (!session.shortcut) WriteMemberBlock(session, i, longest_plies);
  }
  // Under --merge the listing ends with what the kept copy takes from the
  // others, so the user sees the game that will be written.
  if (!session.shortcut) {
    const std::vector<std::string> merge_lines = MergeListing(session.context, session.group);
    if (!merge_lines.empty()) console.WriteLine(kSeparator);
    for (const std::string& line : merge_lines) console.WriteLine(line);
  }
  return true;
}

// Returns to the caller when the answer is no, and the dialogue then lists the group again.
void AskQuit(Console& console) {
  console.BlankLine();
  console.Write(" Quit? y/n > ");
  if (ReadYesNo(console)) QuitProgram(console);
}

// A complaint at the group prompt: it waits for Enter only when no listing
// follows to keep it on the screen.
void Refuse(GroupSession& session, std::string_view message) {
  Console& console = session.context.console;
  Beep(console);
  console.BlankLine();
  console.WriteLine(message);
  if (session.shortcut) PressEnter(console);
}

// Expects an item of at least 1, since CarryOut turns 0 into the quit question. A number too big
// for an int arrives as a large value and is refused by the upper limit. The range is tested
// before any flag is touched, so a refused number leaves the choice as it was.
void ChooseItem(GroupSession& session, int item) {
  if (item > session.member_count) {
    Refuse(session, " Item number out of range (1-" + std::to_string(session.member_count) + ")");
    return;
  }
  // Dropping all copies first and then restoring one makes the result independent of the earlier
  // flags: item 2 of three gives dropped, kept, dropped.
  for (int i = 1; i <= session.member_count; ++i) session.group.member(i).dropped = true;
  session.group.member(item).dropped = false;
  session.selected_item = item;
}

// The flag lives in the page's group slot, so it outlasts this session, and a second "r" on the
// same group clears it. A shortcut changes it without a message or a wait.
void ToggleResolve(GroupSession& session) {
  Console& console = session.context.console;
  session.group.resolve = !session.group.resolve;
  if (session.shortcut) return;
  console.BlankLine();
  if (session.group.resolve) {
    console.WriteLine(" " + std::to_string(session.member_count) +
                      " items set aside for resolution");
  } else {
    console.WriteLine(" previous Resolve flag cleared");
  }
  PressEnter(console);
}

// Flips both flags rather than choosing a side, so kept and dropped change places. Two copies with
// the same flag change together.
void Exchange(GroupSession& session) {
  if (session.member_count != 2) {
    Refuse(session, " can only be used for pairs (2 games)");
    return;
  }
  for (int i = 1; i <= 2; ++i) {
    MemberEntry& member = session.group.member(i);
    member.dropped = !member.dropped;
  }
}

void ShowHelp(Console& console) {
  ShowSampleEntries(console);
  console.WriteLine(" Press Enter to continue or...");
  std::string reply =
      ReadReply(console, " get additional help by entering just the first word or letter > ");
  CleanReply(reply);
  // No case below matches "Z", so pressing Enter simply leaves the help.
  if (reply.empty()) reply = "Z";
  switch (reply[0]) {
    case 'E':
    case 'O':
      ShowEditHelp(console);
      break;
    case 'G':
      ShowGetHelp(console);
      break;
    case 'R':
      ShowResolveHelp(console);
      break;
    case 'S':
      ShowSelectHelp(console);
      break;
    case 'X':
      ShowExchangeHelp(console);
      break;
    default:
      break;
  }
}

// Carries out one squeezed, non-empty reply; false when the dialogue ends.
bool CarryOut(GroupSession& session, const std::string& reply) {
  Console& console = session.context.console;
  // Digits are tested before the letter commands, and 0 is kept free as a way to quit, so item
  // numbers start at 1. After that only the first letter counts: "edit", "e" and "exit" all reach
  // EditCommand.
  if (IsAllDigits(reply)) {
    const int item = ItemNumber(reply);
    if (item == 0) {
      AskQuit(console);
    } else {
      ChooseItem(session, item);
    }
    return true;
  }
  switch (reply[0]) {
    case 'd':
    case 'D':
      session.context.scoring_trace = !session.context.scoring_trace;
      console.WriteLine(std::string("**DEBUG ") +
                        (session.context.scoring_trace ? "TRUE" : "FALSE"));
      return true;
    case 'e':
    case 'E':
    case 'o':
    case 'O':
      EditCommand(session, reply);
      return true;
    case 'g':
    case 'G':
      GetCommand(session, reply);
      return true;
    case 'h':
    case 'H':
      ShowHelp(console);
      return true;
    case 'q':
    case 'Q':
      AskQuit(console);
      return true;
    case 'r':
    case 'R':
      ToggleResolve(session);
      // The only command that ends a full dialogue by itself. The others return true, and the
      // group is listed again with their effect.
      return false;
    case 's':
    case 'S':
      SelectToggle(session, reply);
      return true;
    case 'x':
    case 'X':
      Exchange(session);
      return true;
    default:
      Refuse(session, " unknown response. Press Enter, or type: help, e, g, o, r, x, or q");
      return true;
  }
}

void ToggleMember(GroupSession& session, int item) {
  // The lower limit matters here, because "s 0" passes the digits test in SelectToggle and arrives
  // as item 0.
  if (item < 1 || item > session.member_count) {
    Complain(session.context.console, "valid item number missing");
    return;
  }
  MemberEntry& member = session.group.member(item);
  member.dropped = !member.dropped;
}

}  // namespace

// Decides whether a reply from the page prompt can run without showing the group. The letters are
// compared in upper case only, so `rest` must already be upper cased. "R", "3", "S 2", "S A" and
// "G R" qualify. A bare "S" or "G" does not, as it still has to ask for its argument, and neither
// does "12", since only a single digit is accepted. Whatever fails the test opens the full
// dialogue and runs there as its first reply.
bool IsShortcut(const std::string& rest) {
  if (rest.empty()) return false;
  if (rest.size() == 1) return rest[0] == 'R' || rest[0] == 'X' || IsDigit(rest[0]);
  if (rest[0] == 'S') {
    const std::string second = WordAt(rest, 2);
    return IsAllDigits(second) || (!second.empty() && second[0] == 'A');
  }
  if (rest[0] == 'G') return WordCount(rest) >= 2;
  return false;
}

// Each pass lists the copies, loads the selected copy's header, takes one reply and hands it to
// CarryOut. Changes go straight into the page's slot through the references in the session, so
// leaving the dialogue needs no saving step and undoes nothing.
void ReviewGroup(ReviewContext& context, PageReviewState& state, int slot,
                 const std::string& rest) {
  Console& console = context.console;
  // Made on first use and then kept in the page state, so later groups reuse the same record. Its
  // contents are valid only after a load in the current session.
  if (!state.header_fields) state.header_fields = std::make_shared<HeaderFields>();
  PageRecord& page = state.current();
  GroupSession session{context, page.slot(slot), *state.header_fields};
  session.member_count = page.slot(slot).game_count;
  session.selected_item = 1;
  session.shortcut = IsShortcut(rest);
  // A slot the page review has not filled has no copy to show or change.
  if (session.member_count < 1 || session.member_count > session.group.room()) return;

  std::string first_reply = rest;
  if (!session.shortcut) {
    console.BlankLine();
    console.WriteLine(" Choose game by item no. (or type h-help, e-edit, g-get, o, r, or s)");
  }

  while (true) {
    if (!ListMembers(session)) return;
    // ListMembers leaves the last copy's header in the shared record. Without this reload, an edit
    // or get would compare and replace values of the wrong copy whenever the selected one is not
    // last.
    ReloadHeaderFields(session, session.selected_item);

    std::string reply;
    if (!session.shortcut) {
      console.WriteLine(kSeparator);
      console.Write(" Group:" + std::to_string(slot) + " Operation code or select item number > ");
    }
    // The text brought from the page prompt serves once as the first reply and is then cleared;
    // otherwise the loop would repeat it forever instead of reading from the user.
    if (!first_reply.empty()) {
      reply = first_reply;
      first_reply.clear();
    } else {
      reply = ReadLineOrQuit(console, kReplyLength);
    }
    // Comes before the test for an empty reply, so leaving with Enter reaches it as well.
    page.Touch(slot);
    Squeeze(reply);
    if (reply.empty()) return;
    // The reply is noted before it is carried out, so refused commands and a request to quit are
    // in the report too. The group number comes from the first copy's index record, and replies
    // for a group numbered 0 or less are not noted.
    if (context.report != nullptr) {
      const int group = context.index.at(page.slot(slot).member(1).position).group_number;
      if (group > 0) context.report->AddReply(group, reply);
    }
    // A shortcut ends after its one command even when that was refused; Refuse has then already
    // waited for Enter.
    if (!CarryOut(session, reply) || session.shortcut) return;
  }
}

// Accepts "s 3", "s a" or a bare "s". The cleaned copy is upper case, so one test for 'A' covers
// "a" and "all" in either case. The bare form asks for a number only and does not take "a" as an
// answer.
void SelectToggle(GroupSession& session, const std::string& reply) {
  Console& console = session.context.console;
  std::string cleaned = reply;
  CleanReply(cleaned);
  std::string item;
  if (WordCount(cleaned) <= 1) {
    item = AskForArgument(console, ShowSelectHelp,
                          " Type item# for select toggle (or press Enter to exit) > ",
                          kItemReplyLength);
    if (item.empty()) return;
    if (!IsAllDigits(item)) {
      Complain(console, item + " is not a game (item) number");
      return;
    }
  } else {
    item = CutToBytes(WordAt(cleaned, 2), kItemReplyLength);
    if (!IsAllDigits(item)) {
      // The word count above was at least 2, so the second word has a first character to look at.
      if (item[0] == 'A') {
        SelectAllToggle(session);
      } else {
        Complain(console, item + " is not a game (item) number");
      }
      return;
    }
  }
  ToggleMember(session, ItemNumber(item));
}

// A mixed group first becomes all kept, and only a uniform group is flipped. From kept, dropped,
// kept, one call keeps all three and the next drops all three. Reading member 1 relies on
// ReviewGroup having turned away empty groups.
void SelectAllToggle(GroupSession& session) {
  bool all_equal = true;
  const bool first = session.group.member(1).dropped;
  for (int i = 2; i <= session.member_count; ++i) {
    if (session.group.member(i).dropped != first) all_equal = false;
  }
  for (int i = 1; i <= session.member_count; ++i) {
    MemberEntry& member = session.group.member(i);
    member.dropped = all_equal ? !member.dropped : false;
  }
}

// Unlike the other help pages this one does not wait for Enter, because ShowHelp goes on at once
// with a question of its own.
void ShowSampleEntries(Console& console) {
  console.BlankLine();
  WriteLines(console, {
                          " Some sample entries:",
                          "   (a number)   (selects that game, deselects the other)",
                          "   Edit Site    (edit Site field of selected game)",
                          "   e s          (same, but shortened version)",
                          "   e d          (edit Date, etc.)",
                          "   Get Round 3  (Get Round field of game 3 to replace Round",
                          "                 of selected game)",
                          "   g r 3        (same, shortened)",
                          "   g r          (game number can be omitted for simple dup-pair)",
                          "   g LN         (get longest names - use most complete in dup-set)",
                          "   o s          (like Edit but overwrites/replaces)",
                          "   r            (resolve toggle - write games to Resolve.txt)",
                          "   s 3          (select game toggle - does not deselect the other)",
                          "   s a          {select game toggle - selects all or none)",
                          "   x            (select the other game)",
                          "   q            (quit - abandon run)",
                      });
  console.BlankLine();
}

void ShowGetHelp(Console& console) {
  console.BlankLine();
  WriteLines(console,
             {
                 " GET - This option retrieves one field for use in another. The destination",
                 " is always the selected game. Shortened formats (at original prompt) are:",
                 "   g (PGN tag) (item)     eg: g r 3   \"get Round of game 3\"",
                 "   g (PGN tag)            eg: g r     \"get Round of the other game\"",
                 " Special option:",
                 "   g LN    \"get longest names\" - this option checks all the dups in a group",
                 "           and, finding a non-selected game with a longer player name, will",
                 "           use it to replace the respective white/black names of the",
                 "           selected game.",
             });
  PressEnter(console);
}

// Serves both "e" and "o". The rules it gives for asterisks and blanks are those of
// OverwriteField, so the two have to change together.
void ShowEditHelp(Console& console) {
  console.BlankLine();
  WriteLines(console,
             {
                 " EDIT - Edit a PGN field identified by its Tag. Only the selected game",
                 " is edited. Shortened format (at original prompt) is:",
                 "",
                 "   e (PGN tag)            eg: e s     \"edit Site field of selected game\"",
                 "",
                 " (Note: to remove text, underwrite unwanted characters with a row of ******",
                 "  To restore original text, fill complete field with spaces or asterisks.",
                 "",
                 " OVERWRITE - Completely replace a PGN field with new text. Format:",
                 "",
                 "   o (PGN tag)            eg: o s     \"overwrite Site of selected game\"",
             });
  PressEnter(console);
}

void ShowExchangeHelp(Console& console) {
  console.BlankLine();
  console.WriteLine(" EXCHANGE - Select the opposite game (limited to dup pairs).");
  PressEnter(console);
}

// Also handed to AskForArgument as its help page, which fixes the signature. A bare "s" therefore
// shows this text and waits for Enter before the item number is asked for.
void ShowSelectHelp(Console& console) {
  console.BlankLine();
  WriteLines(console,
             {
                 " SELECT - Select (or deselect) games in situations where more than one is",
                 " to be kept (or none at all). This command operates like the regular item",
                 " number select except that it has no effect on the others in the group. A",
                 " typical situation where all games might be kept would be in the case of",
                 " short GM draws.",
                 "",
                 " Prompt:",
                 "",
                 "   s (game#)              eg: s 3     \"select or de-select game 3\"",
                 "   s all                  eg: s a     \"select or de-select all\"",
             });
  PressEnter(console);
}

void ShowResolveHelp(Console& console) {
  console.BlankLine();
  WriteLines(console,
             {
                 " RESOLVE - Flag a group of duplicates to be written to the Resolve file.",
                 " This is most often done when there are conflicts is player names, game",
                 " results, or dates. The resolve flags (R) can be removed by selecting",
                 " Resolve again.",
             });
  PressEnter(console);
}

}  // namespace quillon
