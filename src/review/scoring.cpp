#include "review/scoring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <tuple>
#include <utility>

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

long Length(const std::string& s) { return static_cast<long>(s.size()); }

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }

int CountCapitals(const std::string& s) {
  int count = 0;
  for (char c : s) count += IsCapital(c) ? 1 : 0;
  return count;
}

// Removes a parenthesised tail such as " (RUS)", turns periods into blanks
// and squeezes, so initials and full names compare on their letters.
void CleanPlayerName(std::string& name) {
  if (!name.empty() && name.back() == ')') {
    std::size_t open = name.find('(');
    if (open != std::string::npos) name.erase(open);
  }
  for (char& c : name) {
    if (c == '.') c = ' ';
  }
  Squeeze(name);
}

void ReplaceFirstComma(std::string& name) {
  std::size_t comma = name.find(',');
  if (comma != std::string::npos) name[comma] = ' ';
}

// The marks that tell a site-event text starting with a category
// abbreviation ("IT", "CAT" ...) rather than a place: the list
// "IT_ CAT T_ OL_ IZ" with each "_" standing for a blank.
constexpr std::array<std::string_view, 5> kStartMarks = {"IT ", "CAT", "T ", "OL ", "IZ"};
constexpr std::size_t kLongestStartMark = 3;

// Counts the marks found at character 1 or 2 of the upper-cased text, and
// once more each mark (without its trailing blank) that is the whole of a
// text shorter than the mark.
int CountStartMarks(const std::string& text) {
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
  for (const std::string_view mark : kStartMarks) {
    if (upper.substr(0, mark.size()) == mark ||
        (upper.size() > 1 && upper.substr(1, mark.size()) == mark)) {
      ++count;
    }
    std::string_view bare = mark;
    while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
    if (text.size() < mark.size() && upper == bare) ++count;
  }
  return count;
}

bool HasNumberReference(const std::string& text) {
  const int slash = FindCharFrom('/', 1, text);  // 1-based
  if (slash < 7 || text.size() < 9) return false;
  const auto at = [&text](int pos) { return text[static_cast<std::size_t>(pos - 1)]; };
  if (slash + 2 > Length(text)) return false;
  return at(slash - 3) == ' ' && IsDigit(at(slash - 2)) && IsDigit(at(slash - 1)) &&
         IsDigit(at(slash + 1)) && IsDigit(at(slash + 2));
}

long RoundNumber(std::string round) {
  if (round.empty() || round[0] == ' ') round = "26";
  if (round.size() == 3 && round.find('.') == 1) round.erase(1, 1);
  if (!IsAllDigits(round)) round = "99";
  return TextToInt(round);
}

// Shared by the date and result deductions: `mark` at the start of either
// text costs 260 when both have it and 520 when only this one has it.
bool MarkPenalty(char mark, const std::string& this_text, const std::string& other_text,
                 double& score) {
  const bool this_marked = !this_text.empty() && this_text[0] == mark;
  const bool other_marked = !other_text.empty() && other_text[0] == mark;
  if (!this_marked && !other_marked) return false;
  if (this_marked && other_marked) {
    score -= kBothMarkedLoss;
  } else if (this_marked) {
    score -= kOnlyThisMarkedLoss;
  }
  return true;
}

char ThirdChar(std::string_view s) { return s.size() >= 3 ? s[2] : '\0'; }

bool ResultsDiffer(std::string_view a, std::string_view b) {
  const char first_a = a.empty() ? '\0' : a[0];
  const char first_b = b.empty() ? '\0' : b[0];
  return first_a != first_b || ThirdChar(a) != ThirdChar(b);
}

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

  void Start(const std::string& this_text, const std::string& other_text, double score) {
    if (sink_ == nullptr) return;
    (*sink_)("case of: " + this_text + " - " + other_text);
    (*sink_)(RightAligned("W ", kTraceLabelWidth) + Fixed(score));
    previous_ = score;
  }

  void Step(const char* label, double score) {
    if (sink_ == nullptr) return;
    (*sink_)(RightAligned(label, kTraceLabelWidth) + Fixed(score) + Fixed(score - previous_));
    previous_ = score;
  }

 private:
  const ScoringTraceSink* sink_;
  double previous_ = 0.0;
};

}  // namespace

