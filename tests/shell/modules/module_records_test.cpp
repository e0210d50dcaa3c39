/*
 * Tests the module records through the class registry, their defaults, a save and reload, and the
 * stamping of the running program's version onto its own record. The fixture registers the classes
 * first, because creating them by name depends on it. The stamping tests make a temporary folder
 * current, since the catalog is set up from the relative path "Resources", and clear that global
 * catalog before they end.
 */
#include "shell/modules/module_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text/localization.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/array_properties.h"
#include "platform/filesystem/fs.h"
#include "shell/shell_catalogs.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Makes a folder current for one scope.
class ScopedCwd {
 public:
  // The old folder is read in the initializer, before the body changes it, so the destructor can
  // go back.
  explicit ScopedCwd(const std::string& folder) : old_(platform::GetCurrentFolder()) {
    platform::SetCurrentFolder(folder);
  }
  ~ScopedCwd() { platform::SetCurrentFolder(old_); }

 private:
  std::string old_;
};

class ModuleRecords : public testing::Test {
 protected:
  void SetUp() override { RegisterAllClasses(); }
};

TEST_F(ModuleRecords, ClassesAreRegisteredCreatableWithTheirPropertiesInOrder) {
  struct Case {
    const char* className;
    std::vector<std::string> properties;
  };
  const Case cases[] = {
      {"CModuleInfo", {"Module Display Name", "Build Number", "Display Version Number"}},
      {"CModuleVersionInfo", {"Module Name", "Download URL", "Module Info"}},
      {"CDownloadableModuleList", {"Last Updated Date", "Version Info"}},
  };
  for (const Case& c : cases) {
    // Looked up by name, as a file being loaded would need it.
    CClassInfo* info = CClassRegistry::GetInstance().FindClass(c.className);
    ASSERT_NE(info, nullptr) << c.className;
    // Compares the direct base, so a class put in between would fail here.
    EXPECT_EQ(info->GetBase(), CObject::SGetClassInfo()) << c.className;
    std::unique_ptr<CObject> object(info->Create());
    ASSERT_NE(object, nullptr) << c.className;
    // Its own properties follow the ones every object inherits.
    const uint32_t first = info->GetInheritedCount();
    // Own properties are the total less the inherited ones: three for CModuleInfo, at first to
    // first + 2. Asserting the count keeps the loop below within range.
    ASSERT_EQ(info->GetCount() - first, c.properties.size()) << c.className;
    for (size_t i = 0; i < c.properties.size(); ++i)
      EXPECT_STREQ(info->GetProperty(first + static_cast<uint32_t>(i))->GetName(), c.properties[i].c_str())
          << c.className;
  }
}

TEST_F(ModuleRecords, DefaultsAfterReset) {
  CModuleInfo info;
  // The values are checked after an explicit reset, not straight after construction.
  info.ResetToDefaults();
  EXPECT_STREQ(info.m_DisplayName.GetText(), "The Game");
  EXPECT_EQ(info.m_BuildNumber, 1);
  EXPECT_STREQ(info.m_DisplayVersion.GetText(), "1.0");

  CModuleVersionInfo version;
  version.ResetToDefaults();
  EXPECT_STREQ(version.m_ModuleName, "game");
  // Asserted because the std::string built from it below must not be given null.
  ASSERT_NE(version.m_DownloadUrl, nullptr);
  EXPECT_TRUE(std::string(version.m_DownloadUrl).starts_with("https://"));
  EXPECT_TRUE(std::string(version.m_DownloadUrl).ends_with("/downloads/module.zip"));
  // Resetting the version record must reset the module record inside it too.
  EXPECT_EQ(version.m_ModuleInfo.m_BuildNumber, 1);
  EXPECT_STREQ(version.m_ModuleInfo.m_DisplayName.GetText(), "The Game");

  CDownloadableModuleList list;
  list.ResetToDefaults();
  EXPECT_STREQ(list.m_LastUpdatedDate, "Sep 26, 2001");
  EXPECT_EQ(list.m_Info.GetCount(), 0u);
}

