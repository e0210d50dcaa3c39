/*
 * Moves the ship, its layers and a held ball once per tick, and draws the electric arcs in a
 * separate pass. The shield layer's offset is the state that ties the parts together: Steer and
 * OnBallHit push it, UpdateLayers lets it recover, and the held ball, the arcs and the charger
 * overlay take their places from it. In a tick the held ball is checked first, then steering runs,
 * then the layers settle, and the accessory sees the settled lean. Power-ups and Reset mostly set
 * plain members, which the next tick or draw turns into sequences, sounds and arcs.
 */
#include "game/ship/ship_ai.h"

#include <algorithm>
#include <cmath>

#include "app/input/joystick.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "game/ball/ball_ai.h"
#include "game/ball/ball_plug_in.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_context.h"
#include "game/player_controller.h"
#include "game/playfield/playfield.h"
#include "game/ship/lightning.h"
#include "game/ship/ship_accessory.h"
#include "game/ship/ship_links.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_registry.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShipAI, CSpriteAI, 1.0f)
void CShipAI::DeclareProperties(CClassInfo&) {}

namespace {

// Indexed by size step. The row length of 18 holds the longest names, 17 characters, plus the
// terminator; a longer name does not compile.
constexpr char kShieldSequences[][18] = {"RS Small Shield", "RS Small Shield 2", "RS Normal Shield", "RS Long Shield",
                                         "RS Biggest Shield"};
// Same index as the names above, so both tables need an entry for every step from 0 to 4. The
// spread does not simply grow with the step: step 1 has 20, step 2 has 16.
constexpr float kElectricHalfSpreads[] = {13.0f, 20.0f, 16.0f, 21.0f, 33.0f};

constexpr Vector2F kLeftThrusterOffset{3.0f, 12.0f};
constexpr Vector2F kRightThrusterOffset{-3.0f, 12.0f};

// The shield's dip shrinks by this per tick; the lag keeps this share.
constexpr float kDipRecoveryPerTick = 1.0f / 6.0f;
// At a steady speed the lag settles instead of growing: at 10 pixels per tick it levels off at 15
// after the decay, since (15 + 10) x 0.6 = 15.
constexpr float kLagKeptPerTick = 0.6f;

// The sway of a ship without a controller: one period in 240 ticks (4 s).
constexpr float kSwayPhasePerTick = 1.0f / 240.0f;

// The thrusters' particles: where they leave the nozzles and how much a
// pixel of movement multiplies their count.
constexpr float kNozzleX = 17.0f;
constexpr float kNozzleY = 23.0f;
constexpr float kThrustHalfHeight = 3.0f;
// That is 0.18 per pixel, so a move of 10 pixels in one tick gives a count factor of 1 + 1.8 =
// 2.8.
constexpr float kThrustCountPerPixel = 3.0f * 0.06f;

// The held ball's previous position jitters by up to this many pixels, so
// that its collision motion is never exactly zero.
constexpr int32_t kHeldJitter = 5;

// Lifting a caught ball off the ship stops after this many pixels even when
// some frame never stops overlapping.
constexpr int32_t kMaxLiftSteps = 1000;

// The arcs of the catch field and the shield.
constexpr uint8_t kArcRed = 140, kArcGreen = 140, kArcBlue = 255;
// The shield arcs start this far beside and above the ship's position.
constexpr float kShieldArcX = 12.0f;
constexpr float kShieldArcY = -10.0f;

CSequence* SequenceNamed(const char* name) {
  CSequenceCatalog& catalog = GetSequenceList();
  const int32_t index = catalog.VirtualArray_Find(name);
  return index >= 0 ? catalog.GetItem(index) : nullptr;
}

CSequence* SequenceAt(int32_t index) {
  CSequenceCatalog& catalog = GetSequenceList();
  return index >= 0 && static_cast<uint32_t>(index) < catalog.GetCount() ? catalog.GetItem(index) : nullptr;
}

void HideLayer(SpriteLayer* layer) {
  if (layer) layer->flags &= ~(CSprite::kLayerVisible | CSprite::kLayerCollides);
}

// A layer keeps its offset twice, as floats and as whole pixels cut toward zero, so both are
// written together. The layer must not be null.
void SetLayerOffset(SpriteLayer* layer, Vector2F offset) {
  layer->offset = offset;
  layer->intOffset = {static_cast<int32_t>(offset.x), static_cast<int32_t>(offset.y)};
}

CBallAI* BallOf(CSprite* sprite) { return sprite ? dynamic_cast<CBallAI*>(sprite->GetAI()) : nullptr; }

// The first plug-in of the ball that is a bomb.
CShipBombLink* BombOf(CSprite* sprite) {
  CBallAI* ball = BallOf(sprite);
  if (!ball) return nullptr;
  for (uint32_t i = 0; i < ball->GetPlugInCount(); ++i)
    if (auto* bomb = dynamic_cast<CShipBombLink*>(ball->GetPlugIn(i))) return bomb;
  return nullptr;
}

// Null for -1, for an index past the catalog's end and for a power-up that is no charger, so
// callers need only one test.
CShipChargerLink* ChargerAt(int32_t powerUpIndex) {
  if (powerUpIndex < 0) return nullptr;
  CPowerUpCatalog& catalog = GetPowerUpList();
  if (static_cast<uint32_t>(powerUpIndex) >= catalog.GetCount()) return nullptr;
  return dynamic_cast<CShipChargerLink*>(catalog.GetItem(powerUpIndex));
}

// The copy and the index belong together: the index is needed again when the copy is handed back.
// When no copy could be made, the index becomes -1.
std::unique_ptr<CSound> LoopingCopy(const char* name, int32_t* index) {
  CSoundList& sounds = GetSoundList();
  *index = sounds.SoundReFinding(name);
  std::unique_ptr<CSound> copy = sounds.CreateCopy(*index);
  if (copy) {
    copy->SetLooping(true);
  } else {
    *index = -1;
  }
  return copy;
}

// Takes the index that LoopingCopy wrote for this copy. A null copy returns first, so the -1 of a
// failed copy never reaches the sound list.
void ReleaseCopy(std::unique_ptr<CSound> copy, int32_t index) {
  if (!copy) return;
  GetSoundDevice()->DeleteSound(std::move(copy));
  GetSoundList().ReleaseCopy(index);
}

// Drawing asks for this on each frame, so the test keeps Play from being called again on a loop
// that already runs.
void StartLoop(CSound* sound) {
  if (sound && !sound->IsPlaying()) sound->Play(0);
}

void StopLoop(CSound* sound) {
  if (sound && sound->IsPlaying()) sound->Stop();
}

}  // namespace

