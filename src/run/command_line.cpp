#include "run/command_line.h"

namespace quillon {

namespace {

struct Option {
  const char* name;
  bool CommandLine::*flag;
};

// Another option is one more line here (and one in the usage text).
constexpr Option kOptions[] = {
    {"--help", &CommandLine::help},           {"-h", &CommandLine::help},
    {"--version", &CommandLine::version},     {"--moves-only", &CommandLine::moves_only},
    {"--contained", &CommandLine::contained},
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
         "Sorts a file of chess games (PGN, or text of the same shape, at most 4000\n"
         "games) and helps you keep one copy of each duplicate, in a dialogue on the\n"
         "terminal. \"h\" shows help at the prompts; \"q\" ends the program at almost\n"
         "every prompt.\n"
         "\n"
         "  file          the games to sort: a name relative to the current folder,\n"
         "                or a full path. Without it the program offers Trial.txt,\n"
         "                or the file the last run wrote.\n"
         "  -h, --help    show this text and exit\n"
         "  --version     show the version and exit\n"
         "  --moves-only  find copies whose moves agree though comments, clocks and\n"
         "                move numbers differ\n"
         "  --contained   as --moves-only, and under macro A a game whose moves are\n"
         "                the start of a longer game's (same players, 20 plies or\n"
         "                more) joins that game's group\n"
         "\n"
         "Files it writes in the current folder (other names can be typed):\n"
         "  TrialOut.txt  the sorted games; an existing file is appended to unless\n"
         "                you choose to overwrite it or cancel\n"
         "  Resolve.txt   games set aside for later study, when there are any\n"
         "  Quillon.INI   the settings kept between runs\n"
         "\n"
         "More: man quillon\n";
}

std::string VersionLine() { return "quillon 4.0\n"; }

}  // namespace quillon
