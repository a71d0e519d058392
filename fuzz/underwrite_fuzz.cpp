// The underwrite editor on scripted correction lines. The input is a label
// line, a value line and then one correction a line; when they run out the
// editor gets Enter, which must end it.

#include <cstdint>
#include <string>

#include "driver/underwrite.h"
#include "support/fuzz_console.h"
#include "text/strings.h"

namespace {

using quillon::fuzz::Fail;

constexpr std::size_t kLabelLength = 63;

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
  const std::string original = value;

  quillon::fuzz::FuzzConsole console(std::move(corrections));
  quillon::UnderwriteEdit(console, label, value);

  if (console.reads() > typed + 1) Fail("the editor went on after an empty line");
  if (value.size() > quillon::kShortStringLength) Fail("the value grew past 255 characters");
  if (value != original && value != "*" && value != "H" && value != "Q" &&
      !quillon::IsSqueezed(value)) {
    Fail("a corrected value is not squeezed");
  }
  return 0;
}
