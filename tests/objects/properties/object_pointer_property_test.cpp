/*
 * Checks a field that owns an object through a pointer, where the object may be of the declared
 * base class or of a class derived from it. The tests follow such a field through text, binary
 * files, message streams, copies and per-object dynamic values, and look at both the value and
 * which object ends up being held. Bad class names are treated differently by form: in text they
 * end in a fatal report, while in binary they only make the read fail. Fatal exits are turned into
 * exceptions by an interceptor, which TearDown removes again after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/system.h"
#include "platform/desktop/dialog.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/objects/support/container_classes.h"

namespace {

struct ExitCalled {
  int code;
};
// Throwing unwinds out of the exit path back into the test, so the process survives and the exit
// code can be checked.
void ThrowingInterceptor(int code) { throw ExitCalled{code}; }

class ObjectPointers : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterContainerTestClasses();
    drawing_.ResetToDefaults();
  }
  // The interceptor is set process-wide, so it is cleared here, where it is also reached when an
  // assertion ends a test early.
  void TearDown() override { platform::SetExitInterceptor(nullptr); }
  CTestDrawing drawing_;
};

// Writing and reading share one position in the file, so callers seek back to 0 before they read
// what they wrote. The file takes over the stream.
std::unique_ptr<CObjectFile> MemoryFile() {
  auto file = std::make_unique<CObjectFile>();
  file->OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  return file;
}

CTestCircle* NewCircle(int32_t radius) {
  auto* circle = new CTestCircle;
  // The reset has to come before the radius is stored, or it would overwrite it. The caller gets a
  // raw pointer and must hand it to an owner, such as a field's Reset.
  circle->ResetToDefaults();
  circle->m_Radius = radius;
  return circle;
}

}  // namespace

TEST_F(ObjectPointers, TextFormEmptyValueAndDefaultClass) {
  // The default class makes the field's default; a cleared field writes an
  // empty value and reads back as null, not as the default.
  ASSERT_NE(drawing_.m_Frame.Get(), nullptr);
  EXPECT_EQ(drawing_.m_Frame->GetClassInfo(), CTestCircle::SGetClassInfo());
  // A held object counts as not default even when the reset itself created it; the null Shape
  // counts as default.
  EXPECT_FALSE(DrawingPointer("Frame")->IsDefault(&drawing_));
  EXPECT_TRUE(DrawingPointer("Shape")->IsDefault(&drawing_));
  drawing_.m_Frame.Reset();
  drawing_.m_Shape.Reset(NewCircle(4));
  const std::string text = ObjectText(drawing_);
  // Only the part before the Numbers field is compared, so the list's own text form does not
  // matter here.
  EXPECT_EQ(text.substr(0, text.find("\tNumbers")),
            "CTestDrawing\r\n{\r\n\tShape=CTestCircle\r\n\t{\r\n\t\tWidth=10\r\n\t\tRadius=4\r\n\t}\r\n\tFrame=\r\n");
  CTestDrawing back;
  ASSERT_TRUE(ReadInto(back, text));
  EXPECT_EQ(back.m_Frame.Get(), nullptr);
  ASSERT_NE(back.m_Shape.Get(), nullptr);
  EXPECT_EQ(static_cast<CTestCircle*>(back.m_Shape.Get())->m_Radius, 4);
  EXPECT_EQ(ObjectText(back), text);

  // "Shape=" deletes the pointee.
  ASSERT_TRUE(ReadInto(back, "{\r\nShape=CTestSquare\r\n{\r\n}\r\nShape=\r\n}\r\n"));
  EXPECT_EQ(back.m_Shape.Get(), nullptr);
}

TEST_F(ObjectPointers, SameClassIsReusedAndResetDifferentClassReplaced) {
  CTestCircle* circle = NewCircle(9);
  circle->m_Width = 4;
  drawing_.m_Shape.Reset(circle);
  // The class name is given in lower case and still matches CTestCircle, so the existing object is
  // kept.
  std::unique_ptr<CObjectFile> file = OpenTextFile("{\r\nShape=ctestcircle\r\n{\r\nRadius=2\r\n}\r\n}\r\n");
  // This read does not reset the drawing, so Width going from 4 back to 10 comes from the pointer
  // field resetting its pointee.
  ASSERT_TRUE(Object_ReadAsciiNoReset(&drawing_, *file, false));
  EXPECT_EQ(drawing_.m_Shape.Get(), circle);
  EXPECT_EQ(circle->m_Radius, 2);
  EXPECT_EQ(circle->m_Width, 10);  // reset before the block

  // The name is accepted without its leading C. The circle is replaced by this read, so the local
  // pointer to it must not be used afterwards.
  file = OpenTextFile("{\r\nShape=TestSquare\r\n{\r\nSide=6\r\n}\r\n}\r\n");
  ASSERT_TRUE(Object_ReadAsciiNoReset(&drawing_, *file, false));
  ASSERT_NE(drawing_.m_Shape.Get(), nullptr);
  EXPECT_EQ(drawing_.m_Shape->GetClassInfo(), CTestSquare::SGetClassInfo());
  EXPECT_EQ(static_cast<CTestSquare*>(drawing_.m_Shape.Get())->m_Side, 6);
}

TEST_F(ObjectPointers, InlineFormThroughTheBaseClassSecondDescriptor) {
  EXPECT_TRUE(DrawingPointer("Shape")->AcceptsName("WIDTH"));
  EXPECT_FALSE(DrawingPointer("Shape")->AcceptsName("Dynamic Properties"));
  // "Width" names no descriptor of the drawing: the first pointer whose base
  // class has it as its second descriptor reads it into a base-class object.
  ASSERT_TRUE(ReadInto(drawing_, "{\r\nWidth=5\r\nNumber=8\r\n}\r\n"));
  ASSERT_NE(drawing_.m_Shape.Get(), nullptr);
  EXPECT_EQ(drawing_.m_Shape->GetClassInfo(), CTestShape::SGetClassInfo());
  EXPECT_EQ(drawing_.m_Shape->m_Width, 5);
  // "Number" goes to the list field and adds a single element, so the inline form of Shape does
  // not swallow the lines that follow it.
  ASSERT_EQ(drawing_.m_Numbers.GetCount(), 1u);
  EXPECT_EQ(drawing_.m_Numbers[0], 8);
}

TEST_F(ObjectPointers, TextRefusalsAreFatal) {
  struct Case {
    const char* className;
    const char* text;
  };
  // The three names fail for different reasons: no such class, a known class outside the
  // CTestShape family, and a class of the family that cannot be instantiated.
  const Case cases[] = {
      {"CNoSuchShape",
       "Tried to use an unknown class \"CNoSuchShape\" for a \"Shape\" (CTestShape). Last file opened = "
       "\"Drawings/One.txt:Shape\""},
      {"CTestEmpty",
       "Tried to use a CTestEmpty for a Shape when a CTestShape is expected. Last file opened = "
       "\"Drawings/One.txt:Shape\""},
      {"CTestAbstractShape",
       "Tried to use the abstract class \"CTestAbstractShape\" for a \"Shape\" (CTestShape). Last file opened = "
       "\"Drawings/One.txt:Shape\""},
  };
  platform::SetExitInterceptor(ThrowingInterceptor);
  for (const Case& c : cases) {
    // Taking the boxes empties the capture, so the single box expected below belongs to this case.
    platform::TakeCapturedBoxes();
    // The referrer name is global state that the report quotes at its end, so it is set to a known
    // text before the read.
    CurrentReferrerName().AssignText("Drawings/One.txt:Shape");
    CTestDrawing drawing;
    int code = 0;
    try {
      ReadInto(drawing, std::string("{\r\nShape=") + c.className + "\r\n{\r\n}\r\n}\r\n");
      // Reached only if the read returns, which means that the bad class name was accepted or
      // passed over.
      ADD_FAILURE() << "the read went on for " << c.className;
    } catch (const ExitCalled& e) {
      code = e.code;
    }
    EXPECT_EQ(code, -1);
    std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.className;
    EXPECT_EQ(boxes[0].caption, std::string(FatalReportCaption("Invalid class type").GetText()));
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

TEST_F(ObjectPointers, BinaryFormRoundTripsAndRefusesWhatItCannotTrust) {
  drawing_.m_Shape.Reset(NewCircle(7));
  drawing_.m_Frame.Reset();
  std::unique_ptr<CObjectFile> file = MemoryFile();
  DrawingPointer("Shape")->WriteBin(&drawing_, *file);
  DrawingPointer("Frame")->WriteBin(&drawing_, *file);
  // The counted class name, the pointee's format and signature, its three
  // fields (dynamic table, Width, Radius); then the null Frame's 0 length.
  EXPECT_EQ(file->GetSize(), 4 + 11 + 8 + 4 + 4 + 4 + 4);
  file->Seek(0);
  CTestDrawing back;
  // The reset gives this drawing a Frame object, so finding null after the read shows that the
  // stored 0 length cleared it.
  back.ResetToDefaults();
  // The fields carry no names in this form, so they must be read in the order in which they were
  // written.
  ASSERT_TRUE(DrawingPointer("Shape")->ReadBin(&back, *file));
  ASSERT_TRUE(DrawingPointer("Frame")->ReadBin(&back, *file));
  EXPECT_EQ(back.m_Frame.Get(), nullptr);
  ASSERT_NE(back.m_Shape.Get(), nullptr);
  EXPECT_TRUE(back.m_Shape->IsEqual(*drawing_.m_Shape));

  // A cache naming a class of another family, an unknown or abstract class,
  // or a name that does not fit, is stale: the read fails, nothing is fatal.
  platform::SetExitInterceptor(ThrowingInterceptor);
  CTestEmpty unrelated;
  const std::string longName(150, 'C');
  const char* names[] = {"CTestEmpty", "CNoSuchShape", "CTestAbstractShape", longName.c_str()};
  for (const char* name : names) {
    std::unique_ptr<CObjectFile> stale = MemoryFile();
    stale->WriteCountedText(name);
    // A complete object body follows the name, so the refusal is due to the name and not to
    // missing data.
    unrelated.WriteBin(*stale);
    stale->Seek(0);
    // The field holds an object before each read, so the null check shows that a refused read
    // clears the field and does not keep the old value.
    back.m_Shape.Reset(NewCircle(1));
    EXPECT_FALSE(DrawingPointer("Shape")->ReadBin(&back, *stale)) << name;
    EXPECT_EQ(back.m_Shape.Get(), nullptr) << name;
  }
  std::unique_ptr<CObjectFile> cut = MemoryFile();
  // The length promises 40 characters but only 11 follow, so the name runs past the end of the
  // file.
  cut->WriteInt32(40);
  cut->Write("CTestCircle", 11);
  cut->Seek(0);
  EXPECT_FALSE(DrawingPointer("Shape")->ReadBin(&back, *cut));

  // Whole objects: the pointee's read failing fails the owner's (here the
  // class name's length is made to run past the end).
  std::unique_ptr<CObjectFile> whole = MemoryFile();
  drawing_.WriteBin(*whole);
  std::string bytes(static_cast<size_t>(whole->GetSize()), '\0');
  whole->Seek(0);
  whole->Read(bytes.data(), bytes.size());
  const size_t name = bytes.find("CTestCircle");
  ASSERT_NE(name, std::string::npos);
  // The name's length is the 4-byte integer just before its characters. Overwriting it in place
  // leaves the rest of the file as it was.
  whole->Seek(static_cast<int32_t>(name - 4));
  whole->WriteInt32(100000);
  whole->Seek(0);
  CTestDrawing partial;
  partial.ResetToDefaults();
  EXPECT_FALSE(CObject_ReadBin(&partial, *whole));
}

TEST_F(ObjectPointers, MessageStreamClassBits) {
  CObjectPointerProperty* shape = DrawingPointer("Shape");
  CTestDrawing reference;
  reference.ResetToDefaults();
  reference.m_Shape.Reset(NewCircle(1));

  // Same class as the reference: has-object and same-class, no class index.
  drawing_.m_Shape.Reset(NewCircle(5));
  CMessageStream same;
  shape->WriteToMessageStream(&drawing_, same, &reference);
  EXPECT_TRUE(same.ReadBool());
  EXPECT_TRUE(same.ReadBool());
  CTestDrawing receiver;
  receiver.ResetToDefaults();
  // The same-class bit does not say which class is meant, so the receiver must hold the class that
  // the reference holds.
  receiver.m_Shape.Reset(NewCircle(1));
  CObject* kept = receiver.m_Shape.Get();
  // Reading the two bits moved the first stream forward, so the value is written again into a
  // fresh one.
  CMessageStream again;
  shape->WriteToMessageStream(&drawing_, again, &reference);
  shape->ReadFromMessageStream(&receiver, again);
  EXPECT_EQ(receiver.m_Shape.Get(), kept);
  EXPECT_TRUE(receiver.m_Shape->IsEqual(*drawing_.m_Shape));

  // The base class: one more bit, still no index. Another class: its index.
  struct Case {
    CTestShape* value;
    std::vector<bool> bits;
  };
  auto* base = new CTestShape;
  base->ResetToDefaults();
  base->m_Width = 3;
  auto* square = new CTestSquare;
  square->ResetToDefaults();
  square->m_Side = 8;
  // The bits are, in order: has an object, same class as the reference, is the base class. Null
  // stops after the first, the base shape gives 1, 0, 1, and the square gives 1, 0, 0 with its
  // class index after them.
  Case cases[] = {{nullptr, {false}}, {base, {true, false, true}}, {square, {true, false, false}}};
  for (Case& c : cases) {
    // The drawing takes ownership here and drops the object of the case before it.
    drawing_.m_Shape.Reset(c.value);
    CMessageStream bits;
    bits.ResetDictionaries();
    shape->WriteToMessageStream(&drawing_, bits, &reference);
    for (bool bit : c.bits) EXPECT_EQ(bits.ReadBool(), bit);

    CMessageStream stream;
    stream.ResetDictionaries();
    shape->WriteToMessageStream(&drawing_, stream, &reference);
    CTestDrawing target;
    target.ResetToDefaults();
    target.m_Shape.Reset(NewCircle(1));
    // The dictionaries are reset before the write and again before the read, so both sides start
    // from the same state.
    stream.ResetDictionaries();
    shape->ReadFromMessageStream(&target, stream);
    EXPECT_TRUE(shape->IsEqual(&target, &drawing_, shape));
  }
}

TEST_F(ObjectPointers, CopiesCompareAndOwn) {
  CObjectPointerProperty* shape = DrawingPointer("Shape");
  drawing_.m_Shape.Reset(NewCircle(6));
  CTestDrawing copy;
  copy.ResetToDefaults();
  shape->CopyValue(&copy, &drawing_, shape);
  ASSERT_NE(copy.m_Shape.Get(), nullptr);
  // A copy is a separate object with equal contents; two fields sharing one pointee would both try
  // to delete it.
  EXPECT_NE(copy.m_Shape.Get(), drawing_.m_Shape.Get());
  EXPECT_TRUE(shape->IsEqual(&copy, &drawing_, shape));
  // Copying a field onto itself keeps a valid pointee.
  shape->CopyValue(&drawing_, &drawing_, shape);
  EXPECT_EQ(static_cast<CTestCircle*>(drawing_.m_Shape.Get())->m_Radius, 6);

  // Pointees of two classes differ even where their shared fields agree.
  auto* square = new CTestSquare;
  square->ResetToDefaults();
  copy.m_Shape.Reset(square);
  // The comparison is made in both directions because a check led by only one side's fields could
  // miss what the other class adds.
  EXPECT_FALSE(shape->IsEqual(&copy, &drawing_, shape));
  EXPECT_FALSE(shape->IsEqual(&drawing_, &copy, shape));
  copy.m_Shape.Reset();
  EXPECT_FALSE(shape->IsEqual(&copy, &drawing_, shape));

  // Dynamic values hold pointees too; the table deletes them.
  auto* extra = new CObjectPointerProperty("Extra Shape", 0, sizeof(COwnedObjectBase), CTestShape::SGetClassInfo(),
                                           EDIT_EDITABLE);
  AddDynamicProperty(CTestDrawing::SGetClassInfo(), extra, 0, nullptr);
  // No default class is in play for this descriptor, so an object without a value of its own gives
  // null.
  EXPECT_EQ(extra->GetDynamicValue(&copy), nullptr);
  extra->SetDynamicValue(&copy, NewCircle(2));
  // The second value replaces the first, which the table deletes, so a pointer passed in earlier
  // must not be kept by the caller.
  extra->SetDynamicValue(&copy, NewCircle(3));
  ASSERT_NE(extra->GetDynamicValue(&copy), nullptr);
  EXPECT_EQ(static_cast<CTestCircle*>(extra->GetDynamicValue(&copy))->m_Radius, 3);
}
