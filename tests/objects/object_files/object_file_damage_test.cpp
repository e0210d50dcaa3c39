// Damaged object files. Text: every truncation, and a few hundred seeded
// mutations and noise texts, of valid texts that use every property kind.
// Binary: every truncation and every single-byte corruption of a small
// object. Each read must end with an answer or a fatal report: no crash, no
// hang, no sanitizer report, no allocation out of proportion to the input.
// What a read accepted must write out again and read back to the same form.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/blob_property.h"
#include "objects/properties/texts/text_properties.h"
#include "tests/objects/support/container_classes.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/name_list.h"
#include "tests/support/temp_dir.h"

namespace {

// The list the item references name.
class ColourList : public testsupport::NameList {
 public:
  ColourList() : NameList({"Red", "Green", "Blue"}, "Colours") {}
};

ColourList& Colours() {
  static ColourList s_List;
  return s_List;
}

}  // namespace

// One field of every kind the text reader meets.
class CDamageRecord : public CObject {
  DECLARE_CLASS_INFO(CDamageRecord)
 public:
  ~CDamageRecord() override {
    std::free(m_Module);
    std::free(m_Blob);
  }

  int32_t m_Count = 0;
  int32_t m_Mode = 0;
  int64_t m_Big = 0;
  float m_Rate = 0.0f;
  char* m_Module = nullptr;
  CString m_Name;
  CString m_Notes;
  SIntPoint m_Offset{0, 0};
  SFloatPoint m_Position{0.0f, 0.0f};
  uint8_t* m_Blob = nullptr;
  int32_t m_BlobSize = 0;
  CPropertyArray<int32_t> m_Numbers;
  CPropertyArray<CString> m_Labels;
  COwnedObject<CTestShape> m_Shape;
  CObjectArray<CTestCircle> m_Circles;
  CTestSquare m_Part;
  int32_t m_Colour = 0;
  int32_t m_Backdrop = 0;
};

IMPLEMENT_CLASS_INFO(CDamageRecord, CObject, 1.0f)
void CDamageRecord::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Count", PROPERTY_FIELD(CDamageRecord, m_Count), EDIT_EDITABLE, 4, nullptr, 0,
                                    1000));
  auto* mode = new CNamedIntProperty("Mode", PROPERTY_FIELD(CDamageRecord, m_Mode), EDIT_EDITABLE, 0);
  mode->AddNamedValue(-1, "Off");
  info.AddProperty(mode);
  info.AddProperty(new CInt64Property("Big", PROPERTY_FIELD(CDamageRecord, m_Big), EDIT_EDITABLE, 5));
  info.AddProperty(new CFloatProperty("Rate", PROPERTY_FIELD(CDamageRecord, m_Rate), EDIT_EDITABLE, 0.5f));
  info.AddProperty(new CCharPtrProperty("Module", PROPERTY_FIELD(CDamageRecord, m_Module), EDIT_EDITABLE, "core"));
  info.AddProperty(new CStringProperty("Name", PROPERTY_FIELD(CDamageRecord, m_Name), EDIT_EDITABLE, "Nameless"));
  info.AddProperty(new CStringProperty("Notes", PROPERTY_FIELD(CDamageRecord, m_Notes), EDIT_EDITABLE));
  info.AddProperty(new CPointProperty("Offset", PROPERTY_FIELD(CDamageRecord, m_Offset), EDIT_EDITABLE, 3, -7));
  info.AddProperty(
      new CFloatPointProperty("Position", PROPERTY_FIELD(CDamageRecord, m_Position), EDIT_EDITABLE, 0.5f, 0.0f));
  info.AddProperty(new CBinaryBlobProperty("Blob", PROPERTY_FIELD(CDamageRecord, m_Blob),
                                           PROPERTY_FIELD(CDamageRecord, m_BlobSize), EDIT_HIDDEN));
  info.AddProperty(new CArrayProperty("Numbers", PROPERTY_ARRAY_FIELDS(CDamageRecord, m_Numbers),
                                      PROPERTY_FIELD(CDamageRecord, m_Numbers), "m_Numbers", false,
                                      new CIntProperty("Number", 0, sizeof(int32_t), EDIT_EDITABLE, 3),
                                      EDIT_EDITABLE));
  info.AddProperty(new CArrayProperty(
      "Labels", PROPERTY_FIELD_OFFSET(CDamageRecord, m_Labels) + ArrayMemberLayout<CPropertyArray<CString>>::Count(),
      4, PROPERTY_FIELD_OFFSET(CDamageRecord, m_Labels) + ArrayMemberLayout<CPropertyArray<CString>>::Data(),
      sizeof(void*), new CStringProperty("Label", 0, sizeof(CString), EDIT_EDITABLE, "none"), EDIT_EDITABLE));
  info.AddProperty(new CObjectPointerProperty("Shape", PROPERTY_FIELD(CDamageRecord, m_Shape),
                                              CTestShape::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CObjectArrayProperty("Circles", PROPERTY_ARRAY_FIELDS(CDamageRecord, m_Circles),
                                            PROPERTY_FIELD(CDamageRecord, m_Circles), "m_Circles",
                                            CTestCircle::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Part", PROPERTY_FIELD(CDamageRecord, m_Part),
                                               CTestSquare::SGetClassInfo(), EDIT_EDITABLE));
  info.AddProperty(
      new CItemReferenceProperty("Colour", PROPERTY_FIELD(CDamageRecord, m_Colour), Colours(), EDIT_EDITABLE));
  auto* backdrop = new CItemReferenceProperty("Backdrop", PROPERTY_FIELD(CDamageRecord, m_Backdrop), Colours(),
                                              EDIT_EDITABLE, "Blue");
  backdrop->SetUseDefaultWhenMissing(true);
  info.AddProperty(backdrop);
}

