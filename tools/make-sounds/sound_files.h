// The two file forms make-sounds writes: RIFF/WAVE with plain PCM, and
// Ogg Vorbis through libvorbisenc. Both are pure functions of their input:
// the Ogg stream's serial number is a fixed value, nothing is random.
#pragma once

#include <string>

#include "tools/make-sounds/synth.h"

namespace sounds {

// "RIFF" size "WAVE", a 16-byte "fmt " chunk (tag 1) and the "data" chunk,
// in 8- or 16-bit PCM.
std::string WaveFile(const synth::Buffer& b, int bits);

// One Ogg Vorbis link (variable bit rate at `quality`, -0.1 .. 1.0) whose
// decoded length is exactly the buffer's, tagged with the title.
std::string OggVorbisFile(const synth::Buffer& b, float quality, const std::string& title);

}  // namespace sounds
