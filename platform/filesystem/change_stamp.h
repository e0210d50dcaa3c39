// When a cached view of a file or folder (a folder listing, a parsed profile
// file) can still be trusted. Internal to the platform layer.
//
// A view is trusted while the file's times are those it was taken with, and
// only when it was taken well after the last change: a change made inside the
// same timestamp tick as the view leaves the times as they were, so a view
// taken within that window is checked again on every use.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdint>

namespace platform::detail {

constexpr int64_t kRacyWindowNs = 2'000'000'000;

inline int64_t TimespecNs(const struct timespec& ts) {
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The wall clock, in the file system's time base.
inline int64_t RealtimeNowNs() {
  struct timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return TimespecNs(ts);
}

// Counts the changes this process makes to the disk (files created,
// written, renamed, removed, their times or modes set); lookup scopes drop
// what they kept whenever it moves. Called after the change is made.
void NoteDiskChange() noexcept;
// The changes counted so far (any thread): a count that moves shows work
// on the disk going on (the watch on an end signal reads it).
uint64_t DiskChangeCount() noexcept;

// True when a view taken at `taken_ns` lies far enough after the change
// times for the times alone to reveal any later change.
inline bool TakenWellAfterChange(int64_t taken_ns, int64_t mtime_ns, int64_t ctime_ns) {
  return taken_ns - std::max(mtime_ns, ctime_ns) >= kRacyWindowNs;
}

}  // namespace platform::detail
