/*
 * Lets a destroyed brick act on its neighbours, either by setting off an explosion or by pushing
 * them away. Each OnDestroyed runs the base behaviour first and then passes the style sheet's
 * radii to its area effect: the exploder hands them with a delay to ExplodeBricksInArea, while the
 * concussion brick pushes its neighbours at once in ApplyConcussionWave. IsInBrickArea defines the
 * ellipse for the wave and for other area bricks. The octagon and growth helpers draw both areas
 * as an animation in the editor and have no part in play.
 */
#include "bricks/area/brick_exploder.h"

#include <algorithm>
#include <cmath>

#include "bricks/brick_info.h"
#include "foundation/text/localization.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame_interface.h"
#include "objects/properties/numeric_properties.h"

namespace {

// An explosion never goes off sooner than this, so a chain of exploders
// advances by at least one tick per step.
constexpr float kMinExplosionDelay = 0.01f;

// The selected brick's area is drawn only in the opaque pass.
bool DrawsArea(const BrickEditorDrawContext& context) {
  // The tests for target and sprite come first because both DrawInEditor methods dereference them
  // without a further check once this returns true.
  return context.target && context.sprite && context.highlighted && context.alpha == 255;
}

}  // namespace

// ---------------------------------------------------------------------------
// Area helpers

bool IsInBrickArea(Vector2F center, Vector2F point, float radiusX, float radiusY) {
  // A Y radius of 0 would divide by zero below, so such an area holds nothing.
  if (radiusY == 0.0f) return false;
  const float dx = point.x - center.x;
  // Scaling the vertical distance turns the ellipse into a circle of the X radius, which needs no
  // square root to test. With radii 60 and 36, a point 30 below the centre counts as 50 and is
  // inside (2500 <= 3600); moved 40 sideways as well it is outside (1600 + 2500 = 4100). A point
  // exactly on the edge is inside.
  const float dy = (radiusX / radiusY) * (point.y - center.y);
  return dx * dx + dy * dy <= radiusX * radiusX;
}

// The corners lie on the ellipse with half axes a and b, 0.707 standing for the sine and cosine of
// 45 degrees. The straight sides run inside the curve, so a brick just beyond a side can still be
// in the area.
void DrawAreaOctagon(CFrameInterface& target, Vector2F center, float a, float b, const Color& color) {
  const float d = 0.707f;
  const Vector2F points[8] = {{a, 0.0f},  {d * a, d * b},   {0.0f, b},  {-d * a, d * b},
                              {-a, 0.0f}, {-d * a, -d * b}, {0.0f, -b}, {d * a, -d * b}};
  for (int i = 0; i < 8; ++i) {
    const Vector2F from = center + points[i];
    // The modulo joins the last corner to the first and closes the outline.
    const Vector2F to = center + points[(i + 1) % 8];
    target.DrawLineF(from.x, from.y, to.x, to.y, &color);
  }
}

// Gives the share of the full radius to draw at this tick: it rises from 0 to 1 over n ticks and
// then stays at 1 for the 59 that remain of the round. A delay of 6 ticks makes a round of 66,
// with 0.5 at k = 3 and 1 from k = 6 on.
float AreaGrowthFactor(uint32_t frameCounter, float delayTicks) {
  uint32_t n = 99;
  // The range is tested before the cast because converting a negative or oversized float to
  // unsigned is undefined; such values, and NaN, keep n at 99. The lower limit of 1 prevents a
  // division by zero when the delay is under one tick.
  if (delayTicks >= 0.0f && delayTicks <= 99.0f) n = std::max(1u, static_cast<uint32_t>(delayTicks));
  const uint32_t k = frameCounter % (n + 60u);
  return k <= n ? static_cast<float>(k) / static_cast<float>(n) : 1.0f;
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetExploder

IMPLEMENT_CLASS_INFO(CBrickStyleSheetExploder, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetExploder::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("Explosion X Radius", "pixels",
                                      PROPERTY_FIELD(CBrickStyleSheetExploder, m_ExplosionRadiusX), EDIT_EDITABLE,
                                      60.0f));
  info.AddProperty(new CFloatProperty("Explosion Y Radius", "pixels",
                                      PROPERTY_FIELD(CBrickStyleSheetExploder, m_ExplosionRadiusY), EDIT_EDITABLE,
                                      36.0f));
  info.AddProperty(new CFloatProperty("Explosion Delay", "seconds",
                                      PROPERTY_FIELD(CBrickStyleSheetExploder, m_ExplosionDelay), EDIT_EDITABLE, 0.1f,
                                      nullptr, 0.0f, 500.0f, 0.1f));
}

