/*
 * Keeps one of three versions of a song playing and cross-fades between them on a single stream.
 * SetSong and SetMixerData choose the files, ChangeMix starts a fade or records a request, and
 * Update, called regularly, moves the fade clock, completes the switch, applies a waiting request
 * and restarts a silent stream. The fade clock measured against the switch time tells ChangeMix
 * and Update whether a fade is running.
 */
#include "shell/music/music_mixer.h"

#include "app/sound/mixing/sound_device.h"
#include "app/sound/streaming/music_player.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/numeric_properties.h"
#include "shell/shell_context.h"

namespace {

// The mixer of the current shell context, which owns it.
CMusicMixer*& Mixer() { return CShellContext::Current().m_MusicMixer; }

CMusicList& MusicList() { return GetMusicPlayer()->GetList(); }
int MusicVolume() { return GetMusicPlayer()->m_volume; }

}  // namespace

IMPLEMENT_CLASS_INFO(CMusicMixer, CObject, 2.0f)
void CMusicMixer::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CEmbeddedObjectProperty("Mixer Data", PROPERTY_FIELD(CMusicMixer, m_MixerData),
                                               CMusicMixerData::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(
      new CNamedIntProperty("Debug/Cur Song Index", PROPERTY_FIELD(CMusicMixer, m_CurrentMix), EDIT_READ_ONLY, 0));
  info.AddProperty(
      new CNamedIntProperty("Debug/Qued Song Index", PROPERTY_FIELD(CMusicMixer, m_QueuedMix), EDIT_READ_ONLY, 0));
}

CMusicMixer::CMusicMixer() : m_Stream(std::make_unique<CMusicStream>()) {}

CMusicMixer::~CMusicMixer() {
  if (m_Stream) m_Stream->Close();
  // Emptying the slot lets GetInstance build a new mixer later, and makes a second DeleteInstance
  // delete null, which does nothing.
  if (Mixer() == this) Mixer() = nullptr;
}

CMusicMixer* CMusicMixer::GetInstance() {
  if (!Mixer()) {
    Mixer() = new CMusicMixer();
    // Registered together with each new mixer, so the mixer is deleted while the sound device
    // shuts down rather than after it.
    GetSoundDevice()->AddShutdownCallback(&CMusicMixer::DeleteInstance);
  }
  return Mixer();
}

void CMusicMixer::DeleteInstance() { delete Mixer(); }

CMusicMixer* CMusicMixer::PeekInstance() { return Mixer(); }

int32_t CMusicMixer::GetSongIndex(int32_t mix) const {
  switch (mix) {
    case kFullMix:
      return m_MixerData.m_FullMixSong;
    case kMediumMix:
      return m_MixerData.m_MedMixSong;
    case kAmbientMix:
      return m_MixerData.m_AmbientSong;
    default:
      return 0;
  }
}

bool CMusicMixer::SetSong(int32_t mix, int32_t songIndex) {
  int32_t* slot = nullptr;
  switch (mix) {
    case kFullMix:
      slot = &m_MixerData.m_FullMixSong;
      break;
    case kMediumMix:
      slot = &m_MixerData.m_MedMixSong;
      break;
    case kAmbientMix:
      slot = &m_MixerData.m_AmbientSong;
      break;
    default:
      return false;
  }
  // Storing the same index again leaves the flag alone, so repeating a set does not restart the
  // music from its beginning.
  if (*slot == songIndex) return false;
  *slot = songIndex;
  m_SetChanged = 1;
  return true;
}

void CMusicMixer::SetMixerData(const CMusicMixerData& data) {
  // The songs go through SetSong so that a real difference raises the set-changed flag. The switch
  // time is copied directly, since it alone calls for no new track.
  SetSong(kFullMix, data.m_FullMixSong);
  SetSong(kMediumMix, data.m_MedMixSong);
  SetSong(kAmbientMix, data.m_AmbientSong);
  m_MixerData.m_NumSecondsToSwitch = data.m_NumSecondsToSwitch;
}

bool CMusicMixer::ChangeMix(int32_t mix) {
  CMusicList& list = MusicList();
  if (list.GetCount() == 0) return false;
  if (IsFading()) {
    // The fade runs on; Update applies the last request after it.
    m_QueuedMix = mix;
    return true;
  }
  const int32_t song = GetSongIndex(mix);
  const CString path = list.GetPath(static_cast<uint32_t>(song));
  m_Stream->SetVolume(MusicVolume());
  if (m_Stream->IsPlaying()) {
    if (song == GetSongIndex(m_CurrentMix) && !m_SetChanged) {
      // The same file plays already: no fade, at most a queued mix taken over.
      if (m_QueuedMix == m_CurrentMix) return false;
      m_CurrentMix = m_QueuedMix = mix;
      return true;
    }
    // Versions of one set stay time-aligned; a new set starts from the top.
    if (m_Stream->QueueNext(path.GetText(), 1.0f, m_SetChanged != 0)) {
      m_CurrentMix = m_QueuedMix = mix;
      m_SetChanged = 0;
      // A clock of 0 is what starts the fade: IsFading turns true and later requests are queued
      // until Update has run it out.
      m_FadeClock = 0.0f;
      return true;
    }
    // Not mixable with the playing track: cut over instead.
    m_Stream->Stop();
  }
  m_Stream->Start(path.GetText(), 0, true);
  // The clock is put at its end because a direct start has nothing to fade from.
  m_FadeClock = m_MixerData.m_NumSecondsToSwitch;
  m_CurrentMix = m_QueuedMix = mix;
  return true;
}

void CMusicMixer::Update(float seconds) {
  m_Stream->Service();
  if (MusicList().GetCount() == 0) return;
  const float switchTime = m_MixerData.m_NumSecondsToSwitch;
  // The queued track could not mix and replaced the playing one: no fade.
  if (m_Stream->TakeCutOver()) m_FadeClock = switchTime;
  const float before = m_FadeClock;
  m_FadeClock = before + seconds;
  if (before < switchTime) {
    // The level uses the clock from before this step. With a switch time of 2 s and a clock of 0.5
    // it is 0.75. A switch time of 0 does not get here, as the clock is not negative, so there is
    // no division by zero.
    m_Stream->SetMixLevel(1.0f - before / switchTime);
    // Runs in the one update that crosses the switch time, for example from 1.9 to 2.1 with a time
    // of 2; the next update already begins past it.
    if (m_FadeClock >= switchTime) m_Stream->SwitchToNext();
  } else if (m_QueuedMix != m_CurrentMix) {
    ChangeMix(m_QueuedMix);
  }
  if (!m_Stream->IsPlaying()) {
    // The clock must be at its end before ChangeMix is called. Otherwise IsFading would hold, the
    // call would only queue the mix, and the stream would stay silent.
    m_FadeClock = switchTime;
    ChangeMix(m_CurrentMix);
  }
  if (m_Stream->GetVolume() != MusicVolume()) m_Stream->SetVolume(MusicVolume());
}

void RegisterMusicClasses() { RegisterClassInfo(&CMusicMixer::SGetClassInfo); }
