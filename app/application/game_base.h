// CGameBase: the application object the main loop runs.
//
// Model
//   - One object exists at a time, reachable through the application
//     pointer (GetApplication): set by the constructor, cleared by the
//     destructor and by the window's shut-down. The main loop and the
//     window procedure test the pointer for null before every use. The game
//     derives its application (CGameApplication) from this class and
//     overrides the virtual operations.
//   - The constructor is the engine half of start-up, in this order: join
//     the observer list and build the two message listeners; sort the class
//     registry; store the step constants; a whole command-line argument
//     "REMOVE" ends the process with 0 and nothing else (there is no
//     uninstaller; "REMOVE" inside another argument means nothing); the
//     application pointer; hide the cursor; probe the folder with
//     "TestSave.dat" and choose the settings file; mount the data archives
//     of "Data"; the frame cache switches ("/NoJPEG", "Artist.txt",
//     "/NoCompression"); the screen settings (ApplyScreenSettings) and the
//     cursor hidden again; the catalogs "Frames", "Frame Overlay Options"
//     (both "Resources"), the font files and "Fonts" ("Resources|Fonts"),
//     then every registered catalog with a folder enumerated; the colour
//     tables (InitColorTables, so that a frame built from its source before
//     resource loading packs as later builds do); the slide "CompanyLogo"
//     when a slide show is given; the sound device opened, the
//     sound options read, the music player built; the intro music requested
//     when the music list holds it (in a writable folder also serviced at
//     once and its open, made off the main thread, waited for, so that it
//     plays over the loading, with one pump); the C runtime's generator
//     seeded with 34695;
//     "Local.txt" loaded; "Display FPS" (0) and "Show Overlays In Editor"
//     (1) read.
//   - Tick is one main-loop pass of the fixed time step: elapsed = the
//     performance counter's time since the previous pass plus the leftover,
//     cut to the largest elapsed time (the first pass counts as that much).
//     Below the minimum step nothing runs and the time carries. Otherwise
//     Update runs with the step while more than a step remains, then with
//     the rest, as long as at least the minimum step remains; one Draw
//     follows, and the remainder carries. With the game's constants (1/60 s,
//     1/60 s, 1/12 s) a pass runs at most five updates. Tick answers
//     minimum step - leftover: the time until an update is due, which the
//     main loop waits before the next pass instead of spinning.
//   - Update: empties the deletion queue (release, then delete), counts a
//     sound device tick, advances the music player, the screen fade and the
//     root window. Draw: the FPS line when "Display FPS" is on (format and
//     colour rule below), then a present while the window is active.
//   - The destructor is the engine half of shut-down: the deletion queue
//     deleted (last first), the shutting-down flag, the sound device's
//     shutdown callbacks, the archives unmounted, the root window deleted,
//     every catalog's items disposed (last registered first), the sound
//     device closed, the application pointer cleared.
//   - The shutting-down flag is set once the process has begun to end and is
//     never cleared. It, the application pointer and the window toolkit's
//     link live in the app context (app/app_context.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "app/rate_meter.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
#include "graphics/colour/color.h"

class CFont;
class CFrameCatalog;
class CFrameInterface;
class CJWindow;
class CMessageListener;
class CPlayerController;
class CScreenWindow;
class CSlideShow;

// An object whose deletion waits for the next update (QueueForDeletion):
// its Release runs first, then it is deleted.
class CReleasable {
 public:
  virtual ~CReleasable() = default;
  virtual void Release() {}
};

class CGameBase : public CVirtualArrayObserver {
 public:
  static constexpr int32_t kGameWidth = 800;
  static constexpr int32_t kGameHeight = 600;
  // The game's constants: 1/60 s, 1/60 s, 1/12 s.
  static constexpr float kGameMinimumStep = 1.0f / 60.0f;
  static constexpr float kGameStep = 1.0f / 60.0f;
  static constexpr float kGameLargestElapsed = 1.0f / 12.0f;

