// The player ship: steering by mouse and joystick (and mirrored), thrusters
// and lean, the shield's lag and dip, the electric catch, the held ball,
// firing (launch, bombs, accessory), resets, the catch field's sounds and
// the ship as the playfield's actors make it.
#include "game/ship/ship_ai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/input/joystick.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "foundation/files/disk.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/settings.h"
#include "game/ball/ball_ai.h"
#include "game/ball/ball_plug_in.h"
#include "game/game_catalogs.h"
#include "game/player_controller.h"
#include "game/ship/ship_accessory.h"
#include "game/ship/ship_links.h"
#include "platform/clock/time.h"
#include "platform/desktop/joystick.h"
#include "platform/desktop/screen.h"
#include "platform/null/null_backend.h"
#include "tests/app/app_state.h"
#include "tests/game/playfield/playfield_fixtures.h"

namespace {

using playfieldtest::MakeColourFrame;
using playfieldtest::PlayfieldTest;
using playfieldtest::SequenceRecipe;

constexpr int kSpace = 57;
constexpr float kTolerance = 1e-4f;

// ---------------------------------------------------------------------------
// Sequences: the ship's layers as coloured bars.

const std::vector<SequenceRecipe>& ShipRecipes() {
  static const std::vector<SequenceRecipe> s_Recipes = {
      {"SH Ship", 9, 64, 24, 0x07E0, 0x0400, true, 30.0f},          // green body
      {"RS Small Shield", 2, 40, 6, 0x001F, 0x0010, false, 30.0f},  // blue bars
      {"RS Small Shield 2", 2, 50, 6, 0x041F, 0x0010, false, 30.0f},
      {"RS Normal Shield", 2, 64, 6, 0x051F, 0x0010, false, 30.0f},
      {"RS Long Shield", 2, 88, 6, 0x061F, 0x0010, false, 30.0f},
      {"RS Biggest Shield", 2, 120, 6, 0x071F, 0x0010, false, 30.0f},
      {"Player Parts/Thrust Left", 4, 6, 8, 0xFD20, 0xF800, false, 30.0f},  // 8 ticks
      {"Player Parts/Thrust Right", 4, 6, 8, 0xFD20, 0xF800, false, 30.0f},
      {"RS Small Guns Recoil Left", 1, 80, 6, 0x8410, 0x4208, false, 30.0f},
      {"RS Small Guns", 1, 80, 6, 0x8410, 0x4208, false, 30.0f},
      {"SH Ball", 1, 8, 8, 0xFFFF, 0x8410, true, 30.0f},
  };
  return s_Recipes;
}

bool BuildShipSequence(CSequence* sequence, const char* route, const char* fileName) {
  for (const SequenceRecipe& r : ShipRecipes()) {
    // The catalog hands over the name's last part ("Thrust Left").
    const char* last = std::strrchr(r.name, '/');
    if (std::strcmp(last ? last + 1 : r.name, fileName) != 0) continue;
    for (int32_t i = 0; i < r.frames; ++i) {
      CFrame* frame = MakeColourFrame(r.width, r.height, static_cast<uint16_t>(r.fill + i * 0x0841), r.border,
                                      r.roundCorners, true);
      EncodeRunLengthFrame(*frame, kRleAlphaCoding, 16, false);
      sequence->AddFrame(frame);
    }
    // While loading, as a loader does: no rebuild from a folder.
    sequence->SetLoading(true);
    sequence->SetFramesPerSecond(r.framesPerSecond);
    sequence->SetBlitType(kBlitTypeTransparentMask);
    sequence->SetLoading(false);
    return true;
  }
  return playfieldtest::BuildRecipeSequence(sequence, route, fileName);
}

int32_t SequenceIndex(const char* name) {
  CSequenceCatalog& catalog = GetSequenceList();
  if (catalog.VirtualArray_Find(name) < 0) catalog.AddEntry(name);
  return catalog.VirtualArray_Find(name);
}

// ---------------------------------------------------------------------------
// Substitutes for what the ship reaches but does not own.

class CShipTestBomb : public CBallPlugIn, public CShipBombLink {
  DECLARE_CLASS_INFO(CShipTestBomb)
 public:
  void OnAdded() override {}
  bool Detonate() override {
    ++detonations;
    if (!charged) return false;
    charged = false;
    return true;
  }
  bool IsCharged() const override { return charged; }
  bool charged = true;
  int detonations = 0;
};
IMPLEMENT_CLASS_INFO(CShipTestBomb, CBallPlugIn, 0.0f)
void CShipTestBomb::DeclareProperties(CClassInfo&) {}

class CShipTestGun : public CShipAccessory {
  DECLARE_CLASS_INFO(CShipTestGun)
 public:
  explicit CShipTestGun(int* deleted = nullptr) : m_Deleted(deleted) {}
  ~CShipTestGun() override {
    if (m_Deleted) ++*m_Deleted;
  }
  void AttachToShip(CSprite* ship) override {
    m_Ship = ship;
    auto* layered = static_cast<CLayeredSprite*>(ship);
    for (uint32_t i = CShipAI::kLeftGunLayer; i <= CShipAI::kTopGunLayer; ++i)
      layered->GetLayer(i)->flags |= CSprite::kLayerVisible;
  }
  void Update(float lean) override { leans.push_back(lean); }
  void Trigger() override { ++triggers; }
  void Rearm() override {}
  std::vector<float> leans;
  int triggers = 0;

