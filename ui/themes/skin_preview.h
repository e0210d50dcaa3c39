// CSkinPreview: the asset-browser preview of a skin: a live sample frame
// window titled "Window" with a button, a check box, a static text and an
// edit box, all in the skin.
//
// Model
// - The sample is rebuilt from the skin catalog a quarter of a second after
//   the last build, at the next update, so a skin edited in a property
//   window shows its changes; however long the pause between updates, one
//   rebuild. The sample window then gets the same update.
// - The sample takes the skin as its theme through a temporary skinned
//   window that serves only as the parent argument of its constructor; it
//   is never a child of it.
// - Drawing puts the sample's top-left corner at the point. While it draws
//   it is a child of the screen window (skin borders clip to the parent),
//   moved to the point; it is taken out again afterwards. Without a screen
//   window it draws without a parent.
// - The bounds leave 50 pixels around the sample for border highlights.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/previews/asset_preview.h"

class CJFrameWindow;
class CListModel;

class CSkinPreview : public CAssetPreview {
 public:
  // Builds the sample of skin `index` of the skin catalog.
  CSkinPreview(CVirtualArrayOfBase& catalog, int32_t index);
  ~CSkinPreview() override;

  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  // Rebuilds when the countdown runs out, then updates the sample.
  void Update(float elapsedSeconds) override;
  // (-50, -50, width + 50, height + 50) of the sample.
  void GetBounds(Rect* out) override;

  CJFrameWindow* GetSampleWindow() const { return m_Sample; }
  float GetCountdown() const { return m_Countdown; }

  // The skin catalog's preview factory.
  static CAssetPreview* Create(CListModel* model, int32_t index);

 private:
  void Build();

  int32_t m_SkinIndex;
  CJFrameWindow* m_Sample = nullptr;
  float m_Countdown = 0.0f;
};
