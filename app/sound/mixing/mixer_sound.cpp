/*
 * Plays sounds through the platform's audio voices. The device opens the output and creates the
 * sounds; each sound holds one voice handle and a shared reference to its PCM data. SoundLaod
 * decodes a whole source into memory and makes a voice from it, while CopyFrom duplicates another
 * sound's voice and shares its data. Both need the output to be open, and both replace the
 * previous voice through DropVoice. A handle of kNoAudioVoice marks a sound with nothing to play.
 */
#include "app/sound/mixing/mixer_sound.h"

#include <algorithm>

#include "app/app_context.h"
#include "app/sound/sound_source.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/profiler.h"

namespace {

// Decoded data grows in pieces of this size, so a file that claims more than
// it holds costs only what it holds.
constexpr int32_t kLoadPiece = 1 << 20;

}  // namespace

// ---- Device --------------------------------------------------------------------

bool CMixerSoundDevice::Init() {
  // A sound found in the list from an earlier session must not be counted.
  while (CSound* s = GetFirstPlaying()) RemovePlaying(s);
  // An output that is already open is kept in the format it has; m_stereo is not applied to it
  // here.
  if (platform::IsAudioOutputOpen()) return true;
  return platform::OpenAudioOutput(kRate, m_stereo) || platform::OpenAudioOutput(kFallbackRate, m_stereo);
}

void CMixerSoundDevice::Shutdown() {
  CSoundDevice::Shutdown();
  platform::CloseAudioOutput();
}

std::unique_ptr<CSound> CMixerSoundDevice::CreateSound() {
  auto sound = std::make_unique<CMixerSound>();
  sound->Init();
  return sound;
}

bool CMixerSoundDevice::SetStereo(bool stereo) {
  // Stored before the check, so a choice made while the output is closed answers false but is
  // still used when Init next opens it.
  m_stereo = stereo;
  if (!platform::IsAudioOutputOpen()) return false;
  return platform::SetAudioOutputFormat(kRate, stereo) || platform::SetAudioOutputFormat(kFallbackRate, stereo);
}

bool CMixerSoundDevice::IsOpen() const { return platform::IsAudioOutputOpen(); }

// ---- Sound ---------------------------------------------------------------------

CMixerSound::~CMixerSound() { Release(); }

// Resets the handle as well as destroying the voice, because the other methods test m_voice before
// using it. Only this sound's share of the PCM data is given up; copies made from it keep theirs.
void CMixerSound::DropVoice() {
  platform::DestroyAudioVoice(m_voice);
  m_voice = platform::kNoAudioVoice;
  m_pcm.reset();
}

bool CMixerSound::Init() { return CSound::Init(); }

bool CMixerSound::CopyFrom(CSound* source) {
  if (!platform::IsAudioOutputOpen()) return false;
  if (!Sound_Copy(this, source)) return false;
  auto* from = dynamic_cast<CMixerSound*>(source);
  if (!from || from->m_voice == platform::kNoAudioVoice) return false;
  DropVoice();
  m_voice = platform::DuplicateAudioVoice(from->m_voice);
  if (m_voice == platform::kNoAudioVoice) return false;
  // Only the pointer is shared, not the bytes; the samples live until the last sound or other
  // holder lets go.
  m_pcm = from->m_pcm;
  // The duplicate starts with the settings this copy holds, not the
  // source's.
  platform::SetAudioVoiceVolume(m_voice, BufferVolume(GetSoundDevice()->GetEffectVolume()));
  platform::SetAudioVoicePan(m_voice, m_pan);
  platform::SetAudioVoiceRate(m_voice, static_cast<uint32_t>(m_rate));
  return true;
}

bool CMixerSound::Play(uint32_t flags) {
  if (PlaySound(this, flags) && m_voice != platform::kNoAudioVoice) {
    // The same voice serves every play, so it is put back to the first sample wherever an earlier
    // play left it.
    platform::SetAudioVoicePosition(m_voice, 0);
    platform::PlayAudioVoice(m_voice, m_looping);
  }
  return false;
}

bool CMixerSound::SetVolume(int hundredths) {
  if (m_voice == platform::kNoAudioVoice) return false;
  return platform::SetAudioVoiceVolume(m_voice, BufferVolume(hundredths));
}

