// The object clipboard: objects and texts in and out, the classes it
// reports, text from other programs, and object text that does not read,
// which answers null and never ends the program. The desktop clipboard is
// the null back-end's, which the tests overwrite as another program would.
#include "editor/clipboard/object_clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/lists/virtual_array.h"
#include "foundation/system/clipboard.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "platform/desktop/clipboard.h"
#include "platform/null/null_backend.h"
#include "tests/editor/support/fixture_thing.h"

// Notes the reader's file name each time one of its keys is read.
class CClipboardProbe : public CObject {
  DECLARE_CLASS_INFO(CClipboardProbe)
 public:
  void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) override {
    referrer = CurrentReferrerName().GetText();
    CObject::ReadCustomProperties(key, value, file);
  }
  std::string referrer;
};

IMPLEMENT_CLASS_INFO(CClipboardProbe, CObject, 1.0f)
void CClipboardProbe::DeclareProperties(CClassInfo&) {}

namespace {

constexpr char kMarker[] = "CObject-Clipboard 1\n";

class ObjectClipboardTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterEditTestClasses();
    RegisterClassInfo(&CClipboardProbe::SGetClassInfo);
    platform::ClipboardPut("Nothing Here", "");
  }
  void TearDown() override { platform::ClipboardPut("Nothing Here", ""); }

  static CObjectClipboard& Clipboard() { return CObjectClipboard::GetInstance(); }
  // Another program puts this text on the desktop clipboard.
  static void OtherProgramCopies(const std::string& text) { platform::SetNullDesktopClipboardText(text); }
};

TEST_F(ObjectClipboardTest, AnObjectCopiedPastesAsAnEqualNewObject) {
  CEditTestThing thing;
  thing.ResetToDefaults();
  thing.m_Count = 17;
  thing.m_Title.AssignText("Two\nlines");
  thing.m_Tint.SetRGBA(1, 2, 3, 4);
  Clipboard().Copy(&thing);

  EXPECT_EQ(Clipboard().GetContentClass(), CEditTestThing::SGetClassInfo());
  EXPECT_TRUE(Clipboard().HoldsClass(CObject::SGetClassInfo()));
  EXPECT_TRUE(Clipboard().HoldsClass(CEditTestThing::SGetClassInfo()));
  EXPECT_FALSE(Clipboard().HoldsClass(CEditTestPart::SGetClassInfo()));
  for (bool acceptText : {false, true}) {
    std::unique_ptr<CObject> pasted(Clipboard().Paste(acceptText));
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->GetClassInfo(), CEditTestThing::SGetClassInfo());
    EXPECT_NE(pasted.get(), &thing);
    EXPECT_TRUE(pasted->IsEqual(thing));
  }
  // An object is no text for this program or any other.
  CString text;
  EXPECT_FALSE(GetClipboard().GetText(text));
  EXPECT_EQ(platform::NullDesktopClipboardText().rfind(kMarker, 0), 0u);
}

TEST_F(ObjectClipboardTest, AWrappedStringTravelsAsPlainTextAndPlainTextIsWrappedOnlyWhenAccepted) {
  CStringWrappedInAnObject wrapped(CString("Hello, editor"));
  CString description;
  EXPECT_STREQ(wrapped.GetDescription(description).GetText(), "Hello, editor");
  Clipboard().Copy(&wrapped);
  // Other programs see the text itself.
  EXPECT_EQ(platform::NullDesktopClipboardText(), "Hello, editor");
  EXPECT_EQ(Clipboard().GetContentClass(), nullptr);

  OtherProgramCopies("From elsewhere");
  EXPECT_EQ(Clipboard().Paste(false), nullptr);
  EXPECT_EQ(Clipboard().GetContentClass(), nullptr);
  EXPECT_FALSE(Clipboard().HoldsClass(nullptr));
  std::unique_ptr<CObject> pasted(Clipboard().Paste(true));
  auto* text = dynamic_cast<CStringWrappedInAnObject*>(pasted.get());
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetString().GetText(), "From elsewhere");

  // A 16-bit string goes as "UnicodeText" and comes back whole.
  const char16_t wide[] = {u'P', 0x0152, u'!', 0};
  const CString wideText(wide);
  CStringWrappedInAnObject unicode(wideText);
  Clipboard().Copy(&unicode);
  pasted.reset(Clipboard().Paste(true));
  text = dynamic_cast<CStringWrappedInAnObject*>(pasted.get());
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->GetString().IsWide());
  EXPECT_EQ(text->GetString().Compare(wideText), 0);

  // An empty clipboard gives nothing either way.
  platform::ClipboardPut("Nothing Here", "");
  EXPECT_EQ(Clipboard().Paste(true), nullptr);
}