// ---- Starfish ----

void SetStarfishGiver(StarfishGiver giver) { CGameplayContext::Current().m_StarfishGiver = giver; }
StarfishGiver GetStarfishGiver() { return CGameplayContext::Current().m_StarfishGiver; }

// ---- Construction ----

CShipAI::CShipAI(CLayeredSprite* ship, CPlayerController* controller, int32_t shipArt, CPlayfield* playfield)
    : m_Ship(ship), m_Playfield(playfield), m_Controller(controller) {
  ship->AttachAI(this);
  ship->m_Flags &= ~CSprite::kFrozen;
  // The order of the AddLayer calls fixes the layer numbers, so it must match the k...Layer
  // constants. Inserting a layer here shifts all that follow.
  ship->AddLayer(SequenceAt(shipArt));
  ship->AddLayer(SequenceNamed(kShieldSequences[kNormalSizeStep]));
  SetLayerOffset(ship->AddLayer(SequenceNamed("Player Parts/Thrust Left")), kLeftThrusterOffset);
  SetLayerOffset(ship->AddLayer(SequenceNamed("Player Parts/Thrust Right")), kRightThrusterOffset);
  ship->AddLayer(SequenceNamed("RS Small Guns Recoil Left"));
  ship->AddLayer(SequenceNamed("RS Small Guns Recoil Left"));
  ship->AddLayer(SequenceNamed("RS Small Guns"));
  for (uint32_t i = kLeftThrusterLayer; i <= kTopGunLayer; ++i) HideLayer(Layer(i));
  m_CanCatchSound = LoopingCopy("Electric/Can Catch.wav", &m_CanCatchSoundIndex);
  m_HoldSound = LoopingCopy("Electric/Hold.wav", &m_HoldSoundIndex);
}

