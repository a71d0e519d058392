// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/scoring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "text/squeezed_text.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr double kEmptySiteEventLoss = 250.0;
constexpr double kBothMarkedLoss = 260.0;
constexpr double kOnlyThisMarkedLoss = 520.0;
constexpr int kSiteEventLimit = 27;
constexpr std::size_t kGradeWordLength = 31;
constexpr int kTraceLabelWidth = 20;

// The weights won by each side over the contests of one item scorer.
struct Tally {
  double this_side = 0.0;
  double other_side = 0.0;

  // Hands `weight` to the side with the higher number (the lower one when
  // `lower_wins`); equal numbers split it.
  void Contest(long this_number, long other_number, double weight, bool lower_wins = false) {
    if (this_number == other_number) {
      this_side += weight / 2.0;
      other_side += weight / 2.0;
    } else if ((this_number > other_number) != lower_wins) {
      this_side += weight;
    } else {
      other_side += weight;
    }
  }

  // Adds weight x this side's share. Every scorer runs at least one contest
  // of positive weight, so the sum is never zero.
  void AddShare(double weight, double& score) const {
    score += weight * (this_side / (this_side + other_side));
  }
};

long Length(std::string_view s) { return static_cast<long>(s.size()); }

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }

int CountCapitals(std::string_view s) {
  int count = 0;
  for (char c : s) count += IsCapital(c) ? 1 : 0;
  return count;
}

bool IsWordBreak(char c) { return c == ' ' || c == '\t'; }

// The words of `text` are those Squeeze would leave: runs of characters
// other than blanks and tabs. Counted in place, so no squeezed copy is made.
int WordsIn(std::string_view text) {
  int count = 0;
  bool in_word = false;
  for (const char c : text) {
    if (!IsWordBreak(c) && !in_word) ++count;
    in_word = !IsWordBreak(c);
  }
  return count;
}

// Word `n` (from 1) of `text` in the same sense; empty when none.
std::string_view WordIn(std::string_view text, int n) {
  std::size_t i = 0;
  for (int word = 1;; ++word) {
    while (i < text.size() && IsWordBreak(text[i])) ++i;
    if (i == text.size()) return {};
    const std::size_t start = i;
    while (i < text.size() && !IsWordBreak(text[i])) ++i;
    if (word == n) return text.substr(start, i - start);
  }
}

bool HasComma(std::string_view name) { return name.find(',') != std::string_view::npos; }

// The name without a parenthesised tail such as " (RUS)", its first comma
// and its periods read as blanks, squeezed: initials and full names then
// compare on their letters. Written in one pass to `out`, which needs room
// for the name and may hold the name itself.
std::string_view CleanPlayerNameInto(std::string_view name, char* out) {
  std::size_t end = name.size();
  if (!name.empty() && name.back() == ')') end = std::min(end, name.find('('));
  const std::size_t comma = name.find(',');
  SqueezedText clean(out);
  for (std::size_t i = 0; i < end; ++i) {
    const char c = name[i];
    clean.Push(c == '.' || i == comma ? ' ' : c);
  }
  return clean.view();
}

}  // namespace

GameFacts::Name FactsOfName(std::string_view name, std::string_view clean) {
  GameFacts::Name facts;
  facts.comma = HasComma(name);
  facts.length = Length(clean);
  // Counted without branches in local variables: this runs over two names
  // of every game.
  int blanks = 0;
  int capitals = 0;
  std::size_t second_word_length = 0;
  for (const char c : clean) {
    const bool blank = c == ' ';
    blanks += blank ? 1 : 0;
    capitals += IsCapital(c) ? 1 : 0;
    second_word_length += blanks == 1 && !blank ? 1 : 0;
  }
  facts.capitals = capitals;
  facts.second_word_length = second_word_length;
  facts.words = clean.empty() ? 0 : blanks + 1;
  return facts;
}

