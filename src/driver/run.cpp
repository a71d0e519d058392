/*
 * Carries one run from the first prompt to program exit, with the Run object as the state the
 * steps share. RunProgram asks for a letter, reads the games, makes one index record for each game
 * read, then releases the tables and waits for Enter. The order matters: the letter must be in
 * run.keys before the tables are prepared, and the game count must be taken before the games are
 * freed.
 */
#include "driver/run.h"

#include "driver/dialogue.h"
#include "gametext/reader.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr std::size_t kKeyWorkBufferLength = 9001;
constexpr int kManyGames = 500;

void ProgressLine(Console& console, std::string_view text) {
  console.BlankLine();
  console.WriteLine(text);
}

// The optional macro letter typed before the games are read.
void AskStartMacroLetter(Run& run) {
  run.keys.start_macro_letter = ' ';
  run.console.BlankLine();
  std::string reply =
      ReadReply(run.console, " Enter Macro letter (optional), or Press Enter > ", 9);
  CheckQuit(run.console, reply);
  CleanReply(reply);
  if (!reply.empty()) run.keys.start_macro_letter = reply[0];
}

void ReadGames(Run& run) {
  ProgressLine(run.console, " Reading games...");
  std::string message;
  if (!ReadGameFile(run.console, run.files, run.input_file_name, run.games, message)) {
    ProgressLine(run.console, " Error reading games:");
    run.console.WriteLine("  " + message);
  }
}

void PrepareKeyTables(Run& run) {
  // Resets the key table except for the letter already typed; the initializer reads it before the
  // assignment overwrites it.
  run.keys = SortKeyTable{.start_macro_letter = run.keys.start_macro_letter};
  run.index.refs.clear();
  run.index.refs.reserve(static_cast<std::size_t>(run.games.count()));
  for (int i = 0; i < run.games.count(); ++i) {
    run.index.refs.push_back(std::make_unique<IndexRec>());
  }
}

void ReleaseTables(Run& run) {
  run.index.refs.clear();
  run.keys = SortKeyTable{};
  // clear() alone would keep the capacity; shrink_to_fit() asks for the memory back.
  run.key_work_buffer.clear();
  run.key_work_buffer.shrink_to_fit();
  FreeGameTable(run.games);
}

}  // namespace

void RunProgram(Run& run) {
  Console& console = run.console;

  AskStartMacroLetter(run);
  run.key_work_buffer.assign(kKeyWorkBufferLength, '\0');
  ReadGames(run);
  const int games_read = run.games.count();

  PrepareKeyTables(run);
  // Strictly more than kManyGames: 500 games stay silent, 501 beep.
  if (games_read > kManyGames) Beep(console);

  ReleaseTables(run);
  if (games_read > kManyGames) Beep(console);
  console.BlankLine();
  console.Write(" Done. Press Enter to exit... ");
  console.Flush();
  std::string ignored;
  // End of input counts as Enter here, so the settings are still saved.
  console.ReadLine(ignored, kReplyLength);
  QuitProgram(console);
}

}  // namespace quillon
