#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/system.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/text_properties.h"
#include "platform/desktop/dialog.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "tests/objects/support/test_classes.h"
#include "tests/support/temp_dir.h"

// ---------------------------------------------------------------------------
// Classes of these tests

// Over CTestBase (Count 5, Size 2): Speed 3, and Quiet 4 left out of text
// files while it holds its default.
class CFileThing : public CTestBase {
  DECLARE_CLASS_INFO(CFileThing)
 public:
  int32_t m_Speed = 0;
  int32_t m_Quiet = 0;
};

IMPLEMENT_CLASS_INFO(CFileThing, CTestBase, 1.0f)
void CFileThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("Speed", PROPERTY_FIELD(CFileThing, m_Speed), EDIT_EDITABLE, 3));
  info.AddProperty(new CTestIntProperty("Quiet", PROPERTY_FIELD(CFileThing, m_Quiet), EDIT_EDITABLE, 4));
  info.GetLastProperty()->SetOmitDefault(true);
}

// Saved compressed by its own save flags; custom binary data after the
// fields.
class CPackedThing : public CObject {
  DECLARE_CLASS_INFO(CPackedThing)
 public:
  uint32_t GetSaveFlags() const override { return FILE_COMPRESSED; }
  void WriteCustomPropBin(CObjectFile& file) override { file.WriteByte(0x7E); }
  bool ReadCustomPropBin(CObjectFile& file) override {
    uint8_t marker = 0;
    file.ReadByte(&marker);
    return marker == 0x7E;
  }
  int32_t m_Value = 0;
};

IMPLEMENT_CLASS_INFO(CPackedThing, CObject, 1.0f)
void CPackedThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CTestIntProperty("Value", PROPERTY_FIELD(CPackedThing, m_Value), EDIT_EDITABLE, 1));
}

// Fields of the engine's own int and string kinds.
class CKindThing : public CObject {
  DECLARE_CLASS_INFO(CKindThing)
 public:
  int32_t m_Lives = 0;
  CString m_Title;
};

IMPLEMENT_CLASS_INFO(CKindThing, CObject, 1.0f)
void CKindThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("Title", PROPERTY_FIELD(CKindThing, m_Title), EDIT_EDITABLE, "Untitled"));
  info.AddProperty(new CIntProperty("Lives", PROPERTY_FIELD(CKindThing, m_Lives), EDIT_EDITABLE, 3));
}

namespace {

struct ExitCalled {
  int code;
};
void ThrowingInterceptor(int code) { throw ExitCalled{code}; }

void RegisterFileTestClasses() {
  RegisterTestClasses();
  RegisterClassInfo(&CFileThing::SGetClassInfo);
  RegisterClassInfo(&CPackedThing::SGetClassInfo);
  RegisterClassInfo(&CKindThing::SGetClassInfo);
}

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// Reads `text` (class line optional) into a reset CFileThing.
struct ReadResult {
  bool ok;
  CFileThing object;
  uint32_t unknownKeys;
};

void ReadThing(const std::string& text, ReadResult& result) {
  std::unique_ptr<CObjectFile> file = OpenTextFile(text);
  result.object.ResetToDefaults();
  result.ok = Object_ReadAsciiNoReset(&result.object, *file, false);
  result.unknownKeys = file->GetUnknownKeyCount();
}

std::string ReadLineAt(CObjectFile& file) {
  CString line;
  file.ReadNonBlankLine(line);
  return line.GetText();
}

uint64_t WriteTime(const std::string& path) { return GetDiskFileTime(path.c_str(), kFileTimeLastWrite); }

// Nothing but `names` in the folder (no temporary files left behind).
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::FindFiles(folder + "/*")) names.push_back(entry.name);
  return names;
}

class ObjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFileTestClasses();
    saved_ = CurrentReferrerName();  // what a finished read must leave
  }
  void TearDown() override { platform::SetExitInterceptor(nullptr); }
  CString saved_;
};

// ---------------------------------------------------------------------------
// Text writer

TEST_F(ObjectFiles, TextFormHasClassLineBracesTabsAndCrLf) {
  CTestRight object;
  object.ResetToDefaults();
  object.m_Right = -12;
  // A dynamic value nests a block one level deeper.
  *static_cast<int32_t*>(object.GetOrCreateDynamicValue(TestNoteProperty())) = 8;
  EXPECT_EQ(TextOf(object),
            "CTestRight\r\n"
            "{\r\n"
            "\tDynamic Properties=1\r\n"
            "\t{\r\n"
            "\t\tTest Note=8\r\n"
            "\t}\r\n"
            "\tCount=5\r\n"
            "\tSize=2\r\n"
            "\tRight=-12\r\n"
            "\tExtra=11\r\n"
            "}\r\n");

  // Without the class line: only the property lines, at the current depth.
  CTestEmpty empty;
  EXPECT_EQ(TextOf(empty), "CTestEmpty\r\n{\r\n}\r\n");
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE);
  file.Indent();
  CTestBase base;
  base.ResetToDefaults();
  base.WriteText(file, false);
  uint32_t size = static_cast<uint32_t>(file.Tell());
  std::unique_ptr<uint8_t[]> bytes = file.DetachBuffer();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), size), "\tCount=5\r\n\tSize=2\r\n\t");
}

