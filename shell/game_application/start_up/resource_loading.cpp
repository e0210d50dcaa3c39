/*
 * Takes the program from an empty slide show to the main menu. StartApplication makes the
 * application, and its LoadResources fills the catalogs by name and then builds the display,
 * frames, windows and controllers that draw on them. While catalogs load, ShowLoadingFeedback runs
 * as their progress callback; its clock, frame number and re-entry flag sit in the shell context's
 * StartUp record, next to the slide show pointer. The order matters: lookups by name need their
 * catalog set up, and the window system is handed a frame that must have been created before.
 */
#include "shell/game_application/start_up/resource_loading.h"

#include <memory>

#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/screen/slide_show.h"
#include "app/sound/sound_list.h"
#include "bricks/brick_catalogs.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/system.h"
#include "game/game_catalogs.h"
#include "game/glimmerbox_display.h"
#include "game/player_controller.h"
#include "game/playfield/playfield.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/palette.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/fonts/font.h"
#include "graphics/overlays/screen_message.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "objects/catalogs/catalog.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "platform/clock/time.h"
#include "platform/host/process.h"
#include "shell/game_application/game_application.h"
#include "shell/game_application/start_up/typed_codes.h"
#include "shell/modules/module_records.h"
#include "shell/scoreboard/advertisement_channel.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/settings/registry_values.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_context.h"
#include "shell/stats/stats.h"
#include "shell/tutorials/tutorial_pages.h"
#include "ui/root_window/toolkit_link.h"
#include "ui/skin_catalog.h"
#include "ui/themes/skin_theme.h"
#include "ui/typed_words.h"
#include "ui/window/window.h"

IMPLEMENT_CLASS_INFO(CLoadingFeedbackDisplayOptions, CObject, 0.0f)
void CLoadingFeedbackDisplayOptions::DeclareProperties(CClassInfo& info) {
  using O = CLoadingFeedbackDisplayOptions;
  info.AddProperty(
      new CItemReferenceProperty("Sequence To Use", PROPERTY_FIELD(O, m_Sequence), GetSequenceList, EDIT_EDITABLE));
  // The 400 here and the 300 below equal the initialisers of m_X and m_Y in the class, so a change
  // to one place belongs in the other too.
  info.AddProperty(new CIntProperty("X Positon", PROPERTY_FIELD(O, m_X), EDIT_EDITABLE, 400));
  info.AddProperty(new CIntProperty("Y Positon", PROPERTY_FIELD(O, m_Y), EDIT_EDITABLE, 300));
}

