// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/sorted_output.h"

#include <cerrno>

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "dialogue/underwrite.h"
#include "gametext/writer.h"
#include "platform/progress.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr int kWriteCheckPlace = 614;
// How many games ahead of the one being written its text is fetched.
constexpr int kPrefetchAhead = 2;
// Games for the output are gathered up to this many bytes of text at a time
// and their bytes made by several threads at once; the batch's bytes are
// held until written, so it stays a few megabytes.
constexpr std::size_t kBatchBytes = 4 << 20;

// A file of games beside the output: the resolve file, opened when the
// first game for it comes up, or the file of the dropped games.
struct SideFile {
  std::unique_ptr<OutputFile> file;
  std::unique_ptr<GameWriter> writer;
  std::string name;
  std::string mode_word;
  int games = 0;
  bool enabled = true;
};

// Hints the text of the game at `position` of the order, when there is one.
void PrefetchAhead(const GameTable& games, const IndexTable& index, int position) {
  if (position > index.count()) return;
  const int number = index.at(position).game_number;
  if (number >= 1 && number <= games.count()) PrefetchGameText(games.game(number).text);
}

// Asks for a resolve file name the program can write and stores it in the
// settings when it fits there; "q" ends the program. Returns the name.
std::string AskResolveName(const IOUnit& io, RunRec& settings, const std::string& output_name,
                           const std::vector<std::string>& taken) {
  auto is_taken = [&](const std::string& name) {
    if (SameFileName(io, name, output_name)) return true;
    for (const std::string& other : taken) {
      if (!other.empty() && SameFileName(io, name, other)) return true;
    }
    return false;
  };
  for (;;) {
    std::string name = settings.resolve_file_name;
    UnderwriteEdit(io.console, "Resolve file", name, kFileNameEditLimits);
    CheckQuit(io.console, name);
    bool existed = false;
    // A lone "*" from the editor is no name, and the resolve file cannot be
    // the output (one would replace the other when both are put in place),
    // the input (its games would be replaced by the few set aside) or the
    // settings file; all are refused like a bad path. So is a name longer
    // than the system takes.
    if (!IsBadFileName(name) && FullNameFits(io, name) && !is_taken(name) &&
        OutputPathOk(io, name, existed)) {
      if (FitsSettingsName(name)) {
        settings.resolve_file_name = name;
      } else {
        io.console.BlankLine();
        io.console.WriteLine(kNameNotStoredLine);
      }
      return name;
    }
    Beep(io.console);
    io.console.BlankLine();
    io.console.WriteLine(" bad filename");
  }
}

// Stops the program after a failed write. The files are abandoned first so
// that nothing half-written reaches a target name.
[[noreturn]] void StopOnWriteError(Console& console, std::unique_ptr<OutputFile>& output,
                                   SideFile& resolve, int error) {
  resolve.writer.reset();
  output.reset();
  resolve.file.reset();
  // A failure without an error number still is a failure.
  CheckIoResult(console, error != 0 ? error : EIO, kWriteCheckPlace);
  __builtin_unreachable();
}

}  // namespace

std::unique_ptr<OutputFile> OpenForWriting(const IOUnit& io, const std::string& name,
                                           std::string& mode_word, ExistingFile existing,
                                           bool enter_overwrites) {
  mode_word = "written";
  const std::string full = FullName(io, name);
  bool append = false;
  if (FileExists(io, name)) {
    // Nobody is there to answer the question, and no answer is assumed.
    if (existing == ExistingFile::kAsk && io.console.Unattended()) {
      io.console.WriteMessageWindow("quillon: " + name + " exists: give --append or --replace\n");
      EndProgram(io.console, kExitWrongOptions);
    }
    const char choice = existing == ExistingFile::kAppend    ? 'A'
                        : existing == ExistingFile::kReplace ? 'O'
                                                             : AskExistingFile(io.console, full,
                                                                               enter_overwrites ? 'O' : 'A');
    switch (choice) {
      case 'A':
        append = true;
        mode_word = "appended";
        break;
      case 'O':
        break;
      default:
        return nullptr;
    }
  }
  // Another run writing the same file at once would lose one run's games:
  // this run waits for the other to finish with it.
  if (io.files.InUse(full)) {
    io.console.BlankLine();
    io.console.WriteLine(" File " + name + " is in use by another run, waiting");
    io.console.Flush();
  }
  int error = 0;
  std::unique_ptr<OutputFile> file = io.files.BeginOutput(full, append, error);
  if (!file) {
    Beep(io.console);
    io.console.BlankLine();
    io.console.WriteLine("IOError while trying to open " + name);
    PressEnter(io.console);
  }
  return file;
}

