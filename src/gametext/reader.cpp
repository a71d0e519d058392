#include "gametext/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

#include "dialogue/dialogue.h"
#include "text/byte_words.h"
#include "text/strings.h"

namespace quillon {

namespace {

// A line longer than this cannot belong to a game that fits the text limit.
constexpr std::size_t kLineBufferLength = 65534;
constexpr int kLongestTerminator = 7;
constexpr std::size_t kTagRoom = 64;
// The game text buffer: a game within the limit, the line that may take it
// over (with its CR) and the block a line's last store may spill.
constexpr std::size_t kGameTextRoom = kGameTextLimit + kLineBufferLength + 2 * ByteBlock::kSize;

struct Terminator {
  std::string_view word;
  std::int16_t result;
};

// Searched in this order; the first equal word decides.
constexpr std::array<Terminator, 18> kTerminators = {{
    {"1-0", kResultWhiteWon},
    {"1/2-1/2", kResultDraw},
    {"1/2", kResultDraw},
    {"0-1", kResultBlackWon},
    {"(1-0)", kResultWhiteWon},
    {"(0-1)", kResultBlackWon},
    {"(draw)", kResultDraw},
    {"1:0", kResultWhiteWon},
    {"0:1", kResultBlackWon},
    {"0.5", kResultDraw},
    {"(DRAW)", kResultDraw},
    {"*", kResultUnfinished},
    {"DRAW", kResultDraw},
    {"Draw", kResultDraw},
    {"\xBD-\xBD", kResultDraw},
    {"\xAB-\xBB", kResultDraw},
    {"+-+", kResultDraw},
    {"4:4", kResultDraw},
}};

// The bytes some terminator ends with. Most lines end in a move, a tag or a
// comment, and a last character outside this set rules them out at once.
constexpr std::array<bool, 256> kTerminatorEnds = [] {
  std::array<bool, 256> ends{};
  for (const Terminator& t : kTerminators) ends[static_cast<unsigned char>(t.word.back())] = true;
  return ends;
}();
// The bytes some terminator starts with: a move ("Qg5+", "exd4") ends like
// one, but starts with a letter none of them starts with.
constexpr std::array<bool, 256> kTerminatorStarts = [] {
  std::array<bool, 256> starts{};
  for (const Terminator& t : kTerminators) {
    starts[static_cast<unsigned char>(t.word.front())] = true;
  }
  return starts;
}();

// The bytes that stand before the last byte of some terminator: a blank
// for "*", which is a word of its own. Moves that end like a terminator
// ("Qg5+", "exd4") have a piece or a file letter there.
constexpr std::array<bool, 256> kBeforeTerminatorEnds = [] {
  std::array<bool, 256> before{};
  before[static_cast<unsigned char>(' ')] = true;
  for (const Terminator& t : kTerminators) {
    if (t.word.size() >= 2) before[static_cast<unsigned char>(t.word[t.word.size() - 2])] = true;
  }
  return before;
}();

// False when the line's last two bytes rule out a result word at its end:
// most lines end in a move, a tag (the "]" of a header line never ends a
// game) or a comment. A found word ends the line and stands alone there,
// so it is never ruled out.
bool MayEndInTerminator(std::string_view line) {
  if (line.empty() || line.back() == ']' ||
      !kTerminatorEnds[static_cast<unsigned char>(line.back())]) {
    return false;
  }
  return line.size() == 1 ||
         kBeforeTerminatorEnds[static_cast<unsigned char>(line[line.size() - 2])];
}

// Why a game could not be stored.
enum class GameError { kNone, kBlankEnd, kTooLong, kTrailingText, kNoMoveOne };

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// One input line as the game text keeps it. The line is squeezed (tabs to
// blanks, blanks trimmed, runs made single) and then every blank next to a
// period goes, so "1. e4 e5 2 . Nf3" is kept as "1.e4 e5 2.Nf3". Removing
// " ." and then ". " until none is left from the whole game gives the same
// text: a squeezed line has single blanks and none at its ends, lines are
// joined by a carriage return, so no such pair spans two lines, and a single
// blank between x and y is removed exactly when x or y is a period. Doing it
// line by line in one pass keeps reading linear.
struct SqueezedLine {
  // Length of the squeezed line before the period rule; the game text limit
  // counts these.
  std::size_t squeezed_length = 0;
  // Its last (at most 9) characters, where a result word is looked for:
  // in the raw line when that was squeezed already, else in `built`.
  std::string_view tail;
  char built[9];
};

// Keeps the first `count` bytes of a block of a squeezed line (at `raw`),
// all but the blanks next to a period. `blanks` and `periods` mark the
// block's bytes; the *_before bits stand for the byte before the block. A
// blank that ended the block before, kept there, goes when this block
// starts with a period.
inline void KeepBlock(const ByteBlock& block, const char* raw, std::size_t count, unsigned blanks,
                      unsigned periods, unsigned blank_before, unsigned period_before, char*& out) {
  if ((blank_before & periods) != 0 && out[-1] == ' ') --out;
  const unsigned dropped = blanks & ((periods << 1) | period_before | (periods >> 1));
  if (dropped == 0) {
    block.Store(out);
    out += count;
    return;
  }
  for (std::size_t j = 0; j < count; ++j) {
    *out = raw[j];
    out += ((dropped >> j) & 1) ^ 1;
  }
}

// The common case, a block of 16 bytes at a time, as long as the line is
// squeezed already (no tab, no blank at either end, no two blanks
// together): then only the blanks next to periods go. Writes the kept
// characters of the line from its start to `out` and returns the offset in
// `raw` where that stopped being true (raw.size() when it never did). At
// that offset no blank is pending: the bytes before it are final and the
// byte before it is not a blank. May store up to 16 bytes beyond what it
// keeps.
std::size_t KeepSqueezedPart(std::string_view raw, char*& out) {
  const std::size_t n = raw.size();
  if (n == 0 || IsBlankOrTab(raw.front()) || IsBlankOrTab(raw.back())) return 0;
  unsigned blank_before = 0;  // bit 0 set when the byte before the block is a blank
  unsigned period_before = 0;
  for (std::size_t i = 0; i < n; i += ByteBlock::kSize) {
    const std::size_t count = n - i < ByteBlock::kSize ? n - i : ByteBlock::kSize;
    // A short last block is padded with NULs, which match nothing.
    const ByteBlock block = ByteBlock::Of(raw, i);
    const unsigned blanks = block.Equal(' ');
    if ((block.Equal('\t') | (blanks & ((blanks << 1) | blank_before))) != 0) {
      // Hand over at the start of this block. A blank just before it was
      // kept or dropped on the guess that it stood alone; take it back.
      if (blank_before != 0) {
        if (out[-1] == ' ') --out;
        return i - 1;
      }
      return i;
    }
    const unsigned periods = block.Equal('.');
    KeepBlock(block, raw.data() + i, count, blanks, periods, blank_before, period_before, out);
    blank_before = (blanks >> 15) & 1;
    period_before = (periods >> 15) & 1;
  }
  return n;
}

// A line found by KeepLineInChunk: its length (its line end follows it)
// and where the byte-wise squeeze has to take over.
struct LineInChunk {
  std::size_t length = 0;
  std::size_t handed_over = 0;
};

// Where a line whose end is in the block at `i` hands over: the block's
// start, or the blank before it, taken back, when the block before ended
// in one.
std::size_t HandOver(std::size_t i, unsigned blank_before, char*& out) {
  if (blank_before == 0) return i;
  if (out[-1] == ' ') --out;
  return i - 1;
}

// Where a line hands over whose first trouble in the block at `i` is the
// lowest bit of `bad` (a tab, the second blank of a run, a blank at the
// line's end): the start of the blank run that holds it. The bytes of the
// block before that are kept here, so the byte-wise squeeze is left with
// the run and what follows; the byte before the run is no blank or tab, or
// the run would have been trouble sooner.
std::size_t HandOverAt(const ByteBlock& block, const char* raw, std::size_t i, unsigned bad,
                       unsigned blanks, unsigned periods, unsigned blank_before,
                       unsigned period_before, char*& out) {
  const auto trouble = static_cast<unsigned>(std::countr_zero(bad));
  const unsigned run = trouble > 0 && ((blanks >> (trouble - 1)) & 1) != 0 ? trouble - 1 : trouble;
  if (run == 0) return HandOver(i, blank_before, out);
  const unsigned before = (1u << run) - 1;
  KeepBlock(block, raw + i, run, blanks & before, periods & before, blank_before, period_before,
            out);
  return i + run;
}

// Offset of the first CR or LF in `chunk` from the block at `i` on, or
// chunk.size() when there is none.
std::size_t LineEndFrom(std::string_view chunk, std::size_t i) {
  for (; i < chunk.size(); i += ByteBlock::kSize) {
    const ByteBlock block(chunk.data() + i);
    const unsigned ends = block.Equal('\r') | block.Equal('\n');
    if (ends != 0)
      return std::min(chunk.size(), i + static_cast<std::size_t>(std::countr_zero(ends)));
  }
  return chunk.size();
}

// KeepSqueezedPart and the search for the line's end in one pass over the
// bytes the source holds, so each block is loaded once: most lines lie
// wholly in the chunk. `chunk` must be readable 16 bytes past its end.
// False, with `out` unchanged, when no line end is in `chunk`; else the
// line is the first line.length bytes, and what KeepSqueezedPart would
// have done with it is done up to line.handed_over. Trouble hands over at
// the blank run that holds it, a blank at the line's end too (where
// KeepSqueezedPart gives up at the start): the part before is squeezed all
// the same. May store up to 16 bytes beyond what it keeps, and up to
// chunk.size() + 16 bytes when it fails.
bool KeepLineInChunk(std::string_view chunk, char*& out, LineInChunk& line) {
  if (chunk.empty()) return false;
  if (IsBlankOrTab(chunk.front())) {
    line.handed_over = 0;
    line.length = LineEndFrom(chunk, 0);
    return line.length < chunk.size();
  }
  char* const start = out;
  unsigned blank_before = 0;  // bit 0 set when the byte before the block is a blank
  unsigned period_before = 0;
  std::size_t i = 0;
  for (;; i += ByteBlock::kSize) {
    const ByteBlock block(chunk.data() + i);
    const unsigned ends = block.Equal('\r') | block.Equal('\n');
    if (ends != 0) break;
    if (i + ByteBlock::kSize >= chunk.size()) {
      out = start;
      return false;
    }
    const unsigned blanks = block.Equal(' ');
    const unsigned periods = block.Equal('.');
    const unsigned bad = block.Equal('\t') | (blanks & ((blanks << 1) | blank_before));
    if (bad != 0) {
      line.handed_over = HandOverAt(block, chunk.data(), i, bad, blanks, periods, blank_before,
                                    period_before, out);
      line.length = LineEndFrom(chunk, i + ByteBlock::kSize);
      if (line.length < chunk.size()) return true;
      out = start;
      return false;
    }
    KeepBlock(block, chunk.data() + i, ByteBlock::kSize, blanks, periods, blank_before,
              period_before, out);
    blank_before = (blanks >> 15) & 1;
    period_before = (periods >> 15) & 1;
  }
  // The block that holds the line's end: only the bytes before it count.
  const ByteBlock block(chunk.data() + i);
  const unsigned ends = block.Equal('\r') | block.Equal('\n');
  const auto count = static_cast<std::size_t>(std::countr_zero(ends));
  if (i + count >= chunk.size()) {
    out = start;
    return false;
  }
  line.length = i + count;
  const unsigned in_line = (1u << count) - 1;
  const unsigned blanks = block.Equal(' ') & in_line;
  const unsigned either = blanks | (block.Equal('\t') & in_line);
  const unsigned periods = block.Equal('.') & in_line;
  const unsigned trailing = count > 0 ? either & (1u << (count - 1)) : blank_before;
  const unsigned bad = (either & ~blanks) | (blanks & ((blanks << 1) | blank_before)) | trailing;
  if (bad != 0) {
    line.handed_over =
        HandOverAt(block, chunk.data(), i, bad, blanks, periods, blank_before, period_before, out);
    return true;
  }
  KeepBlock(block, chunk.data() + i, count, blanks, periods, blank_before, period_before, out);
  line.handed_over = line.length;
  return true;
}

// SimpleLineLength's answer for a line it does not take.
constexpr std::size_t kNotSimple = static_cast<std::size_t>(-1);

// Keeps the first `count` bytes at `raw` at `out`, all but those marked in
// `dropped` (not 0); returns how many it kept. The bytes before the first
// dropped one must be at `out` already.
std::size_t CopyKept(const char* raw, std::size_t count, std::uint64_t dropped, char* out) {
  auto kept = static_cast<std::size_t>(std::countr_zero(dropped));
  for (std::size_t j = kept + 1; j < count; ++j) {
    out[kept] = raw[j];
    kept += ((dropped >> j) & 1) ^ 1;
  }
  return kept;
}

// The marks of the `kLength` bytes of `chunk` from `i` on, a bit a byte,
// which are copied to `out` on the way, read in blocks of type Block. Near
// the chunk's end 16-byte blocks are read, and only where they start in the
// chunk (the bits of the others are 0), so no block reads more than 16 bytes
// past the chunk.
template <std::size_t kLength, class Block>
struct StepMarks {
  std::uint64_t blanks = 0;
  std::uint64_t periods = 0;
  std::uint64_t tabs = 0;
  std::uint64_t ends = 0;

