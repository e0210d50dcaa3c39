// Embedded object members: the nested text block, reset before a block
// applies, binary form in place, copy, compare, defaults, load notices and
// visits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/texts/text_properties.h"
#include "tests/objects/support/test_classes.h"

// A: default 1, B: default 2. Counts its load notices.
class CInnerPart : public CObject {
  DECLARE_CLASS_INFO(CInnerPart)
 public:
  void OnLoaded(CObjectResultSlot* slot) override {
    ++m_Loads;
    m_LastSlot = slot;
  }
  int32_t m_A = 0;
  int32_t m_B = 0;
  int m_Loads = 0;
  CObjectResultSlot* m_LastSlot = nullptr;
};

// CInnerPart with C: default 3.
class CWiderPart : public CInnerPart {
  DECLARE_CLASS_INFO(CWiderPart)
 public:
  int32_t m_C = 0;
};

// X (default 10), the member Part, then Blank (a member without saved
// fields, left out while at its defaults), then Y (default 20).
class COwnerThing : public CObject {
  DECLARE_CLASS_INFO(COwnerThing)
 public:
  int32_t m_X = 0;
  CInnerPart m_Part;
  CTestEmpty m_Blank;
  int32_t m_Y = 0;
};

// Another owner whose member is the wider class.
class CWideOwner : public CObject {
  DECLARE_CLASS_INFO(CWideOwner)
 public:
  CWiderPart m_Part;
};

IMPLEMENT_CLASS_INFO(CInnerPart, CObject, 1.0f)
void CInnerPart::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("A", PROPERTY_FIELD(CInnerPart, m_A), EDIT_EDITABLE, 1));
  info.AddProperty(new CTestIntProperty("B", PROPERTY_FIELD(CInnerPart, m_B), EDIT_EDITABLE, 2));
  info.GetLastProperty()->SetOmitDefault(true);
}

IMPLEMENT_CLASS_INFO(CWiderPart, CInnerPart, 1.0f)
void CWiderPart::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("C", PROPERTY_FIELD(CWiderPart, m_C), EDIT_EDITABLE, 3));
}

IMPLEMENT_CLASS_INFO(COwnerThing, CObject, 1.0f)
void COwnerThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("X", PROPERTY_FIELD(COwnerThing, m_X), EDIT_EDITABLE, 10));
  info.AddProperty(new CEmbeddedObjectProperty("Part", PROPERTY_FIELD(COwnerThing, m_Part),
                                               CInnerPart::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Blank", PROPERTY_FIELD(COwnerThing, m_Blank), EDIT_EDITABLE));
  info.GetLastProperty()->SetOmitDefault(true);
  info.AddProperty(new CTestIntProperty("Y", PROPERTY_FIELD(COwnerThing, m_Y), EDIT_EDITABLE, 20));
}

IMPLEMENT_CLASS_INFO(CWideOwner, CObject, 1.0f)
void CWideOwner::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CEmbeddedObjectProperty("Part", PROPERTY_FIELD(CWideOwner, m_Part), EDIT_EDITABLE));
}

namespace {

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

CEmbeddedObjectProperty* PartDescriptor() {
  return static_cast<CEmbeddedObjectProperty*>(COwnerThing::SGetClassInfo()->FindProperty("Part"));
}

class EmbeddedObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    RegisterClassInfo(&CInnerPart::SGetClassInfo);
    RegisterClassInfo(&CWiderPart::SGetClassInfo);
    RegisterClassInfo(&COwnerThing::SGetClassInfo);
    RegisterClassInfo(&CWideOwner::SGetClassInfo);
  }
};

TEST_F(EmbeddedObjects, TextFormIsANestedBlock) {
  COwnerThing owner;
  owner.ResetToDefaults();
  owner.m_Part.m_A = 4;
  owner.m_Part.m_B = 5;
  EXPECT_EQ(TextOf(owner),
            "COwnerThing\r\n{\r\n"
            "\tX=10\r\n"
            "\tPart=CInnerPart\r\n"
            "\t{\r\n"
            "\t\tA=4\r\n"
            "\t\tB=5\r\n"
            "\t}\r\n"
            "\tY=20\r\n"
            "}\r\n");

  // A member at its defaults: the one that omits defaults is left out; the
  // other is written with what its own properties write.
  owner.ResetToDefaults();
  EXPECT_EQ(TextOf(owner),
            "COwnerThing\r\n{\r\n"
            "\tX=10\r\n"
            "\tPart=CInnerPart\r\n"
            "\t{\r\n"
            "\t\tA=1\r\n"
            "\t}\r\n"
            "\tY=20\r\n"
            "}\r\n");

  // A value in the blank member makes it differ from its defaults.
  owner.m_Blank.GetOrCreateDynamicValue(CommentProperty());
  static_cast<CStringProperty*>(CommentProperty())->Text(owner.m_Blank.GetDynamicValue(CommentProperty())) = "Hi";
  EXPECT_NE(TextOf(owner).find("\tBlank=CTestEmpty\r\n\t{\r\n\t\tDynamic Properties=1\r\n\t\t{\r\n\t\t\tComment=Hi"),
            std::string::npos);
}

