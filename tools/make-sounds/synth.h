// The synthesiser behind make-sounds: float sample buffers, one voice kind
// that covers every sound of the game (oscillator or noise, pitch glide,
// envelope, filter sweep, vibrato, FM, pan), and the conversions to PCM.
//
// Model
//   - A Buffer holds interleaved float samples (nominal range -1..1) at one
//     rate, mono or stereo. Voices are added into it at a time in seconds.
//   - A buffer made for looping wraps: whatever a voice plays past the end
//     goes on from the start, so the last sample leads into the first one
//     and the buffer loops without a seam.
//   - Everything is deterministic: noise comes from a seeded xorshift
//     generator, never from the clock, and the same calls give the same
//     samples bit for bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

constexpr double kPi = 3.14159265358979323846;

// The frequency of a note number (69 = A 440 Hz, 12 steps an octave).
double NoteHz(double note);

class Noise {
 public:
  explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  // Uniform in [-1, 1).
  float Next();

 private:
  uint32_t m_state;
};

enum class Wave { Sine, Triangle, Square, Pulse, Saw };
enum class Filter { None, LowPass, BandPass, HighPass };

struct Voice {
  Wave wave = Wave::Sine;
  double hz = 440;         // start frequency
  double hz_end = 0;       // glide target (0: no glide)
  double glide = 0.1;      // seconds to reach the glide target (exponential)
  double attack = 0.002;   // seconds, linear rise
  double decay = 0.2;      // seconds to fall by 1/e toward the sustain level
  double sustain = 0;      // level held until the gate closes
  double gate = 0.1;       // seconds from the start until the release begins
  double release = 0.05;   // seconds of the closing fade
  double gain = 0.5;
  double pan = 0;          // -1 left .. 1 right (stereo buffers only)
  double noise = 0;        // 0: oscillator only .. 1: noise only
  double detune = 0;       // cents of a second oscillator (0: none)
  double vibrato_hz = 0, vibrato_cents = 0;
  double fm_ratio = 0, fm_index = 0, fm_decay = 1;  // phase modulation
  Filter filter = Filter::None;
  double cutoff = 2000, cutoff_end = 0;  // filter sweep over the glide time
  double resonance = 0.7;                // 0.1 sharp .. 1.4 soft
};

// The loudness of a voice over time: the Voice fields of the same names,
// with their defaults.
struct Envelope {
  double attack = Voice{}.attack;
  double decay = Voice{}.decay;
  double sustain = Voice{}.sustain;
  double gate = Voice{}.gate;
  double release = Voice{}.release;
};

// Sets the voice's envelope fields; the others stay as they are.
void SetEnvelope(Voice& v, const Envelope& e);
// A voice of the wave at `hz` with the envelope and gain, every other field
// at its default.
Voice Tone(Wave wave, double hz, const Envelope& e, double gain);

class Buffer {
 public:
  Buffer(uint32_t rate, uint16_t channels, double seconds, bool loops = false);
  Buffer(uint32_t rate, uint16_t channels, size_t frames, bool loops);

  uint32_t Rate() const { return m_rate; }
  uint16_t Channels() const { return m_channels; }
  size_t Frames() const { return m_data.size() / m_channels; }
  bool Loops() const { return m_loops; }
  std::vector<float>& Data() { return m_data; }
  const std::vector<float>& Data() const { return m_data; }

  // Adds one sample to a frame's channel (a mono buffer takes both pans);
  // out of range frames wrap when the buffer loops and are dropped else.
  void Add(int64_t frame, float left, float right);
  // Plays the voice from `at` seconds with the noise source given.
  void Play(double at, const Voice& v, Noise& noise);
  // Adds the voice held steady over the whole buffer (envelope at full
  // level, filters settled), for loops: frequencies that make whole cycles
  // in the buffer's length loop without a seam.
  void PlayLooped(const Voice& v, Noise& noise);
  // Scales every sample so that the loudest reaches `peak`; answers the
  // factor (1 for a silent buffer).
  double Normalize(double peak);
  void Scale(double factor);
  // Adds another buffer of the same shape, scaled.
  void AddFrom(const Buffer& other, double gain);
  // The loudest sample's magnitude.
  double Peak() const;
  // A feedback echo (seconds, feedback 0..1, wet level), wrapped when the
  // buffer loops (run over two rounds so the tail reaches the start).
  void Echo(double seconds, double feedback, double wet, bool cross_channels);
  // Fades the first and last seconds (for one-shot sounds that must start
  // and end at silence).
  void FadeEdges(double in_seconds, double out_seconds);

 private:
  uint32_t m_rate;
  uint16_t m_channels;
  bool m_loops;
  std::vector<float> m_data;
};

// Little-endian PCM bytes: 16-bit signed, or 8-bit unsigned (0x80 silence).
// Samples beyond -1..1 are limited.
std::string Pcm16(const Buffer& b);
std::string Pcm8(const Buffer& b);

}  // namespace synth