namespace {

using testsupport::CaptureFatal;
using testsupport::FatalReport;

CProperty* Field(const char* name) { return CDamageRecord::SGetClassInfo()->FindProperty(name); }

std::string BinaryOf(CObject& object);

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// A record with every field away from its default.
std::string RecordText() {
  CDamageRecord record;
  record.ResetToDefaults();
  record.m_Count = 12;
  record.m_Mode = -1;
  record.m_Big = int64_t{1} << 36;
  record.m_Rate = 2.25f;
  std::free(record.m_Module);
  record.m_Module = static_cast<char*>(std::malloc(6));
  std::memcpy(record.m_Module, "extra", 6);
  record.m_Name.AssignText("Brick = wall");
  record.m_Notes.AssignText("first line\nsecond {line}\n}\n\nlast");
  record.m_Offset = {-4, 9};
  record.m_Position = {1.5f, -2.0f};
  static const uint8_t kBlob[] = {0, 1, '{', '}', '\r', '\n', 0x7F, 0x80, 0xFF, '=', ' ', '\\', 'a', 'b'};
  record.m_Blob = static_cast<uint8_t*>(std::malloc(sizeof(kBlob)));
  std::memcpy(record.m_Blob, kBlob, sizeof(kBlob));
  record.m_BlobSize = sizeof(kBlob);
  CArrayProperty* numbers = static_cast<CArrayProperty*>(Field("Numbers"));
  numbers->SetCount(&record, 3);
  record.m_Numbers[0] = 7;
  record.m_Numbers[1] = -8;
  record.m_Numbers[2] = 9;
  CArrayProperty* labels = static_cast<CArrayProperty*>(Field("Labels"));
  labels->SetCount(&record, 2);
  record.m_Labels[0].AssignText("top");
  record.m_Labels[1].AssignText("two\nlines");
  auto* circle = new CTestCircle;
  circle->ResetToDefaults();
  circle->m_Radius = 6;
  record.m_Shape.Reset(circle);
  static_cast<CObjectArrayProperty*>(Field("Circles"))->SetCount(&record, 2);
  record.m_Circles[1].m_Radius = 33;
  record.m_Part.m_Side = 5;
  record.m_Colour = 1;
  record.m_Backdrop = 0;
  CommentProperty()->Text(record.GetOrCreateDynamicValue(CommentProperty())) = "made by hand";
  return TextOf(record);
}

}  // namespace

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Lines and values that steer the reader into its corners: blocks that never
// close, counts far beyond the text, classes that do not exist or cannot be
// made, escapes cut short, numbers out of range.
const char* const kHostileLines[] = {
    "{",
    "}",
    "\t}",
    "----------",
    "CDamageRecord",
    "CTestDrawing",
    "Object ID=12",
    "Numbers=Array",
    "Labels=Array",
    "Circles=Array",
    "Array Count=2000000000",
    "Item Count=-7",
    "Item Count=4",
    "Number=5",
    "Label=multi-line",
    "Blob=2000000000",
    "Blob=-1",
    "Blob=3",
    "Notes=multi-line",
    "Name=multi-line",
    "Shape=CTestSquare",
    "Shape=CTestDrawing",
    "Shape=CTestAbstractShape",
    "Shape=CNoSuchShape",
    "Shape=",
    "Width=4",
    "Radius=8",
    "Side=2",
    "Part=CTestSquare",
    "Part=",
    "Colour=Purple",
    "Colour=",
    "Backdrop=Purple",
    "Comment=note",
    "Comment=multi-line",
    "Dynamic Properties=Array",
    "CDamageRecord::Count=9",
    "Unknown Key=1",
    "Name=UNICODE-HEX<",
    "Name=UNICODE-HEX<4",
    "Name=UNICODE-HEX<D800DC>",
    "Name=UNICODE-HEX<FFFF0000>",
    "Offset=1,",
    "Offset=,,,",
    "Position=1e39,-1e39",
    "Rate=nan",
    "Big=999999999999999999999999",
    "Count=-2147483648",
    "Mode=Off",
    "Module=",
    "=",
    "==",
    "",
};

