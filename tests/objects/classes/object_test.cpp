#include <gtest/gtest.h>

#include <string>

#include "objects/properties/compound/dynamic_properties.h"
#include "tests/objects/support/test_classes.h"

namespace {

TEST(Object, ResetDefaultsEqualityAndClone) {
  CTestRight object;
  object.ResetToDefaults();
  EXPECT_EQ(object.m_Count, 5);
  EXPECT_EQ(object.m_Size, 2);
  EXPECT_EQ(object.m_Right, 9);
  EXPECT_EQ(object.m_Extra, 11);
  EXPECT_TRUE(object.IsAtDefaults());

  object.m_Extra = 12;
  EXPECT_FALSE(object.IsAtDefaults());
  CObject* copy = object.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<CTestRight*>(copy)->m_Extra, 12);
  EXPECT_TRUE(copy->IsEqual(object));
  static_cast<CTestRight*>(copy)->m_Count = 1;
  EXPECT_FALSE(copy->IsEqual(object));
  delete copy;

  // An abstract class whose create function gives nothing clones to null.
  CClassThatCanNotBeConstructedOrDerivedFrom nothing;
  EXPECT_EQ(nothing.Clone(), nullptr);
}

TEST(Object, CopyFromSiblingCopiesTheCommonBaseOnly) {
  CTestLeft left;
  left.ResetToDefaults();
  left.m_Left = 70;

  CTestRight right;
  right.ResetToDefaults();
  right.m_Count = 50;
  right.m_Size = 20;
  right.m_Right = 90;
  *static_cast<int32_t*>(right.GetOrCreateDynamicValue(TestNoteProperty())) = 33;

  left.CopyFrom(right);
  EXPECT_EQ(left.m_Count, 50);
  EXPECT_EQ(left.m_Size, 20);
  EXPECT_EQ(left.m_Left, 7) << "own field reset to its default";
  ASSERT_TRUE(left.HasDynamicValue(TestNoteProperty()));
  EXPECT_EQ(*static_cast<int32_t*>(left.GetDynamicValue(TestNoteProperty())), 33);
  EXPECT_NE(left.GetDynamicValue(TestNoteProperty()), right.GetDynamicValue(TestNoteProperty()));
}

TEST(Object, CopyFromDerivedAndFromUnrelatedClasses) {
  CTestRight right;
  right.ResetToDefaults();
  right.m_Count = 50;
  right.m_Size = 20;

  CTestBase base;
  base.ResetToDefaults();
  base.CopyFrom(right);  // from a derived class: every field of the base
  EXPECT_EQ(base.m_Count, 50);
  EXPECT_EQ(base.m_Size, 20);

  CTestRight back;
  back.ResetToDefaults();
  back.m_Right = 1;
  back.CopyFrom(base);  // from the base: its fields, the rest reset
  EXPECT_EQ(back.m_Count, 50);
  EXPECT_EQ(back.m_Right, 9);

  // Only CObject in common: the dynamic values are copied, the rest reset.
  CTestEmpty empty;
  *static_cast<int32_t*>(empty.GetOrCreateDynamicValue(TestNoteProperty())) = 4;
  back.m_Count = 99;
  back.CopyFrom(empty);
  EXPECT_EQ(back.m_Count, 5);
  EXPECT_EQ(*static_cast<int32_t*>(back.GetDynamicValue(TestNoteProperty())), 4);

  // Copying from an object without dynamic values drops ours.
  CTestBase plain;
  plain.ResetToDefaults();
  back.CopyFrom(plain);
  EXPECT_FALSE(back.HasDynamicValue(TestNoteProperty()));
  EXPECT_EQ(back.GetDynamicPropertyTable(), nullptr);
}

TEST(Object, Description) {
  CTestRight object;
  object.ResetToDefaults();
  CString text;
  // The display name, then the first two shown fields: "Dynamic Properties"
  // (empty without values) and "Count".
  EXPECT_STREQ(object.GetDescription(text).GetText(), "Test Right  5 ");
  EXPECT_STREQ(object.GetDescription(text, "Right").GetText(), "Test  5 ");
}

TEST(Object, DynamicValues) {
  CProperty* note = TestNoteProperty();
  CTestBase object;
  EXPECT_EQ(object.GetDynamicValue(note), nullptr);
  EXPECT_FALSE(note->HasDynamicValue(&object));
  EXPECT_FALSE(object.RemoveDynamicValue(note));

  void* value = object.AddDynamicValue(note);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(object.AddDynamicValue(note), nullptr) << "one value per descriptor";
  EXPECT_EQ(object.GetOrCreateDynamicValue(note), value);
  EXPECT_EQ(note->GetDynamicValueRecord(&object), value);

  // Removing the only value keeps an empty table, which counts as default.
  CProperty* table = CObject::SGetClassInfo()->GetProperty(0);
  EXPECT_FALSE(table->IsDefault(&object));
  EXPECT_TRUE(object.RemoveDynamicValue(note));
  EXPECT_NE(object.GetDynamicPropertyTable(), nullptr);
  EXPECT_TRUE(table->IsDefault(&object));
  EXPECT_FALSE(table->ShouldWrite(&object));
}

