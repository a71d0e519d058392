// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: the options, wherever they stand, apart from the file
// arguments. Options never count as input parameters. An unattended run
// (--batch) takes every choice from here.

#include <string>
#include <vector>

namespace quillon {

// What an unattended run does with an output, resolve or dropped file that
// exists already.
enum class ExistingFile { kAsk, kAppend, kReplace };

struct CommandLine {
  // The program's own path (argv[0]) followed by the file arguments only.
  std::vector<std::string> files;
  bool help = false;
  bool version = false;
  bool moves_only = false;
  bool merge = false;  // implies moves_only
  bool contained = false;

  bool batch = false;
  // 'A' to 'D', or 0 when no --macro was given.
  char macro = 0;
  // --keys: the typed sort keys, one reply of the key prompt each; empty
  // when not given.
  std::vector<std::string> keys;
  // --dup-keys: how many leading typed keys make two games duplicates.
  int dup_keys = 0;
  std::string output;
  std::string resolve;
  std::string report;
  // --report-html: the page of the run for a browser.
  std::string report_html;
  std::string dropped;
  bool write_back = false;
  ExistingFile existing = ExistingFile::kAsk;
  bool accept = false;
  bool accept_doubtful = false;
  // --rule: 1 to 4, 0 when not given.
  int rule = 0;

  // The first option given that only an unattended run takes; empty when
  // none was.
  std::string uses_batch_option;

  // The one-line complaint about a wrong or conflicting option; empty when
  // the command line is good.
  std::string error;
};

// Splits argv (arguments[0] is the program's own path) into the options and
// the file arguments. A word starting with "-" that is no option, a missing
// or bad value and options that do not go together set `error` (the first
// one found). After "--" every word is a file argument. A value follows its
// option as the next word or after "=" ("--output=x.pgn").
CommandLine SeparateOptions(const std::vector<std::string>& arguments);

// True for a key reply that is a macro letter ("A" to "D", as cleaned).
bool IsMacroLetterReply(const std::string& key);

// What --help and -h print: what the program does, how it is started, the
// files it reads and writes, where to read more.
std::string UsageText();

// What --version prints.
std::string VersionLine();

}  // namespace quillon
