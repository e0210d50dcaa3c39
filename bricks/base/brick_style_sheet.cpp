/*
 * Declares the data that bricks of one style share, fills it from a CBrickInfo record, and ties a
 * sheet to its background and tutorials. DeclareProperties sets up the descriptors; BreakParticles
 * and SetOutlineDefaults find some of them again by name, so a renamed property must be renamed
 * there too. Tutorials and backgrounds are looked up in catalogs that may not be ready: the
 * tutorial lookup then gives an empty list, and the background one leaves the sheet as it was.
 */
#include "bricks/base/brick_style_sheet.h"

#include "bricks/brick_catalogs.h"
#include "bricks/brick_classes.h"
#include "game/backgrounds/background_definition.h"
#include "game/collision/polygon2d_property.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The break-particle descriptor of a class ("Particles/Break Particle
// Types").
CObjectArrayProperty* BreakParticles(const CObject& object) {
  // Found by the last part of the path, without the "Particles/" group. The name must stay that of
  // an object array, as the cast does not check; a class without it gives null, which
  // InitFromBrickInfo tests.
  return static_cast<CObjectArrayProperty*>(object.GetClassInfo()->FindProperty("Break Particle Types"));
}

// A list with no items: what the tutorial references see while the shell
// has registered no tutorial catalog.
class CEmptyList : public CVirtualArray {
 public:
  const char* GetItemName(uint32_t) const override { return ""; }
  CString& GetItemNameString(CString& out, uint32_t) const override {
    out = CString();
    return out;
  }
  uint32_t GetCount() const override { return 0; }
};

// An item reference into the tutorial catalog, which the game shell owns
// and registers as "Tutorial"; found again on every use since the shell
// registers it after the brick classes are built.
class CTutorialReferenceProperty : public CItemReferencePropertyBase {
 public:
  using CItemReferencePropertyBase::CItemReferencePropertyBase;
  // The copy must be of this class too, or it would lose the late lookup in GetList.
  CProperty* Clone() const override { return new CTutorialReferenceProperty(*this); }
  CVirtualArray& GetList(const void*) const override { return GetBrickTutorialList(); }
};

}  // namespace

CVirtualArray& GetBrickTutorialList() {
  // Static because the function returns a reference, which must outlive the call.
  static CEmptyList s_Empty;
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CVirtualArrayRegistry::Entry* entry = registry.GetEntry(i);
    // The first entry that has a list and this name wins, whatever its letter case.
    if (entry && entry->list && entry->listName.CompareNoCase("Tutorial") == 0) return *entry->list;
  }
  return s_Empty;
}

// The property class is local to this file, so other declarations get their tutorial references
// here; the object is new and passes to the caller.
CProperty* NewBrickTutorialReferenceProperty(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                             int32_t editorMode) {
  return new CTutorialReferenceProperty(path, fieldOffset, fieldSize, editorMode);
}

// ---------------------------------------------------------------------------
// CBrickStyleSheet

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickStyleSheet, CObject, 1.0f)
void CBrickStyleSheet::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CLocalizableStringProperty("Name", PROPERTY_FIELD(CBrickStyleSheet, m_Name), EDIT_EDITABLE));
  info.AddProperty(
      new CLocalizableStringProperty("Description", PROPERTY_FIELD(CBrickStyleSheet, m_Description), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Editor Button Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheet, m_EditorButtonSequence), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Score", "Points", PROPERTY_FIELD(CBrickStyleSheet, m_Score), EDIT_EDITABLE, 1));
  info.AddProperty(
      new CTutorialReferenceProperty("Hit Tutorial", PROPERTY_FIELD(CBrickStyleSheet, m_HitTutorial), EDIT_EDITABLE));
  info.AddProperty(new CTutorialReferenceProperty(
      "Destroyed Tutorial", PROPERTY_FIELD(CBrickStyleSheet, m_DestroyedTutorial), EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty("Particles/Break Particle Types",
                                            PROPERTY_ARRAY_FIELDS(CBrickStyleSheet, m_BreakParticleTypes),
                                            PROPERTY_FIELD(CBrickStyleSheet, m_BreakParticleTypes),
                                            "m_BreakParticleTypes", CParticleType::SGetClassInfo(), EDIT_EDITABLE));
  const Polygon2D collision = Polygon2D::CenteredRectangle(19.75f, 11.0f);
  info.AddProperty(new CPolygon2DProperty("Collision Poly", PROPERTY_FIELD(CBrickStyleSheet, m_CollisionPoly),
                                          EDIT_EDITABLE, &collision));
  const Polygon2D grid = Polygon2D::CenteredRectangle(20.0f, 12.0f);
  info.AddProperty(
      new CPolygon2DProperty("Grid Polygon", PROPERTY_FIELD(CBrickStyleSheet, m_GridPolygon), EDIT_EDITABLE, &grid));
}

bool CBrickStyleSheet::InitFromBrickInfo(const CBrickInfo& info) {
  m_EditorButtonSequence = info.m_PrimarySequence;

  CObjectArrayProperty* mine = BreakParticles(*this);
  CObjectArrayProperty* theirs = BreakParticles(info);
  if (mine && theirs) {
    const uint32_t count = theirs->GetCount(&info);
    mine->SetCount(this, 0);
    // Going through 0 drops the old elements before CopyFrom fills the new ones; with 3 old and 2
    // to copy, none of the 3 is reused.
    mine->SetCount(this, count);
    for (uint32_t i = 0; i < count; ++i) mine->GetElement(this, i)->CopyFrom(*theirs->GetElement(&info, i));
  }

  m_CollisionPoly.CopyPoints(info.m_CollisionPolygon);
  // The grid outline does not come from the record: converted sheets get 16 by 9, not the 20 by 12
  // declared as the property's default.
  m_GridPolygon.CopyPoints(Polygon2D::CenteredRectangle(16.0f, 9.0f));
  return false;
}

void CBrickStyleSheet::AssignBackgroundFromFolder() {
  // 0 counts as not assigned yet, so a background already set is kept.
  if (m_BackgroundThemeIndex != 0) return;
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  // Before the library is enumerated the call changes nothing, so it has to be made again
  // afterwards.
  if (!library.IsEnumerated()) return;
  const int32_t index = library.IndexOfObject(this);
  if (index < 0) return;

  CString name;
  library.GetItemNameString(name, static_cast<uint32_t>(index));
  // The sheet's folder word goes through the same rename table as the
  // backgrounds' folders, so styles still filed under a former theme word
  // find the renamed theme.
  const int32_t background = FindBackgroundForTheme(ThemeNameFromItemName(name));
  // A theme without a background gives a negative index and leaves the field at 0, so a later call
  // tries again.
  if (background >= 0) m_BackgroundThemeIndex = background;
}

CFrame* CBrickStyleSheet::GetEditorButtonFrame() const {
  if (m_EditorButtonSequence == 0) return nullptr;
  const CSequence* sequence = GetSequenceList().GetItem(m_EditorButtonSequence);
  return sequence ? sequence->GetFrame(0) : nullptr;
}

// Replaces the default outlines in the given class record. Both descriptors must be there already:
// one that is not found, or is of another type, is passed over silently.
void SetOutlineDefaults(CClassInfo& info, const Polygon2D& collision, const Polygon2D& grid) {
  if (auto* polygon = dynamic_cast<CPolygon2DProperty*>(info.FindProperty("Collision Poly")))
    polygon->SetDefault(&collision);
  if (auto* polygon = dynamic_cast<CPolygon2DProperty*>(info.FindProperty("Grid Polygon"))) polygon->SetDefault(&grid);
}
