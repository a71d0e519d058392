// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/reader.h"

#include <memory>
#include <string>
#include <vector>

#include "gametext/game_reader.h"

namespace quillon {

namespace reading {

// Fills a GameTable from a named file or from a string, giving false with a message when reading
// fails or no game is found. A file is opened by ranges if it can be, then read in parts on
// several threads or as one run of lines; otherwise it is opened as plain lines. The single-reader
// paths clear the table and go through ReadOnto, which ReadInParts also uses to finish a file from
// a part it cannot join.
std::string CannotOpenMessage(int error, const std::string& name) {
  return "I/O Result : " + IntToZeroPadded(static_cast<std::int16_t>(error), 3) +
         " Could not open " + name;
}

// Adds to the games already in the table; `lines_before` counts the lines those came from, so
// numbering carries on from there.
bool ReadOnto(const TextProblemSink& report, LineSource& source, const std::string& name,
              GameTable& games, std::string& message, bool& reached_end, const ReadHow& how,
              Progress* progress, std::int64_t lines_before) {
  // Taken before reading, because afterwards the source stands at its end in any case. The count
  // matters when earlier parts are joined already: nothing left to read then does not mean an
  // empty file.
  const bool empty = source.AtEnd() && games.count() == 0;
  reached_end = true;
  if (!source.AtEnd()) {
    // ReadInParts may have reserved room for the joined parts already.
    if (games.entries.capacity() == 0) games.entries.reserve(256);
    GameReader reader(report, source, how, lines_before);
    reader.ReadGames(games, progress);
  }
  // A read that failed part way would otherwise look like the end of the
  // file: the games after it would be missing without a word, and an output
  // written over the input would lose them.
  if (source.ReadError() != 0) {
    reached_end = false;
    FreeGameTable(games);
    message = CannotOpenMessage(source.ReadError(), name);
    return false;
  }
  if (empty) {
    message = "File " + name + " does not hold any games";
    return false;
  }
  // There was input but no game in it; `reached_end` stays true, as nothing was left unread.
  if (games.count() == 0) {
    message = "No games to get";
    return false;
  }
  return true;
}

}  // namespace reading

namespace {

using reading::CannotOpenMessage;
using reading::PartStarts;
using reading::ReadHow;
using reading::ReadInParts;
using reading::ReadOnto;
using reading::ReadThreads;

bool ReadFromSource(const TextProblemSink& report, LineSource& source, const std::string& name,
                    GameTable& games, std::string& message, bool& reached_end, const ReadHow& how,
                    Progress* progress) {
  FreeGameTable(games);
  return ReadOnto(report, source, name, games, message, reached_end, how, progress, 0);
}

}  // namespace

bool ReadGameFile(const TextProblemSink& report, FileSystem& files, const std::string& name,
                  GameTable& games, std::string& message, bool& reached_end, BlockForm form,
                  Progress* progress, const ReadSplit& split) {
  message.clear();
  reached_end = false;
  const ReadHow how{form, split.longest_game};
  int error = 0;
  std::unique_ptr<RangedFile> file = files.OpenRanges(name, error);
  if (file != nullptr) {
    // Given cuts set the thread count: starts {0, 500} ask for two threads, a lone 0 for one.
    const int threads =
        split.cuts.empty() ? ReadThreads(split) : static_cast<int>(split.cuts.size());
    const std::vector<std::int64_t> starts =
        threads > 1 ? PartStarts(*file, split, threads) : std::vector<std::int64_t>{0};
    // A 20 MiB file with 16 MiB least parts gives 20 / 16 = 1 part, so it is read whole below.
    if (starts.size() > 1) {
      return ReadInParts(report, *file, starts, threads, name, games, message, reached_end, how,
                         progress);
    }
    std::unique_ptr<LineSource> source = file->Lines(0, -1);
    return ReadFromSource(report, *source, name, games, message, reached_end, how, progress);
  }
  // No file and no error leads to a second try by lines; an error from the first try is kept for
  // the message.
  std::unique_ptr<LineSource> source =
      error == 0 ? files.OpenLines(name, error) : std::unique_ptr<LineSource>();
  if (source == nullptr) {
    FreeGameTable(games);
    message = CannotOpenMessage(error, name);
    return false;
  }
  return ReadFromSource(report, *source, name, games, message, reached_end, how, progress);
}

bool ReadGameFile(const TextProblemSink& report, FileSystem& files, const std::string& name,
                  GameTable& games, std::string& message) {
  bool reached_end = false;
  return ReadGameFile(report, files, name, games, message, reached_end);
}

bool ReadGameText(const TextProblemSink& report, const std::string& content,
                  const std::string& name, GameTable& games, std::string& message,
                  bool& reached_end, BlockForm form) {
  message.clear();
  std::unique_ptr<LineSource> source = MemoryLines(content);
  // Uses the same default length limit as files, and tells no progress.
  return ReadFromSource(report, *source, name, games, message, reached_end,
                        ReadHow{form, ReadSplit{}.longest_game}, nullptr);
}

bool ReadGameText(const TextProblemSink& report, const std::string& content,
                  const std::string& name, GameTable& games, std::string& message) {
  bool reached_end = false;
  return ReadGameText(report, content, name, games, message, reached_end);
}

}  // namespace quillon
