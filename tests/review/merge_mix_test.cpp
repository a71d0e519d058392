// SPDX-License-Identifier: GPL-3.0-or-later
// --merge on a generated mix: the real games of the corpus, and online
// copies of some of them made here (clocks, evaluations, black move numbers,
// NAGs, a variation; headers poorer or richer than the plain copy's), run
// through macro A as a user accepting every page runs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "gametext/annotation.h"
#include "gametext/moves_only.h"
#include "gametext/reader.h"
#include "gametext/writer.h"
#include "platform/console.h"
#include "review/group_dialogue.h"
#include "review/group_merge.h"
#include "review/header_merge.h"
#include "review/page_review.h"
#include "settings/settings_file.h"
#include "sorting/duplicates.h"
#include "sorting/key_entry.h"
#include "sorting/key_extraction.h"
#include "sorting/sort.h"
#include "support/strict_console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::CorpusPath;
using testing::ReadFileBytes;

struct Tag {
  std::string name;
  std::string value;
};

// The leading tag lines of a stored game, read plainly: name up to the
// blank, value between the first and the last quote.
std::vector<Tag> TagsOf(std::string_view text, std::size_t& tags_end) {
  std::vector<Tag> tags;
  std::size_t i = 0;
  while (i < text.size() && text[i] == '[') {
    const std::size_t end = text.find('\r', i);
    if (end == std::string::npos) break;
    const std::string line(text.substr(i, end - i));
    const std::size_t blank = line.find(' ');
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (blank != std::string::npos && open != std::string::npos && close > open) {
      tags.push_back({line.substr(1, blank - 1), line.substr(open + 1, close - open - 1)});
    }
    i = end + 1;
  }
  tags_end = i;
  return tags;
}

std::string TagOf(const std::vector<Tag>& tags, const std::string& name) {
  for (const Tag& tag : tags) {
    if (tag.name == name) return tag.value;
  }
  return "";
}

// The words of a name in upper case, in order, commas and periods as blanks.
std::vector<std::string> SortedWords(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : name + " ") {
    if (c == ' ' || c == ',' || c == '.') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  std::sort(words.begin(), words.end());
  return words;
}

// Names that may be the same player: one missing, the same words, or one a
// shorter form of the other.
bool SameName(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty() || a == "?" || b == "?") return true;
  return SortedWords(a) == SortedWords(b) || IsVaguerName(a, b) || IsVaguerName(b, a);
}

// The annotation of everything after a game's tag lines.
int AnnotationAfterTags(std::string_view text) {
  std::size_t tags_end = 0;
  TagsOf(text, tags_end);
  return AnnotationOf(std::string_view(text).substr(tags_end)).Total();
}

