// A bound on how long a stretch of a test may take, for code that would
// wait forever when it goes wrong (an open that waits on a pipe, a read of
// a device that never ends): when the guard is still alive after its time,
// the test program says what hung (on the standard and the error output)
// and ends with code 1, so the regression fails instead of holding the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class HangGuard {
 public:
  HangGuard(std::chrono::seconds limit, std::string what)
      : m_What(std::move(what)), m_Watcher([this, limit] {
          std::unique_lock<std::mutex> lock(m_Mutex);
          if (m_Done.wait_for(lock, limit, [this] { return m_Released; })) return;
          // Both outputs: the test may be capturing the error output.
          for (std::FILE* out : {stdout, stderr}) {
            std::fprintf(out, "hung for %lld s: %s\n", static_cast<long long>(limit.count()), m_What.c_str());
            std::fflush(out);
          }
          std::_Exit(1);
        }) {}
  ~HangGuard() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Released = true;
    }
    m_Done.notify_all();
    m_Watcher.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Done;
  bool m_Released = false;
  std::string m_What;
  std::thread m_Watcher;  // last: it starts once the rest is made
};

}  // namespace testsupport
