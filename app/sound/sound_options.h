// Reading the sound options: the keys of the settings file (section
// "Options") that set the master, effect and music volumes, the mixing
// channels and stereo output.
//
//   "Master Mute" (0)             non-zero: master volume -10000
//   "Master Volume" (3333)        master volume = value - 3333
//   "SFx Voume" (1.0, float)      effects factor, kept within 0.5 .. 1; a
//                                 value outside (or not a number) is
//                                 replaced and written back
//   "SFx Mute" (0)                non-zero: effects factor 0
//   "Sounds Mixing Channels" (32) 32 or 5; anything else becomes 32, written
//                                 back
//   "Stereo Sounds" (1)           stereo output
//   "Music Mute" (0)              non-zero: music volume -3333
//   "Music Volume" (-1112)        the music player's volume
//
// The key "SFx Voume" is spelled so in every settings file.
//
// A hand-edited file may hold any number: each value is brought into the
// range of its key (foundation/system/setting_ranges.h) where it is read,
// so no sum or product of volumes can leave the numbers it is made of.
#pragma once

// The highest master slider position: the master volume 0 (full).
inline constexpr int kMasterVolumeSettingMax = 3333;
// The music volume of a silent player (and of the slider at 0).
inline constexpr int kMusicVolumeSettingMin = -3333;

// "Master Volume" within 0 .. 3333.
int ReadMasterVolumeSetting();
// "SFx Voume" within 0.5 .. 1 (not a number: 0.5); nothing is written.
float ReadEffectsVolumeSetting();
// "Music Volume" within -3333 .. 0.
int ReadMusicVolumeSetting();

// Applies the keys to the sound device and the music player (building the
// player). Run once after the device is opened.
void ReadSoundOptions();
