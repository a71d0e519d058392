// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/underwrite.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "text/display_width.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr std::size_t kLabelLength = 63;
// Below this combined width the hint fits on the value's line.
constexpr std::size_t kStatusRoom = 76;

constexpr char kGrowMark[] = "<+>";
constexpr char kGrown[] = "+++++++<+>";
constexpr char kEnterIfOk[] = " (press Enter if ok)";

bool IsOneCharacterExit(const std::string& line) {
  return line.size() == 1 &&
         (line == "*" || line == "h" || line == "H" || line == "q" || line == "Q");
}

void ShowHints(Console& console, int pass) {
  if (pass != 3 && pass != 5 && pass != 7) return;
  console.BlankLine();
  console.WriteLine(" (use asterisks (*) to blank-out, delete, collapse, and shorten)");
  if (pass == 3) return;
  console.WriteLine(" (fill the entire field with spaces to restore the original text)");
  console.WriteLine(" (typing \"<+>\" will lengthen to \"+++++++<+>\")");
}

}  // namespace

void ApplyUnderwrite(const std::string& typed, const std::string& original, std::string& value,
                     const UnderwriteLimits& limits) {
  // Positions count characters, so a blank keeps one character of the value
  // and a "*" deletes one, whatever its bytes.
  const std::string cut_line = CutToBytes(typed, limits.correction);
  std::vector<std::string_view> line = SplitChars(cut_line);
  const std::string old_value = value;
  std::vector<std::string_view> chars = SplitChars(old_value);
  // A shorter name ending in an extension is meant to replace the whole
  // value, so what stands beyond it is deleted.
  if (line.size() >= 4 && line.size() < chars.size() && line[line.size() - 4] == ".") {
    line.resize(chars.size(), "*");
  }
  // Blanks at the end of the line blank out what stands above them.
  for (std::size_t i = line.size(); i > 0 && line[i - 1] == " "; --i) line[i - 1] = "*";

  const std::size_t width = std::max(line.size(), chars.size());
  line.resize(width, " ");
  chars.resize(width, " ");
  value.clear();
  for (std::size_t i = 0; i < width; ++i) {
    if (line[i] == "*") {
      value += ' ';
    } else if (line[i] != " ") {
      value += line[i];
    } else {
      value += chars[i];
    }
  }
  Squeeze(value);
  // A character typed over a shorter one (an accented letter over a plain
  // one) makes the value longer in bytes, so it may pass what it may hold.
  if (value.size() > limits.value) {
    value = CutToBytes(value, limits.value);
    Squeeze(value);
  }
  std::size_t mark = value.find(kGrowMark);
  if (mark != std::string::npos) {
    value.replace(mark, std::string(kGrowMark).size(), kGrown);
    value = CutToBytes(value, limits.value);
  }
  if (value.empty()) value = original;
}

void UnderwriteEdit(Console& console, std::string_view label_in, std::string& value,
                    const UnderwriteLimits& limits) {
  const std::string label = CutToBytes(label_in, kLabelLength);
  value = CutToBytes(value, limits.value);
  const std::string original = CutToBytes(value, limits.original);
  std::string status;

  console.BlankLine();
  console.WriteLine(" Underwrite with changes or press Enter to accept.");
  for (int pass = 1;; ++pass) {
    ShowHints(console, pass);
    console.BlankLine();
    console.WriteLine(" " + label + " > " + value + status);
    const auto label_width = static_cast<std::size_t>(DisplayWidth(label));
    status =
        static_cast<std::size_t>(DisplayWidth(value)) + label_width < kStatusRoom ? kEnterIfOk : "";

    // The correction line must start right under the value.
    const std::string indent(label.empty() ? 1 : label_width, ' ');
    std::string line = ReadReply(console, " " + indent + " > ", limits.correction);
    if (line.empty()) return;
    if (IsOneCharacterExit(line)) {
      UpperAscii(line);
      value = line;
      return;
    }
    ApplyUnderwrite(line, original, value, limits);
  }
}

}  // namespace quillon