// An online export of a stored game: every move with its clock, black move
// numbers, an evaluation now and then, a NAG and a variation; its header
// made poorer or richer than the plain copy's by `kind`.
std::string OnlineCopy(const GameEntry& game, int kind, std::mt19937& random) {
  std::size_t tags_end = 0;
  const std::vector<Tag> tags = TagsOf(game.text, tags_end);
  std::string header;
  auto line = [&header](const std::string& name, const std::string& value) {
    header += "[" + name + " \"" + value + "\"]\n";
  };
  for (const Tag& tag : tags) {
    std::string value = tag.value;
    if (tag.name == "White" || tag.name == "Black") {
      const std::size_t comma = value.find(',');
      if (kind == 0 && comma != std::string::npos && comma + 3 < value.size()) {
        value = value.substr(0, comma + 3) + ".";  // an initial for the given names
      } else if (kind == 2 && comma != std::string::npos) {
        std::string given = value.substr(comma + 1);
        while (!given.empty() && given[0] == ' ') given.erase(0, 1);
        value = given + " " + value.substr(0, comma);  // "First Last"
      }
    }
    if (tag.name == "Round" && kind != 1) value = "-";
    if (tag.name == "Date" && kind == 0) value = "????.??.??";
    if (tag.name == "Site" && kind == 2)
      value = "https://play.example.org/" + std::to_string(random() % 100000);
    if (tag.name == "Event" && kind == 3) continue;
    line(tag.name, value);
  }
  if (kind == 1) {
    if (TagOf(tags, "WhiteElo").empty()) line("WhiteElo", std::to_string(2300 + random() % 400));
    if (TagOf(tags, "EventDate").empty()) line("EventDate", TagOf(tags, "Date"));
  }
  if (kind != 1) line("TimeControl", "5400+30");

  // The moves, as an online site writes them (kind 1 keeps them plain: a
  // richer header with poorer moves).
  const std::string moves = MovesOnlyText(GameMoveText(game));
  std::string text;
  if (kind == 1) {
    text = moves;
  } else {
    int ply = 0;
    std::size_t i = 0;
    while (i < moves.size()) {
      std::size_t end = moves.find(' ', i);
      if (end == std::string::npos) end = moves.size();
      std::string token = moves.substr(i, end - i);
      const std::size_t period = token.find('.');
      const bool white = period != std::string::npos;
      const std::string number = std::to_string(ply / 2 + 1);
      const std::string move = white ? token.substr(period + 1) : token;
      text += white ? number + ". " + move : number + "... " + move;
      if (ply == 7) text += " $1";
      text += " { ";
      if (ply % 10 == 3) text += "[%eval 0." + std::to_string(random() % 10) + "] ";
      text += "[%clk 1:" + std::to_string(10 + random() % 50) + ":" +
              std::to_string(10 + random() % 50) + "] }";
      if (ply == 5) text += " ( 3... a6 4. c3 )";
      text += ply % 6 == 5 ? "\n" : " ";
      ++ply;
      i = end + 1;
    }
  }
  const std::string_view stored(game.text);
  const std::string result(stored.substr(stored.rfind(' ') + 1));
  return header + "\n" + text + " " + result + "\n\n";
}

// A macro A run under --moves-only, with --merge or without, every page
// accepted as "a" and "y" accept them.
struct MixRun {
  explicit MixRun(const std::string& file, bool merge) {
    // The corpus holds a game the reader reports (and waits for Enter).
    testing::StrictConsole reader_console(std::vector<std::string>(100, ""));
    std::string message;
    EXPECT_TRUE(ReadGameText(ShowingTextProblems(reader_console), file, "mix.pgn", games, message))
        << message;
    for (const GameEntry& game : games.entries) originals.push_back(game.text.str());
    SetDefaultSettings(settings);
    RunOptions options{.moves_only = true, .merge = merge};
    InstallMacro('A', keys, options);
    keys.dup_key_count = 1;  // as the key dialogue sets it for a macro
    AllocateIndexTable(index, games.count());
    InternalError error;
    std::mt19937 random(1);
    std::string work(9001, '\0');
    BuildIndexRecords(games, keys, random, work, index, error, true);
    SortIndexTable(keys, index, 1, games.count(), error);
    MarkDuplicates(console, games, keys, index, error);
    EXPECT_FALSE(error) << error.message;
    for (int i = 0; i < 4 * games.count(); ++i) console.AddReply(i % 2 == 0 ? "A" : "y");
    ReviewContext context{console, games, index, settings, trace, true, nullptr, merge, &joined};
    ReviewHooks hooks;
    hooks.review_group = ReviewGroup;
    hooks.save_settings = [](RunRec&) {};
    ReviewPages(context, hooks);
  }

  int Written() const {
    int written = 0;
    for (int p = 1; p <= index.count(); ++p) written += index.at(p).disposition == kToOutput;
    return written;
  }

  testing::StrictConsole console;
  GameTable games;
  std::vector<std::string> originals;  // by game number - 1
  RunRec settings;
  SortKeyTable keys;
  IndexTable index;
  bool trace = false;
  std::vector<JoinedGame> joined;
};

