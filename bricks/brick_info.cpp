/*
 * Describes the fields of the older brick record and converts such a record into a style sheet.
 * The property list ties saved names to fields, with types, sequences, sounds and particle
 * generators held as references into lists. Conversion offers the record to one style-sheet class
 * after another, and the first that accepts it supplies the result, so the order of the class
 * table is part of the behaviour.
 */
#include "bricks/brick_info.h"

#include <memory>

#include "app/sound/sound_list.h"
#include "bricks/area/brick_change_area.h"
#include "bricks/area/brick_exploder.h"
#include "bricks/area/brick_on_off.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/moving/brick_nudge.h"
#include "bricks/moving/brick_shredder.h"
#include "bricks/simple/brick_ball_deflector.h"
#include "bricks/simple/brick_n_hit_side.h"
#include "bricks/simple/brick_nearly_indestructible.h"
#include "bricks/simple/brick_normal.h"
#include "bricks/special/brick_power_up.h"
#include "bricks/special/brick_trapped_ball.h"
#include "foundation/lists/virtual_array.h"
#include "game/collision/polygon2d_property.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The names are data as well as labels: the default of "Brick Type" finds its row by the text
// "Normal". Keep the spellings as they stand. The row with the null name closes the table.
const StaticTableRow kBrickTypeRows[] = {
    {kBrickInfoNormal, "Normal", nullptr},
    {kBrickInfoPowerUp, "Power Up", nullptr},
    {kBrickInfoObstacle, "Obstacle", nullptr},
    {kBrickInfoIndestructible, "Indestructible", nullptr},
    {kBrickInfoIndestructibleTop, "Indestructible Top", nullptr},
    {kBrickInfoIndestructibleBottom, "Indestructible Bottom", nullptr},
    {kBrickInfoExploding, "Exploding", nullptr},
    {kBrickInfoThreeHit, "3 Hit", nullptr},
    {kBrickInfoThreeHitBottom, "3 Hit Bottom", nullptr},
    {kBrickInfoThreeHitTop, "3 Hit Top", nullptr},
    {kBrickInfoOffOn, "Off/On", nullptr},
    {kBrickInfoOnOff, "On/Off", nullptr},
    {kBrickInfoDetonator, "Detinator", nullptr},
    {kBrickInfoPushAway, "Push Away", nullptr},
    {kBrickInfoNudgeUp, "Nudge Up", nullptr},
    {kBrickInfoNudgeDown, "Nudge Down", nullptr},
    {kBrickInfoNudgeLeft, "Nudge Left", nullptr},
    {kBrickInfoNudgeRight, "Nudge Right", nullptr},
    {kBrickInfoBrickShredder, "Brick Shredder", nullptr},
    {kBrickInfoTrappedBall, "Trapped Ball", nullptr},
    {0, nullptr, nullptr},
};

// The style-sheet classes that convert brick infos, in the order they are
// tried. A brick type built later adds its style sheet here; for the type
// number both the exploder and the change-area sheets accept, the one
// listed first wins (the exploder's, before the change area's). Every type
// number but 12 is taken by some class.
CClassInfo* (*const kStyleSheetClasses[])() = {
    &CBrickStyleSheetNormal::SGetClassInfo,
    &CBrickStyleSheetBallDeflector::SGetClassInfo,
    &CBrickStyleSheetNearlyIndestructible::SGetClassInfo,
    &CBrickStyleSheetNHitSide::SGetClassInfo,
    &CBrickStyleSheetPowerup::SGetClassInfo,
    &CBrickStyleSheetTrappedBall::SGetClassInfo,
    &CBrickStyleSheetNudge::SGetClassInfo,
    &CBrickStyleSheetShredder::SGetClassInfo,
    &CBrickStyleSheetExploder::SGetClassInfo,
    &CBrickStyleSheetChangeArea::SGetClassInfo,
    &CBrickStyleSheetOnOff::SGetClassInfo,
    &CBrickStyleSheetConcussion::SGetClassInfo,
};

}  // namespace

// Built on the first call and shared from then on, so its users see one list.
CStaticTableArray& GetBrickInfoTypeList() {
  static CStaticTableArray s_List(kBrickTypeRows);
  return s_List;
}

// ---------------------------------------------------------------------------
// CBrickInfo