 private:
  int* m_Deleted;
};
IMPLEMENT_CLASS_INFO(CShipTestGun, CShipAccessory, 0.0f)
void CShipTestGun::DeclareProperties(CClassInfo&) {}

// The bomb-ball power-up's charger: a red line, an overlay, a count of
// recharges.
class CShipTestCharger : public CPowerUpBase, public CShipChargerLink {
  DECLARE_CLASS_INFO(CShipTestCharger)
 public:
  void RechargeBall(CBallAI& ball) override {
    ++recharges;
    for (uint32_t i = 0; i < ball.GetPlugInCount(); ++i)
      if (auto* bomb = dynamic_cast<CShipTestBomb*>(ball.GetPlugIn(i))) bomb->charged = true;
  }
  ShipChargerLook GetChargerLook() override { return look; }
  ShipChargerLook look;
  int recharges = 0;
};
IMPLEMENT_CLASS_INFO(CShipTestCharger, CPowerUpBase, 0.0f)
void CShipTestCharger::DeclareProperties(CClassInfo&) {}

// Adds a catalog item of a given class (what loading a power-up file of
// that class does).
struct CatalogItemOfClass : CVirtualArrayOfBase {
  static int32_t Add(CVirtualArrayOfBase& catalog, const char* name, CClassInfo* info) {
    return (catalog.*&CatalogItemOfClass::AddItemOfClass)(CString(name), info);
  }
};

int g_StarfishOffers = 0;
bool g_StarfishTaken = false;
bool OfferStarfish() {
  ++g_StarfishOffers;
  return g_StarfishTaken;
}

// A short mono 16-bit PCM wave.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}
std::string Wave() {
  std::string samples;
  for (int i = 0; i < 4000; ++i) samples += Le((i / 20) % 2 ? 0x2000u : 0xE000u, 2);
  std::string fmt = Le(1, 2) + Le(1, 2) + Le(22050, 4) + Le(44100, 4) + Le(2, 2) + Le(16, 2);
  std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(static_cast<uint32_t>(samples.size()), 4) + samples;
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// ---------------------------------------------------------------------------
// The test base: the playfield test base with the ship's sequences, a sound
// list, an 800 x 600 screen and player 1's controller (Space shoots).

class ShipTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    SetSequenceLoadRoute(&BuildShipSequence);
    for (const SequenceRecipe& r : ShipRecipes()) SequenceIndex(r.name);
    m_SavedSettings = GetSettingsFile();
    SetSettingsFile(CString((m_Folder / "Game.CFG").c_str()));

    m_SavedBase = GetBaseFolder();
    SetBaseFolder("Data");
    ASSERT_TRUE(GetSoundDevice()->Init());
    for (const char* name :
         {"A First.wav", "Thrust.wav", "Electric/Can Catch.wav", "Electric/Hold.wav", "Electric/Catch.wav"})
      m_Folder.WriteFile(std::string("Data/Sounds/") + name, Wave());
    ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 5);

    apptest::FreshAppScreen();
    platform::ResetNullScreen();
    platform::SetNullDesktopColorBits(32);
    int32_t width = 800, height = 600;
    ASSERT_TRUE(GetScreenFrame()->SetScreenMode(&width, &height, 16, 16));
    // The overlap test draws at the display depth of the frames.
    SetScreenBitDepth(16);

    platform::ResetNullJoysticks();
    GetKeyboard().Reset();
    GetMouse().UpdatePosition(400, 300);
    SetUpGameButtons(m_Controller);
    g_StarfishOffers = 0;
    g_StarfishTaken = false;
  }
  void TearDown() override {
    PlayfieldTest::TearDown();  // deletes the ship while the sound list still holds its entries
    apptest::FreshAppScreen();
    platform::ResetNullScreen();
    platform::ResetNullJoysticks();
    GetSoundDevice()->Shutdown();
    SetBaseFolder(m_SavedBase.GetText());
    SetSettingsFile(m_SavedSettings);
  }

  // The ship at (320, 560) in the ship list, reset as at a round start.
  CShipAI* MakeShip(CPlayerController* controller) {
    m_Sprite = new CLayeredSprite();
    m_Sprite->SetPosition({320.0f, 560.0f});
    m_Playfield.m_ShipList.Add(m_Sprite);
    m_Ship = new CShipAI(m_Sprite, controller, SequenceIndex("SH Ship"), &m_Playfield);
    m_Ship->Reset(m_Sprite, false);
    return m_Ship;
  }
  CShipAI* MakeShip() { return MakeShip(&m_Controller); }

  // One game update: the controller, then the ship's tick.
  void Tick() {
    platform::AdvanceFakeClock(16);
    m_Controller.Update(false);
    m_Sprite->Move();
  }
  void MouseTo(int x) { GetMouse().UpdatePosition(x, 300); }

  CBallAI* AddBall(Vector2F position, Vector2F velocity, bool small = false) {
    auto* sprite = new CLayeredSprite();
    sprite->SetPosition(position);
    sprite->RememberPosition();
    sprite->m_Velocity = velocity;
    auto* ball = new CBallAI();
    ball->Init(sprite, nullptr, small);
    sprite->GetLayer(0)->cursor.SetSequence(GetSequenceList().GetItem(SequenceIndex("SH Ball")));
    m_Playfield.m_BallList.Add(sprite);
    return ball;
  }

  SpriteLayer& Layer(uint32_t index) { return *m_Sprite->GetLayer(index); }
  bool Shown(uint32_t index) { return (Layer(index).flags & CSprite::kLayerVisible) != 0; }
  static uint32_t Uses(const char* name) {
    const int32_t index = GetSoundList().SoundReFinding(name);
    return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
  }
  static int32_t CopiesOut(const char* name) {
    return GetSoundList().GetCopiesOut(static_cast<uint32_t>(GetSoundList().SoundReFinding(name)));
  }

  CPlayerController m_Controller{false, 0, -1, kGameButtonCount};
  CLayeredSprite* m_Sprite = nullptr;
  CShipAI* m_Ship = nullptr;
  CString m_SavedSettings;
  CString m_SavedBase;
};

