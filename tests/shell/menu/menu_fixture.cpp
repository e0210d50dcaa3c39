#include "tests/shell/menu/menu_fixture.h"

#include <cstring>

#include "app/application/window_toolkit.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "bricks/brick_catalogs.h"
#include "bricks/special/brick_switch_teleporter.h"
#include "foundation/files/disk.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/settings.h"
#include "game/game_catalogs.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/standalone_frame.h"
#include "objects/catalogs/general_objects.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/filesystem/profile.h"
#include "platform/host/process.h"
#include "shell/menu/main_menu_options.h"
#include "shell/menu/main_menu_window.h"
#include "shell/options/controls_config_window.h"
#include "shell/shell_catalogs.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/toolkit_link.h"
#include "ui/skin_catalog.h"
#include "ui/window/window.h"

namespace menutest {

namespace {

constexpr int32_t kGlyphWidth = 5;

// Glyphs made instead of rendered: a white 4 x 7 block in a 5-pixel cell,
// the blank a cell of nothing; height 10. An odd cell gives texts of odd
// widths.
class CBlockFont : public CFont {
 public:
  CBlockFont() {
    SetHeightWithoutDescenders(kFontHeight);
    SetBlitTypeIndex(kBlitTypeTransparentMask);
    m_PointSize = static_cast<float>(kFontHeight);
  }
  CFrame* GetGlyph(uint32_t code) override {
    if (code > 0xFF) return nullptr;
    if (CFrame* cached = GetCachedGlyph(code)) return cached;
    auto* glyph = new CFrame;
    glyph->Create(kGlyphWidth, 8, 32);
    glyph->FillBytes(0);
    if (code != ' ') {
      for (int32_t y = 1; y < 8; ++y) std::memset(glyph->GetPixels() + glyph->GetRowOffsets()[y] * 4, 0xFF, 4 * 4);
    }
    ApplyGlyphFilters(*glyph);
    SetGlyphEntry(code, glyph);
    return glyph;
  }
  void Unload() override {}
};

// Sequences of one empty frame, so sprites have something to show.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

void ResetInputDevices() {
  CMouse& mouse = GetMouse();
  mouse.ReleaseButtons(0xFF);
  mouse.WasDoubleClicked(0xFF);
  mouse.TakeWheelClicks();
  mouse.UpdatePosition(0, 0);
  mouse.SetCursorSequence(nullptr, true, false);
  mouse.LeaveSystemCursorMode();
  mouse.SetCursorVisible(true);
  GetKeyboard().Reset();
}

// A one-colour picture as a TGA file.
void WritePicture(const std::string& path, int32_t width, int32_t height, uint8_t blue, uint8_t green, uint8_t red) {
  CFrame frame;
  frame.Create(width, height, 32);
  for (int32_t i = 0; i < width * height; ++i) {
    uint8_t* pixel = frame.GetPixels() + 4 * i;
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
    pixel[3] = 255;
  }
  ASSERT_TRUE(WriteTGAFile(frame, path.c_str(), 0x20 | 3));
}

const char kVantorelSkin[] =
    "CJWindowAlphaTheme\r\n{\r\n"
    "\tOptions=CAlphaSkinData\r\n\t{\r\n"
    "\t\tSpace Between Controls=4\r\n"
    "\t\tMargin=6\r\n"
    "\t\tWindow Border=CClassicSkinBorder\r\n\t\t{\r\n"
    "\t\t\tBackground Color=16,32,96,255\r\n"
    "\t\t\tTop Outer Color=200,200,255,255\r\n"
    "\t\t\tTop Inner Color=200,200,255,255\r\n"
    "\t\t\tBottom Inner Color=0,0,32,255\r\n"
    "\t\t\tBottom Outer Color=0,0,32,255\r\n"
    "\t\t}\r\n"
    "\t}\r\n}\r\n";

const char kMainMenuOptions[] =
    "CMainMenuOptions\r\n{\r\n"
    "\tJWindow Skin Theme=Vantorel\r\n"
    "\tFirst Button Position=400,300\r\n"
    "\tPower-up Buttons=Array\r\n\t{\r\n"
    "\t\tItem Count=1\r\n"
    "\t\tPower-up Button=CMainMenuPowerupButton\r\n\t\t{\r\n"
    "\t\t\tPosition=700,40\r\n"
    "\t\t\tSize=30,20\r\n"
    "\t\t\tPower-up=Zap\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "\tChannel Logo Filler=Logo Filler\r\n"
    "\tChannel Logo Overlay=Logo Overlay\r\n"
    "}\r\n";

std::string Teleporter(const char* type) {
  return std::string("CBrickStyleSheetTeleporter\r\n{\r\n\tType=") + type +
         "\r\n\tTeleporter Group Name=Menu\r\n\tPrimary Sequence=Idle\r\n\tActivated Sequence=Flash\r\n}\r\n";
}

}  // namespace

// ---- The stand-ins ----

void BareApplication::Update(float seconds) {
  StepControlCapture();
  CGameBase::Update(seconds);
}

bool BareApplication::HandleMessage(CMessage& message) {
  if (message.m_Type == CChangedGammaMessage::TypeId())
    gammaChanges.push_back(static_cast<CChangedGammaMessage&>(message).m_Brightness);
  if (message.m_Type == CCharacterTypedMessage::TypeId())
    typedCharacters.push_back(static_cast<CCharacterTypedMessage&>(message).m_Character);
  return CGameBase::HandleMessage(message);
}

void CMenuShell::GoToMainMenu() {
  ++mainMenus;
  if (openMenu) openMenu();
}

void CMenuTestHost::StartMenuPattern(const char* word) {
  words.emplace_back(word ? word : "");
  patterns.StartMenuPattern(word);
}

// ---- Set-up ----

void MenuTest::SetUp() {
  static const bool s_Ready = [] {
    RegisterAllClasses();
    SetUpBlitTypes();
    BuildBlendTables();
    return true;
  }();
  (void)s_Ready;
  ResetEntryStateForTests();
  ResetScreenStateForTests();
  platform::ResetNullScreen();
  platform::ClearNullEvents();
  ResetShuttingDownForTests();
  ResetFontFilesForTests();
  ResetMainMenuOptionsIndex();
  CJWindow::ResetGlobals();
  ResetInputDevices();

  m_SavedFolder = platform::CurrentFolder();
  m_SavedBase.AssignText(GetBaseFolder());
  m_SavedSettings = GetSettingsFile();
  ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
  SetSettingsFile(CString((m_Game.path() + "/Game.CFG").c_str()));
  SetFrameCompression(false);
  SetSequenceLoadRoute(&OneFrameSequence);

  Data("Resources/!Plain.JWindowSkin", "CJWindowAlphaTheme\r\n{\r\n}\r\n");
  Data("Resources/Vantorel.JWindowSkin", kVantorelSkin);
  Data("Resources/Main Menu Options.Object.txt", kMainMenuOptions);
  Data("Resources/Power Ups/!None.PowerUp", "CPowerUpBase\r\n{\r\n}\r\n");
  Data("Resources/Power Ups/Zap.PowerUp", "CPowerUpBase\r\n{\r\n\tActivation Sound=Zap.wav\r\n}\r\n");
  for (const char* sequence : {"!None", "Idle", "Flash"})
    Data(std::string("Resources/-") + sequence + "/Properties.txt", "");
  Data("Resources/Brick Style Sheets/Entrance.BrickStyleSheet", Teleporter("Entrance"));
  Data("Resources/Brick Style Sheets/Exit.BrickStyleSheet", Teleporter("Exit"));
  for (const char* sound :
       {"!None.wav", "Player Error.wav", "Timeout.wav", "Zap.wav", "UI/Button Action.wav", "UI/Button Switch.wav"})
    Data(std::string("Sounds/") + sound, "not decoded unless played");
  WritePicture(m_Game.path() + "/Data/Resources/!None.tga", 4, 4, 0, 0, 0);
  WritePicture(m_Game.path() + "/Data/Resources/Logo Filler.tga", 20, 10, 0, 0, 255);
  WritePicture(m_Game.path() + "/Data/Resources/Logo Overlay.tga", 4, 4, 255, 0, 0);

  InstallWindowToolkit();
  m_App = std::make_unique<BareApplication>();
  SetScreenBitDepth(16);
  m_Font = std::make_unique<CBlockFont>();
  m_Screen.Create(kScreenWidth, kScreenHeight, 16);
  m_Screen.FillBytes(0);
  m_App->InitWindowSystem(&m_Screen, &GetFrameList(), nullptr, m_Font.get(), nullptr);
  ASSERT_NE(m_App->GetScreenWindow(), nullptr);

  ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 6);
  GetSequenceList().Setup("Sequences", "Resources", 0);
  GetFrameList().Setup("Frames", "Resources", 0);
  GetPowerUpList().Setup("PowerUp", "Resources", 0);
  GetObjectList().Setup("General Objects", "Resources", 0);
  GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
  CSkinCatalogue::GetInstance().Setup("Skin Themes", "Resources", 0);

