/*
 * Describes two classes to the property system, registers them beside the container test classes,
 * fills objects with fixed sample values and turns an object into text or binary bytes. The
 * declarations tie each property name to a field. FillFuzzRecord writes plain fields directly but
 * sizes its arrays through properties found by those names, so a renamed property must be renamed
 * there too. What a fill function sets depends only on its arguments, and each one resets its
 * object before setting anything.
 */
#include "tests/fuzz/support/fuzz_classes.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/files/streams/file_stream.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/blob_property.h"
#include "objects/properties/texts/text_properties.h"
#include "tests/support/name_list.h"

namespace {

// The list the item references name.
testsupport::NameList& Colours() {
  // Built on first use and then shared, so both item references of CFuzzRecord look at the same
  // list.
  static testsupport::NameList s_List({"Red", "Green", "Blue"}, "Colours");
  return s_List;
}

// Callers cast the result without a check, so the name must be one declared below, of the property
// type they expect.
CProperty* RecordField(const char* name) { return CFuzzRecord::SGetClassInfo()->FindProperty(name); }

// Uses malloc because the record releases these buffers with std::free. The caller owns the copy.
char* CopyToHeap(const void* data, size_t size) {
  char* copy = static_cast<char*>(std::malloc(size));
  std::memcpy(copy, data, size);
  return copy;
}

}  // namespace

// Only the two raw buffers need freeing by hand; std::free accepts null, so a record without them
// is fine.
CFuzzRecord::~CFuzzRecord() {
  std::free(m_Module);
  std::free(m_Blob);
}

