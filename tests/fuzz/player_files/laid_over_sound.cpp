// A sound of the player's folder laid over an installed one, as the game
// plays it: the input lies over an installed WAV effect and an installed
// Ogg track of the music, and is loaded through the effects' load and
// started (and queued) as the music stream's track, each a load that gives
// way to the installed file. Something always plays, the player's sound or
// the installed one, and its samples are used: the effect and the tracks
// play through the device for a few periods. A file of the
// player's is refused and named, never the end of the game.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/sound/mixing/mixer_sound.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_stream.h"
#include "blit/blit_context.h"
#include "foundation/files/outside_file.h"
#include "foundation/foundation_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "platform/audio/audio.h"
#include "platform/clock/timer.h"
#include "platform/null/null_backend.h"
#include "platform/platform_context.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

constexpr char kEffect[] = "Data/Sounds/Bounce.wav";
constexpr char kTrack[] = "Data/Music/Theme.ogg";
constexpr char kOtherTrack[] = "Data/Music/Other.ogg";
constexpr uint32_t kPeriod = 1024;

const std::string& InstalledEffect() {
  static const std::string s_Bytes =
      soundfix::PcmWave(1, 22050, 16, soundfix::Bytes16(soundfix::Tone(2000, 1, 22050, 440)));
  return s_Bytes;
}

const std::string& InstalledTrack() {
  static const std::string s_Bytes = soundfix::OggVorbis(soundfix::Tone(4000, 2, 44100, 300), 2, 44100);
  return s_Bytes;
}

// Pulls the device's output for a few periods: the playing voices and the
// stream's refills are mixed.
void PullPeriods(int periods, CMusicStream* stream = nullptr) {
  std::vector<int16_t> out(kPeriod * 2);
  for (int i = 0; i < periods; ++i) {
    platform::FireNullTimers();
    platform::PullAudio(out.data(), kPeriod);
    if (stream) stream->Service();
  }
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CAppContext)
FUZZ_PLAYER_FILE_TARGET()

void SetUpFuzzTarget() {
  CSoundDevice* device = GetSoundDevice();
  if (!device->Init()) fuzzsupport::Fail("laid_over_sound: the null sound device does not open");
  device->SetStereo(true);
  InstalledEffect();
  InstalledTrack();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::PlayersFolder folder;
  folder.Installed(kEffect, InstalledEffect().data(), InstalledEffect().size());
  folder.Installed(kTrack, InstalledTrack().data(), InstalledTrack().size());
  folder.Installed(kOtherTrack, InstalledTrack().data(), InstalledTrack().size());
  folder.Players(kEffect, data, size);
  folder.Players(kTrack, data, size);
  const fuzzsupport::InGameFolder in(folder);
  fuzzsupport::ReadAsPlayersFile([] {
    {
      CMixerSound effect;
      if (!effect.Load(kEffect, false, false, 0))
        fuzzsupport::Fail("laid_over_sound: the effect loaded neither the player's sound nor the installed one");
      if (!effect.GetPcm() || static_cast<int32_t>(effect.GetPcm()->bytes.size()) != effect.GetDataSize())
        fuzzsupport::Fail("laid_over_sound: the effect's samples are not the size it says");
      // Played through the device's mixer, as the game plays it.
      effect.SetVolume(0);
      effect.Play(0);
      PullPeriods(2);
      effect.Stop();
    }
    {
      CMusicStream stream;
      stream.SetVolume(0);
      if (!stream.Start(kTrack, 0, false) || !stream.FinishOpening())
        fuzzsupport::Fail("laid_over_sound: the track started neither the player's sound nor the installed one");
      PullPeriods(3, &stream);
      stream.Stop();
    }
    {
      // Queued behind a track of the installed game's format: the player's
      // is refused when its format differs, never the installed one.
      CMusicStream stream;
      if (!stream.Start(kOtherTrack, 0, false) || !stream.FinishOpening())
        fuzzsupport::Fail("laid_over_sound: the installed track does not start");
      stream.QueueNext(kTrack, 0.5f, true);
      stream.FinishOpening();
      PullPeriods(3, &stream);
      stream.SwitchToNext();
      PullPeriods(1, &stream);
      stream.Stop();
    }
  });
  TakePlayersCopiesPassedOver();
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  using namespace soundfix;
  seeds.Add("wave", PcmWave(2, 44100, 16, Bytes16(Tone(3000, 2, 44100, 330))));
  seeds.Add("wave-mono8", PcmWave(1, 11025, 8, Bytes8(Tone(1500, 1, 11025, 700))));
  seeds.Add("ogg", OggVorbis(Tone(3000, 2, 44100, 250), 2, 44100));
  seeds.Add("ogg-mono", OggVorbis(Tone(2000, 1, 22050, 500), 1, 22050));
  const std::string ogg = OggVorbis(Tone(3000, 2, 44100, 250), 2, 44100);
  seeds.Add("ogg-half", ogg.substr(0, ogg.size() / 2));
  seeds.Add("empty", std::string());
}