// ---------------------------------------------------------------------------
// Steering

TEST_F(ShipTest, TheMouseAcrossTheScreenPlacesTheShipBetween35And602) {
  MakeShip();
  const struct {
    int mouseX;
    bool reversed;
    float shipX;
  } cases[] = {
      {0, false, 35.0f},    {799, false, 601.0f},  // 799 / 800 x 567 = 566.3
      {400, false, 319.0f},                        // 283.5 rounds to even
      {0, true, 602.0f},    {799, true, 36.0f},   {400, true, 319.0f},
  };
  for (const auto& c : cases) {
    m_Ship->m_ReversedControls = c.reversed ? 1 : 0;
    MouseTo(c.mouseX);
    Tick();
    EXPECT_FLOAT_EQ(m_Sprite->m_Position.x, c.shipX) << c.mouseX << (c.reversed ? " reversed" : "");
    EXPECT_EQ(m_Sprite->m_IntPosition.x, static_cast<int32_t>(c.shipX));
    EXPECT_FLOAT_EQ(m_Sprite->m_Position.y, 560.0f);
    EXPECT_EQ(m_Sprite->m_Velocity.x, 0.0f);
  }
}

TEST_F(ShipTest, AJoystickAtFullLeftAndRightGives35And602) {
  platform::NullJoystick device;
  device.name = "Pad";
  device.caps = {.x_min = 0, .x_max = 1000, .y_min = 0, .y_max = 1000, .buttons = 12};
  device.reading = {.x = 500, .y = 500};
  platform::PlugNullJoystick(device);
  CPlayerController controller(false, 0, 0, kGameButtonCount);
  SetUpGameButtons(controller);
  MakeShip(&controller);
  ASSERT_NE(controller.GetJoystick(), nullptr);

  const struct {
    int stickX;
    bool reversed;
    float shipX;
  } cases[] = {{500, false, 319.0f}, {0, false, 35.0f}, {1000, false, 602.0f}, {0, true, 602.0f}, {1000, true, 35.0f}};
  for (const auto& c : cases) {
    m_Ship->m_ReversedControls = c.reversed ? 1 : 0;
    platform::JoystickReading reading;
    reading.x = c.stickX;
    reading.y = 500;
    ASSERT_TRUE(platform::SetNullJoystickReading(0, reading));
    platform::AdvanceFakeClock(16);
    controller.Update(false);
    m_Sprite->Move();
    EXPECT_FLOAT_EQ(m_Sprite->m_Position.x, c.shipX) << c.stickX << (c.reversed ? " reversed" : "");
  }
  // The ship steers with no dead zone: a small deflection moves it.
  EXPECT_EQ(controller.GetJoystick()->GetDeadZoneX(), 0.0f);
}

// ---------------------------------------------------------------------------
// Thrusters, lean, lag and dip

