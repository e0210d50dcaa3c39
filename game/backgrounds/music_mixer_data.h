// CMusicMixerData: one song set of the music mixer (the full, medium and
// ambient mixes of one piece of music), the class of a background's
// "Music Tracks".
//
// Model
// - Class record "CMusicMixerData" (version 1.0, creatable). Saved
//   properties in file order: "Num Seconds To Switch" (float, default 5:
//   the length of a cross-fade), "Full Mix Song", "Med Mix Song" and
//   "Ambient Song" (references into the music player's song list, index 0
//   by default; "Ambient Song" also reads the former key "Ambiant Song").
// - A song name the music list does not hold resolves to index 0 instead of
//   ending the program: music files come and go with the user's folder.
// - The mixer that plays a set lives with the game shell; this is only the
//   saved data.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/classes/object.h"

class CMusicMixerData : public CObject {
  DECLARE_CLASS_INFO(CMusicMixerData)
 public:
  float m_NumSecondsToSwitch = 5.0f;  // "Num Seconds To Switch"
  int32_t m_FullMixSong = 0;          // "Full Mix Song"
  int32_t m_MedMixSong = 0;           // "Med Mix Song"
  int32_t m_AmbientSong = 0;          // "Ambient Song"
};
