// Item reference fields: name resolution and its not-found report, defaults,
// the text, binary and message-stream forms, setters and item locks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/messages/message_stream.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/item_reference_property.h"
#include "tests/objects/support/test_classes.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/name_list.h"
#include "tests/support/temp_dir.h"

namespace {

// A list of names that tests rearrange; it records the items locked.
class SoundList : public testsupport::NameList {
 public:
  SoundList() : NameList({}, "Sounds") {}
  void LockItem(uint32_t index) override { locked.push_back(index); }

  std::vector<uint32_t> locked;
};

SoundList& Sounds() {
  static SoundList s_List;
  return s_List;
}

}  // namespace

// Sound: no default. Audio/Music: default "Beep", never written while it
// holds it. Fallback: default "Beep", taken for missing names. Loose: no
// default, missing names give 0. Tracked: stored through a setter.
class CRefThing : public CObject {
  DECLARE_CLASS_INFO(CRefThing)
 public:
  void SetTracked(int32_t index) {
    m_Tracked = index;
    ++m_SetterCalls;
  }

  int32_t m_Sound = 0;
  int32_t m_Music = 0;
  int32_t m_Fallback = 0;
  int32_t m_Loose = 0;
  int32_t m_Tracked = 0;
  int m_SetterCalls = 0;
};

IMPLEMENT_CLASS_INFO(CRefThing, CObject, 1.0f)
void CRefThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Sound", PROPERTY_FIELD(CRefThing, m_Sound), Sounds(), EDIT_EDITABLE));
  info.AddProperty(
      new CItemReferenceProperty("Audio/Music", PROPERTY_FIELD(CRefThing, m_Music), Sounds(), EDIT_EDITABLE, "Beep"));
  info.GetLastProperty()->SetAlwaysWrite(false);
  auto* fallback =
      new CItemReferenceProperty("Fallback", PROPERTY_FIELD(CRefThing, m_Fallback), Sounds(), EDIT_EDITABLE, "Beep");
  fallback->SetUseDefaultWhenMissing(true);
  info.AddProperty(fallback);
  auto* loose = new CItemReferenceProperty("Loose", PROPERTY_FIELD(CRefThing, m_Loose), Sounds(), EDIT_EDITABLE);
  loose->SetUseDefaultWhenMissing(true);
  info.AddProperty(loose);
  info.AddProperty(new CItemReferenceProperty("Tracked", PROPERTY_FIELD(CRefThing, m_Tracked), Sounds(),
                                              EDIT_EDITABLE, nullptr, SetterOf<&CRefThing::SetTracked>));
}

namespace {

using testsupport::CaptureFatal;
using testsupport::FatalReport;

CItemReferencePropertyBase* Descriptor(const char* name) {
  return static_cast<CItemReferencePropertyBase*>(CRefThing::SGetClassInfo()->FindProperty(name));
}

std::string TextOf(CObject& object) {
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = object.WriteTextToMemory(&size);
  return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// The not-found report for `name` missing from the sound list, asked for by
// `who`, with the list's items as the tests set them.
std::string NotFoundText(const std::string& name, const std::string& who) {
  return "The game is looking for some data or a file but can not find it.  The item we are looking for is \"" +
         name + "\" which should be in the \"Sounds\" list" +
         "\r\n\r\nThat list does contain the following items but \"" + name + "\" is missing:" +
         "\r\n 0) Beep\r\n 1) Crash\r\n 2) Zap" + "\r\n\r\nThe item was referenced by \"" + who + "\"" +
         "\r\n\r\nThis could mean:" +
         "\r\n\r\n   A) You recently got a new file, some art or a new proram EXE, possible \"" + who +
         "\", and the new file requires some other new file, \"" + name +
         "\", to make them work.  You should be able to get these other files by doing a get.  It is also possable "
         "that someone else did not check these files in yet.  If doing a get doesn't fix the problem them find out "
         "who changed \"" + who + "\" and ask them to add the new \"" + name + "\" files." + "\r\n\r\n or" +
         "\r\n\r\n   B) You (or someone else) deleted \"" + name + "\" but it is being used by \"" + who +
         "\".  You need to un-delete \"" + name + "\" or manually edit the text for \"" + who +
         "\" to make it no longer reference \"" + name + "\"";
}

class ItemReferences : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    RegisterClassInfo(&CRefThing::SGetClassInfo);
    Sounds().SetNames({"Beep", "Crash", "Zap"});
    Sounds().locked.clear();
    saved_ = CurrentReferrerName();  // what a finished read must leave
  }

