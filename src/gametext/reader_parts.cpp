// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "gametext/game_reader.h"
#include "gametext/game_starts.h"

namespace quillon {
namespace reading {

// --- Reading on several threads ------------------------------------------
//
// A large file is cut into parts at lines where a game most likely starts,
// each read by a reader of its own into a table of its own, and the tables
// are joined in order. The one reader of the whole file would read the same
// games from a cut on when it stood there as at the start of a file: when
// the part before ended with a game at its result word and nothing but
// blank lines after it. Each such part is joined. One that ended so but met
// a text it could not take as a game, whose problem must be shown in its
// place with the line and game it stands at, is read again on this thread
// once the parts before it are joined, and joined then. From the first part
// that did not end so, or whose read failed, one reader reads the rest of
// the file, from where the joined parts end.

// The threads that read a file at most, by `split`.
int ReadThreads(const ReadSplit& split) {
  constexpr int kMostThreads = 8;
  return split.threads > 0
             ? split.threads
             : std::min(static_cast<int>(std::thread::hardware_concurrency()), kMostThreads);
}

// A thread reads this many parts, one after the other, taking the next part
// not yet taken: one that read slower (another program took its core) holds
// the others up less than with one part each.
constexpr int kPartsPerThread = 2;

// Where the parts of a file read by `threads` threads start: a single 0 for
// one part.
std::vector<std::int64_t> PartStarts(RangedFile& file, const ReadSplit& split, int threads) {
  if (!split.cuts.empty()) return split.cuts;
  const std::int64_t size = file.Size();
  const std::int64_t least = std::max<std::int64_t>(split.least_part, 1);
  const auto parts = static_cast<int>(
      std::min<std::int64_t>(std::int64_t{threads} * kPartsPerThread, size / least));
  std::vector<std::int64_t> starts{0};
  // A cut is looked for in this much of the file after where it would
  // fall evenly; the bytes just before are looked at for the line there.
  constexpr std::int64_t kLookAhead = std::int64_t{1} << 20;
  constexpr std::int64_t kLookBack = 4096;
  std::string window;
  for (int k = 1; k < parts; ++k) {
    const std::int64_t even = size * k / parts;
    const std::int64_t from = std::max(starts.back() + 1, even);
    const std::int64_t window_start = std::max<std::int64_t>(from - kLookBack, 0);
    const std::int64_t window_end =
        std::min(std::min(size, from + kLookAhead), size * (k + 1) / parts);
    if (window_end <= from) continue;
    window.resize(static_cast<std::size_t>(window_end - window_start));
    std::size_t got = 0;
    int error = 0;
    while (got < window.size()) {
      const long n = file.ReadAt(window_start + static_cast<std::int64_t>(got), window.data() + got,
                                 window.size() - got, error);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A failed read is left to the reader of the part, which reports it.
    if (error != 0) break;
    const std::size_t at = LikelyGameStart(std::string_view(window.data(), got),
                                           static_cast<std::size_t>(from - window_start));
    if (at != std::string_view::npos) {
      starts.push_back(window_start + static_cast<std::int64_t>(at));
    }
  }
  return starts;
}

namespace {

// One part of the file and what its reader made of it.
struct PartRead {
  std::unique_ptr<LineSource> source;
  GameTable games;
  std::int64_t start = 0;
  std::int64_t lines = 0;
  // Whether a text in it was not taken as a game.
  bool problem = false;
  bool ended_after_result = false;
  int error = 0;
  // The games read so far, for the progress line; on a cache line of its
  // own, as its reader stores it after every game.
  alignas(64) std::atomic<std::uint64_t> counted{0};
};

void ReadPart(PartRead& part, const ReadHow& how) {
  const TextProblemSink noted = [&part](const TextProblem&) { part.problem = true; };
  if (!part.source->AtEnd()) {
    part.games.entries.reserve(256);
    GameReader reader(noted, *part.source, how);
    reader.ReadGames(part.games, nullptr, &part.counted);
    part.counted.store(part.games.entries.size(), std::memory_order_relaxed);
    part.lines = reader.lines();
    part.ended_after_result = reader.ended_after_result();
  }
  part.error = part.source->ReadError();
  part.source.reset();
}

// Reads the part of `file` from `from` to `to` again onto `games`, which
// holds the games of the lines before it (`lines_before`), on this thread,
// and tells `report` its problems once the part is read: false when it did
// not end cleanly this time. A failed read gives the file's message, after
// the problems met before it, as the one reader would.
bool ReadAgain(const TextProblemSink& report, RangedFile& file, std::int64_t from, std::int64_t to,
               const std::string& name, GameTable& games, std::string& message, const ReadHow& how,
               Progress* progress, std::int64_t& lines_before) {
  std::vector<TextProblem> problems;
  const TextProblemSink kept = [&problems](const TextProblem& p) { problems.push_back(p); };
  std::unique_ptr<LineSource> source = file.Lines(from, to);
  const std::size_t before = games.entries.size();
  GameReader reader(kept, *source, how, lines_before);
  if (!source->AtEnd()) reader.ReadGames(games, progress);
  const int error = source->ReadError();
  if (error == 0 && !reader.ended_after_result()) {
    games.entries.erase(games.entries.begin() + static_cast<std::ptrdiff_t>(before),
                        games.entries.end());
    return false;
  }
  if (report) {
    for (const TextProblem& problem : problems) report(problem);
  }
  if (error != 0) {
    FreeGameTable(games);
    message = CannotOpenMessage(error, name);
    return false;
  }
  lines_before = reader.lines();
  return true;
}

}  // namespace

// Reads the parts of `file` starting at `starts` on up to `read_threads`
// threads, each taking the next part not yet taken, this thread telling
// `progress` the games read meanwhile, and joins them.
bool ReadInParts(const TextProblemSink& report, RangedFile& file,
                 const std::vector<std::int64_t>& starts, int read_threads, const std::string& name,
                 GameTable& games, std::string& message, bool& reached_end, const ReadHow& how,
                 Progress* progress) {
  FreeGameTable(games);
  const std::size_t count = starts.size();
  std::vector<PartRead> parts(count);
  for (std::size_t k = 0; k < count; ++k) {
    parts[k].start = starts[k];
    parts[k].source = file.Lines(starts[k], k + 1 < count ? starts[k + 1] : -1);
  }
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t done = 0;
  std::atomic<std::size_t> next{0};
  const auto read_parts = [&parts, &next, count, how, &mutex, &finished, &done] {
    for (std::size_t k = next++; k < count; k = next++) {
      ReadPart(parts[k], how);
      const std::lock_guard<std::mutex> lock(mutex);
      ++done;
      finished.notify_one();
    }
  };
  std::vector<std::thread> threads;
  const auto thread_count = std::min(count, static_cast<std::size_t>(std::max(read_threads, 1)));
  threads.reserve(thread_count);
  for (std::size_t t = 0; t < thread_count; ++t) {
    try {
      threads.emplace_back(read_parts);
    } catch (const std::system_error&) {
      // No more threads to be had (a limit of the system): this one reads
      // the parts left.
      read_parts();
    }
  }
  const auto tell_progress = [&parts, progress] {
    if (progress == nullptr) return;
    std::uint64_t so_far = 0;
    for (const PartRead& part : parts) so_far += part.counted.load(std::memory_order_relaxed);
    progress->Tick(so_far);
  };
  {
    std::unique_lock<std::mutex> lock(mutex);
    constexpr auto kTick = std::chrono::milliseconds(50);
    while (!finished.wait_for(lock, kTick, [&] { return done == count; })) tell_progress();
  }
  for (std::thread& thread : threads) thread.join();
  tell_progress();
  std::size_t total = 0;
  for (const PartRead& part : parts) total += part.games.entries.size();
  games.entries.reserve(total);
  std::int64_t lines_before = 0;
  // From part k on, one reader reads the file, as it would on its own.
  const auto read_on_from = [&](std::size_t k) {
    for (std::size_t later = k; later < count; ++later) FreeGameTable(parts[later].games);
    std::unique_ptr<LineSource> rest = file.Lines(parts[k].start, -1);
    return ReadOnto(report, *rest, name, games, message, reached_end, how, progress, lines_before);
  };
  for (std::size_t k = 0; k < count; ++k) {
    PartRead& part = parts[k];
    // The last part needs no clean end: the input ends there for the one
    // reader too.
    const bool last = k + 1 == count;
    if (part.error == 0 && !part.problem && (last || part.ended_after_result)) {
      AppendGames(games, std::move(part.games), lines_before);
      lines_before += part.lines;
      continue;
    }
    if (part.error != 0 || last || !part.ended_after_result) return read_on_from(k);
    // A part that ended cleanly but holds texts that are no games is read
    // again here, where the games and lines before it are known, so that
    // its problems name their lines and games as the one reader's do.
    FreeGameTable(part.games);
    if (!ReadAgain(report, file, part.start, parts[k + 1].start, name, games, message, how,
                   progress, lines_before)) {
      if (message.empty()) return read_on_from(k);  // it read differently (the file changed)
      for (std::size_t later = k + 1; later < count; ++later) FreeGameTable(parts[later].games);
      reached_end = false;
      return false;
    }
  }
  reached_end = true;
  return true;
}

}  // namespace reading
}  // namespace quillon
