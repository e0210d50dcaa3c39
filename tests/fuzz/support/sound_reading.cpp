#include "tests/fuzz/support/sound_reading.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/sound_source.h"
#include "foundation/files/streams/file_stream.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace fuzzsupport {

namespace {

// A damaged Ogg stream may state any length and a tiny packet may decode to
// thousands of samples: the reading stops after this many bytes.
constexpr int64_t kMaxDecodedBytes = int64_t{8} << 20;

// Reads into a buffer exactly `count` bytes long, so a write past it is
// caught.
int32_t ReadExact(CSoundSource& source, int32_t count) {
  std::vector<uint8_t> buffer(static_cast<size_t>(count));
  return source.Read(buffer.data(), count);
}

}  // namespace

void PrimeSoundPools() {
  for (CSoundScratchPool* pool : {&GetSoundScratchPool(), &GetOggStatePool()}) pool->Give(pool->Take());
}

void ReadSoundFile(const uint8_t* data, size_t size, const char* name, bool exact) {
  const CString file = GetMemoryFileName(MemoryStreamOf(data, size).release(), name);
  CString error;
  std::unique_ptr<CSoundSource> source = OpenSoundSource(file.GetText(), 0, &error);
  DeleteMemoryFileStream(file.GetText());  // when no file took it
  if (!source) {
    if (error.IsEmpty()) Fail("sound: a source that did not open gave no reason");
    return;
  }
  SoundFormat format;
  source->GetFormat(&format);
  if ((format.channels != 1 && format.channels != 2) || (format.bits_per_sample != 8 && format.bits_per_sample != 16))
    Fail("sound: an open source reports a format it cannot deliver");
  const int32_t decoded = source->GetDecodedSize();
  const int32_t align = std::max<int32_t>(format.block_align, 1);

  // The whole file, in pieces of varied sizes.
  static const int32_t kPieces[] = {4093, 1, 2, 777, 65536, 3};
  int64_t total = 0;
  for (int i = 0; total < kMaxDecodedBytes; ++i) {
    const int32_t got = ReadExact(*source, kPieces[i % 6]);
    if (got < 0 || got > kPieces[i % 6]) Fail("sound: a read answered more than it was asked for");
    if (got == 0) break;
    total += got;
  }
  if (exact && total != decoded) {
    Fail("sound: read " + std::to_string(total) + " bytes of a stated " + std::to_string(decoded));
  }
  if (exact && source->Tell() != decoded) Fail("sound: the position after the last read is not the end");
  if (ReadExact(*source, 100) != 0 && exact) Fail("sound: a read after the end delivered bytes");

  // Seeks and tells.
  for (const int32_t target : {decoded / 2 + 1, 0, decoded, decoded + 17, -5, align * 3 + 1}) {
    const bool moved = source->Seek(target);
    const int32_t at = source->Tell();
    if (exact && moved) {
      int32_t want = std::clamp(target, 0, decoded);
      want -= want % align;
      if (at != want) Fail("sound: Seek(" + std::to_string(target) + ") told " + std::to_string(at));
    }
    ReadExact(*source, 513);
  }

  // Split reads and mixing from the start, as the stream and the mixer do.
  source->Seek(0);
  std::vector<uint8_t> first(3001), second(2047);
  const int32_t split = source->ReadSplit(first.data(), 3001, second.data(), 2047);
  if (split < 0 || split > 3001 + 2047) Fail("sound: a split read answered more than it was asked for");
  source->Seek(decoded / 3);
  const int32_t mixed = source->MixSplit(first.data(), 3000, second.data(), 2046, 0.25f);
  if (mixed < 0 || mixed > 3000 + 2046) Fail("sound: a mixed read answered more than it was asked for");
  source->Close();
  ReadExact(*source, 10);
  source->Tell();
}

}  // namespace fuzzsupport
