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
//     channel count (1 or 2) and one rate; the decoded size is the total
//     sample count x channels x 2; the format is 16-bit PCM.
//   - Read decodes little-endian signed 16-bit samples straight into the
//     caller's memory. A hole in the data or a bad link is skipped, at most
//     kMaxRetriesPerRead times per read; any other error ends the read.
//     A read that starts while another runs answers 0.
//   - Tell and Seek count decoded bytes from the first sample, exactly (by
//     sample frames, not by seconds).
#pragma once

#include "app/sound/sound_source.h"

class COggSoundSource : public CSoundSource {
 public:
  static constexpr int kMaxRetriesPerRead = 32;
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

 private:
  uint8_t* m_state = nullptr;  // an OggVorbis_File
  bool m_opened = false;
  bool m_reading = false;
};

// vorbisfile's callbacks over a CFile (the data source), as the decoder
// installs them.
namespace ogg_file_io {
size_t Read(void* buffer, size_t size, size_t count, void* file);
int Seek(void* file, int64_t offset, int origin);  // 0 done, -1 failed
int Close(void* file);
long Tell(void* file);
}  // namespace ogg_file_io
