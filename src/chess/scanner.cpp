// SPDX-License-Identifier: GPL-3.0-or-later
#include "chess/scanner.h"

#include <algorithm>
#include <string>

#include "chess/repair.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsNumberChar(char c) { return IsDigitChar(c) || c == '.'; }

// The characters that open a comment, a variation or a glyph.
constexpr char kAnnotationStarts[] = {'$', '{', '(', '['};

// Comments, variations (one depth for all three kinds of bracket) and "$"
// glyphs become blanks. A closing bracket always becomes a blank, even one
// that takes the depth below 0.
void BlankAnnotations(std::string& text) {
  // Most move texts have no annotation at all; a library search per opening
  // character tells that faster than one walk testing all four.
  const bool annotated = std::any_of(std::begin(kAnnotationStarts), std::end(kAnnotationStarts),
                                     [&](char c) { return text.find(c) != std::string::npos; });
  if (!annotated) return;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
      if (depth > 0) c = ' ';
    } else if (c == ')' || c == ']' || c == '}') {
      c = ' ';
      --depth;
    } else if (depth > 0) {
      c = ' ';
    } else if (c == '$') {
      for (; i < text.size() && text[i] != ' '; ++i) text[i] = ' ';
    }
  }
  // Blanks before a line break go, so a line does not end in blanks. Move
  // texts from keys hold no line breaks, so this walk is mostly spared.
  if (text.find('\r') != std::string::npos) {
    std::size_t out = 0;
    for (char c : text) {
      if (c == '\r') {
        while (out > 0 && text[out - 1] == ' ') --out;
      }
      text[out++] = c;
    }
    text.resize(out);
  }
  SqueezeText(text);
}

// Whether castling written with zeros ("0-0", "00", "0-0-0") starts at
// offset i.
bool CastlingWithZerosAt(std::string_view text, std::size_t i) {
  const std::string_view rest = text.substr(i);
  return rest.starts_with("0-0") || rest.starts_with("00");
}

// Move numbers and periods become blanks; digits inside a word (the 4 of
// e4) stay, and so does castling written with zeros, which would otherwise
// be cut to an unreadable "-0".
void BlankMoveNumbers(std::string& text) {
  if (text.empty()) return;
  text[0] = ' ';
  bool blanked_digit = false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char before = text[i - 1];
    char& c = text[i];
    if (c == '.') {
      c = ' ';
      blanked_digit = false;
    } else if (IsDigitChar(c) && (before == ' ' || before == '.' || blanked_digit)) {
      if (!blanked_digit && CastlingWithZerosAt(text, i)) continue;
      c = ' ';
      blanked_digit = true;
    } else {
      blanked_digit = false;
    }
  }
  SqueezeText(text);
}

// The move a token holds, or false when it holds none (a move number such
// as 12. or 12..., or a bare number).
bool MoveOfToken(std::string_view token, std::string_view& move) {
  if (token.empty()) return false;
  if (!IsNumberChar(token[0])) {
    move = token;
    return true;
  }
  if (token.back() == '0') {
    // Castling written with zeros, possibly glued to its move number.
    const std::size_t castle = token.find("0-0");
    if (castle != std::string_view::npos) {
      move = token.substr(castle);
      return true;
    }
    const std::size_t period = token.find('.');
    const std::string_view part =
        period == std::string_view::npos ? token : token.substr(period + 1);
    if (part == "000") {
      move = "0-0-0";
    } else if (part == "00") {
      move = "0-0";
    } else if (!part.empty() && std::all_of(part.begin(), part.end(), IsDigitChar)) {
      return false;
    } else {
      move = part;
    }
    return true;
  }
  std::size_t number_length = 0;
  while (number_length < token.size() && IsNumberChar(token[number_length])) ++number_length;
  if (number_length == token.size()) return false;
  move = token.substr(number_length);
  return true;
}

std::string BadMoveMessage(int ply, std::string_view token) {
  std::string message =
      "Bad move: (" + std::to_string((ply + 1) / 2) + (ply % 2 == 1 ? "." : "...");
  message.append(token.substr(0, std::min<std::size_t>(token.size(), kMoveTextLength)));
  message.push_back(')');
  if (message.size() > kScanMessageLength) message.resize(kScanMessageLength);
  return message;
}

// Copies `text` into the working buffer, at most its capacity less the
// terminator; when the buffer cut the text and the cut lies beyond it, the
// cut moves back to the copy's last blank, so no half token is scanned. A
// text that fit whole keeps its last move.
std::size_t CopyIntoWorkingBuffer(std::string_view text, const ScanRec& rec,
                                  std::size_t end_index) {
  std::string& copy = *rec.working_buffer;
  const std::size_t capacity = rec.working_buffer_size > 0 ? rec.working_buffer_size - 1u : 0u;
  copy.assign(text.substr(0, std::min(text.size(), capacity)));
  if (end_index > capacity && text.size() > capacity) {
    end_index = copy.size();
    while (end_index > 1 && (end_index >= copy.size() || copy[end_index] != ' ')) --end_index;
  }
  return end_index;
}

