// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/html_run_report.h"

#include <random>
#include <string_view>

#include "fuzzy/bar_marks.h"
#include "gametext/reader.h"
#include "gametext/tags.h"
#include "run/command_line.h"
#include "run/html_pairs.h"
#include "sorting/macros.h"

namespace quillon {

namespace {

// Returns a view into the caller's text, so that text must outlive the result. A text in which
// FindMoveOne finds nothing (a negative index) has an empty header.
std::string_view HeaderOf(std::string_view text) {
  const int move_one = FindMoveOne(text);
  return std::string_view(text).substr(0, move_one < 0 ? 0 : static_cast<std::size_t>(move_one));
}

// The tags of a header; a header of plain lines (the loose form) shows as
// one value, its lines joined.
std::vector<TagPair> TagsOf(std::string_view header) {
  std::vector<TagPair> tags = HeaderTagPairs(header);
  // Trailing line breaks and blanks go first, so a header made of nothing else ends up empty and
  // gets no "Header" entry below.
  while (!header.empty() && (header.back() == '\r' || header.back() == ' ')) {
    header.remove_suffix(1);
  }
  if (tags.empty() && !header.empty()) {
    std::string lines(header);
    // The search resumes at the replacement, which holds no '\r' itself, so the loop ends. "A\rB"
    // becomes "A / B".
    for (std::size_t at = lines.find('\r'); at != std::string::npos; at = lines.find('\r', at)) {
      lines.replace(at, 1, " / ");
    }
    tags.push_back({"Header", lines});
  }
  return tags;
}

// The move text of a game as the comparison replays it: blanks for its
// line breaks, without the result word.
std::string MovesOf(const GameEntry& game) {
  // A negative move text length counts as 0. Cast to size_t unclamped, it would become a huge
  // count, and substr would take everything after the header, the result word too.
  std::string moves(
      game.text.substr(static_cast<std::size_t>(game.header_length),
                       static_cast<std::size_t>(std::max<int>(game.move_text_length, 0))));
  for (char& c : moves) c = c == '\r' ? ' ' : c;
  return moves;
}

std::string KindText(const std::string& kind) {
  if (kind == "keys") return "typed keys";
  // A kind that starts with a digit is a range of moves: "10-20" shows as "window 10-20". Any kind
  // other than this and "keys" is shown as it stands.
  if (!kind.empty() && kind.front() >= '0' && kind.front() <= '9') return "window " + kind;
  return kind;
}

std::string WhyText(const GroupWhy& why) {
  const std::string rule =
      why.rule > 0 ? "rule " + std::to_string(why.rule) + " (" + RuleName(why.rule) + ")" : "";
  // The first three cases return at once; only a group nobody decided falls through to the
  // interrupt and doubtful tests.
  switch (why.by) {
    case DecidedBy::kPreselection:
      return "The copy with the best header score was kept, as preselected.";
    case DecidedBy::kRule:
      return "Decided by " + rule + ".";
    case DecidedBy::kUser:
      return "Decided by the reply \"" + (why.reply.empty() ? std::string("Enter") : why.reply) +
             "\".";
    case DecidedBy::kNobody:
      break;
  }
  // Tested before `doubtful`, so a group with both marks gets the sentence about the rule that
  // gave up.
  if (why.interrupt) {
    return "The copies differ too much for " + (rule.empty() ? std::string("the rule") : rule) +
           ": every copy kept.";
  }
  if (why.doubtful) return "The copies disagree (?): every copy kept, for a person to look at.";
  return "Nobody chose: every copy kept.";
}

// What the join of a --merge run took, in words.
std::string JoinText(const JoinRecord& join) {
  if (!join.joined) return {};
  std::string text = "the move text of game " + std::to_string(join.moves_from);
  for (const JoinRecord::Taken& taken : join.taken) {
    text += "; " + taken.tag + " \"" + taken.value + "\" from game " + std::to_string(taken.from);
  }
  for (const JoinRecord::LeftAlone& left : join.left_alone) {
    // The kept value is quoted only when there was one; with `kept_missing` the text ends after
    // the game number.
    text += "; not " + left.tag + " \"" + left.other + "\" of game " + std::to_string(left.from) +
            (left.kept_missing ? "" : ", against \"" + left.kept + "\"");
  }
  if (!join.left_out.empty()) {
    text += "; nothing from game";
    for (int game : join.left_out) text += " " + std::to_string(game);
    text += " (other players or start)";
  }
  return text;
}

// Makes one group of the page. `number` counts from 1 and is the group's place in the record, so
// record.groups[number - 1] must exist.
HtmlGroup GroupOf(const RunReport& record, const GameTable& games, int number,
                  const HtmlRunFacts& facts, PairComparer& comparer) {
  const GroupRecord& source = record.groups[static_cast<std::size_t>(number - 1)];
  HtmlGroup group;
  group.number = number;
  group.kind = KindText(record.group_kind);
  group.doubtful = source.why.doubtful;
  group.why = WhyText(source.why);
  // Needs a pass of its own, because the first copy's `chosen` mark already depends on the
  // decisions on all the others. With kept and dropped, the first copy is marked; with kept and
  // kept, neither is, since nothing was chosen between them.
  bool some_not_kept = false;
  for (int member : source.members) {
    some_not_kept = some_not_kept || record.game(member).decision != Decision::kKept;
  }
  std::vector<std::string> moves;
  for (std::size_t i = 0; i < source.members.size(); ++i) {
    const int member = source.members[i];
    const GameRecord& game = record.game(member);
    const GameEntry& entry = games.game(member);
    const GameText& as_read = games.TextAsRead(member);
    HtmlCopy copy;
    copy.game_number = member;
    copy.line = static_cast<long>(game.line);
    copy.tags = TagsOf(HeaderOf(as_read));
    // Compares addresses, not contents: when TextAsRead hands back the entry's own text, there is
    // no separate earlier text and `changes` stays empty. This works only while `as_read` is a
    // reference to the stored text, not a copy.
    if (&as_read != &entry.text)
      copy.changes = HeaderChanges(copy.tags, TagsOf(HeaderOf(entry.text)));
    copy.decision = game.decision;
    copy.notes = game.notes;
    copy.join = JoinText(game.merge);
    copy.chosen = some_not_kept && game.decision == Decision::kKept;
    // The scores may be fewer than the members; copies past their end show no score.
    if (i < source.why.scores.size()) copy.score = std::to_string(source.why.scores[i]);
    // One move text is pushed per member, in order, so moves[i] belongs to source.members[i]; the
    // pair loop below relies on it.
    moves.push_back(MovesOf(entry));
    const std::int16_t plies = LastPly(moves.back());
    if (plies > 0) copy.last_move = PlyText(plies);
    group.copies.push_back(std::move(copy));
  }
  const MacroEntry* macro = MacroEntryOf(facts.macro);
  if (macro != nullptr && macro->partial()) {
    // Each copy is compared with the next: three copies give the pairs 1-2 and 2-3. Writing the
    // test as i + 1 < size also avoids the unsigned wrap of size - 1 when there are no copies.
    for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
      HtmlPair pair = comparer.Compare(facts.macro, moves[i], moves[i + 1]);
      // Compare leaves these two positions to its caller. They are places in the group, counted
      // from 1, while the bars end in game numbers: members 4 and 9 give positions 1 and 2 and
      // bars ending in "4" and "9".
      pair.upper = static_cast<int>(i + 1);
      pair.lower = static_cast<int>(i + 2);
      pair.upper_bar += "  " + std::to_string(source.members[i]);
      pair.lower_bar += "  " + std::to_string(source.members[i + 1]);
      group.pairs.push_back(std::move(pair));
    }
  }
  return group;
}

std::string OptionsText(const RunReport& record, Macro macro) {
  const ReportOptions& o = record.options;
  std::string text = record.batch ? "--batch" : "interactive";
  // A dialogue takes its macro at a prompt, not from the options.
  const MacroEntry* entry = MacroEntryOf(macro);
  if (!record.batch && entry != nullptr) text += ", macro " + std::string(1, entry->letter);
  if (!record.batch && entry == nullptr) text += ", typed keys";
  auto add = [&text](const std::string& word) { text += " " + word; };
  if (!o.macro.empty()) add("--macro " + o.macro);
  if (!o.keys.empty()) add("--keys \"" + o.keys + "\"");
  if (o.dup_keys > 0) add("--dup-keys " + std::to_string(o.dup_keys));
  if (o.moves_only) add("--moves-only");
  if (o.merge) add("--merge");
  if (o.contained) add("--contained");
  if (o.accept) add("--accept");
  if (o.accept_doubtful) add("--accept-doubtful");
  if (o.rule > 0) add("--rule " + std::to_string(o.rule));
  if (o.write_back) add("--write-back");
  // The value is itself the option's word, so only the dashes are added.
  if (!o.existing.empty()) add("--" + o.existing);
  return text;
}

std::string NotReadExcerpt(const NotReadText& text) {
  std::string excerpt;
  // Empty values are skipped and the comma depends on what is already there, so White "A" and Date
  // "2001" alone give "White A, Date 2001".
  auto add = [&excerpt](std::string_view label, const std::string& value) {
    if (value.empty()) return;
    if (!excerpt.empty()) excerpt += ", ";
    excerpt += label;
    excerpt += value;
  };
  add("White ", text.white);
  add("Black ", text.black);
  add("Date ", text.date);
  add("Event ", text.event);
  return excerpt;
}

HtmlRun RunOf(const RunReport& record, const GameTable& games, const HtmlRunFacts& facts) {
  HtmlRun run;
  run.program = VersionLine();
  while (!run.program.empty() && run.program.back() == '\n') run.program.pop_back();
  run.input = record.input_name;
  run.options = OptionsText(record, facts.macro);
  run.date = facts.date;
  run.time_taken = facts.time_taken;
  run.output = record.output_name;
  run.resolve = record.resolve_name;
  run.dropped_file = record.dropped_name;
  run.status = record.status;
  run.read = games.count();
  run.written = record.counts.written;
  // Dropped and resolve games are counted from the decisions; a kept game adds to neither.
  for (const GameRecord& game : record.games) {
    run.dropped += game.decision == Decision::kDropped ? 1 : 0;
    run.set_aside += game.decision == Decision::kResolve ? 1 : 0;
  }
  run.not_read = static_cast<long>(record.not_read.size());
  return run;
}

std::vector<HtmlNotRead> NotReadOf(const RunReport& record) {
  std::vector<HtmlNotRead> texts;
  for (const NotReadText& text : record.not_read) {
    texts.push_back({.line = static_cast<long>(text.line),
                     .reason = text.reason,
                     .excerpt = NotReadExcerpt(text)});
  }
  return texts;
}

// The outline the record gives before any group is made: one kind for the
// whole run, bars where the macro has a window.
HtmlGroupsOutline OutlineOfRecord(const RunReport& record, const HtmlRunFacts& facts) {
  HtmlGroupsOutline outline;
  for (const GroupRecord& group : record.groups) {
    // Must skip the same groups as the loop in WriteHtmlReportFile, or the count in the page head
    // would differ from the groups that follow.
    if (group.members.empty()) continue;
    ++outline.count;
    outline.doubtful += group.why.doubtful ? 1 : 0;
  }
  if (outline.count > 0) outline.kinds.push_back(KindText(record.group_kind));
  const MacroEntry* macro = MacroEntryOf(facts.macro);
  // The same macro test as in GroupOf, so the outline announces pairs only where that function may
  // make them.
  outline.pairs = outline.count > 0 && macro != nullptr && macro->partial();
  return outline;
}

}  // namespace

