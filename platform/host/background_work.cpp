#include "platform/host/background_work.h"

#include <signal.h>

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

bool BackgroundWork::Start(std::function<WorkAnswer()> work) {
  if (IsStarted()) return false;
  auto result = std::make_shared<Result>();
  // The new thread starts with the signal mask of this one: the handled
  // signals are held back while it is made, so that it holds them back for
  // good.
  sigset_t held;
  sigemptyset(&held);
  for (int number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&held, number);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  bool started = true;
  try {
    thread_ = std::thread([result, work = std::move(work)] {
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
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (started) result_ = std::move(result);
  return started;
}

std::optional<WorkAnswer> BackgroundWork::TakeAnswer(bool wait) {
  if (!IsStarted()) return std::nullopt;
  if (!wait && !result_->done.load(std::memory_order_acquire)) return std::nullopt;
  thread_.join();
  WorkAnswer answer = std::move(result_->answer);
  result_.reset();
  return answer;
}

}  // namespace platform
