// The sound effects: short envelopes of tones, noise and sweeps. Each
// design seeds its own noise source, so one design never shifts another.
#include <initializer_list>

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

// Renders each effect to the bytes of a sound file. Apart from the silent entry, a design makes a
// Buffer of a given rate, channel count and length, plays voices into it at times in seconds, adds
// echo or fades where it wants them, normalises, and passes the buffer to Finish through Wave16 or
// Wave8. The Noise object is running state shared by the calls of one design, so adding or moving
// a Crackle changes what later calls draw. AddEffects ties each design to its path, and nothing is
// rendered until the entry's make function is called.
constexpr uint32_t kRate = 22050;

// A short burst of filtered noise: clicks, crackles, thuds.
Voice Burst(Filter filter, double cutoff, double decay, double gain) {
  Voice v;
  v.noise = 1;
  v.filter = filter;
  v.cutoff = cutoff;
  v.resonance = 0.6;
  // Gate and release follow the decay, so one number sets the whole length: 0.02 gives a gate of
  // 0.06 s and a release of 0.02 s. Designs that need another shape overwrite the fields
  // afterwards.
  SetEnvelope(v, {.attack = 0.0005, .decay = decay, .gate = decay * 3, .release = decay});
  v.gain = gain;
  return v;
}

// Crackles at times drawn from the noise source inside [from, from + span).
void Crackle(Buffer& b, Noise& noise, double from, double span, int count, double cutoff, double gain) {
  for (int i = 0; i < count; ++i) {
    // Next() runs from -1 to 1, so this maps it to 0 to 1 of the span: a draw of -0.5 with from
    // 0.02 and span 0.2 gives 0.07 s. Time, level and decay are drawn in separate statements,
    // which fixes their order; as arguments of one call their order would be up to the compiler.
    const double at = from + span * (0.5 + 0.5 * noise.Next());
    // The level lies between 0.2 and 1.0 times gain, so no crackle is fully silent.
    const double level = gain * (0.6 + 0.4 * noise.Next());
    b.Play(at, Burst(Filter::HighPass, cutoff, 0.002 + 0.002 * (1 + noise.Next()), level), noise);
  }
}

// An FM bell: a sine with a decaying inharmonic modulator.
Voice Bell(double note, double length, double gain, double pan) {
  Voice v =
      Tone(Wave::Sine, NoteHz(note), {.attack = 0.002, .decay = length * 0.35, .gate = length, .release = 0.05}, gain);
  // A ratio that is not whole puts the sidebands between the harmonics of the note, which the ear
  // takes for metal. The modulator fades a little faster than the tone: a length of 0.9 gives 0.27
  // s against 0.315 s, so the bell ends as a nearly plain sine.
  v.fm_ratio = 3.5;
  v.fm_index = 1.6;
  v.fm_decay = length * 0.3;
  v.pan = pan;
  return v;
}

// One note of a jingle instrument.
struct Note {
  double at;      // seconds
  // Twelve numbers make an octave and 60 is middle C, so 84 is the C6 named in the descriptions
  // below.
  double note;    // note number
  double length;  // seconds held
};

void Lead(Buffer& b, Noise& noise, std::initializer_list<Note> notes, double gain) {
  int i = 0;
  for (const Note& n : notes) {
    Voice v = Tone(Wave::Pulse, NoteHz(n.note),
                   {.attack = 0.01, .decay = 0.4, .sustain = 0.6, .gate = n.length, .release = 0.12}, gain);
    v.vibrato_hz = 5.5;
    // Only notes held longer than 0.3 s wobble; on shorter ones there is no time to hear it. In
    // MakeStartRound the three 0.10 s notes stay plain and the 0.55 s note gets the vibrato.
    v.vibrato_cents = n.length > 0.3 ? 12 : 0;
    v.filter = Filter::LowPass;
    v.cutoff = 3500;
    // Pan alternates by position in the list, starting at -0.25, so inserting a note swaps the
    // side of every note after it.
    v.pan = (i++ % 2) ? 0.25 : -0.25;
    b.Play(n.at, v, noise);
  }
}

