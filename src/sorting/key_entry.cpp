// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/key_entry.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "dialogue/dialogue.h"
#include "gametext/tags.h"
#include "sorting/macros.h"
#include "text/strings.h"

namespace quillon {
namespace {

// Turns typed replies, or a ready list of them, into the sort key table. EnterSortKeys takes an
// opening reply, which installs a macro, shows help or is empty, and then prompts for keys;
// EnterSortKeysFromList does without the prompts. Both pass key replies through TakeKeyReply, so a
// reply sets a key the same way in either. The key count goes up before a key is filled, so the
// table must come with a count of 0. The duplicate key count is set last, because the key count
// limits it.
constexpr std::size_t kMacroHelpReplyLength = 9;

// The four abbreviations named here are the substrings SetKeyFromReply looks for, so the two must
// change together.
constexpr std::string_view kSortKeyHelpTop[] = {
    "",
    " Enter up to 8 Sort Keys. The input order determines major",
    " to minor sorting",
    "",
    "   (pgnTag) [fmCol-toCol]    <--PGN format for headers",
    "   Notation [fmMove-toMove]  <--format for notation",
    "",
    "  (abbreviations possible: NOTA, RAND, INVE, HEAD)",
    "",
    " Sort Key Samples:",
    "   White                <--defaults to columns 1-9999",
    "   Black 5              <--defaults to columms 5-9999",
    "   ECO 1-3              <--sort on first 3 cols. of ECO",
    "   Notation             <--sorts using full notation",
    "   Notation 24-27       <--sorts on White move 24 thru 27 Black",
    "   Notation 24b-27w     <--sorts on Black move 24 thru 27 White",
    "   Random               <--randomizes games (if first key)",
    "   Invert               <--inverts other sorts (if first key)",
    "   Header 1-10          <--non-PGN header sort (1st 10 characters)",
    "",
};

constexpr std::string_view kMacroHelpPrompt =
    " For help on \"dup\" killing macros, Enter M (else Press Enter) > ";

// The move ranges are text only; InstallMacro takes its windows from the macro entry, so a changed
// window needs a changed line here too.
constexpr std::string_view kMacroHelp[] = {
    "",
    " There are four macros, each identified by a single letter: A, B, C, or D.",
    " Generally, two passes, using first macro A and then macro C, should be",
    " adequate to eliminate 99% of duplicated games. To call a macro, enter the",
    " single letter (only) as a response to \"Sort Key 1 > \"",
    "",
    " Macros:",
    "   A - auto/semi-auto full-dup elimination",
    "   B - partial dups (short games) checking moves 17w-20b",
    "   C - partial dups (normal)                     21w-24b",
    "   D - partial dups (extended check)             25w-28b",
    "",
    " (Other basic PGN fields are displayed with each macro.  )",
    " (The macro letter can be entered when the program starts)",
};

constexpr std::string_view kDuplicateHelp[] = {
    "",
    " Duplicate Checking:",
    "",
    " Games are considered duplicates if one or more of the intial sort keys",
    " are equal. If there are 5 sort keys and 3 is entered, the first three",
    " sort keys will become the dup criteria. If no entry is made, there is no",
    " dup checking.",
};

constexpr std::string_view kKeyHelp[] = {
    "",
    " Enter a PGN tag name (such as \"white\" or \"black\") or a keyword/modifier",
    " like Nota, Invert, or Random. Nota can be followed by a move range.",
};

template <std::size_t N>
void WriteLines(Console& console, const std::string_view (&lines)[N]) {
  for (std::string_view line : lines) console.WriteLine(line);
}

// Capitals only, and nothing beside the letter: "AB" is taken as a key name.
bool IsMacroLetter(const std::string& reply) {
  return reply.size() == 1 && reply[0] >= 'A' && reply[0] <= 'D';
}

// Searches from the start again after each replacement, so runs shrink fully: "---" becomes "--",
// then "-". The loop ends only if `to` does not contain `from` and `from` is not empty.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from)) {
    s.replace(at, from.size(), to);
  }
}

// Typed numbers may exceed the 16-bit fields; saturating keeps their meaning
// ("beyond any text") instead of wrapping to a negative value.
std::int16_t ToField(std::int32_t value) {
  // A typed 40000 becomes 32767.
  constexpr std::int32_t kMax = std::numeric_limits<std::int16_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(std::clamp(value, kMin, kMax));
}

