// Skin borders: the saved look of a bordered area of a skin (a frame
// window, a button, a list box) and the drawing that gives it meaning.
//
// Model
// - CSkinBorder (abstract) holds a face texture, tiled, and a face colour
//   used when there is no texture. Two kinds exist:
//   - CClassicSkinBorder: the face inset by "Texture Margin", inside two
//     one-pixel rings of four colours (outer and inner, top-left and
//     bottom-right), each blended by its alpha.
//   - CAlphaSkinBorder: the face tiled over the area with its corners cut by
//     alpha masks and its sides reaching past the edges by the side
//     offsets, framed by highlight pieces repeated along the edges, corner
//     pieces and centred decals. All of it may reach outside the window but
//     never outside the parent's visible client area.
// - Frame references are indices into the "Frames" catalog; index 0 (the
//   catalog's first item, "!None" in the data) and anything outside the
//   catalog mean none. Colours are CColorProperty values with alpha.
// - Drawing gets the window, a frame whose origin is the window's top-left
//   corner and the window's rectangle (0, 0, W, H). The alpha border swaps
//   the clip of an offset-clipped proxy frame for the parent's visible area
//   while it draws and puts it back; on other frames, or for a window
//   without a parent, it keeps the frame's clip.
// - The corner masks are run-length frames without fill runs: drawing a
//   masked corner first rewrites the mask's pixels with the texture lying
//   under them (so the catalog's mask frame changes), then blits the mask.
// - With "Frame/Top Left Highlight" set the other seven highlight pieces
//   must be set too; a missing one is skipped.
//
// Class records, version 0, saved in the order declared: "CSkinBorder"
// (abstract) on CObject; "CClassicSkinBorder" and "CAlphaSkinBorder" on
// it. "Title Plate" is read as "Decals/Top Center Decal".
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/colour/color.h"
#include "graphics/frame/rect.h"
#include "objects/classes/object.h"

class CFrame;
class CFrameInterface;
class CJWindow;

// The frame of a "Frames" catalog reference; none for 0 and for indices
// outside the catalog.
CFrame* GetSkinFrame(int32_t index);

class CSkinBorder : public CObject {
  DECLARE_CLASS_INFO(CSkinBorder)
 public:
  // The face texture; none when unset.
  CFrame* GetBackgroundTexture() const { return GetSkinFrame(m_BackgroundTexture); }

  // The face of the border over `rect` (the window's own area).
  virtual void DrawBackground(CJWindow* window, CFrameInterface* frame, const Rect& rect) = 0;
  // The border's frame over `rect`; `special` chooses the special top-right
  // piece where a border has one.
  virtual void DrawFrame(CJWindow* window, CFrameInterface* frame, const Rect& rect, bool special) = 0;

  int32_t m_BackgroundTexture = 0;                               // "Texture/Background Texture"
  Color m_BackgroundColor = Color::Constant(255, 255, 255, 24);  // "Background Color"
};

class CClassicSkinBorder : public CSkinBorder {
  DECLARE_CLASS_INFO(CClassicSkinBorder)
 public:
  // The face (rect inset by the margin): the texture tiled, or the colour.
  void DrawBackground(CJWindow* window, CFrameInterface* frame, const Rect& rect) override;
  // The two rings.
  void DrawFrame(CJWindow* window, CFrameInterface* frame, const Rect& rect, bool special) override;

  int32_t m_TextureMargin = 0;                                 // "Texture Margin"
  Color m_TopOuterColor = Color::Constant(255, 255, 255, 24);  // "Top Outer Color"
  Color m_TopInnerColor = Color::Constant(255, 255, 255, 24);  // "Top Inner Color"
  Color m_BottomInnerColor = Color::Constant(0, 0, 0, 128);    // "Bottom Inner Color"
  Color m_BottomOuterColor = Color::Constant(0, 0, 0, 128);    // "Bottom Outer Color"
};

class CAlphaSkinBorder : public CSkinBorder {
  DECLARE_CLASS_INFO(CAlphaSkinBorder)
 public:
  // The masked corners, then the three bands of the face; without a
  // texture or without masks the whole rectangle, tiled or filled.
  void DrawBackground(CJWindow* window, CFrameInterface* frame, const Rect& rect) override;
  // Edge runs, corner pieces and decals.
  void DrawFrame(CJWindow* window, CFrameInterface* frame, const Rect& rect, bool special) override;

  int32_t m_TopLeftAlpha = 0;              // "Texture/Top Left Alpha"
  int32_t m_TopRightAlpha = 0;             // "Texture/Top Right Alpha"
  int32_t m_BottomLeftAlpha = 0;           // "Texture/Bottom Left Alpha"
  int32_t m_BottomRightAlpha = 0;          // "Texture/Bottom Right Alpha"
  int32_t m_LeftSideOffset = 0;            // "Texture/Left Side Offset"
  int32_t m_TopSideOffset = 0;             // "Texture/Top Side Offset"
  int32_t m_RightSideOffset = 0;           // "Texture/Right Side Offset"
  int32_t m_BottomSideOffset = 0;          // "Texture/Bottom Side Offset"
  int32_t m_TopLeftHighlight = 0;          // "Frame/Top Left Highlight"
  int32_t m_TopCenterHighlight = 0;        // "Frame/Top Center Highlight"
  int32_t m_TopRightHighlight = 0;         // "Frame/Top Right Highlight"
  int32_t m_CenterLeftHighlight = 0;       // "Frame/Center Left Highlight"
  int32_t m_CenterRightHighlight = 0;      // "Frame/Center Right Highlight"
  int32_t m_BottomLeftHighlight = 0;       // "Frame/Bottom Left Highlight"
  int32_t m_BottomCenterHighlight = 0;     // "Frame/Bottom Center Highlight"
  int32_t m_BottomRightHighlight = 0;      // "Frame/Bottom Right Highlight"
  uint8_t m_OverlapCorners = 0;            // "Frame/Overlap Corners"
  int32_t m_TopOverlapAmount = 0;          // "Frame/Top Overlap Ammount"
  int32_t m_SpecialTopRightHighlight = 0;  // "Frame/Special Top Right Highlight"
  int32_t m_TopCenterDecal = 0;            // "Decals/Top Center Decal"
  int32_t m_BottomCenterDecal = 0;         // "Decals/Bottom Center Decal"
  int32_t m_LeftCenterDecal = 0;           // "Decals/Left Center Decal"
  int32_t m_RightCenterDecal = 0;          // "Decals/Right Center Decal"
};
