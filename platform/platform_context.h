// CPlatformContext: the state of the platform layer, one owner for it.
//
// Model
// - The context owns the clipboard's store (the formats put since the
//   desktop text last changed) and the null back-end's scripted state
//   (window, screen, audio, joysticks, the fake clock and its timers, the
//   desktop services' records and failures; platform/null/null_state.h).
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h). The program makes one first of all contexts
//   and drops it last; a test may make a fresh one over the program's.
// - The back-end table, the open devices (screen, audio, music stream), the
//   file-system caches and the exit handler stay process-wide: the audio
//   callback and the music timer run on their own threads until the exit
//   handler stops them.
//
// Threads: contexts are made and dropped on the main thread while no other
// thread of the program runs; Current() may be called from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/layer_context.h"
#include "platform/null/null_state.h"

class CPlatformContext : public CLayerContext<CPlatformContext> {
 public:
  static constexpr char kLayerName[] = "platform";

  // ---- Null back-end ----
  platform::null_backend::State m_Null;

  // ---- Clipboard ----
  struct Clipboard {
    std::mutex mutex;
    std::map<std::string, std::string> store;  // lower-case format name -> bytes
    std::optional<std::string> published;      // set while the desktop text is ours
  } m_Clipboard;
};