// A from of 1 or less means the start, a to of 1 or less the end; a reversed
// pair is put in order.
void NormaliseRange(std::int32_t from, std::int32_t to, SortKey& key) {
  if (from <= 1) from = 1;
  // The default end goes in before the swap; otherwise "5" with no end would be put in order as a
  // range that ends at 5. A typed 10-3 becomes 3 to 10.
  if (to <= 1) to = kDefaultKeyTo;
  if (from > to) std::swap(from, to);
  key.from = ToField(from);
  key.to = ToField(to);
}

void ReadMoveRange(const std::string& range_text, SortKey& key) {
  key.ply_range = true;
  std::string to_text = WordAt(range_text, 2);
  // An end without a side takes in Black's move, so "24-27" runs through Black's move 27, while
  // "24b-27w" keeps the sides it names.
  if (to_text.find('B') == std::string::npos && to_text.find('W') == std::string::npos) {
    to_text += "B";
  }
  const std::string from_text = WordAt(range_text, 1);
  NormaliseRange(PlyOfText(from_text), PlyOfText(to_text), key);
}

void ShowSortKeyHelp(Console& console) {
  WriteLines(console, kSortKeyHelpTop);
  const std::string reply = ReadReply(console, kMacroHelpPrompt, kMacroHelpReplyLength);
  CheckQuit(console, reply);
  // Enter skips the macro help; any other reply that gets past CheckQuit shows it, not just M.
  if (reply.empty()) return;
  WriteLines(console, kMacroHelp);
}

// Takes a typed key reply (cleaned) as key `k`: a macro letter installs the
// macro, anything else sets the key. True for a macro letter.
bool TakeKeyReply(std::string reply, int k, SortKeyTable& table, RunOptions& options) {
  // This must come before the key is set: SetKeyFromReply counts words and splits the range at one
  // dash, and "24 - 27" would be three words.
  CloseUpDashes(reply);
  if (IsMacroLetter(reply)) {
    InstallMacro(reply[0], table, options);
    return true;
  }
  SetKeyFromReply(reply, table.key(k), table);
  return false;
}

// Reads keys until an empty reply, a macro letter or the eighth key.
// Returns true when a macro letter was given.
bool EnterKeys(Console& console, SortKeyTable& table, RunOptions& options) {
  while (table.key_count < kMaxSortKeys) {
    // Counted before the reply is read, since the count is also the number in the prompt; an empty
    // reply takes it back below.
    ++table.key_count;
    const int k = table.key_count;
    std::string reply;
    // H asks again for the same key, so reading help uses up no key number.
    for (;;) {
      reply = ReadReply(console, " Sort Key " + std::to_string(k) + " > ");
      CheckQuit(console, reply);
      CleanReply(reply);
      if (reply != "H") break;
      WriteLines(console, kKeyHelp);
    }
    if (reply.empty()) {
      --table.key_count;
      return false;
    }
    // A macro letter counts at any prompt, not just the first. InstallMacro has then named all
    // eight keys, so there is nothing left to ask.
    if (TakeKeyReply(reply, k, table, options)) return true;
  }
  return false;
}

}  // namespace

void InstallMacro(char letter, SortKeyTable& table, RunOptions& options) {
  const MacroEntry* macro = MacroForLetter(letter);
  // An unknown letter leaves the table and the options as they were.
  if (macro == nullptr) return;
  SortKey& first = table.key(1);
  first.tag_name = "NOTA";
  if (macro->partial()) {
    first.ply_range = true;
    first.from = macro->window_first_ply;
    first.to = macro->window_last_ply;
  }
  for (int k = 2; k <= kMaxSortKeys; ++k) {
    // The macro lists names from key 2 on, as key 1 is the move text: key 2 takes entry 0, key 8
    // entry 6.
    table.key(k).tag_name = std::string(macro->key_names[k - 2]);
  }
  table.key_count = kMaxSortKeys;
  options.macro = macro->macro;
}

// Leaves a typed range as one word: "24 -- 27" becomes "24 - 27", then "24- 27", then "24-27".
void CloseUpDashes(std::string& reply) {
  ReplaceAll(reply, "--", "-");
  ReplaceAll(reply, " -", "-");
  ReplaceAll(reply, "- ", "-");
}

