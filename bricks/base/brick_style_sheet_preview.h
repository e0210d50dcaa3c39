// The style-sheet library's preview for the editor's browser, and the
// making of a brick sprite for a style.
//
// Model
// - CreateBrickFromStyleSheet makes a layered sprite carrying a new brick of
//   the style's brick class, bound to the style's index and attached; the
//   brick keeps the values its constructor gave it. The style is loaded as
//   the catalog's GetItem does (an index at or past the end uses item 0).
// - A preview owns one such sprite; its brick is also reset to its
//   defaults before it is bound. Drawing puts the sprite at the point and
//   lets it draw itself; each update advances it one tick (behaviours
//   included), so animated styles play in the browser. Destroying the
//   preview deletes the sprite and with it the brick.
// - Without a style (empty library) or a brick class that makes no brick,
//   the sprite carries no brick; a preview then draws nothing.
//
// Threads: main thread only (the editor).
#pragma once

#include <cstdint>

#include "graphics/previews/asset_preview.h"

class CBrickStyleSheetLibrary;
class CLayeredSprite;
class CListModel;

class CBrickStyleSheetPreview : public CAssetPreview {
 public:
  CBrickStyleSheetPreview(CBrickStyleSheetLibrary& library, int32_t index);
  ~CBrickStyleSheetPreview() override;

  // The sprite's position and integer position become the point; the
  // sprite draws itself.
  void Draw(CFrameInterface& frame, int32_t x, int32_t y) override;
  // One tick of the sprite; the elapsed time is ignored.
  void Update(float elapsedSeconds) override;
  // The sprite's bounds of its current frame; all four 0 when it shows no
  // frame.
  void GetBounds(Rect* out) override;

  CLayeredSprite* GetSprite() const { return m_Sprite; }

 private:
  CLayeredSprite* m_Sprite = nullptr;  // owned
};

// The library's preview factory: a preview of the style at the index.
CAssetPreview* MakeBrickStyleSheetPreview(CListModel* model, int32_t index);

// A new sprite carrying a new brick of the style at the index (see the
// model); owned by the caller. The safety bumper makes its brick so.
CLayeredSprite* CreateBrickFromStyleSheet(CBrickStyleSheetLibrary& library, int32_t index);
