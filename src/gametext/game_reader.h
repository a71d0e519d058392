// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader of one stretch of lines, shared by the reading of a whole file
// (reader.cpp) and the reading of a large file in parts on several threads
// (reader_parts.cpp). Not for other callers: they read through reader.h.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gametext/game_bounds.h"
#include "gametext/game_table.h"
#include "gametext/game_text.h"
#include "gametext/kept_line.h"
#include "gametext/reader.h"
#include "platform/files.h"
#include "platform/progress.h"
#include "text/block_form.h"
#include "text/byte_words.h"
#include "text/strings.h"
#include "text/text_problem.h"

namespace quillon {
namespace reading {

// The squeeze in place looks at most this much of a line; a longer line is
// read whole by the general step.
constexpr std::size_t kLineBufferLength = 65534;
// Room behind a long text for the tags that mark copies (two conflict tags
// at most), so that they go in where the text is (see TextArena).
constexpr std::size_t kTagRoom = 64;
// The shortest game text that gets that room: at most a sixteenth more. A
// short one goes without: the room would be a large share of it, paid by
// every game of a large file.
constexpr std::size_t kRoomyText = 16 * kTagRoom;
// What a step that keeps one line may store past the game text so far: the
// longest line the squeeze in place looks at, its CR and the blocks its
// stores may spill.
constexpr std::size_t kLineRoom = kLineBufferLength + 1 + 8 * ByteBlock::kSize;
// The game text buffer at first: a game of the usual size and a line; it
// grows for a longer game.
constexpr std::size_t kGameTextRoom = kGameTextLimit + kLineRoom;

// Why a text could not be stored as a game.
// What every reader of one read is given: the form of the line scan and
// the longest text taken as a game.
struct ReadHow {
  BlockForm form;
  std::size_t longest_game;
};

enum class GameError { kNone, kBlankEnd, kTrailingText, kNoMoveOne, kTooLong };

// Where a run of lines taken for a game stopped: before more lines, at the
// game's result word, or before a tag line that opens the next game's header
// (the game so far is a header block without moves, see OpensHeaderBlock).
enum class LinesEnd { kReadOn, kResult, kNextHeader };

class GameReader {
 public:
  // `lines_before` is the count of the input's lines before the source's
  // first, from which the lines the problems name are counted on.
  GameReader(const TextProblemSink& report, LineSource& source, const ReadHow& how,
             std::int64_t lines_before = 0)
      : report_(report),
        source_(source),
        game_text_(std::make_unique_for_overwrite<char[]>(kGameTextRoom)),
        capacity_(kGameTextRoom),
        line_counter_(lines_before),
        longest_game_(how.longest_game),
        wide_(UseWideBlocks(how.form)) {
    line_.reserve(kLineBufferLength + 1);
  }

  // Reads every line, storing the games after those `games` holds; false
  // when it holds none then. `progress` is told the games so far, and so is
  // `counted` (read on another thread).
  bool ReadGames(GameTable& games, Progress* progress,
                 std::atomic<std::uint64_t>* counted = nullptr) {
    bool at_end = source_.AtEnd();
    buffered_ = source_.Buffered();
    // A line carried over to the next game may be the input's last.
    while (!at_end || carried_.has_value()) {
      if (progress != nullptr) progress->Tick(static_cast<std::uint64_t>(games.count()));
      if (counted != nullptr) {
        counted->store(static_cast<std::uint64_t>(games.count()), std::memory_order_relaxed);
      }
      GameEntry entry;
      GameError error = ReadOneGame(entry, games.arena, at_end);
      if (error == GameError::kNone) {
        games.entries.push_back(std::move(entry));
        ended_after_result_ = ended_at_result_;
        continue;
      }
      // Only blank lines follow the game before: the input's end changed
      // nothing.
      if (error != GameError::kBlankEnd) ended_after_result_ = false;
      switch (error) {
        case GameError::kTrailingText:
          ReportText("", "Non-blank text follows last game", games);
          break;
        case GameError::kNoMoveOne:
          ReportText(Location(games.count()), "Move 1 not found", games);
          break;
        case GameError::kTooLong:
          ReportText(Location(games.count()), "Too much game text preceding terminator", games);
          break;
        default:
          break;
      }
    }
    SyncSource();
    return games.count() > 0;
  }

  // The lines read, with those before the source's first.
  std::int64_t lines() const { return line_counter_; }
  // Whether the input's last game ended at its result word, and only blank
  // lines, if any, followed it: then the reader was where it is at the start
  // of a file, had the input gone on, whatever came next.
  bool ended_after_result() const { return ended_after_result_; }

