// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/progress.h"

#include <algorithm>

namespace quillon {

namespace {

// Turns frequent progress counts into an occasional console line. Start picks a stride and arms
// next_check_; Tick enters Check once the count reaches it, and Check moves it on before applying
// the time limits. Finish disarms it again.
constexpr std::uint64_t kMegabyte = 1000 * 1000;
// Looks at the time about this many times in a step of known size.
constexpr std::uint64_t kLooksPerStep = 2000;
// Units between looks when the size is not known, or for bytes.
constexpr std::uint64_t kGamesBetweenLooks = 256;
constexpr std::uint64_t kBytesBetweenLooks = 256 * 1024;

}  // namespace

void Progress::Start(std::string_view what, std::uint64_t total, Unit unit) {
  Finish();
  if (console_ == nullptr || !console_->ShowsProgress()) return;
  what_.assign(what);
  total_ = total;
  unit_ = unit;
  const std::uint64_t least = unit == Unit::kBytes ? kBytesBetweenLooks : 1;
  // For 1,000,000 games the stride is 500; under 2,000 the division gives 0 and the floor of 1
  // applies.
  stride_ = total > 0 ? std::max(least, total / kLooksPerStep)
                      : (unit == Unit::kBytes ? kBytesBetweenLooks : kGamesBetweenLooks);
  started_ = now_();
  next_check_ = stride_;
}

void Progress::Finish() {
  next_check_ = kNever;
  // Only Check sets shown_, after using the console, so a null console_ is not reached here.
  if (shown_) console_->ClearProgress();
  shown_ = false;
}

void Progress::Check(std::uint64_t done) {
  next_check_ = done + stride_;
  const Clock::time_point now = now_();
  if (now - started_ < kFirstShown) return;
  if (shown_ && now - shown_at_ < kRewritten) return;
  console_->ShowProgress(Line(what_, done, total_, unit_));
  shown_ = true;
  shown_at_ = now;
}

std::string Progress::Line(std::string_view what, std::uint64_t done, std::uint64_t total,
                           Unit unit) {
  std::string line(what);
  line += ": ";
  if (unit == Unit::kBytes) {
    line += std::to_string(done / kMegabyte);
    // The total rounds up but done rounds down: 1,500,000 of 2,500,000 bytes reads "1 of 3 MB".
    if (total > 0) line += " of " + std::to_string((total + kMegabyte - 1) / kMegabyte);
    line += " MB";
  } else {
    line += std::to_string(done);
    if (total > 0) line += " of " + std::to_string(total);
    line += " games";
  }
  // Zero means unknown size, so this also prevents dividing by zero.
  if (total > 0)
    line += " (" + std::to_string(std::min<std::uint64_t>(done * 100 / total, 100)) + "%)";
  return line;
}

}  // namespace quillon
