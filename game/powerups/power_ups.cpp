/*
 * Carries out the catches that change the balls' speed, number or kind, add a life or alter the
 * ship, and registers the power-up classes. An effect runs ApplyCommon, then reaches the balls
 * through the playfield's list or the ship through GetTargetShip, and does nothing more where
 * these are missing. Normal balls, small balls and the ship reset are withheld in a won round; the
 * speed, split, life and other ship effects are not.
 */
#include "game/powerups/power_ups.h"

#include "game/ball/ball_ai.h"
#include "game/game_sound.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_bomb.h"
#include "game/powerups/power_up_equipment.h"
#include "game/powerups/power_up_text.h"
#include "game/ship/ship_ai.h"
#include "game/sprites/sprite.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/numeric_properties.h"

namespace {

// Each ball behaviour of the playfield's ball list, in list order; none
// without a playfield.
template <class Action>
void ForEveryBall(CPlayfield* playfield, Action action) {
  if (!playfield) return;
  // The next link is read after the action has run, so an action must leave the current sprite
  // alive and in this list. Balls it appends at the end would be visited as well.
  for (CSprite* sprite = playfield->m_BallList.GetHead(); sprite; sprite = sprite->m_Next)
    if (auto* ball = dynamic_cast<CBallAI*>(sprite->GetAI())) action(*ball);
}

// The slow and fast power-ups' shared effect.
void ChangeBallSpeed(CPlayfield* playfield, float factor) {
  // Started once per catch, even when there is no ball whose speed could change.
  GetGameShell().StartSpeedChangeAnimation();
  ForEveryBall(playfield, [factor](CBallAI& ball) { ball.SpeedUp(factor); });
}

}  // namespace

// The target may be missing, have no behaviour or have one that is not a ship's; each case gives
// null, since dynamic_cast of null is null. Callers must test the answer.
CShipAI* GetTargetShip(const PowerUpApplyContext& context) {
  return context.target ? dynamic_cast<CShipAI*>(context.target->GetAI()) : nullptr;
}

// ---------------------------------------------------------------------------
// Speed

IMPLEMENT_CLASS_INFO(CPowerUpSlow, CPowerUpBase, 0.0f)
void CPowerUpSlow::DeclareProperties(CClassInfo& info) {
  // A plain factor in spite of the "%" unit: the default reaches SpeedUp as 0.74, not as 74. The
  // range ends at 1.0, where that of CPowerUpFast begins, which keeps the two effects apart.
  info.AddProperty(new CFloatProperty("New Speed", "%", PROPERTY_FIELD(CPowerUpSlow, m_NewSpeed), EDIT_EDITABLE, 0.74f,
                                      nullptr, 0.1f, 1.0f));
}

void CPowerUpSlow::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  ChangeBallSpeed(context.playfield, m_NewSpeed);
}

IMPLEMENT_CLASS_INFO(CPowerUpFast, CPowerUpBase, 0.0f)
void CPowerUpFast::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("New Speed", "%", PROPERTY_FIELD(CPowerUpFast, m_NewSpeed), EDIT_EDITABLE, 1.35f,
                                      nullptr, 1.0f, 3.0f));
}

void CPowerUpFast::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  ChangeBallSpeed(context.playfield, m_NewSpeed);
}

// ---------------------------------------------------------------------------
// Balls and lives

IMPLEMENT_CLASS_INFO(CPowerUpSplitBall, CPowerUpBase, 0.0f)
void CPowerUpSplitBall::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("New Ball Count", "Balls", PROPERTY_FIELD(CPowerUpSplitBall, m_NewBallCount),
                                    EDIT_EDITABLE, 3, nullptr, 2, 9999));
}

void CPowerUpSplitBall::ApplyEffect(const PowerUpApplyContext& context) {
  CPlayfield* playfield = context.playfield;
  // Looked up before the common part, because whether there is a ball decides which sound that
  // part is given.
  CSprite* first = playfield ? playfield->m_BallList.GetHead() : nullptr;
  if (!first) {
    // Nothing to split: the catch still pays, with the score sound.
    ApplyCommon(context, EPowerUpSound::kScore);
    return;
  }
  ApplyCommon(context, EPowerUpSound::kActivation);
  PlayGameSoundByName("Multiply 8.wav");
  // Only the first ball in the list is split, however many are in play. If the head has another
  // behaviour, the sounds have been requested but nothing is split.
  if (auto* ball = dynamic_cast<CBallAI*>(first->GetAI())) ball->Split(m_NewBallCount, -1, 0);
}

IMPLEMENT_CLASS_INFO(CPowerUpExtraBall, CPowerUpBase, 0.0f)
void CPowerUpExtraBall::DeclareProperties(CClassInfo&) {}

void CPowerUpExtraBall::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (CPlayfield* playfield = context.playfield) playfield->AddLife();
}

IMPLEMENT_CLASS_INFO(CPowerUpNormalBall, CPowerUpBase, 0.0f)
void CPowerUpNormalBall::DeclareProperties(CClassInfo&) {}

