// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/header_merge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "text/display_width.h"

namespace quillon {
namespace {

// A tag as it stands in a header: where its value and its line lie.
struct TagPlace {
  std::string_view name;  // views into the header read
  std::string_view value;
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
  std::size_t line_end = 0;  // offset of the CR that ends the tag's line
  std::string_view text;     // the tag's bytes, "[" to "]"
};

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool ReadTagPlaces(std::string_view header, std::vector<TagPlace>& places) {
  places.clear();
  std::size_t i = 0;
  while (i < header.size()) {
    const std::size_t line_end = header.find('\r', i);
    // Every header line ends in a CR before move 1; a line that runs on
    // into the moves is no header line of its own.
    if (line_end == std::string_view::npos) return false;
    bool any = false;
    while (i < line_end) {
      if (header[i] == ' ') {
        ++i;
        continue;
      }
      if (header[i] != '[') return false;
      std::size_t j = i + 1;
      while (j < line_end && header[j] != ' ' && header[j] != '"' && header[j] != ']') ++j;
      if (j == i + 1) return false;
      TagPlace place;
      place.name = header.substr(i + 1, j - i - 1);
      while (j < line_end && header[j] == ' ') ++j;
      if (j == line_end || header[j] != '"') return false;
      const std::size_t value_begin = ++j;
      while (j < line_end && header[j] != '"') j += header[j] == '\\' ? 2 : 1;
      if (j >= line_end) return false;
      place.value_begin = value_begin;
      place.value_end = j;
      place.value = header.substr(value_begin, j - value_begin);
      ++j;
      while (j < line_end && header[j] == ' ') ++j;
      if (j == line_end || header[j] != ']') return false;
      place.line_end = line_end;
      place.text = header.substr(i, j + 1 - i);
      places.push_back(std::move(place));
      any = true;
      i = j + 1;
    }
    if (!any) return false;
    i = line_end + 1;
  }
  return true;
}

const TagPlace* FindTag(const std::vector<TagPlace>& places, std::string_view name) {
  for (const TagPlace& place : places) {
    if (SameNoCase(place.name, name)) return &place;
  }
  return nullptr;
}

// Values that say nothing: empty, only "?" (with the dots of a date), "-".
bool IsVague(std::string_view value) {
  if (value == "-") return true;
  return std::all_of(value.begin(), value.end(), [](char c) { return c == '?' || c == '.'; });
}

// "1910.??.??": four, two and two characters of digits or "?".
bool IsDateShape(std::string_view value) {
  if (value.size() != 10 || value[4] != '.' || value[7] != '.') return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (!IsDigitChar(value[i]) && value[i] != '?') return false;
  }
  return true;
}

// `a` has "?" where `b` has digits and agrees with it everywhere else.
bool IsVaguerDate(std::string_view a, std::string_view b) {
  if (!IsDateShape(a) || !IsDateShape(b)) return false;
  bool vaguer = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (a[i] != '?' || !IsDigitChar(b[i])) return false;
    vaguer = true;
  }
  return vaguer;
}

// The words of a name, commas and periods counting as blanks: "Veriduve,
// G." and "G Veriduve" both hold VERIDUVE and G (compared in any case).
// Views into the name, so no copy is made; a name of more words than fit
// is judged by its first ones.
struct NameWords {
  static constexpr std::size_t kMost = 16;
  std::array<std::string_view, kMost> words{};
  std::size_t count = 0;

  explicit NameWords(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && count < kMost) {
      while (i < name.size() && IsNameBreak(name[i])) ++i;
      const std::size_t start = i;
      while (i < name.size() && !IsNameBreak(name[i])) ++i;
      if (i > start) words[count++] = name.substr(start, i - start);
    }
  }
  static bool IsNameBreak(char c) { return c == ' ' || c == ',' || c == '.'; }
};

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && SameNoCase(text.substr(0, start.size()), start);
}

