// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/command_line.h"

#include <set>
#include <string>
#include <string_view>

#include "text/strings.h"

namespace quillon {

namespace {

// Turns the words of the command line into one CommandLine record with at most one complaint in
// it. SeparateOptions walks the words, looks each option up in a fixed table and hands it with its
// value to Apply, which checks the value and fills in the field. Once the walk is over and nothing
// was wrong so far, Conflict judges the options of an unattended run against each other. The walk
// goes on after an error, but the first complaint found is the one that stays. The usage and
// version texts are fixed strings kept here as well.
constexpr int kMaxKeys = 8;

// Decides how the word after an option is read: kValue consumes it unless the value came after
// "=", while kNothing leaves it alone and refuses "=".
enum class Takes { kNothing, kValue };

struct Option {
  std::string_view name;
  Takes takes;
  // Only an unattended run takes it.
  bool batch_only;
};

// Another option is one more line here, one in Apply and one in the usage
// text.
constexpr Option kOptions[] = {
    {"--help", Takes::kNothing, false},
    {"-h", Takes::kNothing, false},
    {"--version", Takes::kNothing, false},
    {"--moves-only", Takes::kNothing, false},
    {"--batch", Takes::kNothing, false},
    {"--macro", Takes::kValue, true},
    {"--keys", Takes::kValue, true},
    {"--dup-keys", Takes::kValue, true},
    {"--output", Takes::kValue, true},
    {"--resolve", Takes::kValue, true},
    {"--write-back", Takes::kNothing, true},
    {"--append", Takes::kNothing, true},
    {"--replace", Takes::kNothing, true},
    {"--accept", Takes::kNothing, true},
    {"--accept-doubtful", Takes::kNothing, true},
    {"--rule", Takes::kValue, true},
    {"--report", Takes::kValue, false},
    {"--dropped", Takes::kValue, false},
    {"--merge", Takes::kNothing, false},
    {"--contained", Takes::kNothing, false},
    {"--report-html", Takes::kValue, false},
};

// Matches the whole name exactly, so a shortened "--out" is unknown. The result points into the
// constant table and stays valid for the whole run; it is null when there is no such option.
const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The typed keys of --keys: one reply of the key prompt between commas.
std::vector<std::string> SplitKeys(const std::string& list, std::string& error) {
  // "White,Date 1-4" gives "White" (start 0, comma at 5) and then "Date 1-4" (start 6, no further
  // comma). The error passed in may already hold an earlier complaint; the loop then returns no
  // keys at its first pass.
  std::vector<std::string> keys;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    std::string key =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string cleaned = key;
    CleanReply(cleaned);
    // This also catches a comma at the end: with "White," the second pass starts at the end of the
    // list and cuts out an empty key.
    if (cleaned.empty()) {
      error = "--keys: an empty key in \"" + list + "\"";
    } else if (cleaned == "H") {
      // The key just read is not in the list yet, so keys.back() is the one before it: in
      // "A,White" the complaint comes when "White" is read, while "White,A" passes.
      error = "--keys: \"H\" asks for help at the key prompt and is no key";
    } else if (!keys.empty() && IsMacroLetterReply(keys.back())) {
      error = "--keys: nothing may follow the macro letter " + keys.back();
    }
    if (!error.empty()) return {};
    // A macro letter is stored in its cleaned form because IsMacroLetterReply compares exactly and
    // is asked about the stored keys later. Any other key keeps the text as it was typed.
    keys.push_back(cleaned.size() == 1 && cleaned[0] >= 'A' && cleaned[0] <= 'D' ? cleaned : key);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // A closing macro letter counts towards the limit too. The messages here and at --dup-keys spell
  // out the 8, so they have to change along with kMaxKeys.
  if (keys.size() > kMaxKeys) error = "--keys: at most 8 keys, not " + std::to_string(keys.size());
  return keys;
}

// The whole number of a value, or -1 when it is none.
int WholeNumber(const std::string& value) {
  // Four digits at most keep the number within 9999, far inside an int, so "12345" is refused
  // here. The -1 lies outside the ranges both callers accept, so their range check reports it.
  if (value.empty() || value.size() > 4 || !IsAllDigits(value)) return -1;
  return TextToInt(value);
}

// Writes its complaint over whatever line.error holds; the caller puts an earlier one back. A name
// that is in the option table but has no branch here would be accepted and do nothing.
void Apply(std::string_view name, const std::string& value, CommandLine& line) {
  std::string& error = line.error;
  if (name == "--help" || name == "-h") {
    line.help = true;
  } else if (name == "--version") {
    line.version = true;
  } else if (name == "--moves-only") {
    line.moves_only = true;
  } else if (name == "--merge") {
    line.merge = true;
  } else if (name == "--contained") {
    line.contained = true;
  } else if (name == "--batch") {
    line.batch = true;
  } else if (name == "--macro") {
    std::string letter = value;
    CleanReply(letter);
    // On a bad letter the macro field stays 0, which the rest of the code reads as not given.
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'D') {
      error = "--macro takes A, B, C or D, not \"" + value + "\"";
    } else {
      line.macro = letter[0];
    }
  } else if (name == "--keys") {
    line.keys = SplitKeys(value, error);
  } else if (name == "--dup-keys") {
    line.dup_keys = WholeNumber(value);
    if (line.dup_keys < 0 || line.dup_keys > kMaxKeys) {
      error = "--dup-keys takes a number from 0 to 8, not \"" + value + "\"";
    }
  } else if (name == "--output") {
    line.output = value;
  } else if (name == "--resolve") {
    line.resolve = value;
  } else if (name == "--report") {
    line.report = value;
  } else if (name == "--report-html") {
    line.report_html = value;
  } else if (name == "--dropped") {
    line.dropped = value;
  } else if (name == "--write-back") {
    line.write_back = true;
  } else if (name == "--append" || name == "--replace") {
    const ExistingFile wanted = name == "--append" ? ExistingFile::kAppend : ExistingFile::kReplace;
    // kAsk means that neither option has been seen yet. Repeating the same one is harmless; only
    // the other one is a contradiction.
    if (line.existing != ExistingFile::kAsk && line.existing != wanted) {
      error = "--append and --replace do not go together";
    }
    line.existing = wanted;
  } else if (name == "--accept") {
    line.accept = true;
  } else if (name == "--accept-doubtful") {
    line.accept_doubtful = true;
  } else if (name == "--rule") {
    line.rule = WholeNumber(value);
    if (line.rule < 1 || line.rule > 4) error = "--rule takes 1, 2, 3 or 4, not \"" + value + "\"";
  }
}

// The macro the run ends up with: --macro, or a macro letter closing --keys.
char EffectiveMacro(const CommandLine& line) {
  // "--keys White,B" gives 'B' and "--keys White,Date" gives 0. Conflict has already refused
  // --macro together with --keys when it asks, so the order of the two tests does not matter
  // there.
  if (line.macro != 0) return line.macro;
  if (!line.keys.empty() && IsMacroLetterReply(line.keys.back())) return line.keys.back()[0];
  return 0;
}

// Options that each are fine but do not make one run together.
std::string Conflict(const CommandLine& line) {
  // In a dialogue none of these combinations is checked here. The first rule broken gives the
  // message, and empty text means the options fit together.
  if (!line.batch) return {};
  if (line.macro != 0 && !line.keys.empty()) return "--macro and --keys do not go together";
  if (line.macro == 0 && line.keys.empty()) return "--batch needs --macro or --keys";
  // From here on exactly one of --macro and --keys is given. The macro is 0 for typed keys without
  // a closing letter, so the tests against 'A' below refuse those runs as well.
  const char macro = EffectiveMacro(line);
  if (line.write_back && !line.output.empty()) {
    return "--write-back and --output do not go together";
  }
  if (line.write_back && line.existing == ExistingFile::kAppend) {
    return "--write-back and --append do not go together";
  }
  if (line.accept && macro != 'A') return "--accept is for macro A (use --rule for B, C and D)";
  if (line.merge && macro != 'A') return "--merge joins the copies of macro A only";
  if (line.contained && macro != 'A') return "--contained joins the copies of macro A only";
  // As --accept has passed the macro test above, this also ties --accept-doubtful to macro A.
  if (line.accept_doubtful && !line.accept) return "--accept-doubtful needs --accept";
  if (line.rule != 0 && (macro < 'B' || macro > 'D')) {
    return "--rule is for macros B, C and D (use --accept for A)";
  }
  // A count of 0 is the same as leaving the option out, so "--dup-keys 0" passes with a macro too.
  if (line.dup_keys != 0 && (line.keys.empty() || macro != 0)) {
    return "--dup-keys is for typed keys without a macro letter";
  }
  // With "White,Date 1-4" there are two keys, so 2 is the highest count accepted. The cast keeps
  // the comparison between signed numbers.
  if (line.dup_keys > static_cast<int>(line.keys.size())) {
    return "--dup-keys " + std::to_string(line.dup_keys) + " is more than the " +
           std::to_string(line.keys.size()) + " keys given";
  }
  // The first entry of files is the program's own path, so one input file makes a size of 2.
  if (line.files.size() < 2) return "--batch needs the input file";
  if (line.files.size() > 2)
    return "--batch takes one input file, not " + std::to_string(line.files.size() - 1);
  return {};
}

}  // namespace