void Brass(Buffer& b, Noise& noise, std::initializer_list<Note> notes, double gain) {
  for (const Note& n : notes) {
    Voice v = Tone(Wave::Saw, NoteHz(n.note),
                   {.attack = 0.03, .decay = 0.3, .sustain = 0.7, .gate = n.length, .release = 0.15}, gain);
    v.detune = 9;
    v.filter = Filter::LowPass;
    v.cutoff = 700;
    // The filter opens from 700 to 3200 Hz at the start of each note, which gives the brass its
    // swelling attack. No hz_end is set, so glide serves the cutoff alone here.
    v.cutoff_end = 3200;
    v.glide = 0.08;
    b.Play(n.at, v, noise);
  }
}

void Bass(Buffer& b, Noise& noise, std::initializer_list<Note> notes, double gain) {
  for (const Note& n : notes) {
    const Voice v = Tone(Wave::Triangle, NoteHz(n.note),
                         {.attack = 0.005, .decay = 0.5, .sustain = 0.5, .gate = n.length, .release = 0.1}, gain);
    b.Play(n.at, v, noise);
  }
}

void Chord(Buffer& b, Noise& noise, double at, double length, std::initializer_list<double> notes, double gain) {
  // Three notes land at -0.5, 0 and 0.5, and a fourth at 1.0, so a fifth would go beyond that. The
  // gain applies to each note, not to the chord as a whole.
  double pan = -0.5;
  for (double note : notes) {
    Voice v = Tone(Wave::Saw, NoteHz(note),
                   {.attack = 0.06, .decay = 1.0, .sustain = 0.6, .gate = length, .release = 0.4}, gain);
    v.detune = 14;
    v.filter = Filter::LowPass;
    v.cutoff = 1400;
    v.pan = pan;
    pan += 0.5;
    b.Play(at, v, noise);
  }
}

// A drum hit tuned like a timpani.
void Drum(Buffer& b, Noise& noise, double at, double hz, double gain) {
  // The hz parameter is the pitch the drum settles on, not where it starts: 65 begins at 104 Hz
  // and falls to 65.
  Voice v = Tone(Wave::Sine, hz * 1.6, {.decay = 0.25, .gate = 0.6, .release = 0.1}, gain);
  v.hz_end = hz;
  v.glide = 0.05;
  b.Play(at, v, noise);
  b.Play(at, Burst(Filter::LowPass, 900, 0.02, gain * 0.5), noise);
}

// A one-shot sound ends with a few milliseconds of fade, so a tail cut by
// the sound's length never ends in a click; every effect leaves the mix its
// headroom.
std::string Finish(Buffer& b, int bits) {
  // Looping buffers skip the fade because it would leave a dip at the join on every pass.
  if (!b.Loops()) b.FadeEdges(0, 0.008);
  // The scaling comes after the design's own Normalize, so the differences in peak level between
  // designs survive. It works on the buffer in place, so finishing the same buffer twice would
  // lower it twice.
  b.Scale(kEffectsLevel);
  return WaveFile(b, bits);
}
std::string Wave16(Buffer& b) { return Finish(b, 16); }
std::string Wave8(Buffer& b) { return Finish(b, 8); }

// ---- The designs ----

std::string MakeNone() { return WaveFile(Buffer(kRate, 1, 0.01), 16); }

std::string MakeBounce() {
  Buffer b(kRate, 1, 0.16);
  // Seeds 101 to 125 are taken, one for each design or variant. Reusing one would give two sounds
  // the same sequence of draws.
  Noise noise(101);
  Voice body = Tone(Wave::Sine, 540, {.attack = 0.001, .decay = 0.045, .gate = 0.12, .release = 0.03}, 0.8);
  body.hz_end = 400;
  body.glide = 0.12;
  // A whole ratio keeps the FM partials in tune with the note, unlike the 3.5 of Bell. The
  // modulator decays in 0.015 s against 0.045 s for the tone, so the brightness stays in the
  // strike.
  body.fm_ratio = 2;
  body.fm_index = 0.8;
  body.fm_decay = 0.015;
  b.Play(0, body, noise);
  b.Play(0, Burst(Filter::BandPass, 3200, 0.003, 0.35), noise);
  b.Normalize(0.8);
  return Wave16(b);
}

std::string MakeSpark() {
  Buffer b(kRate, 1, 0.18);
  Noise noise(102);
  // The latest crackle starts just before 0.12 s and lasts at most 0.018 s of gate plus 0.006 s of
  // release, so it ends by about 0.144 s, inside the 0.18 s buffer.
  Crackle(b, noise, 0.0, 0.12, 7, 3500, 0.6);
  Voice chirp = Tone(Wave::Sine, 3200, {.decay = 0.025, .gate = 0.06, .release = 0.02}, 0.25);
  chirp.hz_end = 1400;
  chirp.glide = 0.05;
  b.Play(0, chirp, noise);
  b.Normalize(0.7);
  return Wave8(b);
}