 private:
  // Inlined into ReadGames: the compiler would otherwise call it once a
  // game, and the reader's time shows the call.
  [[gnu::always_inline]] GameError ReadOneGame(GameEntry& entry, TextArena& arena, bool& at_end) {
    char* end = game_text_.get();
    game_line_ = 0;
    game_offset_ = 0;
    after_empty_line_ = false;
    LinesEnd lines_end = LinesEnd::kReadOn;
    std::int16_t result = kResultUnfinished;
    int terminator_length = 0;
    SqueezedLine line;
    if (carried_.has_value()) end = TakeCarriedLine();
    while (!at_end) {
      if (game_line_ == 0) FindGameStart();
      if (TakeSimpleLines(end, result, terminator_length)) {
        lines_end = LinesEnd::kResult;
        break;
      }
      bool truncated = false;
      // The usual line lies wholly in the source's chunk and is squeezed
      // where it lies; the view is cut so such a line is never too long.
      end = Room(end, kLineRoom);
      const auto kept_at = static_cast<std::size_t>(end - game_text_.get());
      LineInChunk in_chunk;
      const bool from_chunk = KeepLineInChunk(
          std::string_view(buffered_.data(), std::min(buffered_.size(), kLineBufferLength + 1)),
          end, in_chunk);
      const char* const line_start = buffered_.data();
      // The game's first line: where it starts, once per game.
      std::int64_t line_offset = game_line_ == 0 ? BufferedOffset() : 0;
      if (from_chunk && in_chunk.handed_over == in_chunk.length) {
        // Kept whole: the line was squeezed already.
        const std::size_t tail = std::min(in_chunk.length, sizeof line.built);
        line.squeezed_length = in_chunk.length;
        line.tail = std::string_view(line_start + in_chunk.length - tail, tail);
      } else if (from_chunk) {
        end = FinishKeptLine(std::string_view(line_start, in_chunk.length), in_chunk.handed_over,
                             end, line);
      } else {
        // Where this line starts, should it open the next game's header.
        line_offset = BufferedOffset();
        SyncSource();
        // A line feed of a CR LF split by the chunk's end is passed only
        // when the source looks at the next chunk.
        if (source_.AtEnd()) {
          // No line is left: the empty lines passed before the game's
          // start were the input's last. Counted as a line, the end would
          // make a part of the file one line longer than its lines.
          at_end = true;
          break;
        }
        line_offset = source_.Offset();
        // Read whole, however long: memory is the only limit of a game.
        const std::string_view line_text =
            source_.ReadLineView(line_, std::string::npos, truncated);
        buffered_ = {};
        end = Room(end, line_text.size() + kLineRoom - kLineBufferLength);
        end = AppendKeptLine(line_text, end, line);
      }
      const std::string_view kept(game_text_.get() + kept_at,
                                  static_cast<std::size_t>(end - game_text_.get()) - kept_at);
      if (line.squeezed_length != 0 && kept.back() == ']' &&
          OpensNextHeader(std::string_view(game_text_.get(), kept_at), kept, after_empty_line_)) {
        // The game so far is a header block alone. A line still in the chunk
        // is left there for the next game; one the source handed out whole
        // is carried over to it.
        end = game_text_.get() + kept_at;
        if (!from_chunk) CarryLine(kept, line_offset, at_end);
        lines_end = LinesEnd::kNextHeader;
        break;
      }
      ++line_counter_;
      // The tail may lie in the line: look at it before the source reads on.
      // Most lines are ruled out without the call.
      if (line.squeezed_length != 0 && MayEndInTerminator(line.tail) &&
          FindTerminator(line.tail, result, terminator_length)) {
        lines_end = LinesEnd::kResult;
      }
      // Only now: looking for the end may read on, over the line's bytes.
      if (from_chunk) PassLineInChunk(in_chunk.length);
      at_end = buffered_.empty() && source_.AtEnd();
      if (buffered_.empty() && !at_end) buffered_ = source_.Buffered();
      if (line.squeezed_length == 0) {
        after_empty_line_ = true;
        if (!at_end) continue;
      } else {
        after_empty_line_ = false;
      }
      if (game_line_ == 0 && line.squeezed_length != 0) {
        game_line_ = line_counter_;
        game_offset_ = line_offset;
      }
      if (lines_end == LinesEnd::kResult) break;
      *end++ = '\r';
    }
    ended_at_result_ = lines_end == LinesEnd::kResult;
    const char* const text = game_text_.get();
    std::string_view game(text, static_cast<std::size_t>(end - text));
    // What a text that is no game held, for the problem that names it.
    failed_text_ = game;
    if (lines_end != LinesEnd::kResult) {
      if (lines_end == LinesEnd::kReadOn && (game.empty() || game[0] == '\r')) {
        return GameError::kBlankEnd;
      }
      game = HeaderBlockGame(game, lines_end == LinesEnd::kReadOn, result, terminator_length);
      if (game.empty()) return GameError::kTrailingText;
    }
    // A text past what a stored game can hold (its lengths are 32-bit
    // numbers) is no game: cut, it would be written shorter than it is.
    if (game.size() > longest_game_) return GameError::kTooLong;
    int header = FindMoveOne(game);
    // A header and a result without move 1 (a forfeit, a game from a set-up
    // position) is a game all the same; its moves, if any, start where its
    // header lines end.
    entry.set_starts_at_move_one(header >= 0);
    if (header < 0) {
      header = static_cast<int>(HeaderLinesLength(game));
      if (header == 0) return GameError::kNoMoveOne;
    }
    int move_length = static_cast<int>(game.size()) - header - terminator_length - 1;
    // Appended to the table's blocks: no heap block a game.
    entry.text = GameText::View(arena.Store(game, game.size() >= kRoomyText ? kTagRoom : 0));
    entry.header_length = header;
    entry.move_text_length = move_length < 0 ? 0 : move_length;
    entry.set_result_code(result);
    entry.set_source_line(game_line_);
    entry.set_source_offset(game_offset_);
    return GameError::kNone;
  }

