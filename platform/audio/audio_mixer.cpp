/*
 * Sums playing voices and streams into 32-bit left and right totals, then narrows those to 16-bit
 * output. Mix takes the mutex, clears m_acc, lets MixVoiceInto and MixStreamInto add to it, and
 * clamps only at the end. Both walk their source in fixed-point steps from StepFor, so RestepAll
 * must follow a change of output_rate. The find, add, clear and restep methods do not lock, so
 * their caller must hold the mutex.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

AudioGains AudioGainsFor(int32_t hundredths, int32_t pan) {
  // Attenuation of each side in hundredths of a dB; 10000 or more is silence,
  // as the -10000 the engine sends for "off" must be exactly 0.
  int64_t left = -int64_t{hundredths} + (pan > 0 ? pan : 0);
  // Widened before negating, since the lowest int32_t has no positive counterpart.
  int64_t right = -int64_t{hundredths} + (pan < 0 ? -int64_t{pan} : 0);
  auto gain = [](int64_t attenuation) -> int32_t {
    if (attenuation <= 0) return 65536;
    if (attenuation >= 10000) return 0;
    // 2000 hundredths of a dB are a factor of ten in amplitude: volume -600 with pan 600 gives
    // left 16462 (1200 down) and right 32846 (600 down).
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, -static_cast<double>(attenuation) / 2000.0)));
  };
  return {gain(left), gain(right)};
}

namespace detail {
namespace {

inline int32_t Sample16(const uint8_t* p) {
  int16_t s;
  std::memcpy(&s, p, 2);
  return s;
}

template <int Bits>
inline int32_t SampleAt(const uint8_t* data, size_t index) {
  if constexpr (Bits == 8) {
    // Brings 8-bit data to the 16-bit scale: 0 becomes -32768, 128 becomes 0, 255 becomes 32512.
    return (static_cast<int32_t>(data[index]) - 128) * 256;
  } else {
    return Sample16(data + index * 2);
  }
}

inline int32_t SampleOf(const uint8_t* data, size_t index, uint16_t bits) {
  return bits == 8 ? SampleAt<8>(data, index) : SampleAt<16>(data, index);
}

// The fraction has 15 bits so the product fits: the widest difference, 65535, times 32767 is still
// below 2^31.
inline int32_t Lerp(int32_t a, int32_t b, uint32_t frac15) {
  return a + (((b - a) * static_cast<int32_t>(frac15)) >> 15);
}

inline int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Rate-matched voice over whole frames: no interpolation, a plain loop the
// compiler vectorises.
template <int Bits, int Channels>
void AddSpan(int32_t* acc, const uint8_t* data, uint32_t first, uint32_t count, int32_t gl, int32_t gr) {
  for (uint32_t i = 0; i < count; ++i) {
    size_t f = static_cast<size_t>(first + i) * Channels;
    int32_t l = SampleAt<Bits>(data, f);
    int32_t r = Channels == 2 ? SampleAt<Bits>(data, f + 1) : l;
    // Fits 32 bits because a gain is at most 65536: -32768 * 65536 is exactly the lowest int32_t.
    acc[2 * i] += (l * gl) >> 16;
    acc[2 * i + 1] += (r * gr) >> 16;
  }
}

template <int Bits, int Channels>
void MixVoiceTyped(MixVoice& v, int32_t* acc, uint32_t frames) {
  const AudioPcm& pcm = *v.pcm;
  const uint8_t* data = pcm.bytes.data();
  const uint32_t n = pcm.FrameCount();
  const uint64_t end = uint64_t{n} << 32;
  const int32_t gl = v.gains.left;
  const int32_t gr = v.gains.right;
  uint32_t done = 0;
  while (done < frames) {
    if (v.position >= end) {
      if (!v.loop) {
        v.playing = false;
        v.position = 0;
        return;
      }
      // The remainder keeps the overshoot, so a loop stays in time: with 100 frames, position
      // 100.5 wraps to 0.5. It needs n above 0, which MixVoiceInto checks.
      v.position %= end;
    }
    if (v.step == (uint64_t{1} << 32) && (v.position & 0xFFFFFFFFu) == 0) {
      uint32_t first = static_cast<uint32_t>(v.position >> 32);
      // Stops at the end of the data, so the top of the loop can wrap or stop the voice. The
      // position is below the end here, so count is at least 1 and the loop advances.
      uint32_t count = std::min(frames - done, n - first);
      AddSpan<Bits, Channels>(acc + 2 * done, data, first, count, gl, gr);
      done += count;
      v.position += uint64_t{count} << 32;
      continue;
    }
    // Any other rate: linear interpolation towards the next frame, which is
    // the first one again in a loop and the last one held otherwise.
    uint32_t idx = static_cast<uint32_t>(v.position >> 32);
    uint32_t next = idx + 1 < n ? idx + 1 : (v.loop ? 0 : idx);
    uint32_t frac = static_cast<uint32_t>(v.position >> 17) & 0x7FFF;
    int32_t l = Lerp(SampleAt<Bits>(data, size_t{idx} * Channels), SampleAt<Bits>(data, size_t{next} * Channels), frac);
    int32_t r = l;
    if constexpr (Channels == 2) {
      r = Lerp(SampleAt<Bits>(data, size_t{idx} * 2 + 1), SampleAt<Bits>(data, size_t{next} * 2 + 1), frac);
    }
    acc[2 * done] += (l * gl) >> 16;
    acc[2 * done + 1] += (r * gr) >> 16;
    ++done;
    v.position += v.step;
  }
  // A one-shot that has played its last frame reports itself stopped now,
  // not at the next pull.
  if (!v.loop && v.position >= end) {
    v.playing = false;
    v.position = 0;
  }
}

}  // namespace

uint64_t Mixer::StepFor(uint32_t rate) const {
  if (output_rate == 0) return 0;
  // 22050 Hz into 44100 gives 0x80000000, half a source frame per output frame.
  return (uint64_t{rate} << 32) / output_rate;
}

// Positions count source frames, not output frames, so they stay valid and only the steps change.
void Mixer::RestepAll() {
  for (MixVoice& v : voices)
    if (v.id) v.step = StepFor(v.rate);
  for (auto& s : streams)
    if (s) s->step = StepFor(s->format.rate);
}

// The pointer goes into the vector itself, so an AddVoice that grows the table invalidates it.
// Streams are held by pointer and stay put.
MixVoice* Mixer::FindVoice(uint32_t id) {
  uint32_t slot = (id & 0xFFFFu);
  if (id == 0 || slot == 0 || slot > voices.size()) return nullptr;
  MixVoice& v = voices[slot - 1];
  return v.id == id ? &v : nullptr;
}

MixStream* Mixer::FindStream(uint32_t id) {
  uint32_t slot = (id & 0xFFFFu);
  if (id == 0 || slot == 0 || slot > streams.size()) return nullptr;
  MixStream* s = streams[slot - 1].get();
  return s && s->id == id ? s : nullptr;
}

uint32_t Mixer::AddVoice(MixVoice voice) {
  size_t slot = 0;
  while (slot < voices.size() && voices[slot].id != 0) ++slot;
  // The highest slot used is 0xFFFE, so that slot + 1 still fits the low 16 bits of the id.
  if (slot >= 0xFFFF) return 0;
  if (slot == voices.size()) voices.emplace_back();
  // Voices and streams draw on one count: a first voice gets 0x00010001, and a first stream added
  // next gets 0x00020001.
  m_generation = (m_generation + 1) & 0xFFFFu;
  if (m_generation == 0) m_generation = 1;
  voice.id = (m_generation << 16) | static_cast<uint32_t>(slot + 1);
  voices[slot] = std::move(voice);
  return voices[slot].id;
}

// Takes ownership; when the table is full the stream is destroyed and the answer is 0.
uint32_t Mixer::AddStream(std::unique_ptr<MixStream> stream) {
  size_t slot = 0;
  while (slot < streams.size() && streams[slot]) ++slot;
  if (slot >= 0xFFFF) return 0;
  if (slot == streams.size()) streams.emplace_back();
  m_generation = (m_generation + 1) & 0xFFFFu;
  if (m_generation == 0) m_generation = 1;
  stream->id = (m_generation << 16) | static_cast<uint32_t>(slot + 1);
  streams[slot] = std::move(stream);
  return streams[slot]->id;
}

// m_generation is kept, so ids handed out before do not match the next entries placed in the same
// slots.
void Mixer::Clear() {
  voices.clear();
  streams.clear();
}

void Mixer::MixVoiceInto(MixVoice& v, uint32_t frames) {
  if (!v.pcm || v.pcm->FrameCount() == 0) {
    v.playing = false;
    return;
  }
  int32_t* acc = m_acc.data();
  const AudioPcm& p = *v.pcm;
  if (p.bits == 8) {
    if (p.channels == 2) MixVoiceTyped<8, 2>(v, acc, frames);
    else MixVoiceTyped<8, 1>(v, acc, frames);
  } else {
    if (p.channels == 2) MixVoiceTyped<16, 2>(v, acc, frames);
    else MixVoiceTyped<16, 1>(v, acc, frames);
  }
}

void Mixer::MixStreamInto(MixStream& s, uint32_t frames) {
  const uint32_t ba = s.format.FrameBytes();
  const uint16_t ch = s.format.channels;
  const uint16_t bits = s.format.bits;
  // Read once for the whole run: bytes published while it mixes wait for the next call.
  const uint64_t published = s.published.load(std::memory_order_acquire);
  const uint64_t valid_from = s.valid_from.load(std::memory_order_acquire);
  uint64_t frame = s.played.load(std::memory_order_relaxed) / ba;
  uint64_t fraction = s.fraction;
  const uint8_t* ring = s.ring.get();
  const uint32_t ring_frames = s.size / ba;
  // A frame counts only when all its bytes lie in the window. With 4-byte frames, valid_from 0 and
  // published 400, frames 0 to 99 sound and 100 is silent.
  auto valid = [&](uint64_t f) { return f * ba >= valid_from && (f + 1) * ba <= published; };
  auto sample = [&](uint64_t f, int c) { return SampleOf(ring, (f % ring_frames) * ch + c, bits); };
  int32_t* acc = m_acc.data();
  for (uint32_t i = 0; i < frames; ++i) {
    if (valid(frame)) {
      // At the edge of the published data the last frame is held, rather than blended with bytes
      // the producer may be writing.
      uint64_t next = valid(frame + 1) ? frame + 1 : frame;
      uint32_t frac = static_cast<uint32_t>(fraction >> 17) & 0x7FFF;
      int32_t l = Lerp(sample(frame, 0), sample(next, 0), frac);
      int32_t r = ch == 2 ? Lerp(sample(frame, 1), sample(next, 1), frac) : l;
      acc[2 * i] += (l * s.gains.left) >> 16;
      acc[2 * i + 1] += (r * s.gains.right) >> 16;
    }
    // Runs for silent frames too, so the play position keeps moving. The sum carries whole frames
    // in its upper half: 0.75 + 1.5 moves two frames and leaves 0.25.
    fraction += s.step;
    frame += fraction >> 32;
    fraction &= 0xFFFFFFFFu;
  }
  s.fraction = static_cast<uint32_t>(fraction);
  // Stored after the last ring read, so a writer that sees the new count knows those bytes are
  // done with.
  s.played.store(frame * ba, std::memory_order_release);
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex);
  if (m_acc.size() < size_t{frames} * 2) m_acc.resize(size_t{frames} * 2);
  // m_acc never shrinks and still holds the previous sums. With the output closed, these zeros
  // become the silence written out.
  std::fill_n(m_acc.begin(), size_t{frames} * 2, 0);
  if (output_rate != 0) {
    for (MixVoice& v : voices)
      if (v.id && v.playing) MixVoiceInto(v, frames);
    for (auto& s : streams)
      if (s && s->playing.load(std::memory_order_relaxed)) MixStreamInto(*s, frames);
  }
  const int32_t* acc = m_acc.data();
  if (stereo) {
    for (size_t i = 0; i < size_t{frames} * 2; ++i) out[i] = Clamp16(acc[i]);
  } else {
    for (size_t i = 0; i < frames; ++i) {
      // Averaged before clamping: 40000 and 20000 give 30000, where clamping first would give
      // 26383.
      int16_t m = Clamp16((acc[2 * i] + acc[2 * i + 1]) >> 1);
      out[2 * i] = m;
      out[2 * i + 1] = m;
    }
  }
}

Mixer& GetMixer() {
  static Mixer* mixer = new Mixer;  // lives to the end: the device thread may still run at exit
  return *mixer;
}

}  // namespace detail
}  // namespace platform
