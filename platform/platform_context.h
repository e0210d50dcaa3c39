// CPlatformContext: the state of the platform layer, one owner for it.
//
// Model
// - The context owns the clipboard's store (the formats put since the
//   desktop text last changed) and the null back-end's scripted state
//   (window, screen, audio, joysticks, the fake clock and its timers, the
//   desktop services' records and failures; platform/null/null_state.h).
// - The program makes one first of all contexts and drops it last. A test
//   may make a fresh one over the program's: contexts stack, the constructor
//   makes the new one current and the destructor makes the one it replaced
//   current again.
// - Current() answers the current context; when none was made, a default one
//   is made on first use and kept until the process ends, so static objects
//   and threads that outlive main still find it.
// - The back-end table, the open devices (screen, audio, music stream), the
//   file-system caches and the exit handler stay process-wide: the audio
//   callback and the music timer run on their own threads until the exit
//   handler stops them, after every context is gone.
//
// Threads: contexts are made and dropped on the main thread while no other
// thread of the program runs; Current() may be called from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/null/null_state.h"

class CPlatformContext {
 public:
  CPlatformContext();
  ~CPlatformContext();
  CPlatformContext(const CPlatformContext&) = delete;
  CPlatformContext& operator=(const CPlatformContext&) = delete;

  static CPlatformContext& Current();

  // ---- Null back-end ----
  platform::null_backend::State m_Null;

  // ---- Clipboard ----
  struct Clipboard {
    std::mutex mutex;
    std::map<std::string, std::string> store;  // lower-case format name -> bytes
    std::optional<std::string> published;      // set while the desktop text is ours
  } m_Clipboard;

 private:
  CPlatformContext* m_Replaced;
};