void SetKeyFromReply(const std::string& reply, SortKey& key, SortKeyTable& table) {
  const int words = WordCount(reply);
  key.tag_name = WordAt(reply, 1).substr(0, kTagNameLength);

  // The range is what remains once the name is taken out, so that the name is not read as the
  // first number. "ECO 1-3" leaves "1-3", and the dash turned into a blank makes it the two words
  // "1 3".
  std::string range_text = reply.substr(0, kTagNameLength);
  if (!key.tag_name.empty()) {
    const std::size_t at = range_text.find(key.tag_name);
    if (at != std::string::npos) range_text.erase(at, key.tag_name.size());
  }
  Squeeze(range_text);
  if (const std::size_t dash = range_text.find('-'); dash != std::string::npos) {
    range_text[dash] = ' ';
  }

  // A name counts as a keyword when it contains one, so "NOTATION" and
  // "ANNOTATOR" both mean the move text.
  const std::string& name = key.tag_name;
  // The first keyword found wins. The name is cut to its four-letter form because other code
  // compares it whole, as duplicate marking does with "NOTA".
  if (name.find("NOTA") != std::string::npos) {
    key.tag_name = "NOTA";
    if (words > 1) ReadMoveRange(range_text, key);
  } else if (name.find("RAND") != std::string::npos) {
    key.tag_name = "RAND";
  } else if (name.find("HEAD") != std::string::npos) {
    key.tag_name = "HEAD";
  } else if (name.find("INVE") != std::string::npos) {
    key.tag_name = "INVE";
    table.invert = true;
  }

  // A move range is already stored in plies and must not be read again as columns. A reply of one
  // word leaves the key's range untouched.
  if (!key.ply_range && words > 1) {
    NormaliseRange(TextToInt(WordAt(range_text, 1)), TextToInt(WordAt(range_text, 2)), key);
  }
}

void EnterSortKeys(Console& console, int game_count, SortKeyTable& table, RunOptions& options) {
  console.BlankLine();
  console.WriteLine(" " + std::to_string(game_count) + " games read");

  std::string reply;
  // A blank start letter means none was given. Otherwise the letter stands in for the typed reply
  // and goes through the same checks.
  if (table.start_macro_letter == ' ') {
    console.BlankLine();
    reply = ReadReply(console, " H for Help / Macro letter / or Press Enter > ");
  } else {
    reply = std::string(1, table.start_macro_letter);
  }
  CleanReply(reply);
  // Only the first character is looked at, so a longer word that begins with Q also ends the run
  // here.
  if (!reply.empty() && (reply[0] == '0' || reply[0] == 'Q')) QuitProgram(console);

  bool macro = false;
  bool help_shown = false;
  if (IsMacroLetter(reply)) {
    InstallMacro(reply[0], table, options);
    macro = true;
  } else if (!reply.empty()) {
    // Whatever else was typed is not kept as a key: a tag name entered here brings up the help and
    // has to be typed again at the first key prompt.
    ShowSortKeyHelp(console);
    help_shown = true;
  }

  if (!macro) {
    console.BlankLine();
    console.WriteLine(" Enter Sort Keys or Macro letter (press Enter when done)");
    console.BlankLine();
    macro = EnterKeys(console, table, options);
  }

  // Reached when the very first key prompt gets an empty reply.
  if (table.key_count == 0) {
    console.BlankLine();
    console.WriteLine(" No keys to sort--run ended");
    PressEnter(console);
    QuitProgram(console);
  }

  // This explains the question that follows, which a macro run never gets to.
  if (help_shown && !macro) WriteLines(console, kDuplicateHelp);

  if (macro) {
    // Under a macro, games are duplicates on the move text alone; the other seven keys only order
    // them.
    table.dup_key_count = 1;
    return;
  }

  console.BlankLine();
  const std::string count_reply =
      ReadReply(console, " Check for duplicates on keys 1 to ? (or press Enter) > ");
  CheckQuit(console, count_reply);
  const std::int32_t count = TextToInt(count_reply);
  // With three keys, 5 becomes 3 and a negative number 0. At 0, SameDuplicate finds no pair alike.
  table.dup_key_count =
      static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, table.key_count));
}

// Nothing here asks, shows help or quits: "H" would be a key name, and a list without keys returns
// with a key count of 0.
void EnterSortKeysFromList(Console& console, int game_count,
                           const std::vector<std::string>& replies, int dup_key_count,
                           SortKeyTable& table, RunOptions& options) {
  console.BlankLine();
  console.WriteLine(" " + std::to_string(game_count) + " games read");
  for (const std::string& typed : replies) {
    if (table.key_count == kMaxSortKeys) break;
    std::string reply = typed;
    CleanReply(reply);
    // An empty entry ends the list as Enter does at the prompts; entries after it, or after the
    // eighth key, are ignored.
    if (reply.empty()) break;
    ++table.key_count;
    if (TakeKeyReply(reply, table.key_count, table, options)) {
      // A macro letter overrides the dup_key_count passed in, and the rest of the list is not
      // read.
      table.dup_key_count = 1;
      return;
    }
  }
  table.dup_key_count =
      static_cast<std::int16_t>(std::clamp<std::int32_t>(dup_key_count, 0, table.key_count));
}

}  // namespace quillon
