// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every game of the real game files, as the comparison bars take
// their move text (line breaks as blanks), and again after the move texts
// are written the sloppy ways hand-made files use.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chess/board.h"
#include "chess/scanner.h"
#include "dialogue/dialogue.h"
#include "gametext/moves_only.h"
#include "gametext/reader.h"
#include "platform/files.h"
#include "sorting/key_extraction.h"
#include "support/test_support.h"
#include "text/strings.h"

namespace quillon {
namespace {

constexpr int kMaxPlies = 1000;

struct Replay {
  int games = 0;
  long plies = 0;
  std::vector<std::string> failures;               // "<file> game <n>: <message>"
  std::vector<std::vector<std::uint16_t>> hashes;  // per game, per ply
};

// The game's move text as a move-text key over columns 1 to 9999 holds it:
// line breaks turned into blanks.
std::string MoveTextKey(const GameEntry& game) {
  InternalError error;
  SortKeyTable table;
  SortKey key;
  key.tag_name = "NOTA";
  std::mt19937 random(1);
  std::string work;
  return ExtractKey(game, IndexHeaderText(game), key, table, random, work, error).str();
}

std::vector<std::string> CorpusMoveTexts(const std::string& path) {
  std::vector<std::string> replies(50, "");
  ScriptedConsole console(replies);
  RealFileSystem files;
  GameTable games;
  std::string message;
  EXPECT_TRUE(ReadGameFile(ShowingTextProblems(console), files, path, games, message))
      << path << ": " << message;
  std::vector<std::string> texts;
  for (const GameEntry& game : games.entries) texts.push_back(MoveTextKey(game));
  return texts;
}

Replay ReplayAll(const std::string& name, const std::vector<std::string>& texts) {
  ScriptedConsole console;
  ErrorReport report;
  Board board;
  ScanRec rec;
  rec.option_letters = "AnnHsh";
  std::string buffer;
  buffer.reserve(9000);
  rec.working_buffer = &buffer;
  rec.working_buffer_size = 9000;
  std::vector<std::uint16_t> hashes(kMaxPlies);
  rec.hash_array = hashes;
  Replay replay;
  for (const std::string& text : texts) {
    ++replay.games;
    rec.ply_limit = kMaxPlies;
    rec.end_index = static_cast<std::int16_t>(text.size());
    rec.ply_count = 0;
    if (ScanMoves(report, board, text, rec) != ScanStatus::kReplayed) {
      replay.failures.push_back(name + " game " + std::to_string(replay.games) + ": " +
                                rec.message);
      replay.hashes.emplace_back();
      continue;
    }
    replay.plies += rec.ply_count;
    replay.hashes.emplace_back(hashes.begin(), hashes.begin() + rec.ply_count);
  }
  return replay;
}

// Writes each move the sloppy ways hand-made files use: captures without
// "x", castling in small letters or zeros, promotions without "=", mates
// with a single "+", and the check sign dropped from every other check.
std::string Sloppy(const std::string& text) {
  constexpr const char* kKingSide[] = {"o-o", "0-0", "00", "oo"};
  constexpr const char* kQueenSide[] = {"o-o-o", "0-0-0", "000"};
  std::string out;
  int checks = 0;
  int castlings = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = std::min(text.find(' ', pos), text.size());
    std::string token = text.substr(pos, end - pos);
    pos = end + 1;
    std::size_t number = 0;
    while (number < token.size() && (IsDigit(token[number]) || token[number] == '.')) ++number;
    std::string move = token.substr(number);
    std::string sloppy;
    // Castling loses any check sign: "0-0+" glued to a move number reads
    // as a number.
    if (move.rfind("O-O-O", 0) == 0) {
      sloppy = kQueenSide[castlings++ % 3];
    } else if (move.rfind("O-O", 0) == 0) {
      sloppy = kKingSide[castlings++ % 4];
    } else {
      for (char c : move) {
        if (c == '#') c = '+';
        if (c != 'x' && c != '=') sloppy.push_back(c);
      }
    }
    if (move.find_first_of("+#") != std::string::npos) {
      std::size_t plus = sloppy.find('+');
      if (checks++ % 2 == 0 && plus != std::string::npos) sloppy.erase(plus);
    }
    if (!out.empty()) out.push_back(' ');
    out += token.substr(0, number) + sloppy;
  }
  return out;
}

struct CorpusFile {
  const char* name;
  int games;
  long plies;
  bool demo;  // the sample file the demo opens, in the source tree

