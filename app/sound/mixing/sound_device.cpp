#include "app/sound/mixing/sound_device.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/app_context.h"
#include "app/sound/mixing/mixer_sound.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/read_ahead.h"
#include "foundation/system/profiler.h"

namespace {

CAppContext::Profiler& Sections() { return CAppContext::Current().m_Profiler; }

}  // namespace

// ---- The device ----------------------------------------------------------------

CSoundDevice::CSoundDevice() = default;

CSoundDevice::~CSoundDevice() {
  if (CAppContext* context = CAppContext::CurrentIfAny(); context && context->m_Sound.installed == this)
    context->m_Sound.installed = nullptr;
}

void CSoundDevice::Shutdown() { RunShutdownCallbacks(); }

void CSoundDevice::AddShutdownCallback(SoundShutdownCallback callback) {
  if (callback) m_shutdownCallbacks.push_back(callback);
}

void CSoundDevice::RunShutdownCallbacks() {
  std::vector<SoundShutdownCallback> callbacks;
  callbacks.swap(m_shutdownCallbacks);
  for (SoundShutdownCallback c : callbacks) c();
}

int EffectVolume(int master, float factor) {
  const int m = std::clamp(master, -10000, 0);
  const float v = std::trunc(factor * static_cast<float>(m + 3333) - 3333.0f);
  // A factor outside its range (or not a number) cannot leave the volume
  // range either.
  if (!(v >= -10000.0f)) return -10000;
  return v > 0.0f ? 0 : static_cast<int>(v);
}

int CSoundDevice::GetEffectVolume() const { return EffectVolume(m_masterVolume, m_effectsFactor); }

bool CSoundDevice::DeleteSound(std::unique_ptr<CSound> sound) {
  if (!sound) return false;
  return sound->Release();
}

int CSoundDevice::CountPlayingSounds() {
  int count = 0;
  for (CSound* s = m_firstPlaying; s;) {
    if (s->IsPlaying()) {
      ++count;
      s = s->m_nextPlaying;
    } else {
      RemovePlaying(s);
      count = 0;
      s = m_firstPlaying;
    }
  }
  return count;
}

void CSoundDevice::PushPlaying(CSound* sound) {
  sound->m_nextPlaying = m_firstPlaying;
  m_firstPlaying = sound;
}

bool CSoundDevice::RemovePlaying(CSound* sound) {
  for (CSound** link = &m_firstPlaying; *link; link = &(*link)->m_nextPlaying) {
    if (*link == sound) {
      *link = sound->m_nextPlaying;
      sound->m_nextPlaying = nullptr;
      return true;
    }
  }
  return false;
}

void CSoundDevice::WaitForData(CSound* sound, uint32_t flags) {
  for (auto& waiting : m_waiting) {
    if (waiting.first == sound) {
      waiting.second = flags;
      return;
    }
  }
  m_waiting.emplace_back(sound, flags);
}

bool CSoundDevice::ForgetWaiting(CSound* sound) {
  auto at = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const auto& w) { return w.first == sound; });
  if (at == m_waiting.end()) return false;
  m_waiting.erase(at);
  return true;
}

bool CSoundDevice::IsWaitingForData(const CSound* sound) const {
  return std::any_of(m_waiting.begin(), m_waiting.end(), [&](const auto& w) { return w.first == sound; });
}

void CSoundDevice::PlayWaitingSounds() {
  if (m_waiting.empty()) return;
  // A play may ask for another wait (a copy of a sound still read ahead):
  // the list is walked as it stood.
  std::vector<std::pair<CSound*, uint32_t>> waiting;
  waiting.swap(m_waiting);
  for (size_t i = 0; i < waiting.size(); ++i) {
    CSound* sound = waiting[i].first;
    sound->CommitDeferred();
    if (sound->HasPendingLoad() || sound->GetDeferredCopySource()) {
      m_waiting.push_back(waiting[i]);
      continue;
    }
    sound->Play(waiting[i].second);
  }
}

void CSoundDevice::CountLoad(int32_t bytes) {
  ++m_soundsLoaded;
  m_bytesLoaded += bytes;
  m_peakSoundsLoaded = std::max(m_peakSoundsLoaded, m_soundsLoaded);
  m_peakBytesLoaded = std::max(m_peakBytesLoaded, m_bytesLoaded);
}

