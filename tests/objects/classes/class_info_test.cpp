/*
 * Checks class records and their property descriptors: how a path splits, when a value is written
 * as text, what a signature adds up to, and how names and properties are found. Records come from
 * the SGetClassInfo getters of the test classes, or bare from MakeRecord when only a name, version
 * or base matters. Both kinds live in the current objects context. The property search keeps one
 * hint for all records, so the order of the FindProperty calls matters wherever that hint is read.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "objects/objects_context.h"
#include "tests/objects/support/test_classes.h"

namespace {

// A record built straight from a definition, owned by the current objects
// context like every other record.
CClassInfo* MakeRecord(const char* name, float version = 0.0f, ClassGetter base = &CObject::SGetClassInfo) {
  // The values go in by position, so a change to the order of the Definition's fields must be
  // repeated here. The fifth is the abstract flag; the four nulls leave the rest unset.
  CClassInfo::Definition d{name, version, base, 16, false, nullptr, nullptr, nullptr, nullptr};
  return CObjectsContext::Current().m_Classes.records.Build(nullptr, d);
}

TEST(Property, PathSplitsAtTheFirstSlashIntoCategoryAndName) {
  struct Case {
    const char* path;
    const char* category;
    const char* name;
  } cases[] = {
      {"Power-Ups/Disallowed Power-Ups", "Power-Ups", "Disallowed Power-Ups"},
      {"Debug/Next/Action Index", "Debug", "Next/Action Index"},
      {"Name", "", "Name"},
      {"/Leading", "", "Leading"},
      {"", "", ""},
  };
  // "Debug/Next/Action Index" is cut once, so its name keeps the second slash. With no slash the
  // category is empty; with a leading slash it is empty too, and the slash itself is dropped.
  for (const Case& c : cases) {
    CTestIntProperty p(c.path, 8, 4, EDIT_EDITABLE, 0);
    EXPECT_STREQ(p.GetCategory().GetText(), c.category) << c.path;
    EXPECT_STREQ(p.GetName(), c.name) << c.path;
  }
}

TEST(Property, FreshDescriptorFlagsAndTextWriteRule) {
  CTestBase object;
  object.ResetToDefaults();
  CProperty* count = CTestBase::SGetClassInfo()->FindProperty("Count");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->GetAlwaysWrite());
  EXPECT_FALSE(count->GetOmitDefault());
  EXPECT_TRUE(count->IsSavedInText() && count->IsSavedInBinary() && count->IsSavedInObjectFiles());
  EXPECT_EQ(count->GetElementOffset(), count->GetFieldOffset());
  EXPECT_EQ(count->GetElementSize(), 4);

  // A default value is written unless the descriptor omits defaults.
  std::unique_ptr<CProperty> copy(count->Clone());
  EXPECT_TRUE(copy->ShouldWriteText(&object));
  // The flag is changed on the clone because the found descriptor belongs to the shared class
  // record, where other users of CTestBase would see the change.
  copy->SetOmitDefault(true);
  EXPECT_FALSE(copy->ShouldWriteText(&object));
  object.m_Count = 6;
  EXPECT_TRUE(copy->ShouldWriteText(&object));

  // A descriptor without a name is never written.
  CTestIntProperty nameless("Stats/", 8, 4, EDIT_EDITABLE, 0);
  // Nothing follows the slash in "Stats/", so the whole text goes to the category and the name is
  // left empty.
  EXPECT_FALSE(nameless.ShouldWriteText(&object));
}

// The expected numbers fit one sum: the version, plus 7 for each property the class declares
// itself, plus three times the signature of the base. CTestRight declares two, so 1 + 14 + 3 * 36
// = 123. A change to a base therefore changes the signatures of the classes below it as well.
// Whole numbers this small are exact in a float, so plain equality is enough.
TEST(ClassInfo, Signatures) {
  EXPECT_EQ(CObject::SGetClassInfo()->GetSignature(), 7.0f);
  EXPECT_EQ(CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo()->GetSignature(), 21.0f);
  EXPECT_EQ(CTestBase::SGetClassInfo()->GetSignature(), 36.0f);
  EXPECT_EQ(CTestEmpty::SGetClassInfo()->GetSignature(), 23.0f);
  EXPECT_EQ(CTestLeft::SGetClassInfo()->GetSignature(), 1.0f + 7.0f + 3.0f * 36.0f);
  EXPECT_EQ(CTestRight::SGetClassInfo()->GetSignature(), 1.0f + 14.0f + 3.0f * 36.0f);
}

TEST(ClassInfo, RootAndPlaceholderRecords) {
  CClassInfo* root = CObject::SGetClassInfo();
  EXPECT_STREQ(root->GetName(), "CObject");
  EXPECT_EQ(root->GetBase(), nullptr);
  EXPECT_TRUE(root->IsAbstract());
  EXPECT_FALSE(root->CanCreate());
  ASSERT_EQ(root->GetCount(), 1u);
  EXPECT_STREQ(root->GetProperty(0)->GetName(), "Dynamic Properties");
  EXPECT_STREQ(root->GetCategory().GetText(), "Miscellaneous");

  CClassInfo* none = CClassThatCanNotBeConstructedOrDerivedFrom::SGetClassInfo();
  EXPECT_EQ(none->GetBase(), root);
  EXPECT_TRUE(none->IsAbstract());
  // Asking the record itself gives null for an abstract class; the fatal report comes only from
  // CreateObject of the registry.
  EXPECT_EQ(none->Create(), nullptr);
  // Both counts are 1: the descriptor taken over from CObject, and none of its own.
  EXPECT_EQ(none->GetCount(), 1u);
  EXPECT_EQ(none->GetInheritedCount(), 1u);
}

TEST(ClassInfo, DescriptorsInheritedFirstAsClones) {
  CClassInfo* base = CTestBase::SGetClassInfo();
  CClassInfo* right = CTestRight::SGetClassInfo();
  ASSERT_EQ(right->GetCount(), 5u);
  EXPECT_EQ(right->GetInheritedCount(), 3u);
  const char* names[] = {"Dynamic Properties", "Count", "Size", "Right", "Extra"};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_STREQ(right->GetItemName(i), names[i]);
  // Index 5 is one past the last item and is answered with null.
  EXPECT_EQ(right->GetItemName(5), nullptr);
  // Inherited descriptors keep their positions, so index i names the same field in both records
  // and the pairs can be compared directly.
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_NE(right->GetProperty(i), base->GetProperty(i)) << "inherited descriptors are clones";
    EXPECT_EQ(right->GetProperty(i)->GetFieldOffset(), base->GetProperty(i)->GetFieldOffset());
  }
  // Category: inherited from the base's path, "Miscellaneous" at the root.
  EXPECT_STREQ(base->GetCategory().GetText(), "Internal");
  EXPECT_STREQ(right->GetCategory().GetText(), "Internal");
  EXPECT_STREQ(CTestEmpty::SGetClassInfo()->GetCategory().GetText(), "Miscellaneous");
  // The base lists the records built on it.
  bool listed = false;
  // Other records, such as CTestLeft, are built on the same base, so the list is searched instead
  // of expecting a fixed position.
  for (uint32_t i = 0; i < base->GetDerivedCount(); ++i) listed |= base->GetDerived(i) == right;
  EXPECT_TRUE(listed);
}

TEST(ClassInfo, GetterAnswersTheRecordWhileItsPropertiesAreDeclared) {
  // A properties function that asks for its own class gets the record under
  // construction, not a second one.
  struct Probe : CObject {
    static CClassInfo* SGetClassInfo() {
      return classinfo_detail::Resolve<Probe>(&Probe::SGetClassInfo, "CProbe", 0.0f, &CObject::SGetClassInfo, true,
                                              false);
    }
    static void DeclareProperties(CClassInfo& info) {
      // This runs while the outer SGetClassInfo() call is still building. The record must already
      // be known under its getter by now, or the inner call would start another build and come
      // back here without end.
      EXPECT_EQ(SGetClassInfo(), &info);
      EXPECT_STREQ(info.GetName(), "CProbe");
    }
  };
  EXPECT_EQ(FindClassRecord(&Probe::SGetClassInfo), nullptr);
  CClassInfo* probe = Probe::SGetClassInfo();
  EXPECT_EQ(FindClassRecord(&Probe::SGetClassInfo), probe);
  // The count is taken after the first build, so an unchanged count shows that the next call only
  // looked the record up.
  uint32_t built = CObjectsContext::Current().m_Classes.records.GetCount();
  EXPECT_EQ(Probe::SGetClassInfo(), probe);
  EXPECT_EQ(CObjectsContext::Current().m_Classes.records.GetCount(), built) << "built once";
}

TEST(ClassInfo, IsDerivedFrom) {
  CClassInfo* root = CObject::SGetClassInfo();
  CClassInfo* base = CTestBase::SGetClassInfo();
  CClassInfo* left = CTestLeft::SGetClassInfo();
  // Null is accepted as a base, and a class counts as derived from itself. A caller that needs a
  // true subclass must also compare the two records.
  EXPECT_TRUE(left->IsDerivedFrom(nullptr));
  EXPECT_TRUE(left->IsDerivedFrom(left));
  EXPECT_TRUE(left->IsDerivedFrom(base));
  EXPECT_TRUE(left->IsDerivedFrom(root));
  EXPECT_FALSE(base->IsDerivedFrom(left));
  EXPECT_FALSE(left->IsDerivedFrom(CTestRight::SGetClassInfo()));
}

TEST(ClassInfo, ShortAndDisplayNames) {
  struct Case {
    const char* name;
    const char* word;
    const char* shortName;
    const char* display;
  } cases[] = {
      {"CBrickStyleSheetTeleporter", nullptr, "BrickStyleSheetTeleporter", "Brick Style Sheet Teleporter"},
      {"CActionPlaySound", "Action", "ActionPlaySound", "Play Sound"},
      {"CBallAI", nullptr, "BallAI", "Ball A I"},
      {"CSoundACTION", "action", "SoundACTION", "Sound"},          // a suffix goes, case ignored
      {"CActionSound", "action", "ActionSound", "Action Sound"},  // not a suffix: exact case only
      {"CAction", "Action", "Action", "Action"},                  // the whole name stays
      {"Cobbler", nullptr, "Cobbler", "Cobbler"},
      {"C", nullptr, "C", "C"},
      {"C9Lives", nullptr, "C9Lives", "C9 Lives"},
  };
  // The short name loses its "C" only before a capital, so "Cobbler" and "C9Lives" stay whole. The
  // display name puts a blank before each later capital, which is why "BallAI" becomes "Ball A I".
  for (const Case& c : cases) {
    CClassInfo* info = MakeRecord(c.name);
    EXPECT_STREQ(info->GetShortName(), c.shortName) << c.name;
    CString display;
    EXPECT_STREQ(info->GetDisplayName(display, c.word).GetText(), c.display) << c.name;
  }

  // An explicit display name gets no blanks, but still loses the word.
  CClassInfo* named = MakeRecord("CActionNamed");
  named->SetDisplayName("ActionMultiWordName");
  CString display;
  EXPECT_STREQ(named->GetDisplayName(display).GetText(), "ActionMultiWordName");
  EXPECT_STREQ(named->GetDisplayName(display, "Action").GetText(), "MultiWordName");
}

TEST(ClassInfo, FindPropertyWithSharedHintAndFormerNames) {
  CClassInfo* right = CTestRight::SGetClassInfo();
  // Neither a hit nor a miss gives -2, so an index that was left unwritten would show.
  int32_t index = -2;

  // In written order each key hits the hint.
  EXPECT_EQ(right->FindProperty("count", &index), right->GetProperty(1));
  EXPECT_EQ(index, 1);
  // The hint is the position after the last hit, here 1 + 1, where the next key in written order
  // is expected.
  EXPECT_EQ(CClassInfo::GetFindHint(), 2u);
  EXPECT_EQ(right->FindProperty("SIZE", &index), right->GetProperty(2));
  EXPECT_EQ(CClassInfo::GetFindHint(), 3u);

  // Out of order: found by the scan, hint after it.
  EXPECT_EQ(right->FindProperty("Dynamic Properties", &index), right->GetProperty(0));
  EXPECT_EQ(CClassInfo::GetFindHint(), 1u);

  // A former name is found but leaves the hint alone.
  EXPECT_EQ(right->FindProperty("number", &index), right->GetProperty(1));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(CClassInfo::GetFindHint(), 1u);

  EXPECT_EQ(right->FindProperty("Nothing", &index), nullptr);
  // A miss overwrites the index with -1; the value of an earlier hit does not survive.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(right->FindPropertyByOffset(right->GetProperty(3)->GetFieldOffset()), right->GetProperty(3));
  EXPECT_EQ(right->FindPropertyAccepting("Right"), nullptr);

  // A hint beyond a smaller record starts again at 0.
  CClassInfo* empty = CTestEmpty::SGetClassInfo();
  right->FindProperty("Extra");
  EXPECT_EQ(CClassInfo::GetFindHint(), 5u);
  EXPECT_EQ(empty->FindProperty("Dynamic Properties", &index), empty->GetProperty(0));
  EXPECT_EQ(index, 0);
}

TEST(ClassInfo, FormerAndIgnoredNames) {
  CClassInfo* right = CTestRight::SGetClassInfo();
  EXPECT_TRUE(right->HasOldName("ctestrightformer"));
  // The present name is not a former one, so a caller looking for either must check both.
  EXPECT_FALSE(right->HasOldName("CTestRight"));
  // Ignored names of a base count for every derived class.
  EXPECT_TRUE(right->IsIgnoredPropertyName("QUALITY"));
  // CTestEmpty shares only CObject with CTestBase, so the names ignored there do not reach it.
  EXPECT_FALSE(CTestEmpty::SGetClassInfo()->IsIgnoredPropertyName("Quality"));
}

TEST(ClassInfo, DynamicPropertiesReachEveryClassBuiltBeforeOrAfter) {
  CClassInfo* before = CTestLeft::SGetClassInfo();  // built before the property is added
  CProperty* note = TestNoteProperty();
  EXPECT_TRUE(note->IsDynamic());
  EXPECT_STREQ(note->GetHelpText().GetText(), "A number kept with any object.");
  // The very same descriptor comes back here and for the later class, unlike inherited
  // descriptors, which are cloned for each record.
  EXPECT_EQ(before->GetPropertyList()->Find("test note"), note);
  EXPECT_EQ(before->GetPropertyList()->Find("NOTE"), note) << "by former name";
  CClassInfo* after = MakeRecord("CBuiltAfterTheNote", 0.0f, &CTestBase::SGetClassInfo);
  EXPECT_EQ(after->GetPropertyList()->Find("Test Note"), note);
  EXPECT_TRUE(AllDynamicProperties().Contains(note));
  EXPECT_EQ(before->GetPropertyList()->Find("Unknown"), nullptr);
}

}  // namespace
