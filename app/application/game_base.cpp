/*
 * Implements the engine half of the application: start-up in the constructor, a fixed time step in
 * Tick, and shut-down in the destructor. Tick turns elapsed time into zero or more calls of Update
 * followed by one Draw; both are virtual, so a derived game extends them. Start-up steps depend on
 * one another, so their order matters, as does that of the tear-down. The application pointer, the
 * shutting-down flag, the toolkit link and the profiler sections are read from the current app
 * context, while counters, meters, the root window and the deletion queue belong to the object.
 */
#include "app/application/game_base.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_context.h"
#include "app/application/message_listener.h"
#include "app/application/window_toolkit.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/screen/screen_settings.h"
#include "app/screen/slide_show.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "app/sound/sound_options.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/read_ahead.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/profiler.h"
#include "foundation/system/setting_ranges.h"
#include "foundation/system/settings.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/colour/pixel_packing.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "platform/host/cpu.h"
#include "platform/host/process.h"

namespace {

// A fixed seed makes the std::rand sequence the same at each start, until something seeds it
// again.
constexpr int32_t kRandomSeed = 34695;
constexpr int kPlacedPopup = 6;
constexpr float kOpaqueFrontChild = 0.333f;

// Looks the context up on each call instead of keeping a reference, so these helpers follow
// whichever context is current.
CAppContext::Application& State() { return CAppContext::Current().m_Application; }
// May be null, so callers here test it before use, usually together with the root window.
WindowToolkitLink* Toolkit() { return State().toolkit; }
CAppContext::Profiler& Sections() { return CAppContext::Current().m_Profiler; }

// The owner is the pointer handed to the listener in the constructor. The message cast relies on
// that listener being made with the type id of CCharacterTypedMessage.
bool OnCharacterTypedMessage(void* owner, CMessage& message) {
  return static_cast<CGameBase*>(owner)->OnCharacterTyped(static_cast<CCharacterTypedMessage&>(message).m_Character);
}

// Answers true whatever PlayByName does with the name. The owner is not needed, because the sound
// list comes from the context.
bool OnPlaySoundMessage(void*, CMessage& message) {
  GetSoundList().PlayByName(static_cast<CPlaySoundMessage&>(message).m_SoundName.GetText());
  return true;
}

const char* SettingsFile() { return GetSettingsFile().GetText(); }
const char* SettingsSection() { return GetSettingsSection().GetText(); }

// The processor factor of the FPS thresholds (the platform layer reads the
// processor once).
float ThisProcessorFpsFactor() {
  const platform::CPUInfo& cpu = platform::GetCPUInfo();
  return ProcessorFpsFactor(cpu.GetFamily(), cpu.GetModel(), cpu.GetStepping());
}

}  // namespace

// ---- Start-up and shut-down --------------------------------------------------------

