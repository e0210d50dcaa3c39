/*
 * Fills the class records of four small reflective classes and gives object model tests a
 * text-backed file and a dynamic property to work on. Each DeclareProperties adds just the fields
 * its own class introduces. RegisterTestClasses enters the object model's classes first, then the
 * base ahead of its two siblings; registrations end with a test's context, so each test needing
 * them calls it again.
 */
#include "tests/objects/support/test_classes.h"

#include <cstring>

IMPLEMENT_CLASS_INFO(CTestBase, CObject, 1.0f)
void CTestBase::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("Stats/Count", PROPERTY_FIELD(CTestBase, m_Count), EDIT_EDITABLE, 5));
  // Acts on the property added last, so it must stay between the two AddProperty calls; below the
  // next one, "Number" would become the old name of Size.
  info.GetLastProperty()->SetOldName("Number");
  info.AddProperty(new CTestIntProperty("Size", PROPERTY_FIELD(CTestBase, m_Size), EDIT_EDITABLE, 2));
  info.SetCategory("Internal");
  info.AddIgnoredPropertyName("Quality");
}

IMPLEMENT_CLASS_INFO(CTestLeft, CTestBase, 1.0f)
void CTestLeft::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("Left", PROPERTY_FIELD(CTestLeft, m_Left), EDIT_EDITABLE, 7));
}

IMPLEMENT_CLASS_INFO(CTestRight, CTestBase, 1.0f)
void CTestRight::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("Right", PROPERTY_FIELD(CTestRight, m_Right), EDIT_EDITABLE, 9));
  info.AddProperty(new CTestIntProperty("Extra", PROPERTY_FIELD(CTestRight, m_Extra), EDIT_HIDDEN, 11));
  info.AddOldName("CTestRightFormer");
}

IMPLEMENT_CLASS_INFO(CTestEmpty, CObject, 2.0f)
void CTestEmpty::DeclareProperties(CClassInfo& info) {}

void RegisterTestClasses() {
  RegisterObjectsClasses();
  RegisterClassInfo(&CTestBase::SGetClassInfo);
  RegisterClassInfo(&CTestLeft::SGetClassInfo);
  RegisterClassInfo(&CTestRight::SGetClassInfo);
  RegisterClassInfo(&CTestEmpty::SGetClassInfo);
}

std::unique_ptr<CObjectFile> OpenTextFile(const std::string& text) {
  auto stream = std::make_unique<CMemoryStream>();
  stream->Write(text.data(), text.size());
  // Writing leaves the position behind the text; without this seek, reading would begin at its
  // end.
  stream->Seek(0);
  auto file = std::make_unique<CObjectFile>();
  file->OpenMemory(std::move(stream), FILE_READ);
  return file;
}

CProperty* TestNoteProperty() {
  // One per objects context, like the engine's own dynamic properties.
  for (uint32_t i = 0; i < AllDynamicProperties().GetCount(); ++i)
    if (std::strcmp(AllDynamicProperties().GetAt(i)->GetName(), "Test Note") == 0) return AllDynamicProperties().GetAt(i);
  // No member of CObject backs this value, so offset 0 and an explicit size stand where
  // PROPERTY_FIELD would.
  auto* note = new CTestIntProperty("Test Note", 0, sizeof(int32_t), EDIT_EDITABLE, 0);
  note->SetOldName("Note");
  AddDynamicProperty(CObject::SGetClassInfo(), note, 0, "A number kept with any object.");
  return note;
}