std::string MakeStartRound() {
  Buffer b(44100, 2, 1.4);
  Noise noise(103);
  Lead(b, noise, {{0.00, 72, 0.10}, {0.12, 76, 0.10}, {0.24, 79, 0.10}, {0.36, 84, 0.55}}, 0.35);
  Bass(b, noise, {{0.00, 48, 0.3}, {0.36, 60, 0.55}}, 0.4);
  Chord(b, noise, 0.36, 0.5, {60, 64, 67}, 0.12);
  // Echo adds to the mix and can raise its peak, so it has to come before Normalize.
  b.Echo(0.18, 0.3, 0.3, true);
  b.Normalize(0.85);
  return Wave16(b);
}

std::string MakeBallInPlay() {
  Buffer b(kRate, 1, 0.5);
  Noise noise(104);
  // A decay of 10 would bring a gate of 30 s, but attack, gate and release are replaced below.
  // What stays is a decay so slow that the level hardly drops while the filter sweeps.
  Voice whoosh = Burst(Filter::BandPass, 400, 10, 0.6);
  whoosh.cutoff_end = 4000;
  whoosh.glide = 0.28;
  whoosh.attack = 0.2;
  whoosh.gate = 0.28;
  whoosh.release = 0.06;
  whoosh.resonance = 0.3;
  b.Play(0, whoosh, noise);
  // The bell enters 0.02 s before the whoosh's gate closes, so there is no hole between them. It
  // ends at 0.26 + 0.18 + 0.05 = 0.49 s, just inside the buffer.
  b.Play(0.26, Bell(88, 0.18, 0.5, 0), noise);
  b.Normalize(0.8);
  return Wave16(b);
}

std::string MakeLevelEnding() {
  Buffer b(44100, 2, 3.2);
  Noise noise(105);
  // One melody step in seconds; the lead leaves step 4 empty after its longer note. Step 7 is 1.05
  // s, where lead, bass, chord and drum meet, and the chord's release ends at 2.75 s, leaving room
  // for the echo in 3.2 s.
  const double s = 0.15;
  Lead(b, noise,
       {{0 * s, 67, 0.12}, {1 * s, 72, 0.12}, {2 * s, 76, 0.12}, {3 * s, 79, 0.25}, {5 * s, 76, 0.12},
        {6 * s, 79, 0.12}, {7 * s, 84, 1.3}},
       0.3);
  Bass(b, noise, {{0, 48, 0.4}, {3 * s, 55, 0.5}, {7 * s, 48, 1.3}}, 0.4);
  Chord(b, noise, 0, 0.6, {60, 64, 67}, 0.08);
  Chord(b, noise, 7 * s, 1.3, {60, 64, 67, 72}, 0.1);
  Drum(b, noise, 7 * s, 65, 0.5);
  b.Echo(0.2, 0.25, 0.25, true);
  b.FadeEdges(0, 0.3);
  b.Normalize(0.85);
  return Wave16(b);
}

std::string MakeLostBall() {
  Buffer b(kRate, 1, 1.3);
  Noise noise(106);
  Voice slide = Tone(Wave::Triangle, 660, {.sustain = 1, .gate = 0.85, .release = 0.25}, 0.7);
  slide.hz_end = 110;
  // The glide is longer than the 0.85 s gate, so the pitch is still falling when the release
  // begins.
  slide.glide = 0.9;
  slide.vibrato_hz = 7;
  slide.vibrato_cents = 40;
  b.Play(0, slide, noise);
  // The copy is taken once the slide is complete, so it shares envelope, glide and vibrato. Start
  // and end pitch are both halved, which keeps it an octave below all the way down.
  Voice under = slide;
  under.wave = Wave::Square;
  under.hz = 330;
  under.hz_end = 55;
  under.filter = Filter::LowPass;
  under.cutoff = 1200;
  under.gain = 0.25;
  b.Play(0, under, noise);
  // The thud starts as the slide's gate closes. Its own gate would last to 1.45 s, past the 1.3 s
  // buffer, and the fade in Finish smooths the cut.
  Drum(b, noise, 0.85, 45, 0.6);
  b.Normalize(0.85);
  return Wave16(b);
}

