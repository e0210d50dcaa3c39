// CPlatformContext: the state of the platform layer, one owner for it.
//
// Model
// - The context owns the clipboard's store (the formats put since the
//   desktop text last changed), the keeper's memory of the player's own
//   files (each kind's read check, the entry this run read or last saved at
//   each name; platform/filesystem/own_files.h) and the null back-end's scripted state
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

#include <cstdint>
#include <functional>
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

  // ---- The player's own files (platform/filesystem/own_files.cpp) ----
  struct OwnFiles {
    // The file at a name as a save or a read left it.
    struct Identity {
      uint64_t device = 0;
      uint64_t inode = 0;
      int64_t size = 0;
      int64_t mtime_ns = 0;
      bool operator==(const Identity&) const = default;
    };
    struct Entry {
      bool known = false;  // `identity` is what this run read or last saved there
      Identity identity;
      std::string target;  // the file the name leads to (itself, or a link's target), as a save replaces it
    };
    OwnFiles();
    std::mutex mutex;
    std::map<std::string, Entry> entries;  // by the name's full path, its last component not followed
    std::map<int, std::function<std::string(const std::string&)>> readChecks;  // by kind
  } m_OwnFiles;
};