// The same words in any order and case.
bool SameWords(const NameWords& x, const NameWords& y) {
  if (x.count != y.count) return false;
  std::array<bool, NameWords::kMost> used{};
  for (std::size_t i = 0; i < x.count; ++i) {
    bool found = false;
    for (std::size_t j = 0; j < y.count && !found; ++j) {
      if (!used[j] && SameNoCase(x.words[i], y.words[j])) used[j] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

bool IsPlayerTag(std::string_view name) {
  return SameNoCase(name, "White") || SameNoCase(name, "Black");
}

// Tags that belong to the copy's own game text and are never taken.
bool IsNeverTaken(std::string_view name) {
  return SameNoCase(name, "Result") || SameNoCase(name, "FEN") || SameNoCase(name, "SetUp");
}

bool Equivalent(std::string_view name, std::string_view a, std::string_view b) {
  if (a == b) return true;  // nearly always, between copies of one game
  if (IsPlayerTag(name)) return SameWords(NameWords(a), NameWords(b));
  return SameNoCase(a, b);
}

// `a` says less than `b` about the same thing.
bool Vaguer(std::string_view name, std::string_view a, std::string_view b) {
  if (a == b) return false;
  if (IsPlayerTag(name)) return IsVaguerName(a, b);
  return IsVaguerDate(a, b);
}

// True when the copies may be one game: their White and Black may name the
// same players (each missing or vague in one of them, the same, or a vaguer
// form of the other), and they start from the same position (the same FEN,
// or none), as the same moves from another position are another game.
bool SameGame(const std::vector<TagPlace>& a, const std::vector<TagPlace>& b) {
  const TagPlace* a_fen = FindTag(a, "FEN");
  const TagPlace* b_fen = FindTag(b, "FEN");
  if ((a_fen == nullptr) != (b_fen == nullptr) || (a_fen && a_fen->value != b_fen->value)) {
    return false;
  }
  for (std::string_view colour : {"White", "Black"}) {
    const TagPlace* x = FindTag(a, colour);
    const TagPlace* y = FindTag(b, colour);
    if (!x || !y || IsVague(x->value) || IsVague(y->value)) continue;
    const std::string_view u = x->value;
    const std::string_view v = y->value;
    if (!Equivalent(colour, u, v) && !IsVaguerName(u, v) && !IsVaguerName(v, u)) return false;
  }
  return true;
}

struct CopyValue {
  std::string_view value;
  int copy = 0;
};

// An edit of the kept header: a value replaced where it stands, or a tag
// line inserted at the start of a line.
struct HeaderEdit {
  std::size_t begin = 0;
  std::size_t end = 0;  // begin == end: an insertion
  int order = 0;        // insertions at one offset keep the order they were made in
  std::string text;
  std::string_view inserted;  // the name of the tag an insertion adds
};

// The header with the edits made, in order of their offsets; insertions at
// one offset in the order they were made.
std::string ApplyEdits(std::string_view header, std::vector<HeaderEdit> edits) {
  std::stable_sort(edits.begin(), edits.end(), [](const HeaderEdit& a, const HeaderEdit& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.order < b.order;
  });
  std::string out;
  std::size_t at = 0;
  for (const HeaderEdit& edit : edits) {
    out.append(header.substr(at, edit.begin - at));
    out += edit.text;
    at = edit.end;
  }
  out.append(header.substr(at));
  return out;
}

}  // namespace

bool ReadHeaderTags(std::string_view header, std::vector<HeaderTag>& tags) {
  std::vector<TagPlace> places;
  tags.clear();
  if (!ReadTagPlaces(header, places)) return false;
  for (const TagPlace& place : places) {
    tags.push_back({std::string(place.name), std::string(place.value)});
  }
  return true;
}

bool IsVaguerName(std::string_view a, std::string_view b) {
  // The longest-names rule of the group dialogue: more characters, more name.
  if (CharCount(a) >= CharCount(b)) return false;
  const NameWords short_words(a);
  const NameWords long_words(b);
  if (short_words.count == 0 || short_words.count > long_words.count) return false;
  std::array<bool, NameWords::kMost> used{};
  std::array<bool, NameWords::kMost> matched{};
  bool whole_word = false;
  // Whole words first, so an initial cannot take the word a whole one needs.
  for (std::size_t i = 0; i < short_words.count; ++i) {
    for (std::size_t j = 0; j < long_words.count; ++j) {
      if (!used[j] && SameNoCase(short_words.words[i], long_words.words[j])) {
        used[j] = matched[i] = true;
        if (short_words.words[i].size() >= 2) whole_word = true;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < short_words.count; ++i) {
    if (matched[i]) continue;
    for (std::size_t j = 0; j < long_words.count; ++j) {
      if (!used[j] && StartsWithNoCase(long_words.words[j], short_words.words[i])) {
        used[j] = matched[i] = true;
        break;
      }
    }
    if (!matched[i]) return false;
  }
  return whole_word;
}

HeaderMergeResult MergeHeaders(const std::vector<std::string_view>& headers, int kept) {
  HeaderMergeResult result;
  const int count = static_cast<int>(headers.size());
  if (kept < 1 || kept > count) return result;
  std::vector<std::vector<TagPlace>> places(headers.size());
  const std::string_view kept_header = headers[static_cast<std::size_t>(kept - 1)];
  for (int c = 1; c <= count; ++c) {
    // A copy of the kept header, the commonest, has nothing to give: it is
    // read once, as the kept one.
    if (c != kept && headers[static_cast<std::size_t>(c - 1)] == kept_header) continue;
    if (!ReadTagPlaces(headers[static_cast<std::size_t>(c - 1)],
                       places[static_cast<std::size_t>(c - 1)])) {
      result.unreadable_copy = c;
      return result;
    }
  }
  result.readable = true;
  const std::vector<TagPlace>& own = places[static_cast<std::size_t>(kept - 1)];
  std::vector<bool> giving(headers.size(), false);  // copies values may come from
  for (int c = 1; c <= count; ++c) {
    if (c == kept || headers[static_cast<std::size_t>(c - 1)] == kept_header) continue;
    if (SameGame(own, places[static_cast<std::size_t>(c - 1)])) {
      giving[static_cast<std::size_t>(c - 1)] = true;
    } else {
      result.left_out.push_back(c);
    }
  }

  // The tags some other copy says something about that the kept copy does
  // not say the same way; every other tag stays as it is. Each name once,
  // the kept copy's first in its order, then the others' in theirs.
  std::vector<std::string_view> found;
  for (int c = 1; c <= count; ++c) {
    if (!giving[static_cast<std::size_t>(c - 1)]) continue;
    const std::vector<TagPlace>& theirs = places[static_cast<std::size_t>(c - 1)];
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      const TagPlace& place = theirs[i];
      if (IsVague(place.value)) continue;
      // Copies mostly hold their tags in the same order: the same line at
      // the same place needs no search.
      if (i < own.size() && own[i].name == place.name && own[i].value == place.value) continue;
      const TagPlace* mine = FindTag(own, place.name);
      if (mine && mine->value == place.value) continue;
      if (std::none_of(found.begin(), found.end(),
                       [&](std::string_view known) { return SameNoCase(known, place.name); })) {
        found.push_back(place.name);
      }
    }
  }
  std::vector<std::string_view> names;
  for (const TagPlace& place : own) {
    for (std::string_view& name : found) {
      if (!name.empty() && SameNoCase(name, place.name)) {
        names.push_back(place.name);
        name = {};
      }
    }
  }
  for (std::string_view name : found) {
    if (!name.empty()) names.push_back(name);
  }

  std::vector<HeaderEdit> edits;
  // The names the merged header holds, for placing inserted tags.
  std::vector<std::string_view> present;
  for (const TagPlace& place : own) present.push_back(place.name);
  int order = 0;

  for (const std::string_view name : names) {
    const TagPlace* mine = FindTag(own, name);
    const std::string_view kept_value = mine ? mine->value : std::string_view();
    const bool kept_vague = !mine || IsVague(kept_value);
    std::vector<CopyValue> others;  // the other copies' values that say something
    for (int c = 1; c <= count; ++c) {
      if (!giving[static_cast<std::size_t>(c - 1)]) continue;
      const TagPlace* theirs = FindTag(places[static_cast<std::size_t>(c - 1)], name);
      if (theirs && !IsVague(theirs->value)) others.push_back({theirs->value, c});
    }
    if (others.empty()) continue;

    auto list_conflicts = [&]() {
      for (const CopyValue& other : others) {
        if (!kept_vague &&
            (Equivalent(name, other.value, kept_value) || Vaguer(name, other.value, kept_value))) {
          continue;
        }
        result.conflicts.push_back({std::string(name), std::string(kept_value), !mine,
                                    std::string(other.value), other.copy});
      }
    };
    if (IsNeverTaken(name)) {
      list_conflicts();
      continue;
    }
    // The most complete of the values; it is taken only when every other
    // value is the same or a vaguer form of it.
    const CopyValue* best = nullptr;
    for (const CopyValue& other : others) {
      if (!best || Vaguer(name, best->value, other.value)) best = &other;
    }
    bool agree = kept_vague || Equivalent(name, kept_value, best->value) ||
                 Vaguer(name, kept_value, best->value);
    for (const CopyValue& other : others) {
      agree = agree && (Equivalent(name, other.value, best->value) ||
                        Vaguer(name, other.value, best->value));
    }
    if (!agree) {
      list_conflicts();
      continue;
    }
    if (!kept_vague && !Vaguer(name, kept_value, best->value)) continue;

    result.taken.push_back(
        {std::string(name), std::string(kept_value), !mine, std::string(best->value), best->copy});
    if (mine) {
      edits.push_back({mine->value_begin, mine->value_end, order++, std::string(best->value), {}});
      continue;
    }
    // A missing tag goes after the nearest tag before it, in the copy it
    // comes from, that the merged header holds; at the front when none.
    const std::vector<TagPlace>& source = places[static_cast<std::size_t>(best->copy - 1)];
    std::size_t insert_at = 0;
    const std::string_view* anchor = nullptr;
    for (const TagPlace& place : source) {
      if (SameNoCase(place.name, name)) break;
      for (const std::string_view& held : present) {
        if (SameNoCase(held, place.name)) anchor = &held;
      }
    }
    // The tag as its copy holds it, so the line reads again as it was read.
    const TagPlace* given = FindTag(source, name);
    std::string line(given->text);
    line += '\r';
    if (anchor) {
      // The anchor is a kept tag or one inserted before: after its line, or
      // right after the inserted one.
      if (const TagPlace* at = FindTag(own, *anchor)) {
        insert_at = at->line_end + 1;
      } else {
        for (const HeaderEdit& edit : edits) {
          if (edit.inserted == *anchor) insert_at = edit.begin;
        }
      }
    }
    edits.push_back({insert_at, insert_at, order++, std::move(line), name});
    present.push_back(name);
  }
  result.header = ApplyEdits(headers[static_cast<std::size_t>(kept - 1)], std::move(edits));
  return result;
}

}  // namespace quillon
