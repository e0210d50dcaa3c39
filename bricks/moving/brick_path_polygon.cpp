/*
 * Supplies the track that movers carry their bricks along: an outline kept relative to its brick,
 * and the arithmetic that turns a fraction of its length into a playfield point. GetPathLength
 * sums the edges in use; GetPathPoint walks them until the fraction's distance is spent, then
 * reads the spot off the straight edge or a spline. DrawPath plots curves through GetPathPoint, so
 * the drawn curve is the one a brick travels. The remaining overrides keep the sprite from being
 * solid and limit its image to editing and editor tests.
 */
#include "bricks/moving/brick_path_polygon.h"

#include <cmath>

#include "foundation/math/fast_math.h"
#include "foundation/text/localization.h"
#include "game/collision/polygon2d_property.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The number of edges the path uses: all of them, or all but the closing
// one with the open flag.
int32_t UsedEdgeCount(const Polygon2D& path, bool open) {
  // The count is made signed before subtracting, so an empty outline gives a negative number and
  // then 0 instead of wrapping round. A closed square is stored as 5 points and gives 4 edges, or
  // 3 with the open flag.
  const int32_t count = static_cast<int32_t>(path.GetCount()) - (open ? 1 : 0) - 1;
  return count > 0 ? count : 0;
}

}  // namespace

Vector2F EvaluateCubicBSpline(Vector2F p0, Vector2F p1, Vector2F p2, Vector2F p3, float u) {
  const float v = 1.0f - u;
  const float u2 = u * u;
  const float u3 = u2 * u;
  // The four weights sum to 6 for every u, hence the division below. At u = 0 they are 1, 4, 1, 0
  // and at u = 1 they are 0, 1, 4, 1, so a segment ends exactly where the next one, shifted by a
  // point, begins.
  const float b0 = v * v * v;
  const float b1 = 3.0f * u3 - 6.0f * u2 + 4.0f;
  const float b2 = -3.0f * u3 + 3.0f * u2 + 3.0f * u + 1.0f;
  const float b3 = u3;
  return Vector2F{(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x) / 6.0f,
                  (b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y) / 6.0f};
}

// ---------------------------------------------------------------------------
// CBrickStyleSheetPathPolygon

IMPLEMENT_CLASS_INFO(CBrickStyleSheetPathPolygon, CBrickStyleSheet, 1.0f)
void CBrickStyleSheetPathPolygon::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Primary Sequence",
                                              PROPERTY_FIELD(CBrickStyleSheetPathPolygon, m_PrimarySequence),
                                              GetSequenceList, EDIT_EDITABLE));
  // A path has no outline of its own to collide with or align.
  SetOutlineDefaults(info, Polygon2D(), Polygon2D());
}

CClassInfo* CBrickStyleSheetPathPolygon::GetBrickClass() const { return CBrickPathPolygon::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickPathPolygon

IMPLEMENT_CLASS_INFO(CBrickPathPolygon, CBrickBase, 1.0f)
void CBrickPathPolygon::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CPolygon2DProperty("m_Polygon", PROPERTY_FIELD(CBrickPathPolygon, m_Polygon), EDIT_EDITABLE));
  auto* curved = new CByteProperty("Curved Path", PROPERTY_FIELD(CBrickPathPolygon, m_CurvedPath), EDIT_EDITABLE, 0);
  curved->SetOldName("Experimental Curved Path");
  curved->SetOmitDefault(true);
  info.AddProperty(curved);
}

CString CBrickPathPolygon::GetTypeDisplayName() { return GetGameplayText(GameplayText::kPathPolygonName); }
CString CBrickPathPolygon::GetDefaultNameStem() { return CString("Path"); }
CClassInfo* CBrickPathPolygon::GetStyleSheetClass() { return CBrickStyleSheetPathPolygon::SGetClassInfo(); }

Vector2F CBrickPathPolygon::GetPathOrigin() const { return m_Sprite ? m_Sprite->m_Position : GetCenter(); }

float CBrickPathPolygon::GetPathLength(bool open) const {
  const int32_t edges = UsedEdgeCount(m_Polygon, open);
  float length = 0.0f;
  for (int32_t i = 0; i < edges; ++i) length += m_Polygon.GetEdgeLength(static_cast<uint32_t>(i));
  return length;
}