TEST_F(ObjectFiles, DefaultsAreWrittenUnlessTheDescriptorOmitsThem) {
  CFileThing object;
  object.ResetToDefaults();
  EXPECT_EQ(TextOf(object), "CFileThing\r\n{\r\n\tCount=5\r\n\tSize=2\r\n\tSpeed=3\r\n}\r\n");
  object.m_Quiet = 6;
  EXPECT_NE(TextOf(object).find("\tQuiet=6\r\n"), std::string::npos);
}

TEST_F(ObjectFiles, EverythingWrittenReadsBackEqual) {
  CFileThing object;
  object.ResetToDefaults();
  object.m_Count = -1;
  object.m_Size = 2147483647;
  object.m_Speed = 0;
  *static_cast<int32_t*>(object.GetOrCreateDynamicValue(TestNoteProperty())) = 31;
  for (int32_t quiet : {4, 9}) {  // Quiet omitted at its default, present otherwise
    object.m_Quiet = quiet;
    std::string text = TextOf(object);
    CObject* back = CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClassInfo(), CFileThing::SGetClassInfo());
    EXPECT_TRUE(back->IsEqual(object)) << text;
    EXPECT_EQ(TextOf(*back), text);
    delete back;
  }
}

// ---------------------------------------------------------------------------
// Text reader

TEST_F(ObjectFiles, ReaderHeaderCases) {
  struct Case {
    const char* text;
    bool ok;
    int32_t size;  // Size after the read (2 = untouched default)
  } cases[] = {
      {"{\r\nSize=7\r\n}\r\n", true, 7},                              // no class line
      {"\r\n\t\r\n  CFileThing\r\n\r\n  {\r\nSize=7\r\n}", true, 7},  // blank lines, indentation
      {"CObject\r\n{\r\nSize=7\r\n}\r\n", true, 7},                   // a base class
      {"TestBase\r\n{\r\nSize=7\r\n}\r\n", true, 7},                  // without the "C"
      {"CTestRight\r\n{\r\nSize=7\r\n}\r\n", false, 2},               // another class
      {"CNoSuchClass\r\n{\r\nSize=7\r\n}\r\n", false, 2},             // an unknown class
      {"CFileThing\r\nSize=7\r\n}\r\n", false, 2},                    // no "{"
      {"CFileThing\r\n{ x\r\nSize=7\r\n}\r\n", false, 2},             // "{" with more on the line
      {"CFileThing\r\n{ \t\r\nSize=7\r\n} \r\n", true, 7},            // blanks after the braces
      {"", false, 2},                                                 // empty
      {"{\r\nSize=7\r\n", false, 7},                                  // no "}": values stay
      {"{\r\nSize=7\r\n} trailing\r\n", false, 7},                    // "}" with more after it
      {"{\r\nSize=7\r\n\t}\r\nSize=9\r\n", true, 7},                  // the read ends at "}"
  };
  for (const Case& c : cases) {
    ReadResult result;
    ReadThing(c.text, result);
    EXPECT_EQ(result.ok, c.ok) << c.text;
    EXPECT_EQ(result.object.m_Size, c.size) << c.text;
  }
}

TEST_F(ObjectFiles, ReaderKeyCases) {
  struct Case {
    const char* lines;
    int32_t count, size, speed;
    uint32_t unknownKeys;
  } cases[] = {
      {"COUNT=8\r\nsize=9", 8, 9, 3, 0},                              // letter case
      {"Number=8", 8, 2, 3, 0},                                       // former name
      {"\t\t  Size=9\r\n", 5, 9, 3, 0},                               // leading blanks
      {"Size =9\r\n", 5, 2, 3, 1},                                    // blank before "=": unknown
      {"Size= 9\r\n", 5, 9, 3, 0},                                    // the value as it stands
      {"Object ID=77\r\nSize=9", 5, 9, 3, 0},                         // first key: an id line
      {"Size=9\r\nObject ID=77", 5, 9, 3, 0},                         // later: an ignored key
      {"CTestBase::Speed=1\r\nAnything::Count=4", 4, 2, 1, 0},        // Class::Key
      {"Nothing::Nowhere=1\r\nSize=9", 5, 9, 3, 1},                   // Class::Key naming nothing
      {"Referenced Object List Location=3\r\nSize=9", 5, 9, 3, 0},    // a reference-list line
      {"Quality=90\r\nSize=9", 5, 9, 3, 0},                           // ignored by the base class
      {"  ---------------- x\r\nSize=9\r\n----------", 5, 9, 3, 0},  // separators
      {"no equals sign here\r\nSize=9", 5, 9, 3, 0},                  // a line without "="
      {"Color=Red\r\nSize=9", 5, 9, 3, 1},                            // unknown
      // An unknown key followed by a class line and a block: all skipped.
      {"Shape=1\r\nCShape\r\n{\r\nSize=100\r\n{\r\n}\r\n}\r\nSize=9", 5, 9, 3, 1},
      // An unknown key followed by a plain block.
      {"Shape=1\r\n{\r\nSize=100\r\n}\r\nSpeed=0", 5, 2, 0, 1},
  };
  for (const Case& c : cases) {
    ReadResult result;
    ReadThing(std::string("{\r\n") + c.lines + "\r\n}\r\n", result);
    EXPECT_TRUE(result.ok) << c.lines;
    EXPECT_EQ(result.object.m_Count, c.count) << c.lines;
    EXPECT_EQ(result.object.m_Size, c.size) << c.lines;
    EXPECT_EQ(result.object.m_Speed, c.speed) << c.lines;
    EXPECT_EQ(result.unknownKeys, c.unknownKeys) << c.lines;
  }
}