  // The start-up above. `slideShow` and `introMusic` may be null.
  CGameBase(float minimumStep, float step, float largestElapsed, CSlideShow* slideShow, const char* introMusic);
  // The shut-down above.
  ~CGameBase() override;
  CGameBase(const CGameBase&) = delete;
  CGameBase& operator=(const CGameBase&) = delete;

  static int32_t GetGameWidth() { return kGameWidth; }
  static int32_t GetGameHeight() { return kGameHeight; }

  // ---- Operations the game overrides ----
  // Every broadcast message arrives here; false.
  virtual bool HandleMessage(CMessage& message);
  // The colour tables and "GamePalette" of "Palettes", then the sound list
  // of "Sounds" (".wav", ".ogg").
  virtual void LoadResources(CSlideShow* slideShow);
  virtual void Update(float seconds);
  // Presents while the window is active; the present's result, else false.
  virtual bool Draw();
  // Services the music player.
  virtual void DoIdleProcessing();
  virtual void OnScreenModeChanged() {}
  // False when the value equals the stored one; otherwise the keyboard is
  // reset without pumping, the mouse leaves the system-cursor mode when
  // active and enters it when not, the value is stored; true.
  virtual bool SetActive(bool active);
  // A typed character no window took; false.
  virtual bool OnCharacterTyped(int character);
  // The toolkit's default font and frame catalogs; the FPS font (the
  // default font when null); the root window over the drawing frame when
  // one is given.
  virtual void InitWindowSystem(CFrameInterface* drawingFrame, CFrameCatalog* frames, CFrameCatalog* textures,
                                CFont* defaultFont, CFont* fpsFont);
  // Notices: each text form makes a CString and calls the CString form,
  // which does nothing here. Programming errors of the object file reader
  // and warnings of the frame blitter arrive at the second and third pair.
  virtual void OnNotice(const CString& text) {}
  virtual void OnNoticeText(const char* text) { OnNotice(CString(text ? text : "")); }
  virtual void OnProgrammingError(const CString& text) {}
  virtual void OnProgrammingErrorText(const char* text) { OnProgrammingError(CString(text ? text : "")); }
  virtual void OnBlitWarning(const CString& text) {}
  virtual void OnBlitWarningText(const char* text) { OnBlitWarning(CString(text ? text : "")); }
  virtual void OnStatus(const CString& text) {}
  virtual void OnStatusText(const char* text) { OnStatus(CString(text ? text : "")); }
  // Draws the root window.
  virtual void DrawJWindows();
  // A new root window over the frame with the font (null without a toolkit).
  virtual CScreenWindow* CreateScreenWindow(CFrameInterface* frame, CFont* font);
  // Opens the window on the root window, placed (code 6) or not (0).
  virtual void OpenWindow(CJWindow* window, bool placed);
  // Whether the main menu is up.
  virtual bool IsMainMenuUp() = 0;
  // A window changed; the game redraws its area.
  virtual void OnWindowChanged(CJWindow* window) {}
  // Clears the usage marks of every item of every registered catalog.
  virtual void ClearCatalogUsageMarks();
  // Kind true counts a modeless window, false a blocking one.
  virtual void AddWindowCount(bool kind);
  virtual void RemoveWindowCount(bool kind);
  // A blocking window is open, or a modeless one while they are not ignored.
  virtual bool IsWindowCountBlocking();
  virtual bool IgnoresModelessWindows() { return false; }
  // The player controller of an index; none here.
  virtual CPlayerController* GetPlayerController(int32_t index) { return nullptr; }

  // ---- The time step ----
  // One main-loop pass; answers minimum step - leftover (seconds).
  float Tick();
  // Written by the main loop every pass: window active and not minimised.
  void SetWindowActive(bool active) { m_WindowActive = active; }
  bool IsWindowActive() const { return m_WindowActive; }
  bool IsActive() const { return m_Active; }
  uint32_t GetUpdateCount() const { return m_UpdateCount; }
  uint32_t GetDrawCount() const { return m_DrawCount; }
  double GetGameTime() const { return m_GameTime; }
  float GetLeftover() const { return m_Leftover; }

