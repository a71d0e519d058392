#include "run/command_line.h"

namespace quillon {

namespace {

struct Option {
  const char* name;
  bool CommandLine::*flag;
};

// Another option is one more line here (and one in the usage text).
constexpr Option kOptions[] = {
    {"--help", &CommandLine::help},
    {"-h", &CommandLine::help},
    {"--version", &CommandLine::version},
    {"--moves-only", &CommandLine::moves_only},
};

}  // namespace

CommandLine SeparateOptions(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Option* option = nullptr;
    if (i > 0) {
      for (const Option& candidate : kOptions) {
        if (arguments[i] == candidate.name) option = &candidate;
      }
    }
    if (option != nullptr) {
      line.*(option->flag) = true;
    } else {
      line.files.push_back(arguments[i]);
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: quillon [options] [file]\n"
         "\n"
         "Sorts a file of chess games (PGN, or text of the same shape) and helps\n"
         "remove its duplicates, in a dialogue on the terminal: \"q\" ends it at\n"
         "almost every prompt, \"h\" shows help there.\n"
         "\n"
         "  file          the games to sort, at most 4000; a name is taken from the\n"
         "                folder you are in unless it holds a path. Without it the\n"
         "                program offers Trial.txt, or the file the last run wrote.\n"
         "  -h, --help    show this text and exit\n"
         "  --version     show the version and exit\n"
         "  --moves-only  find copies whose moves agree though comments, clocks and\n"
         "                move numbers differ\n"
         "\n"
         "Files, in the folder you are in unless you name another:\n"
         "  TrialOut.txt  the sorted games (asked for; an existing file is appended\n"
         "                to, overwritten or kept, as you choose)\n"
         "  Resolve.txt   games set aside for later study (asked for when needed)\n"
         "  Quillon.INI   the settings kept between runs\n"
         "\n"
         "More: man quillon\n";
}

std::string VersionLine() { return "quillon 4.0\n"; }

}  // namespace quillon
