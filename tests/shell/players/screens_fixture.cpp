#include "tests/shell/players/screens_fixture.h"

#include <cstring>

#include "app/application/window_toolkit.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/sound_list.h"
#include "blit/blit_types.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "foundation/files/disk.h"
#include "foundation/messages/message.h"
#include "game/game_catalogs.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/fonts/font_files.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/tga_file_io.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/host/process.h"
#include "shell/shell_catalogs.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/toolkit_link.h"
#include "ui/window/window.h"

namespace screentest {

namespace {

constexpr int32_t kGlyphWidth = 6;

// Glyphs made instead of rendered: a white 5 x 7 block in a 6-pixel cell,
// the blank a cell of nothing; height 10.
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
      for (int32_t y = 1; y < 8; ++y) std::memset(glyph->GetPixels() + glyph->GetRowOffsets()[y] * 4, 0xFF, 5 * 4);
    }
    ApplyGlyphFilters(*glyph);
    SetGlyphEntry(code, glyph);
    return glyph;
  }
  void Unload() override {}
};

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
void WritePicture(const std::string& path, int32_t width, int32_t height, uint8_t red) {
  CFrame frame;
  frame.Create(width, height, 32);
  for (int32_t i = 0; i < width * height; ++i) {
    uint8_t* pixel = frame.GetPixels() + 4 * i;
    pixel[0] = 40;
    pixel[1] = 80;
    pixel[2] = red;
    pixel[3] = 255;
  }
  ASSERT_TRUE(WriteTGAFile(frame, path.c_str(), 0x20 | 3));
}

std::string PowerUp(const char* karma, int weight) {
  return std::string("CPowerUpBase\r\n{\r\n\tKarma Type=") + karma +
         "\r\n\tOccurrence Frequency Weighting=" + std::to_string(weight) + "\r\n}\r\n";
}

}  // namespace

bool BareApplication::HandleMessage(CMessage& message) {
  // Sounds and the other broadcasts pass here too; the windows' notices
  // name a window.
  const std::string name = MessageTypeNames().GetItemName(static_cast<uint32_t>(message.m_Type));
  if (name.find("Window") != std::string::npos) notices.push_back(name);
  return CGameBase::HandleMessage(message);
}