  // ---- Timing and the FPS line ----
  // Restart the update and pass meters (draw meter) once per update.
  void BeginUpdateTiming();
  void BeginDrawTiming();
  void ResetFrameRates();
  // Stores the flag and writes "Display FPS" at once.
  void SetDisplayFPS(bool on);
  bool GetDisplayFPS() const { return m_DisplayFPS; }
  bool GetShowOverlaysInEditor() const { return m_ShowOverlaysInEditor; }
  CFont* GetFPSFont() const { return m_FPSFont; }

  // ---- Windows ----
  CScreenWindow* GetScreenWindow() const { return m_RootWindow; }
  // Kind 0: a window is open on the root window; kind 1: the root window's
  // front child exists with an opacity above 0.333; else false.
  bool IsWindowOpen(int32_t kind);
  int32_t GetWindowCount(bool kind) const { return kind ? m_ModelessWindows : m_BlockingWindows; }

  // ---- Deletion queue ----
  void QueueForDeletion(CReleasable* object);
  uint32_t GetDeletionQueueLength() const { return m_DeletionQueue.GetCount(); }

  // The count of drawn frames; the slide show's passes add to it too.
  void CountDrawnFrame() { ++m_FramesDrawn; }
  int32_t GetFramesDrawn() const { return m_FramesDrawn; }

  // ---- CVirtualArrayObserver ----
  bool ReceiveMessage(CMessage& message) override { return HandleMessage(message); }

 private:
  void DrawFPSLine(float updateRate);
  void EmptyDeletionQueue();

  bool m_DisplayFPS = false;
  bool m_ShowOverlaysInEditor = true;
  int32_t m_FPSLineIndex = 0;
  bool m_WindowActive = false;
  int32_t m_BlockingWindows = 0;
  int32_t m_ModelessWindows = 0;
  CFont* m_FPSFont = nullptr;
  CScreenWindow* m_RootWindow = nullptr;
  uint32_t m_UpdateCount = 0;
  uint32_t m_DrawCount = 0;
  double m_GameTime = 0.0;
  uint64_t m_LastCounter = 0;
  float m_Leftover = 0.0f;
  float m_MinimumStep;
  float m_Step;
  float m_LargestElapsed;
  bool m_Active = true;
  CPointerArray m_DeletionQueue;  // CReleasable*
  std::unique_ptr<CMessageListener> m_CharacterListener;
  std::unique_ptr<CMessageListener> m_SoundListener;

  // The meters of the FPS line and the update counts they last began at.
  CRateMeter m_UpdateMeter;
  CRateMeter m_PassMeter;
  CRateMeter m_DrawMeter;
  CRateMeter m_ActualDrawMeter;
  uint32_t m_UpdateTimingBegun = ~0u;
  uint32_t m_DrawTimingBegun = ~0u;
  float m_UpdateRate = 0.0f;
  uint32_t m_BlinkCounter = 0;
  int32_t m_FramesDrawn = 0;
};

// ---- The FPS line ----
// The processor factor of the warning thresholds by family, model and
// stepping (1 for a processor the table does not name).
float ProcessorFpsFactor(unsigned family, unsigned model, unsigned stepping);
// "U:%3.1f D:%3.1f P:%3.1f A:%3.1f FPS".
CString FormatFpsLine(float update, float draw, float pass, float actual);
// The line's background: blue 1 while the pass rate is at least 30 x f;
// from 20 x f up, red (30 x f - P) x 255 / (10 x f), truncated; below,
// yellow on odd blink counts and red on even ones.
Color FpsBackgroundColor(float passRate, float factor, uint32_t blinkCount);

// ---- The application pointer ----
// Null while no application object exists.
CGameBase* GetApplication();
void ClearApplicationPointer();
// Forward a text to the running application's programming-error and
// blit-warning notices; nothing without one.
void NotifyApplicationProgrammingError(const char* text);
void NotifyApplicationBlitWarning(const char* text);

void SetShuttingDown();
bool IsShuttingDown();

// True when one whole argument of the command line (blank-separated, double
// quotes grouping) is exactly "REMOVE".
bool HasRemoveArgument(const char* commandLine);