CGameBase::CGameBase(float minimumStep, float step, float largestElapsed, CSlideShow* slideShow,
                     const char* introMusic)
    : m_MinimumStep(minimumStep), m_Step(step), m_LargestElapsed(largestElapsed) {
  m_CharacterListener =
      std::make_unique<CMessageListener>(this, &OnCharacterTypedMessage, CCharacterTypedMessage::TypeId());
  m_SoundListener = std::make_unique<CMessageListener>(this, &OnPlaySoundMessage, CPlaySoundMessage::TypeId());
  CClassRegistry::GetInstance().Sort();

  // There is no uninstaller to start: removing the game is deleting its
  // folder (see the README).
  if (HasRemoveArgument(GetCommandLineString())) platform::ExitProcess(0);

  // Published before the rest of start-up, so code reached from the steps below can already find
  // the application. Until this constructor ends, virtual calls still run the CGameBase versions,
  // and the pure virtual IsMainMenuUp must not be called.
  State().current = this;
  GetMouse().HideCursor();

  CString title;
  GetProductTitle(title);
  // Whether the folder is writable is kept for the intro music below, which is serviced during
  // start-up only when it is.
  const bool writable = SelectSettingsFile(title.GetText());
  MountZipArchives("Data");

  // The switches are read before the catalogs are set up, so the compression choice is in force
  // when frames are first handled.
  ReadFrameCacheSwitches(GetCommandLineString());
  if (!IsFrameCompressionOn()) SetSequenceCompression(false);

  // The screen settings go first because the frame cache mode on the next line is taken from the
  // resulting bit depth.
  ApplyScreenSettings();
  SetFrameCacheMode(GetScreenBitDepth(), false);
  GetMouse().HideCursor();

  // Each list gets its name and folders before EnumerateAll below walks the registry.
  GetFrameList().Setup("Frames", "Resources", 0);
  GetFrameOverlayList().Setup("Frame Overlay Options", "Resources", 0);
  EnumerateFontFiles();
  GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  CVirtualArrayRegistry::GetInstance().EnumerateAll();

  // The colour tables before the first picture loads: a frame built from
  // its source now packs its pixels as every later build and the data
  // build's make-caches do, so its cache files hold the same bytes whether
  // the first start or the data build wrote them. Resource loading builds
  // them again (the same values).
  InitColorTables("Palettes", "GamePalette");
  if (slideShow) slideShow->ShowCatalogFrame("CompanyLogo");

  GetSoundDevice()->Init();
  ReadSoundOptions();
  CMusicPlayer* player = GetMusicPlayer();
  // A null name, an empty name and a name the music list does not hold (a negative index) all skip
  // the intro without an error.
  if (introMusic && *introMusic && player->GetList().Find(introMusic) >= 0) {
    player->RequestTrack(introMusic);
    if (writable) {
      player->Service();
      // The stream opens the track off the main thread and a later service
      // takes the open, but none comes until the loading that follows has
      // ended: the start takes it now, so the intro plays over the loading,
      // and a track that did not open silences the player at once.
      player->GetStream().FinishOpening();
      player->Service();
      ProcessSystemEvents();
    }
  }

  std::srand(kRandomSeed);
  GetLocalizationTable().Load("Local.txt");

  m_FPSLineIndex = 0;
  m_UpdateCount = 0;
  m_DrawCount = 0;
  m_DisplayFPS = ReadSettingFlag(SettingId::kDisplayFps);
  m_ShowOverlaysInEditor = ReadSettingFlag(SettingId::kShowOverlaysInEditor);
}

CGameBase::~CGameBase() {
  // Walks from the last entry to the first; testing before the decrement keeps the unsigned index
  // from wrapping, so three entries give 2, 1, 0 and an empty queue gives no pass. Release is not
  // called here, unlike in EmptyDeletionQueue, and this destructor sets the shutting-down flag
  // only after these deletions.
  for (uint32_t i = m_DeletionQueue.GetCount(); i-- > 0;) delete static_cast<CReleasable*>(m_DeletionQueue[i]);
  m_DeletionQueue.Free();
  SetShuttingDown();
  GetSoundDevice()->RunShutdownCallbacks();
  UnmountZipArchives();
  if (m_RootWindow && Toolkit()) Toolkit()->DestroyScreenWindow(m_RootWindow);
  m_RootWindow = nullptr;
  CVirtualArrayRegistry::GetInstance().DisposeAll();
  GetSoundDevice()->Shutdown();
  // The comparison leaves the pointer alone if it was cleared earlier or names another application
  // by now.
  if (State().current == this) State().current = nullptr;
  m_CharacterListener.reset();
  m_SoundListener.reset();
}

// ---- Operations the game overrides -----------------------------------------------------

bool CGameBase::HandleMessage(CMessage&) { return false; }

void CGameBase::LoadResources(CSlideShow*) {
  InitColorTables("Palettes", "GamePalette");
  GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
}

void CGameBase::Update(float seconds) {
  ProfileScope profile(Sections().update);
  // Must come before the increment: the stamp holds the count at which timing began, so a caller
  // that already began timing for this update is not restarted. The stamp starts at the largest
  // unsigned value, which makes the first update, at count 0, restart the meters.
  if (m_UpdateTimingBegun != m_UpdateCount) BeginUpdateTiming();
  ++m_UpdateCount;
  EmptyDeletionQueue();
  TakeFilesReadAhead();
  GetSoundDevice()->Tick();
  GetSoundDevice()->PlayWaitingSounds();
  GetMusicPlayer()->Update(seconds);
  if (IsScreenCreated()) GetScreenFrame()->UpdateFade(seconds);
  if (m_RootWindow && Toolkit()) Toolkit()->Update(m_RootWindow, seconds);
  // Read last, so that the rate covers the work of the whole update.
  m_UpdateRate = m_UpdateMeter.Tick();
}

