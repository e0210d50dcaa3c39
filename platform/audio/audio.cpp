/*
 * Controls sound output by changing the shared mixer state behind GetMixer under its mutex, while
 * the mixing itself happens in the mixer. A non-zero output_rate marks the output as open: voices
 * and streams can be created only after OpenAudioOutput, and CloseAudioOutput clears the mixer.
 * Voices play a finished PCM clip, whereas streams play a ring that a producer keeps filling
 * through LockAudioStream, its own writes and UnlockAudioStream. The stream counters played,
 * published and valid_from are running byte totals; a total modulo the ring size gives the place
 * in the ring.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/audio_mixer.h"
#include "platform/backend.h"

namespace platform {
namespace {

using detail::GetMixer;
using detail::Mixer;
using detail::MixStream;
using detail::MixVoice;

}  // namespace

// ---- The output --------------------------------------------------------------

bool OpenAudioOutput(uint32_t rate, bool stereo) {
  // Rate 0 is refused because output_rate 0 stands for a closed output.
  if (rate == 0 || !Ops().accepts_audio_rate(rate)) return false;
  uint32_t period = 0;
  if (!Ops().open_audio_device(&period)) return false;
  Mixer& m = GetMixer();
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    m.output_rate = rate;
    m.stereo = stereo;
    m.period_frames = period;
    m.RestepAll();
  }
  // The device opened paused: it pulls only once the mixer has its format.
  Ops().resume_audio_device();
  return true;
}

// Changes only the mixer's format; the device is not reopened and period_frames keeps its value
// from the open. The open check takes and releases the mutex itself, so it has to come before the
// lock here.
bool SetAudioOutputFormat(uint32_t rate, bool stereo) {
  if (!IsAudioOutputOpen() || rate == 0 || !Ops().accepts_audio_rate(rate)) return false;
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.output_rate = rate;
  m.stereo = stereo;
  m.RestepAll();
  return true;
}

void CloseAudioOutput() {
  // The device is closed first, so the mixer is cleared when nothing pulls from it any more.
  Ops().close_audio_device();
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  m.output_rate = 0;
  m.Clear();
}

bool IsAudioOutputOpen() {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.output_rate != 0;
}

uint32_t GetAudioOutputRate() {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.output_rate;
}

bool IsAudioOutputStereo() {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.stereo;
}

uint32_t GetAudioPeriodFrames() {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  return m.period_frames;
}

// ---- Voices ------------------------------------------------------------------

AudioVoice CreateAudioVoice(AudioPcmRef pcm) {
  if (!pcm || !pcm->IsValid() || pcm->FrameCount() == 0) return kNoAudioVoice;
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (m.output_rate == 0) return kNoAudioVoice;
  MixVoice v;
  // The rate is read here because pcm is moved away two lines further on.
  v.rate = pcm->rate;
  v.step = m.StepFor(v.rate);
  v.pcm = std::move(pcm);
  return m.AddVoice(std::move(v));
}

AudioVoice DuplicateAudioVoice(AudioVoice source) {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  MixVoice* s = m.FindVoice(source);
  if (!s) return kNoAudioVoice;
  // The copy keeps the source's samples, rate, volume and pan, but starts stopped at the first
  // frame.
  MixVoice v = *s;
  v.position = 0;
  v.playing = false;
  return m.AddVoice(std::move(v));
}

void DestroyAudioVoice(AudioVoice voice) {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  // The slot is overwritten in place, so no other voice moves. An unknown handle is ignored.
  if (MixVoice* v = m.FindVoice(voice)) *v = MixVoice{};
}

namespace {
// Runs f on the voice with the mutex held and returns its answer, or false for an unknown handle.
// The mutex is not recursive, so f must not call the public functions here, which lock it again.
template <class F>
bool WithVoice(AudioVoice voice, F f) {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  MixVoice* v = m.FindVoice(voice);
  if (!v) return false;
  return f(m, *v);
}
template <class F>
bool WithStream(AudioStream stream, F f) {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  MixStream* s = m.FindStream(stream);
  if (!s) return false;
  return f(m, *s);
}
}  // namespace

bool SetAudioVoiceVolume(AudioVoice voice, int32_t hundredths) {
  return WithVoice(voice, [&](Mixer&, MixVoice& v) {
    v.volume = hundredths;
    // Gains depend on volume and pan together, so a change to either recomputes them from both
    // stored values.
    v.gains = AudioGainsFor(v.volume, v.pan);
    return true;
  });
}

bool SetAudioVoicePan(AudioVoice voice, int32_t pan) {
  return WithVoice(voice, [&](Mixer&, MixVoice& v) {
    v.pan = pan;
    v.gains = AudioGainsFor(v.volume, v.pan);
    return true;
  });
}

bool SetAudioVoiceRate(AudioVoice voice, uint32_t hz) {
  if (hz < 100 || hz > 100000) return false;
  return WithVoice(voice, [&](Mixer& m, MixVoice& v) {
    v.rate = hz;
    v.step = m.StepFor(hz);
    return true;
  });
}

bool SetAudioVoicePosition(AudioVoice voice, uint32_t frame) {
  return WithVoice(voice, [&](Mixer&, MixVoice& v) {
    // The upper 32 bits hold the frame, the lower 32 its fraction. A frame past the end is cut to
    // the frame count: 5000 in a clip of 1000 frames gives 1000, the end.
    v.position = uint64_t{std::min(frame, v.pcm->FrameCount())} << 32;
    return true;
  });
}

bool PlayAudioVoice(AudioVoice voice, bool loop) {
  return WithVoice(voice, [&](Mixer&, MixVoice& v) {
    // The position is left alone, so a stopped voice goes on from where it stood.
    v.loop = loop;
    v.playing = true;
    return true;
  });
}

bool StopAudioVoice(AudioVoice voice) {
  return WithVoice(voice, [&](Mixer&, MixVoice& v) {
    v.playing = false;
    return true;
  });
}

bool IsAudioVoicePlaying(AudioVoice voice) {
  return WithVoice(voice, [&](Mixer&, MixVoice& v) { return v.playing; });
}

// ---- Streams -----------------------------------------------------------------

AudioStream CreateAudioStream(const AudioPcm& format, uint32_t ring_bytes) {
  // The ring must hold whole frames, so that a frame never straddles its end.
  if (!format.IsValid() || ring_bytes == 0 || ring_bytes % format.FrameBytes() != 0) return kNoAudioStream;
  auto s = std::make_unique<MixStream>();
  s->format.channels = format.channels;
  s->format.bits = format.bits;
  s->format.rate = format.rate;
  s->size = ring_bytes;
  s->ring = std::make_unique<uint8_t[]>(ring_bytes);
  // Silence is 0x80 in unsigned 8-bit samples and 0 otherwise.
  std::memset(s->ring.get(), format.bits == 8 ? 0x80 : 0, ring_bytes);
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (m.output_rate == 0) return kNoAudioStream;
  s->step = m.StepFor(format.rate);
  return m.AddStream(std::move(s));
}

void DestroyAudioStream(AudioStream stream) {
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> lock(m.mutex);
  // The low 16 bits of a handle are the slot number plus one; FindStream has checked the handle
  // before it is used as an index.
  if (m.FindStream(stream)) m.streams[(stream & 0xFFFFu) - 1].reset();
}

bool PlayAudioStream(AudioStream stream) {
  return WithStream(stream, [](Mixer&, MixStream& s) {
    s.playing.store(true);
    return true;
  });
}

bool StopAudioStream(AudioStream stream) {
  return WithStream(stream, [](Mixer&, MixStream& s) {
    s.playing.store(false);
    return true;
  });
}

bool IsAudioStreamPlaying(AudioStream stream) {
  return WithStream(stream, [](Mixer&, MixStream& s) { return s.playing.load(); });
}

bool SetAudioStreamPosition(AudioStream stream, uint32_t byte) {
  return WithStream(stream, [&](Mixer&, MixStream& s) {
    uint32_t ba = s.format.FrameBytes();
    // Cut to the last byte, then rounded down to a frame start: byte 5000 in a ring of 1000 with
    // 4-byte frames gives 999 / 4 * 4 = 996.
    uint64_t p = uint64_t{std::min(byte, s.size - 1) / ba * ba};
    // With all three totals equal nothing counts as published, so bytes queued before the move are
    // dropped until the next Unlock.
    s.played.store(p, std::memory_order_release);
    s.published.store(p, std::memory_order_release);
    s.valid_from.store(p, std::memory_order_release);
    s.fraction = 0;
    return true;
  });
}

bool SetAudioStreamVolume(AudioStream stream, int32_t hundredths) {
  return WithStream(stream, [&](Mixer&, MixStream& s) {
    s.volume = hundredths;
    s.gains = AudioGainsFor(hundredths, 0);
    return true;
  });
}

bool GetAudioStreamCursors(AudioStream stream, uint32_t* play, uint32_t* write) {
  return WithStream(stream, [&](Mixer& m, MixStream& s) {
    uint32_t ba = s.format.FrameBytes();
    uint64_t played = s.played.load(std::memory_order_acquire);
    uint32_t p = static_cast<uint32_t>(played % s.size);
    // One device period ahead, in the ring's own frames, rounded up.
    uint64_t period = m.output_rate ? (uint64_t{m.period_frames} * s.format.rate + m.output_rate - 1) / m.output_rate : 0;
    // With a period of 1024 frames at 48000 Hz, a 44100 Hz stream needs 940.8 frames, rounded up
    // to 941; at 4 bytes each the write cursor stands 3764 bytes ahead, wrapped to the ring.
    uint32_t w = static_cast<uint32_t>((p + period * ba) % s.size);
    if (play) *play = p;
    if (write) *write = w;
    return true;
  });
}

bool LockAudioStream(AudioStream stream, uint32_t offset, uint32_t count, AudioStreamLock* lock) {
  if (!lock) return false;
  *lock = AudioStreamLock{};
  return WithStream(stream, [&](Mixer&, MixStream& s) {
    if (offset >= s.size || count == 0 || count > s.size) return false;
    lock->first = s.ring.get() + offset;
    // A region that runs over the ring's end comes in two parts: offset 900 and count 300 in a
    // ring of 1000 give 100 bytes there and 200 from the start.
    lock->first_count = std::min(count, s.size - offset);
    if (lock->first_count < count) {
      lock->second = s.ring.get();
      lock->second_count = count - lock->first_count;
    }
    // The mixer must never read bytes the producer is writing. A writer that
    // locks bytes the mixer has not played yet (it wrote ahead of a play
    // cursor that fell behind, or asks for a region around the cursor) takes
    // them back from the published window: they play as silence until the
    // Unlock publishes the new bytes.
    const uint64_t played = s.played.load(std::memory_order_relaxed);
    const uint64_t published = s.published.load(std::memory_order_relaxed);
    // Distance from the play cursor forward to the region. With size 1000, played 2300 and offset
    // 200 it is 900: a count of 100 takes bytes from total 3200 on, while 200 wraps onto the
    // cursor and takes everything from 2300.
    const uint64_t ahead = (offset + s.size - played % s.size) % s.size;
    const uint64_t first_taken = ahead + count > s.size ? played : played + ahead;
    // The mutex is released on return, while the caller is still writing, so the lowered total is
    // what keeps the mixer off these bytes. It is never raised here.
    if (first_taken < published) s.published.store(first_taken, std::memory_order_release);
    return true;
  });
}

bool UnlockAudioStream(AudioStream stream, const AudioStreamLock& lock, uint32_t written) {
  return WithStream(stream, [&](Mixer&, MixStream& s) {
    if (!lock.first) return false;
    // A producer may report fewer bytes than it locked; only those are published.
    written = std::min(written, lock.first_count + lock.second_count);
    uint64_t offset = static_cast<uint64_t>(lock.first - s.ring.get());
    uint64_t played = s.played.load(std::memory_order_acquire);
    uint64_t published = s.published.load(std::memory_order_relaxed);
    uint64_t start = published;
    // With size 1000, played 2300 and published 2500, offset 500 simply continues the queue.
    // Offset 600 does not: start becomes 2300 + 300 = 2600, and valid_from moves there.
    if (published % s.size != offset || published < played) {
      // The writer is not where the mixer expects it (it fell behind the
      // play cursor, or wrote elsewhere): the bytes play the next time the
      // play cursor reaches them, and what lies before them is silence.
      start = played + (offset + s.size - played % s.size) % s.size;
      s.valid_from.store(start, std::memory_order_release);
    }
    // Stored after valid_from, with release order, so a reader that acquires the new total also
    // sees the bytes and the new start.
    s.published.store(start + written, std::memory_order_release);
    return true;
  });
}

}  // namespace platform
