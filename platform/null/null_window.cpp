// The null back-end's window: state only, and the scripted event queue.
#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"
#include "platform/null/null_state.h"

namespace platform {
namespace null_backend {
// Reduces the window to flags and a few values in the context's state, which the table's functions
// read and the test functions below set. Events are not kept here: the test's events and the close
// request both go through QueueEvent, so they share one order.
void FillWindowOps(BackendOps& ops) {
  // Either cause alone stops video, so clearing the failure flag does not help while a no-display
  // reason is still set.
  ops.init_video = [] { return !Null().video_fails && Null().no_display.empty(); };
  ops.no_display_reason = [] { return Null().no_display; };
  ops.create_window = [](const std::string&) {
    if (Null().window_fails) return false;
    Null().window = true;
    return true;
  };
  ops.destroy_window = [] { Null().window = false; };
  ops.has_window = [] { return Null().window; };
  ops.show_window = [] {};
  ops.is_window_minimised = [] { return Null().minimised; };
  ops.apply_windowed_style = [](int, int) {};
  ops.apply_full_screen_style = [] {};
  ops.show_system_cursor = [](bool) {};
  ops.leave_full_screen = [] {};
  // Only the latest point is kept; a second warp before the test looks overwrites the first.
  ops.warp_mouse = [](int x, int y) {
    Null().warped = true;
    Null().warp_x = x;
    Null().warp_y = y;
  };
  ops.post_close = [] { QueueEvent(SimpleEvent(EventType::Close)); };
  // Every scripted event is queued already.
  ops.pump_native_event = [] { return false; };
}

}  // namespace null_backend

void QueueNullEvent(const Event& event) { QueueEvent(event); }

void QueueNullEvents(const std::vector<Event>& events) {
  for (const Event& e : events) QueueEvent(e);
}

size_t NullEventsWaiting() { return QueuedEventCount(); }
void ClearNullEvents() { DropQueuedEvents(); }

// Creating or destroying the window leaves this flag alone, so it holds until set again.
void SetNullWindowMinimised(bool minimised) { null_backend::Null().minimised = minimised; }

// Both flags are written on each call: passing (false, true) also lifts an earlier video failure.
void SetNullWindowFailures(bool videoFails, bool windowFails) {
  null_backend::Null().video_fails = videoFails;
  null_backend::Null().window_fails = windowFails;
}

void SetNullNoDisplay(const std::string& reason) { null_backend::Null().no_display = reason; }

bool TakeNullMouseWarp(int& x, int& y) {
  if (!null_backend::Null().warped) return false;
  // Clearing the flag makes a warp readable once; when there is none, x and y keep the caller's
  // values.
  null_backend::Null().warped = false;
  x = null_backend::Null().warp_x;
  y = null_backend::Null().warp_y;
  return true;
}

}  // namespace platform
