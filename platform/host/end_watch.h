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
//   - A save inside a system call that may wait on the disk (its writes,
//     the sync that puts its bytes on the disk, the rename) counts as
//     moving for as long as the call lasts: a thread blocked there uses no
//     processor time and changes nothing yet, however hard the disk works
//     (a slow card, writeback under load). Only the outer limit ends such
//     a wait; a forced end then says a save was still waiting on the disk.
//   - The files being saved (OpenMode::Replace, from the open to the close;
//     a copy kept beside a file as it was) are known by name, so a forced
//     end names the saves it cut short, each with what became of it.
//
// Threads: every function here is safe from any thread.
#pragma once

#include <cstdint>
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

// While one lives, a save of this thread is inside a system call that may
// wait on the disk (see the model). At most a few at a time are told apart;
// any number counts.
class SaveInSystemCall {
 public:
  SaveInSystemCall() noexcept;
  ~SaveInSystemCall();
  SaveInSystemCall(const SaveInSystemCall&) = delete;
  SaveInSystemCall& operator=(const SaveInSystemCall&) = delete;
};

// A save of `target` (the OS path it replaces) began; ended (closed,
// renamed or dropped). `cut_short`: what a forced end says of it after its
// name; empty, that it was being saved and keeps its last whole copy.
void NoteSaveBegins(const std::string& target, const std::string& cut_short = {}) noexcept;
void NoteSaveEnds(const std::string& target, const std::string& cut_short = {}) noexcept;

// Whether a signal has asked for the end (taken by the pump or not).
bool EndSignalCame() noexcept;

// --- The watch's verdict, apart from its clock (tested with a fake one) ---

// One reading of what moves. Equal processor time and disk changes: nothing
// moved between two readings, unless a save was inside a system call.
struct EndMovement {
  int64_t processor_ns = 0;
  uint64_t disk_changes = 0;
  int saves_in_system_call = 0;
};

enum class EndVerdict {
  Wait,        // the program moves (or has not stood still for the stall time)
  Stalled,     // nothing moved for kEndStallMilliseconds: forced
  OuterLimit,  // kEndOuterLimitMilliseconds after the signal: forced
};

// Judges the readings the watch takes after a signal, each at its moment in
// milliseconds of a steady clock.
class EndJudge {
 public:
  EndJudge(int64_t signalled_ms, const EndMovement& first);
  EndVerdict Look(int64_t now_ms, const EndMovement& reading);

 private:
  int64_t signalled_ms_;
  int64_t moved_ms_;
  EndMovement last_;
};

}  // namespace platform::detail
