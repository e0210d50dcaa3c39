/*
 * Changes the bricks inside an ellipse to another style when one brick is destroyed, and until
 * then shows that brick in the look it will hand out. The style sheet holds the radii, the delay
 * and the extra effects, while the brick holds only the index of the target style, which is looked
 * up afresh at each use. OnDestroyed leads to ChangeBricksInArea, which restyles nothing itself:
 * it gives each affected brick a plug-in with its own delay. InitAppearance sets up the sprite
 * layers, and Update later advances the overlay among them.
 */
#include "bricks/area/brick_change_area.h"

#include <algorithm>

#include "bricks/area/brick_exploder.h"
#include "bricks/brick_catalogs.h"
#include "bricks/brick_info.h"
#include "bricks/plugins/triggers/brick_plug_in_self.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "game/collision/polygon2d.h"
#include "game/game_catalogs.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/lines/antialiased_lines.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

// ---------------------------------------------------------------------------
// CBrickStyleSheetChangeArea

IMPLEMENT_CLASS_INFO(CBrickStyleSheetChangeArea, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetChangeArea::DeclareProperties(CClassInfo& info) {
  // The defaults 0.25, 60 and 60 in these properties repeat the field initialisers in the header,
  // so a new default has to be entered in both places to keep them in agreement.
  info.AddProperty(new CFloatProperty("Delay", "Seconds", PROPERTY_FIELD(CBrickStyleSheetChangeArea, m_Delay),
                                      EDIT_EDITABLE, 0.25f));
  info.AddProperty(new CFloatProperty(
      "Change X Radius", "pixels", PROPERTY_FIELD(CBrickStyleSheetChangeArea, m_ChangeRadiusX), EDIT_EDITABLE, 60.0f));
  info.AddProperty(new CFloatProperty(
      "Change Y Radius", "pixels", PROPERTY_FIELD(CBrickStyleSheetChangeArea, m_ChangeRadiusY), EDIT_EDITABLE, 60.0f));
  info.AddProperty(new CItemReferenceProperty("Idle Particle Generator",
                                              PROPERTY_FIELD(CBrickStyleSheetChangeArea, m_IdleParticleGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Overlay Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheetChangeArea, m_OverlaySequence),
                                              GetSequenceList, EDIT_EDITABLE));
}

// The base conversion runs for what it fills in, and its result is dropped: the brick type alone
// decides whether this class accepts the info.
bool CBrickStyleSheetChangeArea::InitFromBrickInfo(const CBrickInfo& info) {
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  return info.m_BrickType == kBrickInfoExploding;
}

CClassInfo* CBrickStyleSheetChangeArea::GetBrickClass() const { return CBrickChangeArea::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickChangeArea

IMPLEMENT_CLASS_INFO(CBrickChangeArea, CBrickBasicDestructible, 0.0f)
void CBrickChangeArea::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Change To Brick Style",
                                              PROPERTY_FIELD(CBrickChangeArea, m_ChangeToBrickStyle),
                                              GetBrickStyleSheetList, EDIT_EDITABLE));
}

CString CBrickChangeArea::GetTypeDisplayName() { return GetGameplayText(GameplayText::kChangeAreaName); }

CClassInfo* CBrickChangeArea::GetStyleSheetClass() { return CBrickStyleSheetChangeArea::SGetClassInfo(); }

// Null when the brick has no style sheet or one of another class, so each caller tests the result
// before reading radii or effects.
CBrickStyleSheetChangeArea* CBrickChangeArea::GetChangeAreaStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetChangeArea*>(GetStyleSheet());
}

CBrickStyleSheet* CBrickChangeArea::GetTargetStyleSheet() const {
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  const int32_t index = m_ChangeToBrickStyle;
  // Testing for 0 and below first keeps a negative index from turning into a huge unsigned one.
  // With five styles in the library, 1 to 4 give a style, while 0, -1 and 5 give null.
  if (index <= 0 || static_cast<uint32_t>(index) >= library.GetCount()) return nullptr;
  return library.GetItem(index);
}

void CBrickChangeArea::Update(CSprite* sprite, int32_t reserved) {
  if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite)) {
    // Layer 1 is where the overlay from InitAppearance lands when the base appearance has made a
    // single layer. Without an overlay there may be no such layer, hence the count test.
    if (SpriteLayer* overlay = layered->GetLayerCount() > 1 ? layered->GetLayer(1) : nullptr)
      overlay->cursor.AdvanceLooping();
  }
  CBrickStyleSheetChangeArea* sheet = GetChangeAreaStyleSheet();
  CPlayfield* playfield = CPlayfield::GetInstance();
  // Generator index 0 means none, so it is ruled out before the catalog is asked.
  if (sprite && sheet && playfield && sprite->HasFlags(CSprite::kVisible) && sheet->m_IdleParticleGenerator > 0) {
    if (const CParticleGeneratorInfo* generator = GetParticleGeneratorList().GetItem(sheet->m_IdleParticleGenerator))
      playfield->SpawnParticlesAtSprite(*sprite, *generator, nullptr);
  }
  CBrickBasicDestructible::Update(sprite, reserved);
}

// The result points into the target style itself and is no copy, so a caller that altered the
// points would alter them for that whole style.
Polygon2D* CBrickChangeArea::GetCollisionPolygon(CSprite* sprite) {
  CBrickStyleSheet* target = GetTargetStyleSheet();
  if (target && target->m_CollisionPoly.GetCount() > 0) return &target->m_CollisionPoly;
  return CBrickBasicDestructible::GetCollisionPolygon(sprite);
}

Polygon2D* CBrickChangeArea::GetGridPolygon() {
  CBrickStyleSheet* target = GetTargetStyleSheet();
  if (target && target->m_GridPolygon.GetCount() > 0) return &target->m_GridPolygon;
  return CBrickBasicDestructible::GetGridPolygon();
}