  std::string Path() const {
    return demo ? std::string(QUILLON_SOURCE_DIR) + "/demo/" + name : testing::CorpusPath(name);
  }
};

constexpr CorpusFile kCorpus[] = {
    {"Capablanca.pgn", 597, 46577, false},
    {"London1851.pgn", 251, 19866, false},
    {"WorldChamp1886.pgn", 20, 1680, false},
    // Four of its games are forfeits: a header, a result and no moves.
    {"tatamast22.pgn", 91, 7012, false},
    // With comments, a variation, "#" mates and a game without header.
    {"Trial.txt", 28, 1122, true},
};

TEST(CorpusReplayTest, EveryGameReplaysToItsEnd) {
  int games = 0;
  long plies = 0;
  for (const CorpusFile& file : kCorpus) {
    Replay r = ReplayAll(file.name, CorpusMoveTexts(file.Path()));
    EXPECT_EQ(r.games, file.games) << file.name;
    EXPECT_EQ(r.plies, file.plies) << file.name;
    EXPECT_TRUE(r.failures.empty()) << r.failures.front();
    games += r.games;
    plies += r.plies;
  }
  EXPECT_EQ(games, 987);
  EXPECT_EQ(plies, 76257);
}

TEST(CorpusReplayTest, SloppyForms) {
  EXPECT_EQ(Sloppy("1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.O-O Nf6 5.Ng5 O-O 6.Nxf7 Rxf7 7.Bxf7+ Kxf7 "
                   "8.Qh5+ g6 9.Qxc5 d6 10.Qc4+ Kg7 11.d8=Q+ Qxd8 12.O-O-O Qd1#"),
            "1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5 4.o-o Nf6 5.Ng5 0-0 6.Nf7 Rf7 7.Bf7 Kf7 "
            "8.Qh5+ g6 9.Qc5 d6 10.Qc4 Kg7 11.d8Q+ Qd8 12.000 Qd1");
}

TEST(CorpusReplayTest, SloppyTextsReplayToTheSamePositions) {
  for (const CorpusFile& file : kCorpus) {
    std::vector<std::string> texts = CorpusMoveTexts(file.Path());
    Replay clean = ReplayAll(file.name, texts);
    int changed = 0;
    int without_moves = 0;
    for (std::string& text : texts) {
      std::string sloppy = Sloppy(text);
      changed += sloppy != text;
      without_moves += text.empty();
      text = sloppy;
    }
    // Only a few very short games have no capture, check or castling, and
    // a game without moves has nothing to change.
    EXPECT_GE(changed, file.games - 2 - without_moves) << file.name;
    Replay sloppy = ReplayAll(file.name, texts);
    EXPECT_TRUE(sloppy.failures.empty()) << sloppy.failures.front();
    EXPECT_EQ(sloppy.plies, file.plies) << file.name;
    ASSERT_EQ(sloppy.hashes.size(), clean.hashes.size());
    for (std::size_t g = 0; g < clean.hashes.size(); ++g) {
      EXPECT_EQ(sloppy.hashes[g], clean.hashes[g]) << file.name << " game " << g + 1;
    }
  }
}

// The moves-only reading keeps every move: each game, the online exports'
// clocks and black move numbers included, reaches the same positions.
TEST(CorpusReplayTest, MovesOnlyTextsReplayToTheSamePositions) {
  std::vector<CorpusFile> files(std::begin(kCorpus), std::end(kCorpus));
  files.push_back({"Online.pgn", 12, 449, true});
  for (const CorpusFile& file : files) {
    std::vector<std::string> texts = CorpusMoveTexts(file.Path());
    Replay full = ReplayAll(file.name, texts);
    EXPECT_TRUE(full.failures.empty()) << full.failures.front();
    EXPECT_EQ(full.plies, file.plies) << file.name;
    for (std::string& text : texts) text = MovesOnlyText(text);
    Replay moves = ReplayAll(file.name, texts);
    EXPECT_TRUE(moves.failures.empty()) << moves.failures.front();
    ASSERT_EQ(moves.hashes.size(), full.hashes.size());
    for (std::size_t g = 0; g < full.hashes.size(); ++g) {
      EXPECT_EQ(moves.hashes[g], full.hashes[g]) << file.name << " game " << g + 1;
    }
  }
}

}  // namespace
}  // namespace quillon