// Compares exactly, so the reply must have been through CleanReply first; a small "a" is no macro
// letter here.
bool IsMacroLetterReply(const std::string& key) {
  return key.size() == 1 && key[0] >= 'A' && key[0] <= 'D';
}

CommandLine SeparateOptions(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Holds views of the names in the constant option table, not of the words, so they cannot
  // dangle.
  std::set<std::string_view> given;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // The program's path is kept first whatever it begins with. A lone "-" is too short to be an
    // option and counts as a file argument.
    if (i == 0 || options_end || word.size() < 2 || word[0] != '-') {
      line.files.push_back(word);
      continue;
    }
    if (word == "--") {
      options_end = true;
      continue;
    }
    // Only the first "=" divides: "--output=x.pgn" has it at 8, giving "--output" and "x.pgn", and
    // a later "=" belongs to the value. Without one, substr takes the whole word.
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    const Option* option = FindOption(name);
    if (option == nullptr) {
      // The walk continues, so a --help further on is still recorded next to the complaint.
      if (line.error.empty()) line.error = "unknown option " + name;
      continue;
    }
    std::string value;
    if (option->takes == Takes::kValue) {
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // Moving i on keeps the value from being read again as an option or a file. The word is
        // taken as it stands, even when it begins with "-".
        value = arguments[++i];
      } else {
        if (line.error.empty()) line.error = name + " needs a value";
        continue;
      }
      if (value.empty() && line.error.empty()) line.error = name + " needs a value";
    } else if (equals != std::string::npos) {
      if (line.error.empty()) line.error = name + " takes no value";
      continue;
    }
    // A second value would silently win over the first: a script that
    // builds its command line from pieces is told instead.
    if (option->takes == Takes::kValue && !given.insert(option->name).second &&
        line.error.empty()) {
      line.error = std::string(option->name) + " is given twice";
    }
    if (option->batch_only) line.uses_batch_option = name;
    // Apply may replace the complaint with its own, so the earlier one is saved and restored to
    // keep the first.
    std::string before = line.error;
    Apply(name, value, line);
    if (!before.empty()) line.error = before;
  }
  // This must be asked apart from Conflict, which says nothing when --batch is missing.
  if (line.error.empty() && !line.batch && !line.uses_batch_option.empty()) {
    line.error = line.uses_batch_option + " needs --batch";
  }
  if (line.error.empty()) line.error = Conflict(line);
  return line;
}

