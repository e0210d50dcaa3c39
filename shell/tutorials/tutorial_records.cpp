/*
 * Declares the two tutorial objects to the property system and hands out their live instances. A
 * history is reached through a dynamic property on its owner and made on first request; its array
 * is then searched directly but grown and emptied through the array's property descriptor. The
 * display options come from the generic object catalog, through an index kept in the current shell
 * context. That index must be reset when the catalog is enumerated anew, or it may point at
 * another object.
 */
#include "shell/tutorials/tutorial_records.h"

#include "app/sound/sound_list.h"
#include "foundation/system/system.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_context.h"
#include "ui/skin_catalog.h"

namespace {

// The descriptor belongs to the class, not to one history, so its callers pass the object to work
// on. The name must match the one given in DeclareProperties, because the result is cast and
// dereferenced directly.
CArrayProperty& HistoryArray() {
  return *static_cast<CArrayProperty*>(CTutorialHistory::SGetClassInfo()->FindProperty("Have Been Displayed"));
}

}  // namespace

// ---- CTutorialHistory ----

IMPLEMENT_CLASS_INFO(CTutorialHistory, CObject, 0.0f)
void CTutorialHistory::DeclareProperties(CClassInfo& info) {
  // Offset 0 and the size of one int32_t describe a single array element, not a field of the
  // history.
  auto* entry = new CItemReferenceProperty("Has Been Displayed", 0, sizeof(int32_t), GetTutorialList, EDIT_EDITABLE);
  // A player's record outlives the pages: a page removed from the data must
  // not stop the statistics from loading.
  entry->SetUseDefaultWhenMissing(true);
  info.AddProperty(new CArrayProperty("Have Been Displayed",
                                      PROPERTY_ARRAY_FIELDS(CTutorialHistory, m_TutorialIndexesHaveBeenDisplayed),
                                      PROPERTY_FIELD(CTutorialHistory, m_TutorialIndexesHaveBeenDisplayed),
                                      "m_TutorialIndexesHaveBeenDisplayed", true, entry, EDIT_EDITABLE));
}

bool CTutorialHistory::Contains(int32_t tutorialIndex) const {
  for (uint32_t i = 0; i < m_TutorialIndexesHaveBeenDisplayed.GetCount(); ++i) {
    if (m_TutorialIndexesHaveBeenDisplayed[i] == tutorialIndex) return true;
  }
  return false;
}

// With 4 and 7 recorded, adding 7 changes nothing and adding 2 gives 4, 7, 2. The index is not
// range-checked here; ShowTutorialPageFor rejects non-pages beforehand.
void CTutorialHistory::Add(int32_t tutorialIndex) {
  if (Contains(tutorialIndex)) return;
  *static_cast<int32_t*>(HistoryArray().Append(this)) = tutorialIndex;
}

// The history object itself stays on its owner, so references from GetTutorialHistory remain
// usable.
void CTutorialHistory::Clear() {
  // Destroying the field frees the storage; constructing it again leaves an
  // empty array without any.
  CArrayProperty& array = HistoryArray();
  array.DestructField(this);
  array.ConstructField(this);
}

CObjectPointerProperty* TutorialHistoryProperty() {
  return OwnedObjectDynamicProperty(CObject::SGetClassInfo(), "Tutorial History", CTutorialHistory::SGetClassInfo());
}

// Even a caller that only wants to look leaves a record on the owner.
CTutorialHistory& GetTutorialHistory(CObject& owner) {
  CObjectPointerProperty* property = TutorialHistoryProperty();
  if (auto* history = static_cast<CTutorialHistory*>(property->GetDynamicValue(&owner))) return *history;
  auto* history = new CTutorialHistory;
  history->ResetToDefaults();
  // From here the owner's property owns the record; nothing here may delete it.
  property->SetDynamicValue(&owner, history);
  return *history;
}

// ---- CTutorialDisplayOptions ----

