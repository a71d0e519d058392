// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time of day and yielding, behind an interface so waits can be tested.

#include <string>

namespace quillon {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay Now() = 0;
  // Gives the processor to others for a short while (about 10 ms on the
  // system clock) instead of spinning.
  virtual void Yield() = 0;
  // The local date and time to the second ("2027-01-04 13:20:05"), as a
  // report names when the run took place; empty from a clock that keeps no
  // calendar (the fakes of tests).
  virtual std::string LocalDateTime() { return {}; }
};

class SystemClock : public Clock {
 public:
  TimeOfDay Now() override;
  void Yield() override;
  std::string LocalDateTime() override;
};

}  // namespace quillon
