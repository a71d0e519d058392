// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Header scoring of full duplicates: each copy of a group is rated against
// one other copy with the nine selection rule items, whose points (in
// RunRec) add up to 1000. Scoring also decides whether a group needs the
// user's attention (its exception flag).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "review/group_exception.h"
#include "settings/run_rec.h"
#include "sorting/index_record.h"
#include "text/internal_error.h"
#include "text/strings.h"

namespace quillon {

// Default points of items 1 to 9.
constexpr std::int16_t kDefaultRulePoints[kRuleItems] = {320, 0, -5, 65, 160, 170, 210, 0, 80};

// KeyTextView of a key kept in a game text: its characters copied to
// `spare`, line breaks read as blanks.
std::string_view KeyTextInGameText(const KeyString& key, std::string& spare);

// Key k of the record cut to 255 characters, or a single blank when absent:
// a view of the stored key, or of `spare`, which then holds the characters
// of a key kept in a game text (its line breaks read as blanks). Inline, as
// a game line and the scoring read some twenty key texts per game.
inline std::string_view KeyTextView(const IndexRec& record, int key_number, std::string& spare) {
  const KeyString& key = record.key(key_number);
  if (key.empty()) return " ";
  if (!key.breaks_are_blanks()) return key.bytes().substr(0, kShortStringLength);
  return KeyTextInGameText(key, spare);
}

// Takes the lines of the scoring trace, one at a time, wherever the caller
// wants them.
using ScoringTraceSink = std::function<void(const std::string& line)>;

// What scoring reads of one game's header keys. Each copy of a group is
// scored against its partner and serves as its neighbour's partner, so the
// page review takes these once per game rather than once per use.
struct GameFacts {
  // Of a player's name: whether it held a comma, and the counts of its
  // cleaned form (commas, periods and a parenthesised tail gone, squeezed).
  struct Name {
    bool comma = false;
    int capitals = 0;
    int words = 0;
    long length = 0;
    std::size_t second_word_length = 0;
  };
  // Of the Site and Event texts joined and squeezed: what items 3 to 7 read.
  struct SiteEvent {
    long length = 0;
    long substantial = 0;  // 1 for a text of more than 4 characters not led by a digit
    int grade = 0;         // GradeSiteEvent
    int start_marks = 0;
    bool number_reference = false;
  };
  Name white;
  Name black;
  SiteEvent site_event;
  bool date_marked = false;    // the Date key text begins with "?"
  bool result_marked = false;  // the Result key text begins with "*"
  long round_present = 0;
  long round_number = 0;  // an absent round counts as 26, one not a number as 99
  // The cleaned White name, which the trace shows.
  std::array<char, kShortStringLength> white_text;
  std::size_t white_size = 0;

  std::string_view cleaned_white() const { return {white_text.data(), white_size}; }
};

// The facts of player name `name` from its cleaned form `clean` (as
// ScorePlayerNames cleans it).
GameFacts::Name FactsOfName(std::string_view name, std::string_view clean);
// Cleans `name` as ScorePlayerNames does into `out` (room for the name) and
// takes its facts (FactsOfName) in the same pass; gives the cleaned name.
std::string_view CleanNameWithFacts(std::string_view name, char* out, GameFacts::Name& facts);

// Takes the facts of `record` into `facts`.
void ReadGameFacts(const IndexRec& record, GameFacts& facts);

// The sorted position the game at `position` is scored against: the next
// game of its group, or the previous one for the group's last game (the
// game itself when there is none).
int PartnerPosition(const IndexTable& index, int position);

// ScoreGame for `game` and its `partner` (at PartnerPosition) with their
// facts taken already.
std::int16_t ScoreGameFacts(const IndexRec& game, const GameFacts& this_facts,
                            const IndexRec& partner, const GameFacts& other_facts, bool& exception,
                            const RunRec& settings, const ScoringTraceSink* trace_sink,
                            InternalError& error);

// Scores the game at sorted `position` against its partner (the next game
// of its group, or the previous one for the group's last game); may set
// `exception`. The game must belong to a group of at least two games. With a
// trace sink, each step goes to it as a line. An impossible state of the
// exception check sets `error` (as for CheckGroupException) and gives 0
// before any trace line.
std::int16_t ScoreGame(const IndexTable& index, int position, bool& exception,
                       const RunRec& settings, const ScoringTraceSink* trace_sink,
                       InternalError& error);

// Item scorers: each adds weight x this side's share of its contests to
// `score`. ScorePlayerNames leaves both names cleaned (commas, periods and a
// parenthesised tail gone) for ScoreLastnameInitial.
void ScorePlayerNames(std::string& this_text, std::string& other_text, double weight,
                      double& score);
void ScoreLastnameInitial(std::string_view this_text, std::string_view other_text, double weight,
                          double& score);
// An empty site-event text against a non-empty one loses 250 instead of a share.
void ScoreSiteEventLength(std::string_view this_text, std::string_view other_text, double weight,
                          double& score);
void ScoreSiteEventLimit(std::string_view this_text, std::string_view other_text, double weight,
                         double& score);
void ScoreSiteEventContents(std::string_view this_text, std::string_view other_text, double weight,
                            double& score);
void ScoreSiteEventStart(std::string_view this_text, std::string_view other_text, double weight,
                         double& score);
void ScoreInformRef(std::string_view this_text, std::string_view other_text, double weight,
                    double& score);
void ScoreRoundPresent(std::string_view this_text, std::string_view other_text, double weight,
                       double& score);
void ScoreRoundRange(std::string_view this_text, std::string_view other_text, double weight,
                     double& score);

// -200 for "Unknown..." texts, -40 for texts mostly in capitals, 50 for a
// capitalised first word, else 0.
int GradeSiteEvent(std::string_view text);

// Deductions when a Date (Result) key text begins with "?" ("*"): 260 when
// both do, 520 when only this one does. True when the test applied (either
// text began with the mark), for the trace.
bool DatePenalty(std::string_view this_date, std::string_view other_date, double& score);
bool ResultPenalty(std::string_view this_result, std::string_view other_result, double& score);

// Nearest integer, halves to the even neighbour, clamped to 16 bits.
std::int16_t RoundHalfEven(double value);

}  // namespace quillon