std::string_view CleanNameWithFacts(std::string_view name, char* out, GameFacts::Name& facts) {
  std::size_t end = name.size();
  if (!name.empty() && name.back() == ')') end = std::min(end, name.find('('));
  const std::size_t comma = name.find(',');
  // The squeeze of CleanPlayerNameInto, with FactsOfName's counts kept as
  // the bytes are written: a blank is written only between words, so the
  // second word's length follows from where the first two blanks went.
  std::size_t size = 0;
  bool pending_blank = false;
  int blanks = 0;
  int capitals = 0;
  std::size_t first_blank = 0;
  std::size_t second_blank = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = name[i];
    if (c == ' ' || c == '\t' || c == '.' || i == comma) {
      pending_blank = size > 0;
      continue;
    }
    if (pending_blank) {
      if (blanks == 0) first_blank = size;
      if (blanks == 1) second_blank = size;
      out[size++] = ' ';
      ++blanks;
      pending_blank = false;
    }
    out[size++] = c;
    capitals += IsCapital(c) ? 1 : 0;
  }
  facts.comma = comma != std::string_view::npos;
  facts.length = static_cast<long>(size);
  facts.capitals = capitals;
  facts.second_word_length =
      blanks == 0 ? 0 : (blanks == 1 ? size : second_blank) - first_blank - 1;
  facts.words = size == 0 ? 0 : blanks + 1;
  return {out, size};
}

namespace {

// Item 1 on the facts of two names.
void ScoreNameFacts(const GameFacts::Name& this_name, const GameFacts::Name& other_name,
                    double weight, double& score) {
  Tally tally;
  tally.Contest(this_name.comma ? 1 : 0, other_name.comma ? 1 : 0, 1.0);
  tally.Contest(std::min(this_name.capitals, 2), std::min(other_name.capitals, 2), 1.0);
  const int this_words = this_name.words;
  const int other_words = other_name.words;
  // A name of one word (or none) is far less complete than any full name.
  tally.Contest(this_words, other_words, this_words > 1 && other_words > 1 ? 2.0 : 5.0);
  tally.Contest(this_name.length, other_name.length, 2.0);
  tally.AddShare(weight, score);
}

// Item 2 on the word counts of two names and the lengths of their second
// words.
void ScoreNameWords(int a, std::size_t this_second, int b, std::size_t other_second, double weight,
                    double& score) {
  if (a == 2 && b != 2) {
    b = 0;
  } else if (a != 2 && b == 2) {
    a = 0;
  } else if (a != 2 && b != 2) {
    a = b;
  }
  Tally tally;
  tally.Contest(a, b, 1.0);
  if (a == 2 && this_second > 2) a = 0;
  if (b == 2 && other_second > 2) b = 0;
  tally.Contest(a, b, 2.0);
  tally.AddShare(weight, score);
}

// The marks that tell a site-event text starting with a category
// abbreviation ("IT", "CAT" ...) rather than a place: the list
// "IT_ CAT T_ OL_ IZ" with each "_" standing for a blank. Each is kept with
// its bare form, without the trailing blank, made once at compile time.
struct StartMark {
  std::string_view mark;
  std::string_view bare;
};

constexpr StartMark MarkOf(std::string_view mark) {
  std::string_view bare = mark;
  while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
  return {mark, bare};
}

constexpr std::array<StartMark, 5> kStartMarks = {MarkOf("IT "), MarkOf("CAT"), MarkOf("T "),
                                                  MarkOf("OL "), MarkOf("IZ")};
constexpr std::size_t kLongestStartMark = 3;

// True when `text` holds `mark` from offset `at` on. Compared a character
// at a time: the texts are a few characters long.
bool HoldsAt(std::string_view text, std::size_t at, std::string_view mark) {
  if (at + mark.size() > text.size()) return false;
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (text[at + i] != mark[i]) return false;
  }
  return true;
}