std::string MakeGameOver() {
  Buffer b(44100, 2, 3.0);
  Noise noise(107);
  // Notes of 0.3 s start 0.36 s apart, and the 0.15 s release of Brass bridges the gap. The last
  // step, at 1.08 s, is held for 1.4 s.
  const double s = 0.36;
  Brass(b, noise, {{0 * s, 72, 0.3}, {1 * s, 71, 0.3}, {2 * s, 70, 0.3}, {3 * s, 69, 1.4}}, 0.22);
  Brass(b, noise, {{0 * s, 64, 0.3}, {1 * s, 63, 0.3}, {2 * s, 62, 0.3}, {3 * s, 60, 1.4}}, 0.16);
  Bass(b, noise, {{0, 45, 1.0}, {3 * s, 33, 1.5}}, 0.45);
  Drum(b, noise, 3 * s, 55, 0.5);
  b.Echo(0.3, 0.35, 0.25, true);
  b.FadeEdges(0, 0.4);
  b.Normalize(0.85);
  return Wave16(b);
}

std::string MakeScore() {
  Buffer b(kRate, 1, 0.28);
  Noise noise(108);
  // The 5 ms release lets the first blip stop almost as the second starts at 0.06 s, so they
  // hardly overlap. The second keeps the fields not reset below and ends at 0.27 s, just inside
  // the buffer.
  Voice blip = Tone(Wave::Square, NoteHz(83), {.decay = 0.2, .sustain = 0.5, .gate = 0.06, .release = 0.005}, 0.5);
  b.Play(0, blip, noise);
  blip.hz = NoteHz(88);
  blip.gate = 0.15;
  blip.release = 0.06;
  b.Play(0.06, blip, noise);
  b.Normalize(0.7);
  return Wave8(b);
}

std::string MakeCompletedGame() {
  Buffer b(44100, 2, 5.6);
  Noise noise(109);
  const double s = 0.2;
  Brass(b, noise,
        {{0 * s, 67, 0.15}, {1 * s, 72, 0.15}, {2 * s, 76, 0.35}, {4 * s, 74, 0.15}, {5 * s, 77, 0.15},
         {6 * s, 81, 0.35}, {8 * s, 79, 0.3}, {10 * s, 76, 0.15}, {11 * s, 79, 0.15}, {12 * s, 84, 2.2}},
        0.22);
  Lead(b, noise, {{12 * s, 88, 2.2}}, 0.12);
  Bass(b, noise, {{0, 48, 0.7}, {4 * s, 50, 0.7}, {8 * s, 55, 0.7}, {12 * s, 48, 2.2}}, 0.4);
  Chord(b, noise, 12 * s, 2.2, {60, 64, 67, 72}, 0.09);
  // The exact comparison works because both sides compute the same product. Writing 2.4 for one of
  // them would not match, since 12 * 0.2 is not exactly 2.4 in binary, and the final hit would
  // then lose its lower pitch.
  for (double at : {0.0, 4 * s, 8 * s, 12 * s}) Drum(b, noise, at, at == 12 * s ? 65 : 82, 0.45);
  Drum(b, noise, 11 * s, 98, 0.3);
  // Half a step before the final chord: hits at 2.2, 2.3 and 2.4 s make a short pickup into it.
  Drum(b, noise, 11.5 * s, 98, 0.3);
  b.Echo(0.22, 0.3, 0.25, true);
  b.FadeEdges(0, 0.5);
  b.Normalize(0.88);
  return Wave16(b);
}

std::string MakeCompletedRing() {
  Buffer b(44100, 2, 4.6);
  Noise noise(110);
  const double s = 0.16;
  const double ring[] = {84, 79, 76, 72, 76, 79, 84, 88};
  // Pan runs -0.75, -0.25, 0.25, 0.75 and then repeats for the second four bells. Each bell is
  // held 0.9 s but they start 0.16 s apart, so up to six sound together, hence the modest gain.
  for (int i = 0; i < 8; ++i) b.Play(i * s, Bell(ring[i], 0.9, 0.28, (i % 4 - 1.5) / 2), noise);
  // 78 is midway between the lowest and highest note, so 72 sits at -0.5 and 84 at 0.5.
  for (double note : {72.0, 76.0, 79.0, 84.0}) b.Play(8 * s, Bell(note, 2.8, 0.22, (note - 78) / 12), noise);
  Chord(b, noise, 8 * s, 2.4, {48, 55, 64}, 0.06);
  b.Echo(0.25, 0.4, 0.3, true);
  b.FadeEdges(0, 0.4);
  b.Normalize(0.85);
  return Wave16(b);
}

