// The music: an intro piece in WAVE form and Ogg Vorbis tracks of a minute
// or more. The Ogg tracks are rendered into looping buffers (every note
// tail and echo that runs past the end sounds again at the start), and
// their lengths are whole bars, so a stream that loops them runs on without
// a seam. The song set "Copper Run" comes in three mixes (full, medium,
// ambient) of one length, tempo and format, so the music mixer can
// cross-fade between them in step.
#include <cmath>
#include <vector>

#include "tools/make-sounds/catalogue.h"
#include "tools/make-sounds/sound_files.h"
#include "tools/make-sounds/synth.h"

namespace sounds {

namespace {

using synth::Buffer;
using synth::Filter;
using synth::Noise;
using synth::NoteHz;
using synth::SetEnvelope;
using synth::Tone;
using synth::Voice;
using synth::Wave;

constexpr uint32_t kRate = 22050;
constexpr float kOggQuality = 0.3f;

// A song's grid: beats of a fixed length, four to a bar.
struct Grid {
  double beat;  // seconds
  double At(int bar, double beat_in_bar) const { return (bar * 4 + beat_in_bar) * beat; }
};

// A melody note: start beat in its bar, note number, length in beats.
struct Step {
  double beat;
  double note;
  double beats;
};
using Phrase = std::vector<std::vector<Step>>;  // one list of steps per bar

void Pad(Buffer& b, Noise& noise, double at, double length, const std::vector<double>& chord, double gain) {
  double pan = -0.6;
  for (double note : chord) {
    Voice v = Tone(Wave::Saw, NoteHz(note),
                   {.attack = 0.35, .decay = 2.0, .sustain = 0.8, .gate = length, .release = 0.9}, gain);
    v.detune = 12;
    v.filter = Filter::LowPass;
    v.cutoff = 1100;
    v.pan = pan;
    pan += 1.2 / static_cast<double>(chord.size() - 1);
    b.Play(at, v, noise);
  }
}

void Pluck(Buffer& b, Noise& noise, double at, double note, double gain, double pan, Wave wave = Wave::Triangle) {
  Voice v = Tone(wave, NoteHz(note), {.attack = 0.003, .decay = 0.12, .gate = 0.2, .release = 0.08}, gain);
  v.filter = Filter::LowPass;
  v.cutoff = 4000;
  v.cutoff_end = 900;
  v.glide = 0.2;
  v.pan = pan;
  b.Play(at, v, noise);
}

void BassNote(Buffer& b, Noise& noise, double at, double length, double note, double gain, bool soft) {
  Voice v = Tone(soft ? Wave::Sine : Wave::Saw, NoteHz(note),
                 {.attack = soft ? 0.05 : 0.004, .decay = 0.25, .sustain = 0.6, .gate = length, .release = 0.06}, gain);
  if (!soft) {
    v.filter = Filter::LowPass;
    v.cutoff = 1400;
    v.cutoff_end = 320;
    v.glide = 0.12;
    v.resonance = 0.5;
  }
  b.Play(at, v, noise);
}

void BellNote(Buffer& b, Noise& noise, double at, double length, double note, double gain, double pan) {
  Voice v = Tone(Wave::Sine, NoteHz(note),
                 {.attack = 0.003, .decay = 0.9, .sustain = 0.15, .gate = length, .release = 0.4}, gain);
  v.fm_ratio = 3.5;
  v.fm_index = 1.2;
  v.fm_decay = 0.4;
  v.pan = pan;
  b.Play(at, v, noise);
}

void LeadNote(Buffer& b, Noise& noise, double at, double length, double note, double gain) {
  Voice v = Tone(Wave::Pulse, NoteHz(note),
                 {.attack = 0.01, .decay = 0.4, .sustain = 0.7, .gate = length, .release = 0.1}, gain);
  v.detune = 6;
  v.vibrato_hz = 5;
  v.vibrato_cents = length > 0.4 ? 14 : 0;
  v.filter = Filter::LowPass;
  v.cutoff = 2800;
  v.pan = 0.1;
  b.Play(at, v, noise);
}

void Kick(Buffer& b, Noise& noise, double at, double gain) {
  Voice v = Tone(Wave::Sine, 140, {.decay = 0.16, .gate = 0.3, .release = 0.05}, gain);
  v.hz_end = 45;
  v.glide = 0.07;
  b.Play(at, v, noise);
}

void Snare(Buffer& b, Noise& noise, double at, double gain) {
  b.Play(at, Tone(Wave::Sine, 190, {.decay = 0.05, .gate = 0.1, .release = 0.03}, gain * 0.5), noise);
  Voice hiss;
  hiss.noise = 1;
  hiss.filter = Filter::BandPass;
  hiss.cutoff = 3500;
  hiss.resonance = 0.9;
  SetEnvelope(hiss, {.decay = 0.07, .gate = 0.15, .release = 0.04});
  hiss.gain = gain;
  hiss.pan = -0.1;
  b.Play(at, hiss, noise);
}

void Hat(Buffer& b, Noise& noise, double at, double gain, double pan) {
  Voice v;
  v.noise = 1;
  v.filter = Filter::HighPass;
  v.cutoff = 7000;
  v.resonance = 0.8;
  SetEnvelope(v, {.decay = 0.018, .gate = 0.04, .release = 0.02});
  v.gain = gain;
  v.pan = pan;
  b.Play(at, v, noise);
}

void Melody(Buffer& b, Noise& noise, const Grid& g, int first_bar, const Phrase& phrase, bool bell, double gain) {
  for (size_t bar = 0; bar < phrase.size(); ++bar)
    for (const Step& s : phrase[bar]) {
      const double at = g.At(first_bar + static_cast<int>(bar), s.beat);
      const double length = s.beats * g.beat * 0.9;
      if (bell)
        BellNote(b, noise, at, length, s.note, gain, 0.2);
      else
        LeadNote(b, noise, at, length, s.note, gain);
    }
}

// ---- Theme: the main menu's ambient piece in A minor, 120 beats a minute,
// 32 bars (64 s), looping ----

std::string MakeTheme() {
  const Grid g{0.5};
  const int bars = 32;
  Buffer mix(kRate, 2, static_cast<size_t>(bars * 4 * g.beat * kRate), true);
  Buffer arp(kRate, 2, mix.Frames(), true);
  Noise noise(201);
  const std::vector<std::vector<double>> chords = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                                                   {57, 60, 64}, {53, 57, 60}, {53, 57, 62}, {52, 55, 59}};
  const double roots[] = {45, 41, 48, 43, 45, 41, 38, 40};
  const int pattern[] = {0, 1, 2, 3, 2, 1, 0, 1};
  for (int bar = 0; bar < bars; ++bar) {
    const std::vector<double>& chord = chords[bar % 8];
    Pad(mix, noise, g.At(bar, 0), 4 * g.beat, chord, 0.07);
    const bool sparse = bar >= 24;  // the last section thins out toward the loop point
    for (int step = 0; step < 8; ++step) {
      if (sparse && step % 2) continue;
      const int i = pattern[step];
      const double note = (i == 3 ? chord[0] + 12 : chord[static_cast<size_t>(i)]) + 12;
      Pluck(arp, noise, g.At(bar, step * 0.5), note, 0.13, step % 2 ? 0.45 : -0.45);
    }
    if (bar >= 8 && bar < 24) {
      BassNote(mix, noise, g.At(bar, 0), 1.8 * g.beat, roots[bar % 8], 0.28, true);
      BassNote(mix, noise, g.At(bar, 2), 1.8 * g.beat, roots[bar % 8], 0.22, true);
    }
  }
  const Phrase tune = {{{0, 76, 2}, {2, 72, 1}, {3, 74, 1}}, {{0, 72, 2}, {2, 69, 2}},
                       {{0, 67, 1}, {1, 72, 1}, {2, 76, 2}}, {{0, 74, 4}},
                       {{0, 76, 2}, {2, 79, 1}, {3, 76, 1}}, {{0, 77, 2}, {2, 76, 1}, {3, 72, 1}},
                       {{0, 74, 2}, {2, 72, 1}, {3, 69, 1}}, {{0, 71, 4}}};
  Melody(mix, noise, g, 8, tune, true, 0.16);
  Melody(mix, noise, g, 16, tune, true, 0.13);
  arp.Echo(3 * g.beat / 2, 0.35, 0.4, true);
  mix.AddFrom(arp, 1.0);
  mix.Echo(g.beat, 0.25, 0.15, true);
  mix.Normalize(0.85 * kMusicLevel);
  return OggVorbisFile(mix, kOggQuality, "Theme");
}

// ---- Copper Run: a driving piece in D minor, 128 beats a minute, 32 bars
// (60 s), in three mixes ----

enum class Mix { Full, Medium, Ambient };

// The loudness of the full mix sets one gain for all three, so a
// cross-fade changes the arrangement, not the level of what stays.
constexpr double kCopperGain = 0.65;

std::string MakeCopperRun(Mix m) {
  const Grid g{60.0 / 128.0};
  const int bars = 32;
  Buffer mix(kRate, 2, static_cast<size_t>(std::llround(bars * 4 * g.beat * kRate)), true);
  Buffer arp(kRate, 2, mix.Frames(), true);
  // Drums draw noise from sources of their own, so the parts two mixes
  // share are the same samples in both.
  Noise noise(301), hats(302), drums(303);
  const std::vector<std::vector<double>> chords = {{50, 53, 57}, {50, 53, 58}, {52, 55, 60}, {49, 52, 57}};
  const double roots[] = {38, 34, 36, 33};
  const int pattern[] = {0, 1, 2, 1, 3, 1, 2, 1};
  for (int bar = 0; bar < bars; ++bar) {
    const std::vector<double>& chord = chords[bar % 4];
    const double root = roots[bar % 4];
    const bool breakdown = bar >= 16 && bar < 24;
    Pad(mix, noise, g.At(bar, 0), 4 * g.beat, chord, m == Mix::Ambient ? 0.14 : 0.06);
    if (m == Mix::Ambient) {
      for (int beat = 0; beat < 4; ++beat) {
        const int i = pattern[beat * 2];
        const double note = (i == 3 ? chord[0] + 12 : chord[static_cast<size_t>(i)]) + 12;
        Pluck(arp, noise, g.At(bar, beat), note, 0.18, beat % 2 ? 0.4 : -0.4);
      }
      BassNote(mix, noise, g.At(bar, 0), 3.8 * g.beat, root, 0.4, true);
      continue;
    }
    // Medium and full: the sixteenth-note arpeggio, the eighth-note bass
    // and the hats.
    for (int step = 0; step < 16; ++step) {
      const int i = pattern[step % 8];
      const double note = (i == 3 ? chord[0] + 12 : chord[static_cast<size_t>(i)]) + 12;
      Pluck(arp, noise, g.At(bar, step * 0.25), note + (step >= 8 && m == Mix::Full ? 12 : 0), 0.09,
            step % 2 ? 0.5 : -0.5, Wave::Pulse);
    }
    for (int eighth = 0; eighth < 8; ++eighth)
      BassNote(mix, noise, g.At(bar, eighth * 0.5), 0.4 * g.beat, root + (eighth % 4 == 3 ? 12 : 0),
               breakdown ? 0.12 : 0.2, false);
    for (int eighth = 0; eighth < 8; ++eighth)
      Hat(mix, hats, g.At(bar, eighth * 0.5), eighth % 2 ? 0.09 : 0.05, eighth % 2 ? 0.3 : -0.3);
    if (m != Mix::Full) continue;
    for (int beat = 0; beat < 4; ++beat) {
      if (!breakdown || beat == 0) Kick(mix, drums, g.At(bar, beat), 0.55);
      if (beat % 2 && !breakdown) Snare(mix, drums, g.At(bar, beat), 0.3);
    }
    if (bar % 8 == 7 && !breakdown) {
      Snare(mix, drums, g.At(bar, 3.5), 0.22);
      Snare(mix, drums, g.At(bar, 3.75), 0.26);
    }
  }
  if (m == Mix::Full) {
    const Phrase tune = {{{0, 69, 1}, {1, 72, 0.5}, {1.5, 74, 0.5}, {2, 77, 1}, {3, 76, 1}},
                         {{0, 74, 1.5}, {1.5, 72, 0.5}, {2, 70, 2}},
                         {{0, 72, 1}, {1, 76, 0.5}, {1.5, 77, 0.5}, {2, 79, 1}, {3, 77, 1}},
                         {{0, 76, 3}, {3, 73, 1}},
                         {{0, 74, 1}, {1, 77, 0.5}, {1.5, 81, 0.5}, {2, 79, 1}, {3, 77, 1}},
                         {{0, 77, 1}, {1, 74, 1}, {2, 70, 1}, {3, 74, 1}},
                         {{0, 76, 1}, {1, 79, 1}, {2, 84, 1}, {3, 81, 1}},
                         {{0, 81, 2}, {2, 76, 1}, {3, 73, 1}}};
    Melody(mix, noise, g, 8, tune, false, 0.16);
    Melody(mix, noise, g, 24, tune, false, 0.16);
  }
  arp.Echo(3 * g.beat / 4, 0.3, 0.35, true);
  mix.AddFrom(arp, 1.0);
  mix.Echo(g.beat, 0.2, 0.12, true);
  mix.Scale(kCopperGain * kMusicLevel);
  static const char* const kTitles[] = {"Copper Run (full mix)", "Copper Run (medium mix)", "Copper Run (ambient mix)"};
  return OggVorbisFile(mix, kOggQuality, kTitles[static_cast<int>(m)]);
}

// ---- Intro: played once at start-up, a 10-second swell from A minor to
// A major with bells, a drum and a fading tail; 16-bit PCM ----

std::string MakeIntro() {
  const Grid g{0.625};  // 96 beats a minute
  Buffer b(kRate, 2, 12.0);
  Noise noise(401);
  const std::vector<std::vector<double>> chords = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {57, 61, 64, 69}};
  const double roots[] = {45, 41, 43, 45};
  for (int bar = 0; bar < 4; ++bar) {
    Pad(b, noise, g.At(bar, 0), bar == 3 ? 3.5 : 4 * g.beat, chords[static_cast<size_t>(bar)], 0.05 + 0.02 * bar);
    BassNote(b, noise, g.At(bar, 0), bar == 3 ? 3.5 : 3.8 * g.beat, roots[bar], 0.3, true);
    for (int step = 0; step < 4 && bar < 3; ++step)
      BellNote(b, noise, g.At(bar, step), g.beat, chords[static_cast<size_t>(bar)][static_cast<size_t>(step % 3)] + 24,
               0.08 + 0.03 * bar, step % 2 ? 0.5 : -0.5);
  }
  for (double note : {81.0, 85.0, 88.0, 93.0}) BellNote(b, noise, g.At(3, 0), 3.0, note, 0.1, (note - 87) / 12);
  Kick(b, noise, g.At(3, 0), 0.6);
  Snare(b, noise, g.At(2, 3.5), 0.2);
  Snare(b, noise, g.At(2, 3.75), 0.25);
  b.Echo(g.beat * 0.75, 0.35, 0.3, true);
  b.FadeEdges(0.02, 2.0);
  b.Normalize(0.85 * kMusicLevel);
  return WaveFile(b, 16);
}

}  // namespace

