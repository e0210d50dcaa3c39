// The sound device and sound effects.
//
// Model
//   - One CSoundDevice per app context (GetSoundDevice, app/app_context.h)
//     keeps the playing list (sounds started and not yet found finished; not
//     owned, each sound at most once), the channel limit (16 at
//     construction; the options set 32 or 5), the master volume and the
//     effects factor, a tick counted once per game update, load statistics
//     and the shutdown callbacks.
//   - A CSound is one sound effect. Its data loads at once or deferred (only
//     the name is kept until the data is needed). When a sound asked to play
//     with flag bit 0 is still playing, the first free sound along its copy
//     chain (sound, child, child's child...) plays instead; the chain grows
//     by one copy when all are busy. A sound owns its chain; a copy shares
//     the sample data of the sound it was made from and has data size 0.
//   - A deferred sound whose file is still being read ahead on another
//     thread stays deferred (the main thread never waits on the disk): its
//     play waits in the device and is made at the first update after the
//     file is read.
//   - At most one copy per sound is handed out per device tick, so a burst
//     of plays within one update starts the sound and at most one copy.
//   - Effect volume (hundredths of a dB): trunc(f x (clamp(M, -10000, 0) +
//     3333) - 3333) for master M and factor f; any volume below -3332 is
//     silence (-10000). It is worked out when a sound is loaded, copied or
//     played; sounds already playing keep theirs.
//   - CSoundDevice and CSound are abstract; CMixerSoundDevice and
//     CMixerSound (mixer_sound.h) play through the platform's mixer.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/text/string.h"

class CSound;

using SoundShutdownCallback = void (*)();

class CSoundDevice {
 public:
  CSoundDevice();
  virtual ~CSoundDevice();
  CSoundDevice(const CSoundDevice&) = delete;
  CSoundDevice& operator=(const CSoundDevice&) = delete;

  // ---- Device operations ----
  // Opens the output; true when sound is available.
  virtual bool Init() = 0;
  // Runs and forgets the shutdown callbacks, then closes the output.
  virtual void Shutdown();
  virtual void AddShutdownCallback(SoundShutdownCallback callback);
  // A new, initialised sound of the device's kind.
  virtual std::unique_ptr<CSound> CreateSound() = 0;
  // Stores the flag; true when the open output took the new format.
  virtual bool SetStereo(bool stereo) = 0;

  // ---- Settings and tick ----
  void Tick() { ++m_tick; }
  uint32_t GetTick() const { return m_tick; }
  void SetChannelLimit(int limit) { m_channelLimit = limit; }
  int GetChannelLimit() const { return m_channelLimit; }
  void SetEffectsFactor(float factor) { m_effectsFactor = factor; }
  float GetEffectsFactor() const { return m_effectsFactor; }
  void SetMasterVolume(int volume) { m_masterVolume = volume; }
  int GetMasterVolume() const { return m_masterVolume; }
  bool IsStereo() const { return m_stereo; }
  // The volume an effect plays at now.
  int GetEffectVolume() const;

  // Release, then delete. The release result.
  bool DeleteSound(std::unique_ptr<CSound> sound);
  void RunShutdownCallbacks();

  // ---- The playing list ----
  // Counts the sounds reported playing; a sound found finished leaves the
  // list and the count starts over from the head.
  int CountPlayingSounds();
  CSound* GetFirstPlaying() const { return m_firstPlaying; }
  void PushPlaying(CSound* sound);   // at the head; the caller removed it first
  bool RemovePlaying(CSound* sound);  // false when it was not in the list

  // ---- Plays waiting for their data ----
  // A sound whose file is still being read ahead (foundation/files/
  // read_ahead.h) is not read on the main thread: its play waits here and
  // is made by the first PlayWaitingSounds that finds its data read, at the
  // flags of its last play. A stop, a stop of all and the sound's release
  // forget it.
  void WaitForData(CSound* sound, uint32_t flags);
  bool ForgetWaiting(CSound* sound);  // false when it was not waiting
  void PlayWaitingSounds();
  void ForgetAllWaiting() { m_waiting.clear(); }
  bool IsWaitingForData(const CSound* sound) const;

  // ---- Statistics ----
  void CountLoad(int32_t bytes);
  void CountUnload(int32_t bytes);
  int GetSoundsLoaded() const { return m_soundsLoaded; }
  int GetPeakSoundsLoaded() const { return m_peakSoundsLoaded; }
  int64_t GetBytesLoaded() const { return m_bytesLoaded; }
  int64_t GetPeakBytesLoaded() const { return m_peakBytesLoaded; }

 protected:
  bool m_stereo = false;