void ScreensTest::SetUp() {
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
  CJWindow::ResetGlobals();
  ResetInputDevices();
  DiscardStatsForTests();

  m_SavedFolder = platform::CurrentFolder();
  m_SavedBase.AssignText(GetBaseFolder());
  ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
  SetFrameCompression(false);

  for (const char* sequence : {"!None", "Default Player Ship", "Ships/Retired/Old"}) {
    std::string path(sequence);
    const size_t slash = path.rfind('/');
    path.insert(slash == std::string::npos ? 0 : slash + 1, "-");
    Data("Resources/" + path + "/Properties.txt", "");
  }
  // The ships and the signs have a picture each.
  const struct {
    const char* folder;
    int32_t width;
    int32_t height;
    uint8_t red;
  } pictures[] = {{"Ships/Selectable Player Ships/-Arrow", 40, 12, 200},
                  {"Ships/Selectable Player Ships/-Bolt", 30, 10, 120},
                  {"-Locked Checkpoint", 20, 20, 60},
                  {"-Coin", 12, 12, 250}};
  for (const auto& picture : pictures) {
    Data(std::string("Resources/") + picture.folder + "/Properties.txt", "");
    WritePicture(m_Game.path() + "/Data/Resources/" + picture.folder + "/Frame00.tga", picture.width, picture.height,
                 picture.red);
  }
  WritePicture(m_Game.path() + "/Data/Resources/!None.tga", 4, 4, 0);
  WritePicture(m_Game.path() + "/Data/Resources/Large Folder.tga", 32, 24, 230);
  Data("Resources/Template.Vantorel", "CBrickLayout\r\n{\r\n\tNote 1=template\r\n}\r\n");
  Data("Resources/Power Ups/!None.PowerUp", PowerUp("Neutral Effect", 10));
  Data("Resources/Power Ups/Big Ball.PowerUp", PowerUp("Good Effect", 30));
  Data("Resources/Power Ups/Fast Ball.PowerUp", PowerUp("Bad Effect", 20));
  Data("Resources/Power Ups/Multi Ball.PowerUp", PowerUp("Good Effect", 10));
  Data("Resources/Power Ups/Shrink.PowerUp", PowerUp("Bad Effect", 30));
  for (const char* sound : {"!None.wav", "Player Error.wav", "UI/Button Action.wav"})
    Data(std::string("Sounds/") + sound, "not decoded unless played");

  InstallWindowToolkit();
  m_App = std::make_unique<BareApplication>();
  SetScreenBitDepth(16);
  m_Font = std::make_unique<CBlockFont>();
  m_Screen.Create(kScreenWidth, kScreenHeight, 16);
  m_Screen.FillBytes(0);
  m_App->InitWindowSystem(&m_Screen, &GetFrameList(), nullptr, m_Font.get(), nullptr);
  ASSERT_NE(m_App->GetScreenWindow(), nullptr);

  ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 3);
  GetSequenceList().Setup("Sequences", "Resources", 0);
  GetFrameList().Setup("Frames", "Resources", 0);
  GetPowerUpList().Setup("PowerUp", "Resources", 0);
  GetBrickLayoutList().Setup("Rounds", "Resources", 0);
  GetRoundSetList().Setup("Round Sets", "Resources", 0);
  ASSERT_EQ(GetPowerUpList().GetCount(), 5u);

  m_Display = std::make_unique<CGlimmerboxDisplay>(m_Font.get(), m_Font.get(), m_Font.get(), 0, 0, 400, 100);
  m_Display->Clear();
  SetGlimmerboxDisplay(m_Display.get());
  m_Playfield = std::make_unique<CPlayfield>();
  CPlayfield::SetInstance(m_Playfield.get());
  m_Shell = std::make_unique<CTestShell>();
  SetGameShell(m_Shell.get());
  SetGameStarter(&m_Starter);
}

void ScreensTest::TearDown() {
  CloseWindows();
  SetGameStarter(nullptr);
  SetGameShell(nullptr);
  m_Shell.reset();
  CPlayfield::SetInstance(nullptr);
  m_Playfield.reset();
  SetGlimmerboxDisplay(nullptr);
  m_Display.reset();
  DiscardStatsForTests();
  m_App.reset();
  SetWindowToolkitLink(nullptr);
  GetRoundSetList().DeleteAllItems();
  GetBrickLayoutList().DeleteAllItems();
  GetPowerUpList().DeleteAllItems();
  GetFrameList().DeleteAllItems();
  GetSequenceList().DeleteAllItems();
  ResetEntryStateForTests();
  ResetScreenStateForTests();
  CJWindow::ResetGlobals();
  ResetInputDevices();
  SetFrameCompression(true);
  SetBaseFolder(m_SavedBase.GetText());
  platform::SetCurrentFolder(m_SavedFolder);
}

// ---- The game folder ----

CRoundSetUserMade* ScreensTest::MakeStandardSet(uint32_t rounds, const char* firstNote) {
  CRoundSetCatalog& sets = GetRoundSetList();
  sets.DeleteAllItems();
  const int32_t index = AddRoundSet(kStandardRoundSetName, rounds);
  EXPECT_EQ(index, 0) << "the standard set stays first";
  auto* set = static_cast<CRoundSetUserMade*>(sets.GetItem(index));
  if (set->GetRoundCount() > 0) set->GetRound(0)->m_Notes[0] = CString(firstNote);
  // "Round Set" names the set from a fresh read on.
  DiscardStatsForTests();
  EXPECT_EQ(GetStats().GetRoundSet(), index);
  return set;
}