  // A reset CRefThing that read `lines` as its block.
  void Read(CRefThing& thing, const std::string& lines) {
    thing.ResetToDefaults();
    auto file = OpenTextFile("{\r\n" + lines + "}\r\n");
    ASSERT_TRUE(Object_ReadAsciiNoReset(&thing, *file, false));
  }

  CString saved_;
};

// ---------------------------------------------------------------------------
// Text

TEST_F(ItemReferences, TextResolvesNamesAndBlankValuesGiveTheFirstItem) {
  struct Case {
    const char* value;
    int32_t index;
  };
  const Case cases[] = {
      {"Crash", 1},          {"zap", 2},      {"BEEP", 0}, {"", 0}, {"   ", 0}, {"\t \t", 0},
      {"Sub/Folder/Zap", 2}, {"Crash \t", 1}, {"Zap ", 2},
  };
  for (const Case& c : cases) {
    CRefThing thing;
    thing.ResetToDefaults();
    thing.m_Sound = 2;  // a blank value must not leave the old index
    auto file = OpenTextFile(std::string("{\r\nSound=") + c.value + "\r\n}\r\n");
    ASSERT_TRUE(Object_ReadAsciiNoReset(&thing, *file, false));
    EXPECT_EQ(thing.m_Sound, c.index) << "\"" << c.value << "\"";
  }
}

TEST_F(ItemReferences, TextRoundTripWritesNamesAndLeavesOutAQuietDefault) {
  CRefThing thing;
  thing.ResetToDefaults();
  EXPECT_EQ(thing.m_Music, 0);  // "Beep"
  thing.m_Sound = 2;
  thing.m_Fallback = 1;
  EXPECT_EQ(TextOf(thing),
            "CRefThing\r\n{\r\n"
            "\tSound=Zap\r\n"
            "\tFallback=Crash\r\n"
            "\tLoose=Beep\r\n"
            "\tTracked=Beep\r\n"
            "}\r\n");

  // The same names in another order: the file still means the same items.
  Sounds().SetNames({"Zap", "Crash", "Beep"});
  thing.m_Music = 0;  // now "Zap": no longer the default, so written
  const std::string text = TextOf(thing);
  EXPECT_NE(text.find("\tMusic=Zap\r\n"), std::string::npos) << text;
  CRefThing back;
  auto file = OpenTextFile(text);
  back.ResetToDefaults();
  ASSERT_TRUE(Object_ReadAsciiNoReset(&back, *file, false));
  EXPECT_TRUE(back.IsEqual(thing));
  EXPECT_EQ(back.m_Music, 0);
  EXPECT_EQ(back.m_Sound, 2);  // "Beep"
}

TEST_F(ItemReferences, DefaultsAndWhatShouldBeWritten) {
  CRefThing thing;
  thing.ResetToDefaults();
  CItemReferencePropertyBase* music = Descriptor("Music");
  EXPECT_EQ(thing.m_Music, 0);
  EXPECT_TRUE(music->IsDefault(&thing));
  EXPECT_FALSE(music->ShouldWrite(&thing));  // always-write is off
  thing.m_Music = 1;
  EXPECT_FALSE(music->IsDefault(&thing));
  EXPECT_TRUE(music->ShouldWrite(&thing));

  // The default follows the name, wherever the list puts it.
  Sounds().SetNames({"Crash", "Zap", "Beep"});
  thing.ResetToDefaults();
  EXPECT_EQ(thing.m_Music, 2);
  EXPECT_EQ(thing.m_Fallback, 2);
  EXPECT_EQ(thing.m_Sound, 0);

  // Without a default name a reset gives 0 and does not call the setter.
  thing.m_Tracked = 2;
  thing.m_SetterCalls = 0;
  thing.ResetToDefaults();
  EXPECT_EQ(thing.m_Tracked, 0);
  EXPECT_EQ(thing.m_SetterCalls, 0);
  EXPECT_TRUE(Descriptor("Sound")->IsDefault(&thing));
  EXPECT_TRUE(Descriptor("Sound")->ShouldWrite(&thing));  // always-write is on
}