// The length the scan keeps of `view`: up to the end index when one is
// given, else without the result word when that is asked for (the search
// for its blank starts three characters before the end). False when the
// result word is to go and no blank is found.
bool ScannedLength(std::string_view view, std::size_t end_index, bool cut_result,
                   std::size_t& length) {
  length = view.size();
  if (end_index > 0) {
    length = std::min(length, end_index);
    return true;
  }
  if (!cut_result) return true;
  for (std::size_t i = view.size() >= 3 ? view.size() - 3 : 0; i >= 1; --i) {
    if (i < view.size() && view[i] == ' ') {
      length = i;
      return true;
    }
  }
  return false;
}

void CleanUp(std::string& copy, const ScanOptions& options) {
  if (options.blank_carriage_returns) std::replace(copy.begin(), copy.end(), '\r', ' ');
  if (options.blank_annotations) BlankAnnotations(copy);
  if (options.blank_move_numbers) BlankMoveNumbers(copy);
}

// Plays the moves of the prepared text from the initial position, recording
// what the options ask for after each ply; `ply` is the plies played.
ScanStatus ReplayTokens(ErrorReport& report, Board& board, std::string_view view, ScanRec& rec,
                        int& ply) {
  board.ResetBoard();
  ply = 0;
  std::size_t pos = 0;
  do {
    // Tokens are short, so a plain walk beats a library search here.
    std::size_t blank = pos;
    while (blank < view.size() && view[blank] != ' ') ++blank;
    const std::string_view token = view.substr(pos, blank - pos);
    pos = blank < view.size() ? blank + 1 : blank;
    std::string_view move;
    if (!MoveOfToken(token, move)) continue;
    ++ply;
    if (!InterpretMove(report, board, move.substr(0, std::min(move.size(), kMoveTextLength)))) {
      if (report.raised()) return ScanStatus::kBoardError;
      rec.message = BadMoveMessage(ply, token);
      rec.bad_ply = ply;
      return ScanStatus::kBadMove;
    }
    const auto entry = static_cast<std::size_t>(ply - 1);
    if (rec.options.record_hashes && entry < rec.hash_array.size()) {
      rec.hash_array[entry] = board.PositionHash();
    }
    if (rec.options.record_boards && entry < rec.board_array.size()) {
      board.SnapshotBoard(true, rec.board_array[entry]);
    }
  } while (ply < rec.ply_limit && pos < view.size());
  return ScanStatus::kReplayed;
}

}  // namespace

void ReadScanOptions(std::string_view words, ScanOptions& options) {
  words = words.substr(0, std::min(words.size(), kScanOptionLength));
  auto has = [&](std::string_view word) { return words.find(word) != std::string_view::npos; };
  options.cut_result = options.cut_result || has("Trm");
  options.blank_carriage_returns = options.blank_carriage_returns || has("Car");
  options.blank_annotations = options.blank_annotations || has("Ann");
  options.blank_move_numbers = options.blank_move_numbers || has("Pur");
  options.record_boards = options.record_boards || has("Brd");
  options.record_hashes = options.record_hashes || has("Hsh");
}

ScanStatus ScanMoves(ErrorReport& report, Board& board, std::string_view text, ScanRec& rec) {
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  if (!rec.option_letters.empty()) {
    ReadScanOptions(rec.option_letters, rec.options);
    rec.option_letters.clear();
  }

  // The caller's text is never written: in place it is only viewed, and the
  // clean-ups work on a copy, so the cut needs no undoing.
  const bool in_place = !rec.options.CleansText();
  if (in_place && rec.working_buffer != nullptr) return ScanStatus::kBufferMisused;
  std::size_t end_index = rec.end_index > 0 ? static_cast<std::size_t>(rec.end_index) : 0;
  std::string per_call_copy;
  std::string* copy = nullptr;
  if (rec.working_buffer != nullptr) {
    end_index = CopyIntoWorkingBuffer(text, rec, end_index);
    copy = rec.working_buffer;
  } else if (!in_place) {
    per_call_copy.assign(text);
    copy = &per_call_copy;
  }
  std::string_view view = copy != nullptr ? std::string_view(*copy) : text;

  std::size_t length = 0;
  if (!ScannedLength(view, end_index, rec.options.cut_result, length)) {
    rec.message = "No moves";
    rec.bad_ply = 0;
    return ScanStatus::kBadMove;
  }
  if (copy != nullptr) {
    copy->resize(length);
    CleanUp(*copy, rec.options);
    view = *copy;
  } else {
    view = view.substr(0, length);
  }

  int ply = 0;
  const ScanStatus status = ReplayTokens(report, board, view, rec, ply);
  if (status != ScanStatus::kReplayed) return status;
  rec.ply_count = ply;
  if (rec.options.record_hashes && rec.hash_array.empty()) rec.final_hash = board.PositionHash();
  if (rec.options.record_boards && rec.board_array.empty()) {
    board.SnapshotBoard(true, rec.final_board);
  }
  return ScanStatus::kReplayed;
}

}  // namespace quillon
