#pragma once
// Time of day and yielding, behind an interface so waits can be tested.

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
};

class SystemClock : public Clock {
 public:
  TimeOfDay Now() override;
  void Yield() override;
};

}  // namespace quillon
