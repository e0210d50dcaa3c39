/*
 * Turns a hit, an acid touch or a hard push into a slide at constant velocity. All three go
 * through StartSliding, which gets a direction from GetSlideDirection, changes the image, plays
 * the sound and sets m_Velocity and m_Moving; Animate then moves the brick by that velocity on
 * each call. m_Moving is the shared switch: Push, OnPushed and OnDelayedDestroy read it to tell a
 * resting brick from a sliding one, and InitAppearance clears it. The sheet supplies direction,
 * effects and the shove option, the brick its speed.
 */
#include "bricks/moving/brick_rail.h"

#include <cmath>

#include "app/sound/sound_list.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/math/fast_math.h"
#include "foundation/text/localization.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/colour/color.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// A new row also needs a case in GetSlideDirection and DrawInEditor; without one it slides left
// there and shows the sweeping arrow in the editor.
const StaticTableRow kDirectionRows[] = {
    {kRailMoveLeft, "Move Left", nullptr},
    {kRailMoveRight, "Move Right", nullptr},
    {kRailMoveUp, "Move Up", nullptr},
    {kRailMoveDown, "Move Down", nullptr},
    {kRailMoveBySideHit, "Move By Side Hit", nullptr},
    {kRailMoveByCollisionNormal, "Move By Collision Normal", nullptr},
    {kRailMoveArtFacing, "Move In Direction Art Is Facing", nullptr},
    {0, nullptr, nullptr},
};

// The editor's arrows turn this far per frame of its counter (radians).
constexpr float kArrowTurnPerFrame = 0.02f;
// Editor arrows are this many grid steps long.
constexpr float kArrowSteps = 4.0f;

}  // namespace

CStaticTableArray& GetRailMoveDirectionList() {
  static CStaticTableArray s_List(kDirectionRows);
  return s_List;
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetRail

IMPLEMENT_CLASS_INFO(CBrickStyleSheetRail, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetRail::DeclareProperties(CClassInfo& info) {
  using Sheet = CBrickStyleSheetRail;
  info.AddProperty(new CItemReferenceProperty("Particles/Moving Particle Gen",
                                              PROPERTY_FIELD(Sheet, m_MovingParticleGen), GetParticleGeneratorList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Moving Sequence", PROPERTY_FIELD(Sheet, m_MovingSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Start Move Sound", PROPERTY_FIELD(Sheet, m_StartMoveSound), GetSoundList,
                                              EDIT_EDITABLE));
  // The default is given as row text, so it must match a name in kDirectionRows and agree with the
  // member's initial kRailMoveLeft.
  info.AddProperty(new CItemReferenceProperty("Move Direction", PROPERTY_FIELD(Sheet, m_MoveDirection),
                                              GetRailMoveDirectionList, EDIT_EDITABLE, "Move Left"));
  info.AddProperty(
      new CByteProperty("Shove Bricks (Not Destroy)", PROPERTY_FIELD(Sheet, m_ShoveBricks), EDIT_EDITABLE, 0));
}

CClassInfo* CBrickStyleSheetRail::GetBrickClass() const { return CBrickRail::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickRail

IMPLEMENT_CLASS_INFO(CBrickRail, CBrickBasicDestructible, 0.0f)
void CBrickRail::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("Move Speed", "Bricks per step", PROPERTY_FIELD(CBrickRail, m_MoveSpeed),
                                      EDIT_EDITABLE, 0.35f));
}

CString CBrickRail::GetTypeDisplayName() { return GetGameplayText(GameplayText::kRailName); }

CClassInfo* CBrickRail::GetStyleSheetClass() { return CBrickStyleSheetRail::SGetClassInfo(); }

// Null when the brick has no sheet or one of another class; callers have to test for it.
CBrickStyleSheetRail* CBrickRail::GetRailStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetRail*>(GetStyleSheet());
}

Vector2F CBrickRail::GetSlideDirection(Vector2F v) const {
  CBrickStyleSheetRail* sheet = GetRailStyleSheet();
  if (!sheet) return Vector2F{0.0f, 0.0f};
  switch (sheet->m_MoveDirection) {
    case kRailMoveLeft:
      return Vector2F{-1.0f, 0.0f};
    case kRailMoveRight:
      return Vector2F{1.0f, 0.0f};
    case kRailMoveUp:
      return Vector2F{0.0f, -1.0f};
    case kRailMoveDown:
      return Vector2F{0.0f, 1.0f};
    // The larger axis wins and a tie goes to the vertical: v = (0.6, -0.8), a hit from above,
    // gives (0, 1), down. A zero v also gives down.
    case kRailMoveBySideHit:
      // Away from the side that was struck.
      if (std::fabs(v.y) < std::fabs(v.x)) return Vector2F{v.x > 0.0f ? -1.0f : 1.0f, 0.0f};
      return Vector2F{0.0f, v.y > 0.0f ? -1.0f : 1.0f};
    case kRailMoveByCollisionNormal:
      return Vector2F{-v.x, -v.y};
    // Position 0.25 gives sine 1 and cosine 0, so (-1, 0), left. Without a layered sprite or its
    // layer 0 the position counts as 0, which is up.
    case kRailMoveArtFacing: {
      auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
      SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
      const float position = layer ? layer->cursor.GetPosition() : 0.0f;
      float sine = 0.0f;
      float cosine = 0.0f;
      FastSinCos(kTwoPi * position, &sine, &cosine);
      return Vector2F{-sine, -cosine};
    }
    default:
      return Vector2F{-1.0f, 0.0f};
  }
}

