/*
 * Renders notes and noises as float samples and shapes the result. A voice describes one sound;
 * playing it computes an oscillator, optional noise, a filter and an envelope for each sample and
 * adds the outcome to what the buffer already holds, so voices overlap freely. Echo, fades and
 * scaling then work on the whole buffer, and the PCM functions turn it into bytes, cutting what
 * exceeds full scale. Voices that share a noise source advance its state, so the order of playing
 * them affects the samples.
 */
#include "tools/make-sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// The step correction that takes the click out of a hard edge of a
// waveform (t: phase in cycles, dt: cycles per sample).
double PolyBlep(double t, double dt) {
  // Just after the edge the result runs from -1 up to 0, just before it from 0 up to 1. With dt
  // 0.1, t = 0.05 gives -0.25 and t = 0.95 gives 0.25. Samples further away stay untouched.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Wrap01(double p) { return p - std::floor(p); }

double Oscillator(Wave wave, double phase, double dt) {
  const double p = Wrap01(phase);
  switch (wave) {
    case Wave::Sine:
      return std::sin(2.0 * kPi * p);
    case Wave::Triangle:
      return 1.0 - 4.0 * std::fabs(p - 0.5);
    case Wave::Square:
      // The rising edge at 0 adds the correction, the falling one at 0.5 subtracts it after
      // shifting the phase so that the edge lies at 0. At p = 0 this gives 1 - 1 = 0, midway
      // through the jump.
      return (p < 0.5 ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(Wrap01(p + 0.5), dt);
    case Wave::Pulse:
      return (p < 0.25 ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(Wrap01(p + 0.75), dt);
    case Wave::Saw:
      return 2.0 * p - 1.0 - PolyBlep(p, dt);
  }
  return 0.0;
}

}  // namespace

// Twelve notes make an octave and note 69 is 440 Hz, so 57 gives 220 Hz. Fractions of a note work
// too.
double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

void SetEnvelope(Voice& v, const Envelope& e) {
  v.attack = e.attack;
  v.decay = e.decay;
  v.sustain = e.sustain;
  v.gate = e.gate;
  v.release = e.release;
}

Voice Tone(Wave wave, double hz, const Envelope& e, double gain) {
  Voice v;
  v.wave = wave;
  v.hz = hz;
  SetEnvelope(v, e);
  v.gain = gain;
  return v;
}

// A xorshift generator: the same seed repeats the same samples. A state of zero would stay zero
// for good.
float Noise::Next() {
  uint32_t x = m_state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  m_state = x;
  return static_cast<float>(static_cast<double>(x) / 2147483648.0 - 1.0);
}

Buffer::Buffer(uint32_t rate, uint16_t channels, double seconds, bool loops)
    : Buffer(rate, channels, static_cast<size_t>(std::llround(seconds * rate)), loops) {}

Buffer::Buffer(uint32_t rate, uint16_t channels, size_t frames, bool loops)
    : m_rate(rate), m_channels(channels), m_loops(loops), m_data(frames * channels, 0.0f) {}

void Buffer::Add(int64_t frame, float left, float right) {
  const int64_t frames = static_cast<int64_t>(Frames());
  if (frames == 0) return;
  if (m_loops) {
    // The remainder keeps the sign of a negative frame, hence the correction: frame -1 lands on
    // the last frame.
    frame %= frames;
    if (frame < 0) frame += frames;
  } else if (frame < 0 || frame >= frames) {
    return;
  }
  if (m_channels == 1) {
    m_data[static_cast<size_t>(frame)] += 0.5f * (left + right);
  } else {
    m_data[static_cast<size_t>(frame) * 2] += left;
    m_data[static_cast<size_t>(frame) * 2 + 1] += right;
  }
}

void Buffer::Play(double at, const Voice& v, Noise& noise) {
  const double rate = m_rate;
  const int64_t start = std::llround(at * rate);
  const int64_t count = static_cast<int64_t>(std::ceil((v.gate + v.release) * rate));
  // Constant-power pan; a mono buffer takes the voice whole.
  double left = 1.0, right = 1.0;
  // The squares of the two gains add up to 1, so the power is the same at every position; the
  // centre gives 0.707 a side. The pan must lie within -1 to 1, or a square root gets a negative
  // argument.
  if (m_channels == 2) {
    left = std::sqrt(0.5 * (1.0 - v.pan));
    right = std::sqrt(0.5 * (1.0 + v.pan));
  }
  const double detune = std::pow(2.0, v.detune / 1200.0);
  // The second oscillator starts at another phase, so the detuned pair does not begin exactly in
  // step.
  double phase = 0, phase2 = 0.37, mod_phase = 0, vib_phase = 0;
  double low = 0, band = 0;
  double gate_level = -1;
  for (int64_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Without a glide time the sweep counts as finished, so an end pitch or end cutoff applies
    // from the first sample. Both move by equal ratios: halfway from 140 to 45 Hz the pitch is
    // about 79 Hz.
    const double sweep = v.glide > 0 ? std::min(t / v.glide, 1.0) : 1.0;
    double hz = v.hz;
    if (v.hz_end > 0) hz = v.hz * std::pow(v.hz_end / v.hz, sweep);
    if (v.vibrato_cents > 0) {
      hz *= std::pow(2.0, v.vibrato_cents / 1200.0 * std::sin(2.0 * kPi * vib_phase));
      vib_phase += v.vibrato_hz / rate;
    }
    const double dt = std::min(hz / rate, 0.5);

    double pm = 0;
    if (v.fm_index > 0) {
      // The modulation is added to a phase in cycles, not radians, so an index of 1 shifts it by
      // up to one whole cycle.
      pm = v.fm_index * std::exp(-t / v.fm_decay) * std::sin(2.0 * kPi * mod_phase);
      mod_phase = Wrap01(mod_phase + hz * v.fm_ratio / rate);
    }
    double s = Oscillator(v.wave, phase + pm, dt);
    phase = Wrap01(phase + dt);
    if (v.detune != 0) {
      s = 0.5 * (s + Oscillator(v.wave, phase2 + pm, dt * detune));
      phase2 = Wrap01(phase2 + dt * detune);
    }
    if (v.noise > 0) s = s * (1.0 - v.noise) + static_cast<double>(noise.Next()) * v.noise;

    if (v.filter != Filter::None) {
      double fc = v.cutoff;
      if (v.cutoff_end > 0) fc = v.cutoff * std::pow(v.cutoff_end / v.cutoff, sweep);
      // The upper limit keeps f at 1 or less, since this filter turns unstable at high values. At
      // a rate of 22050 the cutoff stops at 3675 Hz.
      fc = std::clamp(fc, 20.0, rate / 6.0);
      const double f = 2.0 * std::sin(kPi * fc / rate);
      low += f * band;
      // The resonance value acts as damping: a larger one flattens the peak at the cutoff. The
      // three updates depend on their order, as each uses the result of the one before.
      const double high = s - low - v.resonance * band;
      band += f * high;
      s = v.filter == Filter::LowPass ? low : v.filter == Filter::BandPass ? band : high;
    }

    double env;
    const double held = t < v.attack ? t / v.attack
                                     : v.sustain + (1.0 - v.sustain) * std::exp(-(t - v.attack) / v.decay);
    if (t < v.gate) {
      env = held;
    } else {
      // The level at the end of the gate is kept once, so the release starts from there without a
      // jump even when the gate closes during the attack. The fall is squared: halfway through, a
      // quarter of that level remains.
      if (gate_level < 0) gate_level = held;
      const double x = v.release > 0 ? 1.0 - (t - v.gate) / v.release : 0.0;
      env = gate_level * std::max(x, 0.0) * std::max(x, 0.0);
    }
    const double out = s * env * v.gain;
    Add(start + i, static_cast<float>(out * left), static_cast<float>(out * right));
  }
}

void Buffer::PlayLooped(const Voice& v, Noise& noise) {
  // Two rounds into a plain buffer; the second, where filters and phases
  // have settled, is the loop. Its end runs on into its start because the
  // signal is periodic over one round.
  const size_t frames = Frames();
  Buffer twice(m_rate, m_channels, frames * 2, false);
  Voice held = v;
  // These settings hold the envelope at 1 throughout, so no attack or decay is heard at each
  // repeat.
  held.attack = 0;
  held.sustain = 1;
  held.gate = static_cast<double>(frames * 2) / m_rate;
  held.release = 0;
  twice.Play(0, held, noise);
  for (size_t i = 0; i < m_data.size(); ++i) m_data[i] += twice.m_data[m_data.size() + i];
}

double Buffer::Normalize(double peak) {
  const double loudest = Peak();
  // Silence has no peak to scale from and would divide by zero.
  if (loudest == 0) return 1.0;
  const double factor = peak / loudest;
  Scale(factor);
  return factor;
}

void Buffer::AddFrom(const Buffer& other, double gain) {
  // Samples are matched by index up to the shorter length, so both buffers need the same channel
  // count and rate.
  const size_t n = std::min(m_data.size(), other.m_data.size());
  for (size_t i = 0; i < n; ++i) m_data[i] += static_cast<float>(other.m_data[i] * gain);
}

double Buffer::Peak() const {
  float loudest = 0;
  for (float s : m_data) loudest = std::max(loudest, std::fabs(s));
  return loudest;
}

void Buffer::Scale(double factor) {
  for (float& s : m_data) s = static_cast<float>(s * factor);
}

void Buffer::Echo(double seconds, double feedback, double wet, bool cross_channels) {
  const size_t frames = Frames();
  const size_t delay = static_cast<size_t>(std::llround(seconds * m_rate));
  if (delay == 0 || delay >= frames) return;
  const std::vector<float> dry = m_data;
  std::vector<float> echo(m_data.size(), 0.0f);
  const size_t ch = m_channels;
  // A looping buffer runs the echo round three times so the tail that
  // crosses the end is in place at the start; a one-shot runs it once.
  const int rounds = m_loops ? 3 : 1;
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < frames; ++i) {
      if (!m_loops && i < delay) continue;
      const size_t from = (i + frames - delay) % frames;
      for (size_t c = 0; c < ch; ++c) {
        // Crossing sends each repeat to the opposite side from the one before. With feedback 0.35
        // and wet 0.4 the repeats come at 0.4, 0.14 and 0.049 of the dry sound.
        const size_t source = (cross_channels && ch == 2) ? 1 - c : c;
        echo[i * ch + c] = dry[from * ch + source] + static_cast<float>(feedback) * echo[from * ch + source];
      }
    }
  }
  for (size_t i = 0; i < m_data.size(); ++i) m_data[i] = dry[i] + static_cast<float>(wet) * echo[i];
}