const char kStructural[] = "{}=\r\n\t ,-0123456789<>\\";

// A damaged copy of `good`; `round` picks the kind of damage.
std::string Damage(const std::string& good, std::mt19937& rng, int round) {
  std::vector<std::string> lines = SplitLines(good);
  auto anyLine = [&] { return static_cast<size_t>(rng() % lines.size()); };
  auto hostile = [&] {
    return std::string(kHostileLines[rng() % std::size(kHostileLines)]) + (rng() % 4 ? "\r\n" : "\n");
  };
  std::string bytes = good;
  switch (round % 9) {
    case 0:  // a few bytes overwritten with anything
      for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
      return bytes;
    case 1:  // a few bytes overwritten with the characters the reader looks for
      for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) {
        bytes[rng() % bytes.size()] = kStructural[rng() % (sizeof(kStructural) - 1)];
      }
      return bytes;
    case 2:  // lines lost
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0 && lines.size() > 1; --k) lines.erase(lines.begin() + anyLine());
      return JoinLines(lines);
    case 3: {  // a line repeated or moved
      const size_t from = anyLine();
      const std::string line = lines[from];
      if (rng() % 2) lines.erase(lines.begin() + from);
      lines.insert(lines.begin() + anyLine(), line);
      return JoinLines(lines);
    }
    case 4:  // hostile lines put in
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) lines.insert(lines.begin() + anyLine(), hostile());
      return JoinLines(lines);
    case 5: {  // a value replaced by a hostile one
      const size_t at = anyLine();
      const size_t equals = lines[at].find('=');
      const std::string line = hostile();
      const size_t valueStart = line.find('=');
      if (equals == std::string::npos || valueStart == std::string::npos) {
        lines[at] = line;
      } else {
        lines[at] = lines[at].substr(0, equals) + line.substr(valueStart);
      }
      return JoinLines(lines);
    }
    case 6:  // cut short, then noise
      bytes.resize(rng() % good.size());
      for (int k = static_cast<int>(rng() % 120); k > 0; --k) bytes.push_back(static_cast<char>(rng()));
      return bytes;
    case 7: {  // hostile lines only, after the class line
      std::string text = lines[0] + "{\r\n";
      for (int k = static_cast<int>(rng() % 12); k > 0; --k) text += hostile();
      return text;
    }
    default:  // noise behind the class line
      bytes = lines[0];
      for (int k = static_cast<int>(rng() % 300); k > 0; --k) bytes.push_back(static_cast<char>(rng()));
      return bytes;
  }
}

class ObjectFileDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterContainerTestClasses();
    RegisterClassInfo(&CDamageRecord::SGetClassInfo);
    saved_ = CurrentReferrerName();  // what a finished read must leave
  }

  // Reads `text` into a fresh record through CObject::ReadText. An accepted
  // text must be written out whole, and that text must read back to itself.
  enum class Outcome { Fatal, Refused, Accepted };
  Outcome ReadAndCheck(const std::string& text) {
    CDamageRecord record;
    bool accepted = false;
    const FatalReport report = CaptureFatal([&] {
      auto file = OpenTextFile(text);
      accepted = record.ReadText(*file);
    });
    if (report.exited) {
      EXPECT_EQ(report.boxes.size(), 1u);
      EXPECT_FALSE(report.text.empty());
      return Outcome::Fatal;
    }
    EXPECT_TRUE(report.boxes.empty()) << report.text;
    if (!accepted) return Outcome::Refused;
    const std::string written = TextOf(record);
    CDamageRecord again;
    const FatalReport reread = CaptureFatal([&] {
      auto file = OpenTextFile(written);
      EXPECT_TRUE(again.ReadText(*file)) << written;
    });
    EXPECT_FALSE(reread.exited) << reread.text << "\n" << written;
    EXPECT_EQ(TextOf(again), written) << "read from:\n" << text;
    return Outcome::Accepted;
  }

  CString saved_;
};

TEST_F(ObjectFileDamage, TheSampleUsesEveryKindAndReadsBackWhole) {
  const std::string good = RecordText();
  for (const char* key : {"Count=", "Mode=Off", "Big=", "Rate=", "Module=extra", "Name=Brick = wall",
                          "Notes=multi-line", "Offset=", "Position=", "Blob=14", "Numbers=Array", "Labels=Array",
                          "Shape=CTestCircle", "Circles=Array", "Part=", "Colour=Green", "Backdrop=Red",
                          "Comment=made by hand"}) {
    EXPECT_NE(good.find(key), std::string::npos) << key << " in\n" << good;
  }
  EXPECT_EQ(ReadAndCheck(good), Outcome::Accepted);
  CDamageRecord record;
  auto file = OpenTextFile(good);
  ASSERT_TRUE(record.ReadText(*file));
  EXPECT_EQ(TextOf(record), good);
}

TEST_F(ObjectFileDamage, EveryTruncationReadsSafely) {
  const std::string good = RecordText();
  int accepted = 0;
  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    // A name cut short can name a class or an item that does not exist:
    // that is a fatal report.
    accepted += ReadAndCheck(good.substr(0, length)) == Outcome::Accepted ? 1 : 0;
  }
  // Only the texts that reach the final brace are whole.
  EXPECT_LE(accepted, 3);
}

TEST_F(ObjectFileDamage, MutatedTextsReadSafely) {
  const std::string good = RecordText();
  std::mt19937 rng(20240611);
  int fatal = 0;
  for (int round = 0; round < 450; ++round) {
    const std::string text = Damage(good, rng, round);
    SCOPED_TRACE("round " + std::to_string(round) + ":\n" + text);
    fatal += ReadAndCheck(text) == Outcome::Fatal ? 1 : 0;
  }
  // The hostile lines reach the fatal reports, and most damage does not.
  EXPECT_GT(fatal, 0);
  EXPECT_LT(fatal, 300);
}

