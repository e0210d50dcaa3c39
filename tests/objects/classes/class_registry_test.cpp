/*
 * Checks the registry that finds classes by name and creates their objects: which of two records
 * with one name stays, how lookups behave before and after sorting, and what is reported for an
 * unusable name. Most tests fill a local registry with bare records; those that create objects use
 * the shared instance, after RegisterTestClasses has filled it. Fatal exits are turned into
 * exceptions by an interceptor, and the report is read back from the captured boxes. The last test
 * takes each class in the shared instance through creation, reset, cloning and comparison.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/lists/virtual_array.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "platform/desktop/dialog.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "objects/objects_context.h"
#include "tests/objects/support/test_classes.h"

namespace {

struct ExitCalled {
  int code;
};
// Throwing leaves the fatal path before the process can end and carries the exit code to the test
// that catches it.
void ThrowingInterceptor(int code) { throw ExitCalled{code}; }

// These records differ only in name, version and abstract flag, so the version alone decides which
// of two has the higher signature.
CClassInfo* MakeRecord(const char* name, float version, bool abstract = false) {
  CClassInfo::Definition d{name, version, &CObject::SGetClassInfo, 16, abstract, nullptr, nullptr, nullptr, nullptr};
  return CObjectsContext::Current().m_Classes.records.Build(nullptr, d);
}

// A registry of the test's own; the records stay with the context.
using LocalRegistry = CClassRegistry;

TEST(ClassRegistry, RegisterKeepsTheHigherSignature) {
  LocalRegistry registry;
  CClassInfo* first = MakeRecord("CWidget", 1.0f);
  CClassInfo* same = MakeRecord("cwidget", 1.0f);
  CClassInfo* lower = MakeRecord("CWidget", 0.0f);
  CClassInfo* higher = MakeRecord("CWIDGET", 2.0f);

  EXPECT_TRUE(registry.Register(first));
  EXPECT_FALSE(registry.Register(first));
  EXPECT_FALSE(registry.Register(same));
  // An equal or lower signature is refused and the first record stays, whatever the case of the
  // name.
  EXPECT_FALSE(registry.Register(lower));
  EXPECT_EQ(registry.FindClass("CWidget"), first);
  EXPECT_TRUE(registry.Register(higher));
  // The higher record takes the place of the old one instead of being added beside it, so the
  // count stays 1.
  EXPECT_EQ(registry.GetCount(), 1u);
  EXPECT_EQ(registry.FindClass("CWidget"), higher);
  EXPECT_EQ(registry.IndexOf(first), -1);
}

TEST(ClassRegistry, FindClassByNameShortNameAndFormerName) {
  LocalRegistry registry;
  CClassInfo* layout = MakeRecord("CBrickLayout", 0.0f);
  CClassInfo* commercial = MakeRecord("CCommercial", 0.0f);
  CClassInfo* renamed = MakeRecord("CBrickPlugInPause", 0.0f);
  renamed->AddOldName("CBrickPlugInWait");
  registry.Register(layout);
  registry.Register(commercial);
  registry.Register(renamed);

  // The same lookups run on both states of one registry, so sorting must not change an answer. It
  // may move records, which is why the index is compared with IndexOf and not with a fixed number.
  for (bool sorted : {false, true}) {
    if (sorted) registry.Sort();
    SCOPED_TRACE(sorted ? "sorted" : "unsorted");
    int32_t index = -2;
    EXPECT_EQ(registry.FindClass("cbricklayout", &index), layout);
    EXPECT_EQ(index, registry.IndexOf(layout));
    EXPECT_EQ(registry.FindClass("BrickLayout"), layout);
    EXPECT_EQ(registry.FindClass("bricklayout"), layout);
    EXPECT_EQ(registry.FindClass("CBrickPlugInWait"), renamed);
    // The retry with a "C" in front covers former names too: "BrickPlugInWait" becomes
    // "CBrickPlugInWait", which belongs to the renamed class.
    EXPECT_EQ(registry.FindClass("BrickPlugInWait"), renamed);
    // A name that starts with "C" is not retried with another "C".
    EXPECT_EQ(registry.FindClass("Commercial", &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(registry.FindClass("CCommercial"), commercial);
    EXPECT_EQ(registry.FindClass(""), nullptr);
    EXPECT_EQ(registry.FindClass(nullptr), nullptr);
  }
}

TEST(ClassRegistry, FormerNamesOfSeveralClassesLastRegisteredWins) {
  LocalRegistry registry;
  CClassInfo* older = MakeRecord("CScriptPositionNamedObject", 0.0f);
  CClassInfo* newer = MakeRecord("CScriptPlaceNamedObject", 0.0f);
  older->AddOldName("CScriptPositionNammedObject");
  newer->AddOldName("CScriptPositionNammedObject");
  registry.Register(older);
  registry.Register(newer);
  int32_t index = -2;
  EXPECT_EQ(registry.FindClass("CScriptPositionNammedObject", &index), newer);
  // Records are appended, so index 1 is the second one registered.
  EXPECT_EQ(index, 1);
  // A class's own name comes before any former name.
  CClassInfo* clash = MakeRecord("CScriptPositionNammedObject", 0.0f);
  EXPECT_FALSE(registry.Register(clash)) << "its name is taken as a former name with an equal signature";
}

TEST(ClassRegistry, SortThenLaterRegistrationFallsBackToTheScan) {
  LocalRegistry registry;
  CClassInfo* b = MakeRecord("CBeta", 0.0f);
  // The small "c" shows that sorting ignores case; by character codes this name would come after
  // "CGamma".
  CClassInfo* a = MakeRecord("calpha", 0.0f);
  CClassInfo* g = MakeRecord("CGamma", 0.0f);
  registry.Register(g);
  registry.Register(b);
  registry.Register(a);
  registry.Sort();
  EXPECT_TRUE(registry.IsSorted());
  EXPECT_EQ(registry.GetAt(0), a);
  EXPECT_EQ(registry.GetAt(1), b);
  EXPECT_EQ(registry.GetAt(2), g);
  EXPECT_EQ(registry.GetAt(3), nullptr);

  CClassInfo* late = MakeRecord("CAardvark", 0.0f);  // sorts first, appended last
  EXPECT_TRUE(registry.Register(late));
  // Appending breaks the order, so the flag must drop; a search that relied on the order could
  // then miss records.
  EXPECT_FALSE(registry.IsSorted());
  EXPECT_EQ(registry.FindClass("Aardvark"), late);
  EXPECT_EQ(registry.FindClass("CGamma"), g);

  // Position 0 still holds "calpha", since the late record went to the end. Removing it moves the
  // others down, which leaves "CBeta" first and 4 - 1 = 3 records.
  registry.RemoveAt(0);
  EXPECT_EQ(registry.GetCount(), 3u);
  EXPECT_EQ(registry.GetAt(0), b);
}

TEST(ClassRegistry, CreateObjectMakesAnInstanceOfTheNamedClass) {
  RegisterTestClasses();
  CObject* object = CClassRegistry::GetInstance().CreateObject("TestLeft");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetClassInfo(), CTestLeft::SGetClassInfo());
  EXPECT_TRUE(object->IsKindOf(CTestBase::SGetClassInfo()));
  // The caller owns what CreateObject returns.
  delete object;
}

class BadClassReport : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    // Boxes left by earlier tests are thrown away, because CreateExpectingExit counts on finding
    // exactly one.
    platform::TakeCapturedBoxes();
    platform::SetExitInterceptor(ThrowingInterceptor);
  }
  // Without this, a fatal exit in a later test would throw an exception that nothing there
  // expects.
  void TearDown() override { platform::SetExitInterceptor(nullptr); }

  // Runs CreateObject, expecting the fatal exit; returns the one box shown.
  platform::CapturedBox CreateExpectingExit(const char* name) {
    // If CreateObject returns, the code stays 0 and the check for -1 fails as well.
    int code = 0;
    try {
      CClassRegistry::GetInstance().CreateObject(name);
      ADD_FAILURE() << "CreateObject returned for " << name;
    } catch (const ExitCalled& e) {
      code = e.code;
    }
    EXPECT_EQ(code, -1);
    std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    // EXPECT_EQ does not stop the test, so an empty list must be caught here before its first
    // element is read.
    return boxes.empty() ? platform::CapturedBox{} : boxes[0];
  }
};

TEST_F(BadClassReport, UnknownClassDuringALoad) {
  CurrentReferrerName().AssignText("Data/Rounds/Start.txt");
  platform::CapturedBox box = CreateExpectingExit("CBrickLayot");
  EXPECT_EQ(box.kind, platform::BoxKind::Error);
  EXPECT_EQ(box.caption, std::string(FatalReportCaption("FATAL ERROR!").GetText()));
  // The whole text is compared, so a change to the wording, blanks or line ends of the report must
  // be repeated here.
  EXPECT_EQ(box.text,
            "Tried to use a class named \"CBrickLayot\" but there is no class with that name."
            "  The bad class name is used in the file \"Data/Rounds/Start.txt\""
            "\r\n\r\nIt is possible that a newer version of \"Data/Rounds/Start.txt\" requires a newer version of "
            "the executable.  First try getting the latest executable from SourceSafe.  If that does not fix the "
            "problem, the new executable has not been built yet, and whoever changed \"Data/Rounds/Start.txt\" "
            "should undo the change until it has been."
            "\r\n\r\nThis error could also mean that you (or some one else) manually edited "
            "\"Data/Rounds/Start.txt\" and accidentally typed \"CBrickLayot\" when you ment to type something else."
            "\r\n\r\nIt is also possible that \"Data/Rounds/Start.txt\" was copied from another game that uses the "
            "class \"CBrickLayot\" in a way that makes the file incompatible with this game (for example, a data "
            "file copied from another game's data folder into this game's data folder)."
            "\r\n\r\nFinally, if this project is using the Quillmora libs and the class in question is not "
            "referenced anywhere in the code then it will not be linked in. This can be fixed by adding a "
            "SGetClassInfo() call on that class at some point in the application.");
}

TEST_F(BadClassReport, AbstractClassAndUnknownLocation) {
  // The referrer name is shared and may still hold the file of an earlier test, so it is cleared
  // to get the unknown location.
  CurrentReferrerName().Empty();
  // The class is found although the case differs, since the report calls it abstract and not
  // missing, but the name is quoted as it was asked for.
  platform::CapturedBox box = CreateExpectingExit("cclassthatcannotbeconstructedorderivedfrom");
  const std::string start =
      "Tried to use a class named \"cclassthatcannotbeconstructedorderivedfrom\" but that class is an Abstract Base "
      "Class (ABC) and can not be used.  Problem originates in an unknown location.\r\n\r\n";
  EXPECT_EQ(box.text.substr(0, start.size()), start);

  CurrentReferrerName().AssignText("Program.EXE");
  box = CreateExpectingExit("CObject");
  EXPECT_NE(box.text.find("that class is an Abstract Base Class (ABC)"), std::string::npos);
  EXPECT_NE(box.text.find("  The bad class name is used in the file \"Program.EXE\"\r\n\r\n"), std::string::npos);
}

// Every registered class that can be created is created, reset, cloned and
// compared; names are unique within each class chain, and inherited
// descriptors sit where the base has them.
TEST(ClassRegistry, EveryRegisteredClassIsSound) {
  RegisterTestClasses();
  CClassRegistry& registry = CClassRegistry::GetInstance();
  // An empty registry would let the loop below pass without checking anything.
  ASSERT_GE(registry.GetCount(), 6u);
  for (uint32_t i = 0; i < registry.GetCount(); ++i) {
    CClassInfo* info = registry.GetAt(i);
    SCOPED_TRACE(info->GetName());

    std::set<std::string> names;
    for (uint32_t p = 0; p < info->GetCount(); ++p) {
      // Property lookup ignores case, so two names that differ only in case would count as the
      // same key.
      CString lower(info->GetProperty(p)->GetName());
      lower.MakeLower();
      EXPECT_TRUE(names.insert(lower.GetText()).second) << "duplicate property " << lower.GetText();
    }
    if (CClassInfo* base = info->GetBase()) {
      // The loop below reads both records up to the base's count, so a mismatch must stop the test
      // first.
      ASSERT_EQ(info->GetInheritedCount(), base->GetCount());
      for (uint32_t p = 0; p < base->GetCount(); ++p) {
        EXPECT_STREQ(info->GetProperty(p)->GetName(), base->GetProperty(p)->GetName());
        EXPECT_EQ(info->GetProperty(p)->GetFieldOffset(), base->GetProperty(p)->GetFieldOffset());
      }
    }
    EXPECT_EQ(registry.FindClass(info->GetName()), info);

    // CreateObject ends the program for an abstract class, and no interceptor is set in this test.
    if (info->IsAbstract() || !info->CanCreate()) continue;
    CObject* object = registry.CreateObject(info->GetName());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassInfo(), info);
    EXPECT_EQ(object->GetInstanceSize(), info->GetInstanceSize());
    object->ResetToDefaults();
    CObject* copy = object->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClassInfo(), info);
    EXPECT_TRUE(copy->IsEqual(*object));
    delete copy;
    delete object;

    CObject* many = info->CreateArray(3);
    ASSERT_NE(many, nullptr);
    // The array must go back to the record that made it: delete[] through a CObject pointer is
    // undefined when the elements are of a derived class.
    info->DeleteArray(many);
  }
}

}  // namespace