void CSoundDevice::CountUnload(int32_t bytes) {
  --m_soundsLoaded;
  m_bytesLoaded -= bytes;
}

CSoundDevice* GetSoundDevice() {
  CAppContext::Sound& sound = CAppContext::Current().m_Sound;
  if (sound.installed) return sound.installed;
  if (!sound.mixer) sound.mixer = std::make_shared<CMixerSoundDevice>();
  return sound.mixer.get();
}

void SetSoundDevice(CSoundDevice* device) { CAppContext::Current().m_Sound.installed = device; }

bool Sound_StopAllSounds() {
  ProfileScope scope(Sections().stopAll);
  CSoundDevice* device = GetSoundDevice();
  while (CSound* s = device->GetFirstPlaying()) {
    s->Stop();
    device->RemovePlaying(s);  // a sound that will not leave must not hang the loop
  }
  device->ForgetAllWaiting();
  return true;
}

bool Sound_RemoveFromPlayingList(CSound* sound) {
  ProfileScope scope(Sections().remove);
  return sound && GetSoundDevice()->RemovePlaying(sound);
}

// ---- Sounds --------------------------------------------------------------------

CSound::~CSound() {
  // A sound never stays in the list it can no longer answer for. One
  // destroyed while the process ends, after every context is gone, is in
  // no list.
  if (CAppContext* context = CAppContext::CurrentIfAny()) {
    CAppContext::Sound& sound = context->m_Sound;
    if (CSoundDevice* device = sound.installed ? sound.installed : sound.mixer.get()) {
      device->RemovePlaying(this);
      device->ForgetWaiting(this);
    }
  }
}

bool CSound::Init() {
  m_dataSize = 0;
  m_pendingName.Empty();
  m_deferredCopySource = nullptr;
  m_looping = false;
  m_loaded = false;
  m_rate = 22050;
  m_baseRate = 22050;
  m_lastCopyTick = 0;
  m_childCopy.reset();
  m_pan = 0;
  return true;
}

bool CSound::Stop() {
  const bool was = IsPlaying();
  Sound_RemoveFromPlayingList(this);
  GetSoundDevice()->ForgetWaiting(this);
  return was;
}

bool CSound::Release() {
  Stop();
  if (m_dataSize != 0) GetSoundDevice()->CountUnload(m_dataSize);
  m_dataSize = 0;
  m_loaded = false;
  m_pendingName.Empty();
  m_deferredCopySource = nullptr;
  if (m_childCopy) GetSoundDevice()->DeleteSound(std::move(m_childCopy));
  return true;
}

int CSound::GetChainLength() const {
  int n = 0;
  for (const CSound* c = m_childCopy.get(); c; c = c->m_childCopy.get()) ++n;
  return n;
}

bool CSound::Load(const char* name, bool looping, bool deferred, uint32_t flags) {
  // Released, not only stopped: a reload must not count the old data twice.
  Release();
  Init();
  if (deferred) {
    m_pendingName = CString(name);
    m_looping = looping;
    return true;
  }
  // A file of the player's folder that is no sound gives way to the
  // installed sound of its name; without one the sound stays silent.
  if (!LoadGivingWayToInstalled([&] { return SoundLaod(name, flags); })) return false;
  m_loaded = true;
  m_looping = looping;
  GetSoundDevice()->CountLoad(m_dataSize);
  m_pendingName.Empty();
  m_deferredCopySource = nullptr;
  SetVolume(GetSoundDevice()->GetEffectVolume());
  SetPan(0);
  SetFrequency(m_baseRate);
  return true;
}