// The file and clipboard roads: the class line itself may be damaged, and a
// fatal report leaves the object to the caller through `out`.
TEST_F(ObjectFileDamage, FileAndClipboardRoadsReadDamagedTextsSafely) {
  testsupport::TempDir dir;
  const std::string good = RecordText();
  std::mt19937 rng(777);
  for (int round = 0; round < 120; ++round) {
    std::string text = Damage(good, rng, round);
    if (round % 5 == 0) text[rng() % 4] = static_cast<char>(rng());  // the class line too
    SCOPED_TRACE("round " + std::to_string(round) + ":\n" + text);

    // A paste never ends the process and shows nothing.
    CObject* created = nullptr;
    FatalReport pasted =
        CaptureFatal([&] { created = CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())); });
    EXPECT_FALSE(pasted.exited) << pasted.text;
    EXPECT_TRUE(pasted.boxes.empty());
    delete created;
    pasted = CaptureFatal([&] { GetClassOfObjectText(text.data(), static_cast<uint32_t>(text.size())); });
    EXPECT_FALSE(pasted.exited) << pasted.text;
    EXPECT_TRUE(pasted.boxes.empty());

    dir.WriteFile("damaged.txt", text);
    CObject* loaded = nullptr;
    CaptureFatal([&] { LoadObjectFromFile((dir / "damaged.txt").c_str(), FILE_DISK_ONLY, round % 2 == 0, &loaded); });
    delete loaded;
  }
}

// A drawing: pointers written inline, owned pointer arrays and small-block
// arrays, each damaged the same ways.
TEST_F(ObjectFileDamage, DamagedDrawingsReadSafely) {
  CTestDrawing drawing;
  drawing.ResetToDefaults();
  auto* square = new CTestSquare;
  square->ResetToDefaults();
  square->m_Side = 4;
  drawing.m_Shape.Reset(square);
  DrawingArray("Numbers")->SetCount(&drawing, 2);
  DrawingArray("Pieces")->SetCount(&drawing, 3);
  auto* circle = new CTestCircle;
  circle->ResetToDefaults();
  drawing.m_Pieces[1].Reset(circle);
  DrawingArray("Small")->SetCount(&drawing, 2);
  drawing.m_Small[1] = 6;
  DrawingCircles()->SetCount(&drawing, 1);
  const std::string good = ObjectText(drawing);
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    const std::string text = round < 30 ? good.substr(0, rng() % good.size()) : Damage(good, rng, round);
    SCOPED_TRACE("round " + std::to_string(round) + ":\n" + text);
    CTestDrawing damaged;
    bool accepted = false;
    const FatalReport report = CaptureFatal([&] { accepted = ReadInto(damaged, text); });
    if (report.exited || !accepted) continue;
    const std::string written = ObjectText(damaged);
    CTestDrawing again;
    EXPECT_TRUE(ReadInto(again, written));
    EXPECT_EQ(ObjectText(again), written);
  }
}

// The array's own name with a value other than "Array" is one element's line:
// an object pointer element reads it as a class name, and never as a line of
// its pointee read inline (which gave the line back unread, again and again).
TEST_F(ObjectFileDamage, ArrayNameWithAnotherValueReadsOneElement) {
  CTestDrawing drawing;
  ASSERT_TRUE(ReadInto(drawing, "CTestDrawing\r\n{\r\nPieces=CTestSquare\r\n{\r\nSide=6\r\n}\r\nNumbers=8\r\n}\r\n"));
  ASSERT_EQ(drawing.m_Pieces.GetCount(), 1u);
  auto* square = dynamic_cast<CTestSquare*>(drawing.m_Pieces[0].Get());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->m_Side, 6);
  ASSERT_EQ(drawing.m_Numbers.GetCount(), 1u);
  EXPECT_EQ(drawing.m_Numbers[0], 8);

  const FatalReport report = CaptureFatal([] {
    CTestDrawing damaged;
    ReadInto(damaged, "CTestDrawing\r\n{\r\nPieces=Arra\r\n\r\n{\r\n}\r\n}\r\n");
  });
  EXPECT_TRUE(report.exited);
  EXPECT_NE(report.text.find("unknown class \"Arra\""), std::string::npos) << report.text;
}

