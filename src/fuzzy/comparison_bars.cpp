// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzy/comparison_bars.h"

#include <algorithm>
#include <span>

#include "dialogue/dialogue.h"
#include "dialogue/fatal.h"
#include "fuzzy/session.h"
#include "gametext/tags.h"

namespace quillon {
namespace {

constexpr int kMoveTextKey = 2;
constexpr int kLastPairPosition = kRuleSetLimit - 1;

bool SameGame(const GameReplay& replay, int place, const KeyString& key) {
  return replay.place == place && replay.key == &key;
}

int ComparedPlies(const GameReplay& replay) {
  return quillon::ComparedPlies(replay.text.size(), replay.last_ply);
}

// Replays the game of `replay` once over as many plies as any of its pairs
// compares (compared_plies). A bad move or an early end of the text ends the
// replay; the plies played before it tell every pair whether the game
// reaches the plies it compares.
void Replay(FuzzySession& session, GameReplay& replay) {
  ComparisonResources& res = *session.comparison;
  const std::string& text = replay.text;
  // The working copy holds the whole move text, however long.
  if (text.size() + 1 > res.scan.working_buffer_size) {
    res.working_buffer.reserve(text.size() + 1);
    res.scan.working_buffer_size = text.size() + 1;
  }
  res.scan.end_index = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  res.scan.ply_limit = replay.compared_plies;
  replay.hashes.resize(static_cast<std::size_t>(replay.compared_plies));
  res.scan.hash_array = replay.hashes;
  const ScanStatus status = ScanMoves(res.report, res.board, text, res.scan);
  switch (status) {
    case ScanStatus::kReplayed:
      replay.plies_played = res.scan.ply_count;
      break;
    case ScanStatus::kBadMove:
      replay.plies_played = std::max(res.scan.bad_ply - 1, 0);
      break;
    default:
      StopForScan(session.console, status, res.report);
  }
  replay.replayed = true;
}

// The replay slot of the game at `place`, made (last ply only; the replay is
// made when a pair first needs it) unless a slot already holds it. `keep` is
// the slot of the pair's other game, which must stay.
GameReplay& ReplayFor(FuzzySession& session, int place, const KeyString& key,
                      const GameReplay* keep) {
  std::array<GameReplay, 2>& slots = session.comparison->replays;
  for (GameReplay& slot : slots) {
    if (SameGame(slot, place, key)) return slot;
  }
  GameReplay& slot = &slots[0] == keep ? slots[1] : slots[0];
  slot.place = place;
  slot.key = &key;
  slot.replayed = false;
  // Most pairs show two copies of one game: the same stored bytes read as
  // the same text with the same last ply, so the other slot's are taken.
  if (keep != nullptr && keep->key->breaks_are_blanks() == key.breaks_are_blanks() &&
      keep->key->bytes() == key.bytes()) {
    slot.text = keep->text;
    slot.last_ply = keep->last_ply;
    slot.compared_plies = keep->compared_plies;
    return slot;
  }
  // The key may be kept in the game text, with line breaks for blanks; the
  // slot's own copy reuses its block from game to game.
  slot.text.assign(key.bytes());
  if (key.breaks_are_blanks()) {
    // Every byte is written, so the loop runs as wide vector operations.
    for (char& c : slot.text) c = c == '\r' ? ' ' : c;
  }
  slot.last_ply = LastPly(slot.text);
  slot.compared_plies = ComparedPlies(slot);
  return slot;
}

// Whether the game reaches ply `plies` without a bad move. A game whose move
// text equals that of the pair's other game, already replayed, takes that
// replay over: the same text replays alike.
bool Reaches(FuzzySession& session, GameReplay& replay, const GameReplay& other, int plies) {
  if (!replay.replayed) {
    if (&other != &replay && other.replayed && other.text == replay.text) {
      replay.plies_played = other.plies_played;
      replay.hashes.assign(other.hashes.begin(), other.hashes.end());
      replay.replayed = true;
    } else {
      Replay(session, replay);
    }
  }
  return replay.plies_played >= plies;
}

// One bar line, put together in `line` first so the console is written once.
void WriteBar(Console& console, std::string& line, const std::string& bar, int ply,
              const IndexRec& record) {
  line.assign(" ");
  line.append(bar);
  line.append(PlyText(static_cast<std::int16_t>(std::min<int>(ply, INT16_MAX))));
  line.append("  ");
  line.append(std::to_string(record.game_number));
  console.WriteLine(line);
}

}  // namespace

ComparisonResources::ComparisonResources() {
  scan.option_letters = "AnnHsh";
  working_buffer.reserve(kScanBufferSize);
  scan.working_buffer = &working_buffer;
  scan.working_buffer_size = kScanBufferSize;
}

void StopForScan(Console& console, ScanStatus status, const ErrorReport& report) {
  if (status == ScanStatus::kBufferMisused) Terminate(console, "pgmr err 7325");
  ReportError(console, report.message(), report.first_number, report.second_number);
}

void DrawPair(FuzzySession& session, int upper_place, int lower_place, int upper_position) {
  if (!session.comparison) session.comparison = std::make_unique<ComparisonResources>();
  ComparisonResources& res = *session.comparison;
  // A set's first pair: replays of the set before are not reused.
  // The slots keep their blocks for the next games.
  if (upper_position == 1) {
    for (GameReplay& slot : res.replays) {
      slot.place = 0;
      slot.key = nullptr;
      slot.replayed = false;
    }
  }
  const IndexRec& upper = session.index.at(upper_place);
  const IndexRec& lower = session.index.at(lower_place);
  GameReplay& upper_game = ReplayFor(session, upper_place, upper.key(kMoveTextKey), nullptr);
  GameReplay& lower_game = ReplayFor(session, lower_place, lower.key(kMoveTextKey), &upper_game);

  const int ply_a = upper_game.last_ply;
  const int ply_b = lower_game.last_ply;
  if (ply_a == 0 && ply_b == 0) Terminate(session.console, "bad games - run thru MENDER.exe");
  bool upper_faulty = ply_a == 0;
  bool lower_faulty = ply_b == 0;
  bool faulty = upper_faulty || lower_faulty;

  std::span<const std::uint16_t> upper_hashes;
  std::span<const std::uint16_t> lower_hashes;
  if (!faulty) {
    const int plies =
        std::min({ply_a, ply_b, upper_game.compared_plies, lower_game.compared_plies});
    // The lower game is replayed only when the upper one reached the plies.
    upper_faulty = !Reaches(session, upper_game, lower_game, plies);
    lower_faulty = !upper_faulty && !Reaches(session, lower_game, upper_game, plies);
    faulty = upper_faulty || lower_faulty;
    if (!faulty) {
      upper_hashes = std::span<const std::uint16_t>(upper_game.hashes).first(plies);
      lower_hashes = std::span<const std::uint16_t>(lower_game.hashes).first(plies);
    }
  }
  const PairBars bars = BuildBars(session.macro, ply_a, ply_b, upper_hashes, lower_hashes);

  if (session.auto_mode) {
    const int q = std::min(upper_position, kLastPairPosition);
    RuleSetEntry& first = session.auto_mode->entry(q);
    RuleSetEntry& second = session.auto_mode->entry(q + 1);
    first.ply_count = static_cast<std::int16_t>(std::min<int>(ply_a, INT16_MAX));
    second.ply_count = static_cast<std::int16_t>(std::min<int>(ply_b, INT16_MAX));
    first.trailing_conflicts = static_cast<std::int16_t>(TrailingMarks(bars.upper));
    second.trailing_conflicts = static_cast<std::int16_t>(TrailingMarks(bars.lower));
  }

  WriteBar(session.console, session.line, bars.upper, ply_a, upper);
  WriteBar(session.console, session.line, bars.lower, ply_b, lower);

  if (session.note_game) {
    const std::string note = "notation or numbering errors: its moves could not be replayed";
    if (upper_faulty) session.note_game(upper, note);
    if (lower_faulty) session.note_game(lower, note);
  }
  if (faulty) {
    Beep(session.console);
    session.console.BlankLine();
    session.console.WriteLine(" A game (above/below) has notation or numbering errors.");
    session.console.WriteLine(" Correct the file with MENDER.exe");
    PressEnter(session.console);
  }
}

}  // namespace quillon