void CBrickRail::StartSliding(Vector2F vector) {
  // Must come before the sequence change: "Move In Direction Art Is Facing" reads the playhead of
  // layer 0, which SetSequence and SetRandomPosition below overwrite.
  const Vector2F direction = GetSlideDirection(vector);
  if (CBrickStyleSheetRail* sheet = GetRailStyleSheet()) {
    auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
    if (SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr) {
      layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_MovingSequence));
      layer->cursor.SetRandomPosition();
    }
    if (GetSprite()) PlayGameSound(sheet->m_StartMoveSound);
  }
  // Each axis is scaled by its own grid step, so at speed 0.35 a slide right covers 13.825 pixels
  // per tick and a slide down 7.7. A diagonal direction is therefore stretched sideways on screen.
  m_Velocity = Vector2F{m_MoveSpeed * kStepX * direction.x, m_MoveSpeed * kStepY * direction.y};
  m_Moving = 1;
}

// The fixed vector matters just to the side hit and collision normal rows; the others do not read
// it.
void CBrickRail::OnAcidTouch(AcidTouchRecord&) { StartSliding(Vector2F{0.0f, 1.0f}); }

void CBrickRail::InitAppearance() {
  m_Moving = 0;
  m_Velocity = Vector2F{0.0f, 0.0f};
  CBrickBasicDestructible::InitAppearance();
}

void CBrickRail::Animate() {
  if (m_Moving) {
    MoveWithCollision(m_Velocity, true, true, nullptr);
    CBrickStyleSheetRail* sheet = GetRailStyleSheet();
    CPlayfield* playfield = CPlayfield::GetInstance();
    // Tested after the move, because the move can take the brick out of the play area and destroy
    // it. Generator index 0 means no particles.
    if (sheet && playfield && GetSprite() && !IsDestroyed() && sheet->m_MovingParticleGen > 0) {
      if (const CParticleGeneratorInfo* generator = GetParticleGeneratorList().GetItem(sheet->m_MovingParticleGen))
        playfield->SpawnParticlesAtSprite(*GetSprite(), *generator, nullptr);
    }
  }
  CBrickBasicDestructible::Animate();
}

// Does not look at m_Moving, so a hit on a sliding brick gives it a new direction. Returning
// kHitNothing keeps the hit from doing damage.
int32_t CBrickRail::GetHitResponse(CHitterOfBricks*, Vector2F contactNormal) {
  StartSliding(contactNormal);
  return kHitNothing;
}

void CBrickRail::OnPushed(CBrickBase* mover, Vector2F motion, bool hard) {
  if (!hard) return;
  if (!m_Moving) {
    // The motion is reduced to a unit vector so that push strength does not change the slide
    // speed: motion (10, 0) becomes (-1, 0), which the collision normal row turns back into (1,
    // 0). The length test avoids dividing by zero.
    const float length = std::sqrt(motion.x * motion.x + motion.y * motion.y);
    // The start vector is minus the push direction, so "Move By Collision
    // Normal" carries the motion on.
    StartSliding(length > 0.0f ? motion * (-1.0f / length) : Vector2F{0.0f, 0.0f});
  }
  // Brick destroys name no cause: the record's cause is a ball or a shot.
  if (mover) mover->Destroy(CBrickDestroyInfo{});
}

// A resting or shoving brick uses the base push. Otherwise the other brick is destroyed and result
// stays as the caller passed it. A missing sheet counts as not shoving.
void CBrickRail::Push(CBrickBase* other, Vector2F& result, bool hard) {
  CBrickStyleSheetRail* sheet = GetRailStyleSheet();
  if (!m_Moving || (sheet && sheet->m_ShoveBricks)) {
    CBrickBasicDestructible::Push(other, result, hard);
    return;
  }
  if (other) other->Destroy(CBrickDestroyInfo{});
}

void CBrickRail::OnDelayedDestroy() {
  if (m_Moving) return;
  CBrickBasicDestructible::OnDelayedDestroy();
}

void CBrickRail::DrawInEditor(BrickEditorDrawContext& context) {
  CBrickBasicDestructible::DrawInEditor(context);
  CBrickStyleSheetRail* sheet = GetRailStyleSheet();
  if (!context.highlighted || !context.target || !context.sprite || !sheet || m_MoveSpeed == 0.0f) return;
  const Color blue(0, 0, 255, 255);
  const Vector2F centre = context.sprite->m_Position;
  const Vector2F left{-kArrowSteps * kStepX, 0.0f};
  const Vector2F right{kArrowSteps * kStepX, 0.0f};
  const Vector2F up{0.0f, -kArrowSteps * kStepY};
  const Vector2F down{0.0f, kArrowSteps * kStepY};
  switch (sheet->m_MoveDirection) {
    case kRailMoveLeft:
      DrawArrow(*context.target, centre, left, blue);
      break;
    case kRailMoveRight:
      DrawArrow(*context.target, centre, right, blue);
      break;
    case kRailMoveUp:
      DrawArrow(*context.target, centre, up, blue);
      break;
    case kRailMoveDown:
      DrawArrow(*context.target, centre, down, blue);
      break;
    case kRailMoveBySideHit:
      for (const Vector2F& arrow : {left, right, up, down}) DrawArrow(*context.target, centre, arrow, blue);
      break;
    default: {
      // The direction depends on the hit: an arrow sweeping round.
      float sine = 0.0f;
      float cosine = 0.0f;
      // One full turn takes about 314 counts (2 pi / 0.02). The tip follows an ellipse, 158 pixels
      // across and 88 down from the centre.
      FastSinCos(static_cast<float>(context.tickCounter) * kArrowTurnPerFrame, &sine, &cosine);
      DrawArrow(*context.target, centre, Vector2F{kArrowSteps * kStepX * cosine, kArrowSteps * kStepY * sine}, blue);
      break;
    }
  }
}