bool WriteSortedGames(const IOUnit& io, RunRec& settings, const std::string& output_name,
                      const GameTable& games, const IndexTable& index,
                      const std::vector<std::string>& taken, const WriteChoices& choices,
                      WriteCounts* counts) {
  Console& console = io.console;
  // Nothing read, nothing to write: an output that exists keeps its games.
  if (games.count() == 0) {
    console.BlankLine();
    console.WriteLine(" No game was read: " + output_name + " is not written");
    return true;
  }
  std::string output_mode;
  std::unique_ptr<OutputFile> output =
      OpenForWriting(io, output_name, output_mode, choices.existing, choices.write_back);
  if (!output) return false;
  SideFile dropped;
  if (!choices.dropped_name.empty()) {
    dropped.name = choices.dropped_name;
    dropped.file = OpenForWriting(io, dropped.name, dropped.mode_word, choices.existing);
    // Without the file for them, dropping the games would lose them.
    if (!dropped.file) return false;
    dropped.writer = std::make_unique<GameWriter>(*dropped.file);
  }

  const int game_count = games.count();
  int written = 0;
  GameWriter output_games(*output);
  SideFile resolve;
  // The output's games not yet handed to its writer, in order.
  std::vector<const GameEntry*> batch;
  std::size_t batch_bytes = 0;
  const int workers = CopyWorkers();
  auto write_batch = [&] {
    if (int error = output_games.WriteMany(batch, workers)) {
      StopOnWriteError(console, output, resolve, error);
    }
    batch.clear();
    batch_bytes = 0;
  };
  Progress progress(console);
  progress.Start(" Writing sorted games", static_cast<std::uint64_t>(index.count()));
  for (int position = 1; position <= index.count(); ++position) {
    progress.Tick(static_cast<std::uint64_t>(position));
    const IndexRec& record = index.at(position);
    if (record.disposition == kToOutput) {
      ++written;
      const GameEntry& game = games.game(record.game_number);
      batch.push_back(&game);
      batch_bytes += game.text.size();
      if (batch_bytes >= kBatchBytes) write_batch();
    } else if (record.disposition == kToResolve && resolve.enabled) {
      // The output's games before this one go first, as they came.
      write_batch();
      PrefetchAhead(games, index, position + kPrefetchAhead);
      ++resolve.games;
      if (!resolve.file) {
        // A failed write of the games so far stops the run before the
        // question, as it would have without the writer's block.
        if (int error = output_games.Flush()) StopOnWriteError(console, output, resolve, error);
        if (game_count > kManyGames) Beep(console);
        resolve.name = choices.resolve_name.empty()
                           ? AskResolveName(io, settings, output_name, taken)
                           : choices.resolve_name;
        resolve.file = OpenForWriting(io, resolve.name, resolve.mode_word, choices.existing);
        // Without a resolve file the games for it are dropped from here on.
        if (!resolve.file) resolve.enabled = false;
        if (resolve.file) resolve.writer = std::make_unique<GameWriter>(*resolve.file);
      }
      if (resolve.writer) {
        if (int error = resolve.writer->Write(games.game(record.game_number))) {
          StopOnWriteError(console, output, resolve, error);
        }
      }
    }
    if (dropped.writer && record.disposition != kToOutput &&
        (record.disposition != kToResolve || !resolve.enabled)) {
      ++dropped.games;
      if (int error = dropped.writer->Write(games.game(record.game_number).text)) {
        dropped.writer.reset();
        dropped.file.reset();
        StopOnWriteError(console, output, resolve, error);
      }
    }
  }

  write_batch();
  progress.Finish();
  const int dups_dropped = game_count - written;
  int error = output_games.Flush();
  if (error == 0 && resolve.writer) error = resolve.writer->Flush();
  if (error == 0 && dropped.writer) error = dropped.writer->Flush();
  if (error == 0 && dropped.file && !dropped.file->Commit(error) && error == 0) error = EIO;
  dropped.writer.reset();
  dropped.file.reset();
  if (error != 0) StopOnWriteError(console, output, resolve, error);
  // A file that cannot be put in place was not written: say so and stop
  // rather than report it as done.
  if (!output->Commit(error)) StopOnWriteError(console, output, resolve, error);
  if (resolve.file) {
    if (!resolve.file->Commit(error)) StopOnWriteError(console, output, resolve, error);
    console.BlankLine();
    console.WriteLine(" File " + resolve.name + " " + resolve.mode_word + " with " +
                      std::to_string(resolve.games) + " games for resolution");
  }
  if (!dropped.name.empty()) {
    console.BlankLine();
    console.WriteLine(" File " + dropped.name + " " + dropped.mode_word + " with " +
                      std::to_string(dropped.games) + " dropped games");
  }
  console.BlankLine();
  console.WriteLine(" File " + output_name + " " + output_mode + " with " +
                    std::to_string(written) + " games (" + std::to_string(dups_dropped) +
                    " dups dropped)");
  if (counts != nullptr) {
    counts->written = written;
    counts->for_resolve = resolve.games;
    counts->dropped = dups_dropped;
    counts->to_dropped_file = dropped.games;
    counts->resolve_name = resolve.file ? resolve.name : std::string();
    counts->resolve_written = resolve.enabled;
  }
  return true;
}

}  // namespace quillon