namespace {

constexpr float kFadeInSeconds = 0.5f;
// The indicator draws at most once in this many milliseconds (and one more).
constexpr uint32_t kFeedbackQuietMs = 50;
constexpr const char kFeedbackOptions[] = "Loading Feedback Display Options";
constexpr const char kPlacementFile[] = ".\\Caskwel Editor.ini";

// The slide show of the start and the loading indicator's state live in the
// current shell context.
CShellContext::StartUp& StartUp() { return CShellContext::Current().m_StartUp; }

// The window cursor table by index; 15, 17, 19 and 21 stay empty.
struct CursorEntry {
  int index;
  // The name is stored inline, and 24 bytes just hold the longest entry: "Can Resize Other Cursor"
  // has 23 characters plus the terminating zero. A longer name does not compile until the array
  // grows.
  char name[24];
};
constexpr CursorEntry kCursors[] = {
    {0, "MouseCursor"},
    {1, "Text Cursor"},
    {2, "Set X Cursor"},
    {3, "Set Y Cursor"},
    {4, "Set XY Cursor"},
    {5, "Can Move Cursor"},
    {6, "Moving Cursor"},
    {7, "Can Move X Cursor"},
    {8, "Moving X Cursor"},
    {9, "Can Move Y Cursor"},
    {10, "Moving Y Cursor"},
    {11, "Can Resize Cursor"},
    {12, "Resizing Cursor"},
    {13, "Can Resize Other Cursor"},
    {14, "Resizing Other Cursor"},
    {16, "Page Up Cursor"},
    {18, "Page Down Cursor"},
    {20, "Page Left Cursor"},
    {22, "Page Right Cursor"},
};

template <class Catalog>
auto* FindItemOrFail(Catalog& catalog, const char* name) {
  // The name becomes an index first and the index then gives the item; the pointer type follows
  // the catalog passed in. A missing name is dealt with inside FindOrFail, so callers do not test
  // for it.
  return catalog.GetItem(catalog.FindOrFail(name));
}

CFont* FontOrFail(const char* name) { return FindItemOrFail(GetFontList(), name); }

// Step 7: "Channel.jpg" as a slide in the screen's depth; null when it does
// not read.
std::unique_ptr<CFrame> LoadChannelSlide() {
  auto frame = std::make_unique<CFrame>();
  if (!frame->LoadJPEG("Channel.jpg", FILE_PRE_ENUMERATED)) {
    // The second try starts with a new frame, so nothing a failed read may have left in the first
    // one carries over.
    frame = std::make_unique<CFrame>();
    if (!frame->LoadJPEG("Channel.jpg", 0)) return nullptr;
  }
  // Unlike the interface textures, the slide is converted with the second argument false at every
  // depth, that is, without error diffusion.
  BitDepthFrameFilter convert(GetScreenBitDepth(), false);
  const Rect whole{0, 0, frame->GetWidth(), frame->GetHeight()};
  convert.Apply(*frame, whole);
  return frame;
}

// Step 14: an installed archive build loads everything at start.
void LoadEverything() {
  GetFontList().LoadAll();
  for (int pass = 0; pass < 2; ++pass) GetSoundList().LoadAll();
  GetParticleGeneratorList().LoadAll();
  GetBrickInfoList().LoadAll();
  GetFrameOverlayList().LoadAll();
  GetFrameList().LoadAll();
  GetSequenceList().LoadAll();
}

void RegisterWindowCursors() {
  for (const CursorEntry& cursor : kCursors) CJWindow::RegisterCursor(cursor.index, cursor.name, nullptr);
}

// The install folder: the executable's folder without its last separator.
void RecordInstallPath() {
  CString folder;
  // When the folder cannot be determined, the function leaves before the write, so a path stored
  // earlier stays as it is.
  if (!GetExeFolder(folder)) return;
  const int length = folder.GetLength();
  // An empty folder has no last character; without this test CharAt would be asked for index -1.
  if (length > 0) {
    const int last = folder.CharAt(length - 1);
    if (last == '\\' || last == '/') folder = folder.Mid(0, length - 1);
  }
  // The value is a convenience for other programs: a failed write is no
  // reason to stop.
  WriteInstallPath(folder.GetText());
}

}  // namespace

void SetUpUserInterfaceTextureList() {
  CFrameCatalog& textures = GetUserInterfaceTextureList();
  const int32_t depth = GetScreenBitDepth();
  // The head is a local that only anchors the chain. Its filters are handed to the catalog and
  // cleared before this function returns, and the catalog has them before Setup names its folder.
  FrameFilter head(kFilterHead);
  head.SetNext(new BitDepthFrameFilter(depth, depth != 8));
  textures.SetLoadFilters(&head);
  ClearFrameFilters(&head);
  textures.Setup("User Interface Textures", "Interface/Textures", 0);
}

// ---- Start-up -----------------------------------------------------------------------

CGameBase* StartApplication(ApplicationFactory make) {
  // What the loading reads of the player's folder is bounded in all until
  // the main menu is up.
  BeginPlayersFolderStart();
  // This bare pointer changes hands: LoadResources deletes the slide show in its step 20 and
  // clears the copy kept in StartUp. Nothing below the LoadResources call may use slideShow.
  CSlideShow* slideShow = new CSlideShow();
  StartUp().slideShow = slideShow;
  CGameApplication* application = make ? make(slideShow) : new CGameApplication(slideShow);
  application->LoadResources(slideShow);
  // The switch is looked at only after the whole load, so a run with it still goes through every
  // loading step and stops short of the menu. The application is deleted by hand because ending
  // the process does not unwind this function.
  if (HasCommandLineSwitch("/exit")) {
    delete application;
    platform::ExitProcess(0);
  }
  application->GoToMainMenu();
  // A statistics file that did not read was kept aside; the player learns
  // it over the main menu, once.
  ShowDamagedStatsNotice();
  // The menu is up: what the game reads of the player's folder from now on
  // is bounded file by file, no longer by the start's budget.
  EndPlayersFolderStart();
  // What play may still read is read ahead from here on, on a thread of its
  // own, so that no pass in play waits on the disk for it: the sounds (the
  // start reads none) and the tutorial pages.
  GetSoundList().ReadAhead();
  ReadTutorialPagesAhead();
  return application;
}

