#include "app/sound/sound_options.h"

#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/system/settings.h"

void ReadSoundOptions() {
  const char* file = GetSettingsFile().GetText();
  const char* section = GetSettingsSection().GetText();
  CSoundDevice* device = GetSoundDevice();

  device->SetMasterVolume(ReadIniInt(file, section, "Master Mute", 0) ? -10000
                                                                        : ReadIniInt(file, section, "Master Volume", 3333) - 3333);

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

  const int music = ReadIniInt(file, section, "Music Mute", 0) ? -3333 : ReadIniInt(file, section, "Music Volume", -1112);
  GetMusicPlayer()->m_volume = music;
}
