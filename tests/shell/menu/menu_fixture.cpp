#include "tests/shell/menu/menu_fixture.h"

#include "app/entry.h"
#include "app/input/mouse.h"
#include "app/sound/sound_list.h"
#include "bricks/brick_catalogs.h"
#include "bricks/special/brick_switch_teleporter.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/settings.h"
#include "game/game_catalogs.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/standalone_frame.h"
#include "objects/catalogs/general_objects.h"
#include "platform/filesystem/profile.h"
#include "shell/menu/main_menu_options.h"
#include "shell/menu/main_menu_window.h"
#include "shell/options/controls_config_window.h"
#include "shell/shell_catalogs.h"
#include "ui/dialogs/message_box.h"
#include "ui/skin_catalog.h"
#include "ui/window/window.h"

namespace menutest {

namespace {

// Sequences of one empty frame, so sprites have something to show.
bool OneFrameSequence(CSequence* sequence, const char*, const char*) {
  // Both strings are ignored: whatever name is asked for gets the same single frame, and no
  // picture is read here.
  sequence->AddFrame(new CStandAloneFrame);
  return true;
}

// "Zap", "Logo Filler" and "Logo Overlay" are names of files SetUp writes below "Resources", so
// renaming one means changing both places.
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

// The two style sheets differ in their type alone. They share the group "Menu", and their
// sequences are the "Idle" and "Flash" folders made in SetUp.
std::string Teleporter(const char* type) {
  return std::string("CBrickStyleSheetTeleporter\r\n{\r\n\tType=") + type +
         "\r\n\tTeleporter Group Name=Menu\r\n\tPrimary Sequence=Idle\r\n\tActivated Sequence=Flash\r\n}\r\n";
}

}  // namespace

// ---- The substitutes ----

void BareApplication::Update(float seconds) {
  // Stepped first, so whatever the base update runs already sees this update's capture state.
  StepControlCapture();
  CGameBase::Update(seconds);
}

bool BareApplication::HandleMessage(CMessage& message) {
  // Recording does not consume a message: both kinds still go on to the base, whose answer is
  // returned. The type test is what makes the downcast valid.
  if (message.m_Type == CChangedGammaMessage::TypeId())
    gammaChanges.push_back(static_cast<CChangedGammaMessage&>(message).m_Brightness);
  if (message.m_Type == CCharacterTypedMessage::TypeId())
    typedCharacters.push_back(static_cast<CCharacterTypedMessage&>(message).m_Character);
  return CGameBase::HandleMessage(message);
}

void CMenuShell::GoToMainMenu() {
  // Counted even with no opener set; calling an empty std::function would throw.
  ++mainMenus;
  if (openMenu) openMenu();
}

void CMenuTestHost::StartMenuPattern(const char* word) {
  // A std::string cannot be built from null, so null is recorded as "". The patterns still get the
  // pointer as it came.
  words.emplace_back(word ? word : "");
  patterns.StartMenuPattern(word);
}

// ---- Set-up ----

void MenuTest::SetUp() {
  StartFresh();

  // Kept for TearDown to put back; until then settings are read from and written to the temporary
  // folder.
  m_SavedSettings = GetSettingsFile();
  SetSettingsFile(CString((m_Game.path() + "/Game.CFG").c_str()));
  SetSequenceLoadRoute(&OneFrameSequence);

  Data("Resources/!Plain.JWindowSkin", "CJWindowAlphaTheme\r\n{\r\n}\r\n");
  Data("Resources/Vantorel.JWindowSkin", testsupport::kBlueFaceSkin);
  Data("Resources/Main Menu Options.Object.txt", kMainMenuOptions);
  Data("Resources/Power Ups/!None.PowerUp", "CPowerUpBase\r\n{\r\n}\r\n");
  Data("Resources/Power Ups/Zap.PowerUp", "CPowerUpBase\r\n{\r\n\tActivation Sound=Zap.wav\r\n}\r\n");
  // A sequence is a folder with a leading "-", so "Idle" becomes "Resources/-Idle/Properties.txt".
  // The properties can be empty because the frames come from OneFrameSequence.
  for (const char* sequence : {"!None", "Idle", "Flash"})
    Data(std::string("Resources/-") + sequence + "/Properties.txt", "");
  Data("Resources/Brick Style Sheets/Entrance.BrickStyleSheet", Teleporter("Entrance"));
  Data("Resources/Brick Style Sheets/Exit.BrickStyleSheet", Teleporter("Exit"));
  for (const char* sound :
       {"!None.wav", "Player Error.wav", "Timeout.wav", "Zap.wav", "UI/Button Action.wav", "UI/Button Switch.wav"})
    Data(std::string("Sounds/") + sound, "not decoded unless played");
  // The numbers after the path are width, height and then blue, green, red: 0, 0, 255 makes the
  // filler red and 255, 0, 0 the overlay blue.
  testsupport::WritePicture(m_Game.path() + "/Data/Resources/!None.tga", 4, 4, 0, 0, 0);
  testsupport::WritePicture(m_Game.path() + "/Data/Resources/Logo Filler.tga", 20, 10, 0, 0, 255);
  testsupport::WritePicture(m_Game.path() + "/Data/Resources/Logo Overlay.tga", 4, 4, 255, 0, 0);

  // A fatal assertion leaves only the function it stands in, so this wrapper is needed to stop
  // SetUp as well.
  ASSERT_NO_FATAL_FAILURE(OpenWindowSystem());

  // Six is the number of sound files written above; adding one there changes it here.
  ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 6);
  // Sequences, frames and power-ups come ahead of the objects and style sheets that refer to them
  // by name.
  GetSequenceList().Setup("Sequences", "Resources", 0);
  GetFrameList().Setup("Frames", "Resources", 0);
  GetPowerUpList().Setup("PowerUp", "Resources", 0);
  GetObjectList().Setup("General Objects", "Resources", 0);
  GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
  CSkinCatalogue::GetInstance().Setup("Skin Themes", "Resources", 0);