// The numbers at the line ends are the steps of the model in the header; moving a line means
// checking both. A null slideShow is allowed: the slides and the clean-up of the show are then
// skipped and all other steps run.
void CGameApplication::LoadResources(CSlideShow* slideShow) {
  CGameBase::LoadResources(slideShow);                       // 1
  // The loading indicator finds its options in this catalog, so it has to be set up before the
  // first ShowLoadingFeedback in step 12.
  GetObjectList().Setup("General Objects", "Resources", 0);  // 2
  SetUpUserInterfaceTextureList();                           // 3
  LoadCommercials(GetCommercialList());                      // 4
  GetModuleInfoList().Setup("Module Info", "Resources", 0);  // 5
  StampRunningModuleInfo();
  // 6: the sounds are read when first played, not here.
  // The channel picture must live while it is the slide shown.
  std::unique_ptr<CFrame> channelSlide = LoadChannelSlide();  // 7
  if (channelSlide && slideShow) slideShow->ShowFrame(channelSlide.get(), nullptr, nullptr);
  // "Splash" and its overlay are looked up only when there is a show to put them on, so a load
  // without one does not depend on them here.
  if (slideShow) {  // 8
    CFrame* splash = FindItemOrFail(GetFrameList(), "Splash");
    CFrameOverlayOptions* overlay = FindItemOrFail(GetFrameOverlayList(), "Splash");
    if (splash) slideShow->ShowFrame(splash, overlay, nullptr);
  }
  GetPowerUpList().Setup("PowerUp", "Resources/Power Ups", 0);  // 9
  GetPowerUpList().AddAlias("No Power-Up", "!None");
  CBrickStyleSheetLibrary& styleSheets = GetBrickStyleSheetList();  // 10
  styleSheets.Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
  styleSheets.AddAlias("Programmer/AcceleratorExample", "Ball Accelerator");
  styleSheets.AddAlias("Programmer/DeceleratorExample", "Ball Decelerator");
  GetSequenceList().Setup("Sequences", "Resources", 0);        // 11
  // Each of these calls still obeys the quiet time: one that comes within 50 ms of the last
  // recorded pass returns without drawing. The sequences were set up just above, since the
  // indicator takes its pictures from them.
  for (int pass = 0; pass < 3; ++pass) ShowLoadingFeedback();  // 12
  SetLoadProgressCallback(&ShowLoadingFeedback);
  GetBrickInfoList().Setup("Brick Info", "Resources", 0);  // 13
  GetBackgroundList().Setup("Background Definition", "Resources", 0);
  GetBrickLayoutList().Setup("Rounds", "Resources", 0);
  CSkinCatalogue::GetInstance().Setup("Skin Themes", "Resources", 0);
  GetRoundSetList().Setup("Round Sets", "Resources", 0);
  GetParticleGeneratorList().Setup("Particle Generators", "Resources", 0);
  // Only the presence of the file counts here; its text is not read. Every catalog that
  // LoadEverything goes through has been set up by this point.
  if (ExistsInZipArchives("Credits.txt", 0)) LoadEverything();                                  // 14
  GetMouse().SetCursorSequence(FindItemOrFail(GetSequenceList(), "MouseCursor"), true, false);  // 15
  RegisterWindowCursors();                                                                      // 16
  RegisterTypedCodes(GetTypedWordList());                                                       // 17
  CStats& stats = GetStats();                                                                   // 18
  // The counter runs down one per start and stops: 3 becomes 2, 1 becomes 0, and 0 stays 0 instead
  // of passing below it.
  if (stats.m_ProgramLaunchesSinceVersionCheck != 0) --stats.m_ProgramLaunchesSinceVersionCheck;
  // The callback goes before the show is deleted and the game's own frames are made. Left in
  // place, it would let later lookups, such as the fonts below, draw and flip the indicator over
  // the screen.
  SetLoadProgressCallback(nullptr);  // 19
  if (slideShow) {                   // 20
    slideShow->EndSlide();
    // The recorded pointer is cleared only if it is this very show, so a caller that loads with a
    // show of its own does not wipe another's entry. The comparison comes before the delete, while
    // the pointer is still valid.
    if (slideShow == StartUp().slideShow) StartUp().slideShow = nullptr;
    delete slideShow;
  }
  // The slide show was given a bare pointer to this frame, so the frame is released only once the
  // show is gone.
  channelSlide.reset();
  // At 8 bits a pixel is an index into a palette, so the frame needs the game's; at greater depths
  // the pixels carry their colour themselves.
  if (GetScreenBitDepth() == 8) m_ScreenUpdateFrame.SetPalette(&GetGamePalette());  // 21
  CreateDisplay();                                                    // 22
  CreateFrames();                                                     // 23, 24
  InstallWindowToolkit();                                             // 25
  // The window system gets the address of the update frame, a member of this application, so this
  // call has to follow CreateFrames, which gives the frame its size and depth.
  InitWindowSystem(&m_ScreenUpdateFrame, &GetFrameList(), &GetUserInterfaceTextureList(), FontOrFail("OCR Monospaced Numbers"),
                   FontOrFail("Small Blue"));
  CJWindow::SetPlacementFileName(kPlacementFile);       // 26
  CreateControllers();                                  // 27
  RecordInstallPath();                                  // 28
  CreateAdvertisementChannel();                         // 29
  // m_Playfield is used without a test, so it must exist by the time loading reaches this step.
  GetScreenMessage().SetArea(m_Playfield->m_PlayRect);  // 30
  UseSkinAsDefault(kGameSkinName);                      // 31
  CScreenFrame* screen = GetScreenFrame();              // 32
  // All buffers are cleared, not just the one drawn to next, so no slide or indicator picture
  // comes back when the buffers are flipped during the fade.
  screen->ClearAllBuffers();
  screen->FadeIn(kFadeInSeconds, false);
  ResetKeyboardAfterPump();  // 33
}

