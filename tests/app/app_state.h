// For fixtures of the layers above app that set up part of the app layer
// (a sound list, a screen) and put only some of it back as a fresh app
// context has it. A fixture that can make a whole fresh context
// (CAppContext as its first member) needs none of these.
#pragma once

#include "app/app_context.h"
#include "app/screen/screen_frame.h"

namespace apptest {

// The current context's screen as a fresh context has it, except that blits
// stay "Normal" at every brightness (no brightness blit source): no screen
// frame, full screen.
inline void FreshAppScreen() {
  DestroyScreenFrame();
  CAppContext& app = CAppContext::Current();
  app.m_Screen.fullScreen = true;
  app.m_Screen.created = false;
  SetScreenBlitTypeSource(nullptr);
}

// The window inactive and not minimised, the pump idle, no screen link, no
// application starting; the command line stays.
inline void FreshAppEntry() {
  CAppContext::Entry& entry = CAppContext::Current().m_Entry;
  entry.windowActive = false;
  entry.windowMinimised = false;
  entry.pumpBusy = false;
  entry.startingApplication = false;
  entry.screen = nullptr;
}

// The shutting-down flag cleared.
inline void FreshAppShutdown() { CAppContext::Current().m_Application.shuttingDown = false; }

}  // namespace apptest