TEST_F(ShipTest, AQuickMoveRightShowsTheLeftThrusterLeansTheBodyAndLagsTheShield) {
  auto& generators = GetParticleGeneratorList();
  if (generators.VirtualArray_Find("Ship Thruster") < 0) generators.AddNewItem(CString("Ship Thruster"));
  CParticleGeneratorInfo& thruster = *generators.GetItem(generators.VirtualArray_Find("Ship Thruster"));
  thruster.m_Particles = 2;
  thruster.m_Velocity = 60.0f;
  auto* types =
      static_cast<CObjectArrayProperty*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
  types->SetCount(&thruster, 1);
  thruster.m_ParticleTypes[0].m_Sequence = SequenceIndex("PF Spark");
  thruster.m_ParticleTypes[0].m_Weight = 1;

  MakeShip();
  MouseTo(400);
  Tick();
  Tick();
  ASSERT_FLOAT_EQ(m_Sprite->m_Position.x, 319.0f);
  EXPECT_FALSE(Shown(CShipAI::kLeftThrusterLayer));
  EXPECT_FLOAT_EQ(m_Ship->GetLean(), 0.5f);

  // 19 pixels to the right in one tick: mouse 428 puts the ship at 338.
  MouseTo(428);
  Tick();
  const float dx = m_Sprite->m_Position.x - 319.0f;
  ASSERT_FLOAT_EQ(dx, 19.0f);
  EXPECT_TRUE(Shown(CShipAI::kLeftThrusterLayer));
  EXPECT_FALSE(Shown(CShipAI::kRightThrusterLayer));
  EXPECT_EQ(Uses("Thrust.wav"), 1u);
  // Lean: + 3.5 / 60 for the move, - 1 / 120 on the way back to upright.
  EXPECT_NEAR(m_Ship->GetLean(), 0.5f + 3.5f / 60.0f - 1.0f / 120.0f, kTolerance);
  EXPECT_NEAR(Layer(CShipAI::kBodyLayer).cursor.GetPosition(), 1.0f - m_Ship->GetLean(), kTolerance);
  // Lag: the shield stays behind by the move, then keeps 60% of it.
  EXPECT_NEAR(Layer(CShipAI::kShieldLayer).offset.x, -dx * 0.6f, kTolerance);
  EXPECT_EQ(Layer(CShipAI::kShieldLayer).intOffset.x, static_cast<int32_t>(-dx * 0.6f));
  // The thruster's burst: the count 2 times 1 + 0.18 x dx, rounded.
  EXPECT_EQ(static_cast<float>(m_Playfield.m_EffectList.Count()), std::nearbyint(2.0f * (1.0f + 0.18f * dx)));
  EXPECT_EQ(thruster.m_Particles, 2) << "the catalog item keeps its count";

  // Going on to the right: the lean gains 0.05 a tick, the sound does not
  // play again while the thruster burns.
  float lean = m_Ship->GetLean();
  for (int x = 440; x <= 470; x += 10) {
    MouseTo(x);
    Tick();
    EXPECT_NEAR(m_Ship->GetLean(), lean + 0.05f, kTolerance) << x;
    lean = m_Ship->GetLean();
  }
  EXPECT_EQ(Uses("Thrust.wav"), 1u);

  // Standing still: the shield catches up by 40% a tick, the lean returns,
  // and the thruster goes out when its animation (8 ticks) ends.
  float lag = Layer(CShipAI::kShieldLayer).offset.x;
  for (int tick = 0; tick < 10; ++tick) {
    Tick();
    EXPECT_NEAR(Layer(CShipAI::kShieldLayer).offset.x, lag * 0.6f, kTolerance);
    lag = Layer(CShipAI::kShieldLayer).offset.x;
  }
  EXPECT_FALSE(Shown(CShipAI::kLeftThrusterLayer));
  EXPECT_NEAR(m_Ship->GetLean(), lean - 10.0f / 120.0f, kTolerance);

  // A move to the left lights the right thruster.
  MouseTo(300);
  Tick();
  EXPECT_TRUE(Shown(CShipAI::kRightThrusterLayer));
  EXPECT_EQ(Uses("Thrust.wav"), 2u);
}

TEST_F(ShipTest, BallsDipTheShieldAtMostTenPixelsAndItRisesASixthOfAPixelATick) {
  MakeShip();
  MouseTo(400);
  Tick();
  // The real ball's ship bounce reaches the ship's hit reaction.
  CBallAI* normal = AddBall({319.0f, 540.0f}, {0.0f, 5.0f});
  normal->OnHitShip(normal->GetSprite(), m_Sprite);
  EXPECT_FLOAT_EQ(Layer(CShipAI::kShieldLayer).offset.y, 3.5f);
  EXPECT_EQ(Layer(CShipAI::kShieldLayer).intOffset.y, 3);
  Tick();
  EXPECT_NEAR(Layer(CShipAI::kShieldLayer).offset.y, 3.5f - 1.0f / 6.0f, kTolerance);

  // Ten small balls in one tick.
  Layer(CShipAI::kShieldLayer).offset.y = 0.0f;
  for (int i = 0; i < 10; ++i) {
    CBallAI* small = AddBall({300.0f + i, 540.0f}, {0.0f, 4.0f}, true);
    m_Ship->OnBallHit(*m_Sprite, *small->GetSprite());
    EXPECT_FLOAT_EQ(Layer(CShipAI::kShieldLayer).offset.y, std::min(10.0f, 1.5f * (i + 1)));
  }
  EXPECT_EQ(Layer(CShipAI::kShieldLayer).intOffset.y, 10);

  // Back to 0 in 60 ticks, never below.
  for (int tick = 0; tick < 61; ++tick) Tick();
  EXPECT_EQ(Layer(CShipAI::kShieldLayer).offset.y, 0.0f);
  EXPECT_EQ(Layer(CShipAI::kShieldLayer).intOffset.y, 0);
}

// ---------------------------------------------------------------------------
// Catching, holding, launching

