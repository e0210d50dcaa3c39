/*
 * Gives the background sprite behaviours their abstract base class and enters the creature, smoke
 * and background classes in the class registry.
 */
#include "game/creatures/sprite_ai_background.h"

#include "game/backgrounds/background_definition.h"
#include "game/backgrounds/music_mixer_data.h"
#include "game/creatures/ambient_creatures.h"
#include "game/creatures/flocking_simulation.h"
#include "game/creatures/sea_weed.h"
#include "game/particles/smoke_generator.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteAIBackground, CSpriteAI, 1.0f)
void CSpriteAIBackground::DeclareProperties(CClassInfo&) {}

// Hands over the address of each class's SGetClassInfo function rather than calling it here. Data
// classes such as CSeaWeed are listed beside the behaviours that embed them, since each has class
// info of its own; a class added to this group needs its own line.
void RegisterCreatureClasses() {
  RegisterClassInfo(&CSpriteAIBackground::SGetClassInfo);
  RegisterClassInfo(&CFishAI::SGetClassInfo);
  RegisterClassInfo(&CPlanktonAI::SGetClassInfo);
  RegisterClassInfo(&CRandomDebrisAI::SGetClassInfo);
  RegisterClassInfo(&CAnimateAtInterval::SGetClassInfo);
  RegisterClassInfo(&CFlockingSimulation::SGetClassInfo);
  RegisterClassInfo(&CFlockingSimulationAI::SGetClassInfo);
  RegisterClassInfo(&CSeaWeed::SGetClassInfo);
  RegisterClassInfo(&CSeaWeedAI::SGetClassInfo);
  RegisterClassInfo(&CSmokeGenerator::SGetClassInfo);
  RegisterClassInfo(&CSmokeGeneratorCollection::SGetClassInfo);
  RegisterClassInfo(&CSmokeGeneratorAI::SGetClassInfo);
  RegisterClassInfo(&CMusicMixerData::SGetClassInfo);
  RegisterClassInfo(&CBackgroundSpriteGenerator::SGetClassInfo);
  RegisterClassInfo(&CBackgroundDefinition::SGetClassInfo);
}
