// The software mixer behind platform/audio/audio.h, shared by both back-ends.
//
// The mixer owns voices and streams in slot tables; an id is the slot index
// plus one in its low 16 bits and a generation count above them, so a stale
// id never reaches a reused slot. Every operation but Mix's caller runs
// under the mixer's mutex; Mix takes it itself. Stream rings are written
// outside the lock by their producer (see audio.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"

namespace platform::detail {

struct MixVoice {
  uint32_t id = 0;  // 0: free slot
  AudioPcmRef pcm;
  uint64_t position = 0;  // frames, 32.32 fixed point
  uint64_t step = 0;      // frames per output frame, 32.32
  uint32_t rate = 0;
  int32_t volume = 0;
  int32_t pan = 0;
  AudioGains gains{65536, 65536};
  bool playing = false;
  bool loop = false;
};

struct MixStream {
  uint32_t id = 0;
  AudioPcm format;  // no bytes
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> ring;
  // Absolute byte counters. The mixer plays the ring byte of position p when
  // valid_from <= p < published, silence otherwise; played only grows.
  std::atomic<uint64_t> played{0};
  std::atomic<uint64_t> published{0};
  std::atomic<uint64_t> valid_from{0};
  uint32_t fraction = 0;  // part of a frame already played, 0.32
  uint64_t step = 0;      // frames per output frame, 32.32
  int32_t volume = 0;
  AudioGains gains{65536, 65536};
  std::atomic<bool> playing{false};
};

class Mixer {
 public:
  std::mutex mutex;
  uint32_t output_rate = 0;  // 0: closed
  bool stereo = true;
  uint32_t period_frames = 1024;
  std::vector<MixVoice> voices;
  std::vector<std::unique_ptr<MixStream>> streams;

  // Mixes `frames` interleaved stereo frames into `out` (takes the mutex).
  void Mix(int16_t* out, uint32_t frames);
  // Forgets every voice and stream (caller holds the mutex).
  void Clear();

  MixVoice* FindVoice(uint32_t id);
  MixStream* FindStream(uint32_t id);
  uint32_t AddVoice(MixVoice voice);
  uint32_t AddStream(std::unique_ptr<MixStream> stream);
  // Recomputes every step after an output-rate change.
  void RestepAll();
  uint64_t StepFor(uint32_t rate) const;

 private:
  void MixVoiceInto(MixVoice& v, uint32_t frames);
  void MixStreamInto(MixStream& s, uint32_t frames);
  std::vector<int32_t> m_acc;  // left, right per frame
  uint32_t m_generation = 0;
};

Mixer& GetMixer();

}  // namespace platform::detail