TEST_F(ShipTest, TheCatchTakesOnlyABouncedBallAndNotWhileShootIsHeld) {
  MakeShip();
  MouseTo(400);
  Tick();
  CBallAI* ball = AddBall({330.0f, 530.0f}, {1.0f, 4.0f});
  CSprite* sprite = ball->GetSprite();

  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, sprite)) << "catch off";
  EXPECT_FALSE(m_Ship->EnableCatch());
  EXPECT_TRUE(m_Ship->EnableCatch()) << "answers that it was on";

  ball->m_HasBounced = 0;
  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, sprite)) << "never bounced";
  ball->m_HasBounced = 1;
  ball->m_Free = 1;
  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, sprite)) << "a free ball";
  ball->m_Free = 0;

  // Shoot down in this update, then held (raw down, not down) in the next.
  GetKeyboard().OnKeyDown(kSpace);
  Tick();
  ASSERT_TRUE(m_Controller.IsButtonDown(kShootButton));
  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, sprite)) << "Shoot down";
  Tick();
  ASSERT_FALSE(m_Controller.IsButtonDown(kShootButton));
  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, sprite)) << "Shoot held";
  GetKeyboard().OnKeyUp(kSpace);
  Tick();

  const uint32_t catches = Uses("Electric/Catch.wav");
  EXPECT_TRUE(m_Ship->TryCatch(m_Sprite, sprite));
  EXPECT_EQ(m_Ship->GetHeldBall(), sprite);
  EXPECT_EQ(sprite->m_Velocity.x, 0.0f);
  EXPECT_EQ(sprite->m_Velocity.y, 0.0f);
  EXPECT_EQ(Uses("Electric/Catch.wav"), catches + 1);

  CBallAI* second = AddBall({300.0f, 530.0f}, {0.0f, 4.0f});
  second->m_HasBounced = 1;
  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, second->GetSprite())) << "one ball at a time";
}

TEST_F(ShipTest, ACaughtBallOverlappingTheShipIsLiftedUntilItNoLongerOverlaps) {
  MakeShip();
  MouseTo(400);
  Tick();
  // The ball's centre 4 pixels inside the body's top edge (body 548..571).
  CBallAI* ball = AddBall({325.0f, 552.0f}, {0.0f, 3.0f});
  CSprite* sprite = ball->GetSprite();
  ASSERT_TRUE(sprite->OverlapsPixels(*m_Sprite));
  m_Ship->Catch(m_Sprite, sprite, false);
  EXPECT_FALSE(sprite->OverlapsPixels(*m_Sprite));
  EXPECT_FLOAT_EQ(sprite->m_Position.x, 325.0f);
  // Lifted no higher than needed: one pixel lower overlaps again.
  sprite->SetPosition({325.0f, sprite->m_Position.y + 1.0f});
  EXPECT_TRUE(sprite->OverlapsPixels(*m_Sprite));
  const Vector2F offset = m_Ship->GetHeldOffset();
  EXPECT_FLOAT_EQ(offset.x, 325.0f - 319.0f);
  EXPECT_LT(offset.y, 552.0f - 560.0f);

  // The held ball rides on the shield, placed before the shield's lag
  // shrinks to 60% for the tick; its previous position a few pixels beside
  // it.
  MouseTo(500);
  for (int tick = 0; tick < 5; ++tick) {
    Tick();
    const Vector2F shield = m_Ship->GetShieldOffset();
    EXPECT_NEAR(sprite->m_Position.x, m_Sprite->m_Position.x + offset.x + shield.x / 0.6f, 1e-3f) << tick;
    EXPECT_FLOAT_EQ(sprite->m_Position.y, m_Sprite->m_Position.y + offset.y + shield.y);
    EXPECT_LE(std::fabs(sprite->GetPreviousPosition().x - sprite->m_Position.x), 5.0f);
    EXPECT_EQ(sprite->GetPreviousPosition().y, sprite->m_Position.y);
  }

  // The default offset for a ball given onto the paddle.
  CBallAI* given = AddBall({100.0f, 100.0f}, {0.0f, 0.0f});
  m_Ship->ReleaseBall(m_Sprite);
  m_Ship->Catch(m_Sprite, given->GetSprite(), true);
  EXPECT_FLOAT_EQ(m_Ship->GetHeldOffset().x, 20.0f);
  EXPECT_LE(m_Ship->GetHeldOffset().y, -23.0f);
}

TEST_F(ShipTest, ShootLaunchesTheHeldBallUnlessTheResumeHoldRuns) {
  MakeShip();
  MouseTo(400);
  Tick();
  CBallAI* ball = AddBall({0.0f, 0.0f}, {0.0f, 0.0f});
  ball->m_HasBounced = 1;
  m_Ship->Catch(m_Sprite, ball->GetSprite(), true);

  m_Playfield.m_ResumeHold = 1.0f;
  GetKeyboard().OnKeyDown(kSpace);
  Tick();
  GetKeyboard().OnKeyUp(kSpace);
  EXPECT_EQ(m_Ship->GetHeldBall(), ball->GetSprite()) << "held through the resume hold";

  m_Playfield.m_ResumeHold = 0.0f;
  Tick();
  GetKeyboard().OnKeyDown(kSpace);
  Tick();
  EXPECT_EQ(m_Ship->GetHeldBall(), nullptr);
  EXPECT_LT(ball->GetSprite()->m_Velocity.y, 0.0f) << "launched upward";
  EXPECT_EQ(ball->m_HasBounced, 0);
}

