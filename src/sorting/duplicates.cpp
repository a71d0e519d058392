// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorting/duplicates.h"

#include <algorithm>
#include <string_view>

#include "dialogue/dialogue.h"
#include "gametext/tags.h"
#include "sorting/contained.h"
#include "sorting/sort.h"
#include "text/strings.h"

namespace quillon {
namespace {

// The longest move number read: a game of four-digit moves is long but
// real (a long endgame under the 50-move rule ends before move 6000), and
// a number of more digits is no move number. The piece before the period
// is one character longer, so that a longer number is seen whole and
// refused rather than read by its last digits.
constexpr std::size_t kMaxMoveNumberDigits = 4;
constexpr std::size_t kMoveNumberPiece = kMaxMoveNumberDigits + 1;

std::string_view ResultText(std::int16_t result_code) {
  switch (result_code) {
    case kResultWhiteWon:
      return "1-0";
    case kResultDraw:
      return "1/2-1/2";
    case kResultBlackWon:
      return "0-1";
    default:
      return "*";
  }
}

// Where the full move texts of a duplicate pair first part: sets a's
// conflict move number and tags both games.
void SearchConflict(Console& console, GameTable& games, IndexRec& a, const IndexRec& b) {
  const KeyString& x = a.key(kPartialKeyMoveText);
  const KeyString& y = b.key(kPartialKeyMoveText);
  if (x.empty() || y.empty()) return;
  const std::size_t common = std::min(x.size(), y.size());
  const std::size_t cut = CommonLength(x, y);
  std::string number_text;
  // The move number is read from the last characters only, so only those
  // are copied out of the keys.
  if (cut < common) {
    const std::size_t from = cut > kMoveNumberTail ? cut - kMoveNumberTail : 0;
    a.conflict_move =
        static_cast<std::int16_t>(LastMoveNumber(x.substr(from, cut - from), number_text));
  } else if (x.size() != y.size()) {
    const KeyString& shorter = x.size() < y.size() ? x : y;
    a.conflict_move =
        static_cast<std::int16_t>(LastMoveNumber(shorter.tail(kMoveNumberTail), number_text));
  }
  if (a.conflict_move > 0) {
    AddConflictTag(console, games, a.game_number, number_text);
    AddConflictTag(console, games, b.game_number, number_text);
  }
}

bool DuplicateKeysReadMoves(const SortKeyTable& table) {
  for (int k = 1; k <= table.dup_key_count; ++k) {
    if (table.key(k).tag_name == "NOTA") return true;
  }
  return false;
}

bool WithoutMoves(const GameTable& games, const IndexRec& record) {
  return record.game_number >= 1 && record.game_number <= games.count() &&
         games.game(record.game_number).move_text_length == 0;
}

}  // namespace

bool SameDuplicate(const SortKeyTable& table, const IndexRec* a, const IndexRec* b,
                   InternalError& error) {
  if (a == nullptr || b == nullptr) {
    error.Set("Nil sort structure");
    return false;
  }
  int both_absent = 0;
  // The keys the sort already found equal for this very pair.
  const bool side_by_side = a->SortedRightBefore(*b);
  const unsigned known_equal = side_by_side ? a->keys_equal_to_next : 0;
  // The sort parts two records only where a key differs, and notes key 1
  // whenever it notes any: side by side and not found equal on key 1, they
  // differ on it. Most neighbours are told apart so, without a look at
  // their keys.
  if (side_by_side && (known_equal & 1) == 0) return false;
  for (int k = 1; k <= table.dup_key_count; ++k) {
    const KeyString& x = a->key(k);
    const KeyString& y = b->key(k);
    if (x.empty() && y.empty()) {
      ++both_absent;
      continue;
    }
    if ((known_equal >> (k - 1) & 1) != 0) continue;
    // Folding keeps the length, so keys of different lengths never match.
    if (x.empty() || y.empty() || x.size() != y.size()) return false;
    if (CompareKeyStrings(x, y) != 0) return false;
  }
  // Games that yield nothing on every duplicate key say nothing alike.
  return both_absent < table.dup_key_count;
}

int MarkDuplicates(Console& console, GameTable& games, const SortKeyTable& table, IndexTable& index,
                   InternalError& error, bool join_contained) {
  int groups = 0;
  bool previous_pair = false;
  const bool search_conflicts = table.partial_macro_at_start();
  const bool keys_on_moves = DuplicateKeysReadMoves(table);
  for (int i = 1; i < index.count(); ++i) {
    IndexRec* a = index.refs[static_cast<std::size_t>(i - 1)].get();
    IndexRec* b = index.refs[static_cast<std::size_t>(i)].get();
    bool same = SameDuplicate(table, a, b, error);
    if (error) return groups;
    // An empty move text says nothing about two games being one.
    if (same && keys_on_moves && (WithoutMoves(games, *a) || WithoutMoves(games, *b))) same = false;
    // Keys may change once the groups are made (edited tags): what the sort
    // found out holds no longer.
    a->NoteSortedAt(0);
    if (!same) {
      previous_pair = false;
      continue;
    }
    if (!previous_pair) ++groups;
    a->group_number = groups;
    b->group_number = groups;
    previous_pair = true;
    if (search_conflicts) SearchConflict(console, games, *a, *b);
  }
  if (join_contained) groups = JoinContainedCopies(table, index);
  if (groups == 0) {
    console.BlankLine();
    console.WriteLine(" No dups found");
  }
  return groups;
}

int LastMoveNumber(const std::string& text, std::string& number_text) {
  number_text.clear();
  std::string tail =
      text.size() > kMoveNumberTail ? text.substr(text.size() - kMoveNumberTail) : text;
  Squeeze(tail);
  const std::size_t period = tail.rfind('.');
  if (period == std::string::npos) return 0;
  // A period among the first four characters can only follow move 1.
  std::string piece =
      period >= kMoveNumberPiece ? tail.substr(period - kMoveNumberPiece, kMoveNumberPiece) : "1";
  const std::size_t blank = piece.rfind(' ');
  std::string word = blank == std::string::npos ? piece : piece.substr(blank + 1);
  if (const std::size_t dot = word.find('.'); dot != std::string::npos) word.erase(dot, 1);
  if (word.size() > kMaxMoveNumberDigits || !IsAllDigits(word)) return 0;
  const int number = TextToInt(word);
  // "0." or "00." is no move: no number, and no text a tag could be made of.
  if (number > 0) number_text = word;
  return number;
}

bool AddConflictTag(Console& console, GameTable& games, int game_number,
                    const std::string& number_text) {
  if (game_number < 1 || game_number > games.count()) return false;
  const std::string result(ResultText(games.game(game_number).result_code()));
  // The new Result value closes its own line and opens the Error line, so
  // one replacement keeps the result and adds the tag after it.
  const std::string new_value = result + "\"]\r[Error \"conflict at move " + number_text;
  return ReplaceTagValue(ShowingTextProblems(console), games, new_value, result, game_number,
                         "Result");
}

}  // namespace quillon
