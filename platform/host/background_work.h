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
//
// SplitWork: one job done in two parts at once, one on the caller's thread
// and one on a thread the SplitWork keeps for its jobs (made at the first,
// holding back the same signals; it waits, using no processor, between
// jobs). Run returns once both parts ended. Without a second thread (none
// could be made, or in a process forked since) the caller does both parts,
// one after the other. For short work that costs a frame time: a new
// thread per job would cost more than the half it saves. A SplitWork
// belongs to the thread that uses it; dropping it ends its thread (in a
// process forked since, whose copy has no such thread, it lets the copy go).
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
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

class SplitWork {
 public:
  SplitWork() = default;
  ~SplitWork();
  SplitWork(const SplitWork&) = delete;
  SplitWork& operator=(const SplitWork&) = delete;

  // Runs `part(0)` here and `part(1)` on the kept thread, and returns once
  // both ended. The parts must touch disjoint data. What the kept thread's
  // part throws is thrown here.
  void Run(const std::function<void(int)>& part);

 private:
  void Serve();

  std::thread thread_;
  bool tried_ = false;  // a thread was asked for (made or not)
  int owner_ = 0;       // the process that made it
  // Bumped for each job (and once more to end the thread); the kept thread
  // answers by setting `finished_` to the job's number.
  std::atomic<uint32_t> job_{0};
  std::atomic<uint32_t> finished_{0};
  const std::function<void(int)>* part_ = nullptr;  // written before `job_`
  bool ending_ = false;                              // likewise
  std::exception_ptr thrown_;                        // written before `finished_`
};

}  // namespace platform
