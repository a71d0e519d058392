// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/html_pairs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "chess/board.h"
#include "chess/error_report.h"
#include "chess/scanner.h"
#include "fuzzy/bar_marks.h"
#include "gametext/tags.h"
#include "sorting/macros.h"

namespace quillon {

namespace {

constexpr std::size_t kScanBuffer = 9000;

// One game's replay. Its arrays keep their blocks from pair to pair.
struct GameRun {
  std::string moves;  // the move text replayed; empty when the slot is unused
  int limit = 0;      // the plies asked for
  std::vector<std::uint16_t> hashes;
  std::vector<BoardBytes> boards;
  int plies = 0;  // plies replayed before the text, the limit or a bad move ended it
};

}  // namespace

struct PairReplayResources {
  ErrorReport report;
  Board board;
  ScanRec scan;
  std::string working_buffer;
  std::array<GameRun, 2> games;
};

namespace {

// Replays `moves` over at most `limit` plies and notes how many it played;
// a board inconsistency counts as none played, and the report is cleared
// for the next replay.
void Replay(PairReplayResources& res, const std::string& moves, int limit, GameRun& game) {
  game.moves = moves;
  game.limit = limit;
  // The working copy holds the whole move text, however long.
  if (moves.size() + 1 > res.scan.working_buffer_size) {
    res.working_buffer.reserve(moves.size() + 1);
    res.scan.working_buffer_size = moves.size() + 1;
  }
  res.scan.end_index = static_cast<std::int32_t>(std::min<std::size_t>(moves.size(), INT32_MAX));
  res.scan.ply_limit = limit;
  game.hashes.resize(static_cast<std::size_t>(limit));
  game.boards.resize(static_cast<std::size_t>(limit));
  res.scan.hash_array = game.hashes;
  res.scan.board_array = game.boards;
  switch (ScanMoves(res.report, res.board, moves, res.scan)) {
    case ScanStatus::kReplayed:
      game.plies = res.scan.ply_count;
      break;
    case ScanStatus::kBadMove:
      game.plies = std::max(res.scan.bad_ply - 1, 0);
      break;
    default:
      game.plies = 0;
      res.report = ErrorReport();
  }
}

// The marks of a game of `plies` plies against one of `other_plies`, the
// first `compared` plies compared by position (none when `differs` is
// empty).
std::string PlyMarks(Macro macro, int plies, int other_plies, const std::vector<bool>& differs) {
  const MacroEntry* entry = MacroEntryOf(macro);
  std::string marks(static_cast<std::size_t>(std::max(plies, 0)), kPlySame);
  for (int ply = 1; ply <= plies; ++ply) {
    char& mark = marks[static_cast<std::size_t>(ply - 1)];
    if (ply >= kFirstTick && (ply - kFirstTick) % kTickSpacing == 0) mark = kPlyTick;
    if (entry != nullptr && entry->partial() && ply >= entry->window_first_ply &&
        ply <= entry->window_last_ply) {
      mark = kPlyWindow;
    }
    if (ply > other_plies) mark = kPlyParted;
    if (ply <= static_cast<int>(differs.size()) && differs[static_cast<std::size_t>(ply - 1)]) {
      mark = kPlyParted;
    }
  }
  return marks;
}

char PieceLetter(const std::uint8_t* cell) {
  static constexpr char kLetters[] = " PNBRQK";
  const std::uint8_t kind = cell[0];
  if (kind == 0 || kind > 6) return ' ';
  const char letter = kLetters[kind];
  return cell[1] == static_cast<std::uint8_t>(Colour::kBlack) ? static_cast<char>(letter + 32)
                                                              : letter;
}

HtmlBoard BoardOf(const BoardBytes& bytes) {
  HtmlBoard board;
  for (std::size_t square = 0; square < board.size(); ++square) {
    board[square] = PieceLetter(&bytes[square * 3]);
  }
  return board;
}

HtmlBoard InitialBoard() {
  Board board;
  BoardBytes bytes;
  board.SnapshotBoard(true, bytes);
  return BoardOf(bytes);
}

bool IsWhite(char piece) { return piece >= 'A' && piece <= 'Z'; }

void AppendSquare(std::string& text, int square) {
  text.push_back(static_cast<char>('a' + square % 8));
  text.push_back(static_cast<char>('1' + square / 8));
}

// The move that leads from `before` to `after` for the side that moves at
// `ply`: the square its piece left and the one it arrived on (the king's
// squares for castling).
HtmlMove MoveBetween(const HtmlBoard& before, const HtmlBoard& after, int ply) {
  const bool white = ply % 2 == 1;
  auto own = [white](char piece) { return piece != ' ' && IsWhite(piece) == white; };
  HtmlMove move;
  for (int square = 0; square < 64; ++square) {
    const char was = before[static_cast<std::size_t>(square)];
    const char is = after[static_cast<std::size_t>(square)];
    if (was == is) continue;
    const bool king = was == (white ? 'K' : 'k') || is == (white ? 'K' : 'k');
    if (own(was) && !own(is) && (move.from < 0 || king)) move.from = square;
    if (own(is) && (move.to < 0 || king)) move.to = square;
  }
  if (move.from < 0 || move.to < 0) return HtmlMove{};
  const char piece = before[static_cast<std::size_t>(move.from)];
  const char arrived = after[static_cast<std::size_t>(move.to)];
  const int step = move.to - move.from;
  if ((piece == 'K' || piece == 'k') && (step == 2 || step == -2)) {
    move.text = step == 2 ? "O-O" : "O-O-O";
    return move;
  }
  const char upper = static_cast<char>(white ? piece : piece - 32);
  if (upper != 'P') move.text.push_back(upper);
  AppendSquare(move.text, move.from);
  const bool capture = before[static_cast<std::size_t>(move.to)] != ' ' ||
                       (upper == 'P' && (move.to - move.from) % 8 != 0);
  move.text.push_back(capture ? 'x' : '-');
  AppendSquare(move.text, move.to);
  if (arrived != piece) {
    move.text.push_back('=');
    move.text.push_back(static_cast<char>(white ? arrived : arrived - 32));
  }
  return move;
}

// The replay of `moves` over `limit` plies: one kept from the pair before
// when it is of the same text (a game in the middle of a set belongs to two
// pairs, and copies of one game replay alike), else made in the slot that
// `keep` does not hold.
GameRun& ReplayOf(PairReplayResources& res, const std::string& moves, int limit,
                  const GameRun* keep) {
  for (GameRun& game : res.games) {
    if (game.limit == limit && game.moves == moves) return game;
  }
  GameRun& slot = keep == &res.games[0] ? res.games[1] : res.games[0];
  Replay(res, moves, limit, slot);
  return slot;
}

// The plies a game is replayed over: those its pairs may compare and one
// more, for the move it goes on with where it outlasts a shorter partner.
int ReplayedPlies(const std::string& moves, int last_ply) {
  return std::min(last_ply, ComparedPlies(moves.size(), last_ply) + 1);
}

}  // namespace

PairComparer::PairComparer() : resources_(std::make_unique<PairReplayResources>()) {
  resources_->scan.option_letters = "AnnHshBrd";
  resources_->working_buffer.reserve(kScanBuffer);
  resources_->scan.working_buffer = &resources_->working_buffer;
  resources_->scan.working_buffer_size = kScanBuffer;
}

PairComparer::~PairComparer() = default;

HtmlPair PairComparer::Compare(Macro macro, const std::string& upper_moves,
                               const std::string& lower_moves) {
  PairReplayResources& res = *resources_;
  const int ply_a = LastPly(upper_moves);
  const int ply_b = LastPly(lower_moves);
  HtmlPair pair;
  pair.faulty = ply_a == 0 || ply_b == 0;
  const int compared_a = ComparedPlies(upper_moves.size(), ply_a);
  const int compared_b = ComparedPlies(lower_moves.size(), ply_b);
  const int compared = std::min({ply_a, ply_b, compared_a, compared_b});
  std::vector<bool> differs;
  const GameRun* upper_run = nullptr;
  const GameRun* lower_run = nullptr;
  if (!pair.faulty) {
    upper_run = &ReplayOf(res, upper_moves, ReplayedPlies(upper_moves, ply_a), nullptr);
    lower_run = &ReplayOf(res, lower_moves, ReplayedPlies(lower_moves, ply_b), upper_run);
    const GameRun& upper = *upper_run;
    const GameRun& lower = *lower_run;
    pair.faulty = upper.plies < compared || lower.plies < compared;
    if (!pair.faulty) {
      differs.resize(static_cast<std::size_t>(compared));
      for (int ply = 1; ply <= compared; ++ply) {
        const std::size_t at = static_cast<std::size_t>(ply - 1);
        differs[at] = upper.hashes[at] != lower.hashes[at];
        if (differs[at] && pair.parting_ply == 0) pair.parting_ply = ply;
      }
      // Copies that agree to the end of the shorter part where the longer
      // one goes on.
      if (pair.parting_ply == 0 && ply_a != ply_b && compared == std::min(ply_a, ply_b)) {
        const GameRun& longer = ply_a > ply_b ? upper : lower;
        if (longer.plies > compared) pair.parting_ply = compared + 1;
      }
      if (pair.parting_ply > 0) {
        const std::size_t at = static_cast<std::size_t>(pair.parting_ply - 1);
        pair.board = at == 0 ? InitialBoard() : BoardOf(upper.boards[at - 1]);
        if (upper.plies > static_cast<int>(at)) {
          pair.upper_move = MoveBetween(pair.board, BoardOf(upper.boards[at]), pair.parting_ply);
        }
        if (lower.plies > static_cast<int>(at)) {
          pair.lower_move = MoveBetween(pair.board, BoardOf(lower.boards[at]), pair.parting_ply);
        }
      }
    }
  }
  pair.upper_marks = PlyMarks(macro, ply_a, ply_b, differs);
  pair.lower_marks = PlyMarks(macro, ply_b, ply_a, differs);
  if (ply_a > 0 || ply_b > 0) {
    std::span<const std::uint16_t> upper_hashes;
    std::span<const std::uint16_t> lower_hashes;
    if (!pair.faulty) {
      upper_hashes = std::span<const std::uint16_t>(upper_run->hashes).first(compared);
      lower_hashes = std::span<const std::uint16_t>(lower_run->hashes).first(compared);
    }
    const PairBars bars = BuildBars(macro, ply_a, ply_b, upper_hashes, lower_hashes);
    pair.upper_bar = bars.upper + PlyText(static_cast<std::int16_t>(ply_a));
    pair.lower_bar = bars.lower + PlyText(static_cast<std::int16_t>(ply_b));
  }
  return pair;
}

}  // namespace quillon
