/*
 * Builds sound files in memory for the tests: PCM waves, IMA ADPCM data and Ogg Vorbis streams,
 * all from interleaved 16-bit samples. Small helpers write little-endian fields and format bodies,
 * and Riff joins them into a file. The ADPCM encoder returns its format body and data separately,
 * along with the samples a decoder should produce, so a lossy format can still be compared
 * exactly. The Vorbis encoder returns only the finished stream.
 */
#include "tests/app/sound/sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// libvorbisenc 1.3.7 never frees one block its set-up makes for an encoder
// of more than two channels (vorbis_info_clear misses it): a leak of the
// library, which the encoder of the fixtures runs inside the test program,
// so the leak checker is told to pass it over.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }

namespace soundfix {

// Channel c sounds at (c + 1) times the base frequency, so 440 Hz in stereo gives 440 left and 880
// right, and swapped channels show up. The amplitude must stay within 32767, as nothing clamps it.
Samples Tone(uint32_t frames, uint16_t channels, uint32_t rate, double hz, double amplitude) {
  Samples s(size_t{frames} * channels);
  for (uint32_t f = 0; f < frames; ++f)
    for (uint16_t c = 0; c < channels; ++c)
      s[size_t{f} * channels + c] =
          static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * (c + 1) * f / rate)));
  return s;
}

std::string Bytes16(const Samples& s) {
  std::string out(s.size() * 2, '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    // The low byte goes first whatever the host's byte order: -2 becomes FE FF.
    out[2 * i] = static_cast<char>(s[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>((s[i] >> 8) & 0xFF);
  }
  return out;
}

std::string Bytes8(const Samples& s) {
  std::string out(s.size(), '\0');
  // 8-bit wave data is unsigned around 128. The top byte is kept and shifted up, so -32768 gives
  // 0, 0 gives 128 and 32767 gives 255.
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>((s[i] >> 8) + 128);
  return out;
}

std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(static_cast<uint16_t>(v & 0xFFFF)) + Le16(static_cast<uint16_t>(v >> 16)); }

std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align, uint16_t bits,
                    const std::string& extra) {
  // The fourth field is bytes per second: 44100 Hz with a 2-byte block gives 88200.
  return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block_align) + Le16(block_align) + Le16(bits) +
         extra;
}

std::string PcmFmt(uint16_t channels, uint32_t rate, uint16_t bits) {
  return FmtBody(1, channels, rate, static_cast<uint16_t>(channels * bits / 8), bits);
}

// A negative size, here or in a chunk, means the real one is computed. Any other value is written
// as given, so a test can declare a size that disagrees with the contents.
std::string Riff(const std::vector<Chunk>& chunks, int64_t riff_size) {
  std::string body = "WAVE";
  for (const Chunk& c : chunks) {
    uint32_t size = c.declared_size >= 0 ? static_cast<uint32_t>(c.declared_size) : static_cast<uint32_t>(c.body.size());
    body += c.id + Le32(size) + c.body;
    // RIFF chunks start on even offsets. A 5-byte body is stored as 6 bytes but still declares 5,
    // while the pad byte does count in the RIFF size.
    if (c.body.size() & 1) body += '\0';
  }
  uint32_t riff = riff_size >= 0 ? static_cast<uint32_t>(riff_size) : static_cast<uint32_t>(body.size());
  return "RIFF" + Le32(riff) + body;
}

std::string PcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
  return Riff({{"fmt ", PcmFmt(channels, rate, bits)}, {"data", data}});
}

// ---- IMA ADPCM ----

namespace {

// Looked up by the whole 4-bit code. The sign bit makes no difference, so the two halves are
// equal: small differences lower the step index by one, large ones raise it by up to 8.
const int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Holds one channel's encoder state, kept equal to what a decoder would have after the same codes.
struct ImaState {
  int predictor = 0;
  int index = 0;
  // Starting at 0 with step 7, a sample of 10 takes bit 4 (7 of it, 3 left) and bit 2 (3 more),
  // giving code 6. The predictor becomes 10 and the index 6.
  uint8_t Encode(int sample) {
    int step = kStepTable[index];
    int diff = sample - predictor;
    uint8_t code = 0;
    if (diff < 0) {
      code = 8;
      diff = -diff;
    }
    // A decoder adds this eighth of a step for every code, even 0, so it is in delta from the
    // start.
    int delta = step >> 3;
    if (diff >= step) { code |= 4; diff -= step; delta += step; }
    step >>= 1;
    if (diff >= step) { code |= 2; diff -= step; delta += step; }
    step >>= 1;
    if (diff >= step) { code |= 1; delta += step; }
    // The predictor moves by the quantised delta, not to the true sample. Otherwise encoder and
    // decoder would drift apart.
    predictor += (code & 8) ? -delta : delta;
    predictor = std::clamp(predictor, -32768, 32767);
    // The limits match the 89 entries of the step table.
    index = std::clamp(index + kIndexTable[code], 0, 88);
    return code;
  }
};

}  // namespace

