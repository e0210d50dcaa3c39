/*
 * Draws the two kinds of skin border and registers their editable properties. The drawing code
 * resolves saved frame indices through GetSkinFrame at each draw, so a null piece is an ordinary
 * case that the helpers above the classes absorb. The classic border works from the edges of the
 * rectangle it is given, while the alpha border uses only its width and height and draws from (0,
 * 0). The alpha border's background and frame passes each put a CParentClip on the stack first, so
 * every blit in the pass, early return included, runs under the widened clip. Piece bounds are
 * relative to the hot spot, which is what the corner and edge arithmetic rests on.
 */
#include "ui/themes/skin_border.h"

#include "blit/wrap/tile_blit_type.h"
#include "blit/wrap/wrap_blit_types.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/colour/color_property.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "ui/window/window.h"

namespace {

// A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is 0, but
// 96 & 95 is 64. The test for a positive value is needed because 0 & -1 is 0 as well.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// The tiling blit type needs uncompressed textures whose sides are powers
// of two: the chooser offers only those.
class CSkinTextureFilter : public CItemFilter {
 public:
  // Looks the index up in the frame catalog and ignores the list it is handed, so it suits only
  // properties that refer to that catalog. Index 0 is refused, because GetSkinFrame gives null for
  // it.
  bool Accepts(CVirtualArray& list, uint32_t index) const override {
    CFrame* frame = GetSkinFrame(static_cast<int32_t>(index));
    // The null test must come first, since the other tests read the frame.
    return frame != nullptr && !IsRunLengthKind(frame->GetFormatFlags()) && IsPowerOfTwo(frame->GetWidth()) &&
           IsPowerOfTwo(frame->GetHeight());
  }
};

// The background texture property is given this object's address, so it has static lifetime rather
// than living inside DeclareProperties.
CSkinTextureFilter g_TextureFilter;

// Offset and size come as a pair from PROPERTY_FIELD and tell the property where the index lies in
// the object. GetFrameList is passed as a function, not called here.
void AddFrameReference(CClassInfo& info, const char* path, int32_t offset, int32_t size) {
  info.AddProperty(new CItemReferenceProperty(path, offset, size, GetFrameList, EDIT_EDITABLE));
}

// The default passed in repeats the member initialiser in the class. Change both together, or a
// new object and its property's default will disagree.
void AddColour(CClassInfo& info, const char* path, int32_t offset, int32_t size, const Color& value) {
  auto* colour = new CColorProperty(path, offset, size, EDIT_EDITABLE, value.red, value.green, value.blue, value.alpha);
  colour->SetFlag(1);
  info.AddProperty(colour);
}

BlitType* NormalBlitType() { return GetBlitTypeList().GetValue(kBlitTypeNormal); }

// A bounds rectangle moved by (x, y).
Rect Moved(const Rect& r, int32_t x, int32_t y) { return Rect{r.left + x, r.top + y, r.right + x, r.bottom + y}; }

// The texture tiled over the rectangle, source and destination alike, so
// the pattern stays aligned with the window's top-left corner.
void TileTexture(CFrameInterface* frame, CFrame& texture, const Rect& area) {
  // The area may start at negative coordinates. A band reaching 4 pixels left of the window reads
  // the texture from x = -4 and relies on the wrap blit type to bring that back into the texture.
  Rect source = area;
  Rect target = area;
  frame->Blit(texture, &source, &target, GetWrapBlitType());
}

// Whole copies of the piece laid side by side over the run, the first at the
// run's top-left corner; nothing for a run without area. Source rectangles
// are in the piece's own coordinates, which start at its bounds' corner (not
// at its hot spot), so that is where the first copy's phase starts.
void RepeatPiece(CFrameInterface* frame, CFrame* piece, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (piece == nullptr || right - left <= 0 || bottom - top <= 0) return;
  Rect bounds;
  piece->GetBounds(&bounds);
  // The source is as large as the run, not as the piece, and the tile blit type does the
  // repeating. For a piece with bounds (-2, -3, 6, 5) and a run 100 wide and 8 high, the source is
  // (-2, -3, 98, 5).
  Rect source{bounds.left, bounds.top, bounds.left + right - left, bounds.top + bottom - top};
  Rect target{left, top, right, bottom};
  frame->Blit(*piece, &source, &target, GetTileBlitType());
}

// The piece's hot spot lands on (x, y), so callers pass a corner or the middle of an edge and the
// piece's own bounds decide how far it reaches to each side.
void PieceAt(CFrameInterface* frame, CFrame* piece, int32_t x, int32_t y) {
  if (piece != nullptr) frame->BlitAt(*piece, x, y, NormalBlitType());
}

// A missing frame gives an empty rectangle at the origin, so callers can do their edge arithmetic
// without a null test. With no top-right piece, for example, its left is 0 and the top run goes on
// to the window's right edge.
Rect BoundsOf(CFrame* frame) {
  Rect bounds{0, 0, 0, 0};
  if (frame != nullptr) frame->GetBounds(&bounds);
  return bounds;
}

// While it lives, an offset-clipped proxy clips to the parent's visible
// client area (in the window's coordinates) instead of its own clip, so
// what stands out of the window is cut at the parent's edges only.
class CParentClip {
 public:
  CParentClip(CJWindow* window, CFrameInterface* frame) {
    CJWindow* parent = window->GetParent();
    // The kind test is what makes the cast below valid. Returning here leaves m_Proxy null, which
    // tells the destructor that there is nothing to put back.
    if (parent == nullptr || !frame->IsKindOf(COffsetClippedProxyFrame::SGetClassInfo())) return;
    m_Proxy = static_cast<COffsetClippedProxyFrame*>(frame);
    m_Proxy->GetClipRect(&m_Saved);
    const Rect place = window->GetRect();
    // Turns the parent's visible area into window coordinates. With a 300 x 200 parent scrolled to
    // (0, 10) and the window at (40, 30), the clip is (-40, -20, 260, 180).
    const int32_t left = parent->GetScrollX() - place.left;
    const int32_t top = parent->GetScrollY() - place.top;
    Rect clip{left, top, left + parent->GetWidth(), top + parent->GetHeight()};
    m_Proxy->SetClipRect(&clip);
  }
  ~CParentClip() {
    if (m_Proxy != nullptr) m_Proxy->SetClipRect(&m_Saved);
  }
  // A copy would put the saved clip back a second time, perhaps while another clip is in force.
  CParentClip(const CParentClip&) = delete;
  CParentClip& operator=(const CParentClip&) = delete;

