// The music player: the tracks of "Music/" one after another in shuffled
// order, a requested track first, at the music volume.
//
// Model
//   - CMusicList lists the ".wav" and ".ogg" files of "Music/" in shuffled
//     play order (at the end of a round it reshuffles so that the next
//     round does not start with the track played last). Find looks a name up
//     with letter case ignored, and a ".wav" name that is missing finds the
//     ".ogg" file of that name, and the reverse; a name still not found is
//     looked up among the list's aliases.
//   - CMusicPlayer plays through one CMusicStream. It does nothing until a
//     track is requested (RequestTrack enables it); from then on every
//     Service starts the requested track, or the next of the shuffle when
//     the stream is idle, while the volume is above -3333, and stops the
//     stream while it is at or below. A request for the track that plays (by
//     name, letter case ignored) changes nothing. A start from silence that
//     fails (at once, or when its open ends: the stream opens its tracks
//     off the main thread) sets the volume to -3333, so the player stays
//     silent until the volume is set again.
//   - GetMusicPlayer builds the current app context's player on first use
//     and registers its shutdown with the sound device; ShutdownMusicPlayer
//     closes the stream and deletes the player (the context does it too
//     when it is dropped).
//
// Threads: main thread only (the stream's refill timer aside).
#pragma once

#include "app/sound/streaming/music_stream.h"
#include "foundation/files/listings/folder_file_list.h"

// The name with ".wav" replaced by ".ogg" or the reverse (letter case
// ignored); empty when it ends in neither.
CString OtherSoundExtension(const char* name);

class CMusicList : public CFolderFileList {
 public:
  // Fills the list from "Music/" with the kinds "wav" and "ogg", shuffled.
  int FillFromMusicFolder();
  // Index or -1.
  int32_t Find(const char* name, int32_t hint = -1);
};

class CMusicPlayer {
 public:
  static constexpr int kMaxRequest = 254;

  CMusicPlayer();

  void RequestTrack(const char* name);
  void Service();
  void Update(float seconds) { Service(); }
  bool PlayTrack(const char* name);

  CMusicStream& GetStream() { return m_stream; }
  CMusicList& GetList() { return m_list; }
  bool IsEnabled() const { return m_enabled; }
  const CString& GetRequestedTrack() const { return m_requested; }

  // The music volume (hundredths of a dB), read and written by the options
  // and the music mixer.
  int m_volume = -1112;

 private:
  CMusicStream m_stream;
  CMusicList m_list;
  CString m_requested;
  bool m_enabled = false;
  bool m_startedIdle = false;  // the last start was made while nothing played
};

CMusicPlayer* GetMusicPlayer();
void ShutdownMusicPlayer();