TEST_F(ObjectClipboardTest, TheWrapperIsASavedClassWithOneStringProperty) {
  CClassInfo* info = CClassRegistry::GetInstance().FindClass("CStringWrappedInAnObject");
  ASSERT_EQ(info, CStringWrappedInAnObject::SGetClassInfo());
  EXPECT_FALSE(info->IsAbstract());
  std::unique_ptr<CObject> made(info->Create());
  ASSERT_NE(made, nullptr);
  ASSERT_NE(info->FindProperty("String"), nullptr);
  // A wrapper put on the clipboard as an object reads back as one.
  static_cast<CStringWrappedInAnObject*>(made.get())->SetString(CString("kept"));
  uint32_t size = 0;
  auto text = made->WriteTextToMemory(&size);
  GetClipboard().SetData("CObject", text.get(), size);
  std::unique_ptr<CObject> pasted(Clipboard().Paste(false));
  ASSERT_NE(pasted, nullptr);
  EXPECT_STREQ(static_cast<CStringWrappedInAnObject*>(pasted.get())->GetString().GetText(), "kept");
}

TEST_F(ObjectClipboardTest, ObjectTextThatDoesNotReadGivesNullAndTheProgramGoesOn) {
  const std::string cases[] = {
      "CNoSuchClass\n{\n}\n",                                      // unknown class
      "CAction\n{\n}\n",                                           // abstract class
      "CEditTestThing\n{\n\t{\n}\n",                               // stray brace where a key belongs
      "CEditTestThing\n{\n\tCount=4\n",                            // block cut off
      "CEditTestThing\n{\n\tAction=CNoSuchAction\n\t{\n\t}\n}\n",  // unknown nested class
      "CEditTestThing\n{\n\tItem=No Such Item\n}\n",               // missing item
      "CEditTestThing\n",                                          // no block at all
      "",                                                          // nothing
      std::string("CEditTestThing\n{\n\tNote=\0\xff\n}\n", 24),    // bytes of no text
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    for (bool fromOtherCopy : {false, true}) {
      if (fromOtherCopy)
        OtherProgramCopies(kMarker + text);
      else
        GetClipboard().SetData("CObject", text.data(), static_cast<uint32_t>(text.size()));
      EXPECT_EQ(Clipboard().Paste(true), nullptr);
      EXPECT_EQ(Clipboard().GetContentClass(), nullptr);
      EXPECT_FALSE(Clipboard().HoldsClass(CObject::SGetClassInfo()));
    }
  }
  // The clipboard reads fine again afterwards.
  CEditTestThing thing;
  thing.ResetToDefaults();
  Clipboard().Copy(&thing);
  std::unique_ptr<CObject> pasted(Clipboard().Paste(false));
  EXPECT_NE(pasted, nullptr);
}

TEST_F(ObjectClipboardTest, TheReaderNamesTheClipboardWhileItReads) {
  CurrentReferrerName().AssignText("Rounds/Start.txt");
  const std::string text = "CClipboardProbe\n{\n\tWhatever=1\n}\n";
  GetClipboard().SetData("CObject", text.data(), static_cast<uint32_t>(text.size()));
  std::unique_ptr<CObject> pasted(Clipboard().Paste(false));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(static_cast<CClipboardProbe*>(pasted.get())->referrer, "Your Clipboard!!!!!!");
  EXPECT_STREQ(CurrentReferrerName().GetText(), "Rounds/Start.txt") << "restored after";
  EXPECT_EQ(Clipboard().GetContentClass(), CClipboardProbe::SGetClassInfo());
  EXPECT_STREQ(CurrentReferrerName().GetText(), "Rounds/Start.txt");
  CurrentReferrerName().AssignText("Program.EXE");
}

}  // namespace