IMPLEMENT_CLASS_INFO(CFuzzRecord, CObject, 1.0f)
void CFuzzRecord::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Count", PROPERTY_FIELD(CFuzzRecord, m_Count), EDIT_EDITABLE, 4, nullptr, 0, 1000));
  // The 0 given here is neither named value, while FillFuzzRecord picks only named ones.
  auto* mode = new CNamedIntProperty("Mode", PROPERTY_FIELD(CFuzzRecord, m_Mode), EDIT_EDITABLE, 0);
  mode->AddNamedValue(-1, "Off");
  mode->AddNamedValue(7, "Fast");
  info.AddProperty(mode);
  info.AddProperty(new CInt64Property("Big", PROPERTY_FIELD(CFuzzRecord, m_Big), EDIT_EDITABLE, 5));
  info.AddProperty(new CFloatProperty("Rate", PROPERTY_FIELD(CFuzzRecord, m_Rate), EDIT_EDITABLE, 0.5f));
  info.AddProperty(new CCharPtrProperty("Module", PROPERTY_FIELD(CFuzzRecord, m_Module), EDIT_EDITABLE, "core"));
  info.AddProperty(new CStringProperty("Name", PROPERTY_FIELD(CFuzzRecord, m_Name), EDIT_EDITABLE, "Nameless"));
  info.AddProperty(new CStringProperty("Notes", PROPERTY_FIELD(CFuzzRecord, m_Notes), EDIT_EDITABLE));
  info.AddProperty(new CPointProperty("Offset", PROPERTY_FIELD(CFuzzRecord, m_Offset), EDIT_EDITABLE, 3, -7));
  info.AddProperty(
      new CFloatPointProperty("Position", PROPERTY_FIELD(CFuzzRecord, m_Position), EDIT_EDITABLE, 0.5f, 0.0f));
  info.AddProperty(new CBinaryBlobProperty("Blob", PROPERTY_FIELD(CFuzzRecord, m_Blob),
                                           PROPERTY_FIELD(CFuzzRecord, m_BlobSize), EDIT_HIDDEN));
  // The element property has offset 0 because it describes a single item, not a field of the
  // record.
  info.AddProperty(new CArrayProperty("Numbers", PROPERTY_ARRAY_FIELDS(CFuzzRecord, m_Numbers),
                                      PROPERTY_FIELD(CFuzzRecord, m_Numbers), "m_Numbers", false,
                                      new CIntProperty("Number", 0, sizeof(int32_t), EDIT_EDITABLE, 3), EDIT_EDITABLE));
  // Spells out where the array keeps its count, 4 bytes wide, and its data pointer; both must
  // follow the array's layout.
  info.AddProperty(new CArrayProperty(
      "Labels", PROPERTY_FIELD_OFFSET(CFuzzRecord, m_Labels) + ArrayMemberLayout<CPropertyArray<CString>>::Count(), 4,
      PROPERTY_FIELD_OFFSET(CFuzzRecord, m_Labels) + ArrayMemberLayout<CPropertyArray<CString>>::Data(), sizeof(void*),
      new CStringProperty("Label", 0, sizeof(CString), EDIT_EDITABLE, "none"), EDIT_EDITABLE));
  info.AddProperty(new CObjectPointerProperty("Shape", PROPERTY_FIELD(CFuzzRecord, m_Shape),
                                              CTestShape::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty("Circles", PROPERTY_ARRAY_FIELDS(CFuzzRecord, m_Circles),
                                            PROPERTY_FIELD(CFuzzRecord, m_Circles), "m_Circles",
                                            CTestCircle::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Part", PROPERTY_FIELD(CFuzzRecord, m_Part),
                                               CTestSquare::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(
      new CItemReferenceProperty("Colour", PROPERTY_FIELD(CFuzzRecord, m_Colour), Colours(), EDIT_EDITABLE));
  // Unlike Colour, this reference names a fallback item, so "Blue" has to stay in Colours().
  auto* backdrop =
      new CItemReferenceProperty("Backdrop", PROPERTY_FIELD(CFuzzRecord, m_Backdrop), Colours(), EDIT_EDITABLE, "Blue");
  backdrop->SetUseDefaultWhenMissing(true);
  info.AddProperty(backdrop);
}

IMPLEMENT_CLASS_INFO(CFuzzLink, CObject, 1.0f)
void CFuzzLink::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Value", PROPERTY_FIELD(CFuzzLink, m_Value), EDIT_EDITABLE, 0));
  // The class points to itself, which lets FillFuzzLinks build chains of any length.
  info.AddProperty(
      new CObjectPointerProperty("Next", PROPERTY_FIELD(CFuzzLink, m_Next), CFuzzLink::SGetClassInfo(), EDIT_EDITABLE));
}

// Passes the getters themselves, not the class descriptions they return.
void RegisterFuzzClasses() {
  RegisterContainerTestClasses();
  RegisterClassInfo(&CFuzzRecord::SGetClassInfo);
  RegisterClassInfo(&CFuzzLink::SGetClassInfo);
}

// The parity of variant picks the mode, the name and the shape's class; the numbers grow with it.
// Variant 1 gives count 13, mode 7, rate 4.5 and 2^31, which no longer fits a signed 32-bit
// integer. Variants 0 to 32 keep that shift positive.
void FillFuzzRecord(CFuzzRecord& record, int variant) {
  record.ResetToDefaults();
  record.m_Count = 12 + variant;
  record.m_Mode = variant % 2 ? 7 : -1;
  record.m_Big = int64_t{1} << (30 + variant);
  record.m_Rate = 2.25f * static_cast<float>(variant + 1);
  // The reset may have left a buffer here, which would leak if the pointer were simply
  // overwritten.
  std::free(record.m_Module);
  // Six bytes: five letters and the terminating zero.
  record.m_Module = CopyToHeap("extra", 6);
  record.m_Name.AssignText("Brick = wall");
  if (variant % 2) record.m_Name = CString(u"Mur \u00E9t\u00E9 \u4E2D");
  // Line breaks, braces and a blank line inside one value, which a text reader could mistake for
  // structure.
  record.m_Notes.AssignText("first line\nsecond {line}\n}\n\nlast\r");
  record.m_Offset = {-4, 9 + variant};
  record.m_Position = {1.5f, -2.0f};
  static const uint8_t kBlob[] = {0, 1, '{', '}', '\r', '\n', 0x7F, 0x80, 0xFF, '=', ' ', '\\', 'a', 'b'};
  std::free(record.m_Blob);
  record.m_Blob = reinterpret_cast<uint8_t*>(CopyToHeap(kBlob, sizeof kBlob));
  // The size must match the buffer, since the data holds a zero byte and cannot be measured as a
  // string.
  record.m_BlobSize = sizeof kBlob;
  auto* numbers = static_cast<CArrayProperty*>(RecordField("Numbers"));
  // The count is set first so that the three indexed writes below have elements to land in.
  numbers->SetCount(&record, 3);
  record.m_Numbers[0] = 7;
  record.m_Numbers[1] = -8;
  record.m_Numbers[2] = 9;
  auto* labels = static_cast<CArrayProperty*>(RecordField("Labels"));
  labels->SetCount(&record, 2);
  record.m_Labels[0].AssignText("top");
  record.m_Labels[1].AssignText("two\nlines");
  // Both branches fill the same CTestShape pointer, so odd and even variants store different
  // derived classes in it.
  if (variant % 2) {
    auto* square = new CTestSquare;
    square->ResetToDefaults();
    square->m_Side = 6;
    record.m_Shape.Reset(square);
  } else {
    auto* circle = new CTestCircle;
    circle->ResetToDefaults();
    circle->m_Radius = 6;
    record.m_Shape.Reset(circle);
  }
  static_cast<CObjectArrayProperty*>(RecordField("Circles"))->SetCount(&record, 2);
  // Only the second circle is changed; the first stays as SetCount made it.
  record.m_Circles[1].m_Radius = 33;
  record.m_Part.m_Side = 5;
  record.m_Colour = 1;
  record.m_Backdrop = 0;
  // The comment has no field in the record, so its storage is created on request.
  CommentProperty()->Text(record.GetOrCreateDynamicValue(CommentProperty())) = "made by hand";
}

// Depth counts the links after the head: 3 gives values 1, 2 and 3, and 0 leaves just the reset
// head.
void FillFuzzLinks(CFuzzLink& head, int depth) {
  head.ResetToDefaults();
  CFuzzLink* at = &head;
  for (int i = 0; i < depth; ++i) {
    auto* next = new CFuzzLink;
    next->ResetToDefaults();
    next->m_Value = i + 1;
    at->m_Next.Reset(next);
    at = next;
  }
}

void FillFuzzDrawing(CTestDrawing& drawing) {
  drawing.ResetToDefaults();
  auto* square = new CTestSquare;
  square->ResetToDefaults();
  square->m_Side = 4;
  drawing.m_Shape.Reset(square);
  DrawingArray("Numbers")->SetCount(&drawing, 2);
  DrawingArray("Pieces")->SetCount(&drawing, 3);
  auto* circle = new CTestCircle;
  circle->ResetToDefaults();
  // Entries 0 and 2 stay as SetCount left them, so the array mixes assigned and untouched
  // pointers.
  drawing.m_Pieces[1].Reset(circle);
  DrawingArray("Labels")->SetCount(&drawing, 1);
  drawing.m_Labels[0].AssignText("label");
  DrawingArray("Small")->SetCount(&drawing, 2);
  drawing.m_Small[1] = 6;
  DrawingCircles()->SetCount(&drawing, 1);
}

std::string TextForm(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

std::string BinaryForm(CObject& object) {
  CObjectFile file;
  auto stream = std::make_unique<CMemoryStream>();
  // Kept because the stream is moved into the file below; the bytes are copied out while the file
  // still exists.
  CMemoryStream* memory = stream.get();
  file.OpenMemory(std::move(stream), FILE_WRITE);
  object.WriteBin(file);
  return std::string(reinterpret_cast<const char*>(memory->GetData()), static_cast<size_t>(memory->GetSize()));
}
