/*
 * Drives the array properties of a test drawing through resizing, text, binary and message stream
 * forms, and compares the drawing's arrays with what each step should leave. Arrays are resized
 * through the property objects, while the elements are then set and checked directly in the
 * drawing's fields, so both must agree on the same storage. Readers are fed hand-made text or
 * bytes whose counts may contradict the elements that follow, and the damage noted for the file is
 * compared with the elements kept. Reads made directly on a property need the earlier damage note
 * cleared first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "foundation/messages/message_stream.h"
#include "objects/object_files/object_file_damage.h"
#include "platform/desktop/dialog.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/objects/support/container_classes.h"

namespace {

class ArrayKinds : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so drawing_ begins each one at its defaults. The
  // class registration runs again each time too and must therefore stand being repeated.
  void SetUp() override {
    RegisterContainerTestClasses();
    drawing_.ResetToDefaults();
  }
  CTestDrawing drawing_;
};

// Fills the ints with 0, 10, 20, ...
void FillNumbers(CTestDrawing& drawing) {
  // Writes only the elements that already exist, so the count has to be set first; an empty array
  // is left as it is. With three elements the result is 0, 10, 20.
  for (uint32_t i = 0; i < drawing.m_Numbers.GetCount(); ++i) drawing.m_Numbers[i] = static_cast<int32_t>(i * 10);
}

// Returns a copy of the elements, so the result stays valid when a later SetCount moves or frees
// the array's storage.
std::vector<int32_t> Numbers(const CTestDrawing& drawing) {
  return std::vector<int32_t>(drawing.m_Numbers.GetData(), drawing.m_Numbers.GetData() + drawing.m_Numbers.GetCount());
}

// Opened for both directions because the tests write and then read the same stream. Writing moves
// the position forward, so callers must Seek(0) before they read.
std::unique_ptr<CObjectFile> MemoryFile() {
  auto file = std::make_unique<CObjectFile>();
  file->OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  return file;
}

}  // namespace

// ---------------------------------------------------------------------------
// SetCount

TEST_F(ArrayKinds, SetCountCapacityRules) {
  // One resize: the first two fields build the starting state, the third is the count asked for,
  // and the last two are the expected outcome.
  struct Case {
    uint32_t startCapacity;  // made with an exact SetCount
    uint32_t startCount;     // then lowered in place
    uint32_t newCount;
    uint32_t capacity;
    // True when the data pointer must be unchanged after the resize, false when the elements must
    // have moved to other storage.
    bool sameStorage;
  };
  const Case cases[] = {
      {100, 100, 5, 5, false},   // 5 < 100 / 16 and 100 > 20: 5 + 0
      {20, 20, 1, 20, true},     // a capacity of 20 never shrinks
      {40, 40, 2, 40, true},     // 2 is not below 40 / 16
      {40, 40, 1, 1, false},     // 1 is
      {320, 320, 19, 20, false}, // 19 + 19 / 16
      {4, 3, 4, 4, true},        // growing within the capacity stays in place
      {4, 4, 5, 10, false},      // growing past it doubles the new count
      {0, 0, 1, 2, false},
  };
  CArrayProperty* numbers = DrawingArray("Numbers");
  for (const Case& c : cases) {
    CTestDrawing drawing;
    drawing.ResetToDefaults();
    // The exact flag gives the starting capacity without spare room. The next call lowers only the
    // count: for {4, 3, 4, 4} it leaves 3 elements in a capacity of 4, which the assertion
    // confirms before the resize under test.
    numbers->SetCount(&drawing, c.startCapacity, -1, true);
    numbers->SetCount(&drawing, c.startCount);
    ASSERT_EQ(drawing.m_Numbers.GetCapacity(), c.startCapacity);
    FillNumbers(drawing);
    // Taken after the two preparing calls, since those may move the storage themselves; only the
    // next SetCount is to be judged.
    const int32_t* before = drawing.m_Numbers.GetData();
    numbers->SetCount(&drawing, c.newCount);
    EXPECT_EQ(drawing.m_Numbers.GetCount(), c.newCount) << c.startCapacity << " -> " << c.newCount;
    EXPECT_EQ(drawing.m_Numbers.GetCapacity(), c.capacity) << c.startCapacity << " -> " << c.newCount;
    EXPECT_EQ(drawing.m_Numbers.GetData() == before, c.sameStorage) << c.startCapacity << " -> " << c.newCount;
    // Survivors keep their values; added elements hold the default.
    for (uint32_t i = 0; i < c.newCount; ++i)
      EXPECT_EQ(drawing.m_Numbers[i], i < c.startCount ? static_cast<int32_t>(i * 10) : 3);
  }
  // Exact allocations and arrays without a capacity field always fit the
  // count exactly.
  numbers->SetCount(&drawing_, 7, -1, true);
  // Without the exact flag, growing an empty array to 7 would leave a capacity of 14 by the
  // doubling rule checked above.
  EXPECT_EQ(drawing_.m_Numbers.GetCapacity(), 7u);
  CArrayProperty* labels = DrawingArray("Labels");
  labels->SetCount(&drawing_, 3);
  // Labels has no capacity field, so the property reports its count as the capacity: 3 here, and 1
  // after shrinking, although an array with a capacity field would have kept its storage at such a
  // small size.
  EXPECT_EQ(labels->GetCapacity(&drawing_), 3u);
  labels->SetCount(&drawing_, 1);
  EXPECT_EQ(labels->GetCapacity(&drawing_), 1u);
  EXPECT_EQ(std::string(drawing_.m_Labels[0].GetText()), "none");
}

// The third argument of SetCount is where elements go or come from. From 0, 10, 20, a count of 2
// at position 0 drops the 0; a count of 4 at position 1 puts two defaults of 3 between 10 and 20;
// a count of 2 at position 1 takes them out again.
TEST_F(ArrayKinds, InsertAndRemoveAtAPosition) {
  CArrayProperty* numbers = DrawingArray("Numbers");
  numbers->SetCount(&drawing_, 3);
  FillNumbers(drawing_);
  numbers->SetCount(&drawing_, 2, 0);
  EXPECT_EQ(Numbers(drawing_), (std::vector<int32_t>{10, 20}));
  numbers->SetCount(&drawing_, 4, 1);
  EXPECT_EQ(Numbers(drawing_), (std::vector<int32_t>{10, 3, 3, 20}));
  numbers->SetCount(&drawing_, 2, 1);
  EXPECT_EQ(Numbers(drawing_), (std::vector<int32_t>{10, 20}));
  *static_cast<int32_t*>(numbers->Append(&drawing_)) = 99;
  EXPECT_EQ(Numbers(drawing_), (std::vector<int32_t>{10, 20, 99}));

  // Owned elements: the removed pointee is deleted, the others move (a leak
  // or a double delete shows under the sanitizers).
  CArrayProperty* pieces = DrawingArray("Pieces");
  pieces->SetCount(&drawing_, 3);
  // Each circle's radius is its starting index, so a piece can still be recognised after it moves.
  // Reset hands the new circle to the array, which owns it from then on.
  for (uint32_t i = 0; i < 3; ++i) {
    auto* circle = new CTestCircle;
    circle->m_Radius = static_cast<int32_t>(i);
    drawing_.m_Pieces[i].Reset(circle);
  }
  // Removes the piece with radius 1, so the one with radius 2 moves from index 2 to index 1.
  pieces->SetCount(&drawing_, 2, 1);
  ASSERT_EQ(drawing_.m_Pieces.GetCount(), 2u);
  EXPECT_EQ(static_cast<CTestCircle*>(drawing_.m_Pieces[1].Get())->m_Radius, 2);
  // Puts 38 empty pointers in front of the two pieces: the piece at index 1 ends at 1 + 38 = 39,
  // and index 0 is null.
  pieces->SetCount(&drawing_, 40, 0);
  EXPECT_EQ(drawing_.m_Pieces[0].Get(), nullptr);
  EXPECT_EQ(static_cast<CTestCircle*>(drawing_.m_Pieces[39].Get())->m_Radius, 2);

  // Object arrays move by CopyFrom and reset what they add.
  CObjectArrayProperty* circles = DrawingCircles();
  // The radii start as 5, 6, 7. Removing at position 0 leaves 6, 7, and inserting at position 1
  // gives 6, 1, 7, where 1 is the default radius.
  circles->SetCount(&drawing_, 3);
  for (uint32_t i = 0; i < 3; ++i) drawing_.m_Circles[i].m_Radius = static_cast<int32_t>(i + 5);
  circles->SetCount(&drawing_, 2, 0);
  EXPECT_EQ(drawing_.m_Circles[0].m_Radius, 6);
  EXPECT_EQ(drawing_.m_Circles[1].m_Radius, 7);
  circles->SetCount(&drawing_, 3, 1);
  EXPECT_EQ(drawing_.m_Circles[1].m_Radius, 1);
  EXPECT_EQ(drawing_.m_Circles[2].m_Radius, 7);
  // The first growth from empty to 3 reserved 6. Neither the drop to 2 nor the return to 3 changes
  // that, because a capacity of 20 or less is never shrunk.
  EXPECT_EQ(drawing_.m_Circles.GetCapacity(), 6u);
}

// ---------------------------------------------------------------------------
// Text form

TEST_F(ArrayKinds, OneElementIsWrittenWithoutItemCount) {
  // The two arrays show both sides of the rule: one number is written with no count line, two
  // labels need "Item Count=2". The first label is left at its default, which is written out as
  // well.
  DrawingArray("Numbers")->SetCount(&drawing_, 1);
  drawing_.m_Numbers[0] = 42;
  DrawingArray("Labels")->SetCount(&drawing_, 2);
  drawing_.m_Labels[1] = CString("second");
  const std::string text = ObjectText(drawing_);
  EXPECT_NE(text.find("\tNumbers=Array\r\n\t{\r\n\t\tNumber=42\r\n\t}\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tLabels=Array\r\n\t{\r\n\t\tItem Count=2\r\n\t\tLabel=none\r\n\t\tLabel=second\r\n\t}\r\n"),
            std::string::npos)
      << text;

  CTestDrawing back;
  ASSERT_TRUE(ReadInto(back, text));
  EXPECT_EQ(Numbers(back), (std::vector<int32_t>{42}));
  ASSERT_EQ(back.m_Labels.GetCount(), 2u);
  EXPECT_EQ(std::string(back.m_Labels[1].GetText()), "second");
  // Writing what was read must give the same text, so a form that reads correctly but is written
  // differently also fails.
  EXPECT_EQ(ObjectText(back), text);
}

TEST_F(ArrayKinds, ArrayBlockReplacesExistingElementsAndCountsAreSafe) {
  struct Case {
    const char* block;
    std::vector<int32_t> numbers;
  };
  const Case cases[] = {
      {"Numbers=Array\r\n{\r\nNumber=1\r\nNumber=2\r\n}\r\n", {1, 2}},
      {"Numbers=array\r\n{\r\nItem Count=2\r\nNumber=1\r\nNumber=2\r\n}\r\n", {1, 2}},
      // Unknown keys and their blocks are passed over.
      {"Numbers=Array\r\n{\r\nOther=1\r\n{\r\nNumber=8\r\n}\r\nNumber=4\r\n}\r\n", {4}},
      // Lines naming the element in the owner's block append one each.
      {"Number=5\r\nNumber=6\r\n", {0, 10, 5, 6}},
  };
  // The drawing already holds 0 and 10. An array block discards them, giving 1, 2 in the first
  // case, while bare element lines keep them, giving 0, 10, 5, 6 in the last.
  for (const Case& c : cases) {
    CTestDrawing drawing;
    drawing.ResetToDefaults();
    DrawingArray("Numbers")->SetCount(&drawing, 2);
    FillNumbers(drawing);
    const std::string text = std::string("{\r\n") + c.block + "Frame=\r\n}\r\n";
    std::unique_ptr<CObjectFile> file = OpenTextFile(text);
    ASSERT_TRUE(Object_ReadAsciiNoReset(&drawing, *file, false)) << c.block;
    EXPECT_FALSE(IsObjectFileDamaged(*file)) << c.block;
    EXPECT_EQ(Numbers(drawing), c.numbers) << c.block;
    // The owner's next key is still read.
    EXPECT_EQ(drawing.m_Frame.Get(), nullptr) << c.block;
  }
}

TEST_F(ArrayKinds, ACountTheElementsDoNotBearOutDamagesTheFile) {
  struct Case {
    std::string block;
    std::vector<int32_t> numbers;  // what the file holds
    std::string problem;
  };
  // Both "Item Count" and "Array Count" act as the count line here. 4294967298 is 2^32 + 2, which
  // would become 2 in 32 bits and falsely match the two elements; 2147483648 is one more than an
  // int32_t can hold.
  const Case cases[] = {
      {"Item Count=2000000000\r\nNumber=7\r\n", {7},
       "line 4: the array \"Numbers\" declares 2000000000 items, but 1 follow"},
      {"Item Count=3\r\nNumber=7\r\nNumber=8\r\n", {7, 8}, "line 4: the array \"Numbers\" declares 3 items, but 2 follow"},
      {"Item Count=2000000000\r\n", {}, "line 4: the array \"Numbers\" declares 2000000000 items, but 0 follow"},
      // Too small a count is as wrong as too large a one.
      {"Item Count=1\r\nNumber=1\r\nNumber=2\r\n", {1, 2}, "line 4: the array \"Numbers\" declares 1 items, but 2 follow"},
      // The last count line is the one that must hold.
      {"Number=1\r\nItem Count=1\r\nNumber=3\r\n", {1, 3}, "line 5: the array \"Numbers\" declares 1 items, but 2 follow"},
      // A count that is no int32_t count is quoted as the file writes it,
      // and never matches, even where it would wrap to the elements' count.
      {"Item Count=-1\r\nNumber=7\r\n", {7}, "line 4: the array \"Numbers\" declares -1 items, but 1 follow"},
      {"Array Count=-5\r\n", {}, "line 4: the array \"Numbers\" declares -5 items, but 0 follow"},
      {"Item Count=123456789012345678901234567890\r\nNumber=7\r\n", {7},
       "line 4: the array \"Numbers\" declares 123456789012345678901234567890 items, but 1 follow"},
      {"Item Count=4294967298\r\nNumber=1\r\nNumber=2\r\n", {1, 2},
       "line 4: the array \"Numbers\" declares 4294967298 items, but 2 follow"},
      {"Item Count=2147483648\r\n", {}, "line 4: the array \"Numbers\" declares 2147483648 items, but 0 follow"},
      {"Item Count= 2147483647 \r\nNumber=1\r\n", {1},
       "line 4: the array \"Numbers\" declares 2147483647 items, but 1 follow"},
  };
  for (const Case& c : cases) {
    CTestDrawing drawing;
    drawing.ResetToDefaults();
    const std::string text = "{\r\nNumbers=Array\r\n{\r\n" + c.block + "}\r\nLabel=after\r\n}\r\n";
    std::unique_ptr<CObjectFile> file = OpenTextFile(text);
    EXPECT_FALSE(Object_ReadAsciiNoReset(&drawing, *file, false)) << c.block;
    ASSERT_TRUE(IsObjectFileDamaged(*file)) << c.block;
    EXPECT_EQ(std::string(DescribeObjectFileDamage(*file).GetText()), c.problem) << c.block;
    // The array holds the elements really read, not the number declared: a count of 2000000000
    // followed by one element leaves just that element.
    EXPECT_EQ(Numbers(drawing), c.numbers) << c.block;
    // Nothing after the damage is read.
    EXPECT_EQ(drawing.m_Labels.GetCount(), 0u) << c.block;
  }
}

TEST_F(ArrayKinds, EmptyObjectArrayRoundTrips) {
  const std::string text = ObjectText(drawing_);
  EXPECT_NE(text.find("\tCircles=Array\r\n\t{\r\n\t\tArray Count=0\r\n\t}\r\n"), std::string::npos) << text;
  CTestDrawing back;
  // The four circles put in first make sure that the count of 0 and the null data pointer
  // afterwards are the result of the read.
  DrawingCircles()->SetCount(&back, 4);
  ASSERT_TRUE(ReadInto(back, text));
  EXPECT_EQ(back.m_Circles.GetCount(), 0u);
  EXPECT_EQ(back.m_Circles.GetData(), nullptr);
  EXPECT_EQ(ObjectText(back), text);
}

TEST_F(ArrayKinds, ObjectArrayReadsItemsAndRefusesCountsTheyDoNotBearOut) {
  const std::string item = "Array Item=CTestCircle\r\n{\r\nRadius=%\r\n}\r\n";
  // Builds n items with the radii 20, 21, 22 and so on, by replacing the % in the pattern. These
  // differ from the default radius of 1, so an object that was only reset would show.
  auto items = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      std::string one = item;
      one.replace(one.find('%'), 1, std::to_string(i + 20));
      out += one;
    }
    return out;
  };
  struct Case {
    std::string body;
    std::vector<int32_t> radii;
    bool damaged;
  };
  // Unlike the array of numbers, which keeps elements beyond its count, an array of objects stops
  // taking items there: a count of 1 before four items leaves only radius 20. With 4294967298
  // nothing is taken, although the value would wrap to the two items present.
  const Case cases[] = {
      {"Array Count=2\r\n" + items(2), {20, 21}, false},
      // Without a count every item appends.
      {items(3), {20, 21, 22}, false},
      // Items beyond the declared count are skipped with their blocks.
      {"Array Count=1\r\n" + items(4), {20}, true},
      {"Array Count=0\r\n" + items(2), {}, true},
      // A declared count above the items leaves no reset objects.
      {"Item Count=3\r\n" + items(1), {20}, true},
      {"Array Count=2000000000\r\n" + items(2), {20, 21}, true},
      // Counts that do not fit an int32_t: no item is taken for them.
      {"Array Count=-3\r\n", {}, true},
      {"Array Count=4294967298\r\n" + items(2), {}, true},
  };
  for (const Case& c : cases) {
    CTestDrawing drawing;
    std::unique_ptr<CObjectFile> file =
        OpenTextFile("{\r\nCircles=Array\r\n{\r\n" + c.body + "}\r\nNumber=77\r\n}\r\n");
    drawing.ResetToDefaults();
    EXPECT_EQ(Object_ReadAsciiNoReset(&drawing, *file, false), !c.damaged) << c.body;
    EXPECT_EQ(IsObjectFileDamaged(*file), c.damaged) << c.body;
    if (c.damaged) {
      EXPECT_NE(std::string(DescribeObjectFileDamage(*file).GetText()).find("line 4: the array \"Circles\" declares"),
                std::string::npos)
          << c.body;
    }
    std::vector<int32_t> radii;
    for (uint32_t i = 0; i < drawing.m_Circles.GetCount(); ++i) radii.push_back(drawing.m_Circles[i].m_Radius);
    EXPECT_EQ(radii, c.radii) << c.body;
    // "Number=77" stands after the array in the owner's block, so it appends a number only when
    // the read gets past the circles undamaged.
    EXPECT_EQ(Numbers(drawing), c.damaged ? std::vector<int32_t>{} : std::vector<int32_t>{77}) << c.body;
  }
}

// ---------------------------------------------------------------------------
// Copies, binary form, message stream

namespace {

// A drawing with something in every container.
void Populate(CTestDrawing& drawing) {
  drawing.ResetToDefaults();
  DrawingArray("Numbers")->SetCount(&drawing, 4);
  FillNumbers(drawing);
  // The middle of the three pieces stays null, between a square and a circle, so every form has to
  // carry empty slots and elements of different classes.
  DrawingArray("Pieces")->SetCount(&drawing, 3);
  auto* square = new CTestSquare;
  square->ResetToDefaults();
  square->m_Side = 12;
  drawing.m_Pieces[0].Reset(square);
  auto* circle = new CTestCircle;
  circle->ResetToDefaults();
  drawing.m_Pieces[2].Reset(circle);
  DrawingArray("Labels")->SetCount(&drawing, 2);
  drawing.m_Labels[0] = CString("first");
  DrawingCircles()->SetCount(&drawing, 2);
  drawing.m_Circles[1].m_Radius = 33;
  DrawingArray("Small")->SetCount(&drawing, 25);
  drawing.m_Small[24] = -4;
}

}  // namespace

TEST_F(ArrayKinds, CopiesAndRoundTripsThroughTextBinaryAndStream) {
  Populate(drawing_);
  const std::string text = ObjectText(drawing_);

  std::unique_ptr<CObject> copy(drawing_.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsEqual(drawing_));
  // Equal content must not mean a shared pointee: both drawings own their pieces, and a shared one
  // would be deleted twice.
  EXPECT_NE(static_cast<CTestDrawing*>(copy.get())->m_Pieces[0].Get(), drawing_.m_Pieces[0].Get());

  CTestDrawing fromText;
  ASSERT_TRUE(ReadInto(fromText, text));
  EXPECT_TRUE(fromText.IsEqual(drawing_));

  std::unique_ptr<CObjectFile> file = MemoryFile();
  drawing_.WriteBin(*file);
  // The position stands at the end after writing, so without this the read would find no data.
  file->Seek(0);
  CTestDrawing fromBinary;
  fromBinary.ResetToDefaults();
  // The nine numbers already there must give way to the four in the file.
  DrawingArray("Numbers")->SetCount(&fromBinary, 9);
  ASSERT_TRUE(CObject_ReadBin(&fromBinary, *file));
  EXPECT_EQ(ObjectText(fromBinary), text);
  // Reading must use up exactly the bytes written; anything left over would throw off whatever
  // follows in the same file.
  EXPECT_EQ(file->Tell(), file->GetSize());

  // Against nothing, then against a reference that differs in a few places.
  CMessageStream full;
  drawing_.WriteToMessageStream(full, nullptr);
  CTestDrawing received;
  received.ResetToDefaults();
  // Object arrays do not travel in the stream: the receiver holds them.
  DrawingCircles()->CopyValue(&received, &drawing_, DrawingCircles());
  received.ReadFromMessageStream(full);
  EXPECT_EQ(ObjectText(received), text);

  CTestDrawing changed;
  changed.CopyFrom(drawing_);
  changed.m_Numbers[1] = -1;
  DrawingArray("Labels")->SetCount(&changed, 5);
  changed.m_Pieces[2].Reset();
  CMessageStream delta;
  // Written against drawing_, which received equals by now. The delta can only be applied to a
  // receiver holding that same reference, so the full stream has to be read first.
  changed.WriteToMessageStream(delta, &drawing_);
  EXPECT_LT(delta.GetLength(), full.GetLength());
  received.ReadFromMessageStream(delta);
  // The circles do not travel in the delta either; they match because changed took them from
  // drawing_ and left them alone.
  EXPECT_TRUE(received.IsEqual(changed));
  EXPECT_FALSE(received.IsEqual(drawing_));
}

TEST_F(ArrayKinds, BinaryCountsThatCannotBeRight) {
  const int32_t counts[] = {-1, 1000, 0x7FFFFFFF};
  for (CProperty* property : {static_cast<CProperty*>(DrawingArray("Numbers")),
                              static_cast<CProperty*>(DrawingCircles())}) {
    for (int32_t count : counts) {
      std::unique_ptr<CObjectFile> file = MemoryFile();
      file->WriteInt32(count);
      // Only four bytes follow the count, so 1000 elements cannot be there. Both arrays must stay
      // empty after the refusal, even though one int could have been read.
      file->WriteInt32(5);
      file->Seek(0);
      CTestDrawing drawing;
      drawing.ResetToDefaults();
      EXPECT_FALSE(property->ReadBin(&drawing, *file)) << property->GetName() << " " << count;
      EXPECT_EQ(drawing.m_Numbers.GetCount(), 0u);
      EXPECT_EQ(drawing.m_Circles.GetCount(), 0u);
    }
  }
  // A short element stops the read, and the array keeps only the elements
  // the file holds.
  ForgetObjectFileDamage();  // the property is read here without an object read around it
  std::unique_ptr<CObjectFile> file = MemoryFile();
  file->WriteInt32(3);
  file->WriteInt32(11);
  file->WriteInt32(12);
  file->Seek(0);
  file->SetBinary();  // as CObject_ReadBin does
  EXPECT_FALSE(DrawingArray("Numbers")->ReadBin(&drawing_, *file));
  EXPECT_EQ(Numbers(drawing_), (std::vector<int32_t>{11, 12}));
  ASSERT_TRUE(IsObjectFileDamaged(*file));
  // The count fills bytes 0 to 3 and the two numbers bytes 4 to 11, so the missing third element
  // would begin at byte 12. Binary files are described by byte, text files by line.
  EXPECT_EQ(std::string(DescribeObjectFileDamage(*file).GetText()), "byte 12: the array \"Numbers\" declares 3 items, but 2 follow");

  // Clears the note left by the numbers, so that the damage checked at the end comes from the
  // pieces.
  ForgetObjectFileDamage();
  file = MemoryFile();
  file->WriteInt32(2);
  file->WriteCountedText("CTestCircle");
  file->WriteInt32(0);
  file->Seek(0);
  EXPECT_FALSE(DrawingArray("Pieces")->ReadBin(&drawing_, *file));
  // Two pieces are declared but the file ends before a second one, so at most the first may
  // remain.
  EXPECT_LE(drawing_.m_Pieces.GetCount(), 1u);
  EXPECT_TRUE(IsObjectFileDamaged(*file));
}

TEST_F(ArrayKinds, ArraysCannotNestAndElementsClaimTheirNames) {
  CArrayProperty* numbers = DrawingArray("Numbers");
  // The array answers to its element's name, whatever the case of the letters, but not to its own.
  // This is the name that bare "Number=5" lines in an owner's block carry.
  EXPECT_TRUE(numbers->AcceptsName("NUMBER"));
  EXPECT_FALSE(numbers->AcceptsName("Numbers"));

  // Thrown by the interceptor in place of the exit, so a fatal error unwinds back to the test and
  // the process lives on to check the message.
  struct ExitCalled {};
  // Empties the list of captured boxes, so that the two counted below come from the two calls that
  // follow.
  platform::TakeCapturedBoxes();
  platform::SetExitInterceptor([](int) { throw ExitCalled{}; });
  EXPECT_THROW(numbers->AllocateArray(2), ExitCalled);
  EXPECT_THROW(DrawingCircles()->FreeArray(nullptr), ExitCalled);
  // Removed before the assertions, because a failing ASSERT_EQ leaves the test at once and would
  // keep the throwing interceptor in place for later tests.
  platform::SetExitInterceptor(nullptr);
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "The array property \"Numbers\" cannot be an element of another array.");
}
