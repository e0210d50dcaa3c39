// CMusicMixer: the game's adaptive music. A song set (CMusicMixerData)
// names the full (mix 0), medium (1) and ambient (2) versions of one piece
// as files of the music list; the game asks for one mix at a time and the
// mixer cross-fades from the playing mix to the requested one on its own
// music stream.
//
// Model
// - Fields: the fade clock (seconds since the cross-fade began; at or above
//   the switch time when none runs, 0 at first), the song set in use, the
//   current mix (playing or fading in; 2 at first), the queued mix (the last
//   one asked for; 2 at first), the set-changed flag (a song index changed
//   since the last cross-fade began) and the stream (threading allowed).
// - The song of a mix: 0 full, 1 medium, 2 ambient, any other number index
//   0; its file is the music list's path of that index.
// - States: silent (the stream does not play: the next Update starts the
//   current mix's file without a fade), steady (a request for another file
//   queues it on the stream and starts a fade; a request for the playing
//   file changes nothing, except that a mix still queued from the last fade
//   is taken over without a fade) and fading (requests only change the
//   queued mix; the last one wins and is applied at the first Update after
//   the fade).
// - A fade within one set starts the incoming version at the playing
//   position; after a set change it starts at its beginning. A file the
//   stream cannot mix with the playing one (another format, or one that
//   does not open) stops the stream and starts at once: a hard cut. The
//   stream opens a queued file off the main thread and finds that out
//   when it takes the open: the update that sees the cut ends the fade.
// - An empty music list: ChangeMix answers false and Update only services
//   the stream.
// - Class record version 2.0, creatable; no file holds a mixer. Properties:
//   "Mixer Data" (the embedded song set), "Debug/Cur Song Index" and
//   "Debug/Qued Song Index" (read-only).
// - GetInstance builds the mixer on first use and has the sound device
//   delete it when the device shuts down.
//
// Threads: main thread only (the stream's refill timer aside).
#pragma once

#include <cstdint>
#include <memory>

#include "app/sound/streaming/music_stream.h"
#include "game/backgrounds/music_mixer_data.h"
#include "objects/classes/object.h"

class CMusicMixer : public CObject {
  DECLARE_CLASS_INFO(CMusicMixer)
 public:
  enum { kFullMix = 0, kMediumMix = 1, kAmbientMix = 2 };

  CMusicMixer();
  ~CMusicMixer() override;

  static CMusicMixer* GetInstance();
  // Deletes the instance (the sound device's shutdown callback).
  static void DeleteInstance();
  // The instance when it exists, else null (nothing is built).
  static CMusicMixer* PeekInstance();

  // Stores the index for mix 0, 1 or 2; true (and the set-changed flag)
  // when it differs from the stored one. Another mix number does nothing.
  bool SetSong(int32_t mix, int32_t songIndex);
  // Takes over the set's three song indices and its switch time.
  void SetMixerData(const CMusicMixerData& data);
  bool SetMix(int32_t mix) { return ChangeMix(mix); }
  // True when the request changed something.
  bool ChangeMix(int32_t mix);
  // Advances the cross-fade and keeps the stream alive; once per update.
  void Update(float seconds);

  int32_t GetSongIndex(int32_t mix) const;
  int32_t GetCurrentMix() const { return m_CurrentMix; }
  int32_t GetQueuedMix() const { return m_QueuedMix; }
  float GetFadeClock() const { return m_FadeClock; }
  bool IsFading() const { return m_FadeClock < m_MixerData.m_NumSecondsToSwitch; }
  bool IsSetChanged() const { return m_SetChanged != 0; }
  const CMusicMixerData& GetMixerData() const { return m_MixerData; }
  CMusicStream& GetStream() { return *m_Stream; }

 private:
  float m_FadeClock = 0.0f;
  CMusicMixerData m_MixerData;
  int32_t m_CurrentMix = kAmbientMix;
  int32_t m_QueuedMix = kAmbientMix;
  uint8_t m_SetChanged = 0;
  std::unique_ptr<CMusicStream> m_Stream;
};

void RegisterMusicClasses();