// Counts the marks found at character 1 or 2 of the upper-cased text, and
// once more each mark (without its trailing blank) that is the whole of a
// text shorter than the mark.
int CountStartMarks(std::string_view text) {
  // Only the first characters matter: a mark counts where its first
  // occurrence starts at character 1 or 2, that is where it occurs there.
  std::array<char, kLongestStartMark + 1> head{};
  std::size_t kept = 0;
  for (; kept < head.size() && kept < text.size(); ++kept) {
    const char c = text[kept];
    head[kept] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view upper(head.data(), kept);
  int count = 0;
  for (const StartMark& mark : kStartMarks) {
    if (HoldsAt(upper, 0, mark.mark) || HoldsAt(upper, 1, mark.mark)) ++count;
    if (text.size() < mark.mark.size() && upper.size() == mark.bare.size() &&
        HoldsAt(upper, 0, mark.bare)) {
      ++count;
    }
  }
  return count;
}

bool HasNumberReference(std::string_view text) {
  const std::size_t found = text.find('/');
  if (found == std::string_view::npos) return false;
  const int slash = static_cast<int>(found) + 1;  // 1-based
  if (slash < 7 || text.size() < 9) return false;
  const auto at = [&text](int pos) { return text[static_cast<std::size_t>(pos - 1)]; };
  if (slash + 2 > Length(text)) return false;
  return at(slash - 3) == ' ' && IsDigit(at(slash - 2)) && IsDigit(at(slash - 1)) &&
         IsDigit(at(slash + 1)) && IsDigit(at(slash + 2));
}

long RoundNumber(std::string_view text) {
  // An absent round counts as round 26.
  if (text.empty() || text[0] == ' ') return 26;
  std::string round(text);
  if (round.size() == 3 && round.find('.') == 1) round.erase(1, 1);
  if (!IsAllDigits(round)) round = "99";
  return TextToInt(round);
}

// Shared by the date and result deductions: a mark at the start of either
// text costs 260 when both have it and 520 when only this one has it.
bool MarkPenalty(bool this_marked, bool other_marked, double& score) {
  if (!this_marked && !other_marked) return false;
  if (this_marked && other_marked) {
    score -= kBothMarkedLoss;
  } else if (this_marked) {
    score -= kOnlyThisMarkedLoss;
  }
  return true;
}

bool StartsWithMark(char mark, std::string_view text) { return !text.empty() && text[0] == mark; }

std::string Fixed(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%6.1f", value);
  return buffer;
}

std::string RightAligned(const std::string& label, int width) {
  if (Length(label) >= width) return label;
  return std::string(static_cast<std::size_t>(width) - label.size(), ' ') + label;
}

// Hands the scoring trace to the caller's sink, when there is one.
class Trace {
 public:
  explicit Trace(const ScoringTraceSink* sink) : sink_(sink) {}

  void Start(std::string_view this_text, std::string_view other_text, double score) {
    if (sink_ == nullptr) return;
    std::string line = "case of: ";
    line.append(this_text).append(" - ").append(other_text);
    (*sink_)(line);
    (*sink_)(RightAligned("W ", kTraceLabelWidth) + Fixed(score));
    previous_ = score;
  }

  // Only the test for a sink stays inline: without one, every score would
  // pay for nine calls that do nothing.
  void Step(const char* label, double score) {
    if (sink_ != nullptr) WriteStep(label, score);
  }

 private:
  void WriteStep(const char* label, double score) {
    (*sink_)(RightAligned(label, kTraceLabelWidth) + Fixed(score) + Fixed(score - previous_));
    previous_ = score;
  }

  const ScoringTraceSink* sink_;
  double previous_ = 0.0;
};

}  // namespace

std::string_view KeyTextInGameText(const KeyString& key, std::string& spare) {
  spare = key.substr(0, kShortStringLength);
  return spare;
}

namespace {

// The Site key text, a blank and the Event key text, cut to a short string
// and squeezed; empty when both are absent. Written to `out`, which needs
// room for a short string.
std::string_view SiteEventInto(const IndexRec& record, char* out) {
  std::string site_spare;
  std::string event_spare;
  const std::string_view site = KeyTextView(record, kKeySite, site_spare);
  const std::string_view event = KeyTextView(record, kKeyEvent, event_spare);
  SqueezedText text(out);
  text.Append(site);
  if (site.size() < kShortStringLength) {
    text.Push(' ');
    text.Append(event.substr(0, kShortStringLength - site.size() - 1));
  }
  return text.view();
}

}  // namespace

void ScorePlayerNames(std::string& this_text, std::string& other_text, double weight,
                      double& score) {
  const bool this_comma = HasComma(this_text);
  const bool other_comma = HasComma(other_text);
  this_text.resize(CleanPlayerNameInto(this_text, this_text.data()).size());
  other_text.resize(CleanPlayerNameInto(other_text, other_text.data()).size());
  GameFacts::Name this_facts = FactsOfName(this_text, this_text);
  GameFacts::Name other_facts = FactsOfName(other_text, other_text);
  this_facts.comma = this_comma;
  other_facts.comma = other_comma;
  ScoreNameFacts(this_facts, other_facts, weight, score);
}

void ScoreLastnameInitial(std::string_view this_text, std::string_view other_text, double weight,
                          double& score) {
  ScoreNameWords(WordsIn(this_text), WordIn(this_text, 2).size(), WordsIn(other_text),
                 WordIn(other_text, 2).size(), weight, score);
}

