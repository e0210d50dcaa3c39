#include "bricks/brick_classes.h"

#include "bricks/base/brick_style_sheet_preview.h"
#include "bricks/brick_catalogs.h"
#include "bricks/simple/brick_normal.h"
#include "app/sound/sound_list.h"
#include "game/collision/polygon2d_property.h"
#include "foundation/files/file_flags.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

// ---------------------------------------------------------------------------
// CBrickInfo, CBrickLayout

IMPLEMENT_CLASS_INFO(CBrickInfo, CObject, 1.0f)
void CBrickInfo::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Brick Type", PROPERTY_FIELD(CBrickInfo, m_BrickType), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(CBrickInfo, m_PrimarySequence),
                                              GetSequenceList(), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Destroyed Seq", PROPERTY_FIELD(CBrickInfo, m_DestroyedSequence),
                                              GetSequenceList(), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Destroyed Sound", PROPERTY_FIELD(CBrickInfo, m_DestroyedSound),
                                              GetSoundList(), EDIT_EDITABLE, "Pop Brick.wav"));
  info.AddProperty(new CItemReferenceProperty("Particles/Break Particle Gen",
                                              PROPERTY_FIELD(CBrickInfo, m_BreakParticleGenerator),
                                              GetParticleGeneratorList(), EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty(
      "Particles/Break Particle Types", PROPERTY_ARRAY_FIELDS(CBrickInfo, m_BreakParticleTypes),
      PROPERTY_FIELD(CBrickInfo, m_BreakParticleTypes), "m_BreakParticleTypes", CParticleType::SGetClassInfo(),
      EDIT_EDITABLE));
  Polygon2D outline;
  outline.InsertPoint(-15.75f, -8.75f);
  outline.InsertPoint(15.75f, -8.75f);
  outline.InsertPoint(15.75f, 8.75f);
  outline.InsertPoint(-15.75f, 8.75f);
  outline.Close();
  info.AddProperty(new CPolygon2DProperty("Collision Polygon", PROPERTY_FIELD(CBrickInfo, m_CollisionPolygon),
                                          EDIT_EDITABLE, &outline));
}

IMPLEMENT_CLASS_INFO(CBrickLayout, CObject, 1.0f)
void CBrickLayout::DeclareProperties(CClassInfo&) {}

// ---------------------------------------------------------------------------
// Round sets

IMPLEMENT_ABSTRACT_CLASS_INFO(CRoundSet, CObject, 1.0f)
void CRoundSet::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("Display Name", PROPERTY_FIELD(CRoundSet, m_DisplayName), EDIT_EDITABLE));
  info.AddProperty(new CStringProperty("Author", PROPERTY_FIELD(CRoundSet, m_Author), EDIT_EDITABLE));
}

CString& CRoundSet::GetDisplayName(CString& out) const {
  out = m_DisplayName;
  if (out.IsEmpty()) {
    CRoundSetCatalog& list = GetRoundSetList();
    const int32_t index = list.IndexOfObject(this);
    if (index >= 0) {
      CString name, folder;
      list.GetItemNameString(name, static_cast<uint32_t>(index));
      CString::SplitPath(name, &folder, &out);
    }
  }
  out.ReplaceAll("Vantorel", CString("Caskwel"));
  return out;
}

IMPLEMENT_CLASS_INFO(CRoundSetSeparateFiles, CRoundSet, 1.0f)
void CRoundSetSeparateFiles::DeclareProperties(CClassInfo&) {}

IMPLEMENT_CLASS_INFO(CRoundSetUserMade, CRoundSet, 1.0f)
void CRoundSetUserMade::DeclareProperties(CClassInfo&) {}

uint32_t CRoundSetUserMade::GetSaveFlags() const { return FILE_COMPRESSED; }

void RegisterBricksClasses() {
  RegisterClassInfo(&CBrickStyleSheet::SGetClassInfo);
  RegisterClassInfo(&CBrickBase::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugIn::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInProxy::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInSimultaneous::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetBasicDestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickBasicDestructible::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetNormal::SGetClassInfo);
  RegisterClassInfo(&CBrickStyleSheetOptional::SGetClassInfo);
  RegisterClassInfo(&CBrickNormal::SGetClassInfo);
  RegisterClassInfo(&CBrickOptional::SGetClassInfo);
  RegisterClassInfo(&CBrickInfo::SGetClassInfo);
  RegisterClassInfo(&CBrickLayout::SGetClassInfo);
  RegisterClassInfo(&CRoundSet::SGetClassInfo);
  RegisterClassInfo(&CRoundSetSeparateFiles::SGetClassInfo);
  RegisterClassInfo(&CRoundSetUserMade::SGetClassInfo);
  InstallPowerUpBrickMaker();
}
