/*
 * Turns brick hits and brick destruction into new balls. In the ball factory a hit reaches
 * GetHitResponse, which calls GenerateBall; that spends one of m_BallsLeft, starts the make image
 * and sets m_Making. Animate clears the flag once the image has run out, so the length of the
 * image sets how soon the next hit counts. The floating ball splits the work: GetHitResponse
 * stores a velocity and OnDestroyed uses it later. Both end in ReleaseBallAt. InitAppearance has
 * to run before the first hit, since m_BallsLeft starts at 0 and that hit would break the factory.
 */
#include "bricks/factories/brick_ball_factory.h"

#include <algorithm>
#include <cmath>

#include "app/sound/sound_list.h"
#include "foundation/text/localization.h"
#include "game/ball/ball_ai.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// Accepts null, so the head of an empty ball list can be passed straight in. The result is also
// null when the sprite's AI is not a ball.
CBallAI* BallOf(CSprite* sprite) { return sprite ? dynamic_cast<CBallAI*>(sprite->GetAI()) : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// Releasing balls

CLayeredSprite* ReleaseBallAt(CSprite& sprite, Vector2F velocity) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield) return nullptr;
  CLayeredSprite* ball = playfield->AddBall();
  if (!ball) return nullptr;
  ball->m_Position = sprite.m_Position;
  ball->m_IntPosition = sprite.m_IntPosition;
  ball->RememberPosition();
  CBallAI* behaviour = BallOf(ball);
  // The length of the velocity becomes the ball's base speed, so the two agree: (3, -4) gives a
  // base speed of 5.
  if (velocity.x != 0.0f || velocity.y != 0.0f) {
    if (behaviour) behaviour->m_BaseSpeed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    ball->m_Velocity = velocity;
  } else {
    // Negative y is up. The ball keeps the base speed it came with; without a ball AI there is no
    // speed to take and the velocity is zero.
    ball->m_Velocity = Vector2F{0.0f, behaviour ? -behaviour->m_BaseSpeed : 0.0f};
  }
  return ball;
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetBallFactory

IMPLEMENT_CLASS_INFO(CBrickStyleSheetBallFactory, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetBallFactory::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Number of Balls to Generate",
                                    PROPERTY_FIELD(CBrickStyleSheetBallFactory, m_BallsToGenerate), EDIT_EDITABLE, 5));
  info.AddProperty(new CItemReferenceProperty(
      "Generate Sound", PROPERTY_FIELD(CBrickStyleSheetBallFactory, m_GenerateSound), GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty(
      "Generate Seq", PROPERTY_FIELD(CBrickStyleSheetBallFactory, m_GenerateSequence), GetSequenceList, EDIT_EDITABLE));
}

CClassInfo* CBrickStyleSheetBallFactory::GetBrickClass() const { return CBrickBallFactory::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickBallFactory

IMPLEMENT_CLASS_INFO(CBrickBallFactory, CBrickBasicDestructible, 0.0f)
void CBrickBallFactory::DeclareProperties(CClassInfo&) {}

CString CBrickBallFactory::GetTypeDisplayName() { return GetGameplayText(GameplayText::kBallFactoryName); }

CClassInfo* CBrickBallFactory::GetStyleSheetClass() { return CBrickStyleSheetBallFactory::SGetClassInfo(); }

CBrickStyleSheetBallFactory* CBrickBallFactory::GetBallFactoryStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetBallFactory*>(GetStyleSheet());
}

void CBrickBallFactory::InitAppearance() {
  CBrickBasicDestructible::InitAppearance();
  CBrickStyleSheetBallFactory* sheet = GetBallFactoryStyleSheet();
  // A count of 0 or below would never come back to 0: the factory would
  // release a ball at every hit and never break.
  m_BallsLeft = std::max(1, sheet ? sheet->m_BallsToGenerate : 1);
}

