/*
 * Builds the small game world in which the brick tests run and records what happens there. SetUp
 * registers the test classes, empties the two logs and installs the shell, the tutorial hook and a
 * fresh playfield. A test then calls SetUpStyles before it adds bricks, since a brick refers to
 * its style by index. Test bricks and journal plug-ins write to one shared journal, so a test can
 * check the order of calls across objects.
 */
#include "tests/bricks/base/brick_fixtures.h"

#include "bricks/plugins/brick_plug_in.h"

namespace bricktest {

std::vector<std::string>& Journal() {
  static std::vector<std::string> s_Journal;
  return s_Journal;
}

std::vector<int32_t>& TutorialPages() {
  static std::vector<int32_t> s_Pages;
  return s_Pages;
}

void CJournalPlugIn::OnMessage(CMessage& message) {
  if (message.m_Type == GetBrickHitByBallOrShotMessageType()) {
    // The type was compared first, which is what makes the cast valid. The pointer is borrowed and
    // kept for comparison only.
    lastHitter = static_cast<CBrickHitByBallOrShotMessage&>(message).m_Hitter;
    Journal().push_back(m_Tag + " hit");
  } else if (message.m_Type == GetBrickDestroyedMessageType()) {
    Journal().push_back(m_Tag + " destroyed");
  } else {
    Journal().push_back(m_Tag + " message");
  }
}

void CJournalPlugIn::Update(CBrickPlugInUpdateInfo& info) {
  // Written before this plug-in sets its own mark, so "done seen" means that the flag was already
  // set when the call came in.
  Journal().push_back(m_Tag + (info.done ? " update (done seen)" : " update"));
  if (markDone) info.done = true;
}

void CJournalPlugIn::AfterUpdate(bool* stop) {
  Journal().push_back(m_Tag + " after");
  // The byte is only ever set and not cleared, so a stop from an earlier plug-in survives.
  if (this->stop) *stop = true;
}

IMPLEMENT_CLASS_INFO(CBaseTestStyleSheet, CBrickStyleSheet, 1.0f)
void CBaseTestStyleSheet::DeclareProperties(CClassInfo&) {}
CClassInfo* CBaseTestStyleSheet::GetBrickClass() const { return CBaseTestBrick::SGetClassInfo(); }

IMPLEMENT_CLASS_INFO(CBaseTestBrick, CBrickBase, 0.0f)
void CBaseTestBrick::DeclareProperties(CClassInfo&) {}

int32_t CBaseTestBrick::OnDestroyed(CBrickDestroyInfo&) {
  ++destroyedCalls;
  Journal().push_back("brick destroyed " + std::string(m_BrickName.GetText()));
  // Comes after the journal entry, so whatever the blast causes is logged behind its source.
  if (ownBlastRadius > 0.0f) ExplodeBricksAround(ownBlastRadius, ownBlastRadius, ownBlastDelay);
  return destroyedResult;
}

namespace {

void RecordTutorial(int32_t index, bool) { TutorialPages().push_back(index); }

}  // namespace

void BrickTest::SetUp() {
  GameFolderTest::SetUp();
  RegisterClassInfo(&CBaseTestStyleSheet::SGetClassInfo);
  RegisterClassInfo(&CBaseTestBrick::SGetClassInfo);
  Journal().clear();
  TutorialPages().clear();
  SetGameShell(&m_Shell);
  SetBrickTutorialHook(&RecordTutorial);
  m_Playfield = new CPlayfield();
  m_Playfield->SetRounds(&m_Rounds);
  CPlayfield::SetInstance(m_Playfield);
}

void BrickTest::TearDown() {
  // The playfield goes first, because its bricks refer to styles in the list emptied next.
  delete m_Playfield;
  GetBrickStyleSheetList().DeleteAllItems();
  GameFolderTest::TearDown();
}

void BrickTest::SetUpStyles(const std::vector<std::pair<std::string, std::string>>& sheets) {
  for (const auto& sheet : sheets)
    Data("Resources/Brick Style Sheets/" + sheet.first + ".BrickStyleSheet", sheet.second);
  Mount();
  LoadSounds();
  GetBackgroundList().Setup("Background Definition", "Resources", 0);
  GetSequenceList().Setup("Sequences", "Resources", 0);
  GetParticleGeneratorList().Setup("Particle Generators", "Resources", 0);
  // Set up last: the sheets name sounds, sequences and generators, whose catalogs must be ready
  // when a sheet is read.
  GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
}

void BrickTest::AddToPlayfield(CBrickBase* brick, Vector2F position, int32_t styleIndex) {
  // Position and style are set before the brick is attached, so that AttachToSprite finds both.
  brick->m_Position = position;
  brick->m_StyleSheetIndex = styleIndex;
  auto* sprite = new CLayeredSprite();
  m_Playfield->m_BrickList.Add(sprite);
  brick->AttachToSprite(sprite);
}

CBaseTestBrick* BrickTest::AddBrick(Vector2F position, int32_t styleIndex) {
  auto* brick = new CBaseTestBrick();
  AddToPlayfield(brick, position, styleIndex);
  return brick;
}

}  // namespace bricktest
