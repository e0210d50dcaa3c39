#include "app/sound/decoders/ogg_source.h"

#include <ogg/ogg.h>
// Streams are read through CFile (OggCallbacks below), so that archive
// members and names matched without letter case play like loose files; the
// header's own stdio callback tables are left out.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

OggVorbis_File* State(uint8_t* block) { return reinterpret_cast<OggVorbis_File*>(block); }

int SeekCallback(void* file, ogg_int64_t offset, int origin) { return ogg_file_io::Seek(file, offset, origin); }

// vorbisfile's reads, seeks and closes, all on the CFile the stream was
// opened with (ogg_file_io).
ov_callbacks OggCallbacks() { return {&ogg_file_io::Read, &SeekCallback, &ogg_file_io::Close, &ogg_file_io::Tell}; }

// Walks every page of the file from its start (libogg's own page capture,
// checksums included) and answers whether the pages form a plain chain:
// each link one logical stream, its first page the only one marked as a
// beginning, its pages numbered 0, 1, 2 ... with granule positions that
// never go back, continued packets only where the page before left one
// open, its last page marked as the end, and nothing between or after the
// pages. The file is left at its start.
bool IsPlainOggChain(CFile& file) {
  constexpr size_t kPiece = 16384;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  file.Seek(0);
  bool plain = true;
  bool inLink = false;
  bool sawLink = false;
  bool packetOpen = false;
  long serial = 0;
  long pageNumber = 0;
  ogg_int64_t granule = 0;
  bool atEnd = false;
  while (plain) {
    ogg_page page;
    const long got = ogg_sync_pageseek(&sync, &page);
    if (got < 0) {
      plain = false;  // bytes that are not a page
    } else if (got == 0) {
      if (atEnd) break;
      char* buffer = ogg_sync_buffer(&sync, kPiece);
      const size_t read = buffer ? file.Read(buffer, kPiece) : 0;
      if (read == 0) atEnd = true;
      else ogg_sync_wrote(&sync, static_cast<long>(read));
    } else {
      const bool first = ogg_page_bos(&page) != 0;
      if (first) {
        if (inLink || ogg_page_pageno(&page) != 0 || ogg_page_continued(&page)) plain = false;
        inLink = sawLink = true;
        serial = ogg_page_serialno(&page);
        pageNumber = 0;
        granule = 0;
      } else if (!inLink || ogg_page_serialno(&page) != serial || ogg_page_pageno(&page) != ++pageNumber ||
                 (ogg_page_continued(&page) != 0) != packetOpen) {
        plain = false;
      }
      const ogg_int64_t at = ogg_page_granulepos(&page);
      if (at != -1) {
        if (at < granule) plain = false;
        granule = at;
      }
      const int segments = page.header[26];
      packetOpen = segments > 0 ? page.header[27 + segments - 1] == 255 : packetOpen;
      if (ogg_page_eos(&page)) inLink = false;
    }
  }
  // Bytes left that never became a page, or a last link without its end.
  if (sync.fill != sync.returned || inLink || !sawLink) plain = false;
  ogg_sync_clear(&sync);
  file.Seek(0);
  return plain;
}

// The weights of the down-mix of `channels` (3 or more) in Vorbis's
// channel order to stereo, in 1/32768: front channels go to their side,
// the centre and the surrounds to their side (or both) at -3 dB, a rear
// centre at -6 dB to both, the low-frequency channel nowhere. Each side's
// weights are then scaled to sum to 32768, so a mix never clips. Orders
// beyond eight channels are the encoder's own: every channel goes to both
// sides alike.
void MakeDownMixWeights(int channels, std::vector<int32_t>& left, std::vector<int32_t>& right) {
  constexpr double kHalfPower = 0.70710678;
  enum : char { L = 'l', R = 'r', C = 'c', M = 'm', X = 'x' };  // left, right, centre, rear centre, dropped
  static constexpr char kLayouts[][9] = {"lcr", "lrlr", "lcrlr", "lcrlrx", "lcrlrmx", "lcrlrlrx"};
  std::vector<double> l(static_cast<size_t>(channels)), r(static_cast<size_t>(channels));
  if (channels <= 8) {
    const char* layout = kLayouts[channels - 3];
    for (int c = 0; c < channels; ++c) {
      // The first two of a side are front channels at full level, later
      // ones surrounds at -3 dB.
      const bool front = c < (channels == 4 ? 2 : 3);
      switch (layout[c]) {
        case L:
          l[c] = front ? 1.0 : kHalfPower;
          break;
        case R:
          r[c] = front ? 1.0 : kHalfPower;
          break;
        case C:
          l[c] = r[c] = kHalfPower;
          break;
        case M:
          l[c] = r[c] = 0.5;
          break;
        default:
          break;
      }
    }
  } else {
    std::fill(l.begin(), l.end(), 1.0);
    std::fill(r.begin(), r.end(), 1.0);
  }
  auto scale = [](const std::vector<double>& from, std::vector<int32_t>& to) {
    double sum = 0;
    for (double w : from) sum += w;
    to.assign(from.size(), 0);
    for (size_t c = 0; c < from.size(); ++c) to[c] = static_cast<int32_t>(from[c] / sum * 32768.0);
  };
  scale(l, left);
  scale(r, right);
}