// A key the class does not know stays with the object and is written back
// where it stood among the properties, in the writer's form; the read
// object is the one the text without it gives.
TEST_F(ObjectFiles, UnknownKeysAreWrittenBackWhereTheyStood) {
  struct Case {
    const char* read;     // the block's lines
    const char* written;  // the lines written, one tab deep
    int32_t speed;
  } cases[] = {
      {"Future=kept?\r\nCount=8", "Future=kept?|Count=8|Size=2|Speed=3", 3},
      {"Count=8\r\n  My Future Key=42\r\nSpeed=6", "Count=8|My Future Key=42|Size=2|Speed=6", 6},
      // After a property left out at its default: where it would stand.
      {"Quiet=4\r\nLater=1\r\nSpeed=6", "Count=5|Size=2|Speed=6|Later=1", 6},
      // Out of the class's order: after the property read before it.
      {"Speed=6\r\nA=1\r\nCount=8\r\nB=2", "Count=8|B=2|Size=2|Speed=6|A=1", 6},
      // With the block that followed it, re-indented.
      {"Speed=6\r\nShape=1\r\n CShape\r\n   {\r\nSize=100\r\n{\r\n}\r\n }",
       "Count=5|Size=2|Speed=6|Shape=1|CShape|{|\tSize=100|\t{|\t}|}", 6},
      {"Shape=1\r\n{\r\nSize=100\r\n}", "Shape=1|{|\tSize=100|}|Count=5|Size=2|Speed=3", 3},
      // Keys the reader drops on purpose stay dropped; a kept key is written
      // as it was read, scopes and blanks included, so that the next read
      // meets the same unknown key and never a property of the class.
      {"Object ID=7\r\nQuality=90\r\nNothing::Nowhere=1\r\nSize =9",
       "Nothing::Nowhere=1|Size =9|Count=5|Size=2|Speed=3", 3},
      {"Foo:: Speed=9\r\nA::B::C=1", "Foo:: Speed=9|A::B::C=1|Count=5|Size=2|Speed=3", 3},
      {"Foo::Bar::Speed=9\r\nCount=8", "Foo::Bar::Speed=9|Count=8|Size=2|Speed=3", 3},
      {"Speed=6\r\n\t::\t\tSpeed=9", "Count=5|Size=2|Speed=6|::\t\tSpeed=9", 6},
  };
  auto lines = [](const char* written) {
    std::string text = "CFileThing\r\n{\r\n";
    std::string rest(written);
    for (size_t start = 0;;) {
      const size_t bar = rest.find('|', start);
      text += "\t" + rest.substr(start, bar - start) + "\r\n";
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    return text + "}\r\n";
  };
  for (const Case& c : cases) {
    ReadResult result;
    ReadThing(std::string("{\r\n") + c.read + "\r\n}\r\n", result);
    ASSERT_TRUE(result.ok) << c.read;
    EXPECT_EQ(result.object.m_Speed, c.speed) << c.read;
    const std::string written = TextOf(result.object);
    EXPECT_EQ(written, lines(c.written)) << c.read;

    // Read again, the same object and the same text; a clone keeps the
    // keys, a reset drops them.
    std::unique_ptr<CObject> again(CreateObjectFromText(written.data(), static_cast<uint32_t>(written.size())));
    ASSERT_NE(again, nullptr) << written;
    EXPECT_TRUE(again->IsEqual(result.object)) << c.read;
    EXPECT_EQ(static_cast<CFileThing*>(again.get())->m_Speed, c.speed) << written;
    EXPECT_EQ(TextOf(*again), written);
    std::unique_ptr<CObject> clone(result.object.Clone());
    EXPECT_EQ(TextOf(*clone), written);
    again->ResetToDefaults();
    EXPECT_FALSE(again->HasKeptTextLines()) << c.read;
  }
}

TEST_F(ObjectFiles, DynamicPropertyLinesThroughTheReader) {
  CProperty* note = TestNoteProperty();  // registered before the reader meets its key
  ASSERT_NE(note, nullptr);
  ReadResult result;
  ReadThing("{\r\nTest Note=6\r\n}", result);
  ASSERT_TRUE(result.object.HasDynamicValue(TestNoteProperty()));
  EXPECT_EQ(*static_cast<int32_t*>(result.object.GetDynamicValue(TestNoteProperty())), 6);

  ReadResult zero;
  ReadThing("{\r\nNote=0\r\n}", zero);
  EXPECT_FALSE(zero.object.HasDynamicValue(TestNoteProperty()));
  EXPECT_EQ(zero.unknownKeys, 0u);  // a known key, whatever it holds
}

TEST_F(ObjectFiles, InlineReadsStopWhereTheNextObjectOrTheBlockEnds) {
  std::unique_ptr<CObjectFile> file =
      OpenTextFile("Count=1\r\nSize=2\r\n----------\r\nCount=3\r\nSpeed=4\r\nMystery=1\r\nSize=5\r\n}\r\n");
  CFileThing first, second, third;
  for (CFileThing* thing : {&first, &second, &third}) thing->ResetToDefaults();

  EXPECT_TRUE(Object_ReadAsciiNoReset(&first, *file, true));
  EXPECT_EQ(first.m_Count, 1);
  EXPECT_EQ(first.m_Size, 2);
  EXPECT_EQ(ReadLineAt(*file), "Count=3");  // the first property came round again

  std::unique_ptr<CObjectFile> again = OpenTextFile("Count=3\r\nSpeed=4\r\nMystery=1\r\nSize=5\r\n\t}\r\n");
  EXPECT_TRUE(Object_ReadAsciiNoReset(&second, *again, true));
  EXPECT_EQ(second.m_Speed, 4);
  EXPECT_EQ(ReadLineAt(*again), "Mystery=1");  // an unknown key is the caller's

  std::unique_ptr<CObjectFile> rest = OpenTextFile("Size=5\r\n\t}\r\n");
  EXPECT_TRUE(Object_ReadAsciiNoReset(&third, *rest, true));
  EXPECT_EQ(third.m_Size, 5);
  EXPECT_EQ(ReadLineAt(*rest), "\t}");
}

TEST_F(ObjectFiles, StrayBraceIsFatal) {
  platform::TakeCapturedBoxes();
  platform::SetExitInterceptor(ThrowingInterceptor);
  CurrentReferrerName().AssignText("Rounds/Start.txt");
  ReadResult result;
  int code = 0;
  try {
    ReadThing("CFileThing\r\n{\r\nSize=3\r\n  {\r\n}\r\n}\r\n", result);
    ADD_FAILURE() << "the read went on";
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  EXPECT_EQ(code, -1);
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, std::string(FatalReportCaption("Fatal Error").GetText()));
  EXPECT_EQ(boxes[0].text,
            "Found unexpected '{' while parsing class \"CFileThing\" in file \"Rounds/Start.txt\".  "
            "ReadCustomProperties was likely overridden without calling through to the base class for unhandled "
            "properties.");
}

TEST_F(ObjectFiles, LoadHookRunsForEveryRead) {
  static int s_Calls = 0;
  s_Calls = 0;
  SetObjectLoadHook([] { ++s_Calls; });
  ReadResult result;
  ReadThing("{\r\n}", result);
  CFileThing object;
  object.ResetToDefaults();
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  object.WriteBin(file);
  file.Seek(0);
  EXPECT_TRUE(CObject_ReadBin(&object, file));
  SetObjectLoadHook(nullptr);
  ReadThing("{\r\n}", result);
  EXPECT_EQ(s_Calls, 2);
}

// ---------------------------------------------------------------------------
// Binary form

std::vector<uint8_t> BytesOf(CObjectFile& file) {
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  file.Seek(0);
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

std::vector<uint8_t> FloatBytes(float value) {
  uint8_t b[4];
  std::memcpy(b, &value, 4);  // little-endian host
  return {b[0], b[1], b[2], b[3]};
}

TEST_F(ObjectFiles, BinaryHeaderFieldsAndCustomData) {
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  CTestEmpty empty;
  empty.WriteBin(file);
  EXPECT_FALSE(file.IsText());
  // 27.0, then the signature 23.0: nothing else for a class without fields
  // (CObject's empty dynamic table writes a zero count).
  std::vector<uint8_t> expected = {0x00, 0x00, 0xD8, 0x41, 0x00, 0x00, 0xB8, 0x41, 0, 0, 0, 0};
  EXPECT_EQ(BytesOf(file), expected);

  CObjectFile packed;
  packed.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  CPackedThing thing;
  thing.ResetToDefaults();
  thing.m_Value = 0x01020304;
  thing.WriteBin(packed);
  expected = {0x00, 0x00, 0xD8, 0x41};
  for (uint8_t b : FloatBytes(CPackedThing::SGetClassInfo()->GetSignature())) expected.push_back(b);
  for (uint8_t b : {0, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x7E}) expected.push_back(b);
  EXPECT_EQ(BytesOf(packed), expected);

  CPackedThing back;
  back.ResetToDefaults();
  packed.Seek(0);
  EXPECT_TRUE(CObject_ReadBin(&back, packed));
  EXPECT_EQ(back.m_Value, 0x01020304);
}

TEST_F(ObjectFiles, BinaryRoundTripRestoresEveryField) {
  CFileThing object;
  object.ResetToDefaults();
  object.m_Count = -7;
  object.m_Size = 0;
  object.m_Quiet = 4;  // defaults travel too
  *static_cast<int32_t*>(object.GetOrCreateDynamicValue(TestNoteProperty())) = 12;
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  object.WriteBin(file);
  file.Seek(0);
  CFileThing back;
  back.ResetToDefaults();
  back.m_Quiet = 99;
  EXPECT_TRUE(CObject_ReadBin(&back, file));
  EXPECT_TRUE(back.IsEqual(object));
  EXPECT_EQ(file.Tell(), file.GetSize());
}

TEST_F(ObjectFiles, BinaryReaderRefusesOtherFormatsAndSignatures) {
  const float signature = CFileThing::SGetClassInfo()->GetSignature();
  struct Case {
    float format, signature;
    int32_t consumed;  // bytes read before the refusal
  } cases[] = {
      {26.0f, signature, 8},         {28.0f, signature, 8}, {3.0f, signature, 4},
      {27.0f, signature + 1.0f, 8},  // a changed class
      {27.0f, -signature, 8},
  };
  for (const Case& c : cases) {
    CObjectFile file;
    file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
    file.Write(FloatBytes(c.format).data(), 4);
    file.Write(FloatBytes(c.signature).data(), 4);
    for (int i = 0; i < 6; ++i) file.WriteInt32(1);
    file.Seek(0);
    CFileThing object;
    object.ResetToDefaults();
    EXPECT_FALSE(CObject_ReadBin(&object, file)) << c.format;
    EXPECT_EQ(file.Tell(), c.consumed) << c.format;
    EXPECT_TRUE(object.IsAtDefaults()) << c.format;
  }

  // A file cut inside the header reads zeros and is refused.
  CObjectFile shortFile;
  shortFile.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  shortFile.Write("\x00\x00", 2);
  shortFile.Seek(0);
  CFileThing object;
  EXPECT_FALSE(CObject_ReadBin(&object, shortFile));
}

// ---------------------------------------------------------------------------
// Saving

class ObjectSaving : public ObjectFiles {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }
  testsupport::TempDir dir_;
};

TEST_F(ObjectSaving, UnchangedObjectLeavesTheFileAlone) {
  const std::string path = Path("Thing.txt");
  CFileThing object;
  object.ResetToDefaults();
  ASSERT_TRUE(object.SaveToFile(path.c_str(), 0));
  EXPECT_EQ(dir_.ReadFile("Thing.txt"), TextOf(object));

  const uint64_t old = WriteTime(path) - 3600ull * 10000000ull;
  ASSERT_TRUE(SetDiskFileTime(path.c_str(), old, kSetWriteTime));
  EXPECT_TRUE(object.SaveToFile(path.c_str(), 0));
  EXPECT_EQ(WriteTime(path), old);

  object.m_Speed = 40;
  EXPECT_TRUE(object.SaveToFile(path.c_str(), 0));
  EXPECT_NE(WriteTime(path), old);
  EXPECT_NE(dir_.ReadFile("Thing.txt").find("Speed=40\r\n"), std::string::npos);
  EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Thing.txt"});
}

TEST_F(ObjectSaving, CompressedSaveAlwaysWritesAndLoadsBack) {
  const std::string path = Path("Packed.dat");
  CPackedThing object;
  object.ResetToDefaults();
  object.m_Value = 77;
  ASSERT_TRUE(object.SaveToFile(path.c_str(), FILE_DISK_ONLY));  // compressed by its save flags
  EXPECT_EQ(dir_.ReadFile("Packed.dat")[0], '\x01');

  const uint64_t old = WriteTime(path) - 3600ull * 10000000ull;
  ASSERT_TRUE(SetDiskFileTime(path.c_str(), old, kSetWriteTime));
  EXPECT_TRUE(object.SaveToFile(path.c_str(), FILE_DISK_ONLY));
  EXPECT_NE(WriteTime(path), old);

  CPackedThing back;
  EXPECT_TRUE(back.LoadFromFile(path.c_str(), FILE_COMPRESSED | FILE_IN_MEMORY | FILE_DISK_ONLY));
  EXPECT_EQ(back.m_Value, 77);
  EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"Packed.dat"});
}