TEST(MergeMixTest, JoinedGamesHoldTheRichestMovesAndOnlyValuesOfTheirCopies) {
  std::string file;
  for (const char* name :
       {"Capablanca.pgn", "London1851.pgn", "WorldChamp1886.pgn", "tatamast22.pgn"}) {
    file += ReadFileBytes(CorpusPath(name)) + "\r\n";
  }
  testing::StrictConsole console(std::vector<std::string>(100, ""));
  GameTable corpus;
  std::string message;
  ASSERT_TRUE(ReadGameText(ShowingTextProblems(console), file, "corpus.pgn", corpus, message))
      << message;
  std::mt19937 random(7);
  int copies = 0;
  for (int g = 1; g <= corpus.count(); g += 3) {
    // A game without moves (a forfeit) has no copy to find.
    if (MovesOnlyText(GameMoveText(corpus.game(g))).empty()) continue;
    file += OnlineCopy(corpus.game(g), copies % 4, random);
    ++copies;
  }

  MixRun merged(file, true);
  MixRun plain(file, false);
  ASSERT_EQ(merged.games.count(), corpus.count() + copies);
  EXPECT_EQ(merged.Written(), plain.Written());
  EXPECT_TRUE(plain.joined.empty());

  // Every group: the copy kept holds the most annotation of the copies of
  // its players, and each of its tags as some copy had it.
  std::map<int, std::vector<int>> groups;  // group number -> game numbers
  for (int p = 1; p <= merged.index.count(); ++p) {
    const IndexRec& record = merged.index.at(p);
    if (record.group_number > 0) groups[record.group_number].push_back(record.game_number);
  }
  int changed = 0;
  for (const auto& [group, members] : groups) {
    int kept = 0;
    for (int p = 1; p <= merged.index.count(); ++p) {
      const IndexRec& record = merged.index.at(p);
      if (record.group_number == group && record.disposition == kToOutput) {
        ASSERT_EQ(kept, 0) << "one copy kept in group " << group;
        kept = record.game_number;
      }
    }
    ASSERT_NE(kept, 0) << "group " << group;
    const GameText& text = merged.games.game(kept).text;
    const std::string& own = merged.originals[static_cast<std::size_t>(kept - 1)];
    if (text != own) ++changed;
    std::size_t ignored = 0;
    const std::vector<Tag> own_tags = TagsOf(own, ignored);
    int richest = 0;
    std::set<std::pair<std::string, std::string>> values;
    for (int game : members) {
      const std::string& copy = merged.originals[static_cast<std::size_t>(game - 1)];
      const std::vector<Tag> tags = TagsOf(copy, ignored);
      for (const Tag& tag : tags) values.insert({tag.name, tag.value});
      // A copy of other players is another game with the same moves.
      const bool same_players = SameName(TagOf(own_tags, "White"), TagOf(tags, "White")) &&
                                SameName(TagOf(own_tags, "Black"), TagOf(tags, "Black"));
      if (same_players) richest = std::max(richest, AnnotationAfterTags(copy));
    }
    EXPECT_EQ(AnnotationAfterTags(text), richest) << "group " << group << ":\n" << text;
    for (const Tag& tag : TagsOf(text, ignored)) {
      EXPECT_TRUE(values.count({tag.name, tag.value}) > 0)
          << "[" << tag.name << " \"" << tag.value << "\"] of no copy, group " << group;
    }
    // The moves stay the group's.
    EXPECT_EQ(MovesOnlyText(GameMoveText(merged.games.game(kept))),
              MovesOnlyText(GameMoveText(plain.games.game(kept))));
  }
  // Every online copy found its plain copy.
  for (int p = 1; p <= merged.index.count(); ++p) {
    const IndexRec& record = merged.index.at(p);
    if (record.game_number > corpus.count()) {
      EXPECT_GT(record.group_number, 0) << record.game_number;
    }
  }
  EXPECT_GE(changed, copies / 2) << "most groups take something";
  EXPECT_EQ(changed, static_cast<int>(merged.joined.size()));

  // What is written reads back as as many games.
  std::string written;
  for (int p = 1; p <= merged.index.count(); ++p) {
    const IndexRec& record = merged.index.at(p);
    if (record.disposition == kToOutput) {
      AppendGameFileBytes(merged.games.game(record.game_number).text, written);
    }
  }
  GameTable again;
  ASSERT_TRUE(ReadGameText(ShowingTextProblems(console), written, "written.pgn", again, message))
      << message;
  EXPECT_EQ(again.count(), merged.Written());
}

}  // namespace
}  // namespace quillon
