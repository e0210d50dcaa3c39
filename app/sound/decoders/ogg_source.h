// COggSoundSource: Ogg Vorbis files through vorbisfile, reading the engine's
// file object.
//
// Model
//   - vorbisfile's state lives in a block of the Ogg state pool, taken at
//     construction and given back at destruction.
//   - The callbacks keep vorbisfile's contract: read answers the items read,
//     seek 0 on success and -1 on failure (origins 0, 1 and 2 as fseek),
//     close closes the file, tell answers the position.
//   - Open takes the whole stream (every link): the links must share one
//     channel count and one rate; the decoded size is the total sample
//     count x channels x 2; the format is 16-bit PCM. A stream of more than
//     two channels is delivered as stereo: each frame is mixed down as it
//     is read (Vorbis's channel order: fronts to their side, the centre and
//     surrounds at -3 dB, the low-frequency channel left out), with each
//     side's weights scaled to a sum of one so the mix cannot clip.
//   - Read decodes little-endian signed 16-bit samples straight into the
//     caller's memory. A hole in the data or a bad link is skipped, at most
//     kMaxRetriesPerRead times per read; any other error ends the read.
//     A read that starts while another runs answers 0.
//   - Tell and Seek count decoded bytes from the first sample, exactly (by
//     sample frames, not by seconds).
//   - Open first walks the pages of the file. Only a plain chain (every
//     link one logical stream whose pages are numbered without a gap,
//     marked at both ends, with nothing between or after the pages) is
//     sought with vorbisfile's page search: libvorbisfile 1.3.7 over libogg
//     1.3.5 can corrupt its own stream state when that search lands among
//     pages spliced from elsewhere (a stream's beginning page inside
//     another link, stray bytes before the last page). Any other stream
//     seeks by starting the decoder again at the first sample and decoding
//     up to the position; holes and bad links are skipped as in Read, so
//     the position reached may fall short where data is missing (Seek then
//     answers false).
#pragma once

#include <cstdint>
#include <vector>

#include "app/sound/sound_source.h"

class COggSoundSource : public CSoundSource {
 public:
  static constexpr int kMaxRetriesPerRead = 32;
  // Frames decoded at a time for a down-mix.
  static constexpr int32_t kMixFrames = 1024;
  // The size of vorbisfile's per-file state, the Ogg pool's block size.
  static size_t StateBytes();

  COggSoundSource();
  ~COggSoundSource() override;

  bool Open(std::unique_ptr<CFile> file) override;
  int32_t Read(void* destination, int32_t count) override;
  int32_t Tell() override;
  bool Seek(int32_t position) override;
  void Close() override;

  // Number of links of the open stream, 0 when closed.
  int GetLinkCount();
  // Whether the open stream is a plain chain (see the model); false when
  // closed.
  bool IsPlainChain() const { return m_opened && m_plainChain; }

 private:
  bool SeekByDecoding(int32_t position);
  int32_t ReadDownMixed(uint8_t* out, int32_t count);

  uint8_t* m_state = nullptr;  // an OggVorbis_File
  bool m_opened = false;
  bool m_reading = false;
  bool m_plainChain = false;
  // The stream's own channel count; above 2 it is mixed down.
  int m_streamChannels = 0;
  std::vector<int32_t> m_leftWeights, m_rightWeights;
  std::vector<int16_t> m_mixBuffer;  // kMixFrames frames of the stream
  // The last bytes of a mixed frame that a read ended inside.
  uint8_t m_carry[4] = {};
  int32_t m_carryCount = 0;
};

// vorbisfile's callbacks over a CFile (the data source), as the decoder
// installs them.
namespace ogg_file_io {
size_t Read(void* buffer, size_t size, size_t count, void* file);
int Seek(void* file, int64_t offset, int origin);  // 0 done, -1 failed
int Close(void* file);
long Tell(void* file);
}  // namespace ogg_file_io
