// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a long step has got, shown as one line that is rewritten in place
// and cleared when the step ends. Only a console that can show such a line
// without touching the transcript (standard error is a terminal) gets one,
// and only once the step has run for about a second.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace quillon {

class Progress {
 public:
  // What a step counts.
  enum class Unit : std::uint8_t { kGames, kBytes };
  using Clock = std::chrono::steady_clock;
  using TimeSource = Clock::time_point (*)();

  // A meter that shows nothing.
  Progress() = default;
  // A meter on `console`; `now` is the time source (tests give their own).
  explicit Progress(Console& console, TimeSource now = &Clock::now)
      : console_(&console), now_(now) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { Finish(); }

  // Starts a step named `what` (" Sorting games") of `total` units; a step
  // started before is finished first.
  void Start(std::string_view what, std::uint64_t total, Unit unit = Unit::kGames);
  // Notes that `done` units of the step are done. Costs a compare, except
  // now and then, when it looks at the time.
  void Tick(std::uint64_t done) {
    if (done >= next_check_) Check(done);
  }
  // Ends the step and clears its line if one was shown.
  void Finish();

  // The line shown for `done` of `total` units of the step `what`.
  static std::string Line(std::string_view what, std::uint64_t done, std::uint64_t total,
                          Unit unit);

  // A step shows its line once it has run this long, and rewrites it at
  // most this often.
  static constexpr auto kFirstShown = std::chrono::seconds(1);
  static constexpr auto kRewritten = std::chrono::milliseconds(100);

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};

  void Check(std::uint64_t done);

  Console* console_ = nullptr;
  TimeSource now_ = &Clock::now;
  std::string what_;
  std::uint64_t total_ = 0;
  Unit unit_ = Unit::kGames;
  // Units between two looks at the time.
  std::uint64_t stride_ = 1;
  std::uint64_t next_check_ = kNever;
  Clock::time_point started_{};
  Clock::time_point shown_at_{};
  bool shown_ = false;
};

}  // namespace quillon
