/*
 * Prepares a headless game world for each screen test and supplies the helpers that drive it.
 * SetUp writes the data files first, then opens the window system, fills the catalogs from those
 * files, and last registers the display, playfield, shell and starter globally. The registered
 * objects belong to the fixture, and the global setters receive plain pointers, so TearDown takes
 * each pointer back before its object goes. Tests then build round sets and players in the global
 * catalogs and statistics, send mouse and keyboard input, and read the results back as plain
 * strings.
 */
#include "tests/shell/players/screens_fixture.h"

#include "app/input/mouse.h"
#include "app/sound/sound_list.h"
#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "foundation/messages/message.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "shell/shell_catalogs.h"
#include "tests/shell/shell_world.h"
#include "ui/dialogs/message_box.h"
#include "ui/window/window.h"

namespace screentest {

namespace {

// Builds the text of a power-up file with only its karma and weight set. PowerUp("Good Effect",
// 30) gives a CPowerUpBase block with "Karma Type=Good Effect" and "Occurrence Frequency
// Weighting=30", one to a line with CR LF ends.
std::string PowerUp(const char* karma, int weight) {
  return std::string("CPowerUpBase\r\n{\r\n\tKarma Type=") + karma +
         "\r\n\tOccurrence Frequency Weighting=" + std::to_string(weight) + "\r\n}\r\n";
}

}  // namespace

bool BareApplication::HandleMessage(CMessage& message) {
  // Sounds and the other broadcasts pass here too; the windows' notices
  // name a window.
  const std::string name = MessageTypeNames().GetItemName(static_cast<uint32_t>(message.m_Type));
  // The test is on the type's name, so a message type with "Window" in its name is recorded
  // whatever its number. Recording comes before the base class handles the message, so a notice
  // raised during that handling lands after this one.
  if (name.find("Window") != std::string::npos) notices.push_back(name);
  return CGameBase::HandleMessage(message);
}

void ScreensTest::SetUp() {
  StartFresh();

  // A sequence is a folder whose last path part begins with "-", while tests look it up without
  // the dash. "Ships/Retired/Old" has its last slash at 13, so the dash goes in at 14 and gives
  // "Ships/Retired/-Old"; "!None" has no slash and becomes "-!None".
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
  // No two of these pictures share both size and red value, so a drawn picture can be told from
  // the others.
  for (const auto& picture : pictures) {
    Data(std::string("Resources/") + picture.folder + "/Properties.txt", "");
    testsupport::WritePicture(m_Game.path() + "/Data/Resources/" + picture.folder + "/Frame00.tga", picture.width,
                              picture.height, 40, 80, picture.red);
  }
  testsupport::WritePicture(m_Game.path() + "/Data/Resources/!None.tga", 4, 4, 40, 80, 0);
  testsupport::WritePicture(m_Game.path() + "/Data/Resources/Large Folder.tga", 32, 24, 40, 80, 230);
  Data("Resources/Template.Vantorel", "CBrickLayout\r\n{\r\n\tNote 1=template\r\n}\r\n");
  // The dialog tests find these by index in name order, "!None" being 0 and "Fast Ball" 2. Their
  // expected percentages come from these weights: items 1 to 4 add up to 90. A new file or another
  // weight changes those figures and the count checked below.
  Data("Resources/Power Ups/!None.PowerUp", PowerUp("Neutral Effect", 10));
  Data("Resources/Power Ups/Big Ball.PowerUp", PowerUp("Good Effect", 30));
  Data("Resources/Power Ups/Fast Ball.PowerUp", PowerUp("Bad Effect", 20));
  Data("Resources/Power Ups/Multi Ball.PowerUp", PowerUp("Good Effect", 10));
  Data("Resources/Power Ups/Shrink.PowerUp", PowerUp("Bad Effect", 30));
  for (const char* sound : {"!None.wav", "Player Error.wav", "UI/Button Action.wav"})
    Data(std::string("Sounds/") + sound, "not decoded unless played");

  // A failed ASSERT inside a called function leaves only that function. The wrapper makes SetUp
  // stop as well, so nothing below runs without a window system.
  ASSERT_NO_FATAL_FAILURE(OpenWindowSystem());

  // The 3 is the number of sound files written above, so a sound added there has to be counted
  // here too.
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
  // The starter is a plain member and not a pointer, so it lives as long as the fixture and needs
  // only unregistering in TearDown.
  SetGameStarter(&m_Starter);
}

// Undoes SetUp roughly backwards. Windows close first, while the shell, playfield and display they
// may use still exist. GoogleTest calls this even after a fatal failure in SetUp, when some
// pointers may still be null; resetting a null unique_ptr does nothing.
void ScreensTest::TearDown() {
  CloseWindows();
  SetGameStarter(nullptr);
  SetGameShell(nullptr);
  m_Shell.reset();
  CPlayfield::SetInstance(nullptr);
  m_Playfield.reset();
  SetGlimmerboxDisplay(nullptr);
  m_Display.reset();
  CloseApplication();
  GetRoundSetList().DeleteAllItems();
  GetBrickLayoutList().DeleteAllItems();
  GetPowerUpList().DeleteAllItems();
  GetFrameList().DeleteAllItems();
  GetSequenceList().DeleteAllItems();
  EndFresh();
}

// ---- The game folder ----

CRoundSetUserMade* ScreensTest::MakeStandardSet(uint32_t rounds, const char* firstNote) {
  CRoundSetCatalog& sets = GetRoundSetList();
  // Emptying the catalog is what makes the new set land at index 0. Sets added earlier are lost,
  // so call this before AddRoundSet, and do not keep indexes or set pointers across it.
  sets.DeleteAllItems();
  const int32_t index = AddRoundSet(kStandardRoundSetName, rounds);
  EXPECT_EQ(index, 0) << "the standard set stays first";
  auto* set = static_cast<CRoundSetUserMade*>(sets.GetItem(index));
  // With rounds at 0 there is no first round to carry the note, and firstNote is ignored.
  if (set->GetRoundCount() > 0) set->GetRound(0)->m_Notes[0] = CString(firstNote);
  // "Round Set" names the set from a fresh read on.
  testsupport::ReadStatsAgain();
  EXPECT_EQ(GetStats().GetRoundSet(), index);
  return set;
}

int32_t ScreensTest::AddRoundSet(const char* name, uint32_t rounds) {
  auto* set = static_cast<CRoundSetUserMade*>(CRoundSetUserMade::SGetClassInfo()->Create());
  set->ResetToDefaults();
  for (uint32_t i = 0; i < rounds; ++i) {
    auto* round = static_cast<CBrickLayout*>(CBrickLayout::SGetClassInfo()->Create());
    round->ResetToDefaults();
    // The loop counts from 0 and the names from 1, so three rounds are called "Round 1" to "Round
    // 3". Source and translation are set alike, so the name reads the same whichever of the two is
    // shown.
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
  // The name is set after the reset, so the reset cannot overwrite it.
  player->m_Name = CString(name);
  GetStats().AddPlayer(player);
  return player;
}

CPlayerStatsForRoundSet& ScreensTest::Record() { return *GetStats().GetCurrentRoundSetStats(); }

// ---- The running application ----

CJMessageBox* ScreensTest::FrontMessageBox() const { return Front<CJMessageBox>(); }

std::string ScreensTest::MessageText() const {
  CJMessageBox* box = FrontMessageBox();
  // The title comes first, as in "Error: You must specify a file name.". Without a message box the
  // result is empty, so comparing it with an expected text fails and does not crash.
  return box ? std::string(box->GetText()) + ": " + FrontMessageText() : std::string();
}

void ScreensTest::DoubleClick(CJWindow* window) {
  ASSERT_NE(window, nullptr);
  // The visible part is used because the middle of the whole window may be covered or clipped. A
  // visible span from 100 to 300 is clicked at 200. A failed check ends only this helper, and the
  // test goes on.
  const Rect& visible = window->GetVisibleRect();
  ASSERT_FALSE(visible.IsEmpty()) << "the window cannot be seen: " << window->GetText();
  DoubleClickAt((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
}

void ScreensTest::DoubleClickAt(int32_t x, int32_t y) {
  ClickAt(x, y);
  CMouse& mouse = GetMouse();
  // Press and double click are both set before one Step, so they arrive in the same update. The
  // release gets its own Step and leaves the button up for whatever follows.
  mouse.PressButtons(CMouse::kLeft);
  mouse.AddDoubleClicks(CMouse::kLeft);
  Step();
  mouse.ReleaseButtons(CMouse::kLeft);
  Step();
}

void ScreensTest::TypeText(const char* text) {
  // The cast keeps bytes above 127 from turning negative where char is signed.
  for (const char* c = text; *c; ++c) Type(static_cast<unsigned char>(*c));
}

std::vector<std::string> ScreensTest::DisplayLines() const {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < m_Display->GetLineCount(); ++i) lines.emplace_back(m_Display->GetLine(i).GetText());
  return lines;
}

}  // namespace screentest
