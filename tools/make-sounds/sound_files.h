// The two file forms make-sounds writes: RIFF/WAVE with plain PCM, and
// Ogg Vorbis through libvorbisenc. Both are pure functions of their input:
// the Ogg stream's serial number is a fixed value, nothing is random.
#pragma once

#include <string>

#include "tools/make-sounds/synth.h"

namespace sounds {

// Headroom. In play several effects sound at once over the music, and the
// mixer adds them and cuts what passes full scale. Every design sets its
// loudness against the others of its kind (effects normalised to peaks of
// 0.6 to 0.88, tracks to 0.85); these levels then scale every effect and
// every track, so that the busiest moments of a game stay below full
// scale: an effect peaks at about a third of it, a track at about half
// before the player's music volume.
inline constexpr double kEffectsLevel = 0.4;
inline constexpr double kMusicLevel = 0.6;

// "RIFF" size "WAVE", a 16-byte "fmt " chunk (tag 1) and the "data" chunk,
// in 8- or 16-bit PCM.
std::string WaveFile(const synth::Buffer& b, int bits);

// One Ogg Vorbis link (variable bit rate at `quality`, -0.1 .. 1.0) whose
// decoded length is exactly the buffer's, tagged with the title.
std::string OggVorbisFile(const synth::Buffer& b, float quality, const std::string& title);

}  // namespace sounds
