// SPDX-License-Identifier: GPL-3.0-or-later
// Tag lookup and tag replacement on arbitrary headers. The input is a tag
// name line, a new-value line and then a game file; every stored game's
// header is searched for the tag, and the first game's value is replaced.

#include <cstdint>
#include <string>

#include "dialogue/dialogue.h"
#include "gametext/reader.h"
#include "gametext/tags.h"
#include "support/fuzz_console.h"
#include "text/strings.h"

namespace {

using quillon::fuzz::Fail;

// Holds tag lookup and replacement to their rules, a failed check aborting through Fail. Lookup
// runs first on the raw content, then on each game the reader stored; the value found in game 1
// becomes the old value given to ReplaceTagValue. Content the reader rejects ends the run after
// the raw lookup.
constexpr std::size_t kTagNameLength = 31;

std::string CheckedTagValue(const std::string& name, const std::string& header) {
  std::string value = quillon::TagValue(name, header);
  if (value.size() > quillon::kShortStringLength) Fail("tag value longer than a short string");
  if (value == "?") Fail("a ? value must read as empty");
  if (!quillon::IsSqueezed(value)) Fail("tag value not squeezed");
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::size_t first = bytes.find('\n');
  std::string name = bytes.substr(0, first).substr(0, kTagNameLength);
  std::size_t second = first == std::string::npos ? first : bytes.find('\n', first + 1);
  // With no second line feed, second is npos and the count far exceeds what remains, so substr
  // stops at the end: "White\nabc" gives the value "abc" and empty content.
  std::string new_value =
      first == std::string::npos ? std::string() : bytes.substr(first + 1, second - first - 1);
  std::string content = second == std::string::npos ? std::string() : bytes.substr(second + 1);
  // Cut before use, so the line expected below is built from the same value the replacement
  // receives.
  if (new_value.size() > quillon::kShortStringLength) new_value.resize(quillon::kShortStringLength);

  CheckedTagValue(name, quillon::TextToString(content));

  quillon::fuzz::FuzzConsole console;
  quillon::GameTable games;
  std::string message;
  if (!quillon::ReadGameText(quillon::ShowingTextProblems(console), content, "tags", games,
                             message))
    return 0;
  for (const quillon::GameEntry& game : games.entries) {
    CheckedTagValue(name, quillon::TextToString(game.text));
  }

  std::string old_value = CheckedTagValue(name, quillon::TextToString(games.game(1).text));
  const std::string before = games.game(1).text.str();
  if (quillon::ReplaceTagValue(quillon::ShowingTextProblems(console), games, new_value, old_value,
                               1, name)) {
    const std::string_view after = games.game(1).text;
    if (after.size() > 9049) Fail("replaced text beyond its work area");
    // The tag line is built with the name capitalised and cut to 255.
    std::string line_name = name;
    // "eCO" becomes "eco", then "Eco"; a name that starts with a non-letter gets no capital.
    quillon::LowerAscii(line_name);
    if (!line_name.empty() && line_name[0] >= 'a' && line_name[0] <= 'z') {
      line_name[0] = static_cast<char>(line_name[0] - 'a' + 'A');
    }
    std::string line = "[" + line_name + " \"" + new_value + "\"]";
    // A 31-character name and a 255-character value make 291 characters, so the cut also drops the
    // closing quote and bracket.
    if (line.size() > quillon::kShortStringLength) line.resize(quillon::kShortStringLength);
    if (after.find(line) == std::string::npos) Fail("new tag line not in the text");
  } else if (games.game(1).text != before) {
    Fail("a refused replacement changed the text");
  }

  // The results are dropped: these calls only have to return, for negative and zero plies and for
  // arbitrary text.
  for (std::int16_t ply = -2; ply < 3; ++ply) quillon::PlyOfText(quillon::PlyText(ply));
  quillon::PlyOfText(name);
  quillon::FreeGameTable(games);
  return 0;
}
