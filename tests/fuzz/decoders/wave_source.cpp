// WAVE files through the sound sources: opened by OpenSoundSource (which
// picks the WAVE decoder from "RIFF" ... "WAVE"), read whole, sought and
// mixed. An open WAVE source must deliver exactly its decoded size.
#include <string>

#include "foundation/foundation_context.h"
#include "platform/platform_context.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/sound_reading.h"

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() { fuzzsupport::PrimeSoundPools(); }

void FuzzOneInput(const uint8_t* data, size_t size) { fuzzsupport::ReadSoundFile(data, size, "Fuzz.wav", true); }

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  using namespace soundfix;
  const Samples mono = Tone(1500, 1, 22050, 440);
  const Samples stereo = Tone(1200, 2, 22050, 300);
  seeds.Add("pcm8-mono", PcmWave(1, 22050, 8, Bytes8(mono)));
  seeds.Add("pcm16-stereo", PcmWave(2, 44100, 16, Bytes16(stereo)));
  // Chunks before the format, an odd chunk with its pad byte, a data chunk
  // that claims more than the file holds.
  seeds.Add("chunks", Riff({{"LIST", std::string("INFOISFT\x05\0\0\0abcde", 17)},
                            {"fmt ", PcmFmt(2, 22050, 16)},
                            {"odd ", "xyz"},
                            {"data", Bytes16(stereo)}}));
  seeds.Add("data-cut", Riff({{"fmt ", PcmFmt(1, 11025, 8)}, {"data", Bytes8(mono), 0x7FFFFFF0}}));
  // Compressed data, decoded at open: IMA ADPCM with and without "fact",
  // a short last block, A-law, mu-law and float.
  const Adpcm ima = EncodeImaAdpcm(stereo, 2, 22050, 512);
  seeds.Add("ima-fact", Riff({{"fmt ", ima.fmt}, {"fact", Le32(1200)}, {"data", ima.data}}));
  const Adpcm imaMono = EncodeImaAdpcm(mono, 1, 22050, 256);
  seeds.Add("ima-no-fact", Riff({{"fmt ", imaMono.fmt}, {"data", imaMono.data.substr(0, imaMono.data.size() - 100)}}));
  seeds.Add("alaw", Riff({{"fmt ", FmtBody(6, 1, 8000, 1, 8)}, {"data", Bytes8(mono)}}));
  seeds.Add("mulaw", Riff({{"fmt ", FmtBody(7, 2, 8000, 2, 8)}, {"fact", Le32(600)}, {"data", Bytes8(stereo)}}));
  std::string floats;
  for (size_t i = 0; i < 600; ++i) {
    const float f = static_cast<float>(mono[i]) / 32768.0f;
    floats.append(reinterpret_cast<const char*>(&f), 4);
  }
  seeds.Add("float", Riff({{"fmt ", FmtBody(3, 1, 22050, 4, 32)}, {"data", floats}}));
}
