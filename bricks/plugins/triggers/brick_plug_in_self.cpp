/*
 * Lets a brick change its style or end itself from inside its own plug-in tree. Because such a
 * plug-in runs during the brick's update, the brick must outlive the call: ChangeBrickStyle puts a
 * new sprite in the list and leaves the old one there dead, and the delete plug-in only kills the
 * sprite. The delayed change counts down in Update but acts in AfterUpdate, where the stop byte
 * can tell the brick to end its update.
 */
#include "bricks/plugins/triggers/brick_plug_in_self.h"

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet_preview.h"
#include "bricks/brick_catalogs.h"
#include "bricks/plugins/triggers/brick_plug_in_triggers.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

bool IsInList(const CSpriteList& list, const CSprite* sprite) {
  for (const CSprite* s = list.GetHead(); s; s = s->m_Next)
    if (s == sprite) return true;
  return false;
}

// Only direct children of the root are compared, so a plug-in inside a sequence or a nested block
// gives false. That matches RemovePlugIn, which searches the same level.
bool IsRootChild(CBrickBase* brick, const CBrickPlugIn* plugIn) {
  CBrickPlugInSimultaneous& root = brick->GetPlugIns();
  for (uint32_t i = 0; i < root.GetChildCount(); ++i)
    if (root.GetChild(i) == plugIn) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// ChangeBrickStyle

bool ChangeBrickStyle(CBrickBase* brick, int32_t styleSheetIndex) {
  // The checks that return false all come before the list is changed, so a failed call leaves the
  // old brick in place as it was.
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* oldSprite = brick ? brick->GetSprite() : nullptr;
  if (!playfield || !oldSprite) return false;
  CSpriteList& list = playfield->m_BrickList;
  // Replacing a sprite the list does not hold would splice the new one
  // into foreign links.
  if (!IsInList(list, oldSprite)) return false;

  CLayeredSprite* newSprite = CreateBrickFromStyleSheet(GetBrickStyleSheetList(), styleSheetIndex);
  CBrickBase* newBrick = GetBrickOfSprite(newSprite);
  if (!newBrick) {
    // Nothing else holds the new sprite yet, so it is freed here. Deleting null does nothing,
    // which lets a failed creation leave by the same path.
    delete newSprite;
    return false;
  }
  // Noted before CopyFrom overwrites it with the old brick's index.
  const int32_t madeFrom = newBrick->m_StyleSheetIndex;
  newBrick->CopyFrom(*brick);
  // The copy brought the old style along; an index the new brick refuses
  // leaves it on the sheet it was made from, never on the old brick's.
  if (!newBrick->SetStyleSheet(styleSheetIndex)) newBrick->m_StyleSheetIndex = madeFrom;
  newSprite->m_Position = oldSprite->m_Position;
  newSprite->m_IntPosition = oldSprite->m_IntPosition;

  // The new sprite takes the old one's place in the order of the list. This also frees the old
  // sprite's links, which AddFirst needs below.
  list.Replace(oldSprite, newSprite);
  // The old brick may be running its own update right now (a plug-in of
  // its own asked for the change), so it cannot be deleted here. Hidden and
  // dead at the head of the list, it is out of every pass and drawing, the
  // update pass has gone past it, and the list deletes it at the pass's end.
  oldSprite->SetVisible(false);
  oldSprite->Kill();
  list.AddFirst(oldSprite);

  // The copied plug-ins have to be pointed at the new brick before its first update, or they would
  // not work on the brick that now holds them.
  newBrick->GetPlugIns().SetOwner(newBrick);
  return true;
}

// ---------------------------------------------------------------------------
// CBrickPlugInChangeSelfAfterDelay

IMPLEMENT_CLASS_INFO(CBrickPlugInChangeSelfAfterDelay, CBrickPlugIn, 1.0f)
void CBrickPlugInChangeSelfAfterDelay::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Internal");
  info.SetDescription(
      "This plug-in is automatically added to a bricks during game play when a Change Area brick is destroyed.  It "
      "is not design to be manually applied to brick in the level editor.");
  info.AddProperty(new CIntProperty("Updates Until Change", "60ths of a second",
                                    PROPERTY_FIELD(CBrickPlugInChangeSelfAfterDelay, m_UpdatesUntilChange),
                                    EDIT_EDITABLE, 10));
  info.AddProperty(new CItemReferenceProperty("Change To Brick Style",
                                              PROPERTY_FIELD(CBrickPlugInChangeSelfAfterDelay, m_ChangeToBrickStyle),
                                              GetBrickStyleSheetList, EDIT_EDITABLE));
}

CBrickPlugInChangeSelfAfterDelay* CBrickPlugInChangeSelfAfterDelay::Create(float seconds, int32_t styleSheetIndex) {
  auto* plugIn = new CBrickPlugInChangeSelfAfterDelay();
  // The defaults go in first; resetting later would wipe out the two values set below.
  plugIn->ResetToDefaults();
  plugIn->m_ChangeToBrickStyle = styleSheetIndex;
  // Seconds become ticks at 60 a second: 0.5 gives 30, while 0.005 gives 0.3, which rounds to 0
  // and makes the change due at the first AfterUpdate.
  plugIn->m_UpdatesUntilChange = RoundToInt(seconds * 60.0f);
  return plugIn;
}