CShipAI::~CShipAI() {
  // The ship's layers may already be gone (the sprite deletes its layers
  // before its behaviours), so the accessory goes without hiding them.
  delete m_Accessory;
  m_Accessory = nullptr;
  // Left to themselves, the unique_ptrs would delete the copies without the sound device or the
  // sound list being told.
  ReleaseCopy(std::move(m_CanCatchSound), m_CanCatchSoundIndex);
  ReleaseCopy(std::move(m_HoldSound), m_HoldSoundIndex);
}

SpriteLayer* CShipAI::Layer(uint32_t index) const { return m_Ship ? m_Ship->GetLayer(index) : nullptr; }

// ---- Ticks ----

void CShipAI::Update(CSprite* sprite, int32_t reserved) {
  // The return comes before the call to the next behaviour, so an invisible ship also holds back
  // the rest of its chain.
  if (!sprite->HasFlags(CSprite::kVisible)) return;
  sprite->m_Velocity = {0.0f, 0.0f};
  // Must come before Steer, which uses the held ball's pointer without a further check.
  CheckHeldBall();
  if (m_Controller) Steer();
  UpdateLayers();
  // At most one starfish is handed out per tick. Without a giver, or when the giver returns false,
  // the count stays and the next tick tries again.
  if (m_PendingStarfish > 0) {
    StarfishGiver giver = GetStarfishGiver();
    if (giver && giver()) --m_PendingStarfish;
  }
  // Runs after UpdateLayers, so the accessory gets the same 1 - lean that the body layer has just
  // been set to.
  if (m_Accessory) m_Accessory->Update(1.0f - m_Lean);
  if (CSpriteAI* next = GetNext()) next->Update(sprite, reserved);
}