Adpcm EncodeImaAdpcm(const Samples& s, uint16_t channels, uint32_t rate, uint16_t block_align) {
  Adpcm out;
  out.block_align = block_align;
  // Each channel spends 4 bytes on the block header, and the rest holds 4-bit codes. The header
  // carries one sample itself, hence the + 1: 256 bytes in mono give 252 * 2 + 1 = 505.
  out.samples_per_block = (block_align - 4u * channels) * 8u / (4u * channels) + 1u;
  const uint32_t avg = rate * block_align / out.samples_per_block;
  // The 2 after the bit depth is the length of the extension, which is the samples-per-block field
  // that follows.
  out.fmt = Le16(0x11) + Le16(channels) + Le32(rate) + Le32(avg) + Le16(block_align) + Le16(4) + Le16(2) +
            Le16(static_cast<uint16_t>(out.samples_per_block));
  const size_t frames = s.size() / channels;
  out.decoded.assign(s.size(), 0);
  // There is room for two channels, so channels must be 1 or 2.
  ImaState state[2];
  for (size_t start = 0; start < frames; start += out.samples_per_block) {
    const size_t in_block = std::min<size_t>(out.samples_per_block, frames - start);
    std::string block;
    for (uint16_t c = 0; c < channels; ++c) {
      int first = s[start * channels + c];
      // Every block restarts the predictor from an exact sample, while the step index carries over
      // from the block before and is stored in the header.
      state[c].predictor = first;
      out.decoded[start * channels + c] = static_cast<int16_t>(first);
      block += Le16(static_cast<uint16_t>(first)) + static_cast<char>(state[c].index) + '\0';
    }
    // Groups of 8 samples per channel, 4 bytes each, channels interleaved.
    for (size_t g = 1; g < in_block; g += 8) {
      for (uint16_t c = 0; c < channels; ++c) {
        uint8_t nibbles[8] = {};
        for (size_t k = 0; k < 8; ++k) {
          size_t f = start + g + k;
          // A last group that isn't full is padded with the current predictor. The padding is
          // encoded but left out of decoded, which keeps the length of the input.
          int sample = f < start + in_block ? s[f * channels + c] : state[c].predictor;
          nibbles[k] = state[c].Encode(sample);
          if (f < start + in_block) out.decoded[f * channels + c] = static_cast<int16_t>(state[c].predictor);
        }
        // The earlier sample sits in the low half of the byte: codes 6 and 9 make 0x96.
        for (size_t k = 0; k < 8; k += 2) block += static_cast<char>(nibbles[k] | (nibbles[k + 1] << 4));
      }
    }
    // A final block ends with its last group, so it can be shorter than block_align.
    out.data += block;
  }
  return out;
}

// ---- Ogg Vorbis ----

std::string OggVorbis(const Samples& s, uint16_t channels, uint32_t rate, int serial) {
  std::string out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, channels, static_cast<long>(rate), 0.4f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page og;
  // The three header packets are flushed to pages of their own before any sound is encoded,
  // because Vorbis audio has to begin on a fresh page.
  auto put = [&](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
    out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  const size_t frames = s.size() / channels;
  size_t done = 0;
  int packets = 0;
  bool eos = false;
  while (!eos) {
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      // Writing zero samples tells the encoder that the input has ended, and it then marks the
      // last packet. Without this no page would carry the end mark and the outer loop would not
      // stop.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t f = 0; f < n; ++f)
        for (uint16_t c = 0; c < channels; ++c) buffer[c][f] = s[(done + f) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // A call to the encoder may yield no block or several, so each stage is drained before more
    // samples go in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Short pages, as a long track has many: a page every 8 packets.
        auto page = (++packets % 8 == 0) ? ogg_stream_flush : ogg_stream_pageout;
        while (page(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // The block goes before the dsp state it was made from, and the info last, since the dsp state
  // still points to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Gives the start of each page by its "OggS" mark, in file order, so tests can cut or alter a
// stream at a page. Without a mark the list is empty.
std::vector<size_t> OggPageOffsets(const std::string& file) {
  std::vector<size_t> at;
  for (size_t p = file.find("OggS"); p != std::string::npos; p = file.find("OggS", p + 4)) at.push_back(p);
  return at;
}

}  // namespace soundfix
