// The sound device and sounds over the platform's software mixer
// (platform/audio/audio.h).
//
// Model
//   - Init opens the output at 44100 Hz in the device's stereo setting
//     (mono until the options say otherwise); an output that refuses 44100
//     is opened at 22100. Without an output every load fails and the game
//     runs silent; nothing is reported.
//   - A loaded sound is one mixer voice over its decoded PCM, shared by
//     reference; a copy is a duplicate voice on the same PCM with its own
//     position, volume, pan, rate and loop. The PCM holds what the decoder
//     delivered, so a file that promises more than it holds plays shorter
//     instead of padding silence.
//   - Play starts the voice from position 0, looping when the sound loops.
#pragma once

#include "app/sound/mixing/sound_device.h"
#include "platform/audio/audio.h"

class CMixerSoundDevice : public CSoundDevice {
 public:
  static constexpr uint32_t kRate = 44100;
  static constexpr uint32_t kFallbackRate = 22100;

  CMixerSoundDevice() = default;
  ~CMixerSoundDevice() override = default;

  bool Init() override;
  void Shutdown() override;
  std::unique_ptr<CSound> CreateSound() override;
  bool SetStereo(bool stereo) override;

  bool IsOpen() const;
};

class CMixerSound : public CSound {
 public:
  CMixerSound() = default;
  ~CMixerSound() override;

  bool Init() override;
  bool CopyFrom(CSound* source) override;
  // Answers false, as the device's callers take no answer; IsPlaying tells.
  bool Play(uint32_t flags) override;
  bool SetVolume(int hundredths) override;
  bool SetFrequency(int hz) override;
  bool SetPan(int pan) override;
  bool Stop() override;
  bool Release() override;
  bool IsPlaying() override;
  bool SoundLaod(const char* name, uint32_t flags) override;

  platform::AudioVoice GetVoice() const { return m_voice; }
  const platform::AudioPcmRef& GetPcm() const { return m_pcm; }

 private:
  void DropVoice();

  platform::AudioVoice m_voice = platform::kNoAudioVoice;
  platform::AudioPcmRef m_pcm;
};
