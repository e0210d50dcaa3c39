// Dynamic values of every object: the "Comment" property through files and
// the message stream, when the table exists, and pointers to be nulled.
#include <gtest/gtest.h>

#include <string>

#include "foundation/files/streams/file_stream.h"
#include "foundation/messages/message_stream.h"
#include "objects/classes/pointer_to_be_nulled.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/texts/text_properties.h"
#include "tests/objects/support/test_classes.h"

namespace {

// The size comes back through the out parameter and sets the string's length, so no terminating
// zero is needed. The bytes are copied into the string before the buffer is freed on return.
std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// Relies on the dynamic property table being the first property CObject declares. Tests use it to
// call the table's own ReadBin and FromString without reading a whole object around it.
CProperty* TableDescriptor() { return CObject::SGetClassInfo()->GetProperty(0); }

class DynamicValues : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }

  // A reset CTestBase that read `lines` as its block.
  static void Read(CTestBase& object, const std::string& lines) {
    // The read that follows does not reset, so fields missing from `lines` hold their defaults
    // only because of this call.
    object.ResetToDefaults();
    auto file = OpenTextFile("{\r\n" + lines + "}\r\n");
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on with a
    // half-read object.
    ASSERT_TRUE(Object_ReadAsciiNoReset(&object, *file, false));
  }

  static void SetComment(CObject& object, const char* text) {
    // GetOrCreateDynamicValue makes the table and the entry when they are missing, and Text gives
    // a reference to the string in that entry, so the assignment changes the object itself.
    CommentProperty()->Text(object.GetOrCreateDynamicValue(CommentProperty())) = text;
  }
};

// ---------------------------------------------------------------------------
// Comment

TEST_F(DynamicValues, CommentLinesAndTheValuesThatSetNothing) {
  struct Case {
    const char* line;
    bool sets;
    const char* comment;
  };
  const Case cases[] = {
      {"Comment=0", false, ""},
      {"Comment=", false, ""},
      {"comment=0", false, ""},
      {"Comment=Made by hand", true, "Made by hand"},
      {"COMMENT=00", true, "00"},  // only the text "0" is nothing
      {"Comment= ", true, " "},
  };
  for (const Case& c : cases) {
    CTestBase object;
    // The Size line after the comment shows that reading goes on in step even when the comment
    // line stored nothing.
    Read(object, std::string(c.line) + "\r\nSize=4\r\n");
    EXPECT_EQ(object.m_Size, 4) << c.line;
    EXPECT_EQ(object.GetDynamicPropertyTable() != nullptr, c.sets) << c.line;
    EXPECT_EQ(object.HasDynamicValue(CommentProperty()), c.sets) << c.line;
    // Without a stored value the property answers its empty default, so this lookup also works for
    // the rows that have no table.
    EXPECT_STREQ(CommentProperty()->GetDynamicValue(&object).GetText(), c.comment) << c.line;
  }
}

TEST_F(DynamicValues, CommentTravelsThroughTextAndBinaryFiles) {
  CTestLeft object;
  object.ResetToDefaults();
  object.m_Left = 3;
  SetComment(object, "Two\nlines");
  const std::string text = TextOf(object);
  // The lines of a multi-line value carry no tabs, because indentation would become part of the
  // text. The break inside the value stays a bare "\n", while the lines of the format end in
  // "\r\n".
  EXPECT_EQ(text,
            "CTestLeft\r\n{\r\n"
            "\tDynamic Properties=1\r\n"
            "\t{\r\n"
            "\t\tComment=multi-line\r\n"
            "\t\t{\r\n"
            "Two\n"
            "lines\r\n"
            "\t\t}\r\n"
            "\t}\r\n"
            "\tCount=5\r\n"
            "\tSize=2\r\n"
            "\tLeft=3\r\n"
            "}\r\n");

  // The class is taken from the first line of the text, and the caller owns the new object.
  std::unique_ptr<CObject> back(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsEqual(object));
  EXPECT_EQ(TextOf(*back), text);

  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  object.WriteBin(file);
  // Writing left the position at the end of the data, so the read must first go back to the start.
  file.Seek(0);
  CTestLeft binary;
  binary.ResetToDefaults();
  ASSERT_TRUE(CObject_ReadBin(&binary, file));
  EXPECT_TRUE(binary.IsEqual(object));
  EXPECT_STREQ(CommentProperty()->GetDynamicValue(&binary).GetText(), "Two\nlines");
}