TEST_F(ShipTest, TheShipHeedsTheResumeHoldOfItsOwnPlayfieldNotOfTheCurrentOne) {
  MakeShip();
  MouseTo(400);
  Tick();
  CBallAI* ball = AddBall({0.0f, 0.0f}, {0.0f, 0.0f});
  m_Ship->Catch(m_Sprite, ball->GetSprite(), true);

  // Another playfield, without a hold, is the current one while the
  // ship's own playfield holds.
  CPlayfield other;
  CPlayfield::SetInstance(&other);
  m_Playfield.m_ResumeHold = 1.0f;
  GetKeyboard().OnKeyDown(kSpace);
  Tick();
  GetKeyboard().OnKeyUp(kSpace);
  CPlayfield::SetInstance(&m_Playfield);
  EXPECT_EQ(m_Ship->GetHeldBall(), ball->GetSprite()) << "held through its playfield's resume hold";
}

TEST_F(ShipTest, AHeldBallDeletedFromTheBallListIsForgotten) {
  MakeShip();
  CBallAI* ball = AddBall({0.0f, 0.0f}, {0.0f, 0.0f});
  m_Ship->Catch(m_Sprite, ball->GetSprite(), true);
  m_Playfield.m_BallList.DeleteAll();
  Tick();
  EXPECT_EQ(m_Ship->GetHeldBall(), nullptr);
}

// ---------------------------------------------------------------------------
// Fire: bombs before the accessory

TEST_F(ShipTest, ShootDetonatesABombBallInsteadOfFiringTheAccessory) {
  MakeShip();
  auto* gun = new CShipTestGun();
  m_Ship->SetAccessory(gun);
  gun->AttachToShip(m_Sprite);
  CBallAI* plain = AddBall({100.0f, 100.0f}, {0.0f, 4.0f});
  CBallAI* bombBall = AddBall({200.0f, 100.0f}, {0.0f, 4.0f});
  auto* bomb = new CShipTestBomb();
  bombBall->AddPlugIn(bomb);
  (void)plain;

  GetKeyboard().OnKeyDown(kSpace);
  Tick();
  GetKeyboard().OnKeyUp(kSpace);
  EXPECT_EQ(bomb->detonations, 1);
  EXPECT_FALSE(bomb->charged);
  EXPECT_EQ(gun->triggers, 0);

  // The bomb is spent: the next shot fires the accessory.
  Tick();
  GetKeyboard().OnKeyDown(kSpace);
  Tick();
  EXPECT_EQ(bomb->detonations, 2);
  EXPECT_EQ(gun->triggers, 1);
  // The accessory follows the body: it is updated with 1 - lean every tick.
  ASSERT_FALSE(gun->leans.empty());
  EXPECT_FLOAT_EQ(gun->leans.back(), 1.0f - m_Ship->GetLean());
}

TEST_F(ShipTest, TheChargerDrawsItsOverlayAndLinesToUnchargedBombsAndRechargesBallsThatTouch) {
  CPowerUpCatalog& powerUps = GetPowerUpList();
  const int32_t index = CatalogItemOfClass::Add(powerUps, "Bomb Ball", CShipTestCharger::SGetClassInfo());
  ASSERT_GE(index, 0);
  auto* charger = dynamic_cast<CShipTestCharger*>(powerUps.GetItem(index));
  ASSERT_NE(charger, nullptr);
  charger->look.overlay = GetSequenceList().GetItem(SequenceIndex("SH Ball"));
  charger->look.overlayPosition = {0.0f, -40.0f};
  charger->look.colour = Color(255, 0, 0, 255);
  charger->look.lines = 2;
  charger->look.length = 100.0f;

  MakeShip();
  MouseTo(400);
  Tick();
  m_Ship->SetBombCharger(index);
  CBallAI* near = AddBall({319.0f, 480.0f}, {0.0f, 3.0f});  // 80 pixels above
  auto* bomb = new CShipTestBomb();
  near->AddPlugIn(bomb);
  const uint16_t red = PackColor565(255, 0, 0);
  const auto redPixels = [&](CFrame& frame) {
    int count = 0;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x) count += frame.GetPixelValue(x, y) == red;
    return count;
  };

  // Charged: the overlay (a white square 40 pixels above the ship), no
  // lines.
  CFrame charged;
  charged.Create(800, 600, 16);
  m_Sprite->Draw(charged);
  EXPECT_EQ(charged.GetPixelValue(319, 520), 0xFFFFu);
  EXPECT_EQ(charged.GetPixelValue(319, 510), 0u);
  EXPECT_EQ(redPixels(charged), 0);

  // Spent: red lines toward it; out of range again when it is farther
  // than the charging length.
  bomb->charged = false;
  CFrame spent;
  spent.Create(800, 600, 16);
  m_Sprite->Draw(spent);
  EXPECT_GT(redPixels(spent), 0);
  near->GetSprite()->SetPosition({319.0f, 420.0f});  // 140 pixels
  CFrame far;
  far.Create(800, 600, 16);
  m_Sprite->Draw(far);
  EXPECT_EQ(redPixels(far), 0);

  // A ball touching the ship is recharged, caught or not.
  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, near->GetSprite()));
  EXPECT_EQ(charger->recharges, 1);
  EXPECT_TRUE(bomb->charged);

  // An index that names no charger draws and recharges nothing.
  m_Ship->SetBombCharger(static_cast<int32_t>(powerUps.GetCount()) + 5);
  EXPECT_FALSE(m_Ship->TryCatch(m_Sprite, near->GetSprite()));
  EXPECT_EQ(charger->recharges, 1);
}