void CGameApplication::CreateDisplay() {
  CGlimmerboxLayout* layout = GetGlimmerboxLayout();
  m_Display = std::make_unique<CGlimmerboxDisplay>(FontOrFail("Small Blue"), FontOrFail("Glimmerbox"),
                                                   FontOrFail("OCR Monospaced Numbers"), layout->m_Position.x,
                                                   layout->m_Position.y, layout->m_Size.x, layout->m_Size.y);
  // Only a bare pointer is registered; m_Display keeps the ownership. The registered pointer is
  // good just as long as m_Display holds this object. The typed codes show their notices through
  // it.
  SetGlimmerboxDisplay(m_Display.get());
}

void CGameApplication::CreateFrames() {
  CScreenFrame* screen = GetScreenFrame();
  const int32_t width = screen->GetWidth();
  const int32_t height = screen->GetHeight();
  const int32_t depth = screen->GetBitDepth();
  m_ScreenUpdateFrame.Create(width, height, depth);
  m_FramesCreated = true;
  // The visible buffer counts as well as the back buffers: with 2 back buffers the count is 3. The
  // update frame is told the same number.
  m_LastBufferCount = screen->GetBackBufferCount() + 1;
  m_ScreenUpdateFrame.SetBufferCount(m_LastBufferCount);
  // A new frame holds nothing of the game yet, so all of it is marked as changed and the first
  // update covers the whole screen.
  m_ScreenUpdateFrame.InvalidateAll();
  m_StaticBackground.Create(width, height, depth);
}

void CGameApplication::CreateControllers() {
  // CreatePlayerController returns a bare new object, and reset takes it over, deleting any
  // controller that was in the slot.
  for (int32_t player = 0; player < 3; ++player) m_Controllers[player].reset(CreatePlayerController(player));
}

void CGameApplication::CreateAdvertisementChannel() {
  CScoreBoardAdvertisementLayout* layout = GetAdvertisementLayout();
  // The callback captures this application, which also owns the channel through
  // m_AdvertisementChannel, so the channel must not be handed to an owner that outlives the
  // application.
  m_AdvertisementChannel = std::make_unique<CAdvertisementChannel>(layout->m_Position, GetScreenFrame()->GetBitDepth(),
                                                                   [this](const Rect& rect) { InvalidateRect(rect); });
}

// ---- The loading indicator ----------------------------------------------------------