 private:
  COffsetClippedProxyFrame* m_Proxy = nullptr;
  // Holds a meaningful value only while m_Proxy is set.
  Rect m_Saved;
};

}  // namespace

CFrame* GetSkinFrame(int32_t index) {
  CFrameCatalog& frames = GetFrameList();
  // The test for zero and below must precede the cast, which would turn a negative index into a
  // large unsigned number.
  if (index <= 0 || static_cast<uint32_t>(index) >= frames.GetCount()) return nullptr;
  return frames.GetItem(index);
}

// ---- CSkinBorder ----

IMPLEMENT_ABSTRACT_CLASS_INFO(CSkinBorder, CObject, 0.0f)
void CSkinBorder::DeclareProperties(CClassInfo& info) {
  // Built by hand rather than through AddFrameReference, because the filter has to be set on the
  // property.
  auto* texture = new CItemReferenceProperty(
      "Texture/Background Texture", PROPERTY_FIELD(CSkinBorder, m_BackgroundTexture), GetFrameList, EDIT_EDITABLE);
  texture->SetFilter(&g_TextureFilter);
  info.AddProperty(texture);
  AddColour(info, "Background Color", PROPERTY_FIELD(CSkinBorder, m_BackgroundColor),
            Color::Constant(255, 255, 255, 24));
}

// ---- CClassicSkinBorder ----

IMPLEMENT_CLASS_INFO(CClassicSkinBorder, CSkinBorder, 0.0f)
void CClassicSkinBorder::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Texture Margin", "Pixels", PROPERTY_FIELD(CClassicSkinBorder, m_TextureMargin),
                                    EDIT_EDITABLE, 0));
  AddColour(info, "Top Outer Color", PROPERTY_FIELD(CClassicSkinBorder, m_TopOuterColor),
            Color::Constant(255, 255, 255, 24));
  AddColour(info, "Top Inner Color", PROPERTY_FIELD(CClassicSkinBorder, m_TopInnerColor),
            Color::Constant(255, 255, 255, 24));
  AddColour(info, "Bottom Inner Color", PROPERTY_FIELD(CClassicSkinBorder, m_BottomInnerColor),
            Color::Constant(0, 0, 0, 128));
  AddColour(info, "Bottom Outer Color", PROPERTY_FIELD(CClassicSkinBorder, m_BottomOuterColor),
            Color::Constant(0, 0, 0, 128));
}

