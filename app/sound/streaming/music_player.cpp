#include "app/sound/streaming/music_player.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/app_context.h"
#include "app/sound/mixing/sound_device.h"
#include "foundation/files/disk.h"
#include "foundation/files/listings/file_spec.h"

CString OtherSoundExtension(const char* name) {
  if (!name) return CString();
  const char* ext = GetExtension(name);
  CString base(name, static_cast<int>(ext - name));
  if (CString(ext).CompareNoCaseText(".wav") == 0) return base.AppendText(".ogg");
  if (CString(ext).CompareNoCaseText(".ogg") == 0) return base.AppendText(".wav");
  return CString();
}

// ---- The list ----------------------------------------------------------------------

int CMusicList::FillFromMusicFolder() {
  CFileSpec spec;
  // The separator makes "Music" the folder walked; without it the walk
  // would start at the data folder and take every sub-folder's sounds.
  spec.Set("Music/", "wav");
  spec.AddExtension("ogg");
  return Fill(spec, kShuffled, nullptr, 0);
}

int32_t CMusicList::Find(const char* name, int32_t hint) {
  if (!name || !*name) return -1;
  int32_t found = FindIndex(CString(name), hint);
  if (found >= 0) return found;
  CString other = OtherSoundExtension(name);
  if (!other.IsEmpty()) found = FindIndex(other, hint);
  if (found >= 0) return found;
  return FindAlias(name);
}

// ---- The player --------------------------------------------------------------------

CMusicPlayer::CMusicPlayer() = default;

void CMusicPlayer::RequestTrack(const char* name) {
  m_requested = name ? CString(name, static_cast<int>(std::min<size_t>(std::strlen(name), kMaxRequest))) : CString();
  m_enabled = true;
}

bool CMusicPlayer::PlayTrack(const char* name) {
  const int32_t found = name ? m_list.Find(name) : -1;
  if (name) {
    const char* last = m_list.GetLastPlayed();
    if (m_stream.IsPlaying() && found >= 0 && last && CString(m_list.GetName(static_cast<uint32_t>(found))).CompareNoCaseText(last) == 0)
      return true;
    m_stream.Stop();
  }
  if (m_stream.IsPlaying()) return true;
  if (m_list.GetCount() == 0) return false;
  // The list's own spelling of the name, so a ".wav" request finds its
  // ".ogg" file.
  const char* wanted = found >= 0 ? m_list.GetName(static_cast<uint32_t>(found)) : name;
  CString path = m_list.GetNextPath(wanted);
  return m_stream.Start(path.GetText(), 0, false);
}

void CMusicPlayer::Service() {
  m_stream.Service();
  // The track the player started from silence did not open: he stays
  // silent. A requested track that did not open gives way to the shuffle.
  if (m_stream.TakeStartFailure() && m_startedIdle) m_volume = -3333;
  if (m_enabled && m_volume > -3333) {
    if (!m_stream.IsPlaying()) {
      m_startedIdle = true;
      m_stream.SetVolume(m_volume);
      if (!m_requested.IsEmpty()) {
        CString request = m_requested;
        m_requested.Empty();
        PlayTrack(request.GetText());
      } else {
        PlayTrack(nullptr);
      }
      if (!m_stream.IsPlaying()) m_volume = -3333;
    } else if (!m_requested.IsEmpty()) {
      m_startedIdle = false;
      CString request = m_requested;
      m_requested.Empty();
      PlayTrack(request.GetText());
    }
    if (m_stream.GetVolume() != m_volume) m_stream.SetVolume(m_volume);
  } else if (m_stream.IsPlaying()) {
    m_stream.Stop();
  }
}

namespace {

// The stream closes (its refill timer killed) before the player goes.
void DeleteMusicPlayer(CMusicPlayer* player) {
  player->GetStream().Close();
  delete player;
}

}  // namespace

CMusicPlayer* GetMusicPlayer() {
  std::shared_ptr<CMusicPlayer>& player = CAppContext::Current().m_Sound.player;
  if (!player) {
    player = std::shared_ptr<CMusicPlayer>(new CMusicPlayer, &DeleteMusicPlayer);
    player->GetList().FillFromMusicFolder();
    GetSoundDevice()->AddShutdownCallback(&ShutdownMusicPlayer);
  }
  return player.get();
}

void ShutdownMusicPlayer() { CAppContext::Current().m_Sound.player.reset(); }