bool CGameBase::Draw() {
  ProfileScope profile(Sections().draw);
  // Compared with the update count, not the draw count: a second draw without an update between
  // them does not restart the draw meter.
  if (m_DrawTimingBegun != m_UpdateCount) BeginDrawTiming();
  ++m_DrawCount;
  // Without an FPS font the three meters do not tick at all. With one they tick even while the
  // line is hidden. The pass meter was restarted by the update, so it spans update and draw, while
  // the actual meter is not restarted per pass.
  if (m_FPSFont) {
    const float pass = m_PassMeter.Tick();
    const float draw = m_DrawMeter.Tick();
    const float actual = m_ActualDrawMeter.Tick();
    if (m_DisplayFPS && actual != 0.0f && IsScreenCreated()) {
      const CString line = FormatFpsLine(m_UpdateRate, draw, pass, actual);
      const Color background = FpsBackgroundColor(pass, ThisProcessorFpsFactor(), ++m_BlinkCounter);
      CScreenFrame& screen = *GetScreenFrame();
      const int32_t pointSize = m_FPSFont->GetPointSize();
      // The index stacks lines downwards by one point size each; this line takes row 0 because the
      // index is set back to 0 at the end of each draw.
      const int32_t y = m_FPSLineIndex * pointSize;
      ++m_FPSLineIndex;
      const int32_t width = m_FPSFont->GetCharWidth('X') * line.GetLength();
      const int32_t centre = screen.GetWidth() / 2;
      // The width is estimated from the letter X. With 31 characters of 8 pixels on a screen 800
      // wide, the width is 248 and the rectangle runs from 276 to 524. Halving an odd width drops
      // one pixel.
      Rect rect{centre - width / 2, y, centre + width / 2, y + pointSize};
      screen.Lock();
      screen.FillRect(&rect, &background);
      m_FPSFont->DrawCString(screen, centre, y, line.GetText(), kJustifyCenter, 0);
      screen.Unlock();
    }
  }
  m_FPSLineIndex = 0;
  // An inactive window skips only the present; the draw count and the meters have already
  // advanced.
  if (!m_WindowActive) return false;
  ProfileScope flip(Sections().flip);
  return IsScreenCreated() && GetScreenFrame()->Flip();
}

void CGameBase::DoIdleProcessing() { GetMusicPlayer()->Service(); }

bool CGameBase::SetActive(bool active) {
  // Keeps the cursor mode calls from being repeated for the same state. The flag starts true, so a
  // first call with true changes nothing.
  if (active == m_Active) return false;
  GetKeyboard().Reset();
  if (active) {
    GetMouse().LeaveSystemCursorMode();
  } else {
    GetMouse().EnterSystemCursorMode();
  }
  m_Active = active;
  return true;
}

bool CGameBase::OnCharacterTyped(int) { return false; }

void CGameBase::InitWindowSystem(CFrameInterface* drawingFrame, CFrameCatalog* frames, CFrameCatalog* textures,
                                 CFont* defaultFont, CFont* fpsFont) {
  if (WindowToolkitLink* toolkit = Toolkit()) toolkit->SetDefaults(defaultFont, frames, textures);
  m_FPSFont = fpsFont ? fpsFont : defaultFont;
  if (drawingFrame) {
    // The old root window goes before its replacement is made. A null drawing frame keeps the
    // present root, and without a toolkit the base CreateScreenWindow answers null, which the
    // window operations here allow for.
    if (m_RootWindow && Toolkit()) Toolkit()->DestroyScreenWindow(m_RootWindow);
    m_RootWindow = CreateScreenWindow(drawingFrame, defaultFont);
  }
}

void CGameBase::DrawJWindows() {
  ProfileScope profile(Sections().windows);
  if (m_RootWindow && Toolkit()) Toolkit()->Draw(m_RootWindow);
}

CScreenWindow* CGameBase::CreateScreenWindow(CFrameInterface* frame, CFont* font) {
  WindowToolkitLink* toolkit = Toolkit();
  return toolkit ? toolkit->CreateScreenWindow(frame, font) : nullptr;
}