void CShipAI::Steer() {
  CLayeredSprite& ship = *m_Ship;
  float steering = 0.0f;
  CJoystick* joystick = m_Controller->GetJoystick();
  if (joystick && joystick->IsPresent()) {
    joystick->SetDeadZones(0.0f, 0.0f);
    steering = (joystick->GetX() + 1.0f) / 2.0f;
  } else {
    int mouseX = 0, mouseY = 0;
    GetMouse().GetPositionXY(mouseX, mouseY);
    const int32_t width = GetScreenFrame()->GetWidth();
    // Before a screen mode is set there is no width to divide by: the ship
    // stays at the left end rather than going nowhere.
    steering = width > 0 ? static_cast<float>(mouseX) / static_cast<float>(width) : 0.0f;
  }
  if (m_ReversedControls) steering = 1.0f - steering;

  // Example: mouse x 160 on a screen 640 wide gives 0.25, then round(141.75) + 35 = 177. With
  // reversed controls it is 0.75, then round(425.25) + 35 = 460.
  const float x = static_cast<float>(RoundToInt(steering * kSteeringSpan)) + kLeftmostX;
  ship.SetPosition({x, ship.m_Position.y});
  // On the first tick after construction or a full reset, the previous x is taken to be the new
  // one, so the jump to the mouse causes no lag, lean or thrust.
  if (m_LastX == -1.0f) m_LastX = x;

  if (SpriteLayer* shield = Layer(kShieldLayer)) {
    // The shield first stays where it was on the field: when the ship moves 10 pixels right, the
    // offset drops by 10. UpdateLayers then lets it catch up.
    shield->offset.x -= x - m_LastX;
    shield->intOffset.x = static_cast<int32_t>(shield->offset.x);
  }
  if (x != m_LastX) {
    // Moving left lights the right nozzle and leans the body the other way.
    const bool left = x < m_LastX;
    // Animation and sound start only when the thruster is hidden. While it still burns, further
    // movement lets it run on without a restart.
    SpriteLayer* thruster = Layer(left ? kRightThrusterLayer : kLeftThrusterLayer);
    if (thruster && !(thruster->flags & CSprite::kLayerVisible)) {
      thruster->flags |= CSprite::kLayerVisible;
      thruster->cursor.SetPosition(0.0f);
      PlayGameSoundByName("Thrust.wav");
    }
    // UpdateLayers takes back 1/120 in the same tick, so the net change is 7/120 - 1/120 = 0.05:
    // moving right from 0.5 gives 0.55 after one tick.
    m_Lean = left ? std::max(0.0f, m_Lean - kLeanPerTick) : std::min(1.0f, m_Lean + kLeanPerTick);
  }
  m_LastX = x;

  if (m_HeldBall) {
    PlaceHeldBall(ship);
    const Vector2F at = m_HeldBall->m_Position;
    // One number is drawn per tick while a ball is held. Adding or dropping a draw would shift
    // what later users of this generator get.
    const int32_t r = RandomGeneratorB().GetIntInRange(-kHeldJitter, kHeldJitter);
    m_HeldBall->SetPreviousPosition({at.x + static_cast<float>(r), at.y});
  }

  const bool resumeHeld = m_Playfield && m_Playfield->m_ResumeHold > 0.0f;
  // One press has one effect, in this order: launch the held ball, else detonate bombs, else
  // trigger the accessory. The accessory stays quiet when any bomb reports a detonation.
  if (m_Controller->IsButtonDown(kShootButton) && !resumeHeld) {
    if (m_HeldBall) {
      ReleaseBall(&ship);
    } else if (!DetonateBombs() && m_Accessory) {
      m_Accessory->Trigger();
    }
  }
}