// Accepts by brick type alone, ignoring the base result. CBrickStyleSheetChangeArea answers true
// for the same type, so that type by itself does not tell the two apart.
bool CBrickStyleSheetExploder::InitFromBrickInfo(const CBrickInfo& info) {
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  return info.m_BrickType == kBrickInfoExploding;
}

CClassInfo* CBrickStyleSheetExploder::GetBrickClass() const { return CBrickExploder::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickExploder

IMPLEMENT_CLASS_INFO(CBrickExploder, CBrickBasicDestructible, 0.0f)
void CBrickExploder::DeclareProperties(CClassInfo&) {}

CString CBrickExploder::GetTypeDisplayName() { return GetGameplayText(GameplayText::kExploderName); }

CClassInfo* CBrickExploder::GetStyleSheetClass() { return CBrickStyleSheetExploder::SGetClassInfo(); }

CBrickStyleSheetExploder* CBrickExploder::GetExploderStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetExploder*>(GetStyleSheet());
}

void CBrickExploder::DrawInEditor(BrickEditorDrawContext& context) {
  CBrickBasicDestructible::DrawInEditor(context);
  CBrickStyleSheetExploder* sheet = GetExploderStyleSheet();
  if (!sheet || !DrawsArea(context)) return;
  // The factor 60 turns seconds into ticks: the default of 0.1 seconds grows over 6 ticks.
  const float growth = AreaGrowthFactor(context.tickCounter, sheet->m_ExplosionDelay * 60.0f);
  DrawAreaOctagon(*context.target, context.sprite->m_Position, sheet->m_ExplosionRadiusX * growth,
                  sheet->m_ExplosionRadiusY * growth, Color(255, 0, 0, context.alpha));
}

// A push that is not hard has no effect here, and the base handler is not called for either kind.
void CBrickExploder::OnPushed(CBrickBase*, Vector2F, bool hard) {
  // The destroy record names balls and shots only; a pushing brick is no
  // cause there.
  if (hard) Destroy(CBrickDestroyInfo{});
}

int32_t CBrickExploder::OnDestroyed(CBrickDestroyInfo& info) {
  CBrickStyleSheetExploder* sheet = GetExploderStyleSheet();
  // Without a style sheet of the right class the radii fall back to the sheet's property defaults,
  // but the delay falls back to the minimum of 0.01 and not to the default of 0.1.
  const float radiusX = sheet ? sheet->m_ExplosionRadiusX : 60.0f;
  const float radiusY = sheet ? sheet->m_ExplosionRadiusY : 36.0f;
  float delay = sheet ? sheet->m_ExplosionDelay : kMinExplosionDelay;
  // Written as a negated comparison so that NaN is raised to the minimum too, along with 0 and
  // negative delays.
  if (!(delay >= kMinExplosionDelay)) delay = kMinExplosionDelay;
  CBrickBasicDestructible::OnDestroyed(info);
  // The sprite is asked for after the base behaviour has run, so that behaviour must leave it in
  // place for the blast to have a centre.
  ExplodeBricksInArea(GetSprite(), radiusX, radiusY, delay);
  // Replaces the base result, unlike the concussion brick, which passes it on.
  return kDestroyedMakesOwnBlast;
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetConcussion

IMPLEMENT_CLASS_INFO(CBrickStyleSheetConcussion, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetConcussion::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("Concussion X Radius", "pixels",
                                      PROPERTY_FIELD(CBrickStyleSheetConcussion, m_ConcussionRadiusX), EDIT_EDITABLE,
                                      100.0f));
  info.AddProperty(new CFloatProperty("Concussion Y Radius", "pixels",
                                      PROPERTY_FIELD(CBrickStyleSheetConcussion, m_ConcussionRadiusY), EDIT_EDITABLE,
                                      100.0f));
  info.AddProperty(new CFloatProperty("Force at Wave Center", "pixels/sec",
                                      PROPERTY_FIELD(CBrickStyleSheetConcussion, m_ForceAtCenter), EDIT_EDITABLE,
                                      33.3f));
  info.AddProperty(new CFloatProperty("Force at Wave Edge", "pixels/sec",
                                      PROPERTY_FIELD(CBrickStyleSheetConcussion, m_ForceAtEdge), EDIT_EDITABLE, 0.0f));
  // Only the editor's drawing of the wave reads it.
  info.AddProperty(new CFloatProperty("Concussion Delay", "sec/pixel",
                                      PROPERTY_FIELD(CBrickStyleSheetConcussion, m_ConcussionDelay), EDIT_HIDDEN,
                                      0.0025f));
}