void CGameBase::OpenWindow(CJWindow* window, bool placed) {
  if (m_RootWindow && Toolkit()) Toolkit()->OpenPopup(m_RootWindow, window, placed ? kPlacedPopup : 0);
}

void CGameBase::ClearCatalogUsageMarks() {
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CVirtualArrayRegistry::Entry* entry = registry.GetEntry(i);
    // Registry slots may be null or have no list, and such slots are skipped.
    if (!entry || !entry->list) continue;
    const uint32_t count = entry->list->GetCount();
    for (uint32_t item = 0; item < count; ++item) entry->list->SetItemMark(item, false);
  }
}

// The conditional picks the counter itself, so the increment changes the member. Each add needs a
// remove of the same kind, as nothing here stops a count at zero.
void CGameBase::AddWindowCount(bool kind) { ++(kind ? m_ModelessWindows : m_BlockingWindows); }
void CGameBase::RemoveWindowCount(bool kind) { --(kind ? m_ModelessWindows : m_BlockingWindows); }

bool CGameBase::IsWindowCountBlocking() {
  return m_BlockingWindows > 0 || (m_ModelessWindows > 0 && !IgnoresModelessWindows());
}

// ---- The time step ------------------------------------------------------------------

float CGameBase::Tick() {
  const uint64_t now = ReadPerformanceCounter();
  const double frequency = static_cast<double>(ReadPerformanceFrequency());
  // The sum is made in double and narrowed last, since raw counter values are too large for a
  // float to hold exactly. The last counter starts at 0, which is why the first pass comes out
  // long and is cut below.
  float elapsed = static_cast<float>(static_cast<double>(now - m_LastCounter) / frequency + m_Leftover);
  // Time beyond the limit is dropped, not carried, so after a long stall the game runs late
  // instead of catching up.
  if (elapsed > m_LargestElapsed) elapsed = m_LargestElapsed;
  m_LastCounter = now;
  // Returns without drawing. With a minimum of 16.7 ms and 5 ms elapsed, the 5 ms carries and the
  // answer is 11.7 ms.
  if (elapsed < m_MinimumStep) {
    m_Leftover = elapsed;
    return m_MinimumStep - elapsed;
  }
  do {
    ProfileScope profile(Sections().updatePass);
    // With both steps at 16.7 ms and 40 ms elapsed, two updates leave 23.3 and then 6.7 ms; that
    // is below the minimum, so it carries and the answer is 10 ms. A remainder equal to the step
    // takes the other branch and ends at exactly zero. The minimum step must be above zero, or the
    // loop would never end.
    if (elapsed > m_Step) {
      Update(m_Step);
      m_GameTime += m_Step;
      elapsed -= m_Step;
    } else {
      Update(elapsed);
      m_GameTime += elapsed;
      elapsed = 0.0f;
    }
  } while (elapsed >= m_MinimumStep);
  {
    ProfileScope profile(Sections().drawPass);
    Draw();
  }
  m_Leftover = elapsed;
  return m_MinimumStep - elapsed;
}

// ---- Timing -----------------------------------------------------------------------

void CGameBase::BeginUpdateTiming() {
  if (m_UpdateTimingBegun == m_UpdateCount) return;
  m_UpdateTimingBegun = m_UpdateCount;
  m_UpdateMeter.Restart();
  m_PassMeter.Restart();
}

void CGameBase::BeginDrawTiming() {
  // The same test as in Draw, repeated so that a direct call is also limited to one restart per
  // update count.
  if (m_DrawTimingBegun == m_UpdateCount) return;
  m_DrawTimingBegun = m_UpdateCount;
  m_DrawMeter.Restart();
}

void CGameBase::ResetFrameRates() {
  m_UpdateMeter.Reset();
  m_PassMeter.Reset();
  m_DrawMeter.Reset();
  m_ActualDrawMeter.Reset();
}

void CGameBase::SetDisplayFPS(bool on) {
  m_DisplayFPS = on;
  WriteIniBool(SettingsFile(), SettingsSection(), "Display FPS", on);
}

// ---- Windows and the deletion queue ------------------------------------------------

bool CGameBase::IsWindowOpen(int32_t kind) {
  WindowToolkitLink* toolkit = Toolkit();
  if (!m_RootWindow || !toolkit) return false;
  if (kind == 0) return toolkit->HasOpenWindow(m_RootWindow);
  if (kind == 1) {
    float opacity = 0.0f;
    return toolkit->GetFrontChildOpacity(m_RootWindow, &opacity) && opacity > kOpaqueFrontChild;
  }
  return false;
}