// A margin of 3 on a 100 x 40 window gives the face (3, 3, 97, 37). Nothing is drawn in the margin
// itself, so what lay there before shows through the blended rings of DrawFrame.
void CClassicSkinBorder::DrawBackground(CJWindow*, CFrameInterface* frame, const Rect& rect) {
  const int32_t m = m_TextureMargin;
  const Rect face{rect.left + m, rect.top + m, rect.right - m, rect.bottom - m};
  if (CFrame* texture = GetBackgroundTexture()) {
    TileTexture(frame, *texture, face);
  } else {
    frame->FillRectCoords(face.left, face.top, face.right, face.bottom, &m_BackgroundColor);
  }
}

// The top-left colours take the top-right and bottom-left corner pixels, and the bottom-right
// colours start one pixel in. On a 10 x 10 area the outer right column covers rows 1 to 8, and the
// bottom row covers columns 1 to 9, including the last corner. The inner ring repeats this one
// pixel further in. The fills blend, so widening a run into its neighbour would show as a darker
// or lighter pixel.
void CClassicSkinBorder::DrawFrame(CJWindow*, CFrameInterface* frame, const Rect& rect, bool) {
  const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  frame->FillRectCoords(l, t, r, t + 1, &m_TopOuterColor);
  frame->FillRectCoords(l, t, l + 1, b, &m_TopOuterColor);
  frame->FillRectCoords(r - 1, t + 1, r, b - 1, &m_BottomOuterColor);
  frame->FillRectCoords(l + 1, b - 1, r, b, &m_BottomOuterColor);
  frame->FillRectCoords(l + 1, t + 1, r - 1, t + 2, &m_TopInnerColor);
  frame->FillRectCoords(l + 1, t + 1, l + 2, b - 1, &m_TopInnerColor);
  frame->FillRectCoords(r - 2, t + 2, r - 1, b - 2, &m_BottomInnerColor);
  frame->FillRectCoords(l + 2, b - 2, r - 1, b - 1, &m_BottomInnerColor);
}

// ---- CAlphaSkinBorder ----

