/*
 * Turns a RIFF/WAVE file into a run of decoded PCM bytes. Open walks the chunks, then either
 * leaves plain 8- or 16-bit samples in the file or has OpenCompressed decode the whole data chunk
 * into m_decoded. Read, Tell and Seek share m_position, which counts decoded bytes in both cases.
 * For samples left in the file, the file's own position has to stay at m_dataStart + m_position,
 * so Open and Seek place the file and Read moves both together.
 */
#include "app/sound/decoders/wave_source.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/audio/audio.h"

namespace {

// A format chunk keeps at most this much for the decoder (the longest codec
// descriptions, MS ADPCM with its coefficient table, need well under it).
constexpr uint32_t kMaxFormatBytes = 4096;

// The top byte is widened to unsigned before its shift, as a byte of 128 or more shifted by 24
// would not fit an int. Example: the bytes 44 AC 00 00 (hex) give 68 + 44032 = 44100.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

CWaveSoundSource::~CWaveSoundSource() { Close(); }

void CWaveSoundSource::Close() {
  m_decoded.clear();
  // clear() alone keeps the capacity, so the decoded samples would go on taking memory after the
  // close.
  m_decoded.shrink_to_fit();
  m_compressed = false;
  m_position = 0;
  CSoundSource::Close();
}

bool CWaveSoundSource::Open(std::unique_ptr<CFile> file) {
  TakeFile(std::move(file));
  // -1 stands for no "fact" chunk, since 0 is a count that a file can really hold.
  m_factSamples = -1;
  m_position = 0;
  m_dataStart = 0;
  if (!m_file) return Fail("no file");
  const int64_t file_size = m_file->GetSize();
  uint8_t head[12];
  m_file->Seek(0);
  if (m_file->Read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return Fail("not a RIFF/WAVE file");
  // Worked in 64 bits, because a size field near 4 GiB plus 8 would wrap. Example: a RIFF size of
  // 36 claims 44 bytes; in a file of 40 the walk is bounded at 40 and m_whole becomes false.
  const int64_t bound = std::min<int64_t>(int64_t{Le32(head + 4)} + 8, file_size);
  m_whole = int64_t{Le32(head + 4)} + 8 <= file_size;

  uint8_t fmt[kMaxFormatBytes];
  uint32_t fmt_size = 0;
  bool have_fmt = false;
  bool have_data = false;
  int64_t data_start = 0;
  int64_t data_size = 0;
  int64_t offset = 12;
  // The walk stops once both chunks are found, so a "fact" chunk that follows the later of them is
  // not seen.
  while (!(have_fmt && have_data) && offset + 8 <= bound) {
    uint8_t chunk[8];
    if (!m_file->Seek(static_cast<int32_t>(offset)) || m_file->Read(chunk, 8) != 8) break;
    const uint32_t size = Le32(chunk + 4);
    const int64_t body = offset + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !have_fmt) {
      if (size < 16) return Fail("\"fmt \" chunk shorter than 16 bytes");
      fmt_size = std::min(size, kMaxFormatBytes);
      if (body + fmt_size > file_size || m_file->Read(fmt, fmt_size) != fmt_size)
        return Fail("\"fmt \" chunk cut short");
      have_fmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !have_data) {
      data_start = body;
      // The loop condition keeps body within the file, so the difference is never negative.
      // Example: a chunk claiming 1000 bytes with 600 left gets 600, and the source is no longer
      // whole.
      data_size = std::min<int64_t>(size, file_size - body);
      if (data_size < size) m_whole = false;
      have_data = true;
    } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4) {
      uint8_t count[4];
      if (m_file->Read(count, 4) == 4) m_factSamples = Le32(count);
    }
    // The next offset comes from the chunk's header, not from how much of the body was read.
    // Example: a body at 20 of size 5 is followed by a pad byte, so the next chunk is at 26. In 64
    // bits a huge size ends the loop instead of wrapping back.
    offset = body + int64_t{size} + (size & 1);
  }
  if (!have_fmt) return Fail("no \"fmt \" chunk");
  if (!have_data) return Fail("no \"data\" chunk");

  const uint16_t tag = Le16(fmt);
  const uint16_t channels = Le16(fmt + 2);
  const uint32_t rate = Le32(fmt + 4);
  const uint16_t align = Le16(fmt + 12);
  const uint16_t bits = Le16(fmt + 14);
  if (channels != 1 && channels != 2) return Fail("\"fmt \" chunk: not 1 or 2 channels");
  if (rate == 0) return Fail("\"fmt \" chunk: sample rate 0");
  if (align == 0) return Fail("\"fmt \" chunk: block alignment 0");
  m_dataStart = static_cast<int32_t>(data_start);
  m_inputSize = static_cast<int32_t>(data_size);

