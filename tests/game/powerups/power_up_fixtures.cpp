/*
 * Builds the world the power-up tests run in: fake plug-ins and accessories in the class registry,
 * a sound list of generated waves, one brick style, and a ship, balls and falling power-ups on
 * demand. The helpers hand each new sprite to a playfield list, so a test keeps only borrowed
 * pointers. The catalogs and the base folder are shared by the whole program, so tear-down clears
 * or restores them once the sprites are gone. MakeShip has to run before a test uses the ship
 * pointers, which start as null.
 */
#include "tests/game/powerups/power_up_fixtures.h"

#include "bricks/brick_catalogs.h"
#include "bricks/simple/brick_normal.h"
#include "game/game_catalogs.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/numeric_properties.h"

namespace poweruptest {

IMPLEMENT_CLASS_INFO(CPowerUpTestBomb, CBallPlugIn, 0.0f)
void CPowerUpTestBomb::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Strength", PROPERTY_FIELD(CPowerUpTestBomb, m_Strength), EDIT_EDITABLE, 1));
}

IMPLEMENT_CLASS_INFO(CPowerUpTestSpike, CBallPlugIn, 0.0f)
void CPowerUpTestSpike::DeclareProperties(CClassInfo&) {}

IMPLEMENT_CLASS_INFO(CPowerUpTestGun, CShipAccessory, 0.0f)
void CPowerUpTestGun::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Barrels", PROPERTY_FIELD(CPowerUpTestGun, m_Barrels), EDIT_EDITABLE, 1));
}

IMPLEMENT_CLASS_INFO(CPowerUpTestGunMk2, CPowerUpTestGun, 0.0f)
void CPowerUpTestGunMk2::DeclareProperties(CClassInfo&) {}

IMPLEMENT_CLASS_INFO(CPowerUpTestLauncher, CPowerUpTestGun, 0.0f)
void CPowerUpTestLauncher::DeclareProperties(CClassInfo&) {}

IMPLEMENT_CLASS_INFO(CPowerUpTestSplitterGun, CAccessoryGunBallSplitter, 0.0f)
void CPowerUpTestSplitterGun::DeclareProperties(CClassInfo&) {}

namespace {

// Puts the lowest byte first whatever the machine's own order: Le(0x2000, 2) gives 0x00, 0x20.
// Bytes above the count are dropped, and the count must not exceed 4.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

}  // namespace

std::string Wave() {
  std::string samples;
  // The level flips every 20 samples between 8192 and -8192 (0xE000 as a signed 16-bit value), a
  // square wave of about 0.18 seconds.
  for (int i = 0; i < 4000; ++i) samples += Le((i / 20) % 2 ? 0x2000u : 0xE000u, 2);
  std::string fmt = Le(1, 2) + Le(1, 2) + Le(22050, 4) + Le(44100, 4) + Le(2, 2) + Le(16, 2);
  // Both sizes leave out their own 8-byte headers: 8000 bytes of samples make a body of 8036.
  std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(static_cast<uint32_t>(samples.size()), 4) + samples;
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

void PowerUpFixture::SetUp() {
  PlayfieldTest::SetUp();
  for (auto* getter :
       {&CPowerUpTestBomb::SGetClassInfo, &CPowerUpTestSpike::SGetClassInfo, &CPowerUpTestGun::SGetClassInfo,
        &CPowerUpTestGunMk2::SGetClassInfo, &CPowerUpTestLauncher::SGetClassInfo,
        &CPowerUpTestSplitterGun::SGetClassInfo})
    RegisterClassInfo(getter);
  // Kept for TearDown. With the base at "Data", the files written to Data/Sounds load as "Sounds".
  m_SavedBase = GetBaseFolder();
  SetBaseFolder("Data");
  ASSERT_TRUE(GetSoundDevice()->Init());
  // "!None.wav" takes index 0, which the game's data keeps for no sound.
  // "Pop Brick.wav" is the brick style's default destroyed sound.
  const char* names[] = {"!None.wav",   "Activation.wav", "Score.wav",    "Multiply 8.wav",
                         "Dropped.wav", "Defused.wav",    "Pop Brick.wav"};
  for (const char* name : names) m_Folder.WriteFile(std::string("Data/Sounds/") + name, Wave());
  ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 7);
  ASSERT_EQ(SoundIndex("!None.wav"), 0);
  ASSERT_EQ(CatalogItemOfClass::Add(GetBrickStyleSheetList(), "Plain", CBrickStyleSheetNormal::SGetClassInfo()), 0);
  // The counter is static and outlives a test, so guns deleted by an earlier tear-down must not
  // count here.
  CPowerUpTestGun::s_Deleted = 0;
}

void PowerUpFixture::TearDown() {
  PlayfieldTest::TearDown();  // deletes the sprites while the sound list still holds its entries
  GetBrickStyleSheetList().Clear();
  // Items a case adds ("Bomb Ball") would make the next case's ship carry a
  // charger; the catalog is empty again, as at a program's start.
  GetPowerUpList().Clear();
  GetSoundDevice()->Shutdown();
  SetBaseFolder(m_SavedBase.GetText());
}

CShipAI* PowerUpFixture::MakeShip() {
  m_ShipSprite = new CLayeredSprite();
  m_ShipSprite->SetPosition({320.0f, 560.0f});
  m_Playfield.m_ShipList.Add(m_ShipSprite);
  CSequenceCatalog& sequences = GetSequenceList();
  // Creates the sequence first, since the lookup on the next line finds only what is already in
  // the list.
  playfieldtest::TestSequence("PF Ship");
  m_Ship = new CShipAI(m_ShipSprite, nullptr, sequences.VirtualArray_Find("PF Ship"), &m_Playfield);
  m_Ship->Reset(m_ShipSprite, false);
  return m_Ship;
}

CBallAI* PowerUpFixture::AddBall(Vector2F position, Vector2F velocity, bool small) {
  auto* sprite = new CLayeredSprite();
  sprite->SetPosition(position);
  sprite->RememberPosition();
  sprite->m_Velocity = velocity;
  auto* ball = new CBallAI();
  ball->Init(sprite, nullptr, small);
  // Set again so that the ball starts with the requested velocity whatever Init did to it.
  sprite->m_Velocity = velocity;
  m_Playfield.m_BallList.Add(sprite);
  return ball;
}

CLayeredSprite* PowerUpFixture::Drop(CPowerUpBase* powerUp, Vector2F position) {
  auto* sprite = new CLayeredSprite();
  sprite->SetPosition(position);
  m_Playfield.m_PowerUpList.Add(sprite);
  powerUp->StartFalling(sprite);
  return sprite;
}

// An unknown name gives 0, just like a sound that was never played, so a misspelt name would
// satisfy a check for zero.
uint32_t PowerUpFixture::Uses(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
}

int32_t PowerUpFixture::CopiesOut(const char* name) {
  const int32_t index = GetSoundList().SoundReFinding(name);
  return index < 0 ? 0 : GetSoundList().GetCopiesOut(static_cast<uint32_t>(index));
}

}  // namespace poweruptest
