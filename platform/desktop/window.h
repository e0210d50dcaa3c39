// The game window and its event queue.
//
// Model
//   - One top-level window, created hidden at 800 by 600 and shown by the
//     first screen-mode change (ShowGameWindow). Under the null back-end no
//     window exists and these calls only keep state.
//   - All input reaches the engine as Events from one queue, taken one at a
//     time by PollEvent, which never waits. Keys are named twice: by their
//     slot (the PC set-1 make code, plus 256 for keys sent with an E0
//     prefix) and by their Windows virtual-key code (VirtualKey below);
//     typed characters are 8-bit engine text (Windows-1252).
//   - The SDL back-end turns SDL events into Events: a key-down gives a
//     KeyDown followed by the characters it types (text input converted to
//     8-bit, characters without an 8-bit form dropped; Backspace, Tab,
//     Enter, Escape, Ctrl+letter and Alt+key are made from the key-down,
//     since SDL sends no text for them; Alt+Enter types nothing, its key-up
//     switches the screen mode); window focus gives Activate, a
//     minimise, restore, move or resize gives Size, an expose gives Expose,
//     and a close request (window close, SDL_QUIT, PostCloseMessage) gives
//     Close. The first ShowGameWindow queues one Activate(active), as a
//     window that is shown and focused is told.
//   - The null back-end's queue is scripted: tests queue Events and set the
//     minimised state (platform/null/null_backend.h); PostCloseMessage
//     queues a Close.
//   - Main thread only, except PostCloseMessage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// --- The window ---------------------------------------------------------------

// Creates the window (hidden) with the given title (8-bit engine text).
// False when the window system cannot start (InitVideo) or the window cannot
// be made; CreateGameWindow brings the window system up itself when needed.
bool InitVideo();
// After InitVideo failed because no display was found: the window system's
// own words for it; empty otherwise. Unless SDL_VIDEODRIVER names a driver
// the SDL back-end looks for an X11 or Wayland display only, so that a start
// without a desktop fails at once instead of taking over the console; a
// named driver that cannot start has found no display either.
std::string NoDisplayReason();
bool CreateGameWindow(const std::string& title);
void DestroyGameWindow();
bool HasGameWindow();

// Shows the window; the first call queues Activate(active, not minimised).
void ShowGameWindow();
bool IsGameWindowShown();
// True while the window is minimised (the null back-end: as a test set it).
bool IsGameWindowMinimised();

// The two window styles of the screen modes. Windowed: a title bar and a
// minimise box, a client area of the given size, not kept on top, and moved
// (if need be) so that its top-left corner is not left of or above the
// desktop's usable area. Full screen: no frame.
void ApplyWindowedStyle(int clientWidth, int clientHeight);
void ApplyFullScreenStyle();

// The system's arrow cursor over the game window: shown (true) or hidden so
// that the game draws its own. Under the null back-end only the state is kept.
void ShowSystemCursor(bool visible);
bool IsSystemCursorShown();

// Leaves full screen for a window, so that a modal box can be seen.
void LeaveFullScreen();

// Moves the pointer to a point in game coordinates (a window manager may
// refuse; the engine keeps its own position either way).
void WarpMouse(int x, int y);

// The desktop's keyboard repeat settings have no portable source; these are
// the usual desktop defaults: delay setting 1 of 0..3, speed setting 31 of
// 0..31.
constexpr int kKeyboardDelaySetting = 1;
constexpr int kKeyboardSpeedSetting = 31;

// Queues a close request (the window's close message). Any thread.
void PostCloseMessage();
bool IsCloseRequested();

// --- Events -----------------------------------------------------------------

enum class EventType : uint8_t {
  KeyDown,          // key, virtualKey, repeat, system
  KeyUp,            // key, virtualKey, system
  Character,        // character, system (typed with Alt held)
  ContextMenu,      // the Application (menu) key
  MouseMove,        // x, y in game coordinates; may be negative
  MouseButtonDown,  // button, doubleClick
  MouseButtonUp,    // button
  MouseWheel,       // wheel: notches, positive away from the user
  Activate,         // active, minimised
  Size,             // moved, resized, minimised or restored
  Expose,           // the window needs its picture again
  Close,            // the window is asked to close
};

enum class MouseButton : uint8_t { Left, Right, Middle, Extra1, Extra2 };

struct Event {
  EventType type = EventType::Close;
  int key = 0;             // slot 1..511
  int virtualKey = 0;      // Windows virtual-key code
  bool repeat = false;     // an auto-repeated key-down
  bool system = false;     // Alt held (the Windows "system" key messages)
  int character = 0;       // 1..255
  int x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  bool doubleClick = false;
  float wheel = 0.0f;
  bool active = false;
  bool minimised = false;
};

// Makers for the event kinds.
Event KeyDownEvent(int key, int virtualKey, bool repeat = false, bool system = false);
Event KeyUpEvent(int key, int virtualKey, bool system = false);
Event CharacterEvent(int character, bool system = false);
Event MouseMoveEvent(int x, int y);
Event MouseButtonEvent(MouseButton button, bool down, bool doubleClick = false);
Event MouseWheelEvent(float notches);
Event ActivateEvent(bool active, bool minimised);
Event SimpleEvent(EventType type);  // ContextMenu, Size, Expose, Close

// Takes the next waiting event; false at once when none waits.
bool PollEvent(Event& out);

// --- Keys -------------------------------------------------------------------

// Windows virtual-key codes, the names the engine's key rules use.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23,
              Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Snapshot = 0x2C, Insert = 0x2D,
              Delete = 0x2E, Digit0 = 0x30, LetterA = 0x41, LWin = 0x5B, RWin = 0x5C, Apps = 0x5D, Numpad0 = 0x60,
              Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F, F1 = 0x70,
              NumLock = 0x90, Scroll = 0x91;
}  // namespace vk

// A key named by its USB HID usage id (the value of SDL's scancode) and the
// character the keyboard layout gives it (SDL's keycode, 0 for none).
struct KeyPress {
  int usage = 0;
  int layoutKey = 0;
  bool shift = false, ctrl = false, leftAlt = false, rightAlt = false;
  bool numLock = false;
  bool repeat = false;
};

struct KeyIdentity {
  int key = 0;         // slot; 0 for a key the table does not know
  int virtualKey = 0;  // 0 likewise
};

// The slot and virtual key of a key. Letters take their virtual key from the
// layout; the keypad's digit and point keys carry the virtual keys of the
// cursor keys while Num Lock is off, as on Windows.
KeyIdentity IdentifyKey(int usage, int layoutKey, bool numLock);

// What one key-down gives: its KeyDown, then any character made from it
// (see the model above). With Ctrl or left Alt held and right Alt not, the
// text input SDL sends for the key is dropped (TextInputDropped); the SDL
// back-end judges the text by the modifiers of the key-down before it in
// its queue, not by those held when the pump reaches the text.
std::vector<Event> EventsForKeyDown(const KeyPress& press);
bool TextInputDropped(bool ctrl, bool leftAlt, bool rightAlt);

}  // namespace platform