 private:
  int m_channelLimit = 16;
  uint32_t m_tick = 1;
  CSound* m_firstPlaying = nullptr;
  std::vector<std::pair<CSound*, uint32_t>> m_waiting;  // plays waiting for their data, in order asked
  int m_soundsLoaded = 0;
  int m_peakSoundsLoaded = 0;
  int64_t m_bytesLoaded = 0;
  int64_t m_peakBytesLoaded = 0;
  float m_effectsFactor = 0.0f;
  int m_masterVolume = 0;
  std::vector<SoundShutdownCallback> m_shutdownCallbacks;
};

// The current app context's device: the one SetSoundDevice installed, else
// the context's mixer device (built on first use, not opened).
CSoundDevice* GetSoundDevice();
void SetSoundDevice(CSoundDevice* device);

// The effect volume rule, and the buffer volume of a volume.
int EffectVolume(int master, float factor);
inline int BufferVolume(int volume) { return volume < -3332 ? -10000 : volume; }

class CSound {
 public:
  CSound() = default;
  virtual ~CSound();
  CSound(const CSound&) = delete;
  CSound& operator=(const CSound&) = delete;

  // ---- Sound operations ----
  // Resets the fields: not looping, not loaded, data size 0, rates 22050,
  // pan 0, last copy tick 0, no pending name, no deferred copy, no chain.
  virtual bool Init();
  // Makes this sound a copy of the source (Sound_Copy, then the shared data).
  virtual bool CopyFrom(CSound* source) = 0;
  // Flag bit 0: play a copy when this sound is busy.
  virtual bool Play(uint32_t flags) = 0;
  virtual bool SetVolume(int hundredths) = 0;
  // 100 .. 100000 Hz; other rates are ignored.
  virtual bool SetFrequency(int hz) = 0;
  // False when the pan is the stored one.
  virtual bool SetPan(int pan) = 0;
  // Whether it was playing.
  virtual bool Stop();
  // Frees the data, the pending name and the copy chain.
  virtual bool Release();
  virtual bool IsPlaying() = 0;
  // Reads a sound file into the sound's data. The name and its profiler
  // section "SoundLaod" keep the engine's own spelling (the sound source's
  // read is "SoundLoad"): not a typo to mend.
  virtual bool SoundLaod(const char* name, uint32_t flags) = 0;

  // ---- Loading ----
  // deferred: keep only the name. False when a load now fails.
  bool Load(const char* name, bool looping, bool deferred, uint32_t flags);
  // Performs a pending load and a pending copy.
  void CommitDeferred();
  void SetLooping(bool looping) { m_looping = looping; }
  // IsPlaying; a sound found finished leaves the playing list.
  bool UpdatePlaying();

  // ---- State ----
  bool IsLooping() const { return m_looping; }
  bool IsLoaded() const { return m_loaded; }
  int32_t GetDataSize() const { return m_dataSize; }
  int GetRate() const { return m_rate; }
  int GetBaseRate() const { return m_baseRate; }
  int GetPan() const { return m_pan; }
  bool HasPendingLoad() const { return !m_pendingName.IsEmpty(); }
  CSound* GetDeferredCopySource() const { return m_deferredCopySource; }
  CSound* GetChildCopy() const { return m_childCopy.get(); }
  int GetChainLength() const;  // copies behind this sound
  CSound* m_nextPlaying = nullptr;  // link of the device's playing list
  uint32_t m_lastCopyTick = 0;

 protected:
  // Takes over the device-independent fields of a source (Sound_Copy).
  void TakeFieldsOf(const CSound& source);

  int32_t m_dataSize = 0;
  CString m_pendingName;
  CSound* m_deferredCopySource = nullptr;
  bool m_looping = false;
  bool m_loaded = false;
  int m_rate = 22050;
  int m_baseRate = 22050;
  int m_pan = 0;
  std::unique_ptr<CSound> m_childCopy;

  friend bool Sound_Copy(CSound* sound, CSound* source);
  friend CSound* Sound_GetAnAvailableCopy(CSound* sound);
};

// ---- Device-independent steps ----

// Removes the sound from the playing list, checks the channel limit, loads
// deferred data (or leaves the play waiting while its file is read ahead),
// takes the copy path (flag bit 0, busy sound), refuses to
// restart a playing loop, sets the effect volume and puts the sound at the
// head of the list. True when the caller should start the sound's buffer.
bool PlaySound(CSound* sound, uint32_t flags);
// The sound of the chain to play, or null (a copy already handed out this
// tick).
CSound* Sound_GetAnAvailableCopy(CSound* sound);
// Makes `sound` a copy of `source` (fields only); false when the source
// still waits for its data (the copy is then made at the next commit).
bool Sound_Copy(CSound* sound, CSound* source);
// Stops the head of the playing list until it is empty; true.
bool Sound_StopAllSounds();
bool Sound_RemoveFromPlayingList(CSound* sound);
