// Runs code that must end the program through the fatal report, and hands
// back what it showed.
//
// The fatal report shows its boxes and leaves through platform::ExitProcess.
// Here an exit interceptor throws ExitCalled instead, so the stack unwinds
// back to the test with the exit code, and the boxes are read from the null
// back-end's record.
//   - CaptureFatal(action): clears the record, runs `action` with the
//     interceptor installed and answers a FatalReport: whether it exited, the
//     code, every box shown meanwhile, and the last box's caption and text.
//   - FatalExitGuard: clears the record and keeps the interceptor installed
//     for its lifetime (a fixture member, say), so an unexpected fatal exit
//     fails the test through the exception instead of ending the test
//     program. CaptureFatal inside a guard leaves the interceptor in place.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/dialog.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"

namespace testsupport {

struct ExitCalled {
  int code;
};

inline void ThrowOnExit(int code) { throw ExitCalled{code}; }

// How many FatalExitGuard objects are alive.
inline int g_fatalExitGuards = 0;

class FatalExitGuard {
 public:
  FatalExitGuard() {
    platform::TakeCapturedBoxes();
    platform::SetExitInterceptor(&ThrowOnExit);
    ++g_fatalExitGuards;
  }
  ~FatalExitGuard() {
    if (--g_fatalExitGuards == 0) platform::SetExitInterceptor(nullptr);
  }
  FatalExitGuard(const FatalExitGuard&) = delete;
  FatalExitGuard& operator=(const FatalExitGuard&) = delete;
};

struct FatalReport {
  int code = 0;
  bool exited = false;
  std::vector<platform::CapturedBox> boxes;  // oldest first
  std::string caption;                       // of the last box, if any
  std::string text;
};

template <class Action>
FatalReport CaptureFatal(Action action) {
  FatalReport report;
  platform::TakeCapturedBoxes();
  platform::SetExitInterceptor(&ThrowOnExit);
  try {
    action();
  } catch (const ExitCalled& e) {
    report.exited = true;
    report.code = e.code;
  }
  if (g_fatalExitGuards == 0) platform::SetExitInterceptor(nullptr);
  report.boxes = platform::TakeCapturedBoxes();
  if (!report.boxes.empty()) {
    report.caption = report.boxes.back().caption;
    report.text = report.boxes.back().text;
  }
  return report;
}

}  // namespace testsupport