IMPLEMENT_CLASS_INFO(CTutorialDisplayOptions, CObject, 0.0f)
void CTutorialDisplayOptions::DeclareProperties(CClassInfo& info) {
  using O = CTutorialDisplayOptions;
  info.AddProperty(new CItemReferenceProperty("JWindow Skin Theme", PROPERTY_FIELD(O, m_SkinTheme),
                                              CSkinCatalogue::GetInstance, EDIT_EDITABLE));
  info.AddProperty(new CLocalizableStringProperty("Continue Text", PROPERTY_FIELD(O, m_ContinueText), EDIT_EDITABLE,
                                                  "Click mouse or press any key to continue"));
  // The defaults here repeat the member initialisers in the header; change both together.
  info.AddProperty(new CFloatProperty("Continue Delay", PROPERTY_FIELD(O, m_ContinueDelay), EDIT_EDITABLE, 1.0f));
  info.AddProperty(
      new CNamedIntProperty("Maximum Text Width", PROPERTY_FIELD(O, m_MaximumTextWidth), EDIT_EDITABLE, 500));
  // The page subtracts half its width from this: centre 300 and width 520 put its left edge at 40.
  info.AddProperty(
      new CNamedIntProperty("Horizontal Center Position", PROPERTY_FIELD(O, m_HorizontalCenter), EDIT_EDITABLE, 300));
  info.AddProperty(
      new CNamedIntProperty("Vertical Center Position", PROPERTY_FIELD(O, m_VerticalCenter), EDIT_EDITABLE, 300));
  // At 0.3, an update of 0.03 seconds adds a tenth of full opacity.
  info.AddProperty(new CFloatProperty("Fade In Time", "Seconds", PROPERTY_FIELD(O, m_FadeInTime), EDIT_EDITABLE, 0.3f));
  info.AddProperty(
      new CItemReferenceProperty("Open Sound", PROPERTY_FIELD(O, m_OpenSound), GetSoundList, EDIT_EDITABLE));
  info.AddProperty(
      new CFloatProperty("Fade Out Time", "Seconds", PROPERTY_FIELD(O, m_FadeOutTime), EDIT_EDITABLE, 0.3f));
  info.AddProperty(
      new CItemReferenceProperty("Close Sound", PROPERTY_FIELD(O, m_CloseSound), GetSoundList, EDIT_EDITABLE));
}

CTutorialDisplayOptions& GetTutorialDisplayOptions() {
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  // The index of "Tutorial Display Options" in the generic object catalog is
  // looked up once per shell context.
  int32_t& index = CShellContext::Current().m_Lookups.tutorialDisplayOptions;
  // Negative means not looked up yet; 0 counts as a found index.
  if (index < 0) index = objects.FindOrFail(kTutorialDisplayOptionsName);
  CObject* object = objects.GetItem(index);
  if (object == nullptr || !object->IsKindOf(CTutorialDisplayOptions::SGetClassInfo())) {
    // Every page would read its layout from this object: going on with
    // another class's fields would show garbage or crash.
    CString file;
    objects.GetItemFilePath(static_cast<uint32_t>(index), file);
    CString text;
    if (object == nullptr) {
      text.Format("%s: \"%s\" could not be loaded.", file.GetText(), kTutorialDisplayOptionsName);
    } else {
      text.Format("%s: \"%s\" is a %s, not a CTutorialDisplayOptions.", file.GetText(), kTutorialDisplayOptionsName,
                  object->GetClassInfo()->GetName());
    }
    // This must not return, since the cast below relies on the check above.
    ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
  }
  return *static_cast<CTutorialDisplayOptions*>(object);
}

// The -1 makes the next GetTutorialDisplayOptions search by name again; only the current shell
// context is affected.
void ResetTutorialDisplayOptionsIndex() { CShellContext::Current().m_Lookups.tutorialDisplayOptions = -1; }
