// SPDX-License-Identifier: GPL-3.0-or-later
// Showing one full review page: seven duplicate pairs of real games, every
// copy scored against its partner, preselected and written as a game line.
// The signature counter (the page's score total) makes a change in the
// scoring visible. Argument 1: the run joins copies (--merge), which works
// out each group's join at every display.

#include <benchmark/benchmark.h>

#include <string>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "gametext/tags.h"
#include "platform/console.h"
#include "review/page_review.h"
#include "review/scoring.h"
#include "support/bench_support.h"

namespace quillon {
namespace {

std::unique_ptr<IndexRec> RecordOf(const GameEntry& game, int number, int group) {
  auto record = std::make_unique<IndexRec>();
  const std::string header = TextToString(game.text);
  record->game_number = static_cast<std::int16_t>(number);
  record->group_number = static_cast<std::int16_t>(group);
  std::string moves(game.text.substr(static_cast<std::size_t>(game.header_length),
                                     static_cast<std::size_t>(game.move_text_length)));
  for (char& c : moves) {
    if (c == '\r') c = ' ';
  }
  record->key(kKeyMoves) = moves;
  record->key(kKeyWhite) = TagValue("White", header);
  record->key(kKeyBlack) = TagValue("Black", header);
  record->key(kKeyEvent) = TagValue("Event", header);
  record->key(kKeySite) = TagValue("Site", header);
  record->key(kKeyDate) = TagValue("Date", header);
  record->key(kKeyRound) = TagValue("Round", header);
  record->key(kKeyResult) = TagValue("Result", header);
  return record;
}

void BM_ShowPageOfSevenPairs(benchmark::State& state) {
  bench::SilentConsole console;
  GameTable games;
  std::string message;
  ReadGameText(ShowingTextProblems(console), bench::CorpusBytes("Capablanca.pgn"), "Capablanca.pgn",
               games, message);

  // Each pair: a real game and a copy whose header is less complete
  // (surname only, no round), as duplicates in collected files look.
  IndexTable index;
  for (int g = 1; g <= kMaxPageGroups; ++g) {
    const int number = g * 40;
    index.refs.push_back(RecordOf(games.game(number), number, g));
    // The copy's own text, with the same header change, for the join.
    GameEntry copy_game = games.game(number);
    const std::string white = TagValue("White", TextToString(copy_game.text));
    const std::string surname = white.substr(0, white.find(','));
    const std::string line = "[White \"" + white + "\"]";
    const std::size_t at = copy_game.text.find(line);
    if (at != std::string::npos) {
      std::string text = copy_game.text.str();
      text.replace(at, line.size(), "[White \"" + surname + "\"]");
      copy_game.text = text;
      copy_game.header_length =
          static_cast<std::int16_t>(copy_game.header_length - (white.size() - surname.size()));
    }
    games.entries.push_back(copy_game);
    auto copy = RecordOf(games.game(number), games.count(), g);
    copy->key(kKeyWhite) =
        copy->key(kKeyWhite).str().substr(0, copy->key(kKeyWhite).str().find(','));
    copy->key(kKeyRound).clear();
    index.refs.push_back(std::move(copy));
  }
  RunRec settings;
  for (int i = 0; i < kRuleItems; ++i) {
    settings.points[static_cast<std::size_t>(i)] = kDefaultRulePoints[i];
  }
  bool trace = false;
  const bool merge = state.range(0) != 0;
  ReviewContext context{console, games, index, settings, trace, merge, nullptr, merge};
  PageReviewState review;
  BuildNextPage(context, review);

  int total = 0;
  for (auto _ : state) {
    PreselectAndShowPage(context, review);
    ApplyPageMarks(context, review);
    total = 0;
    for (int s = 1; s <= review.current().group_count; ++s) {
      for (int l = 1; l <= review.current().slot(s).game_count; ++l) {
        total += review.current().slot(s).member(l).score;
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["groups"] = review.current().group_count;
  state.counters["score_total"] = total;
  state.SetItemsProcessed(state.iterations() * index.count());
}
BENCHMARK(BM_ShowPageOfSevenPairs)->Arg(0)->Arg(1);

}  // namespace
}  // namespace quillon

BENCHMARK_MAIN();
