#include "platform/host/background_work.h"

#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "platform/host/end_watch.h"

namespace platform {

BackgroundWork::~BackgroundWork() {
  if (IsStarted()) TakeAnswer(true);
}

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept {
  if (this == &other) return *this;
  if (IsStarted()) TakeAnswer(true);
  result_ = std::move(other.result_);
  thread_ = std::move(other.thread_);
  return *this;
}

namespace {

// A new thread running `body`, or none when the system made none. It starts
// with the signal mask of this one: the handled signals are held back while
// it is made, so that it holds them back for good.
std::thread ThreadHoldingBackSignals(std::function<void()> body) {
  sigset_t held;
  sigemptyset(&held);
  for (int number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&held, number);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  std::thread made;
  try {
    made = std::thread(std::move(body));
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return made;
}

}  // namespace

bool BackgroundWork::Start(std::function<WorkAnswer()> work) {
  if (IsStarted()) return false;
  auto result = std::make_shared<Result>();
  thread_ = ThreadHoldingBackSignals([result, work = std::move(work)] {
    // The work counts as the program moving for the watch on an end
    // signal: the main thread may be waiting for it.
    const detail::CountedThread counted;
    try {
      result->answer = work();
    } catch (...) {
      result->answer = WorkAnswer{};
    }
    result->done.store(true, std::memory_order_release);
  });
  if (!thread_.joinable()) return false;
  result_ = std::move(result);
  return true;
}

std::optional<WorkAnswer> BackgroundWork::TakeAnswer(bool wait) {
  if (!IsStarted()) return std::nullopt;
  if (!wait && !result_->done.load(std::memory_order_acquire)) return std::nullopt;
  thread_.join();
  WorkAnswer answer = std::move(result_->answer);
  result_.reset();
  return answer;
}

// ---- SplitWork ----

SplitWork::~SplitWork() {
  if (!thread_.joinable()) return;
  // A process forked from the owner's (a message box's child, a death
  // test's) has no kept thread to wait for: its copy is let go.
  if (getpid() != owner_) {
    thread_.detach();
    return;
  }
  ending_ = true;
  job_.fetch_add(1, std::memory_order_release);
  job_.notify_one();
  thread_.join();
}

void SplitWork::Run(const std::function<void(int)>& part) {
  if (!tried_) {
    tried_ = true;
    thread_ = ThreadHoldingBackSignals([this] { Serve(); });
    owner_ = getpid();
  }
  if (!thread_.joinable() || getpid() != owner_) {
    part(0);
    part(1);
    return;
  }
  part_ = &part;
  const uint32_t job = job_.fetch_add(1, std::memory_order_release) + 1;
  job_.notify_one();
  // The kept thread's part is waited for whatever this one does.
  std::exception_ptr here;
  try {
    part(0);
  } catch (...) {
    here = std::current_exception();
  }
  for (uint32_t seen = finished_.load(std::memory_order_acquire); seen != job;
       seen = finished_.load(std::memory_order_acquire))
    finished_.wait(seen, std::memory_order_acquire);
  part_ = nullptr;
  const std::exception_ptr there = std::exchange(thrown_, nullptr);
  if (here) std::rethrow_exception(here);
  if (there) std::rethrow_exception(there);
}

void SplitWork::Serve() {
  uint32_t seen = 0;
  for (;;) {
    job_.wait(seen, std::memory_order_acquire);
    seen = job_.load(std::memory_order_acquire);
    if (ending_) return;
    try {
      (*part_)(1);
    } catch (...) {
      thrown_ = std::current_exception();
    }
    finished_.store(seen, std::memory_order_release);
    finished_.notify_one();
  }
}

}  // namespace platform