int16_t MixSide(const int16_t* frame, const std::vector<int32_t>& weights) {
  int64_t sum = 0;
  for (size_t c = 0; c < weights.size(); ++c) sum += int64_t{weights[c]} * frame[c];
  // Weights sum to at most 32768: the result stays in range.
  return static_cast<int16_t>(std::clamp<int64_t>(sum / 32768, -32768, 32767));
}

}  // namespace

namespace ogg_file_io {

size_t Read(void* ptr, size_t size, size_t count, void* source) {
  CFile* file = static_cast<CFile*>(source);
  if (!file || size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size) count = SIZE_MAX / size;
  return file->Read(ptr, size * count) / size;
}

int Seek(void* source, int64_t offset, int origin) {
  CFile* file = static_cast<CFile*>(source);
  if (!file || !file->IsOpen()) return -1;
  int64_t base = 0;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = file->Tell(); break;
    case SEEK_END: base = file->GetSize(); break;
    default: return -1;
  }
  const int64_t target = base + offset;
  if (target < 0 || target > file->GetSize()) return -1;
  return file->Seek(static_cast<int32_t>(target)) ? 0 : -1;
}

int Close(void* source) {
  CFile* file = static_cast<CFile*>(source);
  if (file) file->Close();
  return 0;
}

long Tell(void* source) {
  CFile* file = static_cast<CFile*>(source);
  return file ? file->Tell() : -1;
}

}  // namespace ogg_file_io

size_t COggSoundSource::StateBytes() { return sizeof(OggVorbis_File); }

COggSoundSource::COggSoundSource() : m_state(GetOggStatePool().Take()) {}

COggSoundSource::~COggSoundSource() {
  Close();
  GetOggStatePool().Give(m_state);
  m_state = nullptr;
}

void COggSoundSource::Close() {
  if (m_opened) ov_clear(State(m_state));
  m_opened = false;
  CSoundSource::Close();
}

bool COggSoundSource::Open(std::unique_ptr<CFile> file) {
  if (m_opened) ov_clear(State(m_state));
  m_opened = false;
  TakeFile(std::move(file));
  if (!m_file) return Fail("no file");
  m_plainChain = IsPlainOggChain(*m_file);
  m_whole = m_plainChain;
  OggVorbis_File* vf = State(m_state);
  int opened = ov_open_callbacks(m_file.get(), vf, nullptr, 0, OggCallbacks());
  if (opened != 0) return Fail(opened == OV_ENOTVORBIS ? "not a sound file (neither WAVE nor Ogg Vorbis)"
                                                        : "damaged Ogg Vorbis headers");
  m_opened = true;
  vorbis_info* info = ov_info(vf, -1);
  if (!info) return Fail("no Vorbis stream information");
  const int channels = info->channels;
  const long rate = info->rate;
  if (channels < 1 || channels > 255) return Fail("Ogg Vorbis stream without a usable channel count");
  if (rate <= 0 || rate > 1000000) return Fail("Ogg Vorbis stream rate out of range");
  const long links = ov_streams(vf);
  for (long i = 0; i < links; ++i) {
    vorbis_info* li = ov_info(vf, static_cast<int>(i));
    if (!li || li->channels != channels || li->rate != rate)
      return Fail("Ogg Vorbis links differ in channels or rate");
  }
  const ogg_int64_t samples = ov_pcm_total(vf, -1);
  if (samples < 0) return Fail("Ogg Vorbis length unknown");
  // More than two channels are mixed down to stereo as they are read.
  const int delivered = std::min(channels, 2);
  m_streamChannels = channels;
  m_carryCount = 0;
  if (channels > 2) {
    MakeDownMixWeights(channels, m_leftWeights, m_rightWeights);
    m_mixBuffer.resize(static_cast<size_t>(kMixFrames) * static_cast<size_t>(channels));
  }
  const int64_t decoded = int64_t{samples} * delivered * 2;
  if (decoded > 0x7FFFFFFF) return Fail("decoded data larger than 2 GiB");
  SoundFormat f;
  f.channels = static_cast<uint16_t>(delivered);
  f.samples_per_second = static_cast<uint32_t>(rate);
  f.bits_per_sample = 16;
  f.block_align = static_cast<uint16_t>(16 * delivered / 8);
  f.bytes_per_second = f.block_align * f.samples_per_second;
  SetFormat(f);
  m_decodedSize = static_cast<int32_t>(decoded);
  m_inputSize = m_file->GetSize();
  return true;
}

