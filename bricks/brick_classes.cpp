#include "bricks/brick_classes.h"

#include "bricks/brick_catalogs.h"
#include "foundation/files/file_flags.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The break-particle descriptor of a class ("Particles/Break Particle
// Types").
CObjectArrayProperty* BreakParticles(const CObject& object) {
  return static_cast<CObjectArrayProperty*>(object.GetClassInfo()->FindProperty("Break Particle Types"));
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheet

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickStyleSheet, CObject, 1.0f)
void CBrickStyleSheet::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CLocalizableStringProperty("Name", PROPERTY_FIELD(CBrickStyleSheet, m_Name), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Editor Button Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheet, m_EditorButtonSequence),
                                              GetSequenceList(), EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty(
      "Particles/Break Particle Types", PROPERTY_ARRAY_FIELDS(CBrickStyleSheet, m_BreakParticleTypes),
      PROPERTY_FIELD(CBrickStyleSheet, m_BreakParticleTypes), "m_BreakParticleTypes",
      CParticleType::SGetClassInfo(), EDIT_EDITABLE));
}

bool CBrickStyleSheet::ImportBrickInfo(const CBrickInfo& info) {
  m_EditorButtonSequence = info.m_PrimarySequence;

  CObjectArrayProperty* mine = BreakParticles(*this);
  CObjectArrayProperty* theirs = BreakParticles(info);
  if (mine && theirs) {
    const uint32_t count = theirs->GetCount(&info);
    mine->SetCount(this, 0);
    mine->SetCount(this, count);
    for (uint32_t i = 0; i < count; ++i) mine->GetElement(this, i)->CopyFrom(*theirs->GetElement(&info, i));
  }

  m_CollisionPoly.CopyPoints(info.m_CollisionPolygon);

  m_GridPolygon.Clear();
  m_GridPolygon.InsertPoint(-16, -9);
  m_GridPolygon.InsertPoint(16, -9);
  m_GridPolygon.InsertPoint(16, 9);
  m_GridPolygon.InsertPoint(-16, 9);
  m_GridPolygon.Close();
  return false;
}

void CBrickStyleSheet::AssignBackgroundFromFolder() {
  if (m_BackgroundThemeIndex != 0) return;
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  if (!library.IsEnumerated()) return;
  const int32_t index = library.IndexOfObject(this);
  if (index < 0) return;

  CString name, folder, file, parent, word;
  library.GetItemNameString(name, static_cast<uint32_t>(index));
  CString::SplitPath(name, &folder, &file);
  CString::SplitPath(folder, &parent, &word);
  if (word.IsEmpty()) return;

  auto& backgrounds = GetBackgroundList();
  for (uint32_t j = 0; j < backgrounds.GetCount(); ++j) {
    const CBackgroundDefinition* definition = backgrounds.GetItem(static_cast<int32_t>(j));
    if (!definition) continue;
    if (word.CompareNoCase(definition->m_BrickFolderName) == 0 || word.CompareNoCase(definition->m_ThemeName) == 0) {
      m_BackgroundThemeIndex = static_cast<int32_t>(j);
      return;
    }
  }
}

CFrame* CBrickStyleSheet::GetEditorButtonFrame() const {
  if (m_EditorButtonSequence == 0) return nullptr;
  const CSequence* sequence = GetSequenceList().GetItem(m_EditorButtonSequence);
  return sequence ? sequence->GetFrame(0) : nullptr;
}

// ---------------------------------------------------------------------------
// CBrickInfo, CBrickLayout

IMPLEMENT_CLASS_INFO(CBrickInfo, CObject, 1.0f)
void CBrickInfo::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Brick Type", PROPERTY_FIELD(CBrickInfo, m_BrickType), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Primary Sequence", PROPERTY_FIELD(CBrickInfo, m_PrimarySequence),
                                              GetSequenceList(), EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty(
      "Particles/Break Particle Types", PROPERTY_ARRAY_FIELDS(CBrickInfo, m_BreakParticleTypes),
      PROPERTY_FIELD(CBrickInfo, m_BreakParticleTypes), "m_BreakParticleTypes", CParticleType::SGetClassInfo(),
      EDIT_EDITABLE));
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
  RegisterClassInfo(&CBrickInfo::SGetClassInfo);
  RegisterClassInfo(&CBrickLayout::SGetClassInfo);
  RegisterClassInfo(&CRoundSet::SGetClassInfo);
  RegisterClassInfo(&CRoundSetSeparateFiles::SGetClassInfo);
  RegisterClassInfo(&CRoundSetUserMade::SGetClassInfo);
}
