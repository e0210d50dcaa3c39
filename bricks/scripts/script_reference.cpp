#include "bricks/scripts/script_reference.h"

#include "bricks/scripts/script_target.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_ai.h"
#include "objects/classes/class_info.h"

IMPLEMENT_CLASS_INFO(CScriptReferenceToTarget, CObject, 1.0f)
void CScriptReferenceToTarget::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CBrickNameProperty("Name", PROPERTY_FIELD(CScriptReferenceToTarget, m_Name), EDIT_EDITABLE));
}

bool CScriptReferenceToTarget::Matches(const CScriptTarget* brick) const {
  return brick && brick->GetScriptName().CompareNoCase(m_Name) == 0;
}

CScriptTarget* GetScriptTargetOfSprite(CSprite* sprite) {
  return sprite ? dynamic_cast<CScriptTarget*>(sprite->GetAI()) : nullptr;
}
