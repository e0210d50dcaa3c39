// Work done on a thread of its own, beside the thread that starts it.
//
// Model:
//   - Start runs the work on a new thread and returns at once. The work
//     owns what it reads (a snapshot taken before the start): the starting
//     thread goes on changing its own data meanwhile.
//   - The work's thread holds back the signals the process handles (SIGTERM,
//     SIGINT, SIGHUP, SIGUSR1, SIGUSR2): they reach the other threads, and
//     an end asked of the process is the starting thread's to handle (it
//     waits for the work). A process that ends without waiting (_exit, a
//     kill) ends the work part way: what the work writes must stay whole
//     at every moment on its own (a file saved beside its target and
//     renamed over it).
//   - While the work runs its thread counts as the program moving for the
//     watch on an end signal (process.h): an end waiting for the work is
//     not forced while the work goes on.
//   - The work ends by answering whether it worked, and the system's reason
//     when it did not (a work that throws answers "did not work").
//   - One work per BackgroundWork at a time. A BackgroundWork dropped while
//     its work runs waits for it first (no thread outlives its owner).
//
// Threads: a BackgroundWork belongs to the thread that uses it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {

// What a work answered.
struct WorkAnswer {
  bool worked = false;
  std::string reason;  // the system's reason when it did not (may be empty)
};

class BackgroundWork {
 public:
  BackgroundWork() = default;
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;
  // A move takes the work over; one assigned to waits for its own work
  // first, its answer dropped.
  BackgroundWork(BackgroundWork&& other) noexcept = default;
  BackgroundWork& operator=(BackgroundWork&& other) noexcept;

  // Runs `work` on a new thread. False when none was started (no thread
  // could be made, or a work already runs): the caller does the work itself
  // then.
  bool Start(std::function<WorkAnswer()> work);
  // Whether a work has been started and its answer not yet taken.
  bool IsStarted() const { return thread_.joinable(); }
  // The work's answer once it has ended: nothing while it runs (and when
  // none was started), unless `wait`, which waits for it.
  std::optional<WorkAnswer> TakeAnswer(bool wait);

 private:
  struct Result {
    std::atomic<bool> done{false};
    WorkAnswer answer;  // written by the work before `done`
  };
  std::shared_ptr<Result> result_;
  std::thread thread_;
};

}  // namespace platform