void CSound::CommitDeferred() {
  ProfileScope scope(Sections().commit);
  // A file still being read ahead is not read here: the load waits for it.
  if (!m_pendingName.IsEmpty() && IsReadAheadPending(m_pendingName.GetText(), 0)) return;
  // The inner section marks only the calls that have something to do.
  std::optional<ProfileScope> work;
  if (!m_pendingName.IsEmpty() || m_deferredCopySource != nullptr) work.emplace(Sections().commitActual);
  if (!m_pendingName.IsEmpty()) {
    ProfileScope scope(Sections().loading);
    CString name = m_pendingName;
    Load(name.GetText(), m_looping, false, 0);  // a failed load leaves a silent sound
  }
  if (CSound* source = m_deferredCopySource) {
    source->CommitDeferred();
    if (source->HasPendingLoad() || source->GetDeferredCopySource()) return;  // its data is not read yet
    const int pan = m_pan;
    const bool looping = m_looping;
    m_deferredCopySource = nullptr;
    CopyFrom(source);
    m_looping = looping;
    SetVolume(GetSoundDevice()->GetEffectVolume());
    SetPan(pan);
  }
}

bool CSound::UpdatePlaying() {
  if (IsPlaying()) return true;
  Sound_RemoveFromPlayingList(this);
  return false;
}

void CSound::TakeFieldsOf(const CSound& source) {
  m_pendingName = source.m_pendingName;
  m_deferredCopySource = source.m_deferredCopySource;
  m_looping = source.m_looping;
  m_loaded = source.m_loaded;
  m_rate = source.m_rate;
  m_baseRate = source.m_baseRate;
  m_pan = source.m_pan;
  m_dataSize = 0;
  m_childCopy.reset();
  m_nextPlaying = nullptr;
  m_lastCopyTick = 0;
}

// ---- Device-independent steps ----------------------------------------------------

bool PlaySound(CSound* sound, uint32_t flags) {
  if (!sound) return false;
  ProfileScope scope(Sections().playSound);
  CSoundDevice* device = GetSoundDevice();
  Sound_RemoveFromPlayingList(sound);
  // Every way out that leaves the sound playing puts it back in the list,
  // so the channel count never loses a sound that still sounds.
  auto keep_if_playing = [&] {
    if (sound->IsPlaying()) device->PushPlaying(sound);
    return false;
  };
  if (device->CountPlayingSounds() >= device->GetChannelLimit()) return keep_if_playing();
  sound->CommitDeferred();
  if (sound->HasPendingLoad() || sound->GetDeferredCopySource()) {
    // Its file is still being read ahead: played once it is read.
    device->WaitForData(sound, flags);
    return false;
  }
  if ((flags & 1) && sound->IsPlaying()) {
    ProfileScope copy_scope(Sections().playSoundCopy);
    device->PushPlaying(sound);
    if (CSound* copy = Sound_GetAnAvailableCopy(sound)) copy->Play(flags);
    return false;
  }
  if (sound->IsLooping() && sound->IsPlaying()) return keep_if_playing();
  {
    // Each play takes the effect volume of the moment.
    ProfileScope volume_scope(Sections().adjustVolumes);
    sound->SetVolume(device->GetEffectVolume());
  }
  device->PushPlaying(sound);
  return true;
}

CSound* Sound_GetAnAvailableCopy(CSound* sound) {
  ProfileScope scope(Sections().getCopy);
  CSoundDevice* device = GetSoundDevice();
  if (sound->m_lastCopyTick >= device->GetTick()) return nullptr;
  sound->m_lastCopyTick = device->GetTick();
  if (device->CountPlayingSounds() >= device->GetChannelLimit()) return sound;
  if (sound->IsPlaying()) {
    if (!sound->m_childCopy) {
      std::unique_ptr<CSound> copy = device->CreateSound();
      if (!copy) return sound;
      if (!copy->CopyFrom(sound)) {
        device->DeleteSound(std::move(copy));
        return sound;
      }
      sound->m_childCopy = std::move(copy);
    }
    return Sound_GetAnAvailableCopy(sound->m_childCopy.get());
  }
  Sound_RemoveFromPlayingList(sound);
  return sound;
}

bool Sound_Copy(CSound* sound, CSound* source) {
  ProfileScope scope(Sections().copy);
  if (!sound || !source || sound == source) return false;
  if (source->HasPendingLoad() || source->GetDeferredCopySource()) {
    sound->m_deferredCopySource = source;
    return false;
  }
  sound->Release();
  sound->Init();
  sound->TakeFieldsOf(*source);
  sound->SetVolume(GetSoundDevice()->GetEffectVolume());
  sound->SetPan(0);
  sound->m_looping = false;
  sound->SetFrequency(sound->m_baseRate);
  return true;
}