int32_t ScreensTest::AddRoundSet(const char* name, uint32_t rounds) {
  auto* set = static_cast<CRoundSetUserMade*>(CRoundSetUserMade::SGetClassInfo()->Create());
  set->ResetToDefaults();
  for (uint32_t i = 0; i < rounds; ++i) {
    auto* round = static_cast<CBrickLayout*>(CBrickLayout::SGetClassInfo()->Create());
    round->ResetToDefaults();
    round->m_DisplayName.source.Format("Round %u", i + 1);
    round->m_DisplayName.translation = round->m_DisplayName.source;
    set->AddRound(round);
  }
  return GetRoundSetList().AddLoadedItem(set, name);
}

int32_t ScreensTest::SequenceIndex(const char* name) { return GetSequenceList().VirtualArray_Find(name); }

// ---- Players ----

CPlayerStats* ScreensTest::AddPlayer(const char* name) {
  auto* player = new CPlayerStats;
  player->ResetToDefaults();
  player->m_Name = CString(name);
  GetStats().AddPlayer(player);
  return player;
}

CPlayerStatsForRoundSet& ScreensTest::Record() { return *GetStats().GetCurrentRoundSetStats(); }

// ---- The running application ----

void ScreensTest::Step(int count) {
  for (int i = 0; i < count; ++i) m_App->Update(kStep);
}

void ScreensTest::Draw() { m_App->DrawJWindows(); }

CJMessageBox* ScreensTest::FrontMessageBox() const { return Front<CJMessageBox>(); }

std::string ScreensTest::MessageText() const {
  CJMessageBox* box = FrontMessageBox();
  if (!box) return std::string();
  // The box wraps long texts at blanks.
  std::string text = box->GetLabel()->GetText();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return std::string(box->GetText()) + ": " + text;
}

int ScreensTest::OpenWindows() const {
  int count = 0;
  for (CJWindow* child = Root()->GetFirstChild(); child; child = child->GetNextSibling()) ++count;
  return count;
}

void ScreensTest::CloseWindows() {
  if (!m_App || !Root()) return;
  while (CJWindow* child = Root()->GetFirstChild()) child->Close();
}

void ScreensTest::Click(CJWindow* window) {
  ASSERT_NE(window, nullptr);
  const Rect& visible = window->GetVisibleRect();
  ASSERT_FALSE(visible.IsEmpty()) << "the window cannot be seen: " << window->GetText();
  ClickAt((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
}

void ScreensTest::DoubleClick(CJWindow* window) {
  ASSERT_NE(window, nullptr);
  const Rect& visible = window->GetVisibleRect();
  ASSERT_FALSE(visible.IsEmpty()) << "the window cannot be seen: " << window->GetText();
  DoubleClickAt((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
}

void ScreensTest::ClickAt(int32_t x, int32_t y) {
  CMouse& mouse = GetMouse();
  mouse.UpdatePosition(x, y);
  mouse.PressButtons(CMouse::kLeft);
  Step();
  mouse.ReleaseButtons(CMouse::kLeft);
  Step();
}

void ScreensTest::DoubleClickAt(int32_t x, int32_t y) {
  ClickAt(x, y);
  CMouse& mouse = GetMouse();
  mouse.PressButtons(CMouse::kLeft);
  mouse.AddDoubleClicks(CMouse::kLeft);
  Step();
  mouse.ReleaseButtons(CMouse::kLeft);
  Step();
}

void ScreensTest::Type(int character) {
  GetKeyboard().PutCharacter(character);
  Step();
}

void ScreensTest::TypeText(const char* text) {
  for (const char* c = text; *c; ++c) Type(static_cast<unsigned char>(*c));
}

uint32_t ScreensTest::Plays(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
}

std::vector<std::string> ScreensTest::DisplayLines() const {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < m_Display->GetLineCount(); ++i) lines.emplace_back(m_Display->GetLine(i).GetText());
  return lines;
}

}  // namespace screentest