TEST_F(DynamicValues, BinaryRefusesDamagedTables) {
  struct Case {
    const char* label;
    std::string name;
    int32_t count;
  };
  const Case cases[] = {
      {"a name it does not know", "Not A Property", 1},
      {"one property twice", "Comment", 2},
      {"a name of 100 bytes", std::string(100, 'C'), 1},
      {"a negative count", "Comment", -1},
  };
  for (const Case& c : cases) {
    CObjectFile file;
    file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
    // The table's binary form is a count followed by a name and a text for each entry.
    file.WriteInt32(c.count);
    // Two entries are written whatever the count says. With a count of 2 the read therefore meets
    // "Comment" a second time instead of the end of the data.
    for (int i = 0; i < 2; ++i) file.WriteCountedText(c.name.c_str()).WriteCountedText("text");
    file.Seek(0);
    CTestBase object;
    EXPECT_FALSE(TableDescriptor()->ReadBin(&object, file)) << c.label;
  }
}

TEST_F(DynamicValues, StreamCarriesOnlyWhetherATableExists) {
  CTestBase sent;
  sent.ResetToDefaults();
  SetComment(sent, "not sent");
  CMessageStream stream;
  // The stream now gets three records: two from an object with a table, then one from an object
  // without. The reads below must take them in that order: the receiver the first, the keeper the
  // other two.
  sent.WriteToMessageStream(stream, nullptr);
  sent.WriteToMessageStream(stream, nullptr);
  CTestBase plain;
  plain.ResetToDefaults();
  plain.WriteToMessageStream(stream, nullptr);

  // A receiver without a table gets an empty one.
  CTestBase receiver;
  receiver.ResetToDefaults();
  receiver.ReadFromMessageStream(stream);
  ASSERT_NE(receiver.GetDynamicPropertyTable(), nullptr);
  // A count of 0 shows that the sender's comment did not travel, only the fact that it had a
  // table.
  EXPECT_EQ(receiver.GetDynamicPropertyTable()->GetCount(), 0u);

  // A receiver with a table keeps it as it is.
  CTestBase keeper;
  keeper.ResetToDefaults();
  SetComment(keeper, "kept");
  keeper.ReadFromMessageStream(stream);
  EXPECT_STREQ(CommentProperty()->GetDynamicValue(&keeper).GetText(), "kept");

  // Without a table on the sending side the receiver's goes.
  keeper.ReadFromMessageStream(stream);
  EXPECT_EQ(keeper.GetDynamicPropertyTable(), nullptr);
}

// ---------------------------------------------------------------------------
// When the table exists

TEST_F(DynamicValues, TableExistsOnlyOnceAValueIsStored) {
  CTestBase object;
  EXPECT_EQ(object.GetDynamicPropertyTable(), nullptr);
  object.ResetToDefaults();
  EXPECT_EQ(object.GetDynamicPropertyTable(), nullptr);

  // Asking for a value does not make one.
  EXPECT_STREQ(CommentProperty()->GetDynamicValue(&object).GetText(), "");
  EXPECT_EQ(CommentProperty()->GetDynamicValueRecord(&object), nullptr);
  // Removing a slot from an object that has no list must not create the list, and with it a table.
  // The cast gives the null its slot type.
  UnregisterPointerToBeNulled(&object, static_cast<CObject**>(nullptr));
  EXPECT_EQ(object.GetDynamicPropertyTable(), nullptr);

  // Neither does a file without dynamic values, nor copying, comparing or
  // writing an object without one.
  Read(object, "Size=3\r\n");
  EXPECT_EQ(object.GetDynamicPropertyTable(), nullptr);
  CTestBase copy;
  copy.ResetToDefaults();
  copy.CopyFrom(object);
  EXPECT_TRUE(copy.IsEqual(object));
  // The text is dropped; the call is here to show that writing leaves the object without a table.
  TextOf(copy);
  EXPECT_EQ(copy.GetDynamicPropertyTable(), nullptr);

  SetComment(object, "now");
  EXPECT_NE(object.GetDynamicPropertyTable(), nullptr);
  EXPECT_FALSE(copy.IsEqual(object));
  copy.CopyFrom(object);
  EXPECT_STREQ(CommentProperty()->GetDynamicValue(&copy).GetText(), "now");

  // A copy from an object without a table, a reset, or a table line that
  // reads as 0 take it away again.
  CTestBase plain;
  plain.ResetToDefaults();
  copy.CopyFrom(plain);
  EXPECT_EQ(copy.GetDynamicPropertyTable(), nullptr);
  object.ResetToDefaults();
  EXPECT_EQ(object.GetDynamicPropertyTable(), nullptr);
  for (const char* value : {"0", "0 { not a block", "zero"}) {
    // Each pass removes the table, so it has to be made again for the next value.
    SetComment(object, "again");
    auto file = OpenTextFile("Size=6\r\n");
    // The file stands at an ordinary line. If a value that reads as 0 still looked for a block,
    // "Size=6" would be consumed and the ReadLine below would miss it.
    TableDescriptor()->FromString(&object, value, file.get());
    EXPECT_EQ(object.GetDynamicPropertyTable(), nullptr) << value;
    CString next;
    ASSERT_TRUE(file->ReadLine(next)) << value;
    EXPECT_STREQ(next.GetText(), "Size=6") << value;  // no block was looked for
  }
}