namespace {

// Items 3 to 9 on the numbers each side's texts give; the public scorers
// and the scoring of a game from its facts share them.
void SiteEventLengthItem(long this_length, long other_length, double weight, double& score) {
  if (this_length == 0 && other_length != 0) {
    score -= kEmptySiteEventLoss;
    return;
  }
  Tally tally;
  tally.Contest(this_length, other_length, 1.0);
  tally.AddShare(weight, score);
}

void SiteEventContentsItem(long this_substantial, int this_grade, long other_substantial,
                           int other_grade, double weight, double& score) {
  Tally tally;
  tally.Contest(this_substantial, other_substantial, 2.0);
  tally.Contest(this_grade, other_grade, 3.0);
  tally.AddShare(weight, score);
}

// The other items are one contest each.
void OneContestItem(long this_number, long other_number, double weight, double& score,
                    bool lower_wins = false) {
  Tally tally;
  tally.Contest(this_number, other_number, 1.0, lower_wins);
  tally.AddShare(weight, score);
}

long WithinLimit(long length) { return length <= kSiteEventLimit ? length : 0L; }

long Substantial(std::string_view text) { return text.size() <= 4 || IsDigit(text[0]) ? 0L : 1L; }

long RoundPresent(std::string_view round) { return !round.empty() && round[0] != ' ' ? 1L : 0L; }

}  // namespace

void ScoreSiteEventLength(std::string_view this_text, std::string_view other_text, double weight,
                          double& score) {
  SiteEventLengthItem(Length(this_text), Length(other_text), weight, score);
}

void ScoreSiteEventLimit(std::string_view this_text, std::string_view other_text, double weight,
                         double& score) {
  OneContestItem(WithinLimit(Length(this_text)), WithinLimit(Length(other_text)), weight, score);
}

void ScoreSiteEventContents(std::string_view this_text, std::string_view other_text, double weight,
                            double& score) {
  SiteEventContentsItem(Substantial(this_text), GradeSiteEvent(this_text), Substantial(other_text),
                        GradeSiteEvent(other_text), weight, score);
}

void ScoreSiteEventStart(std::string_view this_text, std::string_view other_text, double weight,
                         double& score) {
  OneContestItem(CountStartMarks(this_text), CountStartMarks(other_text), weight, score,
                 /*lower_wins=*/true);
}

void ScoreInformRef(std::string_view this_text, std::string_view other_text, double weight,
                    double& score) {
  OneContestItem(HasNumberReference(this_text) ? 1 : 0, HasNumberReference(other_text) ? 1 : 0,
                 weight, score);
}

void ScoreRoundPresent(std::string_view this_text, std::string_view other_text, double weight,
                       double& score) {
  OneContestItem(RoundPresent(this_text), RoundPresent(other_text), weight, score);
}

void ScoreRoundRange(std::string_view this_text, std::string_view other_text, double weight,
                     double& score) {
  OneContestItem(RoundNumber(this_text), RoundNumber(other_text), weight, score,
                 /*lower_wins=*/true);
}

int GradeSiteEvent(std::string_view text) {
  const std::string_view word = WordIn(text, 1).substr(0, kGradeWordLength);
  if (word.size() >= 4) {
    if (word == "COMP") return 0;
    const auto upper = [](char c) { return IsSmall(c) ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(word[0]) == 'U' && upper(word[1]) == 'N' && upper(word[2]) == 'K' &&
        upper(word[3]) == 'N') {
      return -200;
    }
    if (IsCapital(word[0]) && IsSmall(word[1]) && IsSmall(word[2]) && IsSmall(word[3])) return 50;
  }
  // A text mostly in capitals ("URS CH") reads as a code rather than a place.
  const int words_bound = static_cast<int>(std::count(text.begin(), text.end(), ' ')) + 1;
  return CountCapitals(text) > words_bound ? -40 : 0;
}

bool DatePenalty(std::string_view this_date, std::string_view other_date, double& score) {
  return MarkPenalty(StartsWithMark('?', this_date), StartsWithMark('?', other_date), score);
}

bool ResultPenalty(std::string_view this_result, std::string_view other_result, double& score) {
  return MarkPenalty(StartsWithMark('*', this_result), StartsWithMark('*', other_result), score);
}

std::int16_t RoundHalfEven(double value) {
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  constexpr double kLow = std::numeric_limits<std::int16_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int16_t>::max();
  if (rounded < kLow) return std::numeric_limits<std::int16_t>::min();
  if (rounded > kHigh) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(rounded);
}