// A carriage return inside a string would end its line when read back: the
// rest was lost, or read as a key of its own.
TEST_F(ObjectFileDamage, CarriageReturnsInStringsTravelThroughText) {
  CDamageRecord record;
  record.ResetToDefaults();
  record.m_Name.AssignText("a\rCount=999");
  record.m_Notes.AssignText("one\r\ntwo\r\n}\r\nthree\r");
  const std::string text = TextOf(record);
  EXPECT_EQ(text.find("a\r"), std::string::npos) << text;
  CDamageRecord back;
  ASSERT_TRUE(back.ReadText(*OpenTextFile(text)));
  EXPECT_EQ(back.m_Count, 4);
  EXPECT_EQ(back.m_Name.Compare(record.m_Name), 0) << back.m_Name.GetText();
  EXPECT_EQ(back.m_Notes.Compare(record.m_Notes), 0);
}

// A string read back from its CR escapes is 16-bit text whose characters all
// fit 8 bits; the next save wrote it narrowed with its CRs raw, so the text
// broke on the second save (found by fuzzing the binary form).
TEST_F(ObjectFileDamage, CarriageReturnsSurviveEverySave) {
  CDamageRecord record;
  record.ResetToDefaults();
  record.m_Name.AssignText("UNICODE-HEXz4D00 by hand\r");
  record.m_Notes.AssignText("one\r\ntwo\r");
  std::string text = TextOf(record);
  for (int save = 1; save <= 3; ++save) {
    SCOPED_TRACE("save " + std::to_string(save));
    CDamageRecord back;
    ASSERT_TRUE(back.ReadText(*OpenTextFile(text)));
    EXPECT_EQ(back.m_Name.Compare(record.m_Name), 0);
    EXPECT_EQ(back.m_Notes.Compare(record.m_Notes), 0);
    const std::string again = TextOf(back);
    EXPECT_EQ(again, text);
    text = again;
  }
}

}  // namespace

// An int kind that, like an inline reader that found nothing to read, puts
// the file back at the start of its line.
class CRewindingProperty : public CTestIntProperty {
 public:
  using CTestIntProperty::CTestIntProperty;
  CProperty* Clone() const override { return new CRewindingProperty(*this); }
  void ReadText(void* record, const CString& name, const CString& value, CObjectFile* file,
                int32_t linePosition) override {
    FromString(record, value, file);
    if (file && linePosition >= 0) file->Seek(linePosition);
  }
};

class CRewindingThing : public CObject {
  DECLARE_CLASS_INFO(CRewindingThing)
 public:
  int32_t m_Stuck = 0;
  int32_t m_After = 0;
};

IMPLEMENT_CLASS_INFO(CRewindingThing, CObject, 1.0f)
void CRewindingThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CRewindingProperty("Stuck", PROPERTY_FIELD(CRewindingThing, m_Stuck), EDIT_EDITABLE, 0));
  info.AddProperty(new CTestIntProperty("After", PROPERTY_FIELD(CRewindingThing, m_After), EDIT_EDITABLE, 0));
}

// A chain of objects: Next points to another link.
class CNestedLink : public CObject {
  DECLARE_CLASS_INFO(CNestedLink)
 public:
  int32_t m_Value = 0;
  COwnedObject<CNestedLink> m_Next;
};