// ---------------------------------------------------------------------------
// Resets, sizes, accessory, starfish

TEST_F(ShipTest, ResetsSizesAndTheAccessory) {
  MakeShip();
  EXPECT_EQ(m_Ship->GetSizeStep(), 2);
  EXPECT_EQ(m_Ship->ExpandShield(), 3);
  EXPECT_EQ(m_Ship->ExpandShield(), 4);
  EXPECT_EQ(m_Ship->ExpandShield(), 4);
  for (int32_t want : {3, 2, 1, 0, 0}) EXPECT_EQ(m_Ship->ShrinkShield(), want);
  Tick();
  EXPECT_EQ(Layer(CShipAI::kShieldLayer).cursor.GetSequence(),
            GetSequenceList().GetItem(SequenceIndex("RS Small Shield")));

  int deleted = 0;
  auto* gun = new CShipTestGun(&deleted);
  m_Ship->SetAccessory(gun);
  gun->AttachToShip(m_Sprite);
  ASSERT_TRUE(Shown(CShipAI::kLeftGunLayer));
  m_Ship->SetBombCharger(7);
  m_Ship->EnableCatch();
  CBallAI* ball = AddBall({0.0f, 0.0f}, {0.0f, 0.0f});
  m_Ship->Catch(m_Sprite, ball->GetSprite(), true);

  // Keeping the ball keeps the charger and the held ball; the rest resets.
  m_Ship->Reset(m_Sprite, true);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(m_Ship->GetAccessory(), nullptr);
  for (uint32_t layer : {CShipAI::kLeftGunLayer, CShipAI::kRightGunLayer, CShipAI::kTopGunLayer})
    EXPECT_FALSE(Shown(layer)) << layer;
  EXPECT_FALSE(m_Ship->IsCatchOn());
  EXPECT_EQ(m_Ship->GetSizeStep(), 2);
  EXPECT_EQ(m_Ship->GetBombCharger(), 7);
  EXPECT_EQ(m_Ship->GetHeldBall(), ball->GetSprite());

  Layer(CShipAI::kShieldLayer).offset.y = 4.0f;
  m_Ship->Reset(m_Sprite, false);
  EXPECT_EQ(m_Ship->GetBombCharger(), -1);
  EXPECT_EQ(m_Ship->GetHeldBall(), nullptr);
  EXPECT_EQ(Layer(CShipAI::kShieldLayer).offset.y, 0.0f);
  EXPECT_FLOAT_EQ(m_Ship->GetLean(), 0.5f);

  // A second accessory replaces the first, which is deleted.
  m_Ship->SetAccessory(new CShipTestGun(&deleted));
  m_Ship->SetAccessory(new CShipTestGun(&deleted));
  EXPECT_EQ(deleted, 2);
}

TEST_F(ShipTest, PendingStarfishGoOutOneATickWhenABallTakesThem) {
  MakeShip();
  m_Ship->AddPendingStarfish();
  m_Ship->AddPendingStarfish();
  Tick();
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 2u) << "no giver installed";
  SetStarfishGiver(&OfferStarfish);
  Tick();
  EXPECT_EQ(g_StarfishOffers, 1);
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 2u) << "no ball took it";
  g_StarfishTaken = true;
  Tick();
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 1u);
  Tick();
  Tick();
  EXPECT_EQ(m_Ship->GetPendingStarfish(), 0u);
  EXPECT_EQ(g_StarfishOffers, 3);
}

TEST_F(ShipTest, AHiddenShipStandsStill) {
  MakeShip();
  MouseTo(0);
  m_Sprite->SetVisible(false);
  Tick();
  EXPECT_FLOAT_EQ(m_Sprite->m_Position.x, 320.0f);
  m_Sprite->SetVisible(true);
  Tick();
  EXPECT_FLOAT_EQ(m_Sprite->m_Position.x, 35.0f);
}

// Ships outside a game (the player screen's preview, no controller and no
// playfield) sway each on its own: a second one starts at the start of the
// sway, while the first goes on where it was.
TEST_F(ShipTest, PreviewShipsSwayEachFromTheStartOfTheSway) {
  const auto preview = [] {
    auto* sprite = new CLayeredSprite();
    auto* ship = new CShipAI(sprite, nullptr, SequenceIndex("SH Ship"), nullptr);
    ship->Reset(sprite, false);
    return std::unique_ptr<CLayeredSprite>(sprite);
  };
  const auto body = [](CLayeredSprite& sprite) { return sprite.GetLayer(CShipAI::kBodyLayer)->cursor.GetPosition(); };
  // A tick moves the phase on by 1/240; the body shows (sin(2 pi phase) + 1) / 2.
  const auto swayAfter = [](int ticks) {
    return (std::sin(kTwoPi * static_cast<float>(ticks) / 240.0f) + 1.0f) / 2.0f;
  };
  std::unique_ptr<CLayeredSprite> first = preview();
  for (int i = 0; i < 60; ++i) first->Move();
  std::unique_ptr<CLayeredSprite> second = preview();
  second->Move();
  first->Move();
  EXPECT_NEAR(body(*second), swayAfter(1), 0.002f);
  EXPECT_NEAR(body(*first), swayAfter(61), 0.002f);
}

