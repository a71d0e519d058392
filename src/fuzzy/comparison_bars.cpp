#include "fuzzy/comparison_bars.h"

#include <algorithm>
#include <span>

#include "dialogue/dialogue.h"
#include "fuzzy/session.h"
#include "gametext/tags.h"

namespace quillon {
namespace {

constexpr int kMoveTextKey = 2;
constexpr int kLastPairPosition = kRuleSetLimit - 1;

// Replays one game over `plies` plies into `hashes`; false when a move
// cannot be played or the game ends early.
bool ReplayGame(FuzzySession& session, const std::string& move_text, int plies,
                std::span<std::uint16_t> hashes) {
  ComparisonResources& res = *session.comparison;
  res.scan.end_index =
      static_cast<std::int16_t>(std::min<std::size_t>(move_text.size(), INT16_MAX));
  res.scan.ply_limit = static_cast<std::int16_t>(plies);
  res.scan.hash_array = hashes;
  const bool replayed = ScanMoves(session.console, res.report, res.board, move_text, res.scan);
  return replayed && res.scan.ply_count == plies;
}

void WriteBar(Console& console, const std::string& bar, int ply, const IndexRec& record) {
  console.Write(" ");
  console.Write(bar);
  console.Write(PlyText(static_cast<std::int16_t>(ply)));
  console.Write("  ");
  console.WriteLine(std::to_string(record.game_number));
}

}  // namespace

ComparisonResources::ComparisonResources() {
  scan.option_letters = "AnnHsh";
  scan.ply_limit = kComparedPlies;
  working_buffer.reserve(kScanBufferSize);
  scan.working_buffer = &working_buffer;
  scan.working_buffer_size = kScanBufferSize;
}

void DrawPair(FuzzySession& session, int upper_place, int lower_place, int upper_position) {
  if (!session.comparison) session.comparison = std::make_unique<ComparisonResources>();
  ComparisonResources& res = *session.comparison;
  const IndexRec& upper = session.index.at(upper_place);
  const IndexRec& lower = session.index.at(lower_place);
  const std::string& upper_text = upper.key(kMoveTextKey);
  const std::string& lower_text = lower.key(kMoveTextKey);

  const int ply_a = LastPly(upper_text);
  const int ply_b = LastPly(lower_text);
  if (ply_a == 0 && ply_b == 0) Terminate(session.console, "bad games - run thru MENDER.exe");
  bool faulty = ply_a == 0 || ply_b == 0;

  std::span<const std::uint16_t> upper_hashes;
  std::span<const std::uint16_t> lower_hashes;
  if (!faulty) {
    const int plies = std::min({ply_a, ply_b, kComparedPlies});
    const auto upper_span =
        std::span<std::uint16_t>(res.upper_hashes).first(static_cast<std::size_t>(plies));
    const auto lower_span =
        std::span<std::uint16_t>(res.lower_hashes).first(static_cast<std::size_t>(plies));
    faulty = !ReplayGame(session, upper_text, plies, upper_span) ||
             !ReplayGame(session, lower_text, plies, lower_span);
    if (!faulty) {
      upper_hashes = upper_span;
      lower_hashes = lower_span;
    }
  }
  const PairBars bars = BuildBars(session.macro, ply_a, ply_b, upper_hashes, lower_hashes);

  if (session.auto_mode) {
    const int q = std::min(upper_position, kLastPairPosition);
    RuleSetEntry& first = session.auto_mode->entry(q);
    RuleSetEntry& second = session.auto_mode->entry(q + 1);
    first.ply_count = static_cast<std::int16_t>(ply_a);
    second.ply_count = static_cast<std::int16_t>(ply_b);
    first.trailing_conflicts = static_cast<std::int16_t>(TrailingMarks(bars.upper));
    second.trailing_conflicts = static_cast<std::int16_t>(TrailingMarks(bars.lower));
  }

  WriteBar(session.console, bars.upper, ply_a, upper);
  WriteBar(session.console, bars.lower, ply_b, lower);

  if (faulty) {
    Beep(session.console);
    session.console.BlankLine();
    session.console.WriteLine(" A game (above/below) has notation or numbering errors.");
    session.console.WriteLine(" Correct the file with MENDER.exe");
    PressEnter(session.console);
  }
}

}  // namespace quillon