IMPLEMENT_CLASS_INFO(CNestedLink, CObject, 1.0f)
void CNestedLink::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("Value", PROPERTY_FIELD(CNestedLink, m_Value), EDIT_EDITABLE, 0));
  info.AddProperty(new CObjectPointerProperty("Next", PROPERTY_FIELD(CNestedLink, m_Next),
                                              CNestedLink::SGetClassInfo(), EDIT_EDITABLE));
}

namespace {

// Objects nested deeper than any real file would exhaust the stack: the text
// and binary readers stop with a fatal report instead. Depths within the
// limit read whole.
TEST_F(ObjectFileDamage, DeepNestingEndsWithAReportNotAStackOverflow) {
  RegisterClassInfo(&CNestedLink::SGetClassInfo);
  auto chainText = [](int depth) {
    std::string text = "CNestedLink\r\n{\r\n";
    for (int i = 0; i < depth; ++i) text += "Next=CNestedLink\r\n{\r\n";
    for (int i = 0; i <= depth; ++i) text += "}\r\n";
    return text;
  };
  // The binary form of a chain: a link with a next one is the header, its
  // fields and the counted class name, followed by the next link.
  auto chainBinary = [](int depth) {
    CNestedLink last;
    last.ResetToDefaults();
    const std::string end = BinaryOf(last);
    CNestedLink pair;
    pair.ResetToDefaults();
    auto* next = new CNestedLink;
    next->ResetToDefaults();
    pair.m_Next.Reset(next);
    const std::string both = BinaryOf(pair);
    const std::string link = both.substr(0, both.size() - end.size());
    std::string bytes;
    for (int i = 0; i < depth; ++i) bytes += link;
    return bytes + end;
  };
  for (const int depth : {kMaxObjectNesting - 1, 100000}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    const std::string text = chainText(depth);
    CNestedLink head;
    bool read = false;
    const FatalReport report = CaptureFatal([&] { read = head.ReadText(*OpenTextFile(text)); });
    EXPECT_EQ(report.exited, depth >= kMaxObjectNesting);
    if (report.exited) {
      EXPECT_NE(report.text.find("nest"), std::string::npos) << report.text;
    } else {
      EXPECT_TRUE(read);
    }

    const std::string bytes = chainBinary(depth);
    CNestedLink binaryHead;
    binaryHead.ResetToDefaults();
    const FatalReport binary = CaptureFatal([&] { read = CObject_ReadBin(&binaryHead, *OpenTextFile(bytes)); });
    EXPECT_EQ(binary.exited, depth >= kMaxObjectNesting);
    if (binary.exited) {
      EXPECT_NE(binary.text.find("nest"), std::string::npos) << binary.text;
    } else {
      EXPECT_TRUE(read);
    }
  }
}

// Texts that end the process when a data file holds them answer null when
// they are pasted, show nothing, and leave the reader's state as it was.
TEST_F(ObjectFileDamage, PastedTextsThatFilesWouldEndWithAnswerNull) {
  RegisterClassInfo(&CNestedLink::SGetClassInfo);
  std::string deep = "CNestedLink\r\n{\r\n";
  for (int i = 0; i < kMaxObjectNesting + 5; ++i) deep += "Next=CNestedLink\r\n{\r\n";
  const std::string good = RecordText();
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::string texts[] = {
      replaced("Count=", "{\r\nCount="),                 // a stray brace
      replaced("Shape=CTestCircle", "Shape=CNoSuchShape"),  // an unknown nested class
      replaced("Colour=Green", "Colour=Mauve"),             // an item the list does not have
      deep,                                                  // nesting past the limit
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 200));
    CDamageRecord record;
    CNestedLink link;
    CObject& target = text == deep ? static_cast<CObject&>(link) : record;
    const FatalReport inFile = CaptureFatal([&] { target.ReadText(*OpenTextFile(text)); });
    EXPECT_TRUE(inFile.exited) << "the same text in a data file is fatal";

