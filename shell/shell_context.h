// The game shell's state: one object that owns what the shell keeps between
// calls, made and dropped as a unit.
//
// Model
// - A CShellContext owns the shell's texts, the current game application
//   and what it installs (menu host, game starter, level editor link), the
//   shell's open windows that others look up (main menu, pause window, the
//   binding button that captures input), the start-up's slide show and
//   loading indicator, the typed codes' switches, the statistics, the music
//   mixer, the demo recorder with its stream handlers, the channel settings,
//   the background detail names, the indices of the shell's objects in
//   the general objects catalog, and the shell's catalogs ("Tutorial",
//   "Commercial", "Module Info", the interface textures and the demo
//   clips) with their loaded items.
// - The program makes one in `main` after the lower layers' contexts and
//   before the application starts; a test fixture makes a fresh one and
//   drops it at its end, so nothing of one test's shell reaches the next.
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h). The accessors of the shell's files
//   (GetStats, GetGameApplication, CDemoRecorder::GetInstance,
//   GetShellText ...) answer from the current one.
// - Dropping a context drops what it owns: the statistics without saving
//   them (the save at exit belongs to the exit handler of the statistics,
//   which saves the current context's), the music mixer and the demo
//   recorder (idle first). Windows, the application and the slide show are
//   owned by whoever made them; the context only points at them.
// - What the shell installs in lower layers' records for the whole process
//   stays outside: the tutorial history's dynamic property. Class records
//   reach the shell's catalogs through their accessors at every use, and a
//   catalog leaves the catalog registry when it is dropped.
//
// Threads: main thread only. The music mixer's stream is served by the music
// player on the main thread; nothing here is touched by the audio callback.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/system/profiler.h"
#include "foundation/text/string.h"
#include "platform/filesystem/own_files.h"
#include "platform/host/background_work.h"
#include "platform/layer_context.h"
#include "shell/game_application/level_editor_link.h"
#include "shell/shell_texts.h"

class CCommercial;
class CCommercialCatalog;
class CControlBindingButton;
class CDemoRecorder;
class CFolderFileList;
class CFrameCatalog;
class CModuleInfo;
class CTutorialCatalog;
template <class T>
class CVirtualArrayOf;
class CGameApplication;
class CGameStarter;
class CIniSection;
class CMainMenuWindow;
class CMenuHost;
class CMusicMixer;
class CNameValueList;
class CPauseWindow;
class CSlideShow;
class CStats;
class CStatsTextPieces;
class CStatisticsWindowMemory;
class CStreamHandler;

class CShellContext : public CLayerContext<CShellContext> {
 public:
  static constexpr char kLayerName[] = "shell";
  CShellContext();
  ~CShellContext();

  // ---- Texts ----
  CShellTextTable m_Texts;

  // ---- The application and what it installs ----
  struct Application {
    CGameApplication* game = nullptr;  // set while a game application lives
    CMenuHost* menuHost = nullptr;
    CGameStarter* gameStarter = nullptr;
    LevelEditorLink levelEditorLink;
    // Message types the application answers, looked up on first use.
    int32_t fullScreenWindowOpen = -1;
    int32_t fullScreenWindowNotOpen = -1;
    int32_t statsWindowClosing = -1;
  } m_Application;

  // The profiler section of the drawing step that takes the last frame's
  // cursor away (foundation/system/profiler.h).
  ProfileSection m_ErasingMouseSection{"EreasingMouse"};
  // The sections of the other drawing steps that take time: the
  // scoreboard, the screen message, the copy of the changed tiles to the
  // screen (the playfield's are gameplay's, the windows' the application
  // layer's "DrawJWindows").
  struct DrawSections {
    ProfileSection scoreBoard{"GameApplication_DrawScoreBoard"};
    ProfileSection screenMessage{"GameApplication_DrawScreenMessage"};
    ProfileSection copyToScreen{"GameApplication_CopyToScreen"};
  };
  DrawSections m_DrawSections;

  // ---- Start-up ----
  struct StartUp {
    CSlideShow* slideShow = nullptr;  // from StartApplication until resource loading ends it
    // The loading indicator.
    uint32_t feedbackLastPass = 0;
    uint32_t feedbackLastFrame = 0;
    bool feedbackDrawing = false;
    // The typed codes' switches.
    int32_t pointsMultiplier = 1;
    bool ballSpeedDisplay = false;
  } m_StartUp;

  // ---- Windows others look up ----
  struct Windows {
    CMainMenuWindow* mainMenu = nullptr;
    CPauseWindow* pause = nullptr;
    CControlBindingButton* capturingBinding = nullptr;
  } m_Windows;

  // ---- Indices in the general objects catalog, -1 until looked up ----
  struct Lookups {
    int32_t mainMenuOptions = -1;
    int32_t tutorialDisplayOptions = -1;
    int32_t uiLayout = -1;
  } m_Lookups;

  // ---- Statistics ----
  struct Statistics {
    std::unique_ptr<CStats> stats;  // built by the first GetStats
    bool lastSaveFailed = false;
    CString lastSaveReason;  // the system's reason for that failure, when it gave one
    CString damagedNotice;  // until it is taken
    CString damagedNotKept;  // a file that did not read and could not be moved aside
    // The save written beside the game (SaveStatsInBackground) while it
    // runs, and whether another was asked for meanwhile; a context dropped
    // while one runs waits for it.
    platform::BackgroundWork writer;
    // What the keeper did with the entry at the name for that save, judged
    // on the writer's thread and told when its answer is taken.
    std::shared_ptr<platform::OwnSaveWay> writerWay;
    bool saveWanted = false;
    // The players' blocks of the file's text kept between saves
    // (shell/stats/stats_text.h).
    std::shared_ptr<CStatsTextPieces> textPieces;
    // The memory of the statistics window's rows, kept between windows
    // (shell/stats/statistics_window.h).
    std::shared_ptr<CStatisticsWindowMemory> windowMemory;
    // False: the game over's save is written at once instead of beside the
    // game, from the same text (the statistics fuzz target, which plays
    // hundreds of game overs a second, where a thread for each would only
    // add to its time).
    bool writeInBackground = true;
  } m_Statistics;

  // ---- Music ----
  CMusicMixer* m_MusicMixer = nullptr;  // owned; built by CMusicMixer::GetInstance

  // ---- Demo recording (built by the first CDemoRecorder::GetInstance) ----
  struct DemoRecording {
    // The recorder's own handlers, made (and so registered) before the
    // recorder, dropped after it.
    std::unique_ptr<CStreamHandler> reInitHandler;
    std::unique_ptr<CStreamHandler> endOfFrameHandler;
    std::unique_ptr<CDemoRecorder> recorder;
  } m_Demo;

  // ---- Catalogs (built on first use by their accessors; dropped first,
  // each leaving the catalog registry) ----
  struct Catalogs {
    std::unique_ptr<CVirtualArrayOf<CModuleInfo>> moduleInfo;  // GetModuleInfoList
    std::unique_ptr<CTutorialCatalog> tutorials;               // GetTutorialList
    std::unique_ptr<CCommercialCatalog> commercials;           // GetCommercialList
    std::unique_ptr<CFrameCatalog> interfaceTextures;          // GetUserInterfaceTextureList
    std::unique_ptr<CFolderFileList> demoClips;                // GetDemoClipList
  } m_Catalogs;

  // ---- Settings and option lists (built on first use) ----
  std::unique_ptr<CIniSection> m_ChannelSettings;
  std::unique_ptr<CNameValueList> m_BackgroundDetailNames;
};
