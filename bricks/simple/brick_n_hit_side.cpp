/*
 * Turns contacts into one of three answers, nothing, damaged or destroy, and wears the brick down
 * between them. The style sheet holds the settings: edge kinds, damage image lists and sounds. The
 * brick holds three counters and reads its sheet afresh at each hit. A hit first picks the struck
 * edge; a hard edge has its own count, while a normal one gathers damage into counted hits that
 * pick the next image. Targeting reads the same two edge settings, so a change to what they mean
 * must be made in both places.
 */
#include "bricks/simple/brick_n_hit_side.h"

#include <cstdint>

#include "app/sound/sound_list.h"
#include "bricks/brick_info.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/random.h"
#include "foundation/text/localization.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/sprites/behaviours/hitter_of_bricks.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// A count read from a round file may be anything: a negative one counts
// from 0, and none wraps past the top.
int32_t CountUp(int32_t& count) {
  // A stored -7 gives 1 and 24 gives 25. INT32_MAX stays as it is, because signed overflow is
  // undefined in C++.
  if (count < 0) count = 0;
  if (count < INT32_MAX) ++count;
  return count;
}

const StaticTableRow kEdgeRows[] = {
    {kNormalEdge, "Normal Edge", nullptr},
    {kNearlyIndestructibleEdge, "Nearly Indestructible Edge", nullptr},
    {0, nullptr, nullptr},
};

// Indexed by the variant of AppendHitImage. The strings must match the names given in
// DeclareProperties, since the arrays are looked up by name and an unmatched one makes the append
// do nothing. The longest name has 21 characters, so 22 leaves room for its terminator.
constexpr char kImageArrayNames[][22] = {"Hit Image", "Hit Image Variation A", "Hit Image Variation B"};

}  // namespace

