// CMusicStream: one decoded track streamed through a looping ring.
//
// Model
//   - The ring holds 100000 bytes of the track's PCM (platform audio stream,
//     silence 0x80 for 8-bit data, 0 for 16-bit). Start fills it whole and
//     plays it looping; refill passes then write decoded bytes behind the
//     play cursor, only when at least 40000 bytes are free. A pass runs on
//     the timer thread every 50 ms ("Use Threaded Stream", default 1) or, in
//     the unthreaded mode or when the timer cannot start, at every Service.
//   - When the data ends, a looping track seeks back to 0 and goes on with
//     its first byte right after its last; a one-shot fills silence and
//     stops once the play cursor has passed its last byte (the drain).
//   - A second track may be queued and mixed into the first sample by sample
//     at a level (1: the current only, 0: the queued only); it must have the
//     current track's format. SwitchToNext makes it the current track.
//   - Start opens its track inside the file-hook pause "Stream sound"
//     (foundation/files/file_hook.h): the requested-file hook is not told.
//   - Start and QueueNext open their tracks as a load that gives way to
//     the installed files (foundation/files/outside_file.h): a player's
//     track laid over an installed one that does not open or is not all of
//     a sound (CSoundSource::IsWhole) is named once, kept, and the
//     installed track plays.
//   - Volume: -10000 for a stream volume of -3333 or less, else
//     clamp(master + stream volume, -10000, 0); the effects factor does not
//     apply.
//
// Threads
//   The pass and the main thread share the state through atomics: busy,
//   stop requested, playing and data ended are std::atomic bytes, the volume
//   and the mix level atomic values, the queued source an atomic pointer.
//   The busy byte is taken by compare-and-swap by whoever runs a pass or
//   swaps a decoder, so the two never touch the decoders, the ring or the
//   counters at once. To stop, the main thread raises the request, runs
//   passes until one has stopped the ring, kills the timer, waits for a
//   pass in flight and only then frees the decoders. A pass allocates
//   nothing of the engine's: the buffers and scratch blocks are sized before
//   the timer starts. However the process ends (exit() from anywhere, as
//   the window system's handler of a lost display does), an exit handler
//   kills every stream's timer, waiting for a pass in flight, before the
//   static destructors run; no timer starts after that.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "app/sound/sound_source.h"
#include "platform/audio/audio.h"
#include "platform/clock/timer.h"

class CMusicStream {
 public:
  static constexpr int32_t kRingBytes = 100000;
  static constexpr int32_t kRefillThreshold = 40000;
  static constexpr uint32_t kTimerPeriodMs = 50;
  static constexpr uint32_t kOpenFlags = 0x410;

  // Reads "Use Threaded Stream"; builds the state when the audio output is
  // open (without it every operation answers false or 0).
  CMusicStream();
  ~CMusicStream();
  CMusicStream(const CMusicStream&) = delete;
  CMusicStream& operator=(const CMusicStream&) = delete;

  bool Start(const char* name, int32_t offset, bool loop);
  void Stop();
  void Close();
  void Service();
  // Queues a track to mix in at the level. It starts at the current track's
  // position (so two versions of a piece stay in time), or at its own
  // beginning with from_start. False when it does not open, has another
  // format or nothing plays.
  bool QueueNext(const char* name, float level, bool from_start);
  bool SetMixLevel(float level);
  bool SwitchToNext();
  void SetVolume(int hundredths);
  int GetVolume() const;
  bool IsPlaying() const;

  bool HasState() const { return m_state != nullptr; }
  bool IsThreaded() const { return m_threaded; }
  bool IsTimerRunning() const;
  // The file name of the current track, empty when none.
  const CString& GetTrackName() const { return m_trackName; }

  // One refill pass (the timer's callback; the user value is the state).
  static void TimerProc(void* state);

 private:
  struct State;
  bool TakeBusy();
  void ReleaseBusy();
  void ApplyVolume();
  void DropSources();
  void RaiseStop();

  std::unique_ptr<State> m_state;
  bool m_threaded = true;
  CString m_trackName;
};