bool CBrickStyleSheetConcussion::InitFromBrickInfo(const CBrickInfo& info) {
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  return info.m_BrickType == kBrickInfoPushAway;
}

CClassInfo* CBrickStyleSheetConcussion::GetBrickClass() const { return CBrickConcussion::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickConcussion

IMPLEMENT_CLASS_INFO(CBrickConcussion, CBrickBasicDestructible, 0.0f)
void CBrickConcussion::DeclareProperties(CClassInfo& info) {
  // The multiplier belongs to the single brick while both forces belong to the style, so bricks of
  // one style can push with different strength.
  info.AddProperty(new CFloatProperty("Force Multiplier", PROPERTY_FIELD(CBrickConcussion, m_ForceMultiplier),
                                      EDIT_EDITABLE, 1.0f, nullptr, 0.0f, 10.0f));
}

CString CBrickConcussion::GetTypeDisplayName() { return GetGameplayText(GameplayText::kConcussionName); }

CClassInfo* CBrickConcussion::GetStyleSheetClass() { return CBrickStyleSheetConcussion::SGetClassInfo(); }

CBrickStyleSheetConcussion* CBrickConcussion::GetConcussionStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetConcussion*>(GetStyleSheet());
}

void CBrickConcussion::DrawInEditor(BrickEditorDrawContext& context) {
  CBrickBasicDestructible::DrawInEditor(context);
  CBrickStyleSheetConcussion* sheet = GetConcussionStyleSheet();
  if (!sheet || !DrawsArea(context)) return;
  // The delay is in seconds per pixel, so it is multiplied by the X radius and by 60 to get ticks.
  // The defaults give 0.0025 * 100 * 60 = 15 ticks of growth in a round of 75.
  const float growth =
      AreaGrowthFactor(context.tickCounter, sheet->m_ConcussionDelay * sheet->m_ConcussionRadiusX * 60.0f);
  DrawAreaOctagon(*context.target, context.sprite->m_Position, sheet->m_ConcussionRadiusX * growth,
                  sheet->m_ConcussionRadiusY * growth, Color(0, 0, 255, context.alpha));
}

int32_t CBrickConcussion::OnDestroyed(CBrickDestroyInfo& info) {
  const int32_t result = CBrickBasicDestructible::OnDestroyed(info);
  // The multiplier scales both ends of the force range, so 0 gives a wave that pushes nothing.
  // Without a matching style sheet there is no wave at all.
  if (CBrickStyleSheetConcussion* sheet = GetConcussionStyleSheet())
    ApplyConcussionWave(sheet->m_ConcussionRadiusX, sheet->m_ConcussionRadiusY,
                        sheet->m_ForceAtCenter * m_ForceMultiplier, sheet->m_ForceAtEdge * m_ForceMultiplier);
  return result;
}

void CBrickConcussion::ApplyConcussionWave(float radiusX, float radiusY, float forceAtCenter, float forceAtEdge) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* own = GetSprite();
  // Both radii serve as divisors below, so an area with either at 0 is left out.
  if (!playfield || !own || radiusX == 0.0f || radiusY == 0.0f) return;
  const Vector2F center = own->m_Position;
  const float stretch = radiusX / radiusY;
  // The link is read only after the impulse, so ApplyImpulse must leave the sprite in the list.
  for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    CBrickBase* brick = GetBrickOfSprite(sprite);
    if (!brick || brick == this || brick->IsDestroyed()) continue;
    const Vector2F at = sprite->m_Position;
    if (!IsInBrickArea(center, at, radiusX, radiusY)) continue;
    const Vector2F offset = at - center;
    const float dy = stretch * offset.y;
    // Runs from 0 at the centre to 1 at the edge, measured in the stretched space of the area
    // test; only bricks that passed that test get here, so the force stays between its two end
    // values.
    const float t = std::sqrt(offset.x * offset.x + dy * dy) / radiusX;
    const float force = forceAtCenter * (1.0f - t) + forceAtEdge * t;
    // The direction needs the true, unstretched length, so that the push points straight away from
    // the centre. With both radii 100, forces 33.3 and 0 and an offset of (30, 40), t is 0.5, the
    // force 16.65, the unit vector (0.6, 0.8) and the impulse about (9.99, 13.32).
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // Coinciding centres give no direction to push in.
    const Vector2F unit = length > 0.0f ? offset * (1.0f / length) : Vector2F{0.0f, 0.0f};
    brick->ApplyImpulse(unit * force);
  }
}