void ReadGameFacts(const IndexRec& record, GameFacts& facts) {
  std::string spare;
  const std::string_view white = KeyTextView(record, kKeyWhite, spare);
  facts.white_size = CleanNameWithFacts(white, facts.white_text.data(), facts.white).size();

  std::array<char, kShortStringLength> room;
  CleanNameWithFacts(KeyTextView(record, kKeyBlack, spare), room.data(), facts.black);

  const std::string_view site_event = SiteEventInto(record, room.data());
  facts.site_event.length = Length(site_event);
  facts.site_event.substantial = Substantial(site_event);
  facts.site_event.grade = GradeSiteEvent(site_event);
  facts.site_event.start_marks = CountStartMarks(site_event);
  facts.site_event.number_reference = HasNumberReference(site_event);

  facts.date_marked = StartsWithMark('?', KeyTextView(record, kKeyDate, spare));
  facts.result_marked = StartsWithMark('*', KeyTextView(record, kKeyResult, spare));
  const std::string_view round = KeyTextView(record, kKeyRound, spare);
  facts.round_present = RoundPresent(round);
  facts.round_number = RoundNumber(round);
}

int PartnerPosition(const IndexTable& index, int position) {
  int partner_position = position - 1;
  if (position < index.count() &&
      index.at(position + 1).group_number == index.at(position).group_number) {
    partner_position = position + 1;
  }
  // A game without a partner cannot be scored against anything; scoring it
  // against itself gives it half of every item instead of reading outside
  // the table.
  if (partner_position < 1) partner_position = position;
  return partner_position;
}

std::int16_t ScoreGameFacts(const IndexRec& game, const GameFacts& this_facts,
                            const IndexRec& partner, const GameFacts& other_facts, bool& exception,
                            const RunRec& settings, const ScoringTraceSink* trace_sink,
                            InternalError& error) {
  const auto points = [&settings](int item) {
    return static_cast<double>(settings.points[static_cast<std::size_t>(item - 1)]);
  };
  Trace trace(trace_sink);
  double score = 0.0;
  const double w1 = points(1) / 2.0;
  const double w2 = points(2) / 2.0;

  CheckGroupException(game, partner, exception, settings.date_variation, error);
  if (error) return 0;
  const auto names = [&](const GameFacts::Name& a, const GameFacts::Name& b) {
    ScoreNameFacts(a, b, w1, score);
    ScoreNameWords(a.words, a.second_word_length, b.words, b.second_word_length, w2, score);
  };
  names(this_facts.white, other_facts.white);
  trace.Start(this_facts.cleaned_white(), other_facts.cleaned_white(), score);
  names(this_facts.black, other_facts.black);
  trace.Step("B ", score);

  const GameFacts::SiteEvent& a = this_facts.site_event;
  const GameFacts::SiteEvent& b = other_facts.site_event;
  SiteEventLengthItem(a.length, b.length, points(3), score);
  trace.Step("SE len ", score);
  OneContestItem(WithinLimit(a.length), WithinLimit(b.length), points(4), score);
  trace.Step("SE len lim ", score);
  SiteEventContentsItem(a.substantial, a.grade, b.substantial, b.grade, points(5), score);
  trace.Step("SEApro ", score);
  OneContestItem(a.start_marks, b.start_marks, points(6), score, /*lower_wins=*/true);
  trace.Step("SE starts", score);
  OneContestItem(a.number_reference ? 1 : 0, b.number_reference ? 1 : 0, points(7), score);
  trace.Step("SE inform", score);

  if (MarkPenalty(this_facts.date_marked, other_facts.date_marked, score)) {
    trace.Step("DT miss", score);
  }
  if (MarkPenalty(this_facts.result_marked, other_facts.result_marked, score)) {
    trace.Step("Rslt MS", score);
  }

  OneContestItem(this_facts.round_present, other_facts.round_present, points(8), score);
  trace.Step("RD pres", score);
  OneContestItem(this_facts.round_number, other_facts.round_number, points(9), score,
                 /*lower_wins=*/true);
  trace.Step("RD reason", score);

  return RoundHalfEven(score);
}

std::int16_t ScoreGame(const IndexTable& index, int position, bool& exception,
                       const RunRec& settings, const ScoringTraceSink* trace_sink,
                       InternalError& error) {
  const IndexRec& game = index.at(position);
  const IndexRec& partner = index.at(PartnerPosition(index, position));
  GameFacts this_facts;
  GameFacts other_facts;
  ReadGameFacts(game, this_facts);
  ReadGameFacts(partner, other_facts);
  return ScoreGameFacts(game, this_facts, partner, other_facts, exception, settings, trace_sink,
                        error);
}

}  // namespace quillon
