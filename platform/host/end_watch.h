// What the watch on an end signal (process.h, WatchEndSignals) learns from
// the rest of the platform layer. Internal to the platform layer.
//
// Model
//   - Once a signal asked for the end, the watch forces it only when the
//     program has stopped moving. Moving is: the processor time of the
//     thread that installed the watch (the main thread) or of a thread
//     counted below, or a change to the disk (change_stamp.h: every piece a
//     save writes, its rename).
//   - A BackgroundWork thread counts while its work runs (a save written
//     beside the main thread, which waits for it at exit).
//   - The files being saved (OpenMode::Replace, from the open to the close)
//     are known by name, so a forced end names the saves it cut short.
//
// Threads: every function here is safe from any thread.
#pragma once

#include <string>

namespace platform::detail {

// While one lives, the processor time of the thread that made it counts as
// the program moving. At most a few at a time (the ones beyond are not
// counted).
class CountedThread {
 public:
  CountedThread() noexcept;
  ~CountedThread();
  CountedThread(const CountedThread&) = delete;
  CountedThread& operator=(const CountedThread&) = delete;

 private:
  int slot_ = -1;
};

// A save of `target` (the OS path it replaces) began; ended (closed,
// renamed or dropped).
void NoteSaveBegins(const std::string& target) noexcept;
void NoteSaveEnds(const std::string& target) noexcept;

// Whether a signal has asked for the end (taken by the pump or not).
bool EndSignalCame() noexcept;

}  // namespace platform::detail
