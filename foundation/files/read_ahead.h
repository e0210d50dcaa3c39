// Files read ahead: the bytes of files the main thread will open later,
// read on a thread of their own, so that the open that wants them finds them
// in memory and the main thread never waits on the disk for them.
//
// Model
//   - ReadFilesAhead asks for files by the names CFile opens them by (base
//     relative, or disk paths). Each is resolved on the main thread, where
//     the base folder lives (the base-joined path, then the name as given),
//     and the batch is read on a thread of its own (platform::BackgroundWork)
//     through ReadDiskPathOnAnyThread: a player's file laid over an
//     installed one through the gate of the player's files, an installed one
//     read whole. A name asked before is not asked again. One batch is read
//     at a time; a later ask waits behind it. (A member of the mounted
//     archives is read from its archive where it lies, as before: the
//     archive is open already.)
//   - Only files of at most kReadAheadMostBytes are read ahead; a larger
//     one is left to its open, as is one the gate refuses or nothing at all:
//     the open then reads the disk as it always did, and a refusal is named
//     when the file is first opened, not when it was read ahead.
//   - TakeFilesReadAhead, on the main thread (every update of the game),
//     takes a batch that has ended: its files are held in memory from then
//     on (as they were when read; until the run ends for a file never
//     opened), and the next batch starts.
//   - CFile's disk step of a plain read (no size limit of the caller's, not
//     a player's own file, not an archive) takes a held file instead of
//     opening the disk: once, the bytes then belong to that open, and a
//     later open reads the disk again. A player's file is counted as read
//     there (NotePlayersFileRead, CountPlayersFolderRead), as if the open had
//     read it, so the give-way of the load it is read in stands.
//   - IsReadAheadPending: the file was asked and its batch not taken yet. A
//     reader that must not wait on the disk leaves its load until then (a
//     sound's first play).
//   - FinishReadingAhead waits for every batch asked and takes it: for a
//     caller that needs the files now (not a pass in play).
//
// Threads: main thread. A batch's thread owns the batch (the names resolved
// before it started, the bytes it reads) until the main thread takes its
// answer; it touches no context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "foundation/text/string.h"

// The largest file read ahead.
inline constexpr int64_t kReadAheadMostBytes = 8 * 1024 * 1024;

// Asks for the files (see the model).
void ReadFilesAhead(const std::vector<CString>& names);
// Takes a batch that has ended, if any, and starts the next.
void TakeFilesReadAhead();
// Waits for every batch asked and takes it.
void FinishReadingAhead();
// Whether the file of that name (opened with these flags) is asked and not
// taken yet.
bool IsReadAheadPending(const char* name, uint32_t flags);
// CFile's side: the held file at the disk path, now the caller's, or null;
// a player's file is counted as read.
std::unique_ptr<CFileStream> TakeFileReadAhead(const char* diskPath);
// Whether any file is held or asked (CFile asks nothing more when none is).
bool AreFilesReadAhead();