  // The rare steps of a header block without moves stay out of line, so
  // that the usual game's steps are not spread over more code.

  // Puts the carried line in the game text as the game's first line and
  // returns the text's end.
  [[gnu::noinline]] char* TakeCarriedLine() {
    char* end = Room(game_text_.get(), carried_->text.size() + 1);
    end = std::copy(carried_->text.begin(), carried_->text.end(), end);
    *end++ = '\r';
    game_line_ = carried_->line;
    game_offset_ = carried_->offset;
    carried_.reset();
    return end;
  }

  // Keeps `kept`, the kept form of a line the source handed out whole that
  // opens the next game's header, and where it started, for that game.
  [[gnu::noinline]] void CarryLine(std::string_view kept, std::int64_t offset, bool& at_end) {
    ++line_counter_;
    carried_.emplace(CarriedLine{std::string(kept), line_counter_, offset});
    at_end = source_.AtEnd();
    if (!at_end) buffered_ = source_.Buffered();
  }

  // `game`, the text of a game that ended before the next game's header or
  // at the input's end (`at_input_end`) without a result word, made a game
  // when it is a header block without moves: with the result word its
  // written form is to end in (HeaderBlockResult) after its header lines,
  // as a forfeit's text stands, so that it is written, and read back, as
  // one. Empty when it is no header block.
  [[gnu::noinline]] std::string_view HeaderBlockGame(std::string_view game, bool at_input_end,
                                                     std::int16_t& result, int& terminator_length) {
    // Tag lines at the input's end are one, however many empty lines
    // follow them.
    if (at_input_end) {
      while (game.size() >= 2 && game[game.size() - 2] == '\r') game.remove_suffix(1);
      if (!IsTagLines(game)) return {};
    }
    const Terminator& word = HeaderBlockResult(game);
    char* end = Room(game_text_.get() + game.size(), word.word.size());
    end = std::copy(word.word.begin(), word.word.end(), end);
    result = word.result;
    terminator_length = static_cast<int>(word.word.size());
    return std::string_view(game_text_.get(), static_cast<std::size_t>(end - game_text_.get()));
  }

  // Whether the kept line `line`, a line that ends in "]", opens the next
  // game's header after `before`, the game's text so far, and
  // `after_empty_line`: the cheap looks first, as this runs for every tag
  // line.
  static bool OpensNextHeader(std::string_view before, std::string_view line,
                              bool after_empty_line) {
    return !before.empty() && (after_empty_line || line.starts_with(kEventTagStart)) &&
           OpensHeaderBlock(before, line, after_empty_line);
  }

  // `end` after making sure that `room` bytes may be stored from it on: the
  // game text buffer grows, keeping what it holds, for a long game.
  char* Room(char* end, std::size_t room) {
    const auto used = static_cast<std::size_t>(end - game_text_.get());
    if (capacity_ - used >= room) return end;
    const std::size_t capacity = std::max(2 * capacity_, used + room);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(grown.get(), game_text_.get(), used);
    game_text_ = std::move(grown);
    capacity_ = capacity;
    return game_text_.get() + used;
  }