std::string KeyText(const IndexRec& record, int key_number) {
  const KeyString& key = record.key(key_number);
  if (key.empty()) return " ";
  return key.substr(0, kShortStringLength);
}

namespace {

// Key text k as a view of the stored key, for tests that only read it;
// `spare` holds the characters of a key kept in a game text.
std::string_view KeyTextView(const IndexRec& record, int k, std::string& spare) {
  const KeyString& key = record.key(k);
  if (key.empty()) return " ";
  if (!key.breaks_are_blanks()) return key.bytes().substr(0, kShortStringLength);
  spare = key.substr(0, kShortStringLength);
  return spare;
}

}  // namespace

std::string SiteEventText(const IndexRec& record) {
  std::string text = KeyText(record, kKeySite) + " " + KeyText(record, kKeyEvent);
  if (text.size() > kShortStringLength) text.resize(kShortStringLength);
  Squeeze(text);
  return text;
}

void ScorePlayerNames(std::string& this_text, std::string& other_text, double weight,
                      double& score) {
  Tally tally;
  tally.Contest(this_text.find(',') != std::string::npos ? 1 : 0,
                other_text.find(',') != std::string::npos ? 1 : 0, 1.0);
  ReplaceFirstComma(this_text);
  ReplaceFirstComma(other_text);
  CleanPlayerName(this_text);
  CleanPlayerName(other_text);

  tally.Contest(std::min(CountCapitals(this_text), 2), std::min(CountCapitals(other_text), 2), 1.0);
  const int this_words = WordCount(this_text);
  const int other_words = WordCount(other_text);
  // A name of one word (or none) is far less complete than any full name.
  tally.Contest(this_words, other_words, this_words > 1 && other_words > 1 ? 2.0 : 5.0);
  tally.Contest(Length(this_text), Length(other_text), 2.0);
  tally.AddShare(weight, score);
}

void ScoreLastnameInitial(std::string& this_text, std::string& other_text, double weight,
                          double& score) {
  int a = WordCount(this_text);
  int b = WordCount(other_text);
  if (a == 2 && b != 2) {
    b = 0;
  } else if (a != 2 && b == 2) {
    a = 0;
  } else if (a != 2 && b != 2) {
    a = b;
  }
  Tally tally;
  tally.Contest(a, b, 1.0);
  if (a == 2 && WordAt(this_text, 2).size() > 2) a = 0;
  if (b == 2 && WordAt(other_text, 2).size() > 2) b = 0;
  tally.Contest(a, b, 2.0);
  tally.AddShare(weight, score);
}

void ScoreSiteEventLength(const std::string& this_text, const std::string& other_text,
                          double weight, double& score) {
  if (this_text.empty() && !other_text.empty()) {
    score -= kEmptySiteEventLoss;
    return;
  }
  Tally tally;
  tally.Contest(Length(this_text), Length(other_text), 1.0);
  tally.AddShare(weight, score);
}

void ScoreSiteEventLimit(const std::string& this_text, const std::string& other_text, double weight,
                         double& score) {
  const auto number = [](const std::string& s) {
    return Length(s) <= kSiteEventLimit ? Length(s) : 0L;
  };
  Tally tally;
  tally.Contest(number(this_text), number(other_text), 1.0);
  tally.AddShare(weight, score);
}