TEST_F(ModuleRecords, ListWithTwoVersionsSavesAndReadsBackWhole) {
  testsupport::TempDir dir;
  const std::string path = dir / "Modules.txt";
  {
    // The list lives in an inner block and is destroyed before the file is read, so what comes
    // back can only be from the file.
    std::unique_ptr<CObject> made(CClassRegistry::GetInstance().FindClass("CDownloadableModuleList")->Create());
    auto* list = static_cast<CDownloadableModuleList*>(made.get());
    list->ResetToDefaults();
    auto* property = static_cast<CObjectArrayProperty*>(list->GetClassInfo()->FindProperty("Version Info"));
    ASSERT_NE(property, nullptr);
    // Sizes the array through its property. The new elements arrive with their defaults, which the
    // checks after loading rely on.
    property->SetCount(list, 2);
    ASSERT_EQ(list->m_Info.GetCount(), 2u);
    // Taken after the count is set, since resizing an array can move its elements.
    CModuleVersionInfo& first = list->m_Info[0];
    first.m_ModuleInfo.m_DisplayName.AssignText("Base Game");
    first.m_ModuleInfo.m_BuildNumber = 21;
    CModuleVersionInfo& second = list->m_Info[1];
    // The name is a C string the record owns on the malloc heap, so the old one is freed and the
    // new one made with strdup.
    std::free(second.m_ModuleName);
    second.m_ModuleName = strdup("islands");
    second.m_ModuleInfo.m_DisplayName.AssignText("Islands");
    second.m_ModuleInfo.m_BuildNumber = 3;
    second.m_ModuleInfo.m_DisplayVersion.AssignText("2.0");
    ASSERT_TRUE(list->SaveToFile(path.c_str(), 0));
  }
  std::unique_ptr<CObject> loaded(LoadObjectFromFile(path.c_str(), 0, false));
  ASSERT_NE(loaded, nullptr);
  // The exact class is confirmed first, because the static_cast below checks nothing.
  ASSERT_EQ(loaded->GetClassInfo(), CDownloadableModuleList::SGetClassInfo());
  auto* list = static_cast<CDownloadableModuleList*>(loaded.get());
  EXPECT_STREQ(list->m_LastUpdatedDate, "Sep 26, 2001");
  ASSERT_EQ(list->m_Info.GetCount(), 2u);
  // Never assigned above, so this is the default surviving the save; the first record's "1.0" and
  // the second's address are further such cases.
  EXPECT_STREQ(list->m_Info[0].m_ModuleName, "game");
  EXPECT_STREQ(list->m_Info[0].m_ModuleInfo.m_DisplayName.GetText(), "Base Game");
  EXPECT_EQ(list->m_Info[0].m_ModuleInfo.m_BuildNumber, 21);
  EXPECT_STREQ(list->m_Info[0].m_ModuleInfo.m_DisplayVersion.GetText(), "1.0");
  EXPECT_STREQ(list->m_Info[1].m_ModuleName, "islands");
  EXPECT_STREQ(list->m_Info[1].m_DownloadUrl, kDefaultModuleDownloadUrl);
  EXPECT_STREQ(list->m_Info[1].m_ModuleInfo.m_DisplayName.GetText(), "Islands");
  EXPECT_EQ(list->m_Info[1].m_ModuleInfo.m_BuildNumber, 3);
  EXPECT_STREQ(list->m_Info[1].m_ModuleInfo.m_DisplayVersion.GetText(), "2.0");
}

TEST_F(ModuleRecords, TheGameDescribesTheRunningProgramWhateverItsFileSays) {
  testsupport::TempDir dir;
  // Build 7 and "0.5 Beta" differ from the running program's values, so a stamp that did nothing
  // would be noticed.
  dir.WriteFile("Resources/TheGame.modinfo",
                "CModuleInfo\r\n{\r\n\tModule Display Name=Old Game\r\n\tBuild Number=7\r\n"
                "\tDisplay Version Number=0.5 Beta\r\n}\r\n");
  // Declared after the temporary folder and so destroyed before it: the process has left the
  // folder by the time it goes.
  ScopedCwd cwd(dir.path());
  GetModuleInfoList().Setup("Module Info", "Resources", 0);
  CModuleInfo* game = StampRunningModuleInfo();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->m_BuildNumber, 19);
  EXPECT_STREQ(game->m_DisplayVersion.GetText(), "1.0 Build 19");
  // Stamping replaces the build number and version but keeps the display name from the file.
  EXPECT_STREQ(game->m_DisplayName.GetText(), "Old Game");
  CString version;
  GetVersionText(version);
  EXPECT_STREQ(game->m_DisplayVersion.GetText(), version.GetText());
  GetModuleInfoList().Clear();
}

TEST_F(ModuleRecords, WithoutTheGameStartUpEndsWithTheNotFoundReport) {
  testsupport::TempDir dir;
  // Another record is present, so the catalog is not empty and the report is about the missing
  // name.
  dir.WriteFile("Resources/Other.modinfo", "CModuleInfo\r\n{\r\n}\r\n");
  ScopedCwd cwd(dir.path());
  GetModuleInfoList().Setup("Module Info", "Resources", 0);
  // The capture lets the test go on after the fatal end, with the exit code, caption and text to
  // look at.
  testsupport::FatalReport report = testsupport::CaptureFatal([] { StampRunningModuleInfo(); });
  EXPECT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_NE(report.caption.find("Fatal Not Found Error"), std::string::npos) << report.caption;
  EXPECT_NE(report.text.find("TheGame"), std::string::npos) << report.text;
  // Still needed after the captured exit, as the catalog holds the other record.
  GetModuleInfoList().Clear();
}

}  // namespace
