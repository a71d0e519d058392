// SPDX-License-Identifier: GPL-3.0-or-later
#include "gametext/game_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gametext/game_table.h"
#include "gametext/tags.h"
#include "support/game_fixture.h"

namespace quillon {
namespace {

// A text of `size` bytes, each telling where it stands and which text it is.
std::string Filler(std::size_t size, char seed) {
  std::string text(size, ' ');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(seed + i % 23);
  return text;
}

TEST(TextArenaTest, TextsFollowEachOtherAndOneThatWouldCrossABlockEndGoesToTheNext) {
  TextArena arena;
  const std::size_t third = TextArena::kFirstBlock / 3 + 1;
  const std::vector<std::string> texts = {Filler(third, 'a'), Filler(third, 'b'),
                                          Filler(third, 'c'), Filler(10, 'd')};
  std::vector<std::string_view> stored;
  for (const std::string& text : texts) stored.push_back(arena.Store(text));
  // The first two fill most of the first block, side by side but for the
  // byte that tells the room behind each; the third does not fit what is
  // left and starts the next block whole, as does the short one after it.
  EXPECT_EQ(stored[1].data(), stored[0].data() + third + 1);
  EXPECT_EQ(arena.block_count(), 2u);
  EXPECT_EQ(stored[3].data(), stored[2].data() + third + 1);
  EXPECT_FALSE(stored[2].data() == stored[1].data() + third + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(stored[i], texts[i]) << i;
  // Blocks grow: the second is twice the first.
  EXPECT_EQ(arena.reserved_bytes(), 3 * TextArena::kFirstBlock);
}

TEST(TextArenaTest, ATextLongerThanABlockGetsABlockOfItsOwn) {
  TextArena arena;
  const std::string before = Filler(100, 'a');
  const std::string longest = Filler(TextArena::kFirstBlock * 2 + 7, 'b');
  const std::string after = Filler(100, 'c');
  const std::string_view first = arena.Store(before);
  const std::string_view big = arena.Store(longest);
  const std::string_view last = arena.Store(after);
  EXPECT_EQ(big, longest);
  // The current block keeps its room for the texts after it.
  EXPECT_EQ(last.data(), first.data() + first.size() + 1);
  EXPECT_EQ(first, before);
  EXPECT_EQ(last, after);
  EXPECT_EQ(arena.block_count(), 2u);
  EXPECT_EQ(arena.reserved_bytes(), TextArena::kFirstBlock + longest.size() + 1);
  // Empty texts take no room.
  EXPECT_TRUE(arena.Store("").empty());
  arena.Clear();
  EXPECT_EQ(arena.block_count(), 0u);
  EXPECT_EQ(arena.Store(after), after);
}

TEST(TextArenaTest, ATextChangesInItsPlaceWhileItsRoomLasts) {
  TextArena arena;
  const std::string_view roomy = arena.Store("[White \"Tal\"]\r1.e4 1-0", 8);
  const std::string_view next = arena.Store("1.d4 0-1");
  // Six bytes more, then two: the room is used up.
  std::string_view changed = arena.Replace(roomy, 8, 3, "Botvinnik");
  EXPECT_EQ(changed, "[White \"Botvinnik\"]\r1.e4 1-0");
  EXPECT_EQ(changed.data(), roomy.data());
  changed = arena.Replace(changed, 8, 9, "Botvinnik M");
  EXPECT_EQ(changed, "[White \"Botvinnik M\"]\r1.e4 1-0");
  EXPECT_EQ(arena.Replace(changed, 8, 11, "Botvinnik MM").data(), nullptr);
  EXPECT_EQ(changed, "[White \"Botvinnik M\"]\r1.e4 1-0");
  // A shorter text gives its bytes back to the room.
  changed = arena.Replace(changed, 8, 11, "Tal");
  changed = arena.Replace(changed, 8, 3, "Kasparov, G");
  EXPECT_EQ(changed, "[White \"Kasparov, G\"]\r1.e4 1-0");
  EXPECT_EQ(changed.data(), roomy.data());
  EXPECT_EQ(next, "1.d4 0-1");
  // A text without room, or not the arena's, does not change.
  EXPECT_EQ(arena.Replace(next, 0, 1, "12").data(), nullptr);
  EXPECT_NE(arena.Replace(next, 0, 1, "2").data(), nullptr);
  EXPECT_EQ(next, "2.d4 0-1");
  const std::string elsewhere = "1.c4 *";
  EXPECT_EQ(arena.Replace(elsewhere, 0, 1, "2").data(), nullptr);
  EXPECT_EQ(elsewhere, "1.c4 *");
}

TEST(GameTextTest, ViewsShareTheirBytesAndCopiesOwnTheirs) {
  const std::string bytes = "[White \"Tal\"]\r1.e4 1-0";
  const GameText view = GameText::View(bytes);
  EXPECT_EQ(view.data(), bytes.data());
  EXPECT_FALSE(view.owns());
  EXPECT_EQ(view, bytes);
  EXPECT_EQ(view.substr(14, 4), "1.e4");
  EXPECT_EQ(view.find("1-0"), 19u);
  EXPECT_EQ(view.back(), '0');

  // A copy outlives what the original viewed.
  const GameText copy = view;
  EXPECT_TRUE(copy.owns());
  EXPECT_NE(copy.data(), bytes.data());
  EXPECT_EQ(copy, bytes);
  GameText assigned;
  assigned = copy;
  EXPECT_EQ(assigned, bytes);
  EXPECT_NE(assigned.data(), copy.data());

  // A move hands the bytes over and leaves an empty text that still points
  // somewhere.
  GameText moved = std::move(assigned);
  EXPECT_EQ(moved, bytes);
  EXPECT_TRUE(assigned.empty());  // NOLINT: the moved-from state is the point
  EXPECT_NE(assigned.data(), nullptr);

  GameText text;
  EXPECT_TRUE(text.empty());
  EXPECT_NE(text.data(), nullptr);
  text = std::string("1.d4 *");
  EXPECT_TRUE(text.owns());
  EXPECT_EQ(text, "1.d4 *");
  // Assigned from its own bytes, a text stays whole.
  text = text.substr(0, 4);
  EXPECT_EQ(text, "1.d4");
  char* out = text.Rewrite(3);
  out[0] = '1';
  out[1] = '-';
  out[2] = '0';
  EXPECT_EQ(text, "1-0");
  EXPECT_TRUE(text.owns());
  text = "";
  EXPECT_FALSE(text.owns());
}

const std::string kThreeGames =
    "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 1-0\n\n"
    "[White \"C\"]\n[Black \"D\"]\n\n1. d4 d5 0-1\n\n"
    "[White \"E\"]\n[Black \"F\"]\n\n1. c4 c5 1/2-1/2\n";

TEST(GameTextTest, ReadTextsViewTheTableAndAChangedOneMovesLeavingTheOthers) {
  GameTable games = testing::ReadGames(kThreeGames);
  games.keep_texts_as_read = true;
  ASSERT_EQ(games.count(), 3);
  std::vector<const char*> places;
  for (const GameEntry& game : games.entries) {
    EXPECT_FALSE(game.text.owns());
    places.push_back(game.text.data());
  }
  // One after the other in one block.
  EXPECT_EQ(places[1], places[0] + games.game(1).text.size() + 1);
  const std::string as_read = games.game(2).text.str();

  ASSERT_TRUE(ReplaceTagValue({}, games, "Capablanca", "C", 2, "White"));
  const GameEntry& changed = games.game(2);
  EXPECT_TRUE(changed.text.owns());
  EXPECT_EQ(changed.text, "[White \"Capablanca\"]\r[Black \"D\"]\r1.d4 d5 0-1");
  EXPECT_EQ(changed.header_length, static_cast<int>(changed.text.find("1.d4")));
  // The text as read is still where the reader put it.
  EXPECT_EQ(games.TextAsRead(2), as_read);
  EXPECT_EQ(games.TextAsRead(2).data(), places[1]);
  EXPECT_EQ(std::string_view(places[1], as_read.size()), as_read);
  EXPECT_EQ(games.game(1).text.data(), places[0]);
  EXPECT_EQ(games.game(3).text.data(), places[2]);
  EXPECT_EQ(games.game(3).text, "[White \"E\"]\r[Black \"F\"]\r1.c4 c5 1/2-1/2");

  // Changed again, the text gets another block of its own.
  ASSERT_TRUE(ReplaceTagValue({}, games, "Tal", "Capablanca", 2, "White"));
  EXPECT_EQ(games.game(2).text, "[White \"Tal\"]\r[Black \"D\"]\r1.d4 d5 0-1");
  EXPECT_EQ(games.TextAsRead(2), as_read);

  // A game copied out of the table outlives it.
  GameEntry copy = games.game(1);
  FreeGameTable(games);
  EXPECT_EQ(games.count(), 0);
  EXPECT_TRUE(games.texts_as_read.empty());
  EXPECT_EQ(copy.text, "[White \"A\"]\r[Black \"B\"]\r1.e4 e5 1-0");
}

TEST(GameTextTest, ALongTextTakesTheTagsThatMarkCopiesWhereItIs) {
  std::string moves;
  for (int i = 1; i <= 120; ++i) moves += std::to_string(i) + ". Nf3 Nf6 ";
  const std::string file = "[White \"A\"]\n[Result \"1-0\"]\n\n" + moves + "1-0\n\n" +
                           "[White \"B\"]\n\n1. e4 e5 1-0\n";
  for (const bool keep : {false, true}) {
    GameTable games = testing::ReadGames(file);
    games.keep_texts_as_read = keep;
    ASSERT_EQ(games.count(), 2);
    ASSERT_GE(games.game(1).text.size(), 1024u);
    const std::string as_read = games.game(1).text.str();
    const char* const place = games.game(1).text.data();
    const std::string second = games.game(2).text.str();
    // Two conflict tags, as a review adds them after the result.
    for (const char* number : {"12", "34"}) {
      ASSERT_TRUE(ReplaceTagValue({}, games, std::string("1-0\"]\r[Error \"conflict at move ") + number,
                                  "1-0", 1, "Result"))
          << number;
    }
    const GameEntry& game = games.game(1);
    EXPECT_TRUE(game.text.starts_with(
        "[White \"A\"]\r[Result \"1-0\"]\r[Error \"conflict at move 34\"]\r"
        "[Error \"conflict at move 12\"]\r1.Nf3 Nf6 2.Nf3"))
        << game.text;
    EXPECT_TRUE(game.text.ends_with(" 120.Nf3 Nf6 1-0"));
    EXPECT_EQ(game.text.substr(static_cast<std::size_t>(game.header_length), 5), "1.Nf3");
    EXPECT_EQ(games.game(2).text, second);
    // Where it was, unless the text as read is kept: that one stays there.
    EXPECT_EQ(game.text.data() == place, !keep);
    EXPECT_EQ(game.text.owns(), keep);
    if (keep) {
      EXPECT_EQ(games.TextAsRead(1), as_read);
      EXPECT_EQ(games.TextAsRead(1).data(), place);
    }
  }
}

TEST(AppendGamesTest, TheGamesOfTheSecondTableFollowTheFirstsWhereTheyWere) {
  GameTable to = testing::ReadGames(kThreeGames);
  GameTable from = testing::ReadGames(
      "[White \"G\"]\n\n1. e4 c5 1-0\n\n"
      "[White \"H\"]\n\n1. Nf3 Nf6 *\n");
  from.keep_texts_as_read = true;
  ASSERT_TRUE(ReplaceTagValue({}, from, "I", "H", 2, "White"));
  std::vector<std::string> texts;
  std::vector<const char*> places;
  for (const GameTable* table : {&to, &from}) {
    for (const GameEntry& game : table->entries) {
      texts.push_back(game.text.str());
      places.push_back(game.text.data());
    }
  }
  const std::size_t blocks = to.arena.block_count() + from.arena.block_count();

  const std::int64_t second_line = from.game(2).source_line();
  AppendGames(to, std::move(from), 100);
  ASSERT_EQ(to.count(), 5);
  // The lines of the later table count on from those before it.
  EXPECT_EQ(to.game(3).source_line(), 11);
  EXPECT_EQ(to.game(4).source_line(), 101);
  EXPECT_EQ(to.game(5).source_line(), second_line + 100);
  EXPECT_EQ(from.count(), 0);
  EXPECT_EQ(from.arena.block_count(), 0u);
  EXPECT_EQ(to.arena.block_count(), blocks);
  for (int n = 1; n <= 5; ++n) {
    const std::size_t at = static_cast<std::size_t>(n - 1);
    EXPECT_EQ(to.game(n).text, texts[at]) << n;
    EXPECT_EQ(to.game(n).text.data(), places[at]) << n;
  }
  EXPECT_EQ(to.game(4).header_length, 12);
  EXPECT_EQ(to.game(5).result_code(), kResultUnfinished);
  // The text kept as read goes with its game, under its new number.
  ASSERT_EQ(to.texts_as_read.size(), 1u);
  EXPECT_EQ(to.TextAsRead(5), "[White \"H\"]\r1.Nf3 Nf6 *");
  EXPECT_EQ(to.TextAsRead(4), texts[3]);

  // Into an empty table, the games come over as they are, into the room
  // made for them or with their own vector.
  GameTable empty;
  empty.entries.reserve(8);
  const GameEntry* const room = empty.entries.data();
  AppendGames(empty, std::move(to));
  EXPECT_EQ(empty.entries.data(), room);
  EXPECT_EQ(empty.count(), 5);
  EXPECT_EQ(empty.game(1).text.data(), places[0]);
  EXPECT_EQ(empty.arena.Store("1.e4 *"), "1.e4 *");
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(empty.game(n).text, texts[n - 1]) << n;
}

TEST(GameEntryTest, PackedFieldsHoldTheirWholeRangeApart) {
  EXPECT_EQ(sizeof(GameEntry), 32u);
  struct Case {
    std::int64_t offset, line;
    std::int16_t result;
    bool at_move_one;
    std::int64_t offset_kept, line_kept;
  };
  constexpr std::int64_t k4GiB = std::int64_t{1} << 32;
  const std::vector<Case> cases = {
      {0, 0, kResultUnfinished, true, 0, 0},
      {k4GiB - 1, k4GiB - 1, kResultWhiteWon, false, k4GiB - 1, k4GiB - 1},
      {k4GiB, k4GiB, kResultDraw, true, k4GiB, k4GiB},
      {5 * k4GiB + 3, 7 * k4GiB + 9, kResultBlackWon, false, 5 * k4GiB + 3, 7 * k4GiB + 9},
      {GameEntry::kLongestOffset, GameEntry::kLongestLine, kResultBlackWon, true,
       GameEntry::kLongestOffset, GameEntry::kLongestLine},
      // Beyond the range the largest is kept, below it nothing.
      {GameEntry::kLongestOffset + 1, GameEntry::kLongestLine + 1, kResultDraw, false,
       GameEntry::kLongestOffset, GameEntry::kLongestLine},
      {-1, -1, kResultWhiteWon, true, 0, 0},
  };
  for (const Case& c : cases) {
    GameEntry entry;
    EXPECT_TRUE(entry.starts_at_move_one());
    EXPECT_EQ(entry.result_code(), kResultUnfinished);
    // Each set in turn, the ones set before left alone.
    entry.set_source_offset(c.offset);
    entry.set_source_line(c.line);
    entry.set_result_code(c.result);
    entry.set_starts_at_move_one(c.at_move_one);
    const auto expect_case = [&c](const GameEntry& got) {
      EXPECT_EQ(got.source_offset(), c.offset_kept) << c.offset;
      EXPECT_EQ(got.source_line(), c.line_kept) << c.line;
      EXPECT_EQ(got.result_code(), c.result) << c.offset;
      EXPECT_EQ(got.starts_at_move_one(), c.at_move_one) << c.offset;
    };
    expect_case(entry);
    // Set again the other way round, from the largest values.
    entry.set_starts_at_move_one(!c.at_move_one);
    entry.set_result_code(kResultBlackWon);
    entry.set_source_line(GameEntry::kLongestLine);
    entry.set_source_offset(GameEntry::kLongestOffset);
    entry.set_source_line(c.line);
    entry.set_source_offset(c.offset);
    entry.set_result_code(c.result);
    entry.set_starts_at_move_one(c.at_move_one);
    expect_case(entry);
  }
}

}  // namespace
}  // namespace quillon