void CShipAI::UpdateLayers() {
  CLayeredSprite& ship = *m_Ship;
  SpriteLayer* body = Layer(kBodyLayer);
  // Without a controller only the body sways; the shield, lean and thruster steps below are
  // skipped. The sine's -1..1 is brought to 0..1, so phase 0 gives position 0.5 and phase 0.25
  // gives 1.
  if (!m_Controller) {
    m_SwayPhase += kSwayPhasePerTick;
    // The phase only feeds a sine: keeping it below 1 keeps its precision.
    if (m_SwayPhase >= 1.0f) m_SwayPhase -= 1.0f;
    if (body) body->cursor.SetPosition((FastSin(kTwoPi * m_SwayPhase) + 1.0f) / 2.0f);
    return;
  }

  // The dip falls in equal steps and stops at exactly 0, about 21 ticks for a dip of 3.5, while
  // the sideways lag shrinks by a share of itself.
  if (SpriteLayer* shield = Layer(kShieldLayer)) {
    if (shield->offset.y > 0.0f)
      shield->offset.y = shield->offset.y < kDipRecoveryPerTick ? 0.0f : shield->offset.y - kDipRecoveryPerTick;
    shield->offset.x *= kLagKeptPerTick;
    shield->intOffset = {static_cast<int32_t>(shield->offset.x), static_cast<int32_t>(shield->offset.y)};
  }

  // The min and max stop the return at 0.5 exactly, so the lean does not swing back and forth
  // around the middle.
  if (m_Lean > 0.5f) {
    m_Lean = std::max(0.5f, m_Lean - kLeanReturnPerTick);
  } else if (m_Lean < 0.5f) {
    m_Lean = std::min(0.5f, m_Lean + kLeanReturnPerTick);
  }

  const float x = ship.m_Position.x;
  const float y = ship.m_Position.y;
  // A previous x of its own is needed because Steer has already set m_LastX to the new x. The
  // first update measures a movement of 0.
  if (!m_HasLayerX) {
    m_LayerX = x;
    m_HasLayerX = true;
  }
  const float dx = x - m_LayerX;
  m_LayerX = x;

  SpriteLayer* left = Layer(kLeftThrusterLayer);
  if (left && (left->flags & CSprite::kLayerVisible)) {
    // On the tick the animation ends, the thruster is hidden and emits nothing.
    if (left->cursor.AdvanceOnce()) {
      left->flags &= ~CSprite::kLayerVisible;
    } else {
      // Only movement to the right counts. With dx 10 the burst is centred at x - 17 + 5 = x - 12
      // with factor 2.8; if the ship has turned back while the flame still shows, f is 0 and the
      // factor 1.
      const float f = std::max(dx, 0.0f);
      EmitThrust({x - kNozzleX + f / 2.0f, y + kNozzleY}, f, kPi, 1.0f + kThrustCountPerPixel * f);
    }
  }
  SpriteLayer* right = Layer(kRightThrusterLayer);
  if (right && (right->flags & CSprite::kLayerVisible)) {
    if (right->cursor.AdvanceOnce()) {
      right->flags &= ~CSprite::kLayerVisible;
    } else {
      // The mirror case: g is 0 or negative, so it is negated for the width and subtracted in the
      // factor. With dx -10 the centre is x + 12 and the factor again 2.8.
      const float g = std::min(dx, 0.0f);
      EmitThrust({x + kNozzleX + g / 2.0f, y + kNozzleY}, -g, 0.0f, 1.0f - kThrustCountPerPixel * g);
    }
  }

  if (body) body->cursor.SetPosition(1.0f - m_Lean);
  if (SpriteLayer* shield = Layer(kShieldLayer)) {
    // ExpandShield, ShrinkShield and Reset change only the number; the shield takes on the
    // matching sequence here, on the next tick of a steered ship.
    CSequence* sequence = SequenceNamed(GetShieldSequenceName(m_SizeStep));
    if (shield->cursor.GetSequence() != sequence) shield->cursor.SetSequence(sequence);
    shield->cursor.AdvanceLooping();
  }
}

void CShipAI::EmitThrust(Vector2F position, float halfWidth, float angle, float countFactor) {
  CPlayfield* playfield = m_Playfield;
  if (!playfield) return;
  auto& generators = GetParticleGeneratorList();
  const int32_t index = generators.VirtualArray_Find("Ship Thruster");
  if (index < 0) return;
  CParticleGeneratorInfo* generator = generators.GetItem(index);
  if (!generator) return;
  // The burst's count alone is scaled; the catalog item keeps its own.
  const int32_t particles = generator->m_Particles;
  // The catalog item is shared, so its count must be put back right after the spawn, with no
  // return in between. A count of 10 with factor 2.8 becomes 28 for this burst.
  generator->m_Particles = RoundToInt(static_cast<float>(particles) * countFactor);
  playfield->SpawnSparks(position, halfWidth, kThrustHalfHeight, angle, *generator, &playfield->m_EffectList);
  generator->m_Particles = particles;
}

bool CShipAI::DetonateBombs() {
  if (!m_Playfield) return false;
  bool detonated = false;
  // Detonate stands left of the || so that it is called for each bomb. The other way round, the
  // first success would keep the remaining bombs from being told.
  for (CSprite* ball = m_Playfield->m_BallList.GetHead(); ball; ball = ball->m_Next)
    if (CShipBombLink* bomb = BombOf(ball)) detonated = bomb->Detonate() || detonated;
  return detonated;
}

// Compares addresses only and never looks into the held ball, which may already be deleted.
// Without a playfield there is no list to check, and the pointer stays.
void CShipAI::CheckHeldBall() {
  if (!m_HeldBall || !m_Playfield) return;
  for (CSprite* ball = m_Playfield->m_BallList.GetHead(); ball; ball = ball->m_Next)
    if (ball == m_HeldBall) return;
  m_HeldBall = nullptr;
}

