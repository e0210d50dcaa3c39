// The asset previews of the "Fonts" and "Frame Overlay Options" catalogs.
//
// Model
// - CFontPreview shows the font's glyph of "A" drawn with the font's blit
//   type. It takes the catalog's item of its index when it is made (the
//   catalog's get-item rule: an index past the end gives the first item),
//   except for index 0 when that entry's name contains "none" (letter case
//   ignored): such a preview shows nothing and has no bounds.
// - CFrameOverlayPreview shows the frame of the same name from the "Frames"
//   catalog (the first frame when there is none of that name) copied to a
//   frame of the screen depth with the item's overlays drawn on it, with no
//   text arguments. It rebuilds that copy when made and then whenever a
//   third of a second of updates has passed, so edits of the overlays show
//   soon; it draws the copy with "Normal".
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/previews/asset_preview.h"

class CFont;
class CFrame;
class CListModel;

class CFontPreview : public CAssetPreview {
 public:
  CFontPreview(CVirtualArrayOfBase& catalog, int32_t index);

  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  void GetBounds(Rect* out) override;

  CFont* GetFont() const { return m_Font; }

 private:
  CFont* m_Font = nullptr;  // the catalog's item, not owned
};

class CFrameOverlayPreview : public CAssetPreview {
 public:
  static constexpr float kRefreshSeconds = 0.33333f;

  CFrameOverlayPreview(CVirtualArrayOfBase& catalog, int32_t index);
  ~CFrameOverlayPreview() override;

  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  void Update(float elapsedSeconds) override;
  void GetBounds(Rect* out) override;

  CFrame* GetPreviewFrame() const { return m_Preview.get(); }
  uint32_t GetRebuildCount() const { return m_Rebuilds; }

 private:
  void Rebuild();

  std::unique_ptr<CFrame> m_Preview;
  float m_Countdown = kRefreshSeconds;
  uint32_t m_Rebuilds = 0;
};

// The preview factories the two catalogs hand to the registry.
CAssetPreview* MakeFontPreview(CListModel* model, int32_t index);
CAssetPreview* MakeFrameOverlayPreview(CListModel* model, int32_t index);