  m_Controller = std::make_unique<CPlayerController>(true, 0, -1, kGameButtonCount);
  SetUpGameButtons(*m_Controller);
  m_Controller->SaveDefaults();
  m_App->controller = m_Controller.get();
  m_Shell.controller = m_Controller.get();
  m_Shell.openMenu = [this] {
    m_Host.inMainMenu = true;
    m_App->OpenWindow(OpenMainMenu(), true);
  };

  m_Display = std::make_unique<CGlimmerboxDisplay>(m_Font.get(), m_Font.get(), m_Font.get(), 0, 0, 400, 200);
  m_Display->Clear();
  SetGlimmerboxDisplay(m_Display.get());
  m_Playfield = std::make_unique<CPlayfield>();
  m_Playfield->SetActors(&m_Actors);
  CPlayfield::SetInstance(m_Playfield.get());
  SetGameShell(&m_Shell);
  SetMenuHost(&m_Host);
}

void MenuTest::TearDown() {
  CloseWindows();
  SetMenuHost(nullptr);
  SetGameShell(nullptr);
  CPlayfield::SetInstance(nullptr);
  m_Playfield.reset();
  SetGlimmerboxDisplay(nullptr);
  m_Display.reset();
  m_App.reset();
  m_Controller.reset();
  SetWindowToolkitLink(nullptr);
  ResetMainMenuOptionsIndex();
  CSkinCatalogue::GetInstance().DeleteAllItems();
  GetBrickStyleSheetList().DeleteAllItems();
  GetObjectList().DeleteAllItems();
  GetBrickLayoutList().DeleteAllItems();
  GetPowerUpList().DeleteAllItems();
  GetFrameList().DeleteAllItems();
  GetSequenceList().DeleteAllItems();
  SetSequenceLoadRoute(nullptr);
  DestroyScreenFrame();
  ResetEntryStateForTests();
  ResetScreenStateForTests();
  platform::ResetNullScreen();
  CJWindow::ResetGlobals();
  ResetInputDevices();
  SetFrameCompression(true);
  SetSettingsFile(m_SavedSettings);
  SetBaseFolder(m_SavedBase.GetText());
  platform::SetCurrentFolder(m_SavedFolder);
}

