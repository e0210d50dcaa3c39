// Sound sources: the decoders that turn sound files into PCM.
//
// Model
//   - OpenSoundSource opens a file through the engine's file layer and picks
//     the decoder from the first bytes, never from the name: "RIFF" ...
//     "WAVE" is read as WAVE (CWaveSoundSource), anything else as Ogg Vorbis
//     (COggSoundSource).
//   - A source delivers PCM in the format GetFormat reports (tag 1, 8- or
//     16-bit, one or two channels) and promises GetDecodedSize bytes in all.
//     Positions (Tell, Seek) count decoded bytes from the first sample and
//     are kept on whole sample frames.
//   - A source owns its file and its format. It is used by one thread at a
//     time (the music timer thread or the main thread, never both at once).
//   - Split reads and the mixing of a second track go through one
//     100000-byte scratch block per source, taken from a process-wide pool on
//     first use (or by ReserveScratch) and given back when the source is
//     closed. The Ogg decoder's state block comes from a second pool. Both
//     pools start with three free blocks and reuse given-back blocks; they take
//     a mutex, so any thread may use them, and are never destroyed, so a
//     source may still read or be closed while the process exits.
//
// Damaged or hostile files never crash a source: opening fails with a reason
// (OpenSoundSource's `error`), and reads end early. The game itself shows no
// message; a sound that cannot be opened is silent, but a file of the
// player's folder that is no sound or not all of one (IsWhole) gives way to
// the installed sound of its name, named (CSound::Load,
// foundation/files/outside_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/files/file.h"
#include "foundation/text/string.h"

// The 18-byte PCM wave format, in memory.
struct SoundFormat {
  uint16_t format_tag = 1;
  uint16_t channels = 0;
  uint32_t samples_per_second = 0;
  uint32_t bytes_per_second = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint16_t extra_size = 0;

  bool SameStream(const SoundFormat& o) const {
    return bytes_per_second == o.bytes_per_second && channels == o.channels &&
           bits_per_sample == o.bits_per_sample && samples_per_second == o.samples_per_second;
  }
};

class CSoundSource {
 public:
  static constexpr int32_t kScratchBytes = 100000;

  CSoundSource() = default;
  virtual ~CSoundSource();
  CSoundSource(const CSoundSource&) = delete;
  CSoundSource& operator=(const CSoundSource&) = delete;

  // ---- Decoder operations ----
  // Takes the open file and reads its header. False, with GetError set, when
  // the file is not a sound this decoder can deliver.
  virtual bool Open(std::unique_ptr<CFile> file) = 0;
  // Up to `count` decoded bytes into `destination`; the bytes delivered
  // (fewer at the end, 0 after it or on a decoding error).
  virtual int32_t Read(void* destination, int32_t count);
  virtual int32_t Tell();
  // Moves to a decoded position (clamped to the data, rounded down to a
  // frame); false when the decoder cannot get there.
  virtual bool Seek(int32_t position);
  // Gives back what Open made: file, format, scratch block.
  virtual void Close();

  // ---- Format and size ----
  // The format with tag 1 and extra size 0; zeros before a successful Open.
  void GetFormat(SoundFormat* out) const;
  const SoundFormat* GetFormatPointer() const { return m_hasFormat ? &m_format : nullptr; }
  int32_t GetDecodedSize() const { return m_decodedSize; }
  int32_t GetInputSize() const { return m_inputSize; }
  // Why the last Open failed; empty after a success.
  const CString& GetError() const { return m_error; }
  // Whether the open file holds all its sizes and pages say it holds: a
  // WAVE file whose "RIFF" or "data" size reaches past its end, an Ogg
  // file that is no plain chain (cut short, bytes between or after its
  // pages) is not whole, though it plays what there is.
  bool IsWhole() const { return m_whole; }

  // ---- Split reads and mixing ----
  // Reads first_count + second_count bytes, the first part into `first` and
  // the rest into `second` (a missing second region: a plain Read). The
  // bytes read.
  int32_t ReadSplit(void* first, int32_t first_count, void* second, int32_t second_count);
  // Reads as many bytes as the two regions hold and mixes them into what the
  // regions already hold: each sample c becomes
  //   trunc(c + (1 - level) * (n - c)),
  // n being the sample read, limited to -32767..32767 (8-bit data: the same
  // around 0x80, limited to 1..255). Samples past the end of this source mix
  // with silence. The bytes read.
  int32_t MixSplit(void* first, int32_t first_count, void* second, int32_t second_count, float level);
  // Takes the scratch block now, so later split reads allocate nothing.
  void ReserveScratch();

 protected:
  // Keeps the file; `Close` first.
  void TakeFile(std::unique_ptr<CFile> file);
  void SetFormat(const SoundFormat& format);
  bool Fail(const char* reason);          // sets the error ("name: reason"), answers false
  void ReleaseBase();                     // scratch, format, file

  std::unique_ptr<CFile> m_file;
  SoundFormat m_format;
  bool m_hasFormat = false;
  int32_t m_decodedSize = 0;
  int32_t m_inputSize = 0;
  bool m_whole = false;
  CString m_error;

 private:
  uint8_t* Scratch();
  uint8_t* m_scratch = nullptr;
};

// Opens a sound file (FILE_READ is added to the flags) and answers its
// decoder, or null when the file cannot be opened or decoded; the reason
// then goes to `error` when given.
std::unique_ptr<CSoundSource> OpenSoundSource(const char* name, uint32_t flags, CString* error = nullptr);

// The decoder of a file already open (the first bytes pick it, as above),
// or null with the reason in `error`. Touches no context: any thread may
// call it for a file it alone uses.
std::unique_ptr<CSoundSource> OpenSoundSourceOf(std::unique_ptr<CFile> file, CString* error = nullptr);

// The mixing rule of MixSplit for one 16-bit sample.
int32_t MixSoundSample(int32_t current, int32_t next, float level);

// ---- Scratch pools ----

// A pool of equal blocks, each with a free mark.
class CSoundScratchPool {
 public:
  explicit CSoundScratchPool(size_t block_bytes) : m_blockBytes(block_bytes) {}
  ~CSoundScratchPool();
  CSoundScratchPool(const CSoundScratchPool&) = delete;
  CSoundScratchPool& operator=(const CSoundScratchPool&) = delete;

  // The first free block, or a new one. Never null.
  uint8_t* Take();
  // Marks the block free; blocks from elsewhere and null are ignored.
  void Give(uint8_t* block);
  size_t GetBlockBytes() const { return m_blockBytes; }
  int GetBlockCount() const;
  int GetFreeCount() const;

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    bool free = true;
  };
  void PrimeLocked();
  size_t m_blockBytes;
  bool m_primed = false;
  std::vector<Block> m_blocks;
  mutable std::mutex m_lock;
};

// The 100000-byte pool and the Ogg decoder's state pool.
CSoundScratchPool& GetSoundScratchPool();
CSoundScratchPool& GetOggStatePool();
