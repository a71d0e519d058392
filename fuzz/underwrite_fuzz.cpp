// SPDX-License-Identifier: GPL-3.0-or-later
// The underwrite editor on scripted correction lines. The input is a label
// line, a value line and then one correction a line; when they run out the
// editor gets Enter, which must end it.

#include <cstdint>
#include <string>

#include "dialogue/underwrite.h"
#include "support/fuzz_console.h"
#include "text/strings.h"

namespace {

using quillon::fuzz::Fail;

constexpr std::size_t kLabelLength = 63;
// An emptied value falls back to the entry text as far as the editor keeps it.
constexpr std::size_t kOriginalLength = 127;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines =
      quillon::fuzz::SplitLines({reinterpret_cast<const char*>(data), size});
  std::string label = lines.empty() ? std::string() : lines[0].substr(0, kLabelLength);
  std::string value = lines.size() < 2 ? std::string() : lines[1];
  if (value.size() > quillon::kShortStringLength) value.resize(quillon::kShortStringLength);
  std::vector<std::string> corrections;
  if (lines.size() > 2) corrections.assign(lines.begin() + 2, lines.end());
  const std::size_t typed = corrections.size();
  const std::string entry = value;
  const std::string original = value.substr(0, kOriginalLength);

  quillon::fuzz::FuzzConsole console(std::move(corrections));
  quillon::UnderwriteEdit(console, label, value);

  if (console.reads() > typed + 1) Fail("the editor went on after an empty line");
  if (value.size() > quillon::kShortStringLength) Fail("the value grew past 255 characters");
  // A value cut at 255 characters after a "<+>" grew it may end in the
  // blank that stood before the cut; otherwise a corrected value is squeezed.
  std::string checked = value;
  // (A cut that keeps whole UTF-8 characters may stop up to three bytes short.)
  if (checked.size() + 3 >= quillon::kShortStringLength && checked.back() == ' ') {
    checked.pop_back();
  }
  if (value != entry && value != original && value != "*" && value != "H" && value != "Q" &&
      !quillon::IsSqueezed(checked)) {
    Fail("a corrected value is not squeezed");
  }
  return 0;
}
