/*
 * Runs a brick whose first destruction starts a split and whose children take its place.
 * OnDestroyed and Animate share m_SplitState: the first hit moves it on, Animate plays the
 * splitting sequence to its end and then calls Destroy, and that second pass through the
 * destruction spawns the children. Without a splitting sequence a single pass does it all. Sounds,
 * sequences, particles and the child entries come from the style sheet, which is looked up again
 * on each use and may be missing.
 */
#include "bricks/factories/brick_split_n.h"

#include <memory>

#include "app/sound/sound_list.h"
#include "foundation/text/localization.h"
#include "game/collision/polygon2d_property.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/point_properties.h"

namespace {

// Null for a null sprite as well as for one that is not layered, since the cast of a null pointer
// yields null.
SpriteLayer* FirstLayer(CSprite* sprite) {
  auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
  return layered ? layered->GetLayer(0) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickSplitNChild

IMPLEMENT_CLASS_INFO(CBrickSplitNChild, CObject, 0.0f)
void CBrickSplitNChild::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CObjectPointerProperty("Child Brick", PROPERTY_FIELD(CBrickSplitNChild, m_ChildBrick),
                                              CBrickBase::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(
      new CFloatPointProperty("Drift Velocity", PROPERTY_FIELD(CBrickSplitNChild, m_DriftVelocity), EDIT_EDITABLE));
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetSplitN

IMPLEMENT_CLASS_INFO(CBrickStyleSheetSplitN, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetSplitN::DeclareProperties(CClassInfo& info) {
  using Sheet = CBrickStyleSheetSplitN;
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(Sheet, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Splitting Seq", PROPERTY_FIELD(Sheet, m_SplittingSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Split Sound", PROPERTY_FIELD(Sheet, m_SplitSound), GetSoundList,
                                              EDIT_EDITABLE, "Pop Brick.wav"));
  info.AddProperty(new CItemReferenceProperty("Particles/Break Particle Gen", PROPERTY_FIELD(Sheet, m_BreakParticleGen),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  // Each array element is an owning pointer, so the inner property sits at offset 0 of the element
  // and has the size of COwnedObjectBase.
  auto* children = new CArrayProperty(
      "Children", PROPERTY_ARRAY_FIELDS(Sheet, m_ChildSplitList), PROPERTY_FIELD(Sheet, m_ChildSplitList),
      "m_ChildSplitList", false,
      new CObjectPointerProperty("Child to Spawn", 0, sizeof(COwnedObjectBase), CBrickSplitNChild::SGetClassInfo(),
                                 EDIT_EDITABLE, CBrickSplitNChild::SGetClassInfo()),
      EDIT_EDITABLE);
  children->SetCategory("Split Into");
  info.AddProperty(children);
  // The collision outline is 79 wide in a grid cell 80 wide, so side-by-side bricks keep a gap of
  // one pixel.
  SetOutlineDefaults(info, Polygon2D::CenteredRectangle(39.5f, 22.0f), Polygon2D::CenteredRectangle(40.0f, 40.0f));
}

CClassInfo* CBrickStyleSheetSplitN::GetBrickClass() const { return CBrickSplitN::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickSplitN

IMPLEMENT_CLASS_INFO(CBrickSplitN, CBrickBase, 0.0f)
void CBrickSplitN::DeclareProperties(CClassInfo&) {}

CString CBrickSplitN::GetTypeDisplayName() { return GetGameplayText(GameplayText::kSplitNName); }

CClassInfo* CBrickSplitN::GetStyleSheetClass() { return CBrickStyleSheetSplitN::SGetClassInfo(); }

CBrickStyleSheetSplitN* CBrickSplitN::GetSplitStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetSplitN*>(GetStyleSheet());
}

void CBrickSplitN::InitAppearance() {
  CBrickStyleSheetSplitN* sheet = GetSplitStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sheet || !sprite) return;
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  // A random start keeps bricks of the same style from looping in step.
  layer->cursor.SetRandomPosition();
}

void CBrickSplitN::Animate() {
  SpriteLayer* layer = FirstLayer(GetSprite());
  switch (m_SplitState) {
    case kSplitting:
      // Without a layer there is nothing to play, so the animation counts as finished; otherwise
      // the brick would stay in kSplitting and refuse destruction for good.
      if (!layer || layer->cursor.AdvanceOnce()) m_SplitState = kSplit;
      break;
    case kSplit:
      // Runs on the Animate call after the one that ended the animation. The state is now kSplit,
      // so OnDestroyed skips the start of the split and goes straight to the children. The info is
      // a fresh default one, not that of the hit that began the split.
      Destroy(CBrickDestroyInfo{});
      break;
    default:
      if (layer) layer->cursor.AdvanceLooping();
      break;
  }
}

int32_t CBrickSplitN::OnDestroyed(CBrickDestroyInfo&) {
  if (m_SplitState == kWhole) {
    // Set before the sheet and sprite are checked, so a brick that lacks either is still destroyed
    // at once instead of staying whole.
    m_SplitState = kSplit;
    CBrickStyleSheetSplitN* sheet = GetSplitStyleSheet();
    CSprite* sprite = GetSprite();
    if (sheet && sprite) {
      PlayGameSound(sheet->m_SplitSound);
      if (sheet->m_SplittingSequence > 0) {
        if (SpriteLayer* layer = FirstLayer(sprite)) {
          layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_SplittingSequence));
          // The layer was looping from a random position; rewinding makes the splitting sequence
          // play from its first frame.
          layer->cursor.SetPosition(0.0f);
        }
        // Set even if no layer was found; the next Animate call then moves on to kSplit.
        m_SplitState = kSplitting;
      }
      CPlayfield* playfield = CPlayfield::GetInstance();
      if (playfield && sheet->m_BreakParticleGen > 0) {
        if (const CParticleGeneratorInfo* generator = GetParticleGeneratorList().GetItem(sheet->m_BreakParticleGen))
          playfield->SpawnParticlesAtSprite(*sprite, *generator, &sheet->m_BreakParticleTypes);
      }
    }
  }
  // Catches both the hit that has just started the animation and any later hit while it plays, so
  // sound and particles start once and no child appears early.
  if (m_SplitState == kSplitting) return kDestroyedRefused;
  SpawnChildren();
  return kDestroyedAccepted;
}

void CBrickSplitN::SpawnChildren() {
  CBrickStyleSheetSplitN* sheet = GetSplitStyleSheet();
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* sprite = GetSprite();
  // Nothing is spawned in this case, yet OnDestroyed still accepts the destruction.
  if (!sheet || !playfield || !sprite) return;
  const Vector2F centre = sprite->m_Position;
  for (uint32_t i = 0; i < sheet->m_ChildSplitList.GetCount(); ++i) {
    CBrickSplitNChild* entry = sheet->m_ChildSplitList[i].Get();
    if (!entry || !entry->m_ChildBrick) continue;
    // The entry's brick is a template shared by the splitters of this style, so a copy goes into
    // play. The unique_ptr deletes that copy if the cast below fails.
    std::unique_ptr<CObject> clone(entry->m_ChildBrick->Clone());
    auto* child = dynamic_cast<CBrickBase*>(clone.get());
    if (!child) continue;
    clone.release();
    auto* childSprite = new CLayeredSprite();
    child->AttachToSprite(childSprite);
    // The child's own position serves as an offset: a splitter at (300, 200) and a child at (-20,
    // 0) give (280, 200).
    childSprite->SetPosition(centre + child->m_Position);
    child->ApplyImpulse(entry->m_DriftVelocity);
    playfield->m_BrickList.Add(childSprite);
  }
}