TEST_F(ObjectSaving, FailedSavesAnswerFalseAndKeepTheOldFile) {
  CFileThing object;
  object.ResetToDefaults();
  dir_.WriteFile("Plain.txt", "old bytes");
  dir_.WriteFile("Folder/Inside.txt", "inside");
  dir_.WriteFile("Locked.txt", "locked");
  ASSERT_TRUE(SetReadOnlyFile(Path("Locked.txt").c_str(), true));

  struct Case {
    std::string name;
    uint32_t flags;
  } cases[] = {
      {"Plain.txt/Thing.txt", 0},                    // a folder that is a regular file
      {"Plain.txt/Thing.txt", FILE_CREATE_FOLDERS},  // ... even when folders may be made
      {"Plain.txt/Thing.txt", FILE_COMPRESSED | FILE_CREATE_FOLDERS},  // the compressing close fails
      {"Folder", 0},                                 // a folder in the way of the rename
      {"Locked.txt", 0},                             // read-only
      {"Locked.txt", FILE_CREATE_FOLDERS},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(object.SaveToFile(Path(c.name).c_str(), c.flags)) << c.name << " " << c.flags;
  }
  EXPECT_EQ(dir_.ReadFile("Plain.txt"), "old bytes");
  EXPECT_EQ(dir_.ReadFile("Folder/Inside.txt"), "inside");
  EXPECT_EQ(dir_.ReadFile("Locked.txt"), "locked");
  EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"Folder", "Locked.txt", "Plain.txt"}));
  SetReadOnlyFile(Path("Locked.txt").c_str(), false);
}