TEST_F(ItemReferences, MissingNamesFallBackWhenAsked) {
  CRefThing thing;
  Sounds().SetNames({"Crash", "Beep", "Zap"});
  Read(thing, "Fallback=Ghost\r\nLoose=Ghost\r\n");
  EXPECT_EQ(thing.m_Fallback, 1);  // the default item "Beep"
  EXPECT_EQ(thing.m_Loose, 0);     // no default: the first item
}

TEST_F(ItemReferences, EmptyListGivesEmptyTextForEveryIndex) {
  Sounds().SetNames({});
  CRefThing thing;
  CItemReferencePropertyBase* sound = Descriptor("Sound");
  for (int32_t index : {0, 1, -1, 7}) {
    thing.m_Sound = index;
    CString text("x");
    sound->ToString(&thing, text);
    EXPECT_TRUE(text.IsEmpty()) << index;
  }
  Sounds().SetNames({"Beep"});
  thing.m_Sound = -1;
  CString text;
  sound->ToString(&thing, text);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ItemReferences, SetterTakesTextReadsAndCopiesOnly) {
  CRefThing thing;
  Read(thing, "Tracked=Zap\r\n");
  EXPECT_EQ(thing.m_Tracked, 2);
  EXPECT_EQ(thing.m_SetterCalls, 1);

  CRefThing copy;
  copy.ResetToDefaults();
  copy.m_SetterCalls = 0;
  copy.CopyFrom(thing);
  EXPECT_EQ(copy.m_Tracked, 2);
  EXPECT_EQ(copy.m_SetterCalls, 1);

  // Binary and stream reads store directly.
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  thing.WriteBin(file);
  file.Seek(0);
  CRefThing back;
  back.ResetToDefaults();
  ASSERT_TRUE(CObject_ReadBin(&back, file));
  EXPECT_EQ(back.m_Tracked, 2);
  EXPECT_EQ(back.m_SetterCalls, 0);
}

// ---------------------------------------------------------------------------
// Not-found reports

TEST_F(ItemReferences, MissingItemInAFileNamesTheFileAndProperty) {
  testsupport::TempDir dir;
  dir.WriteFile("Thing.txt", "CRefThing\r\n{\r\n\tSound=Crash\r\n\tMusic=Ghost\r\n}\r\n");
  const std::string path = dir / "Thing.txt";
  CObject* loading = nullptr;  // the object being read when the program ended
  FatalReport report = CaptureFatal([&] { LoadObjectFromFile(path.c_str(), 0, false, &loading); });
  delete loading;
  ASSERT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(report.caption, "\"ZuruZezez Explanation\" - Fatal Not Found Error");
  EXPECT_EQ(report.text, NotFoundText("Ghost", path + ":Music"));
}

TEST_F(ItemReferences, MissingDefaultNamesTheProgramsDefault) {
  Sounds().SetNames({"Beep", "Crash", "Zap"});
  CRefThing thing;
  thing.ResetToDefaults();
  Sounds().SetNames({"Crash", "Zap", "Bell"});
  // The report lists the items as they are now.
  auto expected = [](const std::string& who) {
    std::string text = NotFoundText("Beep", who);
    const std::string before = "\r\n 0) Beep\r\n 1) Crash\r\n 2) Zap";
    text.replace(text.find(before), before.size(), "\r\n 0) Crash\r\n 1) Zap\r\n 2) Bell");
    return text;
  };
  FatalReport reset = CaptureFatal([&] { Descriptor("Music")->ResetToDefault(&thing); });
  ASSERT_TRUE(reset.exited);
  EXPECT_EQ(reset.text, expected(std::string(kDefaultValueReferrer) + ":Music"));
  FatalReport isDefault = CaptureFatal([&] { Descriptor("Music")->IsDefault(&thing); });
  ASSERT_TRUE(isDefault.exited);
  EXPECT_EQ(isDefault.text, expected(kDefaultValueReferrer));
  // A missing name falls back to a default that is missing too.
  FatalReport fallback = CaptureFatal([&] { Descriptor("Fallback")->SetFromName(&thing, CString("Ghost")); });
  ASSERT_TRUE(fallback.exited);
  EXPECT_EQ(fallback.text, expected(std::string(saved_.GetText()) + ":Fallback"));
  EXPECT_STREQ(CurrentReferrerName().GetText(), saved_.GetText());
}