void AddMusic(std::vector<Asset>& a) {
  a.push_back({"Music/Intro.wav",
               "start-up swell: A minor to A major pads with bell arpeggios, a drum roll and hit, fading tail; 12 s, "
               "16-bit stereo WAVE",
               MakeIntro});
  a.push_back({"Music/Theme.ogg",
               "menu theme in A minor, 120 bpm: pads, a plucked arpeggio with echo, sine bass and a bell melody in "
               "the middle; 64 s seamless loop, Ogg Vorbis stereo",
               MakeTheme});
  a.push_back({"Music/Copper Run - Full.ogg",
               "driving D minor piece, 128 bpm: drums, saw bass, sixteenth arpeggio, pads and a pulse lead; 60 s "
               "seamless loop, Ogg Vorbis stereo",
               [] { return MakeCopperRun(Mix::Full); }});
  a.push_back({"Music/Copper Run - Medium.ogg",
               "the same piece without kick, snare and lead (bass, hats, arpeggio, pads); same length and timing",
               [] { return MakeCopperRun(Mix::Medium); }});
  a.push_back({"Music/Copper Run - Ambient.ogg",
               "the same piece as pads, a quarter-note arpeggio and a sine bass; same length and timing",
               [] { return MakeCopperRun(Mix::Ambient); }});
}

}  // namespace sounds