// Needs a held ball. With the ship at x 300, a lag of -5 and a held offset of 20, the ball goes to
// x 315.
void CShipAI::PlaceHeldBall(CSprite& ship) {
  const Vector2F shield = GetShieldOffset();
  m_HeldBall->SetPosition(
      {ship.m_Position.x + m_HeldOffset.x + shield.x, ship.m_Position.y + m_HeldOffset.y + shield.y});
}

void CShipAI::CheckDeterminism() {
  CheckDeterminismFloat(m_LastX);
  CheckDeterminismValue(static_cast<uint32_t>(m_SizeStep));
  CheckDeterminismFloat(m_Lean);
  CheckDeterminismValue(m_Catch ? 1u : 0u);
  CheckDeterminismValue(static_cast<uint32_t>(m_BombCharger));
  CheckDeterminismFloat(m_HeldOffset.x);
  CheckDeterminismFloat(m_HeldOffset.y);
  CheckDeterminismValue(m_PendingStarfish);
  CheckDeterminismValue(m_ReversedControls);
  if (CSpriteAI* next = GetNext()) next->CheckDeterminism();
}

// ---- Drawing ----

void CShipAI::DrawAfter(CSprite*, CFrameInterface& target) {
  DrawCatchField(target);
  DrawCharger(target);
  const Color arc(kArcRed, kArcGreen, kArcBlue, 255);
  const Vector2F at = m_Ship->m_Position;
  const Vector2F shield = GetShieldOffset();
  const float spread = GetElectricHalfSpread(m_SizeStep);
  // One arc per side. The start follows the ship and the end follows the shield, so an arc
  // stretches as the shield lags. At size step 2, a ship at (300, 400) with no offset gets its
  // left arc from (288, 390) to (284, 384).
  for (const float side : {-1.0f, 1.0f}) {
    DrawLightning(target, {at.x + kShieldArcX * side, at.y + kShieldArcY},
                  {at.x + shield.x + side * spread, at.y + shield.y + kElectricHeight}, arc, 1);
  }
}

void CShipAI::DrawCatchField(CFrameInterface& target) {
  // Reset only clears the catch flag; the loops fall silent here, at the next draw.
  if (!m_Catch) {
    StopLoop(m_CanCatchSound.get());
    StopLoop(m_HoldSound.get());
    return;
  }
  const Color arc(kArcRed, kArcGreen, kArcBlue, 255);
  const Vector2F at = m_Ship->m_Position;
  const Vector2F shield = GetShieldOffset();
  const float spread = GetElectricHalfSpread(m_SizeStep);
  const Vector2F left{at.x + shield.x - spread, at.y + shield.y + kElectricHeight};
  const Vector2F right{at.x + shield.x + spread, at.y + shield.y + kElectricHeight};
  bool near = false;
  if (m_Playfield) {
    for (CSprite* ball = m_Playfield->m_BallList.GetHead(); ball; ball = ball->m_Next) {
      // The limit is 90 pixels squared; a ball at exactly 90 is already outside.
      if (ball->DistanceSquaredTo(*m_Ship) >= kCatchFieldRangeSquared) continue;
      near = true;
      DrawLightning(target, left, ball->m_Position, arc, 2);
      DrawLightning(target, right, ball->m_Position, arc, 2);
    }
  }
  // The two loops exclude each other: the hold sound while a ball is near, else the can-catch
  // sound. Only in the second case does an arc join the two emitters.
  if (near) {
    StopLoop(m_CanCatchSound.get());
    StartLoop(m_HoldSound.get());
  } else {
    StartLoop(m_CanCatchSound.get());
    StopLoop(m_HoldSound.get());
    DrawLightning(target, right, left, arc, 4);
  }
}