std::string MakeBrickPlaced() {
  Buffer b(kRate, 1, 0.09);
  Noise noise(111);
  // Gate and release end at 0.08 s, so the knock finishes inside the 0.09 s buffer.
  Voice knock = Tone(Wave::Sine, 220, {.decay = 0.025, .gate = 0.06, .release = 0.02}, 0.7);
  knock.hz_end = 120;
  knock.glide = 0.03;
  b.Play(0, knock, noise);
  b.Play(0, Burst(Filter::BandPass, 1800, 0.008, 0.5), noise);
  b.Normalize(0.75);
  return Wave8(b);
}

std::string MakeThrust() {
  Buffer b(kRate, 1, 0.55);
  Noise noise(112);
  Voice jet = Burst(Filter::LowPass, 2500, 0.3, 0.8);
  jet.cutoff_end = 600;
  jet.glide = 0.5;
  jet.resonance = 0.5;
  // Replaces the whole envelope from Burst, whose gate of 0.9 s would outlast the buffer. Here and
  // in the rumble, gate plus release is 0.55 s, exactly the buffer's length.
  SetEnvelope(jet, {.attack = 0.02, .decay = 0.3, .sustain = 0.4, .gate = 0.4, .release = 0.15});
  b.Play(0, jet, noise);
  Voice rumble =
      Tone(Wave::Square, 48, {.attack = 0.02, .decay = 0.3, .sustain = 0.5, .gate = 0.4, .release = 0.15}, 0.45);
  rumble.hz_end = 40;
  rumble.glide = 0.5;
  rumble.filter = Filter::LowPass;
  rumble.cutoff = 220;
  b.Play(0, rumble, noise);
  b.Normalize(0.8);
  return Wave16(b);
}

std::string MakeMultiply() {
  Buffer b(kRate, 1, 0.9);
  Noise noise(113);
  const double steps[] = {72, 74, 76, 77, 79, 81, 83, 84};
  for (int i = 0; i < 8; ++i) {
    Voice blip = Tone(Wave::Pulse, NoteHz(steps[i]), {.decay = 0.05, .gate = 0.05, .release = 0.03}, 0.4);
    blip.filter = Filter::LowPass;
    blip.cutoff = 5000;
    b.Play(i * 0.06, blip, noise);
    // The copy keeps the blip's envelope and filter. Even the top note, doubled to about 2093 Hz,
    // stays well under the 5000 Hz cutoff, so the filter hardly touches this sine.
    Voice octave = blip;
    octave.wave = Wave::Sine;
    octave.hz *= 2;
    octave.gain = 0.2;
    b.Play(i * 0.06, octave, noise);
  }
  // The bell falls on the ninth step, 8 * 0.06 s, right after the eighth blip.
  b.Play(0.48, Bell(96, 0.3, 0.25, 0), noise);
  b.Echo(0.09, 0.3, 0.35, false);
  b.Normalize(0.8);
  return Wave16(b);
}

// The electric field of the ship: a 1-second loop of whole-cycle hum with
// crackles scattered round the loop.
std::string MakeCanCatch() {
  Buffer b(kRate, 1, 1.0, true);
  Noise noise(114);
  Voice hum;
  hum.wave = Wave::Square;
  // In a loop of 1.0 s a frequency in whole hertz completes whole cycles, so the end meets the
  // start. The 120 Hz layer and its 3 Hz vibrato keep to the same rule, and new layers should too.
  hum.hz = 60;
  hum.filter = Filter::LowPass;
  hum.cutoff = 700;
  hum.gain = 0.3;
  b.PlayLooped(hum, noise);
  // The second layer reuses the voice, so the low-pass filter set above still applies to it.
  hum.wave = Wave::Saw;
  hum.hz = 120;
  hum.cutoff = 1500;
  hum.gain = 0.2;
  hum.vibrato_hz = 3;
  hum.vibrato_cents = 20;
  b.PlayLooped(hum, noise);
  Crackle(b, noise, 0, 1.0, 12, 3000, 0.5);
  b.Normalize(0.7);
  return Wave16(b);
}

