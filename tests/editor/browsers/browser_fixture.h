// What the browser tests share: a catalog of named items with folders whose
// items load when fetched (loads recorded in order), entered once in the
// registry of lists with a preview factory whose previews are 40 x 30
// pixels; and the editor fixture's root window, with the keyboard's Ctrl
// and Alt to hold.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/files/listings/folder_tree.h"
#include "graphics/previews/asset_preview.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "tests/editor/support/editor_fixture.h"

class CEditTestPart;
class CImageBrowser;

// An object with a reference to an item of the browser tests' list
// ("Pick"), registered by the browser fixture.
class CBrowseTestThing : public CObject {
  DECLARE_CLASS_INFO(CBrowseTestThing)
 public:
  int32_t m_Pick = 0;
};

namespace browsertest {

// A preview of a fixed size that counts its updates.
class SizedPreview : public CAssetPreview {
 public:
  SizedPreview(int32_t index, int32_t width, int32_t height) : m_Width(width), m_Height(height) { m_Index = index; }
  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  void Update(float seconds) override { ++updates; }
  void GetBounds(Rect* out) override { *out = Rect{0, 0, m_Width, m_Height}; }
  int updates = 0;

 private:
  int32_t m_Width;
  int32_t m_Height;
};

class BrowserTestList : public CVirtualArrayList {
 public:
  static constexpr int32_t kPreviewWidth = 40;
  static constexpr int32_t kPreviewHeight = 30;

  const char* GetItemName(uint32_t index) const override {
    return index < names.size() ? names[index].c_str() : nullptr;
  }
  CString& GetItemNameString(CString& out, uint32_t index) const override {
    out.AssignText(GetItemName(index));
    return out;
  }
  uint32_t GetCount() const override { return static_cast<uint32_t>(names.size()); }
  CString& GetListName(CString& out) const override;
  bool HoldsObjects() const override { return true; }
  CObject* GetObject(uint32_t index) override;
  bool IsItemLoaded(uint32_t index) const override { return index < loaded.size() && loaded[index]; }
  CVirtualArrayFolderTree* GetFolderTree() override { return tree.get(); }
  CItemUsage& GetItemUsage(uint32_t index) override { return usage; }
  CObject* GetItemObject(uint32_t index) override { return GetObject(index); }
  void UnloadItem(uint32_t index) override {}
  // With `newFiles`: a record for new items of the kind "Item".
  CNewAssetFileInfo* MakeNewAssetFileInfo() override;
  // Appends the record's location and name as a new item.
  int32_t AddItemForNewFile(CNewAssetFileInfo* info) override;

  // The items (none loaded), their objects and a new tree.
  void Reset(std::vector<std::string> itemNames);
  // Item index by name; -1 when missing.
  int32_t IndexOf(const std::string& name) const;

  std::vector<std::string> names;
  std::vector<bool> loaded;
  std::vector<std::unique_ptr<CEditTestPart>> objects;
  std::vector<int32_t> loads;  // item indexes in the order they loaded
  std::unique_ptr<CVirtualArrayFolderTree> tree;
  CItemUsage usage;
  bool newFiles = false;
};

// The list; BrowserTest enters it in each test's registry with
// MakeSizedPreview.
BrowserTestList& TestList();
CAssetPreview* MakeSizedPreview(CListModel* model, int32_t index);

class BrowserTest : public editortest::EditorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Holds or releases a key by scan code (Ctrl 29, Alt 56).
  static void Hold(int scanCode, bool held);
  // A left (0) or right (1) press and release at a screen point, through
  // the root window.
  void Click(int button, int32_t x, int32_t y);
  // The centre of a grid cell on the screen.
  static void CellCentre(CImageBrowser* grid, int cell, int32_t* x, int32_t* y);
  // Steps the root until the fake clock has moved by `ms`.
  void Advance(uint32_t ms);
};

}  // namespace browsertest