  m_Controller = std::make_unique<CPlayerController>(true, 0, -1, kGameButtonCount);
  SetUpGameButtons(*m_Controller);
  // Saved after the game buttons are set up, so that the defaults include them.
  m_Controller->SaveDefaults();
  // Application and shell hold plain pointers; the fixture owns the controller and must keep it
  // longer than they use it.
  m_App->controller = m_Controller.get();
  m_Shell.controller = m_Controller.get();
  m_Shell.openMenu = [this] {
    // Set before the menu is made, so the menu finds the host already in the main menu state.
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
  // Windows go first, while display, playfield, shell and host are still installed: closing a
  // pause window, for one, clears the display.
  CloseWindows();
  SetMenuHost(nullptr);
  SetGameShell(nullptr);
  // The global pointer is withdrawn before its object is destroyed, here and for the display, so
  // it never dangles.
  CPlayfield::SetInstance(nullptr);
  m_Playfield.reset();
  SetGlimmerboxDisplay(nullptr);
  m_Display.reset();
  CloseApplication();
  // Only now, since the application pointed to it until it was closed.
  m_Controller.reset();
  // The catalogs are global and outlive the test, so entries left here would show up in the next
  // one.
  CSkinCatalogue::GetInstance().DeleteAllItems();
  GetBrickStyleSheetList().DeleteAllItems();
  GetObjectList().DeleteAllItems();
  GetBrickLayoutList().DeleteAllItems();
  GetPowerUpList().DeleteAllItems();
  GetFrameList().DeleteAllItems();
  GetSequenceList().DeleteAllItems();
  SetSequenceLoadRoute(nullptr);
  SetSettingsFile(m_SavedSettings);
  EndFresh();
}

// ---- The game folder ----

void MenuTest::SetUpRounds(const std::vector<std::string>& names) {
  // "Main Menu Start" becomes "Resources/Main Menu Start.Vantorel". Files of an earlier call are
  // not removed here.
  for (const std::string& name : names) Data("Resources/" + name + ".Vantorel", "CBrickLayout\r\n{\r\n}\r\n");
  GetBrickLayoutList().DeleteAllItems();
  GetBrickLayoutList().Setup("Rounds", "Resources", 0);
}

int32_t MenuTest::RoundIndex(const char* name) { return GetBrickLayoutList().VirtualArray_Find(name); }

std::string MenuTest::Setting(const char* key) {
  // Starts empty, so a read that writes nothing returns "". There is room for 63 characters and
  // the terminator.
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
  // The offset is taken off so that the brick's centre, not its corner, lands on (x, y).
  brick->m_Position = Vector2F{x, y} - CBrickBase::kCenterOffset;
  brick->m_StyleSheetIndex = GetBrickStyleSheetList().VirtualArray_Find(style);
  auto* sprite = new CLayeredSprite();
  // Only the sprite joins the playfield's list; the brick is tied to it by the attachment below.
  m_Playfield->m_BrickList.Add(sprite);
  brick->AttachToSprite(sprite);
  return brick;
}

void MenuTest::StartBackgroundGame() { m_Playfield->StartGame(0, 1, false, false, false, true); }

// ---- The running application ----

CMainMenuWindow* MenuTest::OpenMenu() {
  CMainMenuWindow* menu = OpenMainMenu();
  // Opens like the shell's opener but leaves the host's inMainMenu as the test set it.
  m_App->OpenWindow(menu, true);
  return menu;
}

std::string MenuTest::FrontMessageTitle() const {
  CJMessageBox* box = Front<CJMessageBox>();
  return box ? box->GetText() : "";
}

void MenuTest::MoveTo(int32_t x, int32_t y) {
  GetMouse().UpdatePosition(x, y);
  // One update runs with the new position before the caller checks anything.
  Step();
}

std::vector<std::string> MenuTest::DisplayLines() const {
  // The texts are copied, so a result stays good after the display is cleared.
  std::vector<std::string> lines;
  for (int32_t i = 0; i < m_Display->GetLineCount(); ++i) lines.emplace_back(m_Display->GetLine(i).GetText());
  return lines;
}

}  // namespace menutest
