/*
 * Turns a brick placed in the round into a small free ball once the round is laid. The style sheet
 * supplies the image shown until then and the default outlines, while the brick supplies an angle
 * and a speed. InitAppearance dresses the brick's own sprite; OnRoundLaid later takes the position
 * from that sprite, builds a second sprite with a ball AI on it and kills the first.
 * GetStartingVelocity converts the saved units into motion per tick.
 */
#include "bricks/special/brick_trapped_ball.h"

#include "bricks/brick_info.h"
#include "foundation/text/localization.h"
#include "game/ball/ball_ai.h"
#include "game/collision/polygon2d_property.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// Pi / 180: 45 degrees become about 0.785 radians.
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetTrappedBall

IMPLEMENT_CLASS_INFO(CBrickStyleSheetTrappedBall, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetTrappedBall::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Editor Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheetTrappedBall, m_EditorSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  SetOutlineDefaults(info, Polygon2D::CenteredRectangle(11.0f, 11.0f), Polygon2D::CenteredRectangle(12.0f, 12.0f));
}

// The sequence is copied whatever the record's type is; the return value tells the caller whether
// the record really describes this brick.
bool CBrickStyleSheetTrappedBall::InitFromBrickInfo(const CBrickInfo& info) {
  m_EditorSequence = info.m_PrimarySequence;
  CBrickStyleSheet::InitFromBrickInfo(info);
  return info.m_BrickType == kBrickInfoTrappedBall;
}

CClassInfo* CBrickStyleSheetTrappedBall::GetBrickClass() const { return CBrickTrappedBall::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickTrappedBall

IMPLEMENT_CLASS_INFO(CBrickTrappedBall, CBrickBase, 0.0f)
void CBrickTrappedBall::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("Starting Angle", "degrees", PROPERTY_FIELD(CBrickTrappedBall, m_StartingAngle),
                                      EDIT_EDITABLE, 45.0f, nullptr, 0.0f, 360.0f));
  info.AddProperty(new CIntProperty("Starting Speed", "pixels/sec", PROPERTY_FIELD(CBrickTrappedBall, m_StartingSpeed),
                                    EDIT_EDITABLE, 200, nullptr, 50, 520));
}

CString CBrickTrappedBall::GetTypeDisplayName() { return GetGameplayText(GameplayText::kTrappedBallName); }

CClassInfo* CBrickTrappedBall::GetStyleSheetClass() { return CBrickStyleSheetTrappedBall::SGetClassInfo(); }

void CBrickTrappedBall::InitAppearance() {
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  auto* sheet = dynamic_cast<CBrickStyleSheetTrappedBall*>(GetStyleSheet());
  if (!sprite) return;
  // Without a style sheet of this class the layer falls back to sequence 0.
  sprite->AddLayer(GetSequenceList().GetItem(sheet ? sheet->m_EditorSequence : 0));
}

Vector2F CBrickTrappedBall::GetStartingVelocity() const {
  // The division by 60 turns pixels per second into pixels per tick: the default 200 gives about
  // 3.33, which at 45 degrees becomes about (2.36, 2.36).
  const Vector2F speed{static_cast<float>(m_StartingSpeed) / 60.0f, 0.0f};
  return RotateVector(speed, m_StartingAngle * kDegreesToRadians);
}

void CBrickTrappedBall::OnRoundLaid() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* brickSprite = GetSprite();
  // Tested before anything is allocated, so leaving here keeps the brick as it was.
  if (!playfield || !brickSprite) return;
  auto* sprite = new CLayeredSprite();
  sprite->m_Position = brickSprite->m_Position;
  sprite->m_IntPosition = brickSprite->m_IntPosition;
  // Previous and current position start out equal, so the new sprite shows no movement before its
  // first tick.
  sprite->SetPreviousPosition(brickSprite->m_Position);
  auto* ball = new CBallAI();
  ball->Init(sprite, nullptr, true);
  sprite->m_Velocity = GetStartingVelocity();
  ball->m_Free = 1;
  ball->MakeSmall();
  playfield->m_FreeBallList.Add(sprite);
  // The brick leaves without its destroyed behaviour: it became the ball.
  brickSprite->Kill();
}
