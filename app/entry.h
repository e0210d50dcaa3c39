// Program entry, the window, the message pump and the window procedure.
//
// Model
//   - WinMain is the process shell, run by main on the main thread:
//       1. the command line is stored (GetCommandLineString);
//       2. the window system; a failure is a fatal report, exit code -1,
//          except when no display is found: then one line on stderr says
//          so, with the window system's reason, and the exit code is
//          kNoDisplayExitCode;
//       3. the executable's folder becomes the current folder and the place
//          for what the game writes is chosen (ProbeWritableFolder); when
//          there is none, the box "Error" and kNotWritableExitCode;
//       4. the single-instance lock ".QorCurrentlyRunningMutex.lock" in that
//          place (WritePlaceFolder), held by the app context: when another
//          process holds it, the box "Program Already Running" and -1; when
//          it cannot be had (what is at its name is no lock file, or the
//          system refuses it), a box "Error" naming the lock file and why,
//          and kNoInstanceLockExitCode: the game never runs unlocked, and
//          never waits for the lock. Two copies over one data folder never
//          run together, whatever their environment;
//       5. the window (hidden until the screen shows it), a failure of
//          which is a fatal report, exit code -1; then the application
//          object is built (the given start function);
//       6. a windowed screen gets the windowed style;
//       7. the main loop, forever (RunMainLoopPass): profiler frame begin,
//          ProcessSystemEvents, the application is told whether the window
//          is active (and not minimised) and, while it is, ticks; profiler
//          frame end; then the loop sleeps for the time the tick answered
//          (until the next update is due, at most 0.1 s) rather than spin a
//          core on passes that would update nothing.
//     The process ends from the window procedure (Close) or a fatal report.
//   - ProcessSystemEvents takes every waiting event, routes it to the
//     keyboard and mouse, then hands it to MainWindowProc. While the window
//     is inactive or minimised each poll is preceded by a 100 ms sleep and
//     followed by a fresh look at the minimised state. A nested call (from
//     a handler running inside the pump) returns at once; the outer call
//     takes the remaining events.
//   - Routing: a key-down first offers TranslateKeyToCharacter's character
//     to the keyboard, then sets the key; typed characters and the
//     Application key (18) go to the keyboard's ring; mouse coordinates below
//     0 become 0; buttons set and clear bits 1 left, 2 right, 4 middle,
//     8 and 16 the extra buttons, a double click also setting its
//     double-click bit; the wheel adds its notches.
//   - Keyboard clears through the pump: the pump takes every waiting event,
//     then the keyboard clears (ResetKeyboardAfterPump pumps before each of
//     the reset's three clears), so a key or character already on its way
//     is cleared too. The keyboard itself never pumps.
//   - MainWindowProc: Activate stores the active and minimised flags, tells
//     the application, resets the keyboard without pumping and resets the
//     frame rates; Size refreshes the minimised flag and tells the
//     application; Expose presents the last picture again in a window;
//     Alt+Enter (its key-up) switches the screen between full screen and a
//     window; Close shuts down: the shutting-down flag, the application
//     object deleted and its pointer cleared, exit code 0 (exit handlers
//     run).
//   - The flags, the pump's busy flag, the command line and the screen link
//     live in the app context (app/app_context.h): a fresh context starts
//     with the window inactive, not minimised, and no screen.
//   - The screen takes part through ScreenLink once it exists; until then
//     the window procedure's screen rules do nothing and the windowed style
//     uses the game size, 800 by 600.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "platform/desktop/window.h"

class CGameBase;

// ---- Entry -------------------------------------------------------------------

// Builds the application object (which sets the application pointer).
using StartApplicationFunction = CGameBase* (*)();

// The exit code of a start with no place to write: a failure, so that
// scripts and launchers see the game did not run.
inline constexpr int kNotWritableExitCode = 1;
// The exit code of a start whose single-instance lock cannot be had (not
// another copy holding it): a failure, the game did not run.
inline constexpr int kNoInstanceLockExitCode = 1;
// The exit code of a start without a display, as of a window system that
// cannot start.
inline constexpr int kNoDisplayExitCode = -1;

// The start-up above. Answers -1 when another instance runs,
// kNotWritableExitCode when the game has no place to write and
// kNoInstanceLockExitCode when its lock cannot be had; otherwise it never
// returns.
int WinMain(const char* commandLine, StartApplicationFunction startApplication);

// One pass of the main loop, with its wait.
void RunMainLoopPass();

// The file an install puts into the game folder it makes (cmake/Install.cmake):
// a game folder holding it is never written, whoever runs the game.
inline constexpr char kInstalledMarkerName[] = "Installed.txt";

// Chooses where the game writes, by creating and deleting a probe file of a
// new name each time (".TestDestinationReadibility.txt." and six characters):
//   - in the current folder (the game's), unless it is an installed game
//     folder (it holds kInstalledMarkerName): the game writes there, as it
//     always did;
//   - else (an installed game, or a folder that cannot be written) in the
//     user's data folder,
//     $XDG_DATA_HOME/<product title>, laid over the game folder
//     (platform::SetWriteOverlay), so the game reads one tree and every
//     change lands in the data folder; a line on stderr says so;
//   - else the box "Error" / "Executable path is not writable.  ..." names
//     the data folder, and the answer is false.
// Either way left-over files of saves cut short are removed from the place
// chosen and from the settings folder.
bool ProbeWritableFolder();

// The current folder holds kInstalledMarkerName on the disk.
bool IsInstalledGameFolder();

// The folder what the game writes lands in, as ProbeWritableFolder chose it:
// the data folder laid over the game folder, else the current folder.
std::string WritePlaceFolder();

// The command line exactly as WinMain received it; empty before.
const char* GetRawCommandLine();

// ---- Pump and window procedure -------------------------------------------------

void ProcessSystemEvents();
bool IsPumpBusy();

// Pumps, then clears the keyboard's pressed bits.
void ClearPressedKeysAfterPump();
// Pumps, clears the pressed bits, pumps, clears the held bits, pumps, empties
// the typed-character ring.
void ResetKeyboardAfterPump();

void MainWindowProc(const platform::Event& event);

// The special typed character of a key-down's virtual key; 0 for none.
int TranslateKeyToCharacter(int virtualKey);

// The window styles of the two screen modes.
void ApplyFullScreenWindowStyle();
void ApplyWindowedWindowStyle();

// The flags the window procedure and the pump keep.
bool IsWindowActive();
bool IsWindowMinimised();

// ---- The screen, as the window procedure sees it -------------------------------

class ScreenLink {
 public:
  virtual ~ScreenLink() = default;
  virtual bool IsFullScreen() const = 0;
  virtual void SetFullScreen(bool fullScreen) = 0;
  // Presents the last picture to the window again.
  virtual void Flip() = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
};

// The screen registers itself when it exists and removes itself (null) when
// it goes.
void SetScreenLink(ScreenLink* screen);
ScreenLink* GetScreenLink();
