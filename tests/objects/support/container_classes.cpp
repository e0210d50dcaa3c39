/*
 * Builds the descriptors for a small family of shapes and for a drawing that holds them in
 * pointers and arrays, and gives tests short ways to use them. Each DeclareProperties ties member
 * offsets to names and defaults in its class info, and the lookup helpers fetch descriptors back
 * from there by name. ObjectText and ReadInto are the two directions between an object and its
 * text form.
 */
#include "tests/objects/support/container_classes.h"

#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/text_properties.h"

IMPLEMENT_CLASS_INFO(CTestShape, CObject, 1.0f)
void CTestShape::DeclareProperties(CClassInfo& info) {
  // The default of 10 lives in the descriptor while the member starts at 0, so a width of 10 shows
  // that a reset took place.
  info.AddProperty(new CIntProperty("Width", PROPERTY_FIELD(CTestShape, m_Width), EDIT_EDITABLE, 10));
}

IMPLEMENT_CLASS_INFO(CTestCircle, CTestShape, 1.0f)
void CTestCircle::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Radius", PROPERTY_FIELD(CTestCircle, m_Radius), EDIT_EDITABLE, 1));
}

IMPLEMENT_CLASS_INFO(CTestSquare, CTestShape, 1.0f)
void CTestSquare::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Side", PROPERTY_FIELD(CTestSquare, m_Side), EDIT_EDITABLE, 2));
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CTestAbstractShape, CTestShape, 1.0f)
void CTestAbstractShape::DeclareProperties(CClassInfo& info) {}

IMPLEMENT_CLASS_INFO(CTestDrawing, CObject, 1.0f)
void CTestDrawing::DeclareProperties(CClassInfo& info) {
  CClassInfo* shape = CTestShape::SGetClassInfo();
  info.AddProperty(new CObjectPointerProperty("Shape", PROPERTY_FIELD(CTestDrawing, m_Shape), shape, EDIT_EDITABLE));
  info.AddProperty(new CObjectPointerProperty("Frame", PROPERTY_FIELD(CTestDrawing, m_Frame), shape, EDIT_EDITABLE,
                                              CTestCircle::SGetClassInfo()));
  // The inner descriptor describes a single element seen from its own address, hence offset 0 and
  // the size of one element.
  info.AddProperty(new CArrayProperty("Numbers", PROPERTY_ARRAY_FIELDS(CTestDrawing, m_Numbers),
                                      PROPERTY_FIELD(CTestDrawing, m_Numbers), "m_Numbers", false,
                                      new CIntProperty("Number", 0, sizeof(int32_t), EDIT_EDITABLE, 3),
                                      EDIT_EDITABLE));
  // The element size given is that of COwnedObjectBase, so COwnedObject<CTestShape> must stay the
  // same size or steps from element to element would go wrong.
  info.AddProperty(new CArrayProperty(
      "Pieces", PROPERTY_ARRAY_FIELDS(CTestDrawing, m_Pieces), PROPERTY_FIELD(CTestDrawing, m_Pieces), "m_Pieces",
      false, new CObjectPointerProperty("Piece", 0, sizeof(COwnedObjectBase), shape, EDIT_EDITABLE), EDIT_EDITABLE));
  // The short form takes the place and size of the count, then of the data pointer. Each place is
  // the member's offset in the drawing plus the offset inside the array.
  info.AddProperty(new CArrayProperty(
      "Labels", PROPERTY_FIELD_OFFSET(CTestDrawing, m_Labels) + ArrayMemberLayout<CPropertyArray<CString>>::Count(),
      4, PROPERTY_FIELD_OFFSET(CTestDrawing, m_Labels) + ArrayMemberLayout<CPropertyArray<CString>>::Data(),
      sizeof(void*), new CStringProperty("Label", 0, sizeof(CString), EDIT_EDITABLE, "none"), EDIT_EDITABLE));
  // The circles are stored by value, so the array takes their class info in place of an element
  // descriptor.
  info.AddProperty(new CObjectArrayProperty("Circles", PROPERTY_ARRAY_FIELDS(CTestDrawing, m_Circles),
                                            PROPERTY_FIELD(CTestDrawing, m_Circles), "m_Circles",
                                            CTestCircle::SGetClassInfo(), EDIT_EDITABLE));
  // The true has to agree with EArrayStorage::SmallBlock in the type of m_Small; the other arrays
  // pass false.
  info.AddProperty(new CArrayProperty("Small", PROPERTY_ARRAY_FIELDS(CTestDrawing, m_Small),
                                      PROPERTY_FIELD(CTestDrawing, m_Small), "m_Small", true,
                                      new CIntProperty("Small", 0, sizeof(int32_t), EDIT_EDITABLE, 0),
                                      EDIT_EDITABLE));
}

void RegisterContainerTestClasses() {
  RegisterTestClasses();
  RegisterClassInfo(&CTestShape::SGetClassInfo);
  RegisterClassInfo(&CTestCircle::SGetClassInfo);
  RegisterClassInfo(&CTestSquare::SGetClassInfo);
  RegisterClassInfo(&CTestAbstractShape::SGetClassInfo);
  RegisterClassInfo(&CTestDrawing::SGetClassInfo);
}

// Gives null both for an unknown name and for a field of another kind.
CObjectPointerProperty* DrawingPointer(const char* name) {
  return dynamic_cast<CObjectPointerProperty*>(CTestDrawing::SGetClassInfo()->FindProperty(name));
}

CArrayProperty* DrawingArray(const char* name) {
  return dynamic_cast<CArrayProperty*>(CTestDrawing::SGetClassInfo()->FindProperty(name));
}

CObjectArrayProperty* DrawingCircles() {
  return dynamic_cast<CObjectArrayProperty*>(CTestDrawing::SGetClassInfo()->FindProperty("Circles"));
}

std::string ObjectText(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

bool ReadInto(CObject& object, const std::string& text) {
  std::unique_ptr<CObjectFile> file = OpenTextFile(text);
  // Resetting first means that fields the text does not mention hold their defaults and not what
  // an earlier read left.
  object.ResetToDefaults();
  return Object_ReadAsciiNoReset(&object, *file, false);
}
