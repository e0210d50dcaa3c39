// Sound files made at test time: WAVE files chunk by chunk (PCM and IMA
// ADPCM, written here), Ogg Vorbis through libvorbisenc, and tones to fill
// them. Everything is deterministic: the same call gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundfix {

// Interleaved 16-bit samples.
using Samples = std::vector<int16_t>;

// A sine tone of `frames` frames: channel c at `hz` × (c + 1), amplitude
// `amplitude`.
Samples Tone(uint32_t frames, uint16_t channels, uint32_t rate, double hz, double amplitude = 12000);
// 16-bit samples as little-endian bytes, or as 8-bit unsigned bytes.
std::string Bytes16(const Samples& s);
std::string Bytes8(const Samples& s);

// ---- WAVE ----

struct Chunk {
  std::string id;    // four characters
  std::string body;  // a pad byte is added after an odd size
  int64_t declared_size = -1;  // -1: the body's size
};

std::string Le16(uint16_t v);
std::string Le32(uint32_t v);
// The 16-byte PCM format body (plus `extra` bytes when given).
std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align, uint16_t bits,
                    const std::string& extra = {});
std::string PcmFmt(uint16_t channels, uint32_t rate, uint16_t bits);
// "RIFF" size "WAVE" and the chunks; riff_size -1: the true size.
std::string Riff(const std::vector<Chunk>& chunks, int64_t riff_size = -1);
// A plain PCM file: "fmt " then "data".
std::string PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data);

// IMA ADPCM: blocks of `block_align` bytes; the last block may be short.
struct Adpcm {
  std::string fmt;   // "fmt " body, tag 0x11
  std::string data;  // the encoded blocks
  Samples decoded;   // what a decoder makes of them (the encoder's predictor)
  uint32_t samples_per_block = 0;
  uint16_t block_align = 0;
};
Adpcm EncodeImaAdpcm(const Samples& s, uint16_t channels, uint32_t rate, uint16_t block_align);

// ---- Ogg Vorbis ----

// One link of Ogg Vorbis holding the samples (quality 0.4), with the serial
// number given. Links concatenate into a chained file.
std::string OggVorbis(const Samples& s, uint16_t channels, uint32_t rate, int serial = 1);

// Offsets of the "OggS" page starts in the file.
std::vector<size_t> OggPageOffsets(const std::string& file);

}  // namespace soundfix