TEST_F(ObjectSaving, SavesGoThroughLinksRefuseDevicesAndSurviveAFullDisk) {
  CFileThing object;
  object.ResetToDefaults();
  object.m_Speed = 9;
  dir_.WriteFile("Store/Real.txt", "old");
  ASSERT_EQ(symlink("Store/Real.txt", Path("Link.txt").c_str()), 0);
  ASSERT_TRUE(object.SaveToFile(Path("Link.txt").c_str(), 0));
  EXPECT_EQ(dir_.ReadFile("Store/Real.txt"), TextOf(object));
  char target[64] = {};
  EXPECT_GT(readlink(Path("Link.txt").c_str(), target, sizeof target - 1), 0);  // still a link
  EXPECT_STREQ(target, "Store/Real.txt");

  EXPECT_FALSE(object.SaveToFile("/dev/null", 0));
  EXPECT_FALSE(object.SaveToFile("/dev/null", FILE_COMPRESSED));
  struct stat st{};
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  for (uint32_t flags : {0u, static_cast<uint32_t>(FILE_COMPRESSED)}) {
    object.m_Speed += 1;
    platform::SimulateDiskFullAfter(5);
    EXPECT_FALSE(object.SaveToFile(Path("Store/Real.txt").c_str(), flags)) << flags;
    platform::SimulateDiskFullAfter(-1);
  }
  object.m_Speed = 9;
  EXPECT_EQ(dir_.ReadFile("Store/Real.txt"), TextOf(object));
  EXPECT_EQ(FolderNames(Path("Store")), std::vector<std::string>{"Real.txt"});
}