void ShowLoadingFeedback() {
  // Loading the indicator's own options and pictures runs this again.
  CShellContext::StartUp& state = StartUp();
  if (state.feedbackDrawing) return;
  const uint32_t now = platform::GetTickCount();
  // The unsigned difference stays right when the tick count wraps: with the last pass at
  // 0xFFFFFFF0 and now at 0x30 it is 0x40, or 64 ms, and the pass goes on. A difference of exactly
  // 50 still returns.
  if (now - state.feedbackLastPass <= kFeedbackQuietMs) return;
  // From here on every path has to reach the end of the function. A return in between would leave
  // the flag set, and the indicator would stay off until ResetLoadingFeedback.
  state.feedbackDrawing = true;

  if (IsScreenCreated()) {
    // Without its options the indicator draws nothing: it is decoration,
    // and loading goes on.
    CVirtualArrayOf<CObject>& objects = GetObjectList();
    const int32_t optionsIndex = objects.VirtualArray_Find(kFeedbackOptions);
    // An object of another class under this name gives null from the cast and is treated like a
    // missing one.
    auto* options =
        optionsIndex >= 0 ? dynamic_cast<CLoadingFeedbackDisplayOptions*>(objects.GetItem(optionsIndex)) : nullptr;
    CSequenceCatalog& sequences = GetSequenceList();
    CSequence* sequence = options && options->m_Sequence > 0 ? sequences.GetItem(options->m_Sequence) : nullptr;
    const uint32_t count = sequence ? sequence->GetFrameCount() : 0;
    if (count > 0) {
      // The frame due follows from the clock alone: at 10 frames a second and 12345 ms the
      // position is 123.45, cut to 123, and with 8 frames 123 % 8 gives frame 3.
      const double position = static_cast<double>(sequence->GetFramesPerSecond()) * now * 0.001;
      const uint32_t due = static_cast<uint32_t>(static_cast<uint64_t>(position) % count);
      // The due frame only decides whether to move on; it is not the one drawn. With frame 5 shown
      // last and frame 3 due, frame 6 comes next, so the animation never skips, even after a slow
      // load.
      if (due != state.feedbackLastFrame) {
        // One frame further per pass, however far the clock moved.
        state.feedbackLastFrame = state.feedbackLastFrame + 1 >= count ? 0 : state.feedbackLastFrame + 1;
        if (CFrame* frame = sequence->GetFrame(state.feedbackLastFrame)) {
          CScreenFrame& screen = *GetScreenFrame();
          const float fade = screen.GetFadeLevel();
          // A slide may be partly faded at this moment. The level is raised for this one blit and
          // put back afterwards, so the fade goes on from where it was.
          screen.SetFadeLevel(1.0f);
          screen.BlitAt(*frame, options->m_X, options->m_Y, GetBlitTypeList().GetValue(kBlitTypeNormal));
          screen.SetFadeLevel(fade);
          screen.Flip();
        }
      }
    }
  }

  // The time is noted even when nothing was drawn, so without a screen or options the lookups are
  // not repeated for every item loaded. It is the time from the start of the pass, so drawing time
  // counts towards the quiet time.
  state.feedbackLastPass = now;
  state.feedbackDrawing = false;
}

void ResetLoadingFeedback() {
  CShellContext::StartUp& state = StartUp();
  state.feedbackLastPass = 0;
  state.feedbackLastFrame = 0;
  state.feedbackDrawing = false;
}

// ---- Player controllers ------------------------------------------------------------------

CPlayerController* CreatePlayerController(int32_t player) {
  auto* controller = new CPlayerController(true, player, -1, kGameButtonCount);
  SetUpGameButtons(*controller);
  // The defaults are recorded before the saved bindings are loaded. In the other order the
  // player's own bindings would be recorded as the defaults.
  controller->SaveDefaults();
  controller->LoadBindings(nullptr);
  return controller;
}

// ---- Catalogs -------------------------------------------------------------------------

CFrameCatalog& GetUserInterfaceTextureList() {
  // The list hangs on the current shell context, so another context builds its own on its first
  // call.
  auto& list = CShellContext::Current().m_Catalogs.interfaceTextures;
  if (!list) list = std::make_unique<CFrameCatalog>(CStandAloneFrame::SGetClassInfo());
  return *list;
}

void RegisterApplicationClasses() { RegisterClassInfo(&CLoadingFeedbackDisplayOptions::SGetClassInfo); }
