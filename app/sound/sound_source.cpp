/*
 * Opens sound files, picks their decoder and supplies what the decoders share: file access,
 * format, error text and scratch memory. OpenSoundSource opens the file and passes it to
 * OpenSoundSourceOf, which looks at the header and gives the file to the chosen decoder's Open.
 * ReadSplit and MixSplit then pull PCM through the virtual Read into the source's scratch block
 * and spread it over two destination regions. The blocks come from mutex-guarded pools shared by
 * all sources, and closing a source gives its block back.
 */
#include "app/sound/sound_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/sound/decoders/ogg_source.h"
#include "app/sound/decoders/wave_source.h"
#include "foundation/system/profiler.h"

namespace {

// The refill thread reads through sources too, so this section is the
// process's, not an app context's: no context is looked for off the main
// thread.
ProfileSection g_sectionSoundLoad("SoundLoad");

}  // namespace

// ---- Scratch pools -------------------------------------------------------------

CSoundScratchPool::~CSoundScratchPool() = default;

// The caller must hold m_lock: the mutex is not recursive, so locking again here would hang.
// Priming waits for the first Take, so an unused pool holds no blocks.
void CSoundScratchPool::PrimeLocked() {
  if (m_primed) return;
  m_primed = true;
  for (int i = 0; i < 3; ++i) m_blocks.push_back(Block{std::make_unique<uint8_t[]>(m_blockBytes), true});
}

// A reused block still holds its last user's bytes. Growing the vector moves only the owning
// pointers, so blocks already handed out keep their addresses.
uint8_t* CSoundScratchPool::Take() {
  std::lock_guard<std::mutex> lock(m_lock);
  PrimeLocked();
  for (Block& b : m_blocks) {
    if (b.free) {
      b.free = false;
      return b.bytes.get();
    }
  }
  m_blocks.push_back(Block{std::make_unique<uint8_t[]>(m_blockBytes), false});
  return m_blocks.back().bytes.get();
}

// The block is found by its start address, so a pointer into its middle would match nothing and
// the block would stay taken.
void CSoundScratchPool::Give(uint8_t* block) {
  if (!block) return;
  std::lock_guard<std::mutex> lock(m_lock);
  for (Block& b : m_blocks) {
    if (b.bytes.get() == block) {
      b.free = true;
      return;
    }
  }
}

int CSoundScratchPool::GetBlockCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_blocks.size());
}

int CSoundScratchPool::GetFreeCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(std::count_if(m_blocks.begin(), m_blocks.end(), [](const Block& b) { return b.free; }));
}

// The pools are never destroyed: decoders owned by objects that live to the
// end of the process (the music player, a stream whose refill pass runs
// while the process exits) give their blocks back, or read from them, after
// the static destructors have run.
CSoundScratchPool& GetSoundScratchPool() {
  static auto* pool = new CSoundScratchPool(CSoundSource::kScratchBytes);
  return *pool;
}

CSoundScratchPool& GetOggStatePool() {
  static auto* pool = new CSoundScratchPool(COggSoundSource::StateBytes());
  return *pool;
}

// ---- CSoundSource --------------------------------------------------------------

CSoundSource::~CSoundSource() { ReleaseBase(); }

// Can run repeatedly, as Close and again from the destructor, because the scratch pointer is
// cleared once given back. Sizes and error text are kept, so GetError still answers after a close.
void CSoundSource::ReleaseBase() {
  if (m_scratch) {
    GetSoundScratchPool().Give(m_scratch);
    m_scratch = nullptr;
  }
  m_hasFormat = false;
  m_format = SoundFormat{};
  m_file.reset();
}

void CSoundSource::Close() { ReleaseBase(); }

// Close is virtual, so a decoder's own state goes too. It must run before the new file is stored,
// or ReleaseBase would drop that file at once.
void CSoundSource::TakeFile(std::unique_ptr<CFile> file) {
  Close();
  m_decodedSize = 0;
  m_inputSize = 0;
  m_error.Empty();
  m_file = std::move(file);
}

void CSoundSource::SetFormat(const SoundFormat& format) {
  m_format = format;
  m_format.format_tag = 1;
  m_format.extra_size = 0;
  m_hasFormat = true;
}

// The name comes from m_file, so call this before the file is released; afterwards the reason
// would stand behind an empty name.
bool CSoundSource::Fail(const char* reason) {
  CString name = m_file ? m_file->GetName() : CString();
  m_error.Format("%s: %s", name.GetText(), reason);
  return false;
}

int32_t CSoundSource::Read(void* destination, int32_t count) {
  ProfileScope scope(g_sectionSoundLoad);
  // A negative count must stop here: converted to size_t it would become a huge length.
  if (!m_file || !destination || count <= 0) return 0;
  return static_cast<int32_t>(m_file->Read(destination, static_cast<size_t>(count)));
}

int32_t CSoundSource::Tell() { return m_file ? m_file->Tell() : 0; }

bool CSoundSource::Seek(int32_t position) { return m_file && position >= 0 && m_file->Seek(position); }

void CSoundSource::GetFormat(SoundFormat* out) const {
  if (!out) return;
  *out = m_hasFormat ? m_format : SoundFormat{};
  out->format_tag = 1;
  out->extra_size = 0;
}

uint8_t* CSoundSource::Scratch() {
  if (!m_scratch) m_scratch = GetSoundScratchPool().Take();
  return m_scratch;
}

void CSoundSource::ReserveScratch() { Scratch(); }