TEST(Object, ReadCustomPropertiesTakesDynamicValuesAndSkipsUnknownBlocks) {
  CProperty* note = TestNoteProperty();
  CTestBase object;
  object.ResetToDefaults();

  // A dynamic property by name or former name; "0" and empty set nothing.
  object.ReadCustomProperties("Note", "0", nullptr);
  object.ReadCustomProperties("Test Note", "", nullptr);
  EXPECT_FALSE(object.HasDynamicValue(note));
  object.ReadCustomProperties("NOTE", "12", nullptr);
  ASSERT_TRUE(object.HasDynamicValue(note));
  EXPECT_EQ(*static_cast<int32_t*>(object.GetDynamicValue(note)), 12);

  struct Case {
    const char* text;
    const char* next;  // the line read after the skip
  } cases[] = {
      {"\r\n\tCThing\r\n\t{\r\n\t\tA=1\r\n\t\t{\r\n\t\t}\r\n\t}\r\nSize=3\r\n", "Size=3"},
      {"{\r\nA=1\r\n}\r\nSize=3\r\n", "Size=3"},
      {"Size=3\r\n}\r\n", "Size=3"},
      {"CThing\r\nSize=3\r\n", "CThing"},
      {"}\r\n", "}"},
  };
  for (const Case& c : cases) {
    auto file = OpenTextFile(c.text);
    object.ReadCustomProperties("Unknown Key", "5", file.get());
    CString line;
    ASSERT_TRUE(file->ReadNonBlankLine(line)) << c.text;
    EXPECT_STREQ(SkipBlanks(line.GetText()), c.next) << c.text;
  }

  // An unterminated block is skipped to the end of the file.
  auto file = OpenTextFile("{\r\n{\r\nA=1\r\n}\r\n");
  object.ReadCustomProperties("Unknown Key", "5", file.get());
  CString line;
  EXPECT_FALSE(file->ReadNonBlankLine(line));
}

TEST(Object, MessageStreamBitsAgainstAReference) {
  CTestRight sent;
  sent.ResetToDefaults();
  sent.m_Right = 40;

  // Without a reference every field is sent.
  CMessageStream stream;
  sent.WriteToMessageStream(stream, nullptr);
  CTestRight received;
  received.ResetToDefaults();
  received.ReadFromMessageStream(stream);
  EXPECT_TRUE(received.IsEqual(sent));

  // With a reference only the fields that differ travel; the receiver holds
  // the reference values.
  CTestRight reference;
  reference.ResetToDefaults();
  CMessageStream delta;
  sent.WriteToMessageStream(delta, &reference);
  CMessageStream full;
  sent.WriteToMessageStream(full, nullptr);
  EXPECT_LT(delta.GetLength(), full.GetLength());
  CTestRight target;
  target.ResetToDefaults();
  target.ReadFromMessageStream(delta);
  EXPECT_EQ(target.m_Right, 40);
  EXPECT_TRUE(target.IsEqual(sent));
}

TEST(Object, DynamicPropertiesTextAndBinaryForms) {
  CProperty* note = TestNoteProperty();
  CProperty* table = CObject::SGetClassInfo()->GetProperty(0);
  CTestBase object;
  object.ResetToDefaults();
  *static_cast<int32_t*>(object.GetOrCreateDynamicValue(note)) = 8;

  auto stream = std::make_unique<CMemoryStream>();
  CMemoryStream* memory = stream.get();
  CObjectFile out;
  ASSERT_TRUE(out.OpenMemory(std::move(stream), FILE_WRITE));
  table->WriteName(&object, out);
  table->WriteTextValue(&object, out);
  std::string text(reinterpret_cast<const char*>(memory->GetData()), memory->GetSize());
  EXPECT_EQ(text, "Dynamic Properties=1\r\n{\r\n\tTest Note=8\r\n}\r\n");

  CTestBase read;
  auto in = OpenTextFile(text.substr(text.find('=') + 1 + 3));  // after "1\r\n"
  table->FromString(&read, "1", in.get());
  ASSERT_TRUE(read.HasDynamicValue(note));
  EXPECT_EQ(*static_cast<int32_t*>(read.GetDynamicValue(note)), 8);
  EXPECT_TRUE(table->IsEqual(&read, &object, table));
  table->FromString(&read, "0", nullptr);
  EXPECT_EQ(read.GetDynamicPropertyTable(), nullptr);

  // Binary: count, counted name, value.
  auto binary = std::make_unique<CMemoryStream>();
  CMemoryStream* bytes = binary.get();
  CObjectFile bin;
  ASSERT_TRUE(bin.OpenMemory(std::move(binary), FILE_WRITE | FILE_READ));
  table->WriteBin(&object, bin);
  EXPECT_EQ(bytes->GetSize(), 4 + 4 + 9 + 4);
  bin.Seek(0);
  ASSERT_TRUE(table->ReadBin(&read, bin));
  EXPECT_EQ(*static_cast<int32_t*>(read.GetDynamicValue(note)), 8);

  // A name the class does not know fails the read.
  auto bad = std::make_unique<CMemoryStream>();
  CObjectFile badFile;
  ASSERT_TRUE(badFile.OpenMemory(std::move(bad), FILE_WRITE | FILE_READ));
  badFile.WriteInt32(1).WriteCountedText("No Such Thing").WriteInt32(1);
  badFile.Seek(0);
  EXPECT_FALSE(table->ReadBin(&read, badFile));
}

}  // namespace