  // Takes the lines at the start of buffered_ that SimpleLineLength takes,
  // as ReadOneGame's general step would, with less work a line: their
  // squeezed form is their kept form, and they need no call on the
  // source. Stops before any other line and before the chunk's last line,
  // whose line end the source passes; true at the game's terminator line.
  // A line that may open the next game's header (see OpensHeaderBlock) is
  // left to the general step, which decides: an Event tag that is not the
  // game's first line, and the line after an empty line that follows a
  // line ending in "]", unless its first byte rules out a tag line. The
  // looks cost a compare a tag line and one an empty line.
  bool TakeSimpleLines(char*& end, std::int16_t& result, int& terminator_length) {
    if (after_empty_line_) return false;
#if defined(QUILLON_WIDE_BLOCKS)
    if (wide_) return TakeSimpleLinesWide(end, result, terminator_length);
#endif
    return TakeSimpleLinesWith<ByteBlock>(end, result, terminator_length);
  }

#if defined(QUILLON_WIDE_BLOCKS)
  // TakeSimpleLinesWith in 32-byte blocks, compiled for AVX2 as a whole:
  // half the loads and compares a line, about a quarter of the reader's
  // instructions in this loop.
  __attribute__((target("avx2"), flatten)) bool TakeSimpleLinesWide(char*& end,
                                                                    std::int16_t& result,
                                                                    int& terminator_length) {
    return TakeSimpleLinesWith<WideByteBlock>(end, result, terminator_length);
  }
#endif

  // TakeSimpleLines with SimpleLineLength<Block>.
  template <class Block>
  bool TakeSimpleLinesWith(char*& end, std::int16_t& result, int& terminator_length) {
    const char* const start = buffered_.data();
    const char* const limit = start + buffered_.size();
    const char* line = start;
    char* out = end;
    // Where the room for a line's stores ends; the buffer grows when a line
    // might reach past it.
    const char* room_end = game_text_.get() + capacity_;
    // Kept in a local, as the stores through `out` could otherwise change
    // the member for all the compiler knows.
    std::int64_t lines = line_counter_;
    bool found = false;
    while (line != limit) {
      if (static_cast<std::size_t>(room_end - out) < kLineRoom) {
        out = Room(out, kLineRoom);
        room_end = game_text_.get() + capacity_;
      }
      std::size_t kept = 0;
      // A line longer than the line buffer is left to the general step; the
      // view is cut so the squeeze stores no more than the room allows.
      const std::size_t length = SimpleLineLength<Block>(
          std::string_view(line,
                           std::min(static_cast<std::size_t>(limit - line), kLineBufferLength + 1)),
          out, kept);
      if (length > kLineBufferLength) break;
      const char* next = line + length + 1;
      if (line[length] == '\r' && next < limit && *next == '\n') ++next;
      if (next >= limit) break;
      if (kept == 0) {
        ++lines;
        line = next;
        // The next line starts in the chunk (`next` < limit).
        if (out != game_text_.get() && out[-2] == ']' && MayStartTagLine(*next)) {
          after_empty_line_ = true;
          break;
        }
        continue;
      }
      const std::string_view kept_line(out, kept);
      if (kept_line.back() == ']') {
        // Never a result word's line. SimpleLineLength stored at least 16
        // bytes at `out`, so its first eight may be looked at whole.
        if (StartsWithEventTag(out) && out != game_text_.get()) break;
      } else {
        // FindTerminator looks at the line's last nine bytes, as at a tail.
        found =
            MayEndInTerminator(kept_line) && FindTerminator(kept_line, result, terminator_length);
      }
      ++lines;
      line = next;
      out += kept;
      if (found) break;
      *out++ = '\r';
    }
    buffered_ = std::string_view(line, static_cast<std::size_t>(limit - line));
    passed_ += static_cast<std::size_t>(line - start);
    line_counter_ = lines;
    end = out;
    return found;
  }

  // Passes the line of `length` bytes at the start of buffered_ and its
  // line end. Within the chunk the reader does so itself, which saves a call
  // on the source a line; the source is told when the chunk's end is
  // reached, where a CR may have its LF in the next chunk.
  void PassLineInChunk(std::size_t length) {
    std::size_t after = length + 1;
    if (buffered_[length] == '\r' && after < buffered_.size() && buffered_[after] == '\n') ++after;
    if (after < buffered_.size()) {
      buffered_ = std::string_view(buffered_.data() + after, buffered_.size() - after);
      passed_ += after;
      return;
    }
    buffered_ = source_.PassLine(passed_ + length);
    passed_ = 0;
  }