// The defaults, limits and option names in this text are written by hand and do not follow the
// option table or the constants.
std::string UsageText() {
  return "Usage: quillon [options] [file]\n"
         "       quillon --batch (--macro A|B|C|D | --keys LIST) [options] file\n"
         "\n"
         "Sorts a file of chess games (PGN, or text of the same shape, any number of\n"
         "games) and helps you keep one copy of each duplicate, in a dialogue on the\n"
         "terminal. \"h\" shows help at the prompts; \"q\" ends the program at almost\n"
         "every prompt.\n"
         "\n"
         "  file          the games to sort: a name relative to the current folder,\n"
         "                or a full path. Without it the program offers Trial.txt,\n"
         "                or the file the last run wrote. A name starting with \"-\"\n"
         "                goes after \"--\" or as ./name.\n"
         "  -h, --help    show this text and exit\n"
         "  --version     show the version and exit\n"
         "  --moves-only  find copies whose moves agree though comments, clocks and\n"
         "                move numbers differ\n"
         "  --merge       macro A: the copy kept of a game takes the tags the others\n"
         "                add and the move text with the most comments and clocks\n"
         "                (implies --moves-only)\n"
         "  --contained   as --moves-only, and under macro A a game whose moves are\n"
         "                the start of a longer game's (same players, 20 plies or\n"
         "                more) joins that game's group\n"
         "  --report FILE write a JSON Lines report of every game and its fate\n"
         "  --report-html FILE  write the run as one page for a browser: every group\n"
         "                with its copies side by side, what was kept and why\n"
         "  --dropped FILE  write every game the run drops to FILE as well\n"
         "\n"
         "Unattended runs (nothing is asked, nothing is read from the terminal, no\n"
         "settings file is read or written; messages go to standard error):\n"
         "  --batch       run without a dialogue; needs --macro or --keys\n"
         "  --macro L     macro A, B, C or D\n"
         "  --keys LIST   typed sort keys, comma-separated as at the key prompt,\n"
         "                e.g. \"White,Date 1-4\"\n"
         "  --dup-keys N  with --keys: the leading keys that make a duplicate\n"
         "  --output FILE the sorted games (default TrialOut.txt)\n"
         "  --resolve FILE  games set aside (default Resolve.txt)\n"
         "  --write-back  write the sorted games over the input\n"
         "  --append, --replace  what to do with an output file that exists (one\n"
         "                of them is needed when it does)\n"
         "  --accept      macro A: keep the preselected copy of every group; groups\n"
         "                marked \"?\" keep every copy unless --accept-doubtful\n"
         "  --accept-doubtful  with --accept: the \"?\" groups too\n"
         "  --rule N      macros B-D: let rule N decide (1 random, 2 longest game,\n"
         "                3 header content, 4 combination); a set it cannot decide\n"
         "                keeps all its games\n"
         "  Without --accept or --rule every copy is kept (a dry run).\n"
         "\n"
         "Files it writes in the current folder (other names can be typed):\n"
         "  TrialOut.txt  the sorted games; an existing file is appended to unless\n"
         "                you choose to overwrite it or cancel\n"
         "  Resolve.txt   games set aside for later study, when there are any\n"
         "  Quillon.INI   the settings kept between runs\n"
         "\n"
         "Exit status: 0 done (also after a quit), 1 stopped by an error, 2 wrong\n"
         "options, 3 the input could not be read or held no game.\n"
         "\n"
         "More: man quillon\n";
}

// The number also stands in kProgramVersion in file_selection.cpp, which the banner shows, so both
// have to change together.
std::string VersionLine() { return "quillon 4.0\n"; }

}  // namespace quillon