TEST_F(ObjectSaving, MissingFoldersAreMadeOnlyWhenAsked) {
  CFileThing object;
  object.ResetToDefaults();
  EXPECT_FALSE(object.SaveToFile(Path("New/Deep/Thing.txt").c_str(), 0));
  EXPECT_TRUE(object.SaveToFile(Path("New/Deep/Thing.txt").c_str(), FILE_CREATE_FOLDERS));
  EXPECT_EQ(dir_.ReadFile("New/Deep/Thing.txt"), TextOf(object));
}

// An archive member whose writes come up short, as on a full disk.
namespace fake_archive {

std::string g_member;       // the member's stored bytes
std::string g_written;      // what the last write stream received
int g_reads = 0;            // the member's openings for reading
const char kName[] = "Pack/Member.txt";

class ShortWriteStream : public CMemoryStream {
 public:
  size_t Write(const void* data, size_t count) override {
    size_t taken = count > 8 ? count / 2 : count;
    g_written.append(static_cast<const char*>(data), taken);
    return taken;
  }
};

bool IsMember(const char* name) { return name && std::strcmp(name, kName) == 0; }

std::unique_ptr<CFileStream> OpenMember(const char* name, uint32_t flags) {
  if (!IsMember(name)) return nullptr;
  if (flags & FILE_WRITE) return std::make_unique<ShortWriteStream>();
  ++g_reads;
  auto stream = std::make_unique<CMemoryStream>();
  stream->Write(g_member.data(), g_member.size());
  stream->Seek(0);
  return stream;
}
bool Exists(const char* name, uint32_t) { return IsMember(name); }
bool IsMounted() { return true; }
bool CanWrite(const char* name, bool* writable) {
  if (!IsMember(name)) return false;
  *writable = true;
  return true;
}

// The fake archive mounted for one test, and unmounted when the test ends
// however it ends (a failed ASSERT returns early).
struct Mounted {
  ArchiveHooks hooks;
  ArchiveStreamHooks streams;
  Mounted() {
    hooks.is_mounted = IsMounted;
    hooks.can_write = CanWrite;
    streams.open_member = OpenMember;
    streams.exists = Exists;
    SetArchiveHooks(&hooks);
    SetArchiveStreamHooks(&streams);
  }
  ~Mounted() {
    SetArchiveStreamHooks(nullptr);
    SetArchiveHooks(nullptr);
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
};

}  // namespace fake_archive

TEST_F(ObjectSaving, ShortWriteAnswersFalse) {
  const fake_archive::Mounted mounted;

  CFileThing object;
  object.ResetToDefaults();
  fake_archive::g_member = TextOf(object);
  fake_archive::g_written.clear();
  EXPECT_TRUE(object.SaveToFile(fake_archive::kName, 0));  // unchanged: nothing written
  EXPECT_TRUE(fake_archive::g_written.empty());

  object.m_Speed = 1234;
  EXPECT_FALSE(object.SaveToFile(fake_archive::kName, 0));
  EXPECT_FALSE(fake_archive::g_written.empty());
}

// Loading with the write-back reads the file once: the bytes it read tell
// whether the object's own form differs, so an unchanged file is not
// opened a second time to compare (a catalog item loaded in play would
// otherwise read its file twice in one frame). A changed one is written.
TEST_F(ObjectSaving, LoadingWithWriteBackReadsTheFileOnce) {
  const fake_archive::Mounted mounted;

  CFileThing reference;
  reference.ResetToDefaults();
  reference.m_Speed = 8;
  struct Case {
    std::string text;
    bool written;
  } cases[] = {{TextOf(reference), false}, {"CFileThing\n{\n  speed=8\n}\n", true}};
  for (const Case& c : cases) {
    fake_archive::g_member = c.text;
    fake_archive::g_written.clear();
    fake_archive::g_reads = 0;
    CObject* object = LoadObjectFromFile(fake_archive::kName, 0, true);
    ASSERT_NE(object, nullptr) << c.text;
    EXPECT_TRUE(object->IsEqual(reference)) << c.text;
    EXPECT_EQ(fake_archive::g_reads, 1) << c.text;
    EXPECT_EQ(!fake_archive::g_written.empty(), c.written) << c.text;
    delete object;
  }
}

TEST_F(ObjectSaving, EngineKindsSurviveASaveAndALoad) {
  const char* titles[] = {"Plain", "", "  = blanks and = signs =  ", "Two\nlines", "multi-line", "Tab\there"};
  for (const char* title : titles) {
    CKindThing object;
    object.ResetToDefaults();
    object.m_Title.AssignText(title);
    object.m_Lives = -40;
    const std::string path = Path("Kind.txt");
    ASSERT_TRUE(object.SaveToFile(path.c_str(), 0)) << title;
    CObject* back = LoadObjectFromFile(path.c_str(), 0, true);
    ASSERT_NE(back, nullptr) << title;
    EXPECT_TRUE(back->IsEqual(object)) << title << " read back as " << static_cast<CKindThing*>(back)->m_Title.GetText();
    EXPECT_EQ(dir_.ReadFile("Kind.txt"), TextOf(object)) << title;
    delete back;
  }

  // A text block inside the object keeps the lines after it indented.
  CKindThing object;
  object.ResetToDefaults();
  object.m_Title.AssignText("a\nb");
  EXPECT_EQ(TextOf(object),
            "CKindThing\r\n{\r\n\tTitle=multi-line\r\n\t{\r\na\nb\r\n\t}\r\n\tLives=3\r\n}\r\n");
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(ObjectSaving, LoadNormalisesHandEditedFilesAndLeavesOthersAlone) {
  CFileThing reference;
  reference.ResetToDefaults();
  reference.m_Speed = 8;
  const std::string normal = TextOf(reference);
  const uint64_t old = 132000000000000000ull;

  struct Case {
    const char* name;
    std::string text;
    bool rewritten;
  } cases[] = {
      {"Normal.txt", normal, false},
      {"Edited.txt", "CFileThing\n{\n  speed=8\n----------\n  Count=5\n}\n", true},
      {"Ignored.txt", "CFileThing\r\n{\r\nQuality=3\r\nObject ID=4\r\nSpeed=8\r\n}\r\n", true},
      {"Unknown.txt", "CFileThing\r\n{\r\nSpeed=8\r\nSpeeed=9\r\n}\r\n", false},
      {"UnknownBlock.txt", "CFileThing\r\n{\r\nSpeed=8\r\nFuture=1\r\n{\r\nA=1\r\n}\r\n}\r\n", false},
  };
  for (const Case& c : cases) {
    dir_.WriteFile(c.name, c.text);
    ASSERT_TRUE(SetDiskFileTime(Path(c.name).c_str(), old, kSetWriteTime));
    CObject* out = nullptr;
    CObject* object = LoadObjectFromFile(Path(c.name).c_str(), 0, true, &out);
    ASSERT_NE(object, nullptr) << c.name;
    EXPECT_EQ(out, object);
    EXPECT_TRUE(object->IsEqual(reference)) << c.name;
    EXPECT_EQ(dir_.ReadFile(c.name), c.rewritten ? normal : c.text) << c.name;
    EXPECT_EQ(WriteTime(Path(c.name)) != old, c.rewritten) << c.name;
    delete object;
  }
  EXPECT_STREQ(CurrentReferrerName().GetText(), saved_.GetText());
}

// A key of a 16-bit file holding characters beyond 8 bits is kept as a key
// in the 8-bit text the game writes: its value escaped, so that the next
// read meets the same unknown key, not a line without "=" that no save
// writes back.
TEST_F(ObjectSaving, KeptKeyOfSixteenBitTextStaysAKey) {
  std::string wide = "\xFF\xFE";
  for (char16_t c : std::u16string(u"CFileThing\r\n{\r\nMy Note=\u0436\u0443\u043A\r\nSpeed=6\r\n}\r\n")) {
    wide += static_cast<char>(c & 0xFF);
    wide += static_cast<char>(c >> 8);
  }
  dir_.WriteFile("Wide.txt", wide);
  std::unique_ptr<CObject> object(LoadObjectFromFile(Path("Wide.txt").c_str(), 0, false));
  ASSERT_NE(object, nullptr);
  const std::string written = TextOf(*object);
  EXPECT_NE(written.find("\tMy Note=UNICODE-HEX<"), std::string::npos) << written;

  std::unique_ptr<CObjectFile> file = OpenTextFile(written);
  CFileThing again;
  again.ResetToDefaults();
  ASSERT_TRUE(Object_ReadAsciiNoReset(&again, *file, false));
  EXPECT_TRUE(file->GetTextNotWrittenBack().IsEmpty()) << file->GetTextNotWrittenBack().GetText() << "\n" << written;
  EXPECT_EQ(file->GetUnknownKeyCount(), 1u) << written;
  EXPECT_EQ(again.m_Speed, 6);
  EXPECT_EQ(TextOf(again), written);
}

TEST_F(ObjectSaving, LoadFailures) {
  CObject* out = nullptr;
  EXPECT_EQ(LoadObjectFromFile(Path("Missing.txt").c_str(), 0, true, &out), nullptr);

  dir_.WriteFile("Open.txt", "CFileThing\r\n{\r\nSpeed=8\r\n");
  EXPECT_EQ(LoadObjectFromFile(Path("Open.txt").c_str(), 0, true, &out), nullptr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(dir_.ReadFile("Open.txt"), "CFileThing\r\n{\r\nSpeed=8\r\n");

  // LoadFromFile: a missing file resets; a damaged one keeps what was read.
  CFileThing object;
  object.m_Speed = 50;
  EXPECT_FALSE(object.LoadFromFile(Path("Missing.txt").c_str(), 0));
  EXPECT_EQ(object.m_Speed, 3);
  EXPECT_FALSE(object.LoadFromFile(Path("Open.txt").c_str(), 0));
  EXPECT_EQ(object.m_Speed, 8);
  dir_.WriteFile("Block.txt", "{\r\nSize=1\r\n}\r\n");
  EXPECT_TRUE(object.LoadFromFile(Path("Block.txt").c_str(), 0));
  EXPECT_EQ(object.m_Speed, 3);
  EXPECT_EQ(object.m_Size, 1);
  EXPECT_STREQ(CurrentReferrerName().GetText(), saved_.GetText());
}

TEST_F(ObjectSaving, ClassLineNamingNoCreatableClassIsFatalInFiles) {
  platform::SetExitInterceptor(ThrowingInterceptor);
  platform::TakeCapturedBoxes();
  for (const char* text : {"  CFileThing\r\n{\r\n}\r\n", "CObject\r\n{\r\n}\r\n", "CNothing\r\n{\r\n}\r\n"}) {
    dir_.WriteFile("Bad.txt", text);
    int code = 0;
    try {
      LoadObjectFromFile(Path("Bad.txt").c_str(), 0, false);
      ADD_FAILURE() << text;
    } catch (const ExitCalled& e) {
      code = e.code;
    }
    EXPECT_EQ(code, -1);
    std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(Path("Bad.txt")), std::string::npos);
  }
}

TEST_F(ObjectFiles, TextFromOutsideNeverEndsTheProcess) {
  const std::string good = "CTestLeft\r\n{\r\nLeft=3\r\n}\r\n";
  EXPECT_EQ(GetClassOfObjectText(good.data(), static_cast<uint32_t>(good.size())), CTestLeft::SGetClassInfo());
  CObject* object = CreateObjectFromText(good.data(), static_cast<uint32_t>(good.size()));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<CTestLeft*>(object)->m_Left, 3);
  delete object;

  for (std::string text : {std::string("CNoSuchClass\r\n{\r\n}\r\n"), std::string("CObject\r\n{\r\n}\r\n"),
                           std::string("CClassThatCanNotBeConstructedOrDerivedFrom\r\n{\r\n}"),
                           std::string("CTestLeft\r\n{\r\nLeft=3\r\n"), std::string("")}) {
    EXPECT_EQ(CreateObjectFromText(text.data(), static_cast<uint32_t>(text.size())), nullptr) << text;
    EXPECT_EQ(GetClassOfObjectText(text.data(), static_cast<uint32_t>(text.size())), nullptr) << text;
  }
}

TEST_F(ObjectFiles, ResultSlotAcceptsItsClassAndDerivedOnes) {
  CObject* target = nullptr;
  CObjectResultSlot slot(&target, CTestBase::SGetClassInfo());
  CTestLeft left;
  CTestEmpty empty;
  slot.Set(&left);
  EXPECT_EQ(slot.Get(), &left);
  slot.Set(&empty);
  EXPECT_EQ(target, nullptr);
  CObjectResultSlot nothing(&target, CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo());
  nothing.Set(&left);
  EXPECT_EQ(target, nullptr);
}

// ---------------------------------------------------------------------------
// Save hooks

std::string g_KnownFile;
CObject* g_KnownObject = nullptr;

bool TestFinder(CObject* object, CString& fileName) {
  if (object != g_KnownObject) return false;
  fileName.AssignText(g_KnownFile.c_str());
  return true;
}

TEST_F(ObjectSaving, SaveHooksAskTheFinders) {
  RegisterObjectFileFinder(TestFinder);

  CFileThing held, stray;
  held.ResetToDefaults();
  stray.ResetToDefaults();
  g_KnownObject = &held;
  g_KnownFile = Path("Held.txt");

  CString name;
  EXPECT_FALSE(FindObjectFileName(&stray, name));
  EXPECT_FALSE(SaveObject(&stray));
  EXPECT_TRUE(CanSaveObject(&stray));
  EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{});

