#include "game/game_classes.h"

#include "game/ball/ball_ai.h"
#include "game/ball/ball_plug_in.h"
#include "game/game_catalogs.h"
#include "game/playfield/ball_count_down_options.h"
#include "game/playfield/playfield.h"
#include "game/ship/ship_ai.h"
#include "game/sounds/game_sound.h"
#include "game/sprites/hitter_of_bricks.h"
#include "game/sprites/sprite_draw_stream.h"
#include "objects/classes/class_registry.h"

IMPLEMENT_CLASS_INFO(CPowerUpBase, CSpriteAI, 0.0f)
void CPowerUpBase::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CLocalizableStringProperty("Name", PROPERTY_FIELD(CPowerUpBase, m_Name), EDIT_EDITABLE));
}

IMPLEMENT_CLASS_INFO(CBackgroundSpriteGenerator, CObject, 1.0f)
void CBackgroundSpriteGenerator::DeclareProperties(CClassInfo&) {}

IMPLEMENT_CLASS_INFO(CBackgroundDefinition, CObject, 1.0f)
void CBackgroundDefinition::DeclareProperties(CClassInfo&) {}

void CBackgroundDefinition::OnLoaded(CObjectResultSlot*) {
  if (!m_BrickFolderName.IsEmpty()) return;
  auto& list = GetBackgroundList();
  if (!list.IsEnumerated()) return;
  const int32_t index = list.IndexOfObject(this);
  if (index < 0) return;
  CString name;
  list.GetItemNameString(name, static_cast<uint32_t>(index));
  CString folder, file, parent, last;
  CString::SplitPath(name, &folder, &file);
  CString::SplitPath(folder, &parent, &last);
  if (!last.IsEmpty()) m_BrickFolderName = last;
  if (!file.IsEmpty()) m_ThemeName = file;

  static const char* const kFormer[][2] = {
      {"Ember", "Red"}, {"Space", "Chrome Blue"}, {"Tech", "Purple Bricks"}, {"Water", "Yellow"}};
  for (const auto& pair : kFormer) {
    if (m_BrickFolderName.CompareNoCaseText(pair[0]) == 0) {
      m_BrickFolderName.AssignText(pair[1]);
      break;
    }
  }
}

void RegisterGameClasses() {
  RegisterClassInfo(&CSpriteAI::SGetClassInfo);
  RegisterClassInfo(&CHitterOfBricks::SGetClassInfo);
  RegisterClassInfo(&CBallAI::SGetClassInfo);
  RegisterClassInfo(&CBallPlugIn::SGetClassInfo);
  RegisterClassInfo(&CPowerUpBase::SGetClassInfo);
  RegisterClassInfo(&CBackgroundSpriteGenerator::SGetClassInfo);
  RegisterClassInfo(&CBackgroundDefinition::SGetClassInfo);
  RegisterClassInfo(&CParticleGeneratorInfo::SGetClassInfo);
  RegisterClassInfo(&CParticleType::SGetClassInfo);
  GetSpriteDrawStreamHandler();
  GetPlaySoundStreamHandler();
  RegisterClassInfo(&CBallCountDownDisplayOptions::SGetClassInfo);
  RegisterPlayfieldStreamHandlers();
  RegisterEffectStreamHandlers();
  RegisterShipClasses();
}
