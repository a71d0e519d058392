// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "platform/clock.h"

namespace quillon {

// Reads the system clock as local time, either split into fields down to hundredths of a second or
// as sortable text, and offers a short sleep for loops that wait.
TimeOfDay SystemClock::Now() {
  // One reading feeds both the calendar fields and the fraction; with two, the second could turn
  // over between them and the hundredths would belong to another second.
  auto now = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  auto since_epoch = now.time_since_epoch();
  // The remainder is the part within the current second: a count ending in 1567 ms leaves 567,
  // which becomes 56 hundredths below, cut and not rounded, so it cannot reach 100.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
  TimeOfDay t;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.hundredths = static_cast<int>(ms / 10);
  return t;
}

std::string SystemClock::LocalDateTime() {
  const std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&secs, &local);
  char text[32];
  // A date with a four-digit year takes 19 characters, well within the buffer; the returned length
  // leaves out the terminator.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

// Sleeps for at least 10 ms, so a caller that polls in a loop does not keep a processor busy.
void SystemClock::Yield() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

}  // namespace quillon