// ---------------------------------------------------------------------------
// Binary

TEST_F(ItemReferences, BinaryCarriesNamesAndARemovedItemSavesBackEmpty) {
  CRefThing thing;
  thing.ResetToDefaults();
  thing.m_Sound = 1;   // Crash
  thing.m_Music = 2;   // Zap
  thing.m_Loose = 7;   // outside the list: written empty
  CObjectFile file;
  file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
  thing.WriteBin(file);

  // The list lost "Crash" and moved the others: names find their items.
  Sounds().SetNames({"Zap", "Beep"});
  file.Seek(0);
  CRefThing back;
  back.ResetToDefaults();
  ASSERT_TRUE(CObject_ReadBin(&back, file));
  EXPECT_EQ(back.m_Sound, -1);
  EXPECT_EQ(back.m_Music, 0);
  EXPECT_EQ(back.m_Loose, -1);  // the empty name is no item

  const std::string text = TextOf(back);
  EXPECT_NE(text.find("\tSound=\r\n"), std::string::npos) << text;
  CRefThing again;
  auto in = OpenTextFile(text);
  again.ResetToDefaults();
  again.m_Sound = 1;
  ASSERT_TRUE(Object_ReadAsciiNoReset(&again, *in, false));
  EXPECT_EQ(again.m_Sound, 0);
}

TEST_F(ItemReferences, BinaryRefusesDamagedNames) {
  CItemReferencePropertyBase* sound = Descriptor("Sound");
  struct Case {
    const char* label;
    int32_t length;
    size_t bytes;
    bool ok;
  };
  const Case cases[] = {
      {"255 bytes", 255, 255, true},
      {"256 bytes", 256, 256, false},
      {"past the end", 10, 4, false},
      {"negative", -1, 0, false},
  };
  for (const Case& c : cases) {
    CObjectFile file;
    file.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ);
    file.WriteInt32(c.length);
    std::string bytes(c.bytes, 'a');
    file.Write(bytes.data(), bytes.size());
    file.Seek(0);
    CRefThing thing;
    thing.m_Sound = 2;
    EXPECT_EQ(sound->ReadBin(&thing, file), c.ok) << c.label;
    if (c.ok) {
      EXPECT_EQ(thing.m_Sound, -1) << c.label;
    }
  }
  EXPECT_STREQ(CurrentReferrerName().GetText(), saved_.GetText());
}

// ---------------------------------------------------------------------------
// Message stream

TEST_F(ItemReferences, StreamCarriesItemsByCatalogueIndex) {
  CRefThing sent;
  sent.ResetToDefaults();
  sent.m_Sound = 2;  // Zap
  sent.m_Fallback = 1;
  CMessageStream stream;
  sent.WriteToMessageStream(stream, nullptr);
  sent.WriteToMessageStream(stream, nullptr);  // the names went with the first

  // The reader's list holds the same names in its own order.
  Sounds().SetNames({"Zap", "Beep", "Crash"});
  for (int pass = 0; pass < 2; ++pass) {
    CRefThing received;
    received.ResetToDefaults();
    received.ReadFromMessageStream(stream);
    EXPECT_EQ(received.m_Sound, 0) << pass;
    EXPECT_EQ(received.m_Fallback, 2) << pass;
    EXPECT_EQ(received.m_Music, 1) << pass;  // "Beep"
  }
  EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
}

