/*
 * Declares the properties of two test classes and keeps the item list that one of them refers to.
 * The editor reads and writes the fields through the properties made in DeclareProperties, two of
 * which go through setters that leave traces a test can check. The item list is a single object
 * shared by the whole program, so its state lasts from test to test until Reset is called.
 * RegisterEditTestClasses must run before a test opens a window on these classes.
 */
#include "tests/editor/support/fixture_thing.h"

#include <cstdlib>
#include <cstring>

#include "bricks/brick_classes.h"
#include "editor/editor_setup.h"
#include "foundation/text/localization.h"
#include "graphics/colour/color_property.h"
#include "graphics/graphics_classes.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/text_properties.h"
#include "shell/shell_catalogs.h"

IMPLEMENT_CLASS_INFO(CEditTestPart, CObject, 1.0f)

void CEditTestPart::DeclareProperties(CClassInfo& info) {
  // The field starts at 0 while the property's default is 4, so a part that never had
  // ResetToDefaults called holds 0.
  info.AddProperty(new CIntProperty("Depth", PROPERTY_FIELD(CEditTestPart, m_Depth), EDIT_EDITABLE, 4));
  info.AddProperty(new CStringProperty("Tag", PROPERTY_FIELD(CEditTestPart, m_Tag), EDIT_EDITABLE));
}

IMPLEMENT_CLASS_INFO(CEditTestThing, CObject, 1.0f)

CEditTestThing::~CEditTestThing() { std::free(m_Note); }

// Keeps a copy of its own, so the caller's text may go afterwards; null leaves no note. The text
// must not be the current m_Note, which is freed before the copy is made. The buffer comes from
// malloc because the destructor releases it with free.
void CEditTestThing::SetNote(const char* text) {
  // Noted on every call, null text included, so a test can tell whether the check was on while the
  // setter ran.
  m_TokenCheckAtSetNote = CLocalizationTable::IsTokenCheckEnabled();
  std::free(m_Note);
  m_Note = nullptr;
  if (text != nullptr) {
    m_Note = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(m_Note, text);
  }
}

// Accepts only unlocking: true leaves the field as it was, so ticking the box on an unlocked thing
// keeps m_Locked at 0.
void CEditTestThing::SetLocked(bool locked) {
  if (!locked) m_Locked = 0;
}

void CEditTestThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CCharPtrProperty("Note", PROPERTY_FIELD(CEditTestThing, m_Note), EDIT_EDITABLE, nullptr,
                                        SetterOf<&CEditTestThing::SetNote>));
  info.GetLastProperty()->SetHelpText("A note of the designer's.");
  info.AddProperty(
      new CStringProperty("general/Title", PROPERTY_FIELD(CEditTestThing, m_Title), EDIT_EDITABLE, "Thing"));
  info.AddProperty(new CPointProperty("Where", PROPERTY_FIELD(CEditTestThing, m_Where), EDIT_EDITABLE, 3, -7));
  info.AddProperty(new CFloatPointProperty("Aim", PROPERTY_FIELD(CEditTestThing, m_Aim), EDIT_EDITABLE, 0.5f, 0.0f));
  auto* tint = new CColorProperty("Tint", PROPERTY_FIELD(CEditTestThing, m_Tint), EDIT_EDITABLE, 10, 20, 30, 255);
  tint->SetFlag(1);
  info.AddProperty(tint);
  info.AddProperty(
      new CItemReferenceProperty("Item", PROPERTY_FIELD(CEditTestThing, m_Item), EditTestItems(), EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Secret", PROPERTY_FIELD(CEditTestThing, m_Secret), EDIT_READ_ONLY, 9));
  info.AddProperty(new CIntProperty("Hidden", PROPERTY_FIELD(CEditTestThing, m_Hidden), EDIT_HIDDEN, 1));

  info.AddProperty(new CIntProperty("Numbers/Count", "Pixels", PROPERTY_FIELD(CEditTestThing, m_Count), EDIT_EDITABLE,
                                    3, nullptr, 0, 200));
  // The default 0 lies outside the range 5 to 50 and is reached by its name, "Unlimited", so the
  // range must not be applied to named values.
  auto* limit = new CNamedIntProperty("Numbers/Limit", "Seconds", PROPERTY_FIELD(CEditTestThing, m_Limit),
                                      EDIT_EDITABLE, 0, nullptr, 5, 50);
  limit->AddNamedValue(0, "Unlimited");
  info.AddProperty(limit);
  // The default 2 has no name, so this property starts on a plain number, with -1 and 7 as its
  // named values.
  auto* mode = new CNamedIntProperty("Numbers/Mode", PROPERTY_FIELD(CEditTestThing, m_Mode), EDIT_EDITABLE, 2);
  mode->AddNamedValue(-1, "Off");
  mode->AddNamedValue(7, "Auto");
  info.AddProperty(mode);
  info.AddProperty(new CInt64Property("numbers/Big", PROPERTY_FIELD(CEditTestThing, m_Big), EDIT_EDITABLE, 1));
  // The field holds radians and the editor works in degrees: a stored 1.5708 reads as about 90.
  auto* angle =
      new CFloatProperty("Numbers/Angle", "Radians", PROPERTY_FIELD(CEditTestThing, m_Angle), EDIT_EDITABLE, 0.0f);
  angle->SetConverter(DegreesConverter());
  angle->SetUnits("Degrees");
  info.AddProperty(angle);

  info.AddProperty(new CByteProperty("Flags/Visible", PROPERTY_FIELD(CEditTestThing, m_Visible), EDIT_EDITABLE));
  // The flags share m_Bits, each with its own mask, so a change to one must keep the others: Red
  // and Blue together give 1 + 4 = 5, and clearing Red leaves 4.
  info.AddProperty(new CBitFlagProperty("Flags/Red", PROPERTY_FIELD(CEditTestThing, m_Bits), 1, EDIT_EDITABLE));
  info.AddProperty(new CBitFlagProperty("Flags/Blue", PROPERTY_FIELD(CEditTestThing, m_Bits), 4, EDIT_EDITABLE));
  info.AddProperty(new CByteProperty("Flags/Locked", PROPERTY_FIELD(CEditTestThing, m_Locked), EDIT_EDITABLE, 0,
                                     SetterOf<&CEditTestThing::SetLocked>));
  info.AddProperty(new CBitFlagProperty("Flags/A flag whose name is far too long for any label",
                                        PROPERTY_FIELD(CEditTestThing, m_Bits), 8, EDIT_EDITABLE));

  info.AddProperty(new CEmbeddedObjectProperty("Members/Inner", PROPERTY_FIELD(CEditTestThing, m_Inner),
                                               CEditTestPart::SGetClassInfo(), EDIT_EDITABLE));
  // The element property sits at offset 0 because it applies to one int32_t of the array, not to a
  // member of the thing.
  info.AddProperty(new CArrayProperty("Members/Steps", PROPERTY_ARRAY_FIELDS(CEditTestThing, m_Steps),
                                      PROPERTY_FIELD(CEditTestThing, m_Steps), "m_Steps", false,
                                      new CIntProperty("Step", 0, sizeof(int32_t), EDIT_EDITABLE, 5), EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty("Members/Parts", PROPERTY_ARRAY_FIELDS(CEditTestThing, m_Parts),
                                            PROPERTY_FIELD(CEditTestThing, m_Parts), "m_Parts",
                                            CEditTestPart::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CObjectPointerProperty("Members/Action", PROPERTY_FIELD(CEditTestThing, m_Action),
                                              CAction::SGetClassInfo(), EDIT_EDITABLE));
}

// ---- The item list ----

int32_t CEditTestItems::CreateItem() {
  // The size is read before the name is added, so it is also the new index: with three names, the
  // item is "Made 3" and 3 is returned.
  names.push_back("Made " + std::to_string(names.size()));
  // A part is added only if the list already holds objects, which keeps both vectors the same
  // length; in a list of names alone it would turn HoldsObjects() true.
  if (!objects.empty()) objects.push_back(std::make_unique<CEditTestPart>());
  return static_cast<int32_t>(names.size()) - 1;
}

void CEditTestItems::Reset(std::vector<std::string> itemNames) {
  names = std::move(itemNames);
  objects.clear();
  command.clear();
  canCreate = false;
  creationAllowed = true;
  commandRuns.clear();
  chosen.clear();
}

// Destroys the earlier parts, so pointers from GetObject do not survive this call. The new parts
// are not reset to their defaults.
void CEditTestItems::MakeObjects() {
  objects.clear();
  for (size_t i = 0; i < names.size(); ++i) objects.push_back(std::make_unique<CEditTestPart>());
}

CEditTestItems& EditTestItems() {
  static CEditTestItems s_Items;
  return s_Items;
}

void RegisterEditTestClasses() {
  // Once per objects context: its class registry lists the fixture's
  // classes once they are in.
  if (CClassRegistry::GetInstance().FindClass("CEditTestThing") != nullptr) return;
  // In the editor's test world both calls have already been made for this context, so they must
  // bear repeating.
  RegisterAllClasses();
  SetUpEditor();
  RegisterClassInfo(&CEditTestPart::SGetClassInfo);
  RegisterClassInfo(&CEditTestThing::SGetClassInfo);
  // No member of CEditTestThing stands behind this property, hence the bare offset and size. The
  // check at the top keeps it from being added twice to one context.
  AddDynamicProperty(CEditTestThing::SGetClassInfo(),
                     new CIntProperty("Script/Cue", 0, sizeof(int32_t), EDIT_EDITABLE, 0), 0, nullptr);
}
