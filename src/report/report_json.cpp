// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_json.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "gametext/reader.h"
#include "platform/console.h"
#include "report/header_tags.h"

namespace quillon {

namespace {

// Turns the record of a run into JSON Lines text by joining strings, without a JSON library.
// EachReportLine sets the order: the run line first, then a line per input text, with texts that
// were not read slotted between the games they stood between. The line builders append members
// through Field and pass nested objects and arrays in as finished JSON, so a raw string has to go
// through JsonString or one of its wrappers first. ReportJsonLines and WriteReportFile take the
// same stream, one into memory and the other into a file committed at the end.
constexpr const char* kVersion = "4.0";

// An absent tag gives null while a tag present with an empty value gives "", so the two stay apart
// in the report; JsonOrNull merges them.
std::string JsonOptional(const std::optional<std::string>& value) {
  return value ? JsonString(*value) : "null";
}

std::string JsonOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

std::string JsonBool(bool value) { return value ? "true" : "false"; }

std::string JsonNumberOrNull(std::int64_t value, bool known) {
  return known ? std::to_string(value) : "null";
}

// A field `"name":value` after the first one of an object.
void Field(std::string& out, const char* name, const std::string& value) {
  // The opening brace tells whether a comma is due, so `out` must already hold at least the "{" of
  // its object. `name` is copied unescaped and `value` must be complete JSON.
  if (out.back() != '{') out += ',';
  out += '"';
  out += name;
  out += "\":";
  out += value;
}

std::string RuleObject(int rule) {
  if (rule == 0) return "null";
  return "{\"number\":" + std::to_string(rule) + ",\"name\":" + JsonString(RuleName(rule)) + "}";
}

std::string RunLine(const RunReport& report, const GameTable& games) {
  int kept = 0;
  int dropped = 0;
  int resolve = 0;
  for (const GameRecord& game : report.games) {
    kept += game.decision == Decision::kKept ? 1 : 0;
    dropped += game.decision == Decision::kDropped ? 1 : 0;
    resolve += game.decision == Decision::kResolve ? 1 : 0;
  }
  const ReportOptions& o = report.options;
  std::string options = "{";
  Field(options, "macro", JsonOrNull(o.macro));
  Field(options, "keys", JsonOrNull(o.keys));
  Field(options, "dup_keys", std::to_string(o.dup_keys));
  Field(options, "moves_only", JsonBool(o.moves_only));
  Field(options, "merge", JsonBool(o.merge));
  if (o.contained) Field(options, "contained", JsonBool(true));
  Field(options, "accept", JsonBool(o.accept));
  Field(options, "accept_doubtful", JsonBool(o.accept_doubtful));
  Field(options, "rule", RuleObject(o.rule));
  Field(options, "write_back", JsonBool(o.write_back));
  Field(options, "existing", JsonOrNull(o.existing));
  options += '}';

  std::string files = "{";
  Field(files, "output", JsonOrNull(report.output_name));
  Field(files, "resolve", JsonOrNull(report.resolve_name));
  Field(files, "dropped", JsonOrNull(report.dropped_name));
  files += '}';

  const int read = games.count();
  const int not_read = static_cast<int>(report.not_read.size());
  std::string counts = "{";
  // With 5 games in the table and 2 texts not taken, games is 7, which is also the `number` of the
  // last line when each game has its record.
  Field(counts, "games", std::to_string(read + not_read));
  Field(counts, "read", std::to_string(read));
  Field(counts, "not_read", std::to_string(not_read));
  Field(counts, "kept", std::to_string(kept));
  Field(counts, "dropped", std::to_string(dropped));
  Field(counts, "resolve", std::to_string(resolve));
  Field(counts, "groups", std::to_string(report.groups.size()));
  Field(counts, "written", std::to_string(report.counts.written));
  Field(counts, "dups_dropped", std::to_string(report.counts.dups_dropped));
  counts += '}';

  std::string input = "{";
  Field(input, "name", JsonString(report.input_name));
  Field(input, "size", std::to_string(report.input_size));
  input += '}';

  std::string line = "{";
  Field(line, "type", "\"run\"");
  Field(line, "program", "\"quillon\"");
  Field(line, "version", JsonString(kVersion));
  Field(line, "mode", report.batch ? "\"batch\"" : "\"interactive\"");
  Field(line, "input", input);
  Field(line, "options", options);
  Field(line, "files", files);
  Field(line, "counts", counts);
  Field(line, "status", std::to_string(report.status));
  line += "}\n";
  return line;
}

// The header of a game text: everything before move 1, or, for a game
// without move 1 (a forfeit, a header block alone, a set-up position), its
// tag lines, as the reader takes them.
std::string_view HeaderOf(std::string_view text) {
  const int header = FindMoveOne(text);
  const std::size_t length =
      header < 0 ? HeaderLinesLength(text) : static_cast<std::size_t>(header);
  return std::string_view(text).substr(0, length);
}

std::string WhyObject(const GroupRecord& group) {
  const GroupWhy& why = group.why;
  std::string out = "{";
  Field(out, "by", JsonString(DecidedByName(why.by)));
  std::string scores = "[";
  // Scores pair with members by position, and the loop stops at the shorter list; a group that was
  // not scored gives [].
  for (std::size_t i = 0; i < why.scores.size() && i < group.members.size(); ++i) {
    if (i > 0) scores += ',';
    scores += "{\"game\":" + std::to_string(group.members[i]) +
              ",\"score\":" + std::to_string(why.scores[i]) + "}";
  }
  scores += ']';
  Field(out, "scores", scores);
  Field(out, "doubtful", JsonBool(why.doubtful));
  Field(out, "rule", RuleObject(why.rule));
  Field(out, "interrupt", JsonBool(why.interrupt));
  // has_reply keeps an empty reply ("") apart from no reply at all (null).
  Field(out, "reply", why.has_reply ? JsonString(why.reply) : "null");
  out += '}';
  return out;
}

// The "merge" field of a game: null unless --merge joined other copies into
// it.
std::string JoinObject(const JoinRecord& join) {
  if (!join.joined) return "null";
  std::string taken = "[";
  for (const JoinRecord::Taken& t : join.taken) {
    // Size 1 means just the opening bracket, so no comma is due yet; the arrays below and those in
    // GameLine use the same test.
    if (taken.size() > 1) taken += ',';
    taken += "{\"tag\":" + JsonString(t.tag) + ",\"value\":" + JsonString(t.value) +
             ",\"from\":" + std::to_string(t.from) + "}";
  }
  taken += ']';
  std::string left_alone = "[";
  for (const JoinRecord::LeftAlone& l : join.left_alone) {
    if (left_alone.size() > 1) left_alone += ',';
    // kept_missing separates a kept copy without the tag (null) from one holding it with an empty
    // value ("").
    left_alone += "{\"tag\":" + JsonString(l.tag) +
                  ",\"kept\":" + (l.kept_missing ? std::string("null") : JsonString(l.kept)) +
                  ",\"other\":" + JsonString(l.other) + ",\"from\":" + std::to_string(l.from) + "}";
  }
  left_alone += ']';
  std::string left_out = "[";
  for (int game : join.left_out) {
    if (left_out.size() > 1) left_out += ',';
    left_out += std::to_string(game);
  }
  left_out += ']';
  std::string out = "{";
  Field(out, "moves_from", std::to_string(join.moves_from));
  Field(out, "taken", taken);
  Field(out, "left_alone", left_alone);
  Field(out, "left_out", left_out);
  out += '}';
  return out;
}

std::string GameLine(const RunReport& report, const GameTable& games, int input_number,
                     int game_number) {
  const GameRecord& record = report.game(game_number);
  const GameEntry& entry = games.game(game_number);
  const GameText& as_read = games.TextAsRead(game_number);
  // Compares addresses, not contents: when TextAsRead hands back the entry's own text there is no
  // second text to compare with, and `changes` stays []. Copying either text into a local before
  // this test would make each game look changed.
  const bool changed = &as_read != &entry.text;
  const std::vector<TagPair> read_pairs = HeaderTagPairs(HeaderOf(as_read));

  std::string line = "{";
  Field(line, "type", "\"game\"");
  Field(line, "number", std::to_string(input_number));
  Field(line, "game", std::to_string(game_number));
  Field(line, "offset", JsonNumberOrNull(record.offset, record.line > 0));
  Field(line, "line", JsonNumberOrNull(record.line, record.line > 0));
  Field(line, "white", JsonOptional(PairValue(read_pairs, "White")));
  Field(line, "black", JsonOptional(PairValue(read_pairs, "Black")));
  Field(line, "date", JsonOptional(PairValue(read_pairs, "Date")));
  Field(line, "event", JsonOptional(PairValue(read_pairs, "Event")));
  Field(line, "decision", JsonString(DecisionName(record.decision)));
  Field(line, "reason", "null");
  std::string notes = "[";
  for (const std::string& note : record.notes) {
    if (notes.size() > 1) notes += ',';
    notes += JsonString(note);
  }
  notes += ']';
  Field(line, "notes", notes);

  // A group number beyond report.groups is treated like no group, which keeps the index below in
  // range. Numbers count from 1, so group 1 is element 0.
  if (record.group > 0 && static_cast<std::size_t>(record.group) <= report.groups.size()) {
    const GroupRecord& group = report.groups[static_cast<std::size_t>(record.group - 1)];
    Field(line, "group",
          "{\"number\":" + std::to_string(record.group) +
              ",\"kind\":" + JsonString(report.group_kind) +
              ",\"size\":" + std::to_string(group.members.size()) + "}");
    std::string kept = "[";
    for (int member : group.members) {
      // Members index the game records directly, so each must lie between 1 and the number of
      // records. Members 3, 7 and 9 with 7 dropped and the others kept give [3,9].
      if (report.game(member).decision != Decision::kKept) continue;
      if (kept.size() > 1) kept += ',';
      kept += std::to_string(member);
    }
    kept += ']';
    Field(line, "kept", kept);
    Field(line, "why", WhyObject(group));
  } else {
    Field(line, "group", "null");
    Field(line, "kept", "[]");
    Field(line, "why", "null");
  }

  std::string changes = "[";
  if (changed) {
    const std::vector<TagPair> now = HeaderTagPairs(HeaderOf(entry.text));
    for (const HeaderChange& change : HeaderChanges(read_pairs, now)) {
      if (changes.size() > 1) changes += ',';
      changes += "{\"tag\":" + JsonString(change.tag) +
                 ",\"old\":" + JsonOptional(change.old_value) +
                 ",\"new\":" + JsonOptional(change.new_value) + "}";
    }
  }
  changes += ']';
  Field(line, "changes", changes);
  Field(line, "merge", JoinObject(record.merge));
  line += "}\n";
  return line;
}

// Writes the same member names in the same order as GameLine, so a consumer can treat both kinds
// of line alike; a member added to one belongs in the other too.
std::string NotReadLine(const NotReadText& text, int input_number) {
  auto value = [](const std::string& v) { return v.empty() ? std::string("null") : JsonString(v); };
  std::string line = "{";
  Field(line, "type", "\"game\"");
  Field(line, "number", std::to_string(input_number));
  Field(line, "game", "null");
  Field(line, "offset", JsonNumberOrNull(text.offset, text.line > 0));
  Field(line, "line", JsonNumberOrNull(text.line, text.line > 0));
  Field(line, "white", value(text.white));
  Field(line, "black", value(text.black));
  Field(line, "date", value(text.date));
  Field(line, "event", value(text.event));
  Field(line, "decision", "\"not-read\"");
  Field(line, "reason", JsonString(text.reason));
  Field(line, "notes", "[]");
  Field(line, "group", "null");
  Field(line, "kept", "[]");
  Field(line, "why", "null");
  Field(line, "changes", "[]");
  Field(line, "merge", "null");
  line += "}\n";
  return line;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  const std::string text = DisplayBytes(bytes);
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (const char c : text) {
    // Without the unsigned cast a byte from 0x80 up would be negative where char is signed, and
    // the test against 0x20 would take UTF-8 text for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

bool EachReportLine(const RunReport& report, const GameTable& games,
                    const std::function<bool(const std::string& line)>& take) {
  if (!take(RunLine(report, games))) return false;
  std::size_t next_text = 0;
  int input_number = 0;
  // Emits the waiting texts that stand after game `game` or earlier. next_text moves forward only,
  // so not_read must be ordered by `after`. With 3 games and texts after 0, 2 and 2, the lines run
  // text, 1, 2, text, text, 3 and are numbered 1 to 6.
  auto texts_after = [&](int game) {
    while (next_text < report.not_read.size() && report.not_read[next_text].after <= game) {
      if (!take(NotReadLine(report.not_read[next_text++], ++input_number))) return false;
    }
    return true;
  };
  // The smaller count guards both lookups in GameLine: a game without a record gets no line.
  const int count = std::min(games.count(), static_cast<int>(report.games.size()));
  if (!texts_after(0)) return false;
  for (int number = 1; number <= count; ++number) {
    if (!take(GameLine(report, games, ++input_number, number))) return false;
    if (!texts_after(number)) return false;
  }
  // With no upper bound here, texts whose `after` lies past the last game written still get their
  // line.
  return texts_after(std::numeric_limits<int>::max());
}

std::string ReportJsonLines(const RunReport& report, const GameTable& games) {
  std::string out;
  EachReportLine(report, games, [&out](const std::string& line) {
    out += line;
    return true;
  });
  return out;
}

bool WriteReportFile(FileSystem& files, const std::string& path, const RunReport& report,
                     const GameTable& games, int& error) {
  error = 0;
  std::unique_ptr<OutputFile> file = files.BeginOutput(path, false, error);
  if (!file) return false;
  // A report of millions of games goes out in pieces, never held whole.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string piece;
  piece.reserve(kPiece + 4096);
  // A failed Write makes the lambda return false, which stops EachReportLine and lands in
  // `written`. A piece goes out once it reaches 1 MiB, so it may run over by part of its last
  // line; a smaller report is written whole by the Write below.
  const bool written = EachReportLine(report, games, [&](const std::string& line) {
    piece += line;
    if (piece.size() < kPiece) return true;
    const bool ok = file->Write(piece, error);
    piece.clear();
    return ok;
  });
  if (!written || !file->Write(piece, error)) return false;
  // The earlier returns leave without Commit, which is what keeps the old file in place.
  return file->Commit(error);
}

}  // namespace quillon
