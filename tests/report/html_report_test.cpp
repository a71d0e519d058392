// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/html_report.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillon {
namespace {

// Checks the HTML page that HtmlReportPage builds from an HtmlReport: escaping, independence from
// outside resources, the tables of duplicate groups, the summary links and the page of an empty
// run. SampleReport builds the report most tests start from, with Copy filling in one game at a
// time, and the tests then search the finished page for exact pieces of markup. The expected
// strings therefore depend on the sample's numbers and on the order of its tags, and a change to
// the sample has to be carried into them.
std::size_t CountOf(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

HtmlCopy Copy(int game, std::vector<TagPair> tags, Decision decision, bool chosen) {
  HtmlCopy copy;
  copy.game_number = game;
  copy.line = game * 10;
  copy.tags = std::move(tags);
  copy.decision = decision;
  copy.chosen = chosen;
  copy.score = std::to_string(500 + game);
  return copy;
}

// The sample holds one settled group with a dropped and a kept copy, one doubtful group whose two
// copies are both set aside, and one text that was not read. Several tests count these parts, so
// an added group or copy changes their expected numbers.
HtmlReport SampleReport() {
  HtmlReport report;
  report.run = {.program = "quillon 4.0",
                .input = "games.pgn",
                .options = "--batch --macro A",
                .date = "2027-01-04 13:00",
                .time_taken = "0.1 s",
                .output = "clean.pgn",
                .resolve = "",
                .dropped_file = "gone.pgn",
                .status = 0,
                .read = 5,
                .written = 3,
                .dropped = 1,
                .set_aside = 0,
                .not_read = 1};
  HtmlGroup full;
  full.number = 1;
  full.kind = "full";
  full.why = "best header score";
  full.copies.push_back(Copy(
      1,
      {{"Event", "Open"}, {"White", "Kasparov, Garry"}, {"Black", "Short"}, {"Date", "1993.??.??"}},
      Decision::kDropped, false));
  full.copies.push_back(Copy(4,
                             {{"Event", "Open"},
                              {"White", "Kasparov, Garry"},
                              {"Black", "Short"},
                              {"Date", "1993.09.07"},
                              {"ECO", "C84"}},
                             Decision::kKept, true));
  // A change without an old value is an added tag, and one without a new value, as for ECO below,
  // is a removed tag. Round is in neither copy's tag list, so its column on the page can come only
  // from this change.
  full.copies[1].changes.push_back({"Round", std::nullopt, "3"});
  full.copies[0].notes.push_back("notation or numbering errors");
  full.copies[1].changes.push_back({"Black", "Short", "Short, Nigel"});
  full.copies[1].changes.push_back({"ECO", "C84", std::nullopt});
  // This value is long enough to get the wrapping cell style that the group test looks for, and it
  // is equal in both copies, so it is not marked as a difference.
  full.copies[0].tags.push_back({"Site", "https://lichess.org/abcdefgh12345678"});
  full.copies[1].tags.push_back({"Site", "https://lichess.org/abcdefgh12345678"});
  HtmlGroup fuzzy;
  fuzzy.number = 2;
  fuzzy.kind = "window 17w-20b";
  fuzzy.doubtful = true;
  fuzzy.copies.push_back(
      Copy(2, {{"White", "Anand"}, {"Black", "Topalov"}}, Decision::kResolve, false));
  fuzzy.copies.push_back(
      Copy(3, {{"White", "Anand"}, {"Black", "Topalov"}}, Decision::kResolve, false));
  // Copy has given these games a line and a score; both are taken away again so that the page has
  // one group without the Line and Score columns.
  for (HtmlCopy& copy : fuzzy.copies) {
    copy.line = 0;
    copy.score.clear();
  }
  // The groups are copied into the report here, so changes to full or fuzzy have to be made before
  // this line to reach the page.
  report.groups = {full, fuzzy};
  report.not_read.push_back({.line = 77, .reason = "no result", .excerpt = "[Event \"x\"]"});
  return report;
}

TEST(HtmlReportTest, TextIsEscapedEverywhere) {
  struct Case {
    std::string bytes;
    std::string html;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & b \"c\" 'd'", "a &amp; b &quot;c&quot; &#39;d&#39;"},
      // Valid UTF-8 stays; a byte that is not UTF-8 is its Windows-1252 character.
      {"Ljubojevi\xC4\x87", "Ljubojevi\xC4\x87"},
      {"R\xE9ti \x80", "R\xC3\xA9ti \xE2\x82\xAC"},
      // Control characters, raw or as UTF-8 C1 codes, never reach the page.
      {"a\x1b[31mb", "a\xEF\xBF\xBD[31mb"},
      {std::string("x\0y", 3), "x\xEF\xBF\xBDy"},
      {"\xC2\x9B", "\xEF\xBF\xBD"},
      {"line\rbreak", "line\nbreak"},
  };
  for (const Case& c : cases) {
    // AppendHtmlText adds to the end of its argument, so each case needs a fresh string.
    std::string out;
    AppendHtmlText(out, c.bytes);
    EXPECT_EQ(out, c.html) << c.bytes;
  }

  HtmlReport report = SampleReport();
  // The same markup goes into the input name, a tag value, a tag name, the group's kind and
  // reason, both sides of a change, and the excerpt and reason of the unread text: nine places in
  // all.
  const std::string hostile = "<script>alert(\"x\")</script><img src=x onerror=alert(1)>";
  report.run.input = hostile;
  report.groups[0].copies[0].tags.push_back({"Annotator", hostile});
  report.groups[0].copies[0].tags.push_back({hostile, "tag name"});
  report.groups[0].kind = hostile;
  report.groups[0].why = hostile;
  report.groups[0].copies[1].changes.push_back({"Site", hostile, hostile});
  report.not_read[0].excerpt = hostile;
  report.not_read[0].reason = hostile;
  const std::string page = HtmlReportPage(report, "N0nce");
  // The page's own script is the only one, and no hostile markup survives.
  EXPECT_EQ(CountOf(page, "<script"), 1u);
  // The image tag would show up here if one of the nine places wrote its text unescaped.
  EXPECT_EQ(CountOf(page, "<img"), 0u);
  // More than 8 means at least nine escaped copies, one for each place filled above. The count
  // also shows that the text was escaped and not simply left out.
  EXPECT_GT(CountOf(page, "&lt;script&gt;alert(&quot;x&quot;)"), 8u);
}

TEST(HtmlReportTest, PageStandsAlone) {
  const std::string page = HtmlReportPage(SampleReport(), "N0nce");
  // Searching backwards from position 0 can match only at the start of the page, so nothing may
  // stand before the doctype.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  // Only the page's own style sheet and script may run, nothing is fetched.
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  // The nonce handed to HtmlReportPage must appear on both the style sheet and the script, because
  // the browser compares it with the page's policy before it applies either.
  EXPECT_NE(page.find("<style nonce=\"N0nce\">"), std::string::npos);
  EXPECT_NE(page.find("<script nonce=\"N0nce\">"), std::string::npos);
  // These are pieces of markup that would load something from elsewhere or set a style on a single
  // element, which a nonce does not cover.
  for (const char* fetch :
       {"href=\"http", " src=", "<link rel=\"stylesheet", "@import", "url(", " style=\""}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
  EXPECT_NE(page.find("</html>\n"), std::string::npos);
}

TEST(HtmlReportTest, GroupsShowCopiesDecisionsAndDifferences) {
  const std::string page = HtmlReportPage(SampleReport(), "n");
  EXPECT_EQ(CountOf(page, "<section class=\"g\""), 2u);
  // data-d lists the decisions found in the group for the filter. Two copies with the same
  // decision give the word once, as "resolve" in the second group shows, and a doubtful group adds
  // "doubtful".
  EXPECT_NE(page.find("id=\"g1\" data-k=\"full\" data-d=\"kept dropped\""), std::string::npos);
  EXPECT_NE(page.find("id=\"g2\" data-k=\"window 17w-20b\" data-d=\"resolve doubtful\""),
            std::string::npos);
  // The filter searches the players and events of every copy.
  EXPECT_NE(page.find("data-s=\"Kasparov, Garry | Short | Open | "), std::string::npos);
  // Standard tags first in header order, then the others; a changed tag is a column.
  const std::size_t event = page.find("<th>Event</th>");
  const std::size_t round = page.find("<th class=\"df\">Round</th>");
  const std::size_t white = page.find("<th>White</th>");
  const std::size_t eco = page.find("<th class=\"df\">ECO</th>");
  // White needs no check of its own: if it were missing, its position would be npos, the largest
  // value, and the comparison with ECO would fail.
  ASSERT_NE(event, std::string::npos);
  ASSERT_NE(round, std::string::npos);
  ASSERT_NE(eco, std::string::npos);
  EXPECT_LT(event, round);
  EXPECT_LT(round, white);
  EXPECT_LT(white, eco);
  // The dropped copy's differing Date and missing ECO stand out against the
  // kept copy; equal values do not.
  EXPECT_NE(page.find("<td class=\"df\">1993.?\?.?\?</td>"), std::string::npos);
  EXPECT_NE(page.find("<th class=\"df\">Date</th>"), std::string::npos);
  // The kept copy is what the others are measured against, so its own date stays unmarked although
  // the column heading is marked as differing.
  EXPECT_NE(page.find("<td>1993.09.07</td>"), std::string::npos);
  EXPECT_NE(page.find("<tr class=\"kept chosen\">"), std::string::npos);
  EXPECT_NE(page.find("\u2714 kept copy"), std::string::npos);
  EXPECT_NE(page.find("<tr class=\"dropped\">"), std::string::npos);
  // Both copies of the doubtful group have the decision kResolve, which the table words as "set
  // aside".
  EXPECT_EQ(CountOf(page, "<td>set aside</td>"), 2u);
  EXPECT_NE(page.find("<td class=\"df\"><ins>3</ins> (added)</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"df\"><del>Short</del> \u2192 <ins>Short, Nigel</ins></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"df\"><del>C84</del> (removed)</td>"), std::string::npos);
  // A long value may wrap; a short one keeps to one line.
  EXPECT_NE(page.find("<td class=\"w\">https://lichess.org/abcdefgh12345678</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<th>Line</th><th>Score</th>"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"why\">best header score</p>"), std::string::npos);
  EXPECT_NE(page.find("<ul class=\"notes\"><li>Game 1: notation or numbering errors</li></ul>"),
            std::string::npos);
  EXPECT_NE(page.find("? copies disagree"), std::string::npos);
  // Lines and scores only where some copy has one: the fuzzy set has none.
  EXPECT_EQ(CountOf(page, "<th>Line</th><th>Score</th>"), 1u);
  // Together with the count above, this shows that no Score heading stands without a Line heading
  // before it.
  EXPECT_EQ(CountOf(page, "<th>Score</th>"), 1u);
  // Kinds in the filter, each once.
  EXPECT_EQ(CountOf(page, "<option value=\"full\">"), 1u);
  EXPECT_EQ(CountOf(page, "<option value=\"window 17w-20b\">"), 1u);
}

TEST(HtmlReportTest, SummaryCountsLinkToWhatTheyCount) {
  const std::string page = HtmlReportPage(SampleReport(), "n");
  EXPECT_NE(page.find("<tr><th>Output</th><td>clean.pgn</td></tr><tr><th>Dropped games</th>"
                      "<td>gone.pgn</td></tr><tr><th>Exit status</th><td>0</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"#groups\" data-d=\"dropped\"><b>1</b> dropped</a>"),
            std::string::npos);
  // The number comes from the run's set_aside count, which is 0 in the sample, and not from the
  // two copies marked kResolve.
  EXPECT_NE(page.find("<a href=\"#groups\" data-d=\"resolve\"><b>0</b> set aside</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"#notread\"><b>1</b> not read</a>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#groups\" data-d=\"doubtful\"><b>1</b> doubtful groups</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>77</td><td>no result</td><td><code>[Event &quot;x&quot;]</code>"),
            std::string::npos);
  // The filter bar waits for the script; without one the page shows it all.
  EXPECT_NE(page.find("<div id=\"filter\" hidden>"), std::string::npos);
  // The filter bar is the one element that starts hidden, so a reader without the script misses no
  // group.
  EXPECT_EQ(CountOf(page, " hidden"), 1u);
}

TEST(HtmlReportTest, EmptyRunSaysSo) {
  // Groups and unread texts are left empty, and each of the two sections has its own sentence for
  // that.
  HtmlReport report;
  report.run.input = "empty.pgn";
  const std::string page = HtmlReportPage(report, "n");
  EXPECT_NE(page.find("The run found no duplicates."), std::string::npos);
  EXPECT_NE(page.find("Every text of the input was taken as a game."), std::string::npos);
  EXPECT_EQ(CountOf(page, "<section class=\"g\""), 0u);
}

}  // namespace
}  // namespace quillon