    CObject* created = reinterpret_cast<CObject*>(1);
    const FatalReport pasted =
        CaptureFatal([&] { created = CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())); });
    EXPECT_FALSE(pasted.exited);
    EXPECT_TRUE(pasted.boxes.empty()) << pasted.text;
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(GetClassOfObjectText(text.data(), static_cast<uint32_t>(text.size())), nullptr);
    EXPECT_STREQ(CurrentReferrerName().GetText(), saved_.GetText());
  }
  // Nothing is left behind: a file read afterwards still ends at its limit,
  // and a good paste still reads.
  CObject* object = CreateObjectFromText(good.data(), static_cast<uint32_t>(good.size()));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(TextOf(*object), good);
  delete object;
  CNestedLink head;
  EXPECT_TRUE(CaptureFatal([&] { head.ReadText(*OpenTextFile(deep)); }).exited);
}

TEST_F(ObjectFileDamage, LineGivenBackUnreadIsPassedOver) {
  RegisterClassInfo(&CRewindingThing::SGetClassInfo);
  CRewindingThing thing;
  ASSERT_TRUE(ReadInto(thing, "{\r\nStuck=4\r\nAfter=5\r\n}\r\n"));
  EXPECT_EQ(thing.m_Stuck, 4);
  EXPECT_EQ(thing.m_After, 5);
}

// ---------------------------------------------------------------------------
// Binary form

std::string BinaryOf(CObject& object) {
  CObjectFile file;
  auto stream = std::make_unique<CMemoryStream>();
  CMemoryStream* memory = stream.get();
  file.OpenMemory(std::move(stream), FILE_WRITE);
  object.WriteBin(file);
  return std::string(reinterpret_cast<const char*>(memory->GetData()), memory->GetSize());
}

// Reads `bytes` into a reset record. Answers whether the read exited through
// a fatal report; an accepted read must write the same bytes it reads back.
bool ReadBinaryAndCheck(const std::string& bytes) {
  CDamageRecord record;
  record.ResetToDefaults();
  bool accepted = false;
  const FatalReport report = CaptureFatal([&] {
    auto file = OpenTextFile(bytes);
    accepted = CObject_ReadBin(&record, *file);
    EXPECT_LE(file->Tell(), static_cast<int32_t>(bytes.size()));
  });
  if (report.exited) {
    EXPECT_EQ(report.boxes.size(), 1u);
    EXPECT_FALSE(report.text.empty());
    return true;
  }
  EXPECT_TRUE(report.boxes.empty()) << report.text;
  if (!accepted) return false;
  const std::string written = BinaryOf(record);
  CDamageRecord again;
  again.ResetToDefaults();
  auto file = OpenTextFile(written);
  EXPECT_TRUE(CObject_ReadBin(&again, *file));
  EXPECT_EQ(BinaryOf(again), written);
  TextOf(record);  // and the text form writes
  return false;
}

TEST_F(ObjectFileDamage, BinaryTruncationsAndCorruptionsReadSafely) {
  CDamageRecord record;
  {
    auto file = OpenTextFile(RecordText());
    ASSERT_TRUE(record.ReadText(*file));
  }
  const std::string good = BinaryOf(record);
  ASSERT_GT(good.size(), 100u);
  EXPECT_FALSE(ReadBinaryAndCheck(good));

  for (size_t length = 0; length < good.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    ReadBinaryAndCheck(good.substr(0, length));
  }
  int fatal = 0;
  for (size_t at = 0; at < good.size(); ++at) {
    for (const uint8_t mask : {0x5A, 0x80, 0xFF}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(mask));
      std::string bytes = good;
      bytes[at] = static_cast<char>(bytes[at] ^ mask);
      fatal += ReadBinaryAndCheck(bytes) ? 1 : 0;
    }
  }
  EXPECT_LT(fatal, static_cast<int>(good.size()));
}

}  // namespace