// ---------------------------------------------------------------------------
// The catch field's sounds and the sound copies

TEST_F(ShipTest, TheCatchFieldHumsUntilABallComesNearThenHolds) {
  MakeShip();
  EXPECT_EQ(CopiesOut("Electric/Can Catch.wav"), 1);
  EXPECT_EQ(CopiesOut("Electric/Hold.wav"), 1);
  MouseTo(400);
  Tick();
  CFrame frame;
  frame.Create(800, 600, 16);

  // Off: the two shield arcs only.
  m_Sprite->Draw(frame);
  EXPECT_EQ(GetSoundDevice()->CountPlayingSounds(), 0);

  m_Ship->EnableCatch();
  m_Sprite->Draw(frame);
  EXPECT_EQ(GetSoundDevice()->CountPlayingSounds(), 1);  // can catch

  AddBall({330.0f, 500.0f}, {0.0f, 3.0f});  // 61 pixels away
  m_Sprite->Draw(frame);
  EXPECT_EQ(GetSoundDevice()->CountPlayingSounds(), 1);  // hold instead

  m_Ship->Reset(m_Sprite, false);
  m_Sprite->Draw(frame);
  EXPECT_EQ(GetSoundDevice()->CountPlayingSounds(), 0);

  m_Playfield.m_ShipList.DeleteAll();
  EXPECT_EQ(CopiesOut("Electric/Can Catch.wav"), 0);
  EXPECT_EQ(CopiesOut("Electric/Hold.wav"), 0);
}

// ---------------------------------------------------------------------------
// The ship as the playfield's actors make it

class CShipActors : public playfieldtest::CFakeActors {
 public:
  explicit CShipActors(CPlayerController* controller) : m_Controller(controller) {}
  void MakeShip(CPlayfield& playfield, CLayeredSprite& sprite, CPlayerController*) override {
    new CShipAI(&sprite, m_Controller, SequenceIndex("SH Ship"), &playfield);
  }
  void MakeBall(CLayeredSprite& sprite, bool small) override {
    auto* ball = new CBallAI();
    ball->Init(&sprite, nullptr, small);
    sprite.GetLayer(0)->cursor.SetSequence(GetSequenceList().GetItem(SequenceIndex("SH Ball")));
  }
  void ResetShip(CSprite&) override { GetShipAI()->Reset(nullptr, false); }
  void ClearPendingStarfish(CSprite&) override { GetShipAI()->ClearPendingStarfish(); }
  void TakeBallOnPaddle(CSprite& ship, CSprite& ball) override { GetShipAI()->Catch(&ship, &ball, true); }

 private:
  CPlayerController* m_Controller;
};

TEST_F(ShipTest, ANewGameMakesTheShipAndAResetBallRestsOnItsPaddle) {
  CShipActors actors(&m_Controller);
  m_Playfield.SetActors(&actors);
  m_Playfield.StartGame(0, 1, false, false, false, false);
  CShipAI* ship = GetShipAI();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->GetShip(), m_Playfield.m_ShipList.GetHead());
  EXPECT_EQ(ship->GetShip()->GetLayerCount(), CShipAI::kLayerCount);

  ship->AddPendingStarfish();
  m_Playfield.ResetBall(false);
  CSprite* ball = m_Playfield.m_BallList.GetHead();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ship->GetHeldBall(), ball);
  EXPECT_FLOAT_EQ(ball->m_Position.x, 320.0f + 20.0f);
  EXPECT_LE(ball->m_Position.y, 560.0f - 23.0f);
  EXPECT_FALSE(ball->OverlapsPixels(*ship->GetShip()));

  m_Playfield.StartRound(0, false);
  EXPECT_EQ(ship->GetPendingStarfish(), 0u);
  EXPECT_EQ(ship->GetHeldBall(), nullptr);
  m_Playfield.DeleteAllSprites();
  m_Playfield.SetActors(&m_Actors);
}

}  // namespace

namespace {

TEST(ShipClasses, TheShipAndTheAccessoryBaseAreAbstractClassRecords) {
  RegisterObjectsClasses();
  RegisterGameClasses();
  const struct {
    const char* name;
    CClassInfo* info;
    CClassInfo* base;
  } cases[] = {{"CShipAI", CShipAI::SGetClassInfo(), CSpriteAI::SGetClassInfo()},
               {"CShipAccessory", CShipAccessory::SGetClassInfo(), CObject::SGetClassInfo()}};
  for (const auto& c : cases) {
    EXPECT_EQ(CClassRegistry::GetInstance().FindClass(c.name), c.info) << c.name;
    EXPECT_EQ(c.info->GetBase(), c.base) << c.name;
    EXPECT_TRUE(c.info->IsAbstract()) << c.name;
    EXPECT_FALSE(c.info->CanCreate()) << c.name;
  }
}

}  // namespace