// A reference to a removed item (-1, from a binary file) replays as no item,
// not as the first one, and the fields after it stay in step.
TEST_F(ItemReferences, StreamKeepsARemovedItemApartFromTheFirst) {
  CRefThing sent;
  sent.ResetToDefaults();
  sent.m_Sound = -1;
  sent.m_Music = 2;
  sent.m_Fallback = -1;
  CMessageStream stream;
  sent.WriteToMessageStream(stream, nullptr);
  sent.m_Sound = 0;
  sent.WriteToMessageStream(stream, nullptr);
  const int32_t expectedSound[] = {-1, 0};
  for (int32_t sound : expectedSound) {
    CRefThing received;
    received.ResetToDefaults();
    received.ReadFromMessageStream(stream);
    EXPECT_EQ(received.m_Sound, sound);
    EXPECT_EQ(received.m_Music, 2);
    EXPECT_EQ(received.m_Fallback, -1);
  }
  EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
}

// ---------------------------------------------------------------------------
// Visits

TEST_F(ItemReferences, VisitsLockItemsAndReportReferences) {
  CRefThing thing;
  thing.ResetToDefaults();
  thing.m_Sound = 2;
  thing.m_Music = -1;
  thing.m_Fallback = 1;
  thing.VisitPropertyObjects();
  EXPECT_EQ(Sounds().locked, (std::vector<uint32_t>{2, 1, 0, 0}));  // -1 is not locked

  struct Recorder : CObjectVisitor {
    void VisitItemReference(int32_t index, const CProperty* property, void* record) override {
      seen.push_back(std::string(property->GetName()) + "=" + std::to_string(index));
      records.push_back(record);
    }
    std::vector<std::string> seen;
    std::vector<void*> records;
  } recorder;
  thing.VisitObjectsWith(recorder);
  EXPECT_EQ(recorder.seen,
            (std::vector<std::string>{"Sound=2", "Music=-1", "Fallback=1", "Loose=0", "Tracked=0"}));
  for (void* record : recorder.records) EXPECT_EQ(record, static_cast<void*>(&thing));
}

TEST_F(ItemReferences, CloneKeepsTheListAndOptions) {
  CItemReferencePropertyBase* fallback = Descriptor("Fallback");
  std::unique_ptr<CProperty> copy(fallback->Clone());
  auto* clone = static_cast<CItemReferencePropertyBase*>(copy.get());
  EXPECT_EQ(&clone->GetList(nullptr), static_cast<CVirtualArray*>(&Sounds()));
  EXPECT_STREQ(clone->GetDefaultItemName(), "Beep");
  EXPECT_TRUE(clone->GetUseDefaultWhenMissing());
  EXPECT_TRUE(clone->HasEditButton());
  EXPECT_TRUE(clone->HasCreateButton());
  EXPECT_TRUE(clone->IsSimpleValue());
}

}  // namespace

namespace {

// The list an accessor answers, as a layer's context would: whichever is
// current.
testsupport::NameList* g_CurrentList = nullptr;
testsupport::NameList& CurrentList() { return *g_CurrentList; }

// Named by its accessor, a reference asks it for the list at every use, so a
// descriptor made while one list was current reads the one current now.
TEST(ItemReferenceAccessor, TheListIsAskedOfTheAccessorAtEveryUse) {
  testsupport::NameList first({"A", "B"}, "First");
  testsupport::NameList second({"X", "Y", "Z"}, "Second");
  g_CurrentList = &first;
  CItemReferenceProperty property("Item", 0, static_cast<int32_t>(sizeof(int32_t)), CurrentList, EDIT_EDITABLE);
  std::unique_ptr<CProperty> clone(property.Clone());
  int32_t record = 1;
  CString text;
  property.ToString(&record, text);
  EXPECT_STREQ(text.GetText(), "B");

  g_CurrentList = &second;
  property.ToString(&record, text);
  EXPECT_STREQ(text.GetText(), "Y");
  property.FromString(&record, CString("Z"), nullptr);
  EXPECT_EQ(record, 2);
  EXPECT_EQ(&static_cast<CItemReferenceProperty&>(*clone).GetList(&record), &second);
  g_CurrentList = nullptr;
}

}  // namespace
