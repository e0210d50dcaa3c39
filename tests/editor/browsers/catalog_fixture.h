// What the list and dependency browser tests share: three small catalogs
// entered in each test's catalog registry, and objects that refer to items
// of them.
//
//   "Test Sounds"  names only: "!None", "Bang", "Loops/Hum" (no objects,
//                  no folder tree: a flat list)
//   "Test Things"  CBrowserTestThing objects with a folder tree:
//                  "Crate", "Doors/Blue Door", "Doors/Red Door"; it makes
//                  new item files (kind "Thing") below a folder on disk
//   "Test Crates"  CBrowserTestThing objects, flat: "Small", "Large"
//
// "Test Things" is entered a second time under "Test Things Again", as a
// catalog can be. CBrowserTestThing refers to a sound ("Sound"), a thing
// ("Next"), an item of an unregistered list ("Colour") and, through its
// embedded CBrowserTestPart "Inner", a sound again ("Echo"). Every
// reference starts at -1 (no item); tests set what they need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/listings/folder_tree.h"
#include "objects/catalogs/item_usage.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/classes/object.h"
#include "tests/editor/support/editor_fixture.h"
#include "tests/support/temp_dir.h"

class CBrowserTestPart : public CObject {
  DECLARE_CLASS_INFO(CBrowserTestPart)
 public:
  int32_t m_Echo = -1;  // "Echo": a sound
};

class CBrowserTestThing : public CObject {
  DECLARE_CLASS_INFO(CBrowserTestThing)
 public:
  int32_t m_Sound = -1;   // "Sound": a sound
  int32_t m_Next = -1;    // "Next": a thing
  int32_t m_Colour = -1;  // "Colour": an item of a list no registry knows
  CBrowserTestPart m_Inner;  // "Inner"
};

// A catalog held in memory; each fetch of an object is counted.
class CBrowserTestCatalog : public CVirtualArrayList {
 public:
  explicit CBrowserTestCatalog(const char* listName) : m_ListName(listName) {}

  // The items anew; with objects each gets a CBrowserTestThing, with a tree
  // the catalog answers a folder tree.
  void Reset(std::vector<std::string> names, bool objects, bool tree);
  CBrowserTestThing* Thing(uint32_t index) const;
  int32_t IndexOf(const std::string& name) const;
  // The folder new item files go below (empty: the catalog makes none).
  void SetNewFileFolder(const std::string& folder) { m_NewFileFolder = folder; }

  const char* GetItemName(uint32_t index) const override;
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_Names.size()); }
  CString& GetListName(CString& out) const override;
  bool HoldsObjects() const override { return m_HasObjects; }
  CObject* GetObject(uint32_t index) override;
  CVirtualArrayFolderTree* GetFolderTree() override { return m_Tree.get(); }
  CItemUsage& GetItemUsage(uint32_t index) override { return m_Usage; }
  CObject* GetItemObject(uint32_t index) override { return GetObject(index); }
  void UnloadItem(uint32_t index) override {}
  int32_t IndexOfObject(const CObject* object) override;
  CNewAssetFileInfo* MakeNewAssetFileInfo() override;
  int32_t AddItemForNewFile(CNewAssetFileInfo* info) override;

  std::vector<int> fetches;  // per item

 private:
  std::string m_ListName;
  std::vector<std::string> m_Names;
  std::vector<std::unique_ptr<CBrowserTestThing>> m_Objects;
  std::unique_ptr<CVirtualArrayFolderTree> m_Tree;
  bool m_HasObjects = false;
  std::string m_NewFileFolder;
  CItemUsage m_Usage;
};

CBrowserTestCatalog& TestSounds();
CBrowserTestCatalog& TestThings();
CBrowserTestCatalog& TestCrates();
// The list "Colour" refers to, entered in no registry.
CBrowserTestCatalog& TestColours();

namespace editortest {

class CatalogBrowserTest : public EditorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registry indexes of the catalogs (their first entries).
  static int32_t SoundsIndex();
  static int32_t ThingsIndex();
  static int32_t CratesIndex();

  // The event pump the scans run, counting its runs.
  static void CountingPump() { ++s_PumpRuns; }
  static int s_PumpRuns;

  testsupport::TempDir dir;
  std::string placementFile = dir / "Editor.ini";
};

}  // namespace editortest