int32_t COggSoundSource::Read(void* destination, int32_t count) {
  if (!m_opened || m_reading || !destination || count <= 0) return 0;
  if (m_streamChannels > 2) return ReadDownMixed(static_cast<uint8_t*>(destination), count);
  m_reading = true;
  char* out = static_cast<char*>(destination);
  int32_t delivered = 0;
  int retries = 0;
  while (delivered < count) {
    int bitstream = 0;
    long got = ov_read(State(m_state), out + delivered, count - delivered, 0, 2, 1, &bitstream);
    if (got == 0) break;
    if (got == OV_HOLE || got == OV_EBADLINK) {
      if (++retries > kMaxRetriesPerRead) break;
      continue;
    }
    if (got < 0) break;
    delivered += static_cast<int32_t>(got);
  }
  m_reading = false;
  return delivered;
}

int32_t COggSoundSource::ReadDownMixed(uint8_t* out, int32_t count) {
  m_reading = true;
  int32_t delivered = 0;
  // The bytes of a frame a read before this one ended inside.
  for (; m_carryCount > 0 && delivered < count; --m_carryCount)
    out[delivered++] = m_carry[sizeof m_carry - static_cast<size_t>(m_carryCount)];
  const int channels = m_streamChannels;
  int retries = 0;
  while (delivered < count) {
    const int32_t wanted = std::clamp((count - delivered) / 4, 1, kMixFrames);
    int bitstream = 0;
    long got = ov_read(State(m_state), reinterpret_cast<char*>(m_mixBuffer.data()), wanted * channels * 2, 0, 2, 1,
                       &bitstream);
    if (got == 0) break;
    if (got == OV_HOLE || got == OV_EBADLINK) {
      if (++retries > kMaxRetriesPerRead) break;
      continue;
    }
    if (got < 0) break;
    const long frames = got / (channels * 2);
    for (long i = 0; i < frames; ++i) {
      const int16_t* frame = m_mixBuffer.data() + static_cast<size_t>(i) * static_cast<size_t>(channels);
      const int16_t left = MixSide(frame, m_leftWeights);
      const int16_t right = MixSide(frame, m_rightWeights);
      uint8_t bytes[4] = {static_cast<uint8_t>(left), static_cast<uint8_t>(static_cast<uint16_t>(left) >> 8),
                          static_cast<uint8_t>(right), static_cast<uint8_t>(static_cast<uint16_t>(right) >> 8)};
      const int32_t room = std::min<int32_t>(count - delivered, 4);
      std::memcpy(out + delivered, bytes, static_cast<size_t>(room));
      delivered += room;
      if (room < 4) {
        // The read ends inside this frame: the rest starts the next read.
        m_carryCount = 4 - room;
        std::memcpy(m_carry + room, bytes + room, static_cast<size_t>(m_carryCount));
      }
    }
  }
  m_reading = false;
  return delivered;
}

int32_t COggSoundSource::Tell() {
  if (!m_opened) return 0;
  const ogg_int64_t frame = ov_pcm_tell(State(m_state));
  if (frame < 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(frame * m_format.block_align - m_carryCount, m_decodedSize));
}

bool COggSoundSource::Seek(int32_t position) {
  if (!m_opened || m_format.block_align == 0) return false;
  m_carryCount = 0;
  const int32_t p = std::clamp(position, 0, m_decodedSize);
  if (!m_plainChain) return SeekByDecoding(p - p % m_format.block_align);
  return ov_pcm_seek(State(m_state), p / m_format.block_align) == 0;
}

bool COggSoundSource::SeekByDecoding(int32_t position) {
  // Clear the decoder without closing the file, then open it again on the
  // same file: the calls Open made, with the same callbacks.
  OggVorbis_File* vf = State(m_state);
  vf->callbacks.close_func = nullptr;
  ov_clear(vf);
  m_opened = false;
  if (!m_file->Seek(0) || ov_open_callbacks(m_file.get(), vf, nullptr, 0, OggCallbacks()) != 0) {
    // ov_open_callbacks clears what it took when it fails.
    return false;
  }
  m_opened = true;
  char scratch[4096];
  int32_t left = position;
  while (left > 0) {
    const int32_t got = Read(scratch, std::min<int32_t>(left, sizeof scratch));
    if (got <= 0) return false;
    left -= got;
  }
  return true;
}

int COggSoundSource::GetLinkCount() { return m_opened ? static_cast<int>(ov_streams(State(m_state))) : 0; }
