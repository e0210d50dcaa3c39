// The requested-file hook: who wants to learn which files the program asks
// for sets one function, and CFile::Open tells it every name it is asked to
// open (before the search, so names that are not found are told too).
//
// Model
//   - No hook is set at start; setting one answers the one it replaces.
//   - A pause keeps the opens made inside it from the hook. Pauses nest:
//     BeginFileHookPause(phase) opens one and names its phase,
//     EndFileHookPause closes the innermost; an end without a begin does
//     nothing. The music stream opens each track inside the pause
//     "Stream sound", so tracks streamed in the background are not told as
//     files the program requested.
//   - Pauses belong to the thread that opened them: a pause on the main
//     thread never hides an open made on another thread. The hook itself is
//     called on the thread that opens the file.
#pragma once

#include <cstdint>

using RequestedFileHook = void (*)(const char* name, uint32_t flags);

// Sets the hook (null: none); answers the previous one.
RequestedFileHook SetRequestedFileHook(RequestedFileHook hook);

void BeginFileHookPause(const char* phase);
void EndFileHookPause();
// The phase of this thread's innermost pause, or null when none is open.
const char* GetFileHookPausePhase();

// Tells the hook about an open unless this thread is in a pause.
void ReportRequestedFile(const char* name, uint32_t flags);

// Opens a pause for the life of the object.
class CFileHookPause {
 public:
  explicit CFileHookPause(const char* phase) { BeginFileHookPause(phase); }
  ~CFileHookPause() { EndFileHookPause(); }
  CFileHookPause(const CFileHookPause&) = delete;
  CFileHookPause& operator=(const CFileHookPause&) = delete;
};