// Both limits are accepted: 100 and 100000 pass, 99 does not. Deferred changes are committed even
// when the rate is then refused. Without a voice the rate is still remembered, and a later
// successful load replaces it.
bool CMixerSound::SetFrequency(int hz) {
  CommitDeferred();
  if (hz < 100 || hz > 100000) return false;
  if (m_voice != platform::kNoAudioVoice) platform::SetAudioVoiceRate(m_voice, static_cast<uint32_t>(hz));
  m_rate = hz;
  return true;
}

// False means that the pan was already at this value, not that setting it failed.
bool CMixerSound::SetPan(int pan) {
  CommitDeferred();
  if (pan == m_pan) return false;
  m_pan = pan;
  if (m_voice != platform::kNoAudioVoice) platform::SetAudioVoicePan(m_voice, pan);
  return true;
}

bool CMixerSound::Stop() {
  const bool was = CSound::Stop();
  if (was) platform::StopAudioVoice(m_voice);
  return was;
}

// The base class releases first, while m_voice is still valid; DropVoice then invalidates it.
bool CMixerSound::Release() {
  CSound::Release();
  DropVoice();
  return true;
}

bool CMixerSound::IsPlaying() { return m_voice != platform::kNoAudioVoice && platform::IsAudioVoicePlaying(m_voice); }

// The old voice is dropped before the new source is opened, so a load that fails after that point
// leaves the sound without a voice. With the output closed it returns earlier and keeps what it
// had.
bool CMixerSound::SoundLaod(const char* name, uint32_t flags) {
  ProfileScope scope(CAppContext::Current().m_Profiler.bufferLoad);
  if (!platform::IsAudioOutputOpen()) return false;
  DropVoice();
  std::unique_ptr<CSoundSource> source = OpenSoundSource(name, flags);
  // A player's file that is no sound, or not all of one, gives way whole
  // to the installed sound (CSound::Load runs the load that gives way).
  if (!source || !source->IsWhole()) {
    // PlayersFileDoesNotRead is asked first, so it also runs when there is no source at all. If it
    // answers false, an incomplete source is still loaded as far as it goes.
    if (PlayersFileDoesNotRead(name, flags) || !source) return false;
  }
  SoundFormat format;
  source->GetFormat(&format);
  auto pcm = std::make_shared<platform::AudioPcm>();
  pcm->channels = format.channels;
  pcm->bits = format.bits_per_sample;
  pcm->rate = format.samples_per_second;
  const int32_t size = source->GetDecodedSize();
  // Reserves at most 16 MiB in advance, however large a size the source promises.
  pcm->bytes.reserve(static_cast<size_t>(std::min(size, 16 * kLoadPiece)));
  ProfileScope reading(CAppContext::Current().m_Profiler.readingData);
  for (int32_t done = 0; done < size;) {
    const int32_t want = std::min(kLoadPiece, size - done);
    // The buffer grows by one piece, then is cut back to what arrived. Example: 2500000 bytes are
    // read as 1048576, 1048576 and 402848. A short read ends the loop.
    pcm->bytes.resize(static_cast<size_t>(done + want));
    const int32_t got = std::max(source->Read(pcm->bytes.data() + done, want), 0);
    done += got;
    pcm->bytes.resize(static_cast<size_t>(done));
    if (got < want) break;
  }
  source.reset();
  // Decoding that ends before the promised size: not all of a sound.
  if (static_cast<int32_t>(pcm->bytes.size()) < size && PlayersFileDoesNotRead(name, flags)) return false;
  m_voice = platform::CreateAudioVoice(pcm);
  if (m_voice == platform::kNoAudioVoice) return false;
  m_pcm = std::move(pcm);
  // Taken from the bytes really read, which can be fewer than the source's decoded size.
  m_dataSize = static_cast<int32_t>(m_pcm->bytes.size());
  m_rate = m_baseRate = static_cast<int>(m_pcm->rate);
  // A newly loaded voice is silent until a volume is set on it.
  platform::SetAudioVoiceVolume(m_voice, 0);
  platform::SetAudioVoicePan(m_voice, 0);
  return true;
}