  // 24- and 32-bit PCM, in the plain form as in the extensible one, is
  // converted to 16 bits like a compressed format.
  if (tag != 1 || bits == 24 || bits == 32) {
    // The walk leaves the file wherever its last read ended, and OpenCompressed reads from the
    // current position.
    if (!m_file->Seek(m_dataStart)) return Fail("cannot seek to the data");
    return OpenCompressed(fmt, fmt_size);
  }
  if (bits != 8 && bits != 16) return Fail("\"fmt \" chunk: PCM that is not 8, 16, 24 or 32 bits");
  SoundFormat f;
  f.channels = channels;
  f.samples_per_second = rate;
  f.bits_per_sample = bits;
  // Computed from channels and bits; the header's own alignment is only checked for 0. Example:
  // 16-bit stereo gives 2 * 16 / 8 = 4.
  f.block_align = static_cast<uint16_t>(channels * bits / 8);
  f.bytes_per_second = f.block_align * rate;
  SetFormat(f);
  m_decodedSize = m_inputSize;
  if (!m_file->Seek(m_dataStart)) return Fail("cannot seek to the data");
  return true;
}

// Expects the file to stand at the data chunk and m_inputSize to be set. The fmt bytes reach the
// decoder as they were read, cut to fmt_size.
bool CWaveSoundSource::OpenCompressed(const uint8_t* fmt, uint32_t fmt_size) {
  std::vector<uint8_t> data(static_cast<size_t>(m_inputSize));
  if (m_inputSize > 0 && m_file->Read(data.data(), data.size()) != data.size()) return Fail("data chunk cut short");
  platform::AudioPcm pcm;
  std::string why;
  if (!platform::DecodeWav(fmt, fmt_size, data.data(), data.size(), &pcm, &why))
    return Fail(("compressed data not decoded: " + why).c_str());
  const int64_t produced = static_cast<int64_t>(pcm.bytes.size());
  const int64_t frame = pcm.FrameBytes();
  int64_t decoded = produced;
  if (m_factSamples >= 0) {
    decoded = m_factSamples * frame;
    // Padding covers a last block the decoder dropped, no more.
    const int64_t block_output = (int64_t{Le16(fmt + 12)} * 4 + frame - 1) / frame * frame;
    // Example: one channel at 2 bytes a frame with a block alignment of 1024 gives a block_output
    // of 4096. If 10000 bytes were produced and "fact" claims 9000 samples (18000 bytes), the size
    // becomes 14096.
    decoded = std::min(decoded, produced + block_output);
  }
  if (decoded > 0x7FFFFFFF) return Fail("decoded data larger than 2 GiB");
  SoundFormat f;
  f.channels = pcm.channels;
  f.samples_per_second = pcm.rate;
  f.bits_per_sample = 16;
  f.block_align = static_cast<uint16_t>(frame);
  f.bytes_per_second = static_cast<uint32_t>(frame) * pcm.rate;
  SetFormat(f);
  m_decoded = std::move(pcm.bytes);
  // Only a surplus is cut here. When the decoded size is larger, m_decoded stays short and Read
  // supplies the missing end as zeros.
  if (static_cast<int64_t>(m_decoded.size()) > decoded) m_decoded.resize(static_cast<size_t>(decoded));
  m_decodedSize = static_cast<int32_t>(decoded);
  m_compressed = true;
  return true;
}

int32_t CWaveSoundSource::Read(void* destination, int32_t count) {
  if (!m_hasFormat || !destination || count <= 0) return 0;
  const int32_t n = std::min(count, m_decodedSize - m_position);
  if (n <= 0) return 0;
  if (!m_compressed) {
    const int32_t got = CSoundSource::Read(destination, n);
    m_position += std::max(got, 0);
    return std::max(got, 0);
  }
  const int32_t have = static_cast<int32_t>(m_decoded.size());
  // Past the real samples the difference is negative and the clamp makes it 0. Example: with 10000
  // bytes held, position 12000 and n 1000, nothing is copied and 1000 zero bytes are delivered.
  const int32_t copied = std::clamp(have - m_position, 0, n);
  auto* out = static_cast<uint8_t*>(destination);
  if (copied > 0) std::memcpy(out, m_decoded.data() + m_position, static_cast<size_t>(copied));
  std::memset(out + copied, 0, static_cast<size_t>(n - copied));
  m_position += n;
  return n;
}

int32_t CWaveSoundSource::Tell() { return m_position; }

bool CWaveSoundSource::Seek(int32_t position) {
  if (!m_hasFormat) return false;
  const int32_t align = std::max<int32_t>(m_format.block_align, 1);
  int32_t p = std::clamp(position, 0, m_decodedSize);
  // Rounds down to a frame start so that channels and sample bytes stay in step. Example: 1003
  // with an alignment of 4 becomes 1000.
  p -= p % align;
  // The file is moved before m_position is set, so a failed seek leaves the reported position as
  // it was.
  if (!m_compressed && !m_file->Seek(m_dataStart + p)) return false;
  m_position = p;
  return true;
}