  // Tells the source about the lines the reader passed over in its chunk
  // (they end at the line end just before buffered_).
  void SyncSource() {
    if (passed_ == 0) return;
    buffered_ = source_.PassLine(passed_ - 1);
    passed_ = 0;
  }

  std::string Location(int games_so_far) const {
    return "Error in game text at or about Line " + std::to_string(line_counter_) + ", Game " +
           std::to_string(games_so_far) + " or " + std::to_string(games_so_far + 1);
  }

  // The problem of a text that was not taken as a game, with where it
  // starts and its first lines.
  void ReportText(std::string location, std::string message, const GameTable& games) const {
    constexpr std::size_t kTextShown = 2000;
    if (!report_) return;
    TextProblem problem;
    problem.location = std::move(location);
    problem.message = std::move(message);
    problem.line = game_line_;
    problem.offset = game_offset_;
    problem.games_before = games.count();
    problem.text = std::string(failed_text_.substr(0, kTextShown));
    report_(problem);
  }

  // The input offset of the first byte of buffered_: the source's offset
  // and the bytes the reader passed over in the chunk without telling it.
  std::int64_t BufferedOffset() const {
    return source_.Offset() + static_cast<std::int64_t>(passed_);
  }

  // Before a game's first line: passes the empty lines (nothing but blanks)
  // at the start of buffered_ and notes where the next line starts, which
  // is where the game starts. A line that the chunk does not hold whole is
  // left to the general step, which notes the game's start itself.
  void FindGameStart() {
    for (;;) {
      std::size_t i = 0;
      while (i < buffered_.size() && IsBlankOrTab(buffered_[i])) ++i;
      if (i == buffered_.size()) return;
      if (buffered_[i] != '\n' && buffered_[i] != '\r') break;
      PassLineInChunk(i);
      ++line_counter_;
    }
    game_line_ = line_counter_ + 1;
    game_offset_ = BufferedOffset();
  }

  const TextProblemSink& report_;
  LineSource& source_;
  std::string line_;
  // What the source holds unread, where the next line is looked for first.
  std::string_view buffered_;
  // Bytes the reader passed over in buffered_ that the source still holds.
  std::size_t passed_ = 0;
  // The game being read, assembled in place, and how many bytes it holds.
  std::unique_ptr<char[]> game_text_;
  std::size_t capacity_;
  std::int64_t line_counter_ = 0;
  // The line number (0 until met) and offset of the first line of the game
  // being read, and the text of the last one read, for a problem with it.
  std::int64_t game_line_ = 0;
  std::int64_t game_offset_ = 0;
  std::string_view failed_text_;
  // Whether an empty line came after the last line kept for the game.
  bool after_empty_line_ = false;
  // A tag line read by a game that it did not belong to: the first line of
  // the next game, which opened that game's header.
  struct CarriedLine {
    std::string text;
    std::int64_t line;
    std::int64_t offset;
  };
  std::optional<CarriedLine> carried_;
  // Whether the last game read ended at its result word, and whether the
  // last one stored did with nothing but blank lines after it.
  bool ended_at_result_ = false;
  bool ended_after_result_ = false;
  // The longest text taken as a game.
  const std::size_t longest_game_;
  // Whether the simple lines are scanned 32 bytes at a time.
  const bool wide_;
};

// The message of a file that cannot be opened or read.
std::string CannotOpenMessage(int error, const std::string& name);

// Reads the games of `source`, the input from the line after its first
// `lines_before` lines on, after the games `games` holds (those of the
// lines before).
bool ReadOnto(const TextProblemSink& report, LineSource& source, const std::string& name,
              GameTable& games, std::string& message, bool& reached_end, const ReadHow& how,
              Progress* progress, std::int64_t lines_before);

// The threads that read a file at most, by `split`.
int ReadThreads(const ReadSplit& split);

// Where the parts of a file read by `threads` threads start: a single 0 for
// one part.
std::vector<std::int64_t> PartStarts(RangedFile& file, const ReadSplit& split, int threads);

// Reads `file` in the parts that start at `starts` on `read_threads`
// threads, with the games, lines and problems one reader would have.
bool ReadInParts(const TextProblemSink& report, RangedFile& file,
                 const std::vector<std::int64_t>& starts, int read_threads, const std::string& name,
                 GameTable& games, std::string& message, bool& reached_end, const ReadHow& how,
                 Progress* progress);

}  // namespace reading
}  // namespace quillon
