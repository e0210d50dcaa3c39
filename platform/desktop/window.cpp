/*
 * Forwards window work to the back-end and gives the program one stream of Event values. PollEvent
 * tries a pending end request first, then the queue kept here, then pumps native events until one
 * leaves something in that queue. A mutex guards the queue and the close flag is atomic, but the
 * shown and cursor flags are plain variables without a lock.
 */
#include "platform/desktop/window.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/backend.h"
#include "platform/host/process.h"

namespace platform {
namespace {

// Cleared when the window is destroyed, so the next window's first show queues an Activate event
// again.
bool g_shown = false;
bool g_cursor_shown = true;
// Once set it stays set for the rest of the run.
std::atomic<bool> g_close_requested{false};

// Events waiting for PollEvent: what a back-end made of its native events
// (a KeyDown and its characters), the Activate of the first show, and the
// null back-end's scripted events.
std::mutex g_queue_mutex;
std::deque<Event> g_pending;

// The emptiness test and the pop share one lock, so two callers cannot take the same event. `out`
// is untouched when the queue is empty.
bool TakePending(Event& out) {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  if (g_pending.empty()) return false;
  out = g_pending.front();
  g_pending.pop_front();
  return true;
}

}  // namespace

void QueueEvent(const Event& e) {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_pending.push_back(e);
}

size_t QueuedEventCount() {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  return g_pending.size();
}

void DropQueuedEvents() {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_pending.clear();
}

// --- The window ---------------------------------------------------------------

bool InitVideo() { return Ops().init_video(); }

std::string NoDisplayReason() { return Ops().no_display_reason(); }

bool CreateGameWindow(const std::string& title) {
  if (!InitVideo()) return false;
  return Ops().create_window(title);
}

void DestroyGameWindow() {
  Ops().destroy_window();
  g_shown = false;
}

bool HasGameWindow() { return Ops().has_window(); }

void ShowGameWindow() {
  if (!HasGameWindow()) return;
  Ops().show_window();
  if (!g_shown) {
    g_shown = true;
    // Only the first show queues this; showing the window again calls the back-end but adds no
    // event.
    QueueEvent(ActivateEvent(true, false));
  }
}

bool IsGameWindowShown() { return g_shown; }
bool IsGameWindowMinimised() { return Ops().is_window_minimised(); }

void ApplyWindowedStyle(int clientWidth, int clientHeight) { Ops().apply_windowed_style(clientWidth, clientHeight); }
void ApplyFullScreenStyle() { Ops().apply_full_screen_style(); }

void ShowSystemCursor(bool visible) {
  // Remembers the last request, which IsSystemCursorShown answers without asking the back-end.
  g_cursor_shown = visible;
  Ops().show_system_cursor(visible);
}

bool IsSystemCursorShown() { return g_cursor_shown; }

void LeaveFullScreen() { Ops().leave_full_screen(); }
void WarpMouse(int x, int y) { Ops().warp_mouse(x, y); }

void PostCloseMessage() {
  // Raised before the back-end posts the close, so code reacting to that close already finds
  // IsCloseRequested true.
  g_close_requested = true;
  Ops().post_close();
}

bool IsCloseRequested() { return g_close_requested; }

// --- Events -----------------------------------------------------------------

Event KeyDownEvent(int key, int virtualKey, bool repeat, bool system) {
  Event e;
  e.type = EventType::KeyDown;
  e.key = key;
  e.virtualKey = virtualKey;
  e.repeat = repeat;
  e.system = system;
  return e;
}

Event KeyUpEvent(int key, int virtualKey, bool system) {
  Event e;
  e.type = EventType::KeyUp;
  e.key = key;
  e.virtualKey = virtualKey;
  e.system = system;
  return e;
}

Event CharacterEvent(int character, bool system) {
  Event e;
  e.type = EventType::Character;
  e.character = character;
  e.system = system;
  return e;
}

Event MouseMoveEvent(int x, int y) {
  Event e;
  e.type = EventType::MouseMove;
  e.x = x;
  e.y = y;
  return e;
}

Event MouseButtonEvent(MouseButton button, bool down, bool doubleClick) {
  Event e;
  e.type = down ? EventType::MouseButtonDown : EventType::MouseButtonUp;
  e.button = button;
  // A release never counts as a double click, even when the caller passes true.
  e.doubleClick = down && doubleClick;
  return e;
}

Event MouseWheelEvent(float notches) {
  Event e;
  e.type = EventType::MouseWheel;
  e.wheel = notches;
  return e;
}

Event ActivateEvent(bool active, bool minimised) {
  Event e;
  e.type = EventType::Activate;
  e.active = active;
  e.minimised = minimised;
  return e;
}

Event SimpleEvent(EventType type) {
  Event e;
  e.type = type;
  return e;
}

bool PollEvent(Event& out) {
  // An end signal (WatchEndSignals): the program ends as a window close ends it.
  if (TakeEndRequest()) {
    out = SimpleEvent(EventType::Close);
    return true;
  }
  if (TakePending(out)) return true;
  // One native event may give several Events or none; keep taking until one
  // comes or the back-end has nothing more.
  while (Ops().pump_native_event()) {
    // If a native event made two Events, the first is returned here and the second waits in the
    // queue. The next call finds it before pumping again, which keeps their order.
    if (TakePending(out)) return true;
  }
  return false;
}

}  // namespace platform