void CPowerUpNormalBall::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  // Tested after the common part, so a catch in a won round still gets that and only the balls are
  // left as they are.
  if (IsRoundWon(context)) return;
  ForEveryBall(context.playfield, [](CBallAI& ball) { ball.MakeNormal(); });
}

IMPLEMENT_CLASS_INFO(CPowerUpSmallBall, CPowerUpBase, 0.0f)
void CPowerUpSmallBall::DeclareProperties(CClassInfo&) {}

void CPowerUpSmallBall::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (IsRoundWon(context)) return;
  ForEveryBall(context.playfield, [](CBallAI& ball) { ball.MakeSmall(); });
}

// ---------------------------------------------------------------------------
// The ship

IMPLEMENT_CLASS_INFO(CPowerUpShrinkPaddle, CPowerUpBase, 0.0f)
void CPowerUpShrinkPaddle::DeclareProperties(CClassInfo&) {}

void CPowerUpShrinkPaddle::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  // The ship effects act on the sprite named as the catch's target, not on a ship looked up in the
  // playfield.
  if (CShipAI* ship = GetTargetShip(context)) ship->ShrinkShield();
}

IMPLEMENT_CLASS_INFO(CPowerUpExpandPaddle, CPowerUpBase, 0.0f)
void CPowerUpExpandPaddle::DeclareProperties(CClassInfo&) {}

void CPowerUpExpandPaddle::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (CShipAI* ship = GetTargetShip(context)) ship->ExpandShield();
}

IMPLEMENT_CLASS_INFO(CPowerUpBallCatcher, CPowerUpBase, 0.0f)
void CPowerUpBallCatcher::DeclareProperties(CClassInfo&) {}

void CPowerUpBallCatcher::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (CShipAI* ship = GetTargetShip(context)) ship->EnableCatch();
}

IMPLEMENT_CLASS_INFO(CPowerUpNormalShip, CPowerUpBase, 0.0f)
void CPowerUpNormalShip::DeclareProperties(CClassInfo&) {}

void CPowerUpNormalShip::ApplyEffect(const PowerUpApplyContext& context) {
  ApplyCommon(context, EPowerUpSound::kActivation);
  if (IsRoundWon(context)) return;
  CShipAI* ship = GetTargetShip(context);
  if (!ship) return;
  // Release comes before Reset, so the ball is let go while the ship is still as the catch found
  // it. Both calls take the ship's sprite, which cannot be null once GetTargetShip has answered.
  ship->ReleaseBall(context.target);
  // Keeping the ball keeps the bomb charger too.
  ship->Reset(context.target, true);
}

IMPLEMENT_CLASS_INFO(CPowerUpBigGun, CPowerUpBase, 0.0f)
void CPowerUpBigGun::DeclareProperties(CClassInfo&) {}

// ---------------------------------------------------------------------------
// Registration

void RegisterPowerUpClasses() {
  // Passes the address of each SGetClassInfo function, not a record. Bases stand before the
  // classes derived from them, such as CPowerUpAddAccessoryToShip before CPowerUpGunBallSplitter;
  // a new power-up class needs its own line here.
  RegisterClassInfo(&CPowerUpBase::SGetClassInfo);
  RegisterClassInfo(&CPowerUpSlow::SGetClassInfo);
  RegisterClassInfo(&CPowerUpFast::SGetClassInfo);
  RegisterClassInfo(&CPowerUpSplitBall::SGetClassInfo);
  RegisterClassInfo(&CPowerUpExtraBall::SGetClassInfo);
  RegisterClassInfo(&CPowerUpShrinkPaddle::SGetClassInfo);
  RegisterClassInfo(&CPowerUpExpandPaddle::SGetClassInfo);
  RegisterClassInfo(&CPowerUpBallCatcher::SGetClassInfo);
  RegisterClassInfo(&CPowerUpNormalShip::SGetClassInfo);
  RegisterClassInfo(&CPowerUpNormalBall::SGetClassInfo);
  RegisterClassInfo(&CPowerUpSmallBall::SGetClassInfo);
  RegisterClassInfo(&CPowerUpBigGun::SGetClassInfo);
  RegisterClassInfo(&CPowerUpAddPlugInToBall::SGetClassInfo);
  RegisterClassInfo(&CPowerUpAddAccessoryToShip::SGetClassInfo);
  RegisterClassInfo(&CPowerUpGunBallSplitter::SGetClassInfo);
  RegisterClassInfo(&CPowerUpBombBall::SGetClassInfo);
  RegisterClassInfo(&CPowerUpSaftyBumper::SGetClassInfo);
  RegisterClassInfo(&CPowerUpBomb::SGetClassInfo);
  // Not a power-up, but registered with them: GetPowerUpTextDisplayOptions looks for an object of
  // this class in the general object list.
  RegisterClassInfo(&CPowerUpTextDisplayOptions::SGetClassInfo);
  RegisterClassInfo(&CPrintPowerUpTextAI::SGetClassInfo);
}