// ---------------------------------------------------------------------------
// Pointers to be nulled

struct Remembering {
  // The two members have different pointer types, so both a derived and a base class pointer are
  // registered for one target.
  CTestBase* last = nullptr;
  CObject* other = nullptr;
};

TEST_F(DynamicValues, RegisteredPointersBecomeNullWhenTheObjectDies) {
  Remembering a;
  Remembering b;
  Remembering kept;
  auto* target = new CTestBase;
  a.last = b.last = kept.last = target;
  a.other = target;
  // The list keeps the address of the pointer, not its value. The holder must therefore outlive
  // the target or unregister first.
  RegisterPointerToBeNulled(target, &a.last);
  RegisterPointerToBeNulled(target, &b.last);
  RegisterPointerToBeNulled(target, &a.other);
  RegisterPointerToBeNulled(target, &kept.last);
  UnregisterPointerToBeNulled(target, &kept.last);

  // One list, made on the first registration, in registration order.
  auto* slots = static_cast<CPointerToBeNulledArray*>(PointerToBeNulledProperty()->GetDynamicValue(target));
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(slots->GetCount(), 3u);
  EXPECT_EQ(slots->GetSlot(0), static_cast<void*>(&a.last));
  EXPECT_EQ(slots->GetSlot(1), static_cast<void*>(&b.last));
  EXPECT_EQ(slots->GetSlot(2), static_cast<void*>(&a.other));
  // All registrations share one dynamic value, so the table counts 1 although the list holds 3
  // slots.
  EXPECT_EQ(target->GetDynamicPropertyTable()->GetCount(), 1u);

  delete target;
  EXPECT_EQ(a.last, nullptr);
  EXPECT_EQ(b.last, nullptr);
  EXPECT_EQ(a.other, nullptr);
  EXPECT_NE(kept.last, nullptr);  // unregistered: left alone (it dangles now)
}

TEST_F(DynamicValues, ASlotRegisteredTwiceAndRemovedOnceIsStillNulled) {
  Remembering first;
  Remembering second;
  auto* target = new CTestRight;
  first.last = second.last = target;
  RegisterPointerToBeNulled(target, &first.last);
  RegisterPointerToBeNulled(target, &second.last);
  // A repeated slot is not merged: the list is now first, second, first. Removing one entry for
  // first leaves second, first, so the target still knows about both holders.
  RegisterPointerToBeNulled(target, &first.last);
  UnregisterPointerToBeNulled(target, &first.last);

  // The first entry went; the later ones moved down.
  auto* slots = static_cast<CPointerToBeNulledArray*>(PointerToBeNulledProperty()->GetDynamicValue(target));
  ASSERT_EQ(slots->GetCount(), 2u);
  EXPECT_EQ(slots->GetSlot(0), static_cast<void*>(&second.last));
  EXPECT_EQ(slots->GetSlot(1), static_cast<void*>(&first.last));
  // The address of the local variable serves as a slot that is not in the list; Remove reports
  // that with false.
  EXPECT_FALSE(slots->Remove(&slots));  // never registered

  delete target;
  EXPECT_EQ(first.last, nullptr);
  EXPECT_EQ(second.last, nullptr);
}

TEST_F(DynamicValues, ResettingTheObjectsDynamicValuesNullsTheSlots) {
  // Declared before the target, so it is destroyed after it, and a slot still registered at that
  // point refers to a live pointer.
  Remembering holder;
  CTestBase target;
  holder.last = &target;
  RegisterPointerToBeNulled(&target, &holder.last);
  SetComment(target, "kept until the reset");
  // The reset drops the whole table, the list of slots along with the comment, and dropping the
  // list nulls the pointers although the target lives on.
  target.ResetToDefaults();
  EXPECT_EQ(holder.last, nullptr);
  EXPECT_EQ(target.GetDynamicPropertyTable(), nullptr);

  // Registering again starts a new list.
  holder.last = &target;
  RegisterPointerToBeNulled(&target, &holder.last);
  CTestBase other;
  other.ResetToDefaults();
  target.CopyFrom(other);  // a copy from an object without values resets them
  EXPECT_EQ(holder.last, nullptr);
}

}  // namespace