TEST_F(EmbeddedObjects, ReadingResetsTheMemberBeforeItsBlockApplies) {
  COwnerThing owner;
  owner.ResetToDefaults();
  owner.m_Part.m_A = 9;
  owner.m_Part.m_B = 9;
  owner.m_Part.m_Loads = 0;
  // The class name is not compared with the member's class; lines after the
  // block belong to the owner again.
  auto file = OpenTextFile(
      "{\r\n"
      "X=11\r\n"
      "Part=CSomethingElse\r\n"
      "{\r\n"
      "  A=5\r\n"
      "}\r\n"
      "Y=21\r\n"
      "}\r\n");
  ASSERT_TRUE(Object_ReadAsciiNoReset(&owner, *file, false));
  EXPECT_EQ(owner.m_X, 11);
  EXPECT_EQ(owner.m_Part.m_A, 5);
  EXPECT_EQ(owner.m_Part.m_B, 2);  // missing from the block: its default
  EXPECT_EQ(owner.m_Y, 21);
  EXPECT_EQ(owner.m_Part.m_Loads, 1);

  // Written and read back, the owner is the same.
  const std::string text = TextOf(owner);
  COwnerThing back;
  auto in = OpenTextFile(text);
  back.ResetToDefaults();
  back.m_Part.m_B = 7;
  ASSERT_TRUE(Object_ReadAsciiNoReset(&back, *in, false));
  EXPECT_TRUE(back.IsEqual(owner));
}

TEST_F(EmbeddedObjects, BinaryFormInPlaceAndFailures) {
  COwnerThing owner;
  owner.ResetToDefaults();
  owner.m_Part.m_A = -3;
  owner.m_Y = 99;
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  owner.WriteBin(file);
  const int32_t size = file.GetSize();
  // Owner header and table count, X; the member's header, table count, A
  // and B; Blank's header and table count; Y.
  EXPECT_EQ(size, 8 + 4 + 4 + (8 + 4 + 8) + (8 + 4) + 4);

  file.Seek(0);
  COwnerThing back;
  back.ResetToDefaults();
  ASSERT_TRUE(CObject_ReadBin(&back, file));
  EXPECT_TRUE(back.IsEqual(owner));

  // A member whose header is damaged fails the owner's read.
  std::unique_ptr<uint8_t[]> bytes = file.DetachBuffer();
  bytes[8 + 4 + 4 + 4] ^= 0x40;  // the member's signature
  CObjectFile damaged;
  auto stream = std::make_unique<CMemoryStream>();
  stream->Write(bytes.get(), static_cast<size_t>(size));
  stream->Seek(0);
  damaged.OpenMemory(std::move(stream), FILE_READ);
  COwnerThing failed;
  failed.ResetToDefaults();
  EXPECT_FALSE(CObject_ReadBin(&failed, damaged));
}

TEST_F(EmbeddedObjects, CopyCompareResetAndDefaults) {
  CEmbeddedObjectProperty* part = PartDescriptor();
  COwnerThing a;
  COwnerThing b;
  a.ResetToDefaults();
  b.ResetToDefaults();
  EXPECT_TRUE(part->IsDefault(&a));
  EXPECT_TRUE(part->IsEqual(&a, &b, part));
  a.m_Part.m_B = 8;
  EXPECT_FALSE(part->IsDefault(&a));
  EXPECT_FALSE(part->IsEqual(&a, &b, part));
  part->CopyValue(&b, &a, part);
  EXPECT_EQ(b.m_Part.m_B, 8);
  EXPECT_TRUE(b.IsEqual(a));
  part->ResetToDefault(&b);
  EXPECT_EQ(b.m_Part.m_B, 2);

  // Members of different classes share what their classes share: the wider
  // member's own field is reset.
  CWideOwner wide;
  wide.ResetToDefaults();
  wide.m_Part.m_C = 30;
  CEmbeddedObjectProperty* widePart =
      static_cast<CEmbeddedObjectProperty*>(CWideOwner::SGetClassInfo()->FindProperty("Part"));
  widePart->CopyValue(&wide, &a, part);
  EXPECT_EQ(wide.m_Part.m_A, 1);
  EXPECT_EQ(wide.m_Part.m_B, 8);
  EXPECT_EQ(wide.m_Part.m_C, 3);
}

TEST_F(EmbeddedObjects, LoadNoticesAndVisitsReachTheMember) {
  CEmbeddedObjectProperty* part = PartDescriptor();
  COwnerThing owner;
  owner.ResetToDefaults();
  owner.m_Part.m_Loads = 0;
  part->NotifyLoaded(&owner, false);
  EXPECT_EQ(owner.m_Part.m_Loads, 1);
  EXPECT_EQ(owner.m_Part.m_LastSlot, nullptr);
  part->NotifyLoaded(&owner, true);
  EXPECT_EQ(owner.m_Part.m_Loads, 2);
  // The slot lives for the call only; its class accepts nothing.
  EXPECT_NE(owner.m_Part.m_LastSlot, nullptr);

  struct Recorder : CObjectVisitor {
    void VisitObject(CObject* object) override { seen.push_back(object); }
    std::vector<CObject*> seen;
  } recorder;
  owner.VisitObjectsWith(recorder);
  EXPECT_EQ(recorder.seen, (std::vector<CObject*>{&owner, &owner.m_Part, &owner.m_Blank}));
}

TEST_F(EmbeddedObjects, ArraysOfMembersThroughTheClassRecord) {
  CEmbeddedObjectProperty* part = PartDescriptor();
  void* storage = part->AllocateArray(3);
  ASSERT_NE(storage, nullptr);
  auto* members = static_cast<CInnerPart*>(storage);
  EXPECT_EQ(members[2].GetClassInfo(), CInnerPart::SGetClassInfo());
  members[1].ResetToDefaults();
  EXPECT_EQ(members[1].m_B, 2);
  part->FreeArray(storage);
  part->FreeArray(nullptr);
  EXPECT_FALSE(part->IsSimpleValue());
  CString text("x");
  part->ToString(nullptr, text);
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
