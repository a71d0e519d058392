// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work on consecutive stretches of a range, all at once on several threads.

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace quillon {

// Runs work(k, begin, end) for each of the `workers` even stretches
// [begin, end) of [0, count), k from 0, at once: stretch 0 on this thread,
// each other one on a thread of its own. A stretch whose thread the system
// will not start (a limit on threads) is worked on this thread instead,
// after the first. Returns when every stretch is done.
template <class Work>
void InStretchesAtOnce(std::size_t count, std::size_t workers, const Work& work) {
  if (workers <= 1) {
    work(std::size_t{0}, std::size_t{0}, count);
    return;
  }
  const auto bound = [&](std::size_t k) { return k * count / workers; };
  std::vector<std::thread> threads;
  std::vector<std::size_t> left;
  threads.reserve(workers - 1);
  for (std::size_t k = 1; k < workers; ++k) {
    try {
      threads.emplace_back([&work, &bound, k] { work(k, bound(k), bound(k + 1)); });
    } catch (const std::system_error&) {
      left.push_back(k);
    }
  }
  work(std::size_t{0}, std::size_t{0}, bound(1));
  for (const std::size_t k : left) work(k, bound(k), bound(k + 1));
  for (std::thread& thread : threads) thread.join();
}

}  // namespace quillon