void CBrickPathPolygon::GetPathPoint(float t, bool open, Vector2F* out, float length) const {
  const Vector2F origin = GetPathOrigin();
  const int32_t n = static_cast<int32_t>(m_Polygon.GetCount());
  if (n == 0) {
    *out = origin;
    return;
  }
  // Only a negative length is replaced. Zero is a real answer for a path whose points coincide and
  // is used as it is.
  if (length < 0.0f) length = GetPathLength(open);
  const bool curved = m_CurvedPath != 0 && n > 3;
  // On a closed square of side 100, t = 0.625 gives r = 250. Edges 0 and 1 take 200 of it, and the
  // point lies 50 along edge 2.
  float r = t * length;
  for (int32_t i = 0; i <= n - 2; ++i) {
    const float e = m_Polygon.GetEdgeLength(static_cast<uint32_t>(i));
    // The test is strict, so a distance that ends exactly on a corner stays on the edge before it,
    // with u = 1.
    if (e < r) {
      r -= e;
      continue;
    }
    Vector2F point;
    if (curved) {
      // On a closed square m is 3: edge 0 uses points 3, 0, 1, 2 and edge 3 uses points 2, 3, 0,
      // 1. Wrapping at m and not at the last index keeps the repeated closing point from being
      // counted as a second neighbour of the first.
      const int32_t m = n - (open ? 1 : 0) - 2;
      const int32_t i2 = i < m ? i + 1 : 0;
      // A zero-length edge has no fraction to cover: its curve starts there.
      const float u = e > 0.0f ? r / e : 0.0f;
      point = EvaluateCubicBSpline(
          m_Polygon.GetPoint(static_cast<uint32_t>(i == 0 ? m : i - 1)), m_Polygon.GetPoint(static_cast<uint32_t>(i)),
          m_Polygon.GetPoint(static_cast<uint32_t>(i2)), m_Polygon.GetPoint(static_cast<uint32_t>(i2 + 1)), u);
    } else {
      m_Polygon.PointAlongEdge(static_cast<uint32_t>(i), r, &point);
    }
    *out = point + origin;
    return;
  }
  *out = m_Polygon.GetPoint(static_cast<uint32_t>(n - 1)) + origin;
}

void CBrickPathPolygon::DrawPath(CFrameInterface& target, bool open, const Color& color) const {
  const Vector2F origin = GetPathOrigin();
  if (!m_CurvedPath) {
    m_Polygon.Draw(target, origin.x, origin.y, &color, false, open ? 1u : 0u);
    return;
  }
  if (m_Polygon.GetCount() < 2) return;
  // Measured once here and handed to each GetPathPoint call, which would otherwise add up all the
  // edges again for every dot.
  const float length = GetPathLength(open);
  // One dot per pixel of path length; a path of no length is one dot.
  const float step = length > 0.0f ? 1.0f / length : 2.0f;
  for (float t = 0.0f; t <= 1.0f; t += step) {
    Vector2F point;
    GetPathPoint(t, open, &point, length);
    target.PlotPixel(RoundToInt(point.x), RoundToInt(point.y), &color);
  }
}

void CBrickPathPolygon::InitAppearance() {
  CSprite* sprite = GetSprite();
  if (!sprite) return;
  CPlayfield* playfield = CPlayfield::GetInstance();
  // The playfield may be absent, in which case only the rebuilding editor shows the image.
  const bool show = IsLevelEditorRebuilding() || (playfield && playfield->m_EditorTestOption);
  auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
  auto* sheet = dynamic_cast<CBrickStyleSheetPathPolygon*>(GetStyleSheet());
  if (show && layered && sheet) {
    SpriteLayer* layer = layered->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
    layer->cursor.SetRandomPosition();
  }
  // Cleared even when no image was added, so the track is untouchable in a normal game too.
  sprite->m_Flags &= ~CSprite::kSolid;
}

Polygon2D* CBrickPathPolygon::GetCollisionPolygon(CSprite* sprite) {
  if (sprite) sprite->m_Flags &= ~CSprite::kSolid;
  // This is the path itself and not a copy, so a change made through the pointer changes the
  // track.
  return &m_Polygon;
}

void CBrickPathPolygon::SetCollisionPolygon(const Polygon2D& polygon) { m_Polygon = polygon; }

void CBrickPathPolygon::DrawInEditor(BrickEditorDrawContext& context) {
  DrawPlugInsInEditor(context);
  if (!context.target || !context.highlighted) return;
  // Drawn closed because the open flag belongs to the plug-in that travels the path, not to the
  // path.
  DrawPath(*context.target, false, Color(200, 255, 255, 255));
}
