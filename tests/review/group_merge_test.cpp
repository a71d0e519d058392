// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/group_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "group_fixture.h"

namespace quillon {
namespace {

using testing::CorpusHeader;
using testing::GroupFixture;
using testing::OtherSourceHeader;

// Sets up a duplicate group of two copies of one game, the poorer header first and preselected,
// and checks when joining them is on, what the listing says and what reaches the game table. A
// test first builds the group, then changes the context flags, the slot or a stored text, and asks
// MergeIsOn, MergeListing, MergeChangesSlot or ApplyMerges about that shared state. Dialogue runs
// change the same slot, so later checks in a test see the choices made by earlier runs. Building
// the group again renews the games and the slot but leaves the context flags as they were.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class GroupMergeTest : public GroupFixture {
 protected:
  // The pair of the fixture, the poorer header first and preselected.
  void SetUpPair() {
    // Copy 1 has Round "?", short names and no ECO, so copy 2 has something to give. Event and
    // Site differ with real values on both sides, which makes them the two contradictions.
    SetUpGroup({OtherSourceHeader(), CorpusHeader()}, 1);
    context_.moves_only = true;  // as --merge implies
    context_.merge = true;
    // This must follow SetUpGroup, which makes a new page record; a value set before it would go
    // with the old slot.
    slot().merge_member = 1;
  }
};

TEST_F(GroupMergeTest, OnOnlyWhileThePreselectedCopyIsTheOneKept) {
  struct OnCase {
    const char* what;
    bool merge;
    int merge_member;
    bool dropped1;
    bool dropped2;
    bool resolve;
    bool on;
  };
  // The join needs --merge, a preselected copy, that copy as the only one kept, and no resolve
  // mark. The last row shows that the preselected copy need not be the first.
  const OnCase cases[] = {
      {"the preselected copy alone", true, 1, false, true, false, true},
      {"without --merge", false, 1, false, true, false, false},
      {"no copy preselected for a join", true, 0, false, true, false, false},
      {"another copy chosen", true, 1, true, false, false, false},
      {"both kept", true, 1, false, false, false, false},
      {"none kept", true, 1, true, true, false, false},
      {"set aside for the resolve file", true, 1, false, true, true, false},
      {"the second copy preselected and kept", true, 2, true, false, false, true},
  };
  SetUpPair();
  // A row sets all five inputs, so nothing carries over from the row before.
  for (const OnCase& c : cases) {
    context_.merge = c.merge;
    slot().merge_member = c.merge_member;
    slot().member(1).dropped = c.dropped1;
    slot().member(2).dropped = c.dropped2;
    slot().resolve = c.resolve;
    EXPECT_EQ(MergeIsOn(context_, slot()), c.on) << c.what;
  }
}

TEST_F(GroupMergeTest, ListingSaysWhatEachCopyGivesAndWhatIsLeftAlone) {
  SetUpPair();
  EXPECT_TRUE(MergeChangesSlot(context_, slot()));
  // The order is part of the check: values taken, then the source of the moves, then what was not
  // taken. Date and Result agree and are not mentioned. WhiteElo and BlackElo are empty in copy 2,
  // so there is nothing to take from them although copy 1 lacks both tags.
  const std::vector<std::string> expected = {
      " Merge  Round \"1\" from copy 2",
      " Merge  White \"Capablanca, Jose Raul\" from copy 2",
      " Merge  Black \"Corzo y Prinzipe, Juan\" from copy 2",
      " Merge  ECO \"C47\" from copy 2",
      " Merge  moves from copy 1",
      " Merge  not taken: Event \"Havana m\" of copy 2 (kept \"Havana\")",
      " Merge  not taken: Site \"Havana\" of copy 2 (kept \"Havana CUB\")",
  };
  EXPECT_EQ(MergeListing(context_, slot()), expected);

  // The group dialogue ends its listing with them.
  Run({""});
  // The two fragments tie the ends of the listing to their neighbours: the first line follows the
  // count of extra characters, the last stands just before the prompt.
  EXPECT_TRUE(Contains(Transcript(),
                       " Extra  0 characters beyond the moves\n"
                       " ---------------------------------------------\n"
                       " Merge  Round \"1\" from copy 2\n"))
      << Transcript();
  EXPECT_TRUE(Contains(Transcript(),
                       "(kept \"Havana CUB\")\n"
                       " ---------------------------------------------\n"
                       " Group:1 Operation code"))
      << Transcript();
}

TEST_F(GroupMergeTest, ChoosingAnotherCopyTurnsTheJoinOff) {
  SetUpPair();
  // Keeping copy 2 leaves merge_member at copy 1, so the kept copy is no longer the preselected
  // one.
  Run({"2", ""});
  EXPECT_FALSE(MergeIsOn(context_, slot()));
  EXPECT_TRUE(Contains(Transcript(), " Merge  off: the copies kept are written as they are\n"))
      << Transcript();
  // Choosing the preselected copy again turns it back on.
  Run({"1", ""});
  EXPECT_TRUE(MergeIsOn(context_, slot()));
  // The command goes in as the rest of the line, so the dialogue needs no reply.
  Run({}, "R");
  EXPECT_EQ(MergeListing(context_, slot()),
            std::vector<std::string>{" Merge  off: the group goes to the resolve file"});
}

TEST_F(GroupMergeTest, ListingSaysWhyAGroupIsNotJoined) {
  SetUpPair();
  std::string moves = games_.game(2).text.str();
  // The search starts behind the header so that only move text can match, and an edit there leaves
  // header_length true.
  const std::size_t first_move =
      moves.find("1.e4", static_cast<std::size_t>(games_.game(2).header_length));
  ASSERT_NE(first_move, std::string::npos);
  moves.replace(first_move, 4, "1.d4");  // a copy that only a move range grouped
  games_.game(2).text = moves;
  EXPECT_EQ(MergeListing(context_, slot()),
            std::vector<std::string>{" Merge  none: the copies differ in their moves"});
  EXPECT_FALSE(MergeChangesSlot(context_, slot()));

  // Builds the pair afresh, because the changed moves would otherwise still be the reason given.
  SetUpPair();
  // The X takes the place of the opening bracket, so the length of the header stays the same while
  // its first line stops being a tag pair.
  games_.game(2).text = "X" + std::string(games_.game(2).text.substr(1));  // a header line of words
  EXPECT_EQ(
      MergeListing(context_, slot()),
      std::vector<std::string>{" Merge  none: the header of copy 2 is not made of tag pairs"});
  EXPECT_TRUE(ApplyMerges(context_, state_).empty());
}

TEST_F(GroupMergeTest, NothingToSayWithoutMergeOrWhenTheCopiesAreAlike) {
  SetUpPair();
  context_.merge = false;
  EXPECT_TRUE(MergeListing(context_, slot()).empty());
  Run({""});
  EXPECT_FALSE(Contains(Transcript(), " Merge  ")) << Transcript();

  SetUpGroup({CorpusHeader(), CorpusHeader()}, 1);
  // SetUpGroup does not touch the context, where merge is still false from above; without this
  // line the empty listing would prove nothing about equal copies.
  context_.merge = true;
  slot().merge_member = 1;
  EXPECT_TRUE(MergeListing(context_, slot()).empty());
  EXPECT_FALSE(MergeChangesSlot(context_, slot()));
}

TEST_F(GroupMergeTest, ApplyPutsTheJoinedGameInPlaceOfTheKeptCopy) {
  SetUpPair();
  // Taken before the join, to compare with afterwards.
  const std::string second = Text(2);
  std::vector<JoinedGame> joined = ApplyMerges(context_, state_);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].kept_game, 1);
  EXPECT_EQ(joined[0].move_source_game, 1);
  EXPECT_EQ(joined[0].copy_games, (std::vector<int>{1, 2}));
  // The four are Round, White, Black and ECO; the two conflicts are Event and Site.
  EXPECT_EQ(joined[0].taken.size(), 4u);
  EXPECT_EQ(joined[0].conflicts.size(), 2u);
  // ECO lands right after Result: in copy 2 it follows the two empty Elo tags, which are not
  // taken, so the nearest tag before it that the joined header has is Result. Stored lines end in
  // a lone CR, and the moves follow without an empty line.
  EXPECT_TRUE(Contains(Text(1),
                       "[Round \"1\"]\r[White \"Capablanca, Jose Raul\"]\r"
                       "[Black \"Corzo y Prinzipe, Juan\"]\r[Result \"0-1\"]\r"
                       "[ECO \"C47\"]\r1."))
      << Text(1);
  EXPECT_TRUE(Contains(Text(1), "[Event \"Havana\"]\r[Site \"Havana CUB\"]\r")) << Text(1);
  EXPECT_EQ(Text(2), second);  // the copy dropped stays whole

  // A group kept as the user chose it is left as it is.
  SetUpPair();
  // merge_member still names copy 1, so keeping copy 2 alone turns the join off and game 1 must
  // keep its text.
  slot().member(1).dropped = true;
  slot().member(2).dropped = false;
  const std::string first = Text(1);
  EXPECT_TRUE(ApplyMerges(context_, state_).empty());
  EXPECT_EQ(Text(1), first);
}

}  // namespace
}  // namespace quillon
