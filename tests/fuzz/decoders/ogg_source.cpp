// Ogg Vorbis files through the sound sources: opened by OpenSoundSource
// (anything that is not RIFF/WAVE goes to the Ogg decoder), read whole,
// sought and mixed. A damaged stream may end before its stated length, so
// only the absence of faults is checked.
#include "foundation/foundation_context.h"
#include "platform/platform_context.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/fuzz/support/sound_reading.h"

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() { fuzzsupport::PrimeSoundPools(); }

void FuzzOneInput(const uint8_t* data, size_t size) { fuzzsupport::ReadSoundFile(data, size, "Fuzz.ogg", false); }

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  using namespace soundfix;
  // Short streams: the codebooks of the headers are most of each file.
  seeds.Add("mono", OggVorbis(Tone(3000, 1, 22050, 440), 1, 22050));
  seeds.Add("stereo", OggVorbis(Tone(2000, 2, 44100, 300), 2, 44100));
  seeds.Add("chained", OggVorbis(Tone(1500, 1, 22050, 300), 1, 22050, 11) +
                           OggVorbis(Tone(1000, 1, 22050, 500), 1, 22050, 12));
  seeds.Add("links-differ", OggVorbis(Tone(800, 1, 22050, 300), 1, 22050, 11) +
                                OggVorbis(Tone(800, 2, 22050, 300), 2, 22050, 12));
  seeds.Add("empty", OggVorbis({}, 1, 22050));
}