void CShipAI::DrawCharger(CFrameInterface& target) {
  CShipChargerLink* charger = ChargerAt(m_BombCharger);
  if (!charger) return;
  const ShipChargerLook look = charger->GetChargerLook();
  const Vector2F shield = GetShieldOffset();
  const Vector2F at{m_Ship->m_Position.x + look.overlayPosition.x + shield.x,
                    m_Ship->m_Position.y + look.overlayPosition.y + shield.y};
  // Picture and arcs share the rounded point, so the arcs start where the overlay is drawn. A
  // charger without an overlay still gets its arcs.
  const int32_t x = RoundToInt(at.x), y = RoundToInt(at.y);
  if (look.overlay && look.overlay->GetFrameCount() > 0)
    if (CFrame* frame = look.overlay->GetFrame(0)) target.BlitAt(*frame, x, y, look.overlay->GetBlitType());
  if (!m_Playfield) return;
  const float range = look.length * look.length;
  const Vector2F from{static_cast<float>(x), static_cast<float>(y)};
  for (CSprite* ball = m_Playfield->m_BallList.GetHead(); ball; ball = ball->m_Next) {
    CShipBombLink* bomb = BombOf(ball);
    // Arcs go only to bombs not yet charged and nearer than the look's length. Both sides are
    // squared, so a length of 100 is tested as 10000.
    if (!bomb || bomb->IsCharged() || ball->DistanceSquaredTo(*m_Ship) >= range) continue;
    DrawLightning(target, from, ball->m_Position, look.colour, look.lines);
  }
}

// ---- Resets and power-ups ----

void CShipAI::Reset(CSprite*, bool keepBall) {
  // With keepBall the ball, the lean, the dip and the bomb charger carry over. Otherwise the ball
  // is just forgotten, without a launch, and the -1 makes Steer start afresh.
  if (!keepBall) {
    m_HeldBall = nullptr;
    m_LastX = -1.0f;
    if (SpriteLayer* shield = Layer(kShieldLayer)) {
      shield->offset.y = 0.0f;
      shield->intOffset.y = 0;
    }
    m_Lean = 0.5f;
    m_BombCharger = -1;
  }
  m_Catch = false;
  m_SizeStep = kNormalSizeStep;
  // Going through SetAccessory also hides the gun layers, which deleting the accessory alone would
  // leave showing.
  SetAccessory(nullptr);
}

int32_t CShipAI::ExpandShield() {
  if (m_SizeStep < kMaxSizeStep) ++m_SizeStep;
  return m_SizeStep;
}

int32_t CShipAI::ShrinkShield() {
  if (m_SizeStep > kMinSizeStep) --m_SizeStep;
  return m_SizeStep;
}

bool CShipAI::EnableCatch() {
  const bool was = m_Catch;
  m_Catch = true;
  return was;
}

// The new accessory must not be the current one, which is deleted before the new pointer is
// stored. Attach the new one after this call: replacing an old accessory hides the gun layers and
// would hide guns already shown.
void CShipAI::SetAccessory(CShipAccessory* accessory) {
  if (m_Accessory) {
    for (uint32_t i = kLeftGunLayer; i <= kTopGunLayer; ++i)
      if (SpriteLayer* layer = Layer(i)) layer->flags &= ~CSprite::kLayerVisible;
    delete m_Accessory;
  }
  m_Accessory = accessory;
}

void CShipAI::SetShipArt(int32_t shipArt) {
  if (SpriteLayer* body = Layer(kBodyLayer)) body->cursor.SetSequence(SequenceAt(shipArt));
}

// ---- Balls ----

bool CShipAI::TryCatch(CSprite* ship, CSprite* ball) {
  CBallAI* ballAI = BallOf(ball);
  // Stands before the catch tests, so touching the ship recharges a ball even with the catch off
  // or another ball held.
  if (CShipChargerLink* charger = ChargerAt(m_BombCharger); charger && ballAI) charger->RechargeBall(*ballAI);
  if (!m_Catch || !ballAI) return false;
  // Either form of a pressed button prevents the catch; without a controller it counts as not
  // pressed.
  const bool shootHeld =
      m_Controller && (m_Controller->IsButtonDown(kShootButton) || m_Controller->WasButtonRawDown(kShootButton));
  // ReleaseBall clears the has-bounced flag, so a ball just launched is not caught again while it
  // still touches the ship.
  if (m_HeldBall || shootHeld || !ballAI->m_HasBounced || ballAI->m_Free) return false;
  Catch(ship, ball, false);
  StopLoop(m_CanCatchSound.get());
  GetSoundList().PlayByName("Electric/Catch.wav");
  return true;
}