void CBrickPlugInChangeSelfAfterDelay::Update(CBrickPlugInUpdateInfo&) {
  // A count of 10 reaches 0 in the tenth update, and the change follows in that tick's
  // AfterUpdate. The count stops at 0, the one value AfterUpdate acts on, so a negative count
  // never leads to a change.
  if (m_UpdatesUntilChange > 0) --m_UpdatesUntilChange;
}

void CBrickPlugInChangeSelfAfterDelay::AfterUpdate(bool* stop) {
  if (m_UpdatesUntilChange != 0 || !m_Owner) return;
  // Inside a container this plug-in belongs to the container, which goes
  // with the brick; it must neither delete itself nor be copied along.
  if (!IsRootChild(m_Owner, this)) return;
  // Set even when the style change then fails, because this plug-in is deleted below either way
  // and the containers above must stop their loops.
  if (stop) *stop = true;
  CBrickBase* brick = m_Owner;
  // Removal makes the root let go of this plug-in without deleting it. It has to come before the
  // style change: a copy carried to the new brick would have its count at 0 and ask for another
  // change at once.
  brick->GetPlugIns().RemovePlugIn(this);
  ChangeBrickStyle(brick, m_ChangeToBrickStyle);
  // This must stay the last statement, since no member may be touched after it. The root has
  // already released its pointer, so the object is not deleted twice.
  delete this;
}

// ---------------------------------------------------------------------------
// Destroy, destroy off screen, delete

IMPLEMENT_CLASS_INFO(CBrickPlugInDestroySelf, CBrickPlugIn, 1.0f)
void CBrickPlugInDestroySelf::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Script");
  info.SetDescription(
      "This plug-in is most useful in a sequence. It destroys this brick and does whatever is supposed to happen "
      "when the brick is destroyed. e.g. A power-up brick will spawn a power-up.  This plug-in will not be able to "
      "destroy indestructible bricks such as ball deflectors and teleporters. Use the Delete Self plug-in to remove "
      "those, or to remove any brick without its destroyed behaviour.");
}

void CBrickPlugInDestroySelf::Update(CBrickPlugInUpdateInfo&) {
  // The done mark is left clear, so a sequence stays on this step. If the brick type refuses the
  // destruction, the request is made again on the next tick.
  if (m_Owner) m_Owner->Destroy(CBrickDestroyInfo{});
}

IMPLEMENT_CLASS_INFO(CBrickPlugInDestroySelfIfOffScreen, CBrickPlugIn, 1.0f)
void CBrickPlugInDestroySelfIfOffScreen::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Script");
  info.SetDescription(
      "This plug-in is most useful when used simultaneously with a movement that follows other bricks. When this "
      "plug-in is used, this brick will destroy itself if the movement of the leader brick causes this brick to "
      "move off screen. If/When this brick destroys itself, it will do whatever is supposed to happen when the "
      "brick is destroyed. e.g. A power-up brick will spawn a power-up.  This plug-in will not be able to destroy "
      "indestructible bricks such as ball deflectors and teleporters");
}

void CBrickPlugInDestroySelfIfOffScreen::Update(CBrickPlugInUpdateInfo&) {
  CSprite* sprite = m_Owner ? m_Owner->GetSprite() : nullptr;
  if (!sprite) return;
  const Polygon2D* polygon = m_Owner->GetCollisionPolygon(sprite);
  // Without a collision polygon there are no bounds to test, and the brick is left alone.
  if (!polygon) return;
  Rect bounds;
  polygon->GetBoundsAt(sprite->m_Position, &bounds);
  // Being past a single side is enough. The comparisons are strict, so a brick whose edge lies
  // exactly on the border still counts as inside.
  const bool whollyOutside = bounds.right < CBrickBase::kAreaLeft || bounds.left > CBrickBase::kAreaRight ||
                             bounds.bottom < CBrickBase::kAreaTop || bounds.top > CBrickBase::kAreaBottom;
  if (whollyOutside) m_Owner->Destroy(CBrickDestroyInfo{});
}

IMPLEMENT_CLASS_INFO(CBrickPlugInDeleteSelf, CBrickPlugIn, 1.0f)
void CBrickPlugInDeleteSelf::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Script");
  info.SetDescription(
      "This plug-in is most useful in a sequence. It deletes this brick without doing what is supposed to happen "
      "when the brick is destroyed. e.g. A power-up brick will not spawn a power-up. Use the Destroy Self plug-in "
      "to keep the destroyed behaviour.");
}

void CBrickPlugInDeleteSelf::Update(CBrickPlugInUpdateInfo&) {
  // Kill marks the sprite dead without freeing it here, so the brick can finish the tick it is in.
  // Destroy is not called, and with it the "BrickDestroyed" message is left out.
  if (CSprite* sprite = m_Owner ? m_Owner->GetSprite() : nullptr) sprite->Kill();
}

// ---------------------------------------------------------------------------
// Registration

void RegisterSelfAndTriggerPlugInClasses() {
  // The triggers are registered along with the self plug-ins, so start-up covers both groups with
  // one call.
  RegisterClassInfo(&CBrickPlugInChangeSelfAfterDelay::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInDestroySelf::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInDestroySelfIfOffScreen::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInDeleteSelf::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInTriggerActionWhenDestroyed::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInTriggerActionWhenHit::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInTriggerActionEveryXSeconds::SGetClassInfo);
}
