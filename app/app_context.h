// CAppContext: the app layer's state, made and dropped as a unit.
//
// Model
//   - One object holds what the app layer keeps for the running program:
//     the application pointer and the shutting-down flag, the window
//     toolkit's link, the entry's window flags and pump, the screen frame
//     and its flags, the keyboard and the mouse, the sound device, the sound
//     list and the music player, the slide show's overlay drawer, the
//     layer's profiler sections and its localized texts.
//   - Made, found and stacked as every layer's context is
//     (platform/layer_context.h). The program makes one (program/main.cpp)
//     after the lower layers' contexts and drops it before theirs; a test
//     makes a fresh one for a fresh world.
//   - The heavy objects (the screen frame, the keyboard, the mouse, the
//     mixer device, the sound list, the music player) are made on first use
//     by their accessors (GetScreenFrame, GetKeyboard, ...), which keep
//     their names and answer from the current context; a context that
//     nobody asks for costs little. Each is made with its own tear-down (a
//     shared pointer's deleter), so the context itself needs nothing but
//     the foundation layer and the sound device (the music stream's thread
//     test builds it with those alone).
//   - Dropping a context takes its objects apart while it is still current,
//     in this order: the music player (its stream's refill timer is killed
//     first), the sound list (unloaded from the catalog registry), the
//     screen frame, the mixer device when this context made one (its shut-
//     down closes the output and stops the audio callback), the keyboard and
//     the mouse. An application object still running is not deleted: its
//     owner deletes it; the context only forgets it.
//   - The localized texts are one table, built with the context: each text
//     registers with the localization table as it is made and leaves it when
//     the context is dropped. The English texts and notes are the constant
//     list in app_context.cpp.
//   - Not kept here, because they are the process's and not a program's:
//     the music streams' list of live refill timers and its exit handler
//     (which must run before any static destructor, however the process
//     ends), the scratch pools the refill thread decodes into (never
//     destroyed, since a timer pass may run while the process exits), the
//     profiler section the refill thread enters ("SoundLoad") and the
//     screen frame's exit handler registration.
//
// Threads: main thread only. The music stream's refill timer and the audio
// callback run on threads of their own; the context stops them before it
// drops what they use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/screen_modes.h"
#include "foundation/system/profiler.h"
#include "platform/host/process.h"
#include "platform/layer_context.h"

class BlitType;
class CFrameInterface;
class CFrameOverlayOptions;
class CGameBase;
class CKeyboard;
class CLocalizedString;
class CMixerSoundDevice;
class CMouse;
class CMusicPlayer;
class CScreenFrame;
class CSoundDevice;
class CSoundList;
class CStringPairArray;
class ScreenLink;
class WindowToolkitLink;

// The app layer's localized texts.
enum class AppText : uint8_t {
  kNoJoystick,    // "NO JOYSTICK"
  kButton,        // "Button"
  kNoKeyMapping,  // "No Key Mapping"
  kCount
};

class CAppContext : public CLayerContext<CAppContext> {
 public:
  static constexpr char kLayerName[] = "app";
  CAppContext();
  // Takes the context apart in the order above.
  ~CAppContext();

  // ---- The application (app/application/game_base.h) ----
  struct Application {
    CGameBase* current = nullptr;
    bool shuttingDown = false;
    WindowToolkitLink* toolkit = nullptr;
  };
  Application m_Application;

  // ---- The entry: window flags and the pump (app/entry.h) ----
  struct Entry {
    bool windowActive = false;
    bool windowMinimised = false;
    bool pumpBusy = false;
    bool startingApplication = false;
    std::string rawCommandLine;
    ScreenLink* screen = nullptr;
    // The single-instance lock WinMain took, held while the context lives.
    platform::HeldInstanceLock instanceLock;
  };
  Entry m_Entry;

  // ---- The screen (app/screen/screen_frame.h) ----
  using BlitTypeSource = BlitType* (*)(ScreenBlitKind kind, int32_t level);
  struct Screen {
    // The program starts full screen.
    bool fullScreen = true;
    bool created = false;
    std::shared_ptr<CScreenFrame> frame;
    // The window procedure's view of the frame (set while a frame exists).
    std::shared_ptr<ScreenLink> link;
    // Until a source is installed (SetScreenBlitTypeSource, which may
    // install none), the blit layer's brightness and fade types.
    bool blitTypeSourceInstalled = false;
    BlitTypeSource blitTypeSource = nullptr;
  };
  Screen m_Screen;

  // ---- Input (app/input/) ----
  struct Input {
    std::shared_ptr<CKeyboard> keyboard;
    std::shared_ptr<CMouse> mouse;
  };
  Input m_Input;

  // ---- Sound (app/sound/) ----
  struct Sound {
    // The device installed with SetSoundDevice; null: the mixer device.
    CSoundDevice* installed = nullptr;
    std::shared_ptr<CMixerSoundDevice> mixer;
    std::shared_ptr<CSoundList> list;
    // Its deleter closes the stream (and so kills its refill timer) first.
    std::shared_ptr<CMusicPlayer> player;
  };
  Sound m_Sound;

  // ---- The slide show (app/screen/slide_show.h) ----
  using OverlayDrawer = void (*)(CFrameOverlayOptions& overlays, CFrameInterface& frame,
                                 CStringPairArray* arguments);
  struct Slides {
    OverlayDrawer overlayDrawer = nullptr;  // null: the frame overlays' own drawing
  };
  Slides m_Slides;

  // ---- Profiler sections (foundation/system/profiler.h) ----
  struct Profiler {
    // The application's pass (game_base.cpp).
    ProfileSection updatePass{"Update"};
    ProfileSection drawPass{"Draw"};
    ProfileSection update{"CGameBase_Update"};
    ProfileSection draw{"GameBase_Draw"};
    ProfileSection flip{"Flip"};
    ProfileSection windows{"DrawJWindows"};
    ProfileSection deletion{"FlushAllCachedWindows"};
    // The pump (entry.cpp).
    ProfileSection pump{"ProcessSystemEvents"};
    // Sounds (sound_device.cpp, mixer_sound.cpp, sound_source.cpp,
    // sound_list.cpp).
    ProfileSection playSound{"PlaySound"};
    ProfileSection playSoundCopy{"PlaySoundCopy"};
    ProfileSection getCopy{"Sound_GetAnAvailableCopy"};
    ProfileSection copy{"Sound_Copy"};
    ProfileSection remove{"Sound_RemoveFromPlayingList"};
    ProfileSection stopAll{"Sound_StopAllSounds"};
    ProfileSection loading{"LoadingSoundAndDecompressing"};
    ProfileSection commit{"CommitDeferredSettings"};
    ProfileSection commitActual{"CommitDeferredSettings_Actual"};
    ProfileSection adjustVolumes{"Sound_AdjustTempSoundVolumes"};
    ProfileSection bufferLoad{"SoundLaod"};  // CSound::SoundLaod, spelt so
    ProfileSection readingData{"ReadingSoundData"};
    ProfileSection finding{"SoundReFinding"};
    ProfileSection neverFound{"SoundReFinding_NeverFound"};
  };
  Profiler m_Profiler;

  // ---- Localized texts ----
  // The text of an id, translated once the localization table is loaded.
  const CLocalizedString& Text(AppText id) const { return *m_Texts[static_cast<size_t>(id)]; }

 private:
  std::unique_ptr<CLocalizedString> m_Texts[static_cast<size_t>(AppText::kCount)];
};
