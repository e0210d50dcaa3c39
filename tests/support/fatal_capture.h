// Runs code that must end the program through the fatal report, and hands
// back the one report it showed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/process.h"

namespace testsupport {

struct ExitCalled {
  int code;
};

inline void ThrowOnExit(int code) { throw ExitCalled{code}; }

struct FatalReport {
  int code = 0;
  bool exited = false;
  std::string caption;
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
  platform::SetExitInterceptor(nullptr);
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  if (!boxes.empty()) {
    report.caption = boxes.back().caption;
    report.text = boxes.back().text;
  }
  return report;
}

}  // namespace testsupport
