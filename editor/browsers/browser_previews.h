// The asset previews the browsers make themselves, beside the ones the
// catalogs' preview factories give.
//
// Model
// - CPlainItemPreview: the preview of an item of a catalog without a
//   preview factory. It draws nothing and is 1000 pixels wide and 0 high,
//   so the image browser shows such items as full-width rows of names.
// - CFolderPreview: a folder of the browsed catalog, shown as the frame
//   "Parent Folder" or "Large Folder" of the "Frames" catalog with
//   "Transparent Mask". A missing frame draws nothing and has no bounds.
// - CNotLoadedPreview: the placeholder of an item that is not loaded yet: the
//   text "Not Loaded" in the font "Character Dialog" (else "Med Gold", else
//   the second font of the catalog), as wide as the text and as high as the
//   font's point size.
// - CSingleFramePreview: one frame, not owned, drawn with "Normal"; its
//   bounds are the frame's.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/lists/list_model.h"
#include "graphics/previews/asset_preview.h"
#include "objects/catalogs/virtual_array_registry.h"

class CFont;
class CFrame;

class CPlainItemPreview : public CAssetPreview {
 public:
  static constexpr int32_t kWidth = 1000;
  explicit CPlainItemPreview(int32_t index) { m_Index = index; }
  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override {}
  void GetBounds(Rect* out) override { *out = Rect{0, 0, kWidth, 0}; }
};

// The factory the browsers use for a catalog that has none of its own.
CAssetPreview* MakePlainItemPreview(CListModel* model, int32_t index);

class CFolderPreview : public CAssetPreview {
 public:
  static constexpr const char* kParentFolderFrame = "Parent Folder";
  static constexpr const char* kFolderFrame = "Large Folder";
  // The folder element of a folder tree; `parent` chooses the frame.
  CFolderPreview(ListElement folder, bool parent);

  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  void GetBounds(Rect* out) override;

  ListElement GetFolder() const { return m_Folder; }
  CFrame* GetFrame() const { return m_Frame; }

 private:
  ListElement m_Folder;
  CFrame* m_Frame = nullptr;  // the catalog's item, not owned
};

class CNotLoadedPreview : public CAssetPreview {
 public:
  static constexpr const char* kText = "Not Loaded";
  explicit CNotLoadedPreview(int32_t index);

  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  void GetBounds(Rect* out) override;

  CFont* GetFont() const { return m_Font; }

 private:
  CFont* m_Font = nullptr;  // the catalog's item, not owned
};

class CSingleFramePreview : public CAssetPreview {
 public:
  explicit CSingleFramePreview(CFrame* frame) : m_Frame(frame) {}

  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  // The frame's bounds; `out` stays as it was without a frame.
  void GetBounds(Rect* out) override;

  CFrame* GetFrame() const { return m_Frame; }

 private:
  CFrame* m_Frame;
};
