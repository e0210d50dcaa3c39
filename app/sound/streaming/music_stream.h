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
//   - Start and QueueNext only ask for their track: it is opened, and its
//     first ring of PCM decoded (from the offset), on a thread of its own
//     (platform::BackgroundWork), so the pass that asks never waits on the
//     disk. A later Service takes what the open found: the track starts, or
//     is queued, then. One open runs at a time; later asks wait behind it,
//     and a Start (or Stop) drops every open asked before it, a QueueNext
//     the next track asked before it. From the ask until the open is taken
//     IsPlaying answers true; a start whose track does not open leaves the
//     stream stopped and TakeStartFailure answers true once.
//   - The open reads the disk path the main thread resolved, a player's
//     file laid over an installed one through the gate of the player's
//     files (ReadDiskPathOnAnyThread). A track only the mounted archives
//     hold is opened on the main thread (a member of an archive already
//     open) and decoded on the open's thread. Back on the main thread, a
//     player's track that was refused, does not open or is not all of a
//     sound (CSoundSource::IsWhole) is named once and kept
//     (foundation/files/outside_file.h), and the installed track of its
//     name is opened the same way; the package's own plays what it holds.
//   - A queued track of another format than the current one replaces it
//     from its beginning (a hard cut, looping as the current one did); one
//     that does not open stops the stream. A SwitchToNext while the queued
//     track is still opening mixes it in alone (level 0) when it comes.
//   - Volume: -10000 for a stream volume of -3333 or less, else
//     clamp(master + stream volume, -10000, 0); the effects factor does not
//     apply.
//
// Threads
//   An open's thread owns its request and what it finds until the main
//   thread takes its answer (BackgroundWork's join); it touches no context
//   and nothing of the ring. The pass and the main thread share the state
//   through atomics: busy, stop requested, playing and data ended are
//   std::atomic bytes, the volume and the mix level atomic values, the
//   queued source an atomic pointer.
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
#include <vector>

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

  // Stops what plays and asks for the track (see the model). False when
  // nothing can play (no state, no audio output, an empty name).
  bool Start(const char* name, int32_t offset, bool loop);
  // Stops the ring and drops every open asked.
  void Stop();
  void Close();
  // Refills the ring in the unthreaded mode, frees the decoders after a
  // stop and takes an open that has ended.
  void Service();
  // Asks for a track to mix in at the level. It starts at the current
  // track's position (so two versions of a piece stay in time), or at its
  // own beginning with from_start. False when nothing plays (or starts).
  bool QueueNext(const char* name, float level, bool from_start);
  // Waits for every open asked and takes it, as Service does once each has
  // ended; for a caller that needs the track now (not a pass in play).
  // Whether the stream plays then.
  bool FinishOpening();
  // True once after a start whose track did not open.
  bool TakeStartFailure();
  // True once after a queued track of another format replaced the current
  // one (the hard cut of the model).
  bool TakeCutOver();
  // Whether an open is asked and not taken yet.
  bool IsOpening() const { return m_opening != nullptr || !m_waiting.empty(); }
  bool SetMixLevel(float level);
  bool SwitchToNext();
  void SetVolume(int hundredths);
  int GetVolume() const;
  // The ring plays, or a start's open is under way.
  bool IsPlaying() const;

  bool HasState() const { return m_state != nullptr; }
  bool IsThreaded() const { return m_threaded; }
  bool IsTimerRunning() const;
  // The file name of the current track, empty when none.
  const CString& GetTrackName() const { return m_trackName; }

  // One refill pass (the timer's callback; the user value is the state).
  static void TimerProc(void* state);

  struct TrackOpen;
  // The work of an open, on its own thread (see the model).
  static void OpenOffTheMainThread(TrackOpen& open);

 private:
  struct State;
  bool TakeBusy();
  void ReleaseBusy();
  void ApplyVolume();
  void DropSources();
  void RaiseStop();
  bool IsRingPlaying() const;
  void ServiceRing();
  void StopRing();
  bool IsStartAsked() const;
  void DropOpens(bool starts_too);
  void Ask(std::unique_ptr<TrackOpen> open);
  void Launch(std::unique_ptr<TrackOpen> open);
  void TakeOpens(bool wait);
  void Finish(std::unique_ptr<TrackOpen> open);
  void Retry(std::unique_ptr<TrackOpen> open);
  void Failed(const TrackOpen& open);
  void StartWith(TrackOpen& open);
  void InstallNext(TrackOpen& open);

  std::unique_ptr<State> m_state;
  bool m_threaded = true;
  bool m_startFailed = false;
  bool m_cutOver = false;
  CString m_trackName;
  // The open under way, and those asked after it, in order.
  std::unique_ptr<TrackOpen> m_opening;
  std::vector<std::unique_ptr<TrackOpen>> m_waiting;
};