void ScoreSiteEventContents(const std::string& this_text, const std::string& other_text,
                            double weight, double& score) {
  const auto substantial = [](const std::string& s) {
    return s.size() <= 4 || IsDigit(s[0]) ? 0L : 1L;
  };
  Tally tally;
  tally.Contest(substantial(this_text), substantial(other_text), 2.0);
  tally.Contest(GradeSiteEvent(this_text), GradeSiteEvent(other_text), 3.0);
  tally.AddShare(weight, score);
}

void ScoreSiteEventStart(const std::string& this_text, const std::string& other_text, double weight,
                         double& score) {
  Tally tally;
  tally.Contest(CountStartMarks(this_text), CountStartMarks(other_text), 1.0,
                /*lower_wins=*/true);
  tally.AddShare(weight, score);
}

void ScoreInformRef(const std::string& this_text, const std::string& other_text, double weight,
                    double& score) {
  Tally tally;
  tally.Contest(HasNumberReference(this_text) ? 1 : 0, HasNumberReference(other_text) ? 1 : 0, 1.0);
  tally.AddShare(weight, score);
}

void ScoreRoundPresent(const std::string& this_text, const std::string& other_text, double weight,
                       double& score) {
  const auto present = [](const std::string& s) { return !s.empty() && s[0] != ' ' ? 1L : 0L; };
  Tally tally;
  tally.Contest(present(this_text), present(other_text), 1.0);
  tally.AddShare(weight, score);
}

void ScoreRoundRange(const std::string& this_text, const std::string& other_text, double weight,
                     double& score) {
  Tally tally;
  tally.Contest(RoundNumber(this_text), RoundNumber(other_text), 1.0, /*lower_wins=*/true);
  tally.AddShare(weight, score);
}

int GradeSiteEvent(const std::string& text) {
  std::string word = WordAt(text, 1).substr(0, kGradeWordLength);
  if (word.size() >= 4) {
    if (word == "COMP") return 0;
    std::string upper = word;
    UpperAscii(upper);
    if ((word[0] == 'U' || word[0] == 'u') && upper.compare(0, 4, "UNKN") == 0) return -200;
    if (IsCapital(word[0]) && IsSmall(word[1]) && IsSmall(word[2]) && IsSmall(word[3])) return 50;
  }
  // A text mostly in capitals ("URS CH") reads as a code rather than a place.
  const int words_bound = CountChar(' ', text) + 1;
  return CountCapitals(text) > words_bound ? -40 : 0;
}

bool DatePenalty(const std::string& this_date, const std::string& other_date, double& score) {
  return MarkPenalty('?', this_date, other_date, score);
}

bool ResultPenalty(const std::string& this_result, const std::string& other_result, double& score) {
  return MarkPenalty('*', this_result, other_result, score);
}

bool InitialsConflict(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return IsSmall(c) ? static_cast<char>(c - 'a' + 'A') : c; };
  const char first_a = a.empty() ? '\0' : upper(a[0]);
  const char first_b = b.empty() ? '\0' : upper(b[0]);
  if (first_a == first_b) return false;
  const auto computer = [&upper](std::string_view name) {
    return name.size() >= 4 && upper(name[0]) == 'C' && upper(name[1]) == 'O' &&
           upper(name[2]) == 'M' && upper(name[3]) == 'P';
  };
  return !computer(a) && !computer(b);
}

bool DatesConflict(std::string_view a, std::string_view b, std::int16_t variation,
                   InternalError& error) {
  if (a.empty() || b.empty() || a[0] == ' ' || b[0] == ' ') {
    error.Set("logic 7783");
    return false;
  }
  const std::string year_a(a.substr(0, 4));
  const std::string year_b(b.substr(0, 4));
  if (year_a == year_b) return false;
  if (IsAllDigits(year_a) && IsAllDigits(year_b)) {
    return std::abs(TextToInt(year_a) - TextToInt(year_b)) > variation;
  }
  return true;
}

