// CAssetPreview: a small picture of one catalog item that an asset browser
// shows beside the item's name (a font's letter, a picture with its
// overlays, a playing sequence).
//
// Model
// - A preview belongs to one entry (catalog, index) and lives as long as the
//   browser shows it; a preview made for an object directly has no catalog
//   (null) and index 0. The browser updates it with the seconds elapsed since
//   the last update and draws it at a point of its own frame; GetBounds
//   tells the browser how large it is (relative to the point).
// - The catalog makes its previews through its preview factory
//   (CVirtualArrayOfBase::GetPreviewFactory).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/frame/rect.h"

class CFrameInterface;
class CVirtualArrayOfBase;

class CAssetPreview {
 public:
  CAssetPreview(CVirtualArrayOfBase& catalog, int32_t index) : m_Catalog(&catalog), m_Index(index) {}
  CAssetPreview() = default;
  virtual ~CAssetPreview() = default;
  CAssetPreview(const CAssetPreview&) = delete;
  CAssetPreview& operator=(const CAssetPreview&) = delete;

  // Draws the preview with its origin at (x, y) of the frame.
  virtual void Draw(CFrameInterface& frame, int32_t x, int32_t y) = 0;
  virtual void Update(float elapsedSeconds) {}
  // A click at a point relative to the origin; true when the preview took it.
  virtual bool Click(uint32_t flags, int32_t x, int32_t y) { return false; }
  // The preview's rectangle relative to its origin; `out` stays as it was
  // when the preview has nothing to show.
  virtual void GetBounds(Rect* out) = 0;

  // Null for a preview without a catalog.
  CVirtualArrayOfBase* GetCatalog() const { return m_Catalog; }
  int32_t GetIndex() const { return m_Index; }

 protected:
  CVirtualArrayOfBase* m_Catalog = nullptr;
  int32_t m_Index = 0;
};
