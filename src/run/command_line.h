#pragma once
// The command line: the options, wherever they stand, apart from the file
// arguments. Options never count as input parameters.

#include <string>
#include <vector>

namespace quillon {

struct CommandLine {
  // The program's own path (argv[0]) followed by the file arguments only.
  std::vector<std::string> files;
  bool help = false;
  bool version = false;
  bool moves_only = false;
  bool contained = false;
};

// Splits argv (arguments[0] is the program's own path) into the options and
// the file arguments; anything that is not an option is a file argument.
CommandLine SeparateOptions(const std::vector<std::string>& arguments);

// What --help and -h print: what the program does, how it is started, the
// files it reads and writes, where to read more.
std::string UsageText();

// What --version prints.
std::string VersionLine();

}  // namespace quillon