  StepMarks(std::string_view chunk, std::size_t i, char* out) {
    if (chunk.size() - i > kLength - ByteBlock::kSize) {
      for (unsigned k = 0; k < kLength / Block::kSize; ++k) Add<Block>(chunk.data() + i, out, k);
    } else {
      for (unsigned k = 0; i + k * ByteBlock::kSize < chunk.size(); ++k) {
        Add<ByteBlock>(chunk.data() + i, out, k);
      }
    }
  }

 private:
  template <class AnyBlock>
  void Add(const char* p, char* out, unsigned k) {
    const unsigned shift = k * AnyBlock::kSize;
    const AnyBlock block(p + shift);
    block.Store(out + shift);
    blanks |= static_cast<std::uint64_t>(block.Equal(' ')) << shift;
    periods |= static_cast<std::uint64_t>(block.Equal('.')) << shift;
    tabs |= static_cast<std::uint64_t>(block.Equal('\t')) << shift;
    ends |= static_cast<std::uint64_t>(block.Equal('\r') | block.Equal('\n')) << shift;
  }
};

// What SimpleLineLength knows between its steps.
struct SimpleLineState {
  std::uint64_t blank_before = 0;  // bit 0 set when the byte before the step is a blank
  std::uint64_t period_before = 0;
  std::size_t written = 0;  // bytes kept so far
  std::size_t length = 0;   // the line's length, once its end is found
};

// One step of SimpleLineLength over `kLength` bytes at offset `i`: kStepOn
// to go on with the next step, kNotSimple when the line is not taken, else
// the line's length.
constexpr std::size_t kStepOn = kNotSimple - 1;
template <std::size_t kLength, class Block>
std::size_t SimpleLineStep(std::string_view chunk, std::size_t i, char* out,
                           SimpleLineState& state) {
  const StepMarks<kLength, Block> step(chunk, i, out + state.written);
  // Bit j set when byte j - 1 (for bit 0 the byte before the step) is a
  // blank, or a period.
  const std::uint64_t after_blank = (step.blanks << 1) | state.blank_before;
  const std::uint64_t after_period = (step.periods << 1) | state.period_before;
  std::uint64_t trouble =
      step.tabs | (step.blanks & after_period) | (after_blank & (step.periods | step.ends));
  std::uint64_t repeated = step.blanks & after_blank;
  std::size_t count = kLength;
  if (step.ends != 0) {
    // Only the line's bytes count, and its end (a blank before it).
    trouble &= step.ends ^ (step.ends - 1);
    repeated &= step.ends - 1;
    count = static_cast<std::size_t>(std::countr_zero(step.ends));
    if (trouble != 0 || i + count >= chunk.size()) return kNotSimple;
  } else if (trouble != 0 || i + kLength >= chunk.size()) {
    // With no line end in the step, the line runs on past the chunk when
    // the step reaches its end.
    return kNotSimple;
  }
  // The step was stored whole: the kept bytes before a dropped one are in
  // place.
  state.written +=
      repeated == 0 ? count : CopyKept(chunk.data() + i, count, repeated, out + state.written);
  if (step.ends != 0) return i + count;
  state.blank_before = step.blanks >> (kLength - 1);
  state.period_before = step.periods >> (kLength - 1);
  return kStepOn;
}

// The length of the line at the start of `chunk` when its line end is in
// `chunk` and the line is simple: no tab, no blank at either end and no
// blank next to a period, so the squeeze only makes blank runs single and
// the period rule keeps every byte. Else kNotSimple. Most lines of a game
// file are simple, and the blank run before a result word is the usual
// trouble; one pass that loads each block once decides it and writes the
// kept line to `out` on the way, setting `kept` to its length (up to 64
// bytes past it may be stored, but never more than chunk.size() + 16 bytes
// in all, also when it fails). `chunk` must be readable 16 bytes past its
// end. Block (ByteBlock or WideByteBlock) only decides how the bytes are
// loaded, never the answer.
template <class Block>
std::size_t SimpleLineLength(std::string_view chunk, char* out, std::size_t& kept) {
  if (chunk.empty() || IsBlankOrTab(chunk.front())) return kNotSimple;
  SimpleLineState state;
  // 32 bytes first, as most lines are short (tags); 64 a step after that,
  // for the long lines of moves.
  constexpr std::size_t kFirst = 32;
  constexpr std::size_t kNext = 64;
  std::size_t i = 0;
  std::size_t length = SimpleLineStep<kFirst, Block>(chunk, i, out, state);
  for (i = kFirst; length == kStepOn; i += kNext) {
    length = SimpleLineStep<kNext, Block>(chunk, i, out, state);
  }
  kept = state.written;
  return length;
}

// The rest of a line after KeepSqueezedPart stopped at `start`: see
// AppendKeptLine.
char* FinishKeptLine(std::string_view raw, std::size_t start, char* out, SqueezedLine& line) {
  // The rest, byte by byte. Without branches on the characters: blanks come
  // every few characters in move text, so branching on them would be
  // mispredicted all the time.
  std::size_t squeezed = start;
  bool pending_blank = false;
  char previous = start > 0 ? raw[start - 1] : '\0';
  // The last squeezed characters from `start` on, each at its offset in the
  // squeezed line modulo 16, for the tail. A store at an offset not taken
  // (yet) only overwrites one 16 places back, never one of the last nine.
  char recent[16] = {};
  for (std::size_t i = start; i < raw.size(); ++i) {
    const char c = raw[i];
    const bool blank = IsBlankOrTab(c);
    const bool ends_run = pending_blank && !blank;
    recent[squeezed % 16] = ' ';
    *out = ' ';
    out += ends_run && c != '.' && previous != '.';
    squeezed += ends_run;
    recent[squeezed % 16] = c;
    *out = c;
    out += !blank;
    squeezed += !blank;
    previous = blank ? previous : c;
    pending_blank = blank && squeezed > 0;
  }
  line.squeezed_length = squeezed;

  // The tail of the squeezed line. A line the block-wise part kept whole was
  // squeezed already, so its tail is the raw line's; otherwise it is the
  // last squeezed characters, those before `start` being the raw line's.
  constexpr std::size_t kTailLength = sizeof line.built;
  if (start > 0 && start == raw.size()) {
    line.tail = raw.substr(raw.size() < kTailLength ? 0 : raw.size() - kTailLength);
    return out;
  }
  const std::size_t count = std::min(squeezed, kTailLength);
  for (std::size_t j = 0, at = squeezed - count; j < count; ++j, ++at) {
    line.built[j] = at < start ? raw[at] : recent[at % 16];
  }
  line.tail = std::string_view(line.built, count);
  return out;
}

// Writes the kept form of `raw` at `out` and describes its squeezed form;
// returns the end of what it wrote. `out` must have room for raw.size() + 16
// bytes.
char* AppendKeptLine(std::string_view raw, char* out, SqueezedLine& line) {
  const std::size_t start = KeepSqueezedPart(raw, out);
  return FinishKeptLine(raw, start, out, line);
}

// Whether the string starting with the "1" of a candidate looks like a first
// move. `before` is the character before the "1" in the game text, or 0 at
// its start.
bool IsFirstMove(std::string_view s, bool at_start, char before) {
  auto at = [&](std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  char c2 = at(2);
  char c3 = at(3);
  if (!((c2 >= 'a' && c2 <= 'h') || c2 == 'N')) return false;
  auto knight_target = [](char c) {
    return c == 'a' || c == 'b' || c == 'c' || c == 'f' || c == 'g' || c == 'h';
  };
  if (c3 == '2' || c3 == '3' || c3 == '4' || (c2 == 'N' && knight_target(c3))) {
    if (!at_start && !(before == '\t' || before == '\n' || before == '\r' || before == ' ')) {
      return false;
    }
    return true;
  }
  if (c3 == '1' && (c2 == 'b' || c2 == 'g')) {
    if (at(5) == '3' && knight_target(at(4))) return true;
    if (at(4) == '-' && at(6) == '3' && knight_target(at(5))) return true;
  }
  return false;
}

class GameReader {
 public:
  GameReader(Console& console, LineSource& source, BlockForm form)
      : console_(console),
        source_(source),
        game_text_(std::make_unique_for_overwrite<char[]>(kGameTextRoom)),
        wide_(UseWideBlocks(form)) {
    line_.reserve(kLineBufferLength + 1);
  }

  // False when no game could be stored. `reached_end` says whether every
  // line was read: false when the game limit stopped the read first.
  bool ReadGames(int limit, GameTable& games, bool& reached_end) {
    games.entries.clear();
    bool at_end = source_.AtEnd();
    buffered_ = source_.Buffered();
    while (!at_end && games.count() < limit) {
      GameEntry entry;
      GameError error = ReadOneGame(entry, at_end);
      if (error == GameError::kNone) {
        games.entries.push_back(std::move(entry));
        continue;
      }
      switch (error) {
        case GameError::kTooLong:
          LocationLine(games.count());
          console_.BlankLine();
          console_.WriteLine("Too much game text preceding terminator");
          PressEnter(console_);
          break;
        case GameError::kTrailingText:
          console_.BlankLine();
          console_.WriteLine("Non-blank text follows last game");
          PressEnter(console_);
          break;
        case GameError::kNoMoveOne:
          LocationLine(games.count());
          console_.BlankLine();
          console_.WriteLine("Move 1 not found");
          PressEnter(console_);
          break;
        default:
          break;
      }
    }
    SyncSource();
    reached_end = source_.AtEnd();
    if (games.count() == 0) return false;
    if (!reached_end) {
      console_.BlankLine();
      console_.WriteLine("Games in file exceed " + std::to_string(limit) + ". Balance ignored.");
      PressEnter(console_);
    }
    return true;
  }

 private:
  GameError ReadOneGame(GameEntry& entry, bool& at_end) {
    char* const text = game_text_.get();
    char* end = text;
    // Length of the game as squeezed lines joined by CRs, before blanks next
    // to periods are removed: the game text limit applies to this.
    std::size_t squeezed_total = 0;
    bool found = false;
    std::int16_t result = kResultUnfinished;
    int terminator_length = 0;
    SqueezedLine line;
    for (;;) {
      switch (TakeSimpleLines(end, squeezed_total, result, terminator_length)) {
        case SimpleLines::kTooLong:
          return GameError::kTooLong;
        case SimpleLines::kGameEnd:
          found = true;
          break;
        case SimpleLines::kOtherLine:
          break;
      }
      if (found) break;
      bool truncated = false;
      // The usual line lies wholly in the source's chunk and is squeezed
      // where it lies; the view is cut so such a line is never too long.
      LineInChunk in_chunk;
      const bool from_chunk = KeepLineInChunk(
          std::string_view(buffered_.data(), std::min(buffered_.size(), kLineBufferLength + 1)),
          end, in_chunk);
      const char* const line_start = buffered_.data();
      if (from_chunk && in_chunk.handed_over == in_chunk.length) {
        // Kept whole: the line was squeezed already.
        const std::size_t tail = std::min(in_chunk.length, sizeof line.built);
        line.squeezed_length = in_chunk.length;
        line.tail = std::string_view(line_start + in_chunk.length - tail, tail);
      } else if (from_chunk) {
        end = FinishKeptLine(std::string_view(line_start, in_chunk.length), in_chunk.handed_over,
                             end, line);
      } else {
        SyncSource();
        const std::string_view line_text =
            source_.ReadLineView(line_, kLineBufferLength, truncated);
        buffered_ = {};
        end = AppendKeptLine(line_text, end, line);
      }
      ++line_counter_;
      // The tail may lie in the line: look at it before the source reads on.
      // Most lines are ruled out without the call.
      found = line.squeezed_length != 0 && MayEndInTerminator(line.tail) &&
              FindTerminator(line.tail, result, terminator_length);
      // Only now: looking for the end may read on, over the line's bytes.
      if (from_chunk) PassLineInChunk(in_chunk.length);
      at_end = buffered_.empty() && source_.AtEnd();
      if (buffered_.empty() && !at_end) buffered_ = source_.Buffered();
      if (line.squeezed_length == 0 && !at_end) continue;
      squeezed_total += line.squeezed_length + (found ? 0 : 1);
      // A line cut at the buffer is longer than any game may be.
      if (truncated || squeezed_total > static_cast<std::size_t>(kGameTextLimit)) {
        return GameError::kTooLong;
      }
      if (!found) *end++ = '\r';
      if (at_end || found) break;
    }
    const std::string_view game(text, static_cast<std::size_t>(end - text));
    if (!found) {
      if (game.empty() || game[0] == '\r') return GameError::kBlankEnd;
      return GameError::kTrailingText;
    }
    int header = FindMoveOne(game);
    if (header < 0) return GameError::kNoMoveOne;
    int move_length = static_cast<int>(game.size()) - header - terminator_length - 1;
    // A little room beyond the text lets the tags that mark copies (two
    // conflict tags at most) go in without a new block.
    entry.text.reserve(game.size() + kTagRoom);
    entry.text.assign(game);
    entry.header_length = static_cast<std::int16_t>(header);
    entry.move_text_length = static_cast<std::int16_t>(move_length < 0 ? 0 : move_length);
    entry.result_code = result;
    return GameError::kNone;
  }

  // Where TakeSimpleLines stopped.
  enum class SimpleLines { kOtherLine, kGameEnd, kTooLong };

  // Takes the lines at the start of buffered_ that SimpleLineLength takes,
  // as ReadOneGame's general step would, with less work a line: their
  // squeezed form is their kept form, and they need no call on the
  // source. Stops before any other line and before the chunk's last line,
  // whose line end the source passes; at the game's terminator line; or
  // with kTooLong when a line takes the game over the text limit.
  SimpleLines TakeSimpleLines(char*& end, std::size_t& squeezed_total, std::int16_t& result,
                              int& terminator_length) {
#if defined(QUILLON_WIDE_BLOCKS)
    if (wide_) return TakeSimpleLinesWide(end, squeezed_total, result, terminator_length);
#endif
    return TakeSimpleLinesWith<ByteBlock>(end, squeezed_total, result, terminator_length);
  }

#if defined(QUILLON_WIDE_BLOCKS)
  // TakeSimpleLinesWith in 32-byte blocks, compiled for AVX2 as a whole:
  // half the loads and compares a line, about a quarter of the reader's
  // instructions in this loop.
  __attribute__((target("avx2"), flatten)) SimpleLines TakeSimpleLinesWide(
      char*& end, std::size_t& squeezed_total, std::int16_t& result, int& terminator_length) {
    return TakeSimpleLinesWith<WideByteBlock>(end, squeezed_total, result, terminator_length);
  }
#endif

  // TakeSimpleLines with SimpleLineLength<Block>.
  template <class Block>
  SimpleLines TakeSimpleLinesWith(char*& end, std::size_t& squeezed_total, std::int16_t& result,
                                  int& terminator_length) {
    const char* const start = buffered_.data();
    const char* const limit = start + buffered_.size();
    const char* line = start;
    char* out = end;
    std::size_t total = squeezed_total;
    // Kept in a local, as the stores through `out` could otherwise change
    // the member for all the compiler knows.
    std::int64_t lines = line_counter_;
    SimpleLines stop = SimpleLines::kOtherLine;
    while (line != limit) {
      std::size_t kept = 0;
      // A line longer than the line buffer is cut by the general step.
      const std::size_t length = SimpleLineLength<Block>(
          std::string_view(line, static_cast<std::size_t>(limit - line)), out, kept);
      if (length > kLineBufferLength) break;
      const char* next = line + length + 1;
      if (line[length] == '\r' && next < limit && *next == '\n') ++next;
      if (next >= limit) break;
      ++lines;
      line = next;
      if (kept == 0) continue;
      // FindTerminator looks at the line's last nine bytes, as at a tail.
      const std::string_view kept_line(out, kept);
      const bool found =
          MayEndInTerminator(kept_line) && FindTerminator(kept_line, result, terminator_length);
      total += kept + (found ? 0 : 1);
      if (total > static_cast<std::size_t>(kGameTextLimit)) {
        stop = SimpleLines::kTooLong;
        break;
      }
      out += kept;
      if (found) {
        stop = SimpleLines::kGameEnd;
        break;
      }
      *out++ = '\r';
    }
    buffered_ = std::string_view(line, static_cast<std::size_t>(limit - line));
    passed_ += static_cast<std::size_t>(line - start);
    line_counter_ = lines;
    end = out;
    squeezed_total = total;
    return stop;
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

  void LocationLine(int games_so_far) {
    console_.BlankLine();
    console_.WriteLine("Error in game text at or about Line " + std::to_string(line_counter_) +
                       ", Game " + std::to_string(games_so_far) + " or " +
                       std::to_string(games_so_far + 1));
  }

  Console& console_;
  LineSource& source_;
  std::string line_;
  // What the source holds unread, where the next line is looked for first.
  std::string_view buffered_;
  // Bytes the reader passed over in buffered_ that the source still holds.
  std::size_t passed_ = 0;
  // The game being read, assembled in place.
  std::unique_ptr<char[]> game_text_;
  std::int64_t line_counter_ = 0;
  // Whether the simple lines are scanned 32 bytes at a time.
  const bool wide_;
};

std::string CannotOpenMessage(int error, const std::string& name) {
  return "I/O Result : " + IntToZeroPadded(static_cast<std::int16_t>(error), 3) +
         " Could not open " + name;
}

bool ReadFromSource(Console& console, LineSource& source, const std::string& name, GameTable& games,
                    std::string& message, bool& reached_end, BlockForm form) {
  FreeGameTable(games);
  const bool empty = source.AtEnd();
  bool read = false;
  reached_end = true;
  if (!empty) {
    games.entries.reserve(256);
    GameReader reader(console, source, form);
    read = reader.ReadGames(kGameLimit, games, reached_end);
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
  if (!read) {
    message = "No games to get";
    return false;
  }
  return true;
}

}  // namespace

bool ReadGameFile(Console& console, FileSystem& files, const std::string& name, GameTable& games,
                  std::string& message, bool& reached_end, BlockForm form) {
  message.clear();
  reached_end = false;
  int error = 0;
  std::unique_ptr<LineSource> source = files.OpenLines(name, error);
  if (source == nullptr) {
    FreeGameTable(games);
    message = CannotOpenMessage(error, name);
    return false;
  }
  return ReadFromSource(console, *source, name, games, message, reached_end, form);
}

bool ReadGameFile(Console& console, FileSystem& files, const std::string& name, GameTable& games,
                  std::string& message) {
  bool reached_end = false;
  return ReadGameFile(console, files, name, games, message, reached_end);
}

bool ReadGameText(Console& console, const std::string& content, const std::string& name,
                  GameTable& games, std::string& message, bool& reached_end, BlockForm form) {
  message.clear();
  std::unique_ptr<LineSource> source = MemoryLines(content);
  return ReadFromSource(console, *source, name, games, message, reached_end, form);
}

bool ReadGameText(Console& console, const std::string& content, const std::string& name,
                  GameTable& games, std::string& message) {
  bool reached_end = false;
  return ReadGameText(console, content, name, games, message, reached_end);
}

bool FindTerminator(std::string_view line, std::int16_t& result_code, int& terminator_length) {
  result_code = kResultUnfinished;
  if (!MayEndInTerminator(line)) return false;
  // The last word within the last nine characters, or all of them; looked
  // for by hand, as this runs for a good part of the lines.
  const std::size_t window_start = line.size() > 9 ? line.size() - 9 : 0;
  std::size_t start = line.size();
  while (start > window_start && line[start - 1] != ' ') --start;
  const std::string_view candidate(line.data() + start, line.size() - start);
  if (candidate.empty() || candidate.size() > static_cast<std::size_t>(kLongestTerminator) ||
      !kTerminatorStarts[static_cast<unsigned char>(candidate.front())]) {
    return false;
  }
  for (const Terminator& t : kTerminators) {
    // Most lines end in a move; the last character rules nearly all of them
    // out before any comparison.
    if (t.word.back() == candidate.back() && candidate == t.word) {
      result_code = t.result;
      terminator_length = static_cast<int>(candidate.size());
      return true;
    }
  }
  return false;
}

int FindMoveOne(std::string_view text) {
  std::size_t p = 0;
  for (;;) {
    std::size_t one = text.find('1', p);
    if (one == std::string_view::npos) return -1;
    char next = one + 1 < text.size() ? text[one + 1] : '\0';
    if (next == ' ' || next == '.' || next == '\t') {
      char after = one + 2 < text.size() ? text[one + 2] : '\0';
      bool at_start = one == 0;
      char before = at_start ? '\0' : text[one - 1];
      bool first_move;
      if (IsBlankOrTab(after)) {
        std::string copy(text.substr(one, 30));
        SqueezeText(copy);
        std::size_t dot_blank = copy.find(". ");
        if (dot_blank != std::string::npos) copy.erase(dot_blank + 1, 1);
        first_move = copy.size() > 1 && (copy[1] == ' ' || copy[1] == '.') &&
                     IsFirstMove(copy, at_start, before);
      } else {
        first_move = IsFirstMove(text.substr(one), at_start, before);
      }
      if (first_move) return static_cast<int>(one);
    }
    p = one + 1;
    if (p >= text.size()) return -1;
  }
}

void RecomputeGameLengths(Console& console, GameTable& games, int game_number) {
  GameEntry& game = games.game(game_number);
  const std::string& text = game.text;
  char last = text.empty() ? '\0' : text.back();
  int terminator_length;
  switch (last) {
    case '*':
      terminator_length = 1;
      break;
    case '0':
    case '1':
      terminator_length = 3;
      break;
    case '2':
      terminator_length = 7;
      break;
    default:
      Beep(console);
      console.WriteLine("end string error, game#" + std::to_string(game_number) + " ref 8472");
      return;
  }
  int header = FindMoveOne(text);
  // A text whose move 1 can no longer be found keeps its old lengths rather
  // than pointing before the text.
  if (header < 0) return;
  int move_length = static_cast<int>(text.size()) - header - terminator_length - 1;
  game.header_length = static_cast<std::int16_t>(header);
  game.move_text_length = static_cast<std::int16_t>(move_length < 0 ? 0 : move_length);
}

void FreeGameTable(GameTable& games) {
  // Freeing a text reads the heap's notes just before it and after it,
  // which the writing left out of the nearer caches; the texts lie one
  // after the other, so asking for each a few games ahead hides the wait.
  constexpr std::size_t kAhead = 8;
  std::vector<GameEntry>& entries = games.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i + kAhead < entries.size()) {
      // An address, not a pointer into the text: the notes lie before it.
      const auto text = reinterpret_cast<std::uintptr_t>(entries[i + kAhead].text.data());
      __builtin_prefetch(reinterpret_cast<const void*>(text - 16));
    }
    std::string().swap(entries[i].text);
  }
  games.entries.clear();
  games.entries.shrink_to_fit();
}

}  // namespace quillon