void Buffer::FadeEdges(double in_seconds, double out_seconds) {
  const size_t frames = Frames();
  const size_t in = std::min(frames, static_cast<size_t>(std::llround(in_seconds * m_rate)));
  const size_t out = std::min(frames, static_cast<size_t>(std::llround(out_seconds * m_rate)));
  for (size_t i = 0; i < in; ++i)
    for (size_t c = 0; c < m_channels; ++c)
      m_data[i * m_channels + c] *= static_cast<float>(i) / static_cast<float>(in);
  // Counts back from the last frame, which becomes exactly zero. Where the two fades overlap, both
  // factors apply.
  for (size_t i = 0; i < out; ++i)
    for (size_t c = 0; c < m_channels; ++c)
      m_data[(frames - 1 - i) * m_channels + c] *= static_cast<float>(i) / static_cast<float>(out);
}

std::string Pcm16(const Buffer& b) {
  std::string out;
  out.reserve(b.Data().size() * 2);
  for (float s : b.Data()) {
    // Scaling by 32767 keeps both extremes within 16 bits: -1 becomes -32767.
    const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
    const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string Pcm8(const Buffer& b) {
  std::string out;
  out.reserve(b.Data().size());
  for (float s : b.Data()) {
    // WAVE stores 8-bit samples unsigned around 128, so -1, 0 and 1 become 1, 128 and 255.
    const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 127.0) + 128;
    out.push_back(static_cast<char>(static_cast<uint8_t>(v)));
  }
  return out;
}

}  // namespace synth
