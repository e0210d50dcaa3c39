// CDemoRecorder: records the game's drawing and sounds frame by frame into
// the draw stream and plays a recording back into a frame without running
// the game.
//
// Model
// - One instance (GetInstance), built on first use; it owns the only
//   draw stream, which selects every registered stream handler when the
//   recorder is built (the gameplay and brick handlers register with their
//   layers' classes, so those are registered first).
// - States: recording (0), playing (1), idle (2, the start).
// - While recording, the stream is the draw-stream recording of gameplay
//   (SetDrawStreamRecording): sprite, list, effect, spark and sound writers
//   append their messages, and EndFrame closes each drawn frame's block with
//   "!EndOfFrameBlockReader". A recording begins with
//   "!CDemoRecorder::ReInitFromStream", and both sides empty their
//   dictionaries right after it.
// - A saved recording ("Demo.Demo" for the key commands) is the stream's
//   bytes from 0 to its length, no header of its own.
// - While playing, the target frame is the draw-stream playback frame
//   (SetDrawStreamPlaybackFrame); PlayFrame replays one frame block per
//   call, so a replay draws exactly what was drawn, frame for frame. At the
//   end of the data the recorder goes idle and calls the end callback.
// - The ship's arcs are recorded by their end points only and bent at
//   random when drawn: starting a recording and starting a playback both
//   reset the arcs' own generator, so a replay draws them as recorded.
// - Recordings open through the gate for files from outside (foundation/
//   files/outside_file.h). A file that is not there changes nothing; one
//   that is refused there (a folder, a pipe, over the size limit) changes
//   nothing either, and its reason is kept as a problem (below). A
//   recording damaged inside never ends the game: while a frame plays, whatever the message stream
//   or the catalogs would end the program with (a message or item it does
//   not know, a count out of bounds) is refused, and a message that reads
//   no data or is cut off by the end of the data counts as damage too. The
//   playback then ends at once (idle, the end callback) with the problem
//   kept for the caller (TakePlaybackProblem): the file that did not read
//   (the clip of a commercial, by where the damage lies) and what did not
//   read, also written on the error output.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/messages/message_stream.h"
#include "foundation/text/string.h"
#include "platform/filesystem/own_files.h"

class CCallback;
class CFrameInterface;

class CDemoRecorder {
 public:
  enum State : int32_t { kRecording = 0, kPlaying = 1, kIdle = 2 };

  // The recorder, built on first call.
  static CDemoRecorder& GetInstance();

  // ---- Recording ----
  // From idle only: the stream is cleared, starts with the re-initialisation
  // message, and gameplay's writers append to it from now on.
  void StartRecording();
  // From recording only: idle; nothing is written.
  void StopRecording();
  // Idle and a name given: the stream's bytes are written to the file (the
  // flags with FILE_CREATE | FILE_WRITE added), whole. What stands at the
  // name and is no file to save a demo to (a folder, a pipe, a link to
  // nothing or to /proc) is first moved aside by the keeper of the player's
  // own files (platform/filesystem/own_files.h); `way` (when given) gets
  // what was moved, or why it could not be. False when nothing was written
  // (the system's reason then in platform::LastFileError, unless the entry
  // could not be moved).
  bool SaveRecording(const char* name, uint32_t flags, platform::OwnSaveWay* way = nullptr);
  // While recording: the frame's block ends ("!EndOfFrameBlockReader").
  void EndFrame();

  // ---- Playing ----
  // Plays the file into the frame (not owned). False, changing nothing,
  // when the file does not open; playing (even an empty file) otherwise.
  bool PlayFile(CFrameInterface* frame, const char* name, uint32_t flags);
  // Queues another file behind the data being played (without its handler
  // count when unread data remains). False when it does not open.
  bool AppendClip(const char* name, uint32_t flags);
  // While playing: replays the next frame block; at the end of the data
  // the recorder goes idle and the end callback runs.
  void PlayFrame();
  // Idle at once; the end callback runs.
  void StopPlaying();
  // The callback run when a playback ends (owned; replaces and deletes the
  // one held before; null for none).
  void SetEndCallback(CCallback* callback);
  // Why the last playback ended early ("FILE: what did not read"), once;
  // empty when it did not (it ran to its end or was stopped).
  CString TakePlaybackProblem();

  // ---- State ----
  State GetState() const { return m_State; }
  CMessageStream& GetStream() { return m_Stream; }
  CFrameInterface* GetTargetFrame() const { return m_Target; }

  // Called by the end-of-frame handler.
  void MarkEndOfFrame() { m_EndOfFrame = true; }

 private:
  // Made and dropped by the shell context (GetInstance).
  friend struct std::default_delete<CDemoRecorder>;
  CDemoRecorder();
  ~CDemoRecorder();
  // The draw-stream hooks of gameplay follow the state.
  void ApplyState(State state);
  void RunEndCallback();
  // The handler of the message being read, by name.
  const char* HandlerName() const;
  // The files being played, where each begins in the stream.
  void NoteFile(const char* name);
  // The file whose bytes hold the stream's byte `at` (the last for a
  // position past the end).
  const CString& FileAt(uint32_t at) const;
  // Keeps the problem with the name of the file that holds byte `at` and
  // writes it on the error output; the playback ends after the frame.
  void NoteDamage(const CString& what, uint32_t at);
  // Keeps why a file was refused before a byte of it was read (a folder, a
  // pipe, a file over the recordings' size limit) and writes it on the
  // error output.
  void NoteRefusedFile(const char* name, const CString& refusal);

  State m_State = kIdle;
  CMessageStream m_Stream;
  CFrameInterface* m_Target = nullptr;  // not owned
  std::unique_ptr<CCallback> m_EndCallback;
  bool m_EndOfFrame = false;
  struct PlayedFile {
    uint32_t start = 0;
    CString name;
  };
  std::vector<PlayedFile> m_Files;
  CString m_Problem;
};
