#include "game/game_classes.h"

#include "foundation/lists/virtual_array.h"
#include "game/ball/ball_ai.h"
#include "game/ball/ball_plug_in.h"
#include "game/creatures/sprite_ai_background.h"
#include "game/game_catalogs.h"
#include "game/playfield/ball_count_down_options.h"
#include "game/playfield/playfield.h"
#include "game/scripts/script_position.h"
#include "game/ship/ship_ai.h"
#include "game/shots/shot_ai.h"
#include "game/sounds/game_sound.h"
#include "game/sprites/hitter_of_bricks.h"
#include "game/sprites/sprite_draw_stream.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

const StaticTableRow kKarmaRows[] = {
    {CPowerUpBase::kNeutralKarma, "Neutral Effect", nullptr},
    {CPowerUpBase::kGoodKarma, "Good Effect", nullptr},
    {CPowerUpBase::kBadKarma, "Bad Effect", nullptr},
    {0, nullptr, nullptr},
};

}  // namespace

CStaticTableArray& GetPowerUpKarmaList() {
  static CStaticTableArray s_List(kKarmaRows);
  return s_List;
}

IMPLEMENT_CLASS_INFO(CPowerUpBase, CSpriteAI, 0.0f)
void CPowerUpBase::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CLocalizableStringProperty("Name", PROPERTY_FIELD(CPowerUpBase, m_Name), EDIT_EDITABLE));
  info.AddProperty(new CByteProperty("Is A Level Breaker", PROPERTY_FIELD(CPowerUpBase, m_IsALevelBreaker),
                                     EDIT_EDITABLE, 0));
  info.GetLastProperty()->SetHelpText(
      "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
      "destroy otherwise indestructible bricks. Or it could be anything else what has a high chance of running a "
      "carefully planned level.");
  info.AddProperty(new CItemReferenceProperty("Karma Type", PROPERTY_FIELD(CPowerUpBase, m_KarmaType),
                                              GetPowerUpKarmaList(), EDIT_EDITABLE, "Neutral Effect"));
  info.AddProperty(new CIntProperty("Occurrence Frequency Weighting",
                                    PROPERTY_FIELD(CPowerUpBase, m_OccurrenceWeighting), EDIT_EDITABLE, 10));
}

void RegisterGameClasses() {
  RegisterClassInfo(&CSpriteAI::SGetClassInfo);
  RegisterClassInfo(&CHitterOfBricks::SGetClassInfo);
  RegisterClassInfo(&CBallAI::SGetClassInfo);
  RegisterBallPlugInClasses();
  RegisterShotClasses();
  RegisterClassInfo(&CPowerUpBase::SGetClassInfo);
  RegisterCreatureClasses();
  RegisterScriptClasses();
  RegisterClassInfo(&CParticleGeneratorInfo::SGetClassInfo);
  RegisterClassInfo(&CParticleType::SGetClassInfo);
  GetSpriteDrawStreamHandler();
  GetPlaySoundStreamHandler();
  RegisterClassInfo(&CBallCountDownDisplayOptions::SGetClassInfo);
  RegisterPlayfieldStreamHandlers();
  RegisterEffectStreamHandlers();
  RegisterShipClasses();
}