// With 60000 and 90000 bytes wanted, the first pass reads 100000: 60000 fill the first region and
// 40000 start the second. The next pass reads 50000 and puts them at offset 40000 of the second. A
// short read ends the loop.
int32_t CSoundSource::ReadSplit(void* first, int32_t first_count, void* second, int32_t second_count) {
  if (!second || second_count <= 0) return Read(first, first_count);
  if (!first || first_count < 0) return 0;
  // Through the scratch block, one block's worth at a time.
  uint8_t* scratch = Scratch();
  const int32_t total = first_count + second_count;
  int32_t done = 0;
  while (done < total) {
    int32_t want = std::min(total - done, kScratchBytes);
    int32_t got = Read(scratch, want);
    if (got <= 0) break;
    for (int32_t i = 0; i < got;) {
      int32_t at = done + i;
      if (at < first_count) {
        int32_t n = std::min(got - i, first_count - at);
        std::memcpy(static_cast<uint8_t*>(first) + at, scratch + i, static_cast<size_t>(n));
        i += n;
      } else {
        int32_t n = got - i;
        std::memcpy(static_cast<uint8_t*>(second) + (at - first_count), scratch + i, static_cast<size_t>(n));
        i += n;
      }
    }
    done += got;
    if (got < want) break;
  }
  return done;
}

// Level is the share of the current sample that stays: 1 keeps it, 0 replaces it. With current
// 1000, next 3000 and level 0.25 the result is 1000 + 0.75 * 2000 = 2500.
int32_t MixSoundSample(int32_t current, int32_t next, float level) {
  float mixed = static_cast<float>(current) + (1.0f - level) * static_cast<float>(next - current);
  if (!(mixed > -32767.0f)) return -32767;  // NaN levels land here too
  if (mixed > 32767.0f) return 32767;
  return static_cast<int32_t>(mixed);
}

int32_t CSoundSource::MixSplit(void* first, int32_t first_count, void* second, int32_t second_count, float level) {
  if (!first || first_count < 0) return 0;
  if (!second || second_count < 0) second_count = 0;
  uint8_t* a = static_cast<uint8_t*>(first);
  uint8_t* b = static_cast<uint8_t*>(second);
  // Presents the two regions as one run of bytes, so a 16-bit sample whose halves lie on either
  // side of the split is still mixed correctly.
  auto at = [&](int32_t i) -> uint8_t& { return i < first_count ? a[i] : b[i - first_count]; };
  const bool eight = m_hasFormat && m_format.bits_per_sample == 8;
  const int32_t width = eight ? 1 : 2;
  const int32_t total = first_count + second_count;
  uint8_t* scratch = Scratch();
  int32_t read_total = 0;
  bool ended = false;
  // Runs over the full length even after the source ends: from then on nothing is read and the
  // rest is mixed with silence, so the old sound is scaled by level throughout.
  for (int32_t done = 0; done < total;) {
    int32_t want = std::min(total - done, kScratchBytes);
    int32_t got = ended ? 0 : Read(scratch, want);
    if (got < 0) got = 0;
    if (got < want) ended = true;
    read_total += got;
    // The block size is even, so only the last pass can have an odd byte left over in 16-bit data;
    // that byte stays unmixed.
    int32_t piece = want - want % width;
    for (int32_t i = 0; i < piece; i += width) {
      int32_t pos = done + i;
      if (eight) {
        int32_t c = static_cast<int32_t>(at(pos)) - 128;
        int32_t n = i < got ? static_cast<int32_t>(scratch[i]) - 128 : 0;
        // Scaling by 256 lets 8-bit data use the 16-bit rule. Bytes 228 and 128 are 100 and 0; at
        // level 0.25 that gives 6400 / 256 = 25, stored as 153.
        int32_t m = std::clamp(MixSoundSample(c * 256, n * 256, level) / 256, -127, 127);
        at(pos) = static_cast<uint8_t>(m + 128);
      } else {
        int32_t c = static_cast<int16_t>(at(pos) | (at(pos + 1) << 8));
        // A sample cut in half by the end of the data counts as silence.
        int32_t n = i + 1 < got ? static_cast<int16_t>(scratch[i] | (scratch[i + 1] << 8)) : 0;
        int32_t m = MixSoundSample(c, n, level);
        at(pos) = static_cast<uint8_t>(m & 0xFF);
        at(pos + 1) = static_cast<uint8_t>((m >> 8) & 0xFF);
      }
    }
    done += want;
  }
  return read_total;
}

// ---- Opening -------------------------------------------------------------------

std::unique_ptr<CSoundSource> OpenSoundSource(const char* name, uint32_t flags, CString* error) {
  auto file = std::make_unique<CFile>();
  if (!name || !file->Open(name, flags | FILE_READ)) {
    if (error) error->Format("%s: cannot open the file", name ? name : "");
    return nullptr;
  }
  return OpenSoundSourceOf(std::move(file), error);
}

// The file must not be null. It is used up even on failure, so a caller cannot try it again.
std::unique_ptr<CSoundSource> OpenSoundSourceOf(std::unique_ptr<CFile> file, CString* error) {
  uint8_t head[12] = {};
  size_t got = file->Read(head, sizeof head);
  // Back to the start, because the decoder reads the header again itself. A file shorter than 12
  // bytes goes to the Ogg decoder.
  file->Seek(0);
  std::unique_ptr<CSoundSource> source;
  if (got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
    source = std::make_unique<CWaveSoundSource>();
  else
    source = std::make_unique<COggSoundSource>();
  if (!source->Open(std::move(file))) {
    // The text is copied out before the failed source, which owns it, is destroyed on return.
    if (error) *error = source->GetError();
    return nullptr;
  }
  if (error) error->Empty();
  return source;
}
