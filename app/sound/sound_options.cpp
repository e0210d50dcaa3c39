#include "app/sound/sound_options.h"

#include <algorithm>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/system/settings.h"

namespace {

const char* File() { return GetSettingsFile().GetText(); }
const char* Section() { return GetSettingsSection().GetText(); }

}  // namespace

int ReadMasterVolumeSetting() {
  return std::clamp(ReadIniInt(File(), Section(), "Master Volume", kMasterVolumeSettingMax), 0,
                    kMasterVolumeSettingMax);
}

float ReadEffectsVolumeSetting() {
  const float factor = ReadIniFloat(File(), Section(), "SFx Voume", 1.0f);
  if (!(factor >= 0.5f)) return 0.5f;  // below, or not a number at all
  return factor > 1.0f ? 1.0f : factor;
}

int ReadMusicVolumeSetting() {
  return std::clamp(ReadIniInt(File(), Section(), "Music Volume", -1112), kMusicVolumeSettingMin, 0);
}

void ReadSoundOptions() {
  const char* file = File();
  const char* section = Section();
  CSoundDevice* device = GetSoundDevice();

  device->SetMasterVolume(ReadIniInt(file, section, "Master Mute", 0) ? -10000
                                                                        : ReadMasterVolumeSetting() - kMasterVolumeSettingMax);

  float factor = ReadIniFloat(file, section, "SFx Voume", 1.0f);
  if (!(factor >= 0.5f)) {  // below, or not a number at all
    factor = 0.5f;
    WriteIniFloat(file, section, "SFx Voume", factor);
  } else if (factor > 1.0f) {
    factor = 1.0f;
    WriteIniFloat(file, section, "SFx Voume", factor);
  }
  device->SetEffectsFactor(ReadIniInt(file, section, "SFx Mute", 0) ? 0.0f : factor);

  int channels = ReadIniInt(file, section, "Sounds Mixing Channels", 32);
  if (channels != 32 && channels != 5) {
    channels = 32;
    WriteIniInt(file, section, "Sounds Mixing Channels", channels);
  }
  device->SetChannelLimit(channels);

  device->SetStereo(ReadIniInt(file, section, "Stereo Sounds", 1) != 0);

  const int music = ReadIniInt(file, section, "Music Mute", 0) ? kMusicVolumeSettingMin : ReadMusicVolumeSetting();
  GetMusicPlayer()->m_volume = music;
}
