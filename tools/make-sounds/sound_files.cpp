/*
 * Encodes a buffer of float samples into the complete bytes of a sound file, returned as a string;
 * nothing here touches the disk. The plain form converts the samples first, since its header needs
 * their size in bytes. The compressed form feeds slices of samples to the encoder, which turns
 * them into blocks, then packets, then pages, and each page is appended to the result.
 */
#include "tools/make-sounds/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace sounds {

namespace {

// Low byte first, as RIFF requires whatever the machine's own byte order: 0x1234 goes out as 34
// 12.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Every stream gets this serial number, so a file depends on its samples
// alone.
constexpr int kSerial = 0x43545353;

}  // namespace

std::string WaveFile(const synth::Buffer& b, int bits) {
  const std::string data = bits == 8 ? synth::Pcm8(b) : synth::Pcm16(b);
  const uint32_t block = b.Channels() * static_cast<uint32_t>(bits / 8);
  std::string out = "RIFF";
  // This size counts all that follows it, the pad byte included, while the data chunk's own size
  // leaves the pad out: 5 data bytes give 42 here and 5 there.
  Put32(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)));
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, b.Channels());
  Put32(out, b.Rate());
  Put32(out, b.Rate() * block);
  Put16(out, block);
  Put16(out, static_cast<uint32_t>(bits));
  out += "data";
  Put32(out, static_cast<uint32_t>(data.size()));
  out += data;
  if (data.size() & 1) out.push_back('\0');
  return out;
}

std::string OggVorbisFile(const synth::Buffer& b, float quality, const std::string& title) {
  std::string out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, b.Channels(), static_cast<long>(b.Rate()), quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("the Vorbis encoder refused the format");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, kSerial);

  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
    out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // Vorbis decoders need these three packets first and in this order.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &og)) put(og);  // the audio starts on a page of its own

  const size_t frames = b.Frames();
  const size_t channels = b.Channels();
  const std::vector<float>& data = b.Data();
  size_t done = 0;
  bool eos = false;
  // Running out of samples does not end the loop, because the encoder still holds some back; it
  // ends once the page marked as the stream's last has been stored.
  while (!eos) {
    const size_t n = std::min<size_t>(4096, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // marks the end: the last granule is the exact length
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t f = 0; f < n; ++f)
        for (size_t c = 0; c < channels; ++c)
          buffer[c][f] = std::clamp(data[(done + f) * channels + c], -1.0f, 1.0f);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // A page points into the stream's own memory, so it is copied out before the next call
        // reuses it.
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace sounds
