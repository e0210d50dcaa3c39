// CWaveSoundSource: RIFF/WAVE files.
//
// Model
//   - Open walks the chunks from offset 12, each one id, a 32-bit size, the
//     body and a pad byte after an odd size, within the RIFF size + 8 and the
//     file's size, until "fmt " and "data" have both been seen. "fmt " must
//     hold at least 16 bytes, 1 or 2 channels, a rate and a block alignment
//     above 0, and 8, 16, 24 or 32 bits when it is plain PCM. A data chunk
//     that claims more bytes than the file holds is cut to what is there.
//   - 8- and 16-bit PCM (tag 1) is read straight from the file, never past
//     the data chunk; the decoded size is the data chunk's size.
//   - 24- and 32-bit PCM (tag 1) and any other tag go whole through the
//     platform's decoder
//     (platform::DecodeWav) at Open, into 16-bit PCM held in memory. With a
//     "fact" chunk the decoded size is channels x 2 x its sample count: the
//     decoder's output is cut to it or padded with silence, but a count that
//     claims more than one block's output beyond what the data decodes to is
//     damage and pads only that one block. Without "fact" the decoded size
//     is what the decoder produced.
//   - Tell and Seek work in decoded bytes from the first sample.
#pragma once

#include <vector>

#include "app/sound/sound_source.h"

class CWaveSoundSource : public CSoundSource {
 public:
  CWaveSoundSource() = default;
  ~CWaveSoundSource() override;

  bool Open(std::unique_ptr<CFile> file) override;
  int32_t Read(void* destination, int32_t count) override;
  int32_t Tell() override;
  bool Seek(int32_t position) override;
  void Close() override;

  bool IsCompressed() const { return m_compressed; }
  // The "fact" sample count, -1 without the chunk.
  int64_t GetFactSamples() const { return m_factSamples; }

 private:
  bool OpenCompressed(const uint8_t* fmt, uint32_t fmt_size);

  bool m_compressed = false;
  int32_t m_dataStart = 0;
  int32_t m_position = 0;  // decoded bytes delivered from the first sample
  int64_t m_factSamples = -1;
  std::vector<uint8_t> m_decoded;  // compressed data, decoded at Open
};