IMPLEMENT_CLASS_INFO(CBrickInfo, CObject, 1.0f)
void CBrickInfo::DeclareProperties(CClassInfo& info) {
  // The list is passed as a function and not called here, so declaring the properties does not
  // need the list to exist yet. The sequence, sound and particle generator references below work
  // the same way.
  info.AddProperty(new CItemReferenceProperty("Brick Type", PROPERTY_FIELD(CBrickInfo, m_BrickType),
                                              GetBrickInfoTypeList, EDIT_EDITABLE, "Normal"));
  // The base conversion makes this sequence the editor button of the new style sheet.
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(CBrickInfo, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Sequence 2", PROPERTY_FIELD(CBrickInfo, m_Sequence2), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Sequence 3", PROPERTY_FIELD(CBrickInfo, m_Sequence3), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Destroyed Seq", PROPERTY_FIELD(CBrickInfo, m_DestroyedSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  // Of the three sounds, this one alone has a named default; the other two are declared without
  // one.
  info.AddProperty(new CItemReferenceProperty("Destroyed Sound", PROPERTY_FIELD(CBrickInfo, m_DestroyedSound),
                                              GetSoundList, EDIT_EDITABLE, "Pop Brick.wav"));
  info.AddProperty(new CItemReferenceProperty("Indestructible Sound", PROPERTY_FIELD(CBrickInfo, m_IndestructibleSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Damaged Sound", PROPERTY_FIELD(CBrickInfo, m_DamagedSound), GetSoundList,
                                              EDIT_EDITABLE));
  // A record starts at 3 points but a style sheet at 1, so the old score carries over just where
  // the converting sheet class copies it.
  info.AddProperty(new CIntProperty("Score Value", PROPERTY_FIELD(CBrickInfo, m_ScoreValue), EDIT_EDITABLE, 3));
  info.AddProperty(new CItemReferenceProperty("Particles/Break Particle Gen",
                                              PROPERTY_FIELD(CBrickInfo, m_BreakParticleGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  // The base conversion copies these particle types into the sheet's array of the same path. The
  // generator above is a reference into a list instead.
  info.AddProperty(new CObjectArrayProperty("Particles/Break Particle Types",
                                            PROPERTY_ARRAY_FIELDS(CBrickInfo, m_BreakParticleTypes),
                                            PROPERTY_FIELD(CBrickInfo, m_BreakParticleTypes), "m_BreakParticleTypes",
                                            CParticleType::SGetClassInfo(), EDIT_EDITABLE));
  // 15.75 and 8.75 are each a quarter unit less than 16 and 9, the half sizes of the 32 x 18 grid
  // rectangle that the base conversion gives a sheet.
  const Polygon2D outline = Polygon2D::CenteredRectangle(15.75f, 8.75f);
  info.AddProperty(new CPolygon2DProperty("Collision Polygon", PROPERTY_FIELD(CBrickInfo, m_CollisionPolygon),
                                          EDIT_EDITABLE, &outline));
}

// ---------------------------------------------------------------------------
// Conversion

std::span<CClassInfo* (*const)()> GetBrickInfoStyleSheetClasses() { return kStyleSheetClasses; }

// Tries the candidates in the order given and returns the first sheet that accepts the record; the
// caller owns it. For the type that both the exploder and change-area sheets accept, the standard
// table makes and drops eight sheets, the ninth (exploder) accepts, and the change-area sheet is
// never created.
CBrickStyleSheet* MakeStyleSheetFromBrickInfo(const CBrickInfo& info, std::span<CClassInfo* (*const)()> candidates) {
  for (CClassInfo* (*getter)() : candidates) {
    CClassInfo* classInfo = getter ? getter() : nullptr;
    // An abstract class, such as the style-sheet base itself, has no instance to offer, so it is
    // passed over like an empty entry.
    if (!classInfo || classInfo->IsAbstract()) continue;
    std::unique_ptr<CObject> object(classInfo->Create());
    auto* sheet = dynamic_cast<CBrickStyleSheet*>(object.get());
    // This covers both a failed creation and an object of another kind; the smart pointer deletes
    // the latter.
    if (!sheet) continue;
    // Defaults must go in before the conversion, so that fields it leaves alone have their
    // declared values. Done afterwards, the reset would wipe what was converted.
    sheet->ResetToDefaults();
    // A refusing sheet may already hold values, since derived sheets run the base conversion
    // before they answer. It is therefore deleted at the end of the round, and the next candidate
    // starts fresh.
    if (sheet->InitFromBrickInfo(info)) {
      // Both pointers name the same object, so without the release the sheet would be deleted on
      // return.
      object.release();
      return sheet;
    }
  }
  // Reached when no candidate accepts, as with type number 12 and the standard table, or when the
  // list is empty. Callers must check for null.
  return nullptr;
}

CBrickStyleSheet* MakeStyleSheetFromBrickInfo(const CBrickInfo& info) {
  return MakeStyleSheetFromBrickInfo(info, GetBrickInfoStyleSheetClasses());
}