IMPLEMENT_CLASS_INFO(CAlphaSkinBorder, CSkinBorder, 0.0f)
void CAlphaSkinBorder::DeclareProperties(CClassInfo& info) {
  AddFrameReference(info, "Texture/Top Left Alpha", PROPERTY_FIELD(CAlphaSkinBorder, m_TopLeftAlpha));
  AddFrameReference(info, "Texture/Top Right Alpha", PROPERTY_FIELD(CAlphaSkinBorder, m_TopRightAlpha));
  AddFrameReference(info, "Texture/Bottom Left Alpha", PROPERTY_FIELD(CAlphaSkinBorder, m_BottomLeftAlpha));
  AddFrameReference(info, "Texture/Bottom Right Alpha", PROPERTY_FIELD(CAlphaSkinBorder, m_BottomRightAlpha));
  info.AddProperty(new CIntProperty("Texture/Left Side Offset", "Pixels",
                                    PROPERTY_FIELD(CAlphaSkinBorder, m_LeftSideOffset), EDIT_EDITABLE, 0));
  info.AddProperty(new CIntProperty("Texture/Top Side Offset", "Pixels",
                                    PROPERTY_FIELD(CAlphaSkinBorder, m_TopSideOffset), EDIT_EDITABLE, 0));
  info.AddProperty(new CIntProperty("Texture/Right Side Offset", "Pixels",
                                    PROPERTY_FIELD(CAlphaSkinBorder, m_RightSideOffset), EDIT_EDITABLE, 0));
  info.AddProperty(new CIntProperty("Texture/Bottom Side Offset", "Pixels",
                                    PROPERTY_FIELD(CAlphaSkinBorder, m_BottomSideOffset), EDIT_EDITABLE, 0));
  AddFrameReference(info, "Frame/Top Left Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_TopLeftHighlight));
  AddFrameReference(info, "Frame/Top Center Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_TopCenterHighlight));
  AddFrameReference(info, "Frame/Top Right Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_TopRightHighlight));
  AddFrameReference(info, "Frame/Center Left Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_CenterLeftHighlight));
  AddFrameReference(info, "Frame/Center Right Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_CenterRightHighlight));
  AddFrameReference(info, "Frame/Bottom Left Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_BottomLeftHighlight));
  AddFrameReference(info, "Frame/Bottom Center Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_BottomCenterHighlight));
  AddFrameReference(info, "Frame/Bottom Right Highlight", PROPERTY_FIELD(CAlphaSkinBorder, m_BottomRightHighlight));
  info.AddProperty(
      new CByteProperty("Frame/Overlap Corners", PROPERTY_FIELD(CAlphaSkinBorder, m_OverlapCorners), EDIT_EDITABLE, 0));
  info.AddProperty(new CIntProperty("Frame/Top Overlap Ammount", PROPERTY_FIELD(CAlphaSkinBorder, m_TopOverlapAmount),
                                    EDIT_EDITABLE, 0));
  AddFrameReference(info, "Frame/Special Top Right Highlight",
                    PROPERTY_FIELD(CAlphaSkinBorder, m_SpecialTopRightHighlight));
  auto* plate = new CItemReferenceProperty(
      "Decals/Top Center Decal", PROPERTY_FIELD(CAlphaSkinBorder, m_TopCenterDecal), GetFrameList, EDIT_EDITABLE);
  plate->SetOldName("Title Plate");
  info.AddProperty(plate);
  AddFrameReference(info, "Decals/Bottom Center Decal", PROPERTY_FIELD(CAlphaSkinBorder, m_BottomCenterDecal));
  AddFrameReference(info, "Decals/Left Center Decal", PROPERTY_FIELD(CAlphaSkinBorder, m_LeftCenterDecal));
  AddFrameReference(info, "Decals/Right Center Decal", PROPERTY_FIELD(CAlphaSkinBorder, m_RightCenterDecal));
}

// A mask's shape is applied by painting the texture into the mask frame and blitting that frame.
// This is redone at each draw, because the texture part under a corner depends on the window's
// size and the catalog frame may last have been filled for another window.
void CAlphaSkinBorder::DrawBackground(CJWindow* window, CFrameInterface* frame, const Rect& rect) {
  const int32_t w = rect.Width();
  const int32_t h = rect.Height();
  CParentClip clip(window, frame);
  CFrame* texture = GetBackgroundTexture();
  CFrame* masks[4] = {GetSkinFrame(m_TopLeftAlpha), GetSkinFrame(m_TopRightAlpha), GetSkinFrame(m_BottomLeftAlpha),
                      GetSkinFrame(m_BottomRightAlpha)};
  const bool anyMask = masks[0] || masks[1] || masks[2] || masks[3];
  if (texture == nullptr || !anyMask) {
    if (texture != nullptr) {
      // The side offsets play no part in this case; the face ends at the window's edges.
      TileTexture(frame, *texture, Rect{0, 0, w, h});
    } else {
      frame->FillRectCoords(0, 0, w, h, &m_BackgroundColor);
    }
    return;
  }

  // Same order as masks: top left, top right, bottom left, bottom right. The loop pairs them by
  // index.
  const SPoint anchors[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  Rect bounds[4];
  for (int i = 0; i < 4; ++i) {
    bounds[i] = BoundsOf(masks[i]);
    CFrame* mask = masks[i];
    if (mask == nullptr) continue;
    // The mask takes the texture lying under it, keeping its own shape and
    // translucency; then it is drawn in the texture's place.
    Rect source = Moved(bounds[i], anchors[i].x, anchors[i].y);
    Rect target = bounds[i];
    mask->Blit(*texture, &source, &target, GetWrapBlitType());
    frame->BlitAt(*mask, anchors[i].x, anchors[i].y, NormalBlitType());
  }

  // The middle band lies between the lowest top mask and the highest bottom mask. Bottom masks
  // reach up from their anchor, so their top is negative: with h = 100 and a top of -12, y2 is 88.
  int32_t y1 = 0;
  if (masks[0] && bounds[0].bottom > y1) y1 = bounds[0].bottom;
  if (masks[1] && bounds[1].bottom > y1) y1 = bounds[1].bottom;
  int32_t y2 = h;
  if (masks[2] && h + bounds[2].top < y2) y2 = h + bounds[2].top;
  if (masks[3] && h + bounds[3].top < y2) y2 = h + bounds[3].top;
  // With w = 200, h = 100, four 16-pixel masks lying inside the corners, a left offset of 4 and a
  // top offset of 2, the middle band is (-4, 16, 200, 84) and the top band is (16, -2, 184, 16). A
  // window too low for its masks gives the middle band no height, and the loop skips it.
  const Rect bands[3] = {
      {-m_LeftSideOffset, y1, w + m_RightSideOffset, y2},
      {masks[0] ? bounds[0].right : 0, -m_TopSideOffset, w + (masks[1] ? bounds[1].left : 0), y1},
      {masks[2] ? bounds[2].right : 0, y2, w + (masks[3] ? bounds[3].left : 0), h + m_BottomSideOffset},
  };
  for (const Rect& band : bands)
    if (band.Width() > 0 && band.Height() > 0) TileTexture(frame, *texture, band);
}

void CAlphaSkinBorder::DrawFrame(CJWindow* window, CFrameInterface* frame, const Rect& rect, bool special) {
  const int32_t w = rect.Width();
  const int32_t h = rect.Height();
  CFrame* topRight = GetSkinFrame(m_TopRightHighlight);
  if (special) {
    // Chosen before the bounds are taken, so the top and right runs fit the piece really drawn. An
    // unset special piece leaves the ordinary one in place.
    if (CFrame* specialPiece = GetSkinFrame(m_SpecialTopRightHighlight)) topRight = specialPiece;
  }
  CParentClip clip(window, frame);
  // The top-left piece switches the whole frame on: without it neither the other pieces nor the
  // decals are drawn.
  if (CFrame* topLeft = GetSkinFrame(m_TopLeftHighlight)) {
    CFrame* topCentre = GetSkinFrame(m_TopCenterHighlight);
    CFrame* centreLeft = GetSkinFrame(m_CenterLeftHighlight);
    CFrame* centreRight = GetSkinFrame(m_CenterRightHighlight);
    CFrame* bottomLeft = GetSkinFrame(m_BottomLeftHighlight);
    CFrame* bottomCentre = GetSkinFrame(m_BottomCenterHighlight);
    CFrame* bottomRight = GetSkinFrame(m_BottomRightHighlight);
    const Rect tl = BoundsOf(topLeft), tc = BoundsOf(topCentre), tr = BoundsOf(topRight);
    const Rect cl = BoundsOf(centreLeft), cr = BoundsOf(centreRight);
    const Rect bl = BoundsOf(bottomLeft), bc = BoundsOf(bottomCentre), br = BoundsOf(bottomRight);
    const bool g = m_OverlapCorners != 0;
    const int32_t o = m_TopOverlapAmount;

    // Runs normally start one pixel under the corner piece. With tl.right = 20, tr.left = -20, w =
    // 200 and no overlap amount, the top run spans 19 to 180, and an amount of 5 widens it to 14
    // to 185. With overlapping corners it spans the full 0 to 200 before the amount is added.
    RepeatPiece(frame, topCentre, (g ? 0 : tl.right - 1) - o, tc.top, (g ? 0 : tr.left) + w + o, tc.bottom);
    RepeatPiece(frame, bottomCentre, g ? 0 : bl.right - 1, h + bc.top, (g ? 0 : br.left) + w, h + bc.bottom);
    RepeatPiece(frame, centreLeft, cl.left, g ? 0 : tl.bottom - 1, cl.right, (g ? 0 : bl.top) + h);
    RepeatPiece(frame, centreRight, w + cr.left - 1, g ? 0 : tr.bottom - 1, w + cr.right, (g ? 0 : br.top) + h);

    // Corners must follow the runs, because they cover the run ends that reach beneath them.
    PieceAt(frame, topLeft, 0, 0);
    PieceAt(frame, topRight, w, 0);
    PieceAt(frame, bottomLeft, 0, h);
    PieceAt(frame, bottomRight, w, h);

    // Decals come last so that they lie over the edge runs and corners.
    PieceAt(frame, GetSkinFrame(m_TopCenterDecal), w / 2, 0);
    PieceAt(frame, GetSkinFrame(m_BottomCenterDecal), w / 2, h);
    PieceAt(frame, GetSkinFrame(m_LeftCenterDecal), 0, h / 2);
    PieceAt(frame, GetSkinFrame(m_RightCenterDecal), w, h / 2);
  }
}