// Holds the whole report in memory, unlike WriteHtmlReportFile, which makes and writes group by
// group. Both leave out empty groups but keep the record's numbering: if group 2 is empty, the
// page shows 1 and 3.
HtmlReport HtmlReportOfRun(const RunReport& record, const GameTable& games,
                           const HtmlRunFacts& facts) {
  HtmlReport report;
  report.run = RunOf(record, games, facts);
  // One comparer serves all groups, so its replay buffers are reused.
  PairComparer comparer;
  for (std::size_t g = 0; g < record.groups.size(); ++g) {
    if (record.groups[g].members.empty()) continue;
    report.groups.push_back(GroupOf(record, games, static_cast<int>(g + 1), facts, comparer));
  }
  report.not_read = NotReadOf(record);
  return report;
}

std::string ReportNonce() {
  static constexpr char kSymbols[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  // Both bounds are inclusive. The array holds 62 symbols and the closing null, so sizeof is 63
  // and the last index drawn is 61; the null is never picked.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kSymbols) - 2);
  std::string nonce;
  for (int i = 0; i < 22; ++i) nonce.push_back(kSymbols[pick(source)]);
  return nonce;
}

bool WriteHtmlReportFile(FileSystem& files, const std::string& path, const RunReport& record,
                         const GameTable& games, const HtmlRunFacts& facts, int& error) {
  // The page of a large run runs to a hundred megabytes and more: it goes
  // out in pieces of about 1 MiB, each group made as its turn comes.
  constexpr std::size_t kPiece = 1 << 20;
  error = 0;
  std::unique_ptr<OutputFile> file = files.BeginOutput(path, false, error);
  if (!file) return false;
  // Drawn once, because the head and the tail of the page must carry the same value.
  const std::string nonce = ReportNonce();
  std::string out;
  // The size is checked only after a whole group is appended, so the text usually passes kPiece a
  // little; the extra quarter spares a reallocation then. A larger group just makes the string
  // grow.
  out.reserve(kPiece + kPiece / 4);
  AppendPageHead(out, RunOf(record, games, facts), OutlineOfRecord(record, facts), nonce);
  PairComparer comparer;
  long index = 0;
  for (std::size_t g = 0; g < record.groups.size(); ++g) {
    if (record.groups[g].members.empty()) continue;
    // `index` counts the groups written, from 0, while g + 1 is the number in the record. With
    // groups 1 and 3 filled, the indexes are 0 and 1, and the tail receives 2 as the count.
    AppendPageGroup(out, GroupOf(record, games, static_cast<int>(g + 1), facts, comparer), index++);
    if (out.size() >= kPiece) {
      // A failed write returns before Commit, so the incomplete page does not replace the old
      // file.
      if (!file->Write(out, error)) return false;
      out.clear();
    }
  }
  AppendPageTail(out, index, NotReadOf(record), nonce);
  // Writes what is left since the last full piece, at least the tail; for a small report this is
  // the only write.
  if (!file->Write(out, error)) return false;
  return file->Commit(error);
}

}  // namespace quillon