void CShipAI::Catch(CSprite* ship, CSprite* ball, bool defaultOffset) {
  m_HeldBall = ball;
  ball->m_Velocity = {0.0f, 0.0f};
  if (CBallAI* ballAI = BallOf(ball)) ballAI->SetHeldSpin();
  const Vector2F shield = GetShieldOffset();
  // Measured from the shield, not the ship, so that PlaceHeldBall puts the ball back where it was:
  // ship 300, lag -5 and ball 310 give 15, and 300 + 15 - 5 = 310.
  m_HeldOffset = defaultOffset ? kDefaultHeldOffset
                               : Vector2F{ball->m_Position.x - (ship->m_Position.x + shield.x),
                                          ball->m_Position.y - (ship->m_Position.y + shield.y)};
  PlaceHeldBall(*ship);
  // The lift goes into the held offset, so later ticks keep it. A default offset of -23 that needs
  // three steps stays at -26.
  for (int32_t step = 0; step < kMaxLiftSteps && ball->OverlapsPixels(*ship); ++step) {
    m_HeldOffset.y -= 1.0f;
    PlaceHeldBall(*ship);
  }
}

void CShipAI::ReleaseBall(CSprite* ship) {
  if (!m_HeldBall) return;
  // A held sprite without a CBallAI is let go without a launch.
  if (CBallAI* ballAI = BallOf(m_HeldBall)) {
    ballAI->m_HasBounced = 0;
    ballAI->LaunchFromShip(ship);
  }
  m_HeldBall = nullptr;
}

void CShipAI::OnBallHit(CSprite&, CSprite& ball) {
  SpriteLayer* shield = Layer(kShieldLayer);
  if (!shield) return;
  CBallAI* ballAI = BallOf(&ball);
  const float dip = ballAI && ballAI->m_Small ? kSmallBallDip : kBallDip;
  // Hits add up until the limit: three normal hits with no recovery between give 3.5, 7 and then
  // 10 instead of 10.5.
  shield->offset.y = std::min(kMaxDip, shield->offset.y + dip);
  shield->intOffset.y = static_cast<int32_t>(shield->offset.y);
}

// ---- Geometry ----

float CShipAI::GetCentreX(CSprite* ship) const { return ship->m_Position.x + GetShieldOffset().x; }

Vector2F CShipAI::GetShieldOffset() const {
  SpriteLayer* shield = Layer(kShieldLayer);
  return shield ? shield->offset : Vector2F{0.0f, 0.0f};
}

float CShipAI::GetElectricHalfSpread(int32_t sizeStep) {
  // The clamp keeps the index inside the table: -1 reads step 0 and 9 reads step 4.
  return kElectricHalfSpreads[std::clamp(sizeStep, kMinSizeStep, kMaxSizeStep)];
}

const char* CShipAI::GetShieldSequenceName(int32_t sizeStep) {
  return kShieldSequences[std::clamp(sizeStep, kMinSizeStep, kMaxSizeStep)];
}

// ---- Access ----

CShipAI* GetShipAI() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* ship = playfield ? playfield->m_ShipList.GetHead() : nullptr;
  return ship ? dynamic_cast<CShipAI*>(ship->GetAI()) : nullptr;
}

void RegisterShipClasses() {
  RegisterClassInfo(&CShipAI::SGetClassInfo);
  RegisterClassInfo(&CShipAccessory::SGetClassInfo);
  // The result is dropped; the call is made so that the lightning record's handler gets
  // registered.
  GetLightningStreamHandler();
}
