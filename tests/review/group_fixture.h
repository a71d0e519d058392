// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A duplicate group on slot 1 of a review page, made from copies of one real
// game (the first game of Capablanca.pgn) with the headers a test gives, so
// the group dialogue and the field commands run on real header lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "gametext/tags.h"
#include "review/field_edit.h"
#include "review/group_dialogue.h"
#include "review/page_records.h"
#include "review/scoring.h"
#include "support/test_support.h"

namespace quillon::testing {

// A scripted console that, once asked to, copies what it writes to standard
// error, so a death test can see the transcript of the child.
class EchoConsole : public ScriptedConsole {
 public:
  void Flush() override { Dump(); }
  void Close() override { Dump(); }
  bool echo = false;

 private:
  void Dump() {
    if (!echo) return;
    std::fprintf(stderr, "%s", transcript().substr(dumped_).c_str());
    dumped_ = transcript().size();
  }
  std::size_t dumped_ = 0;
};

// The header lines of the first game of Capablanca.pgn, as in the file.
inline std::vector<std::string> CorpusHeader() {
  return {"[Event \"Havana m\"]",
          "[Site \"Havana\"]",
          "[Date \"1901.??.??\"]",
          "[Round \"1\"]",
          "[White \"Capablanca, Jose Raul\"]",
          "[Black \"Corzo y Prinzipe, Juan\"]",
          "[Result \"0-1\"]",
          "[WhiteElo \"\"]",
          "[BlackElo \"\"]",
          "[ECO \"C47\"]"};
}

// The same game as another source gives it: shorter names, other site.
inline std::vector<std::string> OtherSourceHeader() {
  return {"[Event \"Havana\"]", "[Site \"Havana CUB\"]",  "[Date \"1901.??.??\"]",
          "[Round \"?\"]",      "[White \"Capablanca\"]", "[Black \"Corzo\"]",
          "[Result \"0-1\"]"};
}

class GroupFixture : public ::testing::Test {
 protected:
  // Reads one copy of the game per header into the game table, fills the
  // index records as a macro A run keys them, and lays them out as group 1
  // on slot 1 of page 1 with copy `selected` selected (0: none).
  void SetUpGroup(const std::vector<std::vector<std::string>>& headers, int selected = 1) {
    games_.entries.clear();
    console_.ClearTranscript();
    const std::string moves = CorpusMoves();
    std::string file;
    for (const std::vector<std::string>& header : headers) {
      for (const std::string& line : header) file += line + "\r\n";
      file += "\r\n" + moves + "\r\n\r\n";
    }
    std::string message;
    ASSERT_TRUE(ReadGameText(ShowingTextProblems(console_), file, "dups.pgn", games_, message))
        << message;
    ASSERT_EQ(games_.count(), static_cast<int>(headers.size()));
    ASSERT_EQ(console_.transcript(), "");

    index_.refs.clear();
    for (int g = 1; g <= games_.count(); ++g) {
      auto record = std::make_unique<IndexRec>();
      record->game_number = static_cast<std::int16_t>(g);
      record->group_number = 1;
      FillKeys(*record);
      index_.refs.push_back(std::move(record));
    }

    state_.page_table.clear();
    state_.page_table.push_back(std::make_unique<PageRecord>());
    state_.current_page = 1;
    state_.pages_built = 1;
    PageRecord& page = state_.current();
    page.first_group = page.last_group = 1;
    page.first_position = 1;
    page.last_position = static_cast<std::int16_t>(games_.count());
    page.group_count = 1;
    GroupSlot& slot = page.slot(1);
    slot.first_position = 1;
    slot.last_position = page.last_position;
    slot.game_count = page.last_position;
    for (int l = 1; l <= games_.count(); ++l) {
      slot.member(l).position = static_cast<std::int16_t>(l);
      slot.member(l).score = static_cast<std::int16_t>(100 * l);
      slot.member(l).dropped = l != selected;
    }
  }

  // The macro A keys of a record, from the first 255 characters of its game.
  void FillKeys(IndexRec& record) {
    const GameEntry& game = games_.game(record.game_number);
    const std::string header = TextToString(game.text);
    record.key(kKeyMoves) = game.text.substr(static_cast<std::size_t>(game.header_length));
    const char* names[] = {"White", "Black", "Event", "Site", "Date", "Round", "Result"};
    for (int k = kKeyWhite; k <= kKeyResult; ++k) {
      record.key(k) = TagValue(names[k - kKeyWhite], header);
    }
  }

  // Runs the dialogue on slot 1 with the replies; the transcript then holds
  // only this run.
  void Run(const std::vector<std::string>& replies, const std::string& rest = "") {
    console_.ClearTranscript();
    for (const std::string& reply : replies) console_.AddReply(reply);
    ReviewGroup(context_, state_, 1, rest);
    EXPECT_EQ(console_.replies_left(), 0u) << console_.transcript();
  }

  GroupSlot& slot() { return state_.current().slot(1); }
  bool Dropped(int l) { return slot().member(l).dropped; }
  std::string Transcript() const { return console_.transcript(); }
  std::string Text(int game) const { return games_.game(game).text.str(); }
  std::string Key(int game, int k) const { return index_.at(game).key(k).str(); }

  // A session on the group, as the dialogue opens it, for the field commands.
  GroupSession Session(int selected_item) {
    if (!state_.header_fields) state_.header_fields = std::make_shared<HeaderFields>();
    GroupSession session{context_, slot(), *state_.header_fields};
    session.member_count = slot().game_count;
    session.selected_item = selected_item;
    ReloadHeaderFields(session, selected_item);
    return session;
  }

  EchoConsole console_;
  GameTable games_;
  IndexTable index_;
  RunRec settings_;
  bool trace_ = false;
  PageReviewState state_;
  ReviewContext context_{console_, games_, index_, settings_, trace_};

 private:
  // The move text of the first game of Capablanca.pgn, its lines as in the file.
  static std::string CorpusMoves() {
    const std::string file = ReadFileBytes(CorpusPath("Capablanca.pgn"));
    const std::size_t start = file.find("\r\n\r\n") + 4;
    const std::size_t end = file.find("\r\n\r\n", start);
    return file.substr(start, end - start);
  }
};

}  // namespace quillon::testing
