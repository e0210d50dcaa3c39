// CGameBase: the application object the main loop runs.
//
// Model
//   - One object exists at a time, reachable through the application
//     pointer (GetApplication): set by the constructor, cleared by the
//     destructor and by the window's shut-down. The main loop and the
//     window procedure test the pointer for null before every use.
//   - This is the part of the application object that program entry uses:
//     the loop tells it each pass whether the window is active
//     (SetWindowActive) and runs Tick while it is; the window procedure
//     tells it about activation (SetActive) and resets its frame rates.
//     The fixed time step, update, draw and the engine half of start-up and
//     shut-down build on it; until then Tick runs nothing.
//   - The shutting-down flag is set once the process has begun to end and is
//     never cleared.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CGameBase {
 public:
  CGameBase();
  virtual ~CGameBase();
  CGameBase(const CGameBase&) = delete;
  CGameBase& operator=(const CGameBase&) = delete;

  // The activation the window procedure reports (active and not minimised).
  // False when the value equals the stored one; otherwise stores it, true.
  virtual bool SetActive(bool active);
  bool IsActive() const { return m_Active; }

  // One main-loop pass; the loop ignores the result.
  float Tick();
  // Written by the main loop every pass: window active and not minimised.
  void SetWindowActive(bool active) { m_WindowActive = active; }
  bool IsWindowActive() const { return m_WindowActive; }
  void ResetFrameRates();

  // The count of drawn frames; the slide show's passes add to it too.
  void CountDrawnFrame() { ++m_FramesDrawn; }
  int32_t GetFramesDrawn() const { return m_FramesDrawn; }

 private:
  int32_t m_FramesDrawn = 0;
  bool m_WindowActive = false;
  bool m_Active = true;
};

// The application pointer; null while no application object exists.
CGameBase* GetApplication();
void ClearApplicationPointer();

void SetShuttingDown();
bool IsShuttingDown();
