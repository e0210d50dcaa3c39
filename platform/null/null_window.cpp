// The null back-end's window: state only, and the scripted event queue.
#include "platform/null/null_backend.h"
#include "platform/null/null_parts.h"

namespace platform {
namespace null_backend {
namespace {

bool g_window = false;
bool g_minimised = false;
bool g_video_fails = false;
std::string g_no_display;
bool g_window_fails = false;
bool g_warped = false;
int g_warp_x = 0, g_warp_y = 0;

}  // namespace

void FillWindowOps(BackendOps& ops) {
  ops.init_video = [] { return !g_video_fails && g_no_display.empty(); };
  ops.no_display_reason = [] { return g_no_display; };
  ops.create_window = [](const std::string&) {
    if (g_window_fails) return false;
    g_window = true;
    return true;
  };
  ops.destroy_window = [] { g_window = false; };
  ops.has_window = [] { return g_window; };
  ops.show_window = [] {};
  ops.is_window_minimised = [] { return g_minimised; };
  ops.apply_windowed_style = [](int, int) {};
  ops.apply_full_screen_style = [] {};
  ops.show_system_cursor = [](bool) {};
  ops.leave_full_screen = [] {};
  ops.warp_mouse = [](int x, int y) {
    g_warped = true;
    g_warp_x = x;
    g_warp_y = y;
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

void SetNullWindowMinimised(bool minimised) { null_backend::g_minimised = minimised; }

void SetNullWindowFailures(bool videoFails, bool windowFails) {
  null_backend::g_video_fails = videoFails;
  null_backend::g_window_fails = windowFails;
}

void SetNullNoDisplay(const std::string& reason) { null_backend::g_no_display = reason; }

bool TakeNullMouseWarp(int& x, int& y) {
  if (!null_backend::g_warped) return false;
  null_backend::g_warped = false;
  x = null_backend::g_warp_x;
  y = null_backend::g_warp_y;
  return true;
}

}  // namespace platform