  EXPECT_TRUE(FindObjectFileName(&held, name));
  EXPECT_EQ(std::string(name.GetText()), g_KnownFile);
  EXPECT_TRUE(CanSaveObject(&held));
  EXPECT_TRUE(SaveObject(&held));
  EXPECT_EQ(dir_.ReadFile("Held.txt"), TextOf(held));

  SetReadOnlyFile(g_KnownFile.c_str(), true);
  EXPECT_FALSE(CanSaveObject(&held));
  held.m_Speed = 1;
  EXPECT_FALSE(SaveObject(&held));
  SetReadOnlyFile(g_KnownFile.c_str(), false);
  g_KnownObject = nullptr;
}

// A save the player made that fails names the file in a box (and on the
// error output), with the system's reason when a file operation gave one;
// the old file stays byte for byte. An object without a file, or a save
// that works, says nothing.
TEST_F(ObjectSaving, AFailedSaveTheEditorAsksForIsSaid) {
  RegisterObjectFileFinder(TestFinder);
  CFileThing held, stray;
  held.ResetToDefaults();
  stray.ResetToDefaults();
  g_KnownObject = &held;
  g_KnownFile = Path("Held.txt");
  platform::TakeCapturedBoxes();
  EXPECT_FALSE(SaveObjectOrSay(&stray));
  EXPECT_TRUE(SaveObjectOrSay(&held));
  EXPECT_TRUE(platform::TakeCapturedBoxes().empty());
  const std::string before = dir_.ReadFile("Held.txt");

  held.m_Speed = 7;
  platform::SimulateDiskFullAfter(5);
  EXPECT_FALSE(SaveObjectOrSay(&held));
  platform::SimulateDiskFullAfter(-1);
  std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "The file \"" + g_KnownFile +
                               "\" could not be saved: No space left on device. What was there before is unchanged.");
  EXPECT_EQ(dir_.ReadFile("Held.txt"), before);

  // A file refused before any write (read-only) has no system reason to
  // give; a failure met earlier is not taken for one.
  SetReadOnlyFile(g_KnownFile.c_str(), true);
  EXPECT_FALSE(SaveObjectOrSay(&held));
  SetReadOnlyFile(g_KnownFile.c_str(), false);
  boxes = platform::TakeCapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The file \"" + g_KnownFile + "\" could not be saved. What was there before is unchanged.");
  EXPECT_EQ(dir_.ReadFile("Held.txt"), before);
  g_KnownObject = nullptr;
}

}  // namespace