// ---- The game folder ----

void MenuTest::SetUpRounds(const std::vector<std::string>& names) {
  for (const std::string& name : names) Data("Resources/" + name + ".Vantorel", "CBrickLayout\r\n{\r\n}\r\n");
  GetBrickLayoutList().DeleteAllItems();
  GetBrickLayoutList().Setup("Rounds", "Resources", 0);
}

int32_t MenuTest::RoundIndex(const char* name) { return GetBrickLayoutList().VirtualArray_Find(name); }

std::string MenuTest::Setting(const char* key) {
  char buffer[64] = "";
  ReadIniString(GetSettingsFile().GetText(), GetSettingsSection().GetText(), key, buffer, sizeof(buffer));
  return buffer;
}

void MenuTest::SetSetting(const char* key, const char* value) {
  WriteIniString(GetSettingsFile().GetText(), GetSettingsSection().GetText(), key, value);
}

// ---- The playfield ----

CBrickTeleporter* MenuTest::AddTeleporter(const char* style, float x, float y) {
  auto* brick = new CBrickTeleporter();
  brick->m_Position = Vector2F{x, y} - CBrickBase::kCenterOffset;
  brick->m_StyleSheetIndex = GetBrickStyleSheetList().VirtualArray_Find(style);
  auto* sprite = new CLayeredSprite();
  m_Playfield->m_BrickList.Add(sprite);
  brick->AttachToSprite(sprite);
  return brick;
}

void MenuTest::StartBackgroundGame() { m_Playfield->StartGame(0, 1, false, false, false, true); }

// ---- The running application ----

void MenuTest::Step(int count) {
  for (int i = 0; i < count; ++i) m_App->Update(kStep);
}

void MenuTest::Draw() { m_App->DrawJWindows(); }

CMainMenuWindow* MenuTest::OpenMenu() {
  CMainMenuWindow* menu = OpenMainMenu();
  m_App->OpenWindow(menu, true);
  return menu;
}

std::string MenuTest::FrontMessageTitle() const {
  CJMessageBox* box = Front<CJMessageBox>();
  return box ? box->GetText() : "";
}

std::string MenuTest::FrontMessageText() const {
  CJMessageBox* box = Front<CJMessageBox>();
  if (!box) return std::string();
  // The box wraps long texts at blanks.
  std::string text = box->GetLabel()->GetText();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

int MenuTest::OpenWindows() const {
  int count = 0;
  for (CJWindow* child = Root()->GetFirstChild(); child; child = child->GetNextSibling()) ++count;
  return count;
}

void MenuTest::CloseWindows() {
  if (!m_App || !Root()) return;
  while (CJWindow* child = Root()->GetFirstChild()) child->Close();
}

void MenuTest::MoveTo(int32_t x, int32_t y) {
  GetMouse().UpdatePosition(x, y);
  Step();
}

void MenuTest::Click(CJWindow* window, int button) {
  ASSERT_NE(window, nullptr);
  const Rect& visible = window->GetVisibleRect();
  ASSERT_FALSE(visible.IsEmpty()) << "the window cannot be seen: " << window->GetText();
  ClickAt((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2, button);
}

void MenuTest::ClickAt(int32_t x, int32_t y, int button) {
  CMouse& mouse = GetMouse();
  mouse.UpdatePosition(x, y);
  mouse.PressButtons(1 << button);
  Step();
  mouse.ReleaseButtons(1 << button);
  Step();
}

void MenuTest::Type(int character) {
  GetKeyboard().PutCharacter(character);
  Step();
}

uint32_t MenuTest::Plays(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
}

std::vector<std::string> MenuTest::DisplayLines() const {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < m_Display->GetLineCount(); ++i) lines.emplace_back(m_Display->GetLine(i).GetText());
  return lines;
}

}  // namespace menutest
