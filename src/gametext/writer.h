#pragma once
// The bytes of one game in a written file, and writing them.

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "text/block_form.h"

namespace quillon {

// The bytes one game takes in a written file: an empty line, the text with
// an empty line between the last header line and move 1 and every CR made
// CR LF, and a line end. No other byte changes. `form` picks the form of
// the copy; each gives the same bytes.
std::string GameFileBytes(const std::string& text, BlockForm form = BlockForm::kBest);

// The same for a stored game: one that does not start at move 1 gets its
// empty line where its header lines end.
struct GameEntry;
std::string GameFileBytes(const GameEntry& game, BlockForm form = BlockForm::kBest);

// Appends GameFileBytes(text) to `out`.
void AppendGameFileBytes(std::string_view text, std::string& out,
                         BlockForm form = BlockForm::kBest);

// Asks the processor to bring the start of `text` into the cache. Games are
// written in sorted order, far from the order they were read in, so each
// one's text is cold; hinting the next ones while this one is copied hides
// most of that wait. Only a hint: it changes no result.
void PrefetchGameText(std::string_view text);

// Writes the games of one file in large blocks: a file of thousands of games
// then takes about ten writes instead of one per game. Nothing is written
// when the writer is destroyed; call Flush before the file is committed.
class GameWriter {
 public:
  explicit GameWriter(OutputFile& file) : file_(file) {}
  // Adds one game (see GameFileBytes); returns the error number of a failed
  // write, 0 on success.
  int Write(const std::string& text);
  // The same for a stored game (see GameFileBytes of a game).
  int Write(const GameEntry& game);
  // Writes the games still held; the error number of a failed write, or 0.
  int Flush();

 private:
  int Write(const std::string& text, std::size_t gap_after);
  // Makes room for `capacity` bytes, keeping those held.
  void Grow(std::size_t capacity);

  OutputFile& file_;
  // The bytes of held_[0, used_) wait to be written; capacity_ bytes fit.
  std::unique_ptr<char[]> held_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace quillon