void CheckGroupException(const IndexRec& game, const IndexRec& partner, bool& exception,
                         std::int16_t date_variation, InternalError& error) {
  if (exception) return;
  if (game.key(kKeyResult).empty() || partner.key(kKeyResult).empty() ||
      game.key(kKeyDate).empty() || partner.key(kKeyDate).empty()) {
    exception = true;
    return;
  }
  // The tests only read the key texts, so they look at the stored keys.
  std::string spare_game;
  std::string spare_partner;
  const auto texts = [&](int k) {
    return std::pair(KeyTextView(game, k, spare_game), KeyTextView(partner, k, spare_partner));
  };
  auto [a, b] = texts(kKeyWhite);
  if (InitialsConflict(a, b)) {
    exception = true;
    return;
  }
  std::tie(a, b) = texts(kKeyBlack);
  if (InitialsConflict(a, b)) {
    exception = true;
    return;
  }
  std::tie(a, b) = texts(kKeyResult);
  if (ResultsDiffer(a, b)) {
    exception = true;
    return;
  }
  std::tie(a, b) = texts(kKeyDate);
  if (DatesConflict(a, b, date_variation, error)) exception = true;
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

std::int16_t ScoreGame(const IndexTable& index, int position, bool& exception,
                       const RunRec& settings, const ScoringTraceSink* trace_sink,
                       InternalError& error) {
  const IndexRec& game = index.at(position);
  int partner_position = position - 1;
  if (position < index.count() && index.at(position + 1).group_number == game.group_number) {
    partner_position = position + 1;
  }
  // A game without a partner cannot be scored against anything; scoring it
  // against itself gives it half of every item instead of reading outside
  // the table.
  if (partner_position < 1) partner_position = position;
  const IndexRec& partner = index.at(partner_position);

  const auto points = [&settings](int item) {
    return static_cast<double>(settings.points[static_cast<std::size_t>(item - 1)]);
  };
  Trace trace(trace_sink);
  double score = 0.0;
  const double w1 = points(1) / 2.0;
  const double w2 = points(2) / 2.0;

  std::string this_text = KeyText(game, kKeyWhite);
  std::string other_text = KeyText(partner, kKeyWhite);
  CheckGroupException(game, partner, exception, settings.date_variation, error);
  if (error) return 0;
  ScorePlayerNames(this_text, other_text, w1, score);
  ScoreLastnameInitial(this_text, other_text, w2, score);
  trace.Start(this_text, other_text, score);

  this_text = KeyText(game, kKeyBlack);
  other_text = KeyText(partner, kKeyBlack);
  ScorePlayerNames(this_text, other_text, w1, score);
  ScoreLastnameInitial(this_text, other_text, w2, score);
  trace.Step("B ", score);

  this_text = SiteEventText(game);
  other_text = SiteEventText(partner);
  ScoreSiteEventLength(this_text, other_text, points(3), score);
  trace.Step("SE len ", score);
  ScoreSiteEventLimit(this_text, other_text, points(4), score);
  trace.Step("SE len lim ", score);
  ScoreSiteEventContents(this_text, other_text, points(5), score);
  trace.Step("SEApro ", score);
  ScoreSiteEventStart(this_text, other_text, points(6), score);
  trace.Step("SE starts", score);
  ScoreInformRef(this_text, other_text, points(7), score);
  trace.Step("SE inform", score);

  if (DatePenalty(KeyText(game, kKeyDate), KeyText(partner, kKeyDate), score)) {
    trace.Step("DT miss", score);
  }
  if (ResultPenalty(KeyText(game, kKeyResult), KeyText(partner, kKeyResult), score)) {
    trace.Step("Rslt MS", score);
  }

  this_text = KeyText(game, kKeyRound);
  other_text = KeyText(partner, kKeyRound);
  ScoreRoundPresent(this_text, other_text, points(8), score);
  trace.Step("RD pres", score);
  ScoreRoundRange(this_text, other_text, points(9), score);
  trace.Step("RD reason", score);

  return RoundHalfEven(score);
}

}  // namespace quillon