std::string MakeHold() {
  Buffer b(kRate, 1, 1.0, true);
  Noise noise(115);
  Voice hum;
  hum.hz = 50;
  hum.gain = 0.35;
  b.PlayLooped(hum, noise);
  hum.hz = 100;
  hum.gain = 0.25;
  hum.vibrato_hz = 4;
  hum.vibrato_cents = 15;
  b.PlayLooped(hum, noise);
  hum.wave = Wave::Square;
  hum.hz = 150;
  hum.filter = Filter::LowPass;
  hum.cutoff = 400;
  hum.gain = 0.15;
  // Cancels the depth left over from the 100 Hz layer; vibrato_hz keeps its 4 but has nothing to
  // act on.
  hum.vibrato_cents = 0;
  b.PlayLooped(hum, noise);
  Crackle(b, noise, 0, 1.0, 4, 4000, 0.25);
  b.Normalize(0.6);
  return Wave16(b);
}

std::string MakeCatch() {
  Buffer b(kRate, 1, 0.35);
  Noise noise(116);
  Voice zap = Tone(Wave::Saw, 1800, {.decay = 0.1, .gate = 0.25, .release = 0.05}, 0.6);
  zap.hz_end = 120;
  // One glide paces both sweeps, so pitch and filter close together over the same time.
  zap.glide = 0.2;
  zap.filter = Filter::LowPass;
  zap.cutoff = 4000;
  zap.cutoff_end = 500;
  b.Play(0, zap, noise);
  b.Play(0, Burst(Filter::HighPass, 2500, 0.02, 0.4), noise);
  Crackle(b, noise, 0.02, 0.2, 5, 3000, 0.4);
  b.Normalize(0.85);
  return Wave16(b);
}

std::string MakePopBrick() {
  Buffer b(kRate, 1, 0.2);
  Noise noise(117);
  Voice pop = Tone(Wave::Sine, 900, {.decay = 0.05, .gate = 0.1, .release = 0.05}, 0.8);
  pop.hz_end = 180;
  pop.glide = 0.05;
  b.Play(0, pop, noise);
  b.Play(0, Burst(Filter::BandPass, 2500, 0.015, 0.5), noise);
  // A tick of only 0.02 s in all, which sharpens the onset without being heard as a separate note.
  b.Play(0, Tone(Wave::Triangle, 2000, {.decay = 0.005, .gate = 0.015, .release = 0.005}, 0.3), noise);
  b.Normalize(0.85);
  return Wave16(b);
}

std::string MakePlayerError() {
  // At this rate nothing above 5512.5 Hz can be stored; the 1500 Hz cutoff below keeps the buzz
  // well under that.
  Buffer b(11025, 1, 0.3);
  Noise noise(118);
  // The first buzz ends at 0.09 + 0.02 = 0.11 s, so 0.03 s of silence separates the two. A longer
  // gate would run them together.
  for (double at : {0.0, 0.14}) {
    Voice buzz = Tone(Wave::Square, 98, {.sustain = 1, .gate = 0.09, .release = 0.02}, 0.6);
    buzz.detune = 80;
    buzz.filter = Filter::LowPass;
    buzz.cutoff = 1500;
    b.Play(at, buzz, noise);
  }
  b.Normalize(0.7);
  return Wave8(b);
}

std::string MakeButtonAction() {
  Buffer b(kRate, 1, 0.06);
  Noise noise(119);
  b.Play(0, Burst(Filter::BandPass, 3500, 0.003, 0.6), noise);
  Voice blip = Tone(Wave::Sine, 1800, {.decay = 0.012, .gate = 0.03, .release = 0.01}, 0.5);
  blip.hz_end = 1200;
  blip.glide = 0.02;
  b.Play(0, blip, noise);
  b.Normalize(0.7);
  return Wave16(b);
}

std::string MakeButtonSwitch() {
  Buffer b(kRate, 1, 0.09);
  Noise noise(120);
  const double tone[] = {1200, 1500};
  // Each tone lasts 0.028 s and the next tick comes at 0.035 s, so the two stay distinct.
  for (int i = 0; i < 2; ++i) {
    b.Play(i * 0.035, Burst(Filter::BandPass, 2500, 0.003, 0.5), noise);
    b.Play(i * 0.035, Tone(Wave::Sine, tone[i], {.decay = 0.008, .gate = 0.02, .release = 0.008}, 0.4), noise);
  }
  b.Normalize(0.65);
  return Wave16(b);
}