void CBrickBallFactory::Animate() {
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  if (!layer) return;
  if (!m_Making) {
    layer->cursor.AdvanceLooping();
    return;
  }
  // Until the make sequence has ended, this returns with m_Making still set, and GetHitResponse
  // keeps answering kHitNothing.
  if (!layer->cursor.AdvanceOnce()) return;
  if (CBrickStyleSheetBallFactory* sheet = GetBallFactoryStyleSheet())
    layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  layer->cursor.SetRandomPosition();
  m_Making = 0;
}

int32_t CBrickBallFactory::GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) {
  if (m_Making) return kHitNothing;
  GenerateBall(hitter, contactNormal);
  // GenerateBall has already lowered the count. With 5 balls the first four counted hits leave 4,
  // 3, 2 and 1 and answer kHitDamaged; the fifth leaves 0 and answers kHitDestroy.
  return m_BallsLeft <= 0 ? kHitDestroy : kHitDamaged;
}

void CBrickBallFactory::GenerateBall(CHitterOfBricks* hitter, Vector2F contactNormal) {
  --m_BallsLeft;
  CBrickStyleSheetBallFactory* sheet = GetBallFactoryStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr; layer && sheet) {
    layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_GenerateSequence));
    layer->cursor.SetPosition(0.0f);
  }
  m_Making = 1;
  if (sheet) PlayGameSound(sheet->m_GenerateSound);
  // Without a layered sprite there is no position to release a ball at; the count, the flag and
  // the sound have been dealt with by then.
  if (!sprite) return;

  // A hitter that is not a ball has no base speed to lend, so the ball at the head of the
  // playfield's list stands in for it.
  CBallAI* reference = dynamic_cast<CBallAI*>(hitter);
  if (!reference) {
    CPlayfield* playfield = CPlayfield::GetInstance();
    reference = playfield ? BallOf(playfield->m_BallList.GetHead()) : nullptr;
  }
  // The normal points from the struck surface towards the hitter: the new
  // ball leaves on the far side.
  Vector2F velocity = contactNormal * -1.0f;
  // A ball of speed 6 striking from below has the normal (0, 1), which gives (0, -6): the new ball
  // leaves upwards. A zero normal stays zero here and makes ReleaseBallAt choose its straight-up
  // case.
  if (reference) velocity = velocity * reference->m_BaseSpeed;
  ReleaseBallAt(*sprite, velocity);
}

// ---------------------------------------------------------------------------
// Floating Ball

IMPLEMENT_CLASS_INFO(CBrickStyleSheetFloatingBall, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetFloatingBall::DeclareProperties(CClassInfo&) {}

CClassInfo* CBrickStyleSheetFloatingBall::GetBrickClass() const { return CBrickFloatingBall::SGetClassInfo(); }

IMPLEMENT_CLASS_INFO(CBrickFloatingBall, CBrickBasicDestructible, 0.0f)
void CBrickFloatingBall::DeclareProperties(CClassInfo&) {}

CString CBrickFloatingBall::GetTypeDisplayName() { return GetGameplayText(GameplayText::kFloatingBallName); }

CClassInfo* CBrickFloatingBall::GetStyleSheetClass() { return CBrickStyleSheetFloatingBall::SGetClassInfo(); }

int32_t CBrickFloatingBall::GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) {
  // The velocity is only kept here, because the ball is released in OnDestroyed. Other hitters
  // leave the stored value as it is.
  if (auto* ball = dynamic_cast<CBallAI*>(hitter)) m_ReleaseVelocity = contactNormal * -ball->m_BaseSpeed;
  return kHitDestroy;
}

int32_t CBrickFloatingBall::OnDestroyed(CBrickDestroyInfo& info) {
  // The base behaviour runs first and its result is the answer. The sprite is fetched after it and
  // checked, so with no sprite no ball is released.
  const int32_t result = CBrickBasicDestructible::OnDestroyed(info);
  if (CSprite* sprite = GetSprite()) ReleaseBallAt(*sprite, m_ReleaseVelocity);
  return result;
}