void CBrickChangeArea::DrawInEditor(BrickEditorDrawContext& context) {
  CBrickBasicDestructible::DrawInEditor(context);
  if (!context.target || !context.sprite) return;
  CBrickStyleSheetChangeArea* sheet = GetChangeAreaStyleSheet();
  if (sheet && context.highlighted && context.alpha == 255) {
    // One round lasts 66 ticks: k from 0 to 6 grows the circle, 7 to 65 hold it at full size. At k
    // = 3 the growth is 0.5, so an X radius of 60 is drawn as 30.
    const uint32_t k = context.tickCounter % 66u;
    const float growth = k <= 6u ? static_cast<float>(k) / 6.0f : 1.0f;
    const Color green(0, 255, 0, 255);
    DrawCircle(*context.target, context.sprite->m_Position.x, context.sprite->m_Position.y,
               sheet->m_ChangeRadiusX * growth, &green);
  }
  CBrickStyleSheet* target = GetTargetStyleSheet();
  CSequence* sequence = target ? GetSequenceList().GetItem(target->GetPrimarySequence()) : nullptr;
  CFrame* frame = sequence && sequence->GetFrameCount() > 0 ? sequence->GetFrame(0) : nullptr;
  if (!frame) return;
  // The look of the brick to come fades in over one second and stays for
  // one; the editor's clock drives it, never gameplay.
  BlitType* blitType = sequence->GetBlitType();
  const float opacity = blitType ? blitType->GetOpacity() : 1.0f;
  // The clock runs from 0 to 1999 ms and the factor is capped at 1. An opacity of 0.8 is drawn as
  // 0.4 at 500 ms and as the full 0.8 from 1000 ms on.
  if (blitType) blitType->SetOpacity(opacity * std::min(1.0f, static_cast<float>(GetTickCount24() % 2000u) * 0.001f));
  context.target->BlitAt(*frame, context.sprite->m_IntPosition.x, context.sprite->m_IntPosition.y, blitType);
  // The blit type belongs to the sequence, not to this call, so its opacity is put back; otherwise
  // each drawing would fade it further.
  if (blitType) blitType->SetOpacity(opacity);
}

void CBrickChangeArea::InitAppearance() {
  // The base goes first because the code below replaces the sequence of a layer that must exist by
  // then.
  CBrickBasicDestructible::InitAppearance();
  // In the editor a Change Area shows its own image; in play, the brick it
  // will make.
  if (IsLevelEditorRebuilding()) return;
  CBrickStyleSheet* target = GetTargetStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  if (!target || !layer) return;
  layer->cursor.SetSequence(GetSequenceList().GetItem(target->GetPrimarySequence()));
  // Comes after SetSequence, so that the random position is drawn for the target's sequence and
  // not for the one it replaces.
  layer->cursor.SetRandomPosition();
  CBrickStyleSheetChangeArea* sheet = GetChangeAreaStyleSheet();
  if (sheet && sheet->m_OverlaySequence > 0) sprite->AddLayer(GetSequenceList().GetItem(sheet->m_OverlaySequence));
}

int32_t CBrickChangeArea::OnDestroyed(CBrickDestroyInfo& info) {
  // The change of the area always shows, even when acid ends the brick.
  info.quiet = false;
  // The base result is dropped, and the caller gets kDestroyedAccepted whatever the base returned.
  // The quiet flag is cleared in the caller's own record, so it stays cleared after the return.
  CBrickBasicDestructible::OnDestroyed(info);
  ChangeBricksInArea();
  return kDestroyedAccepted;
}

void CBrickChangeArea::ChangeBricksInArea() {
  CBrickStyleSheetChangeArea* sheet = GetChangeAreaStyleSheet();
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* own = GetSprite();
  // A change to no style would leave every brick as it is; no plug-ins are
  // handed out for it.
  if (!sheet || !playfield || !own || !GetTargetStyleSheet()) return;
  const float radiusX = sheet->m_ChangeRadiusX;
  const float radiusY = sheet->m_ChangeRadiusY;
  // Protects the division below; IsInBrickArea would find no brick in such an area anyway.
  if (radiusY == 0.0f) return;
  const Vector2F center = own->m_Position;
  const float stretch = radiusX / radiusY;
  CSprite* next = nullptr;
  for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = next) {
    // The successor is fetched before the brick is touched, so the walk does not depend on this
    // sprite's link afterwards.
    next = sprite->m_Next;
    if (sprite == own || sprite->IsDead()) continue;
    if (!IsInBrickArea(center, sprite->m_Position, radiusX, radiusY)) continue;
    CBrickBase* brick = GetBrickOfSprite(sprite);
    if (!brick || brick->IsDestroyed() || !brick->CanBeChanged()) continue;
    const float dx = sprite->m_Position.x - center.x;
    const float dy = stretch * (sprite->m_Position.y - center.y);
    // Stretching dy turns the ellipse into a circle of the X radius, the same measure
    // IsInBrickArea uses, so the quotient below reaches 1 at the edge. With radii 60 and 30, a
    // brick 15 pixels straight below gives dy = 30 and distance 30, hence a delay of 30 / 60 *
    // 0.25 = 0.125 seconds.
    const float distance = FastSqrt(dx * dx + dy * dy);
    // An X radius of 0 holds only a brick on the centre, which changes at
    // once.
    const float delay = radiusX != 0.0f ? distance / radiusX * sheet->m_Delay : 0.0f;
    // The plug-in receives the delay and the style index, not a pointer to this brick or to the
    // style.
    brick->GetPlugIns().AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(delay, m_ChangeToBrickStyle));
  }
}
