// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialogue that picks the input file (the games to sort) and the output
// file, with defaults that follow the last run: the newer of the two files
// is offered as input, a written-back file again as both.

#include <string>
#include <string_view>
#include <vector>

#include "dialogue/io_unit.h"
#include "settings/run_rec.h"

namespace quillon {

constexpr char kDefaultInputName[] = "Trial.txt";
constexpr char kDefaultOutputName[] = "TrialOut.txt";

// The names the dialogue works on. `last_created` marks the input as the
// file the last run wrote; the next display of the names shows it once.
struct FileChoice {
  std::string input_name = kDefaultInputName;
  std::string output_name = kDefaultOutputName;
  bool last_created = false;
  // The settings file, which the output may not be (empty: no such rule).
  std::string settings_file_name{};
};

// Sets the default names before the dialogue: from the command line, else a
// file written back over itself, else the newer of input and output (the
// names are exchanged when the output is newer).
void ChooseDefaultFiles(const IOUnit& io, const std::vector<std::string>& arguments,
                        RunRec& settings, FileChoice& choice);

// The whole dialogue: defaults, banner, the input and output prompts and the
// backup question when the input is written back. Sets the names in `choice`
// and the written-back fields of `settings`. "q" ends the program.
void ChooseFiles(const IOUnit& io, const std::vector<std::string>& arguments, RunRec& settings,
                 FileChoice& choice);

// Writes the input name (and with `with_output` the output and resolve
// names) between blank lines; clears the last-created mark.
void ShowFileNames(Console& console, FileChoice& choice, const RunRec& settings, bool with_output);

// The help text of the file prompts, then a wait for Enter.
void ShowFileHelp(Console& console);

// A reply that starts with a blank or holds "*" edits `current` by position:
// each blank takes the character of `current` above it, then every "*" is
// dropped. Other replies, and replies shorter than 2, stay as they are.
std::string UnderwriteMerge(const std::string& reply, const std::string& current);

// The input name for a reply (empty: `default_name`), completed with a
// default extension; asks for corrections while no such file exists or the
// name is longer than the system takes. Returns the full name.
std::string CheckInputName(const IOUnit& io, const std::string& reply,
                           const std::string& default_name);

// The output name for a reply (empty: `default_name`; ".txt" added to a name
// without "."); asks for corrections while the path cannot be written or
// is longer than the system takes or names the settings file.
std::string CheckOutputName(const IOUnit& io, const std::string& reply,
                            const std::string& default_name,
                            const std::string& settings_file_name = "");

// What stands under a name that is no regular file, as the end of a
// " File <name>" line (" is a folder", " is a FIFO", ...); empty for a
// regular file or nothing at all.
std::string KindComplaint(const IOUnit& io, const std::string& name);

// What is wrong with an output name, as the end of a " File <name>" line
// (" has bad path", " is a folder", " may not be written", ...); empty
// when it can be used. The settings file is refused when named.
std::string OutputRefusal(const IOUnit& io, const std::string& name,
                          const std::string& settings_file_name);

// What is wrong with `name` given with `option` (--dropped, --report) for a
// file the run writes besides the output: one of `others` (the input, the
// output, ...) or an OutputRefusal. Empty when it can be used; otherwise
// the one line that says so.
std::string SideFileComplaint(const IOUnit& io, const std::string& option, const std::string& name,
                              const std::vector<std::string>& others);

// Lets the user edit an output name while it cannot be used: a bad or too
// long name, the settings file, no regular file, a file the user may not
// write, a path that cannot be written. Each refusal says which.
void EditUntilUsableOutput(const IOUnit& io, std::string& name,
                           const std::string& settings_file_name);

// When the games do not hold all of the input (`why` says how: "was not
// read to its end"), writing it back would drop the rest: says so and asks
// for another output name until it is another file.
std::string AskOtherOutputName(const IOUnit& io, const std::string& input_name,
                               const std::string& output_name,
                               const std::string& settings_file_name, std::string_view why);

}  // namespace quillon