std::string MakeTurned(bool on) {
  Buffer b(kRate, 1, 0.3);
  Noise noise(on ? 121 : 122);
  Voice v = Tone(Wave::Triangle, on ? 440 : 880, {.decay = 0.15, .sustain = 0.3, .gate = 0.2, .release = 0.08}, 0.6);
  v.hz_end = on ? 880 : 440;
  v.glide = 0.12;
  // Only the falling variant darkens. The filter is set before the first Play, so the fifth played
  // from the same voice below goes through it as well.
  if (!on) {
    v.filter = Filter::LowPass;
    v.cutoff = 3000;
    v.cutoff_end = 800;
  }
  b.Play(0, v, noise);
  v.wave = Wave::Sine;
  v.hz *= 1.5;
  // Start and end are scaled alike, so the interval holds through the slide: 440 to 880 Hz gets
  // 660 to 1320 Hz above it.
  v.hz_end *= 1.5;
  v.gain = 0.3;
  b.Play(0, v, noise);
  b.Normalize(on ? 0.75 : 0.7);
  return Wave16(b);
}

std::string MakeTimeout() {
  Buffer b(44100, 2, 0.8);
  Noise noise(123);
  b.Play(0, Bell(88, 0.35, 0.5, -0.3), noise);
  // The second bell starts while the first still rings and ends at 0.73 s, before the closing fade
  // begins at 0.75 s.
  b.Play(0.18, Bell(84, 0.5, 0.5, 0.3), noise);
  b.FadeEdges(0, 0.05);
  b.Normalize(0.75);
  return Wave16(b);
}

// A tutorial page opening: a soft bell pair rising a fifth over a breathy
// swell, or closing: the pair falling back with the swell fading out.
std::string MakeTutorialPage(bool open) {
  Buffer b(kRate, 1, 0.55);
  Noise noise(open ? 124 : 125);
  Voice air = Burst(Filter::BandPass, open ? 1200 : 1600, 0.12, 0.25);
  air.cutoff_end = open ? 2600 : 700;
  air.glide = 0.3;
  // Opening swells in over 0.08 s, while closing starts almost at full level and only dies away.
  air.attack = open ? 0.08 : 0.01;
  air.gate = 0.15;
  air.release = 0.2;
  b.Play(0, air, noise);
  const double notes[2] = {open ? 76.0 : 83.0, open ? 83.0 : 76.0};
  // The bells start at 0.06 and 0.17 s. The second ends at 0.17 + 0.32 + 0.05 = 0.54 s, so
  // lengthening it or the spacing needs a longer buffer.
  for (int i = 0; i < 2; ++i) b.Play(0.06 + 0.11 * i, Bell(notes[i], 0.32, 0.5, 0), noise);
  b.FadeEdges(0.002, 0.05);
  b.Normalize(0.6);
  return Wave16(b);
}

}  // namespace

