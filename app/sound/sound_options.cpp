/*
 * Carries stored settings into the live sound state. ReadSoundOptions goes through the sound
 * device first and the music player last, letting a mute flag override the volume it belongs to.
 * The small readers ignore the mute flags. The device must already exist, since its pointer is
 * used without a check.
 */
#include "app/sound/sound_options.h"

#include <algorithm>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"

namespace {

const char* File() { return GetSettingsFile().GetText(); }
const char* Section() { return GetSettingsSection().GetText(); }

}  // namespace

int ReadMasterVolumeSetting() { return ReadSettingInt(SettingId::kMasterVolume); }

float ReadEffectsVolumeSetting() { return ReadSettingFloat(SettingId::kEffectsVolume); }

int ReadMusicVolumeSetting() { return ReadSettingInt(SettingId::kMusicVolume); }

void ReadSoundOptions() {
  const char* file = File();
  const char* section = Section();
  CSoundDevice* device = GetSoundDevice();

  // Slider 3333 gives volume 0 and slider 0 gives -3333; mute goes lower still, to -10000.
  device->SetMasterVolume(
      ReadSettingFlag(SettingId::kMasterMute) ? -10000 : ReadMasterVolumeSetting() - kMasterVolumeSettingMax);

  // These two keys, unlike the others, are also corrected in the file.
  const SettingRange& effects = GetSettingRange(SettingId::kEffectsVolume);
  const float stored = ReadIniFloat(file, section, effects.key, static_cast<float>(effects.fallback));
  const float factor = BringIntoRange(effects, stored);
  // A stored NaN compares equal to nothing, so this test sends it to be rewritten too.
  if (!(factor == stored)) WriteIniFloat(file, section, effects.key, factor);
  device->SetEffectsFactor(ReadSettingFlag(SettingId::kEffectsMute) ? 0.0f : factor);

  const SettingRange& mixing = GetSettingRange(SettingId::kMixingChannels);
  int channels = ReadIniInt(file, section, mixing.key, static_cast<int>(mixing.fallback));
  if (!IsInRange(mixing, channels)) {
    channels = BringIntoRange(mixing, channels);
    WriteIniInt(file, section, mixing.key, channels);
  }
  device->SetChannelLimit(channels);

  device->SetStereo(ReadSettingFlag(SettingId::kStereoSounds));

  // At -3333 the player's Service stops the stream, so mute needs no flag of its own there; the
  // stored volume stays as it was.
  const int music = ReadSettingFlag(SettingId::kMusicMute) ? kMusicVolumeSettingMin : ReadMusicVolumeSetting();
  GetMusicPlayer()->m_volume = music;
}