CStaticTableArray& GetBrickEdgeList() {
  // Built at the first call, so it does not depend on the order in which static objects of other
  // source files are set up.
  static CStaticTableArray s_List(kEdgeRows);
  return s_List;
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetNHitSide

IMPLEMENT_CLASS_INFO(CBrickStyleSheetNHitSide, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetNHitSide::DeclareProperties(CClassInfo& info) {
  using Sheet = CBrickStyleSheetNHitSide;
  // The inner property describes one element, not a field of the sheet, hence the offset 0 and the
  // size of a single int32_t.
  info.AddProperty(new CArrayProperty(
      "Hit Image", PROPERTY_ARRAY_FIELDS(Sheet, m_HitSequenceIndexes), PROPERTY_FIELD(Sheet, m_HitSequenceIndexes),
      "m_HitSequenceIndexes", false,
      new CItemReferenceProperty("Hit Image", 0, sizeof(int32_t), GetSequenceList, EDIT_EDITABLE), EDIT_EDITABLE));
  info.AddProperty(new CArrayProperty(
      "Hit Image Variation A", PROPERTY_ARRAY_FIELDS(Sheet, m_HitSequenceVariationAIndexes),
      PROPERTY_FIELD(Sheet, m_HitSequenceVariationAIndexes), "m_HitSequenceVariationAIndexes", false,
      new CItemReferenceProperty("Hit Image Variation A", 0, sizeof(int32_t), GetSequenceList, EDIT_EDITABLE),
      EDIT_EDITABLE));
  info.AddProperty(new CArrayProperty(
      "Hit Image Variation B", PROPERTY_ARRAY_FIELDS(Sheet, m_HitSequenceVariationBIndexes),
      PROPERTY_FIELD(Sheet, m_HitSequenceVariationBIndexes), "m_HitSequenceVariationBIndexes", false,
      new CItemReferenceProperty("Hit Image Variation B", 0, sizeof(int32_t), GetSequenceList, EDIT_EDITABLE),
      EDIT_EDITABLE));
  // The default text is the name of the kNormalEdge row, in step with the member's initial value.
  info.AddProperty(
      new CItemReferenceProperty("Top", PROPERTY_FIELD(Sheet, m_Top), GetBrickEdgeList, EDIT_EDITABLE, "Normal Edge"));
  info.AddProperty(new CItemReferenceProperty("Bottom", PROPERTY_FIELD(Sheet, m_Bottom), GetBrickEdgeList,
                                              EDIT_EDITABLE, "Normal Edge"));
  info.AddProperty(
      new CItemReferenceProperty("Damaged Sound", PROPERTY_FIELD(Sheet, m_DamagedSound), GetSoundList, EDIT_EDITABLE));
  // Applies to the property added last, so it has to stay directly behind its AddProperty call.
  info.GetLastProperty()->SetHelpText("Played when a 3 hit brick is hit the first or second time");
  info.AddProperty(new CItemReferenceProperty("Indestructible Sound", PROPERTY_FIELD(Sheet, m_IndestructibleSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty(
      "Small Ball Did Partial Damage Sound", PROPERTY_FIELD(Sheet, m_PartialDamageSound), GetSoundList, EDIT_EDITABLE));
  info.GetLastProperty()->SetHelpText("Played when you hit a Nearly Indestructible Edge");
}

bool CBrickStyleSheetNHitSide::InitFromBrickInfo(const CBrickInfo& info) {
  const int32_t type = info.m_BrickType;
  const bool accepted = type == kBrickInfoIndestructibleTop || type == kBrickInfoIndestructibleBottom ||
                        type == kBrickInfoThreeHit || type == kBrickInfoThreeHitBottom || type == kBrickInfoThreeHitTop;
  if (accepted) {
    // An "Indestructible Top" and a "3 Hit Bottom" are both broken from
    // below only; their top edge is the hard one.
    m_Top = type == kBrickInfoIndestructibleTop || type == kBrickInfoThreeHitBottom ? kNearlyIndestructibleEdge
                                                                                    : kNormalEdge;
    m_Bottom = type == kBrickInfoIndestructibleBottom || type == kBrickInfoThreeHitTop ? kNearlyIndestructibleEdge
                                                                                       : kNormalEdge;
  }
  // Runs for refused types as well: a false return still leaves the base fields converted, but
  // this class adds no images, edges or sounds.
  CBrickStyleSheetBasicDestructible::InitFromBrickInfo(info);
  if (!accepted) return false;
  // Both entries are added without a look at their values, and the list is not emptied first. A
  // fresh sheet therefore ends with two images, and its brick breaks at the third counted hit; a
  // second conversion into the same sheet would lengthen that.
  AppendHitImage(0, info.m_Sequence2);
  AppendHitImage(0, info.m_Sequence3);
  m_DamagedSound = info.m_DamagedSound;
  m_IndestructibleSound = info.m_IndestructibleSound;
  m_PartialDamageSound = info.m_IndestructibleSound;
  return true;
}

void CBrickStyleSheetNHitSide::AppendHitImage(int32_t variant, int32_t sequenceIndex) {
  // Keeps the index inside kImageArrayNames, which has entries 0 to 2.
  if (variant < 0 || variant > 2) return;
  // Goes through the class's property rather than the member. The unchecked cast relies on all
  // three names being declared as CArrayProperty; Append then returns the place of the new element
  // in this sheet, which is filled at once.
  auto* array = static_cast<CArrayProperty*>(GetClassInfo()->FindProperty(kImageArrayNames[variant]));
  if (!array) return;
  *static_cast<int32_t*>(array->Append(this)) = sequenceIndex;
}

CClassInfo* CBrickStyleSheetNHitSide::GetBrickClass() const { return CBrickNHitSide::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickNHitSide

IMPLEMENT_CLASS_INFO(CBrickNHitSide, CBrickBasicDestructible, 0.0f)
void CBrickNHitSide::DeclareProperties(CClassInfo& info) {
  // The default of 0 is what a new brick starts with. As default values are left out when saving,
  // the two must agree for the other debug counters too.
  auto* hits = new CIntProperty("Debug/Hit Count", PROPERTY_FIELD(CBrickNHitSide, m_HitCount), EDIT_READ_ONLY, 0);
  hits->SetOmitDefault(true);
  info.AddProperty(hits);
  auto* partial = new CFloatProperty("Debug/Partial Hit Accumulation",
                                     PROPERTY_FIELD(CBrickNHitSide, m_PartialHitAccumulation), EDIT_READ_ONLY, 0.0f);
  partial->SetOmitDefault(true);
  info.AddProperty(partial);
  auto* edgeHits = new CIntProperty("Debug/Indestructible Hit Count",
                                    PROPERTY_FIELD(CBrickNHitSide, m_IndestructibleHitCount), EDIT_READ_ONLY, 0);
  edgeHits->SetOmitDefault(true);
  info.AddProperty(edgeHits);
}

CString CBrickNHitSide::GetTypeDisplayName() { return GetGameplayText(GameplayText::kNHitSideName); }

CClassInfo* CBrickNHitSide::GetStyleSheetClass() { return CBrickStyleSheetNHitSide::SGetClassInfo(); }

// Null when the brick has no style sheet or one of another class; callers have to handle that.
CBrickStyleSheetNHitSide* CBrickNHitSide::GetNHitSideStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetNHitSide*>(GetStyleSheet());
}

int32_t CBrickNHitSide::GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) {
  CBrickStyleSheetNHitSide* sheet = GetNHitSideStyleSheet();
  // Sounds need both a sheet and a sprite, but the counting below goes on without them.
  const bool canPlay = sheet && GetSprite();

  // A normal pointing straight sideways counts as a hit on the bottom.
  const int32_t edge = !sheet ? kNormalEdge : contactNormal.y < 0.0f ? sheet->m_Top : sheet->m_Bottom;
  // Hits on a hard edge return from this block, so they add neither to the counted hits nor to the
  // partial damage. If both edges are hard, they share one counter.
  if (edge == kNearlyIndestructibleEdge) {
    // Hits 1 to 24 only play the sound and the 25th destroys. With a stored count of 24, the very
    // next hit does.
    if (CountUp(m_IndestructibleHitCount) >= kBreakingEdgeHit) return kHitDestroy;
    if (canPlay) PlayGameSound(sheet->m_IndestructibleSound);
    return kHitNothing;
  }

  const uint32_t images = sheet ? sheet->m_HitSequenceIndexes.GetCount() : 0;
  if (images > 0 && hitter) {
    // Two hits of 0.5 make one counted hit. Any surplus is lost at the reset below: 0.75 twice
    // reaches 1.5, counts once and starts again from 0.
    m_PartialHitAccumulation += hitter->GetDamage();
    if (m_PartialHitAccumulation < 1.0f) {
      if (canPlay) PlayGameSound(sheet->m_PartialDamageSound);
      return kHitNothing;
    }
  }

  CountUp(m_HitCount);
  m_PartialHitAccumulation = 0.0f;
  // CountUp has left at least 1, so the cast cannot wrap. With two images, hits 1 and 2 go on and
  // hit 3 destroys. Without a sheet there are 0 images and the first counted hit returns here,
  // which is why the code below can use the sheet unchecked.
  if (static_cast<uint32_t>(m_HitCount) >= images + 1) return kHitDestroy;

  if (canPlay) PlayGameSound(sheet->m_DamagedSound);
  // The count is now between 1 and the number of images, so the index fits. It fits a variation
  // too, because one is chosen only when its length is the same.
  const uint32_t i = static_cast<uint32_t>(m_HitCount - 1);
  const CPropertyArray<int32_t>* chosen = &sheet->m_HitSequenceIndexes;
  const bool matchesA = sheet->m_HitSequenceVariationAIndexes.GetCount() == images;
  const bool matchesB = sheet->m_HitSequenceVariationBIndexes.GetCount() == images;
  // The list is chosen anew at each counted hit, so one brick can mix images from several lists.
  // If only B matches, it is ignored and no random number is drawn.
  if (matchesA && matchesB) {
    const uint32_t r = RandomGeneratorB().GetInt(3);
    if (r == 1) chosen = &sheet->m_HitSequenceVariationAIndexes;
    if (r == 2) chosen = &sheet->m_HitSequenceVariationBIndexes;
  } else if (matchesA) {
    if (RandomGeneratorB().GetInt(3) == 1) chosen = &sheet->m_HitSequenceVariationAIndexes;
  }
  // Without a layered sprite the hit still counts and is still reported as damage; just the
  // picture stays unchanged.
  if (auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite())) {
    if (SpriteLayer* layer = sprite->GetLayer(0)) layer->cursor.SetSequence(GetSequenceList().GetItem((*chosen)[i]));
  }
  return kHitDamaged;
}

bool CBrickNHitSide::CanBeTargeted(Vector2F point) {
  CBrickStyleSheetNHitSide* sheet = GetNHitSideStyleSheet();
  if (!sheet) return true;
  // A moving brick has left its stored position; its sprite is where it is.
  const Vector2F centre = GetSprite() ? GetSprite()->m_Position : GetCenter();
  // Y grows downwards, so d.y is positive when the point lies above the centre. The horizontal
  // distance plays no part.
  const Vector2F d = centre - point;
  // With the centre at y 100 and a hard bottom, a point at y 70 gives 30 and passes, while y 71
  // gives 29 and is refused. A hard top mirrors this: y 130 passes, y 129 does not. If both edges
  // are hard, no point passes.
  if (sheet->m_Bottom == kNearlyIndestructibleEdge && d.y < kTargetStandOff) return false;
  if (sheet->m_Top == kNearlyIndestructibleEdge && d.y > -kTargetStandOff) return false;
  return true;
}