// Appends to the caller's list without clearing it. The descriptions are plain text written by
// hand, so a change to a design's pitches, length or bit depth must be repeated here. The paths
// mix .wav and .WAV, which are different names on a case-sensitive file system, so keep their
// spelling.
void AddEffects(std::vector<Asset>& a) {
  a.push_back({"Sounds/!None.wav", "10 ms of silence, 16-bit mono: the list's first entry, for 'no sound'", MakeNone});
  a.push_back({"Sounds/Bounce.wav",
               "rubbery boing: a sine falling 540->400 Hz with a quick FM bite and a click, 0.16 s, 16-bit mono",
               MakeBounce});
  a.push_back({"Sounds/Default Spark.wav",
               "crackle of seven high-passed noise ticks over a 3.2->1.4 kHz chirp, 0.18 s, 8-bit mono",
               MakeSpark});
  a.push_back({"Sounds/Start Round.wav",
               "rising C-E-G-C pulse arpeggio over bass and a C chord, with echo, 1.4 s, 16-bit stereo",
               MakeStartRound});
  a.push_back({"Sounds/Ball In Play.wav",
               "band-passed noise whoosh sweeping up to 4 kHz, then a high bell ping, 0.5 s, 16-bit mono",
               MakeBallInPlay});
  a.push_back({"Sounds/Level Ending Tune.WAV",
               "short jingle: a pulse-lead melody climbing to a held C6, bass, chords and a drum hit, 3.2 s, "
               "16-bit stereo",
               MakeLevelEnding});
  a.push_back({"Sounds/Lost Ball.WAV",
               "sad slide: a wobbling triangle falling 660->110 Hz over a square, ending in a low thud, 1.3 s, "
               "16-bit mono",
               MakeLostBall});
  a.push_back({"Sounds/Game Over.WAV",
               "slow chromatic descent of two brass lines onto a low C minor, bass and a drum, 3 s, 16-bit stereo",
               MakeGameOver});
  a.push_back({"Sounds/Score.WAV", "coin blip: square B5 then E6, 0.28 s, 8-bit mono", MakeScore});
  a.push_back({"Sounds/Completed Game.wav",
               "fanfare: brass phrases climbing over drums and bass to a long C major chord, 5.6 s, 16-bit stereo",
               MakeCompletedGame});
  a.push_back({"Sounds/Completed Ring Game.wav",
               "ring of FM bells down and up a C major arpeggio, then a sustained bell chord, 4.6 s, "
               "16-bit stereo",
               MakeCompletedRing});
  a.push_back({"Sounds/Brick Placed.WAV",
               "wooden clack: a 220->120 Hz knock and a noise tick, 0.09 s, 8-bit mono", MakeBrickPlaced});
  a.push_back({"Sounds/Thrust.wav",
               "jet burst: low-passed noise closing 2.5 kHz->600 Hz over a 48 Hz rumble, 0.55 s, 16-bit mono",
               MakeThrust});
  a.push_back({"Sounds/Multiply 8.wav",
               "eight quick pulse blips up a C major scale, a bell on top, short echo, 0.9 s, 16-bit mono",
               MakeMultiply});
  a.push_back({"Sounds/Electric/Can Catch.wav",
               "crackling 60/120 Hz electric hum, seamless 1 s loop, 16-bit mono", MakeCanCatch});
  a.push_back({"Sounds/Electric/Hold.wav",
               "steady softer 50/100/150 Hz hum with rare crackles, seamless 1 s loop, 16-bit mono", MakeHold});
  a.push_back({"Sounds/Electric/Catch.wav",
               "zap: a saw diving 1.8 kHz->120 Hz through a closing filter, with sparks, 0.35 s, 16-bit mono",
               MakeCatch});
  a.push_back({"Sounds/Pop Brick.wav",
               "pop: a sine dropping 900->180 Hz with a noise burst and a tick, 0.2 s, 16-bit mono",
               MakePopBrick});
  a.push_back({"Sounds/Player Error.wav",
               "two low detuned square buzzes ('uh-uh'), 0.3 s, 8-bit mono at 11025 Hz", MakePlayerError});
  a.push_back({"Sounds/UI/Button Action.wav", "click: a noise tick and a falling 1.8 kHz blip, 0.06 s, 16-bit mono",
               MakeButtonAction});
  a.push_back({"Sounds/UI/Button Switch.wav", "toggle: two light ticks, 1.2 then 1.5 kHz, 0.09 s, 16-bit mono",
               MakeButtonSwitch});
  // Both toggle entries call the same function with the same seed, so a change to the design
  // alters both files.
  a.push_back({"Sounds/Button Switch.wav", "the same toggle ticks as UI/Button Switch.wav (the F5 key's name)",
               MakeButtonSwitch});
  // Since make takes no arguments, a lambda fixes the flag that picks the variant.
  a.push_back({"Sounds/UI/Tutorial Open.wav",
               "tutorial page opening: two soft FM bells rising E5-B5 over a brightening breath, 0.55 s, 16-bit mono",
               [] { return MakeTutorialPage(true); }});
  a.push_back({"Sounds/UI/Tutorial Close.wav",
               "tutorial page closing: the bells falling B5-E5 over a darkening breath, 0.55 s, 16-bit mono",
               [] { return MakeTutorialPage(false); }});
  a.push_back({"Sounds/Brick Turned On.wav",
               "rising 440->880 Hz triangle with a fifth above, 0.3 s, 16-bit mono", [] { return MakeTurned(true); }});
  a.push_back({"Sounds/Brick Turned Off.wav",
               "falling 880->440 Hz triangle with a fifth, darkening, 0.3 s, 16-bit mono",
               [] { return MakeTurned(false); }});
  a.push_back({"Sounds/Timeout.wav", "pause chime: two FM bells, E6 then C6, 0.8 s, 16-bit stereo", MakeTimeout});
}

}  // namespace sounds