void CGameBase::QueueForDeletion(CReleasable* object) {
  // The queue takes ownership and null is ignored. Queue an object only once, since each entry is
  // deleted.
  if (object) m_DeletionQueue.Add(object);
}

void CGameBase::EmptyDeletionQueue() {
  ProfileScope scope(Sections().deletion);
  // The entry leaves the queue before its Release runs, so Release or the destructor may queue
  // more objects; the count is read again each time, and those go in this same call.
  while (m_DeletionQueue.GetCount() > 0) {
    auto* object = static_cast<CReleasable*>(m_DeletionQueue[0]);
    m_DeletionQueue.RemoveAt(0);
    object->Release();
    delete object;
  }
}

// ---- The FPS line ---------------------------------------------------------------------

float ProcessorFpsFactor(unsigned family, unsigned model, unsigned stepping) {
  struct Row {
    unsigned family, model, stepping;
    float factor;
  };
  static constexpr Row kRows[] = {
      {5, 2, 4, 0.37593985f},  {5, 8, 12, 1.4323308f}, {6, 5, 1, 1.2518797f},  {6, 5, 2, 1.5037594f},
      {6, 7, 2, 1.6917293f},   {6, 7, 3, 2.0676692f},  {6, 8, 1, 2.8195488f},  {6, 8, 3, 2.8195488f},
      {6, 8, 6, 3.0075188f},   {15, 0, 10, 6.3909774f}, {15, 1, 2, 6.3909774f}, {15, 2, 4, 6.766917f},
      {15, 2, 7, 11.552631f},  {15, 2, 9, 11.552631f},
  };
  // All three numbers must match exactly: 6, 8, 3 gives about 2.82, moving the thresholds to about
  // 84.6 and 56.4, while 6, 8, 4 falls through to 1.
  for (const Row& row : kRows)
    if (row.family == family && row.model == model && row.stepping == stepping) return row.factor;
  return 1.0f;
}

CString FormatFpsLine(float update, float draw, float pass, float actual) {
  CString line;
  line.Format("U:%3.1f D:%3.1f P:%3.1f A:%3.1f FPS", update, draw, pass, actual);
  return line;
}

Color FpsBackgroundColor(float passRate, float factor, uint32_t blinkCount) {
  const float warn = 30.0f * factor;
  const float alarm = 20.0f * factor;
  if (passRate < alarm) return (blinkCount & 1) ? Color(255, 255, 0, 255) : Color(255, 0, 0, 255);
  if (passRate < warn) {
    // The two thresholds lie 10 times the factor apart, so red stays within 0 to 255. With factor
    // 1, a rate of 25 gives 5 x 255 / 10 = 127.5, cut to 127.
    const int red = static_cast<int>((warn - passRate) * 255.0f / (10.0f * factor));
    return Color(static_cast<uint8_t>(red), 0, 0, 255);
  }
  return Color(0, 0, 1, 255);
}

// ---- The application pointer ------------------------------------------------------

CGameBase* GetApplication() { return State().current; }
// Only forgets the object; deleting it remains with its owner.
void ClearApplicationPointer() { State().current = nullptr; }

void NotifyApplicationProgrammingError(const char* text) {
  if (CGameBase* application = GetApplication()) application->OnProgrammingErrorText(text);
}

void NotifyApplicationBlitWarning(const char* text) {
  if (CGameBase* application = GetApplication()) application->OnBlitWarningText(text);
}

void SetShuttingDown() { State().shuttingDown = true; }
bool IsShuttingDown() { return State().shuttingDown; }

bool HasRemoveArgument(const char* commandLine) {
  // A null command line counts as empty. The comparison is exact and case-sensitive, so "remove"
  // and "/REMOVE" do not match.
  for (const std::string& argument : platform::SplitRawArguments(commandLine ? commandLine : ""))
    if (argument == "REMOVE") return true;
  return false;
}

// ---- The window toolkit ------------------------------------------------------------

void SetWindowToolkitLink(WindowToolkitLink* link) { State().toolkit = link; }
WindowToolkitLink* GetWindowToolkitLink() { return Toolkit(); }
