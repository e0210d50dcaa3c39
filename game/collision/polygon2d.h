// Polygon2D: the collision outline of balls, bricks and moving paths, and
// the swept collision tests between outlines.
//
// Model
// - A value type (copying copies everything). Points are floats in local
//   coordinates (relative to the owner's position), at most 300; a closed
//   outline repeats its first point as its last (IsClosed: more than one
//   point and the first equals the last exactly).
// - Derived data, recomputed after every change of the points:
//   edges       count - 1 records; edge i runs from point i to point i + 1,
//               its normal is (d.y, -d.x) / |d| for d = point i+1 - point i,
//               (0, 1) for an edge of length 0. For an outline listed
//               clockwise on the screen (y grows downward) normals point out.
//   bounds      a Rect: left/top the smallest coordinates rounded down;
//               right and bottom the largest rounded up; when right equals
//               left it becomes left + 1, likewise bottom. Zero when empty.
//   flags       kFlagTurnsBothWays: some turn at a point is above 0 and some
//               is 0 or below (not convex). kFlagFullTurn: the turns sum to
//               2pi within 2 radians. The turn at a point is the angle
//               (FastAtan2) of the next edge's normal minus that of the
//               previous edge's normal, wrapped into -pi..pi; the first turn
//               goes from the last edge to edge 0.
//   centre      the mean of all points but the last (of the one point when
//               there is only one); an x strictly within +-0.05 becomes 0.
// - Storage: two heap arrays owned by the polygon (points, edges). The
//   object holds only pointers and plain values, so it may be moved by its
//   bytes (the object model's arrays do). Queries and the collision tests
//   allocate nothing.
//
// Swept collision
// - Polygon2D_Collide sweeps polygon A at pA along a motion record against
//   polygon B at pB: first every vertex of A against B's edges (vertices
//   whose two edges both face away from the motion are skipped), then,
//   unless that found a contact with displacement exactly (0, 0), every
//   vertex of B against A's edges with the motion negated (a contact found
//   there has its normal and displacement negated and its contact point
//   moved by both). Each moving vertex is a disc of radius 1 pixel.
// - Polygon2D_CollideLine sweeps one point against the edges that face the
//   motion (normal . direction below 0). Per edge, within reach
//   (length + 1.01 of the edge): a start contact when the point already lies
//   within 1.01 of the edge and moves towards it (time = min(distance, 1) - 1,
//   0 or below, displacement (0, 0)); else, while the best time is above 0,
//   the crossing of the path with the edge moved 1 pixel out along its normal
//   (time = fraction of the motion, normal = the edge's); else a rounded end
//   within 1 of the path (time from the quadratic, normal from the end
//   towards the point at contact).
// - Both answer true only when they found a contact strictly earlier than
//   the result's time on entry, and then update the result: time,
//   displacement (travelled), normal pointing from the struck surface to
//   the mover, contact point (position). Callers clamp times into 0..1.
// - Both are timed under the profile sections "Polygon2D_Collide" and
//   "Polygon2D_CollideLine".
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>

#include "foundation/math/vector2.h"
#include "game/collision/collision_records.h"
#include "graphics/colour/color.h"
#include "graphics/frame/rect.h"

class CFrameInterface;

class Polygon2D {
 public:
  using Point = Vector2F;
  struct Edge {
    Vector2F normal;
    float length;
  };

  static constexpr uint32_t kMaxPoints = 300;
  static constexpr uint32_t kFlagTurnsBothWays = 1;
  static constexpr uint32_t kFlagFullTurn = 2;

  // ---- Life ----
  Polygon2D() = default;  // no points, zero bounds, flags and centre
  Polygon2D(const Polygon2D& other);
  Polygon2D& operator=(const Polygon2D& other);
  ~Polygon2D();
  // Deep copy of points, edges, count, bounds, flags and centre.
  void Assign(const Polygon2D& other);
  // A closed rectangle of the half sizes centred on the origin, its corners
  // from the top left clockwise on the screen (y down).
  static Polygon2D CenteredRectangle(float halfWidth, float halfHeight);

  // ---- Edits (each recomputes the derived data) ----
  // Frees the arrays and zeroes count, bounds, flags and centre.
  void Clear();
  // The other polygon's points.
  void CopyPoints(const Polygon2D& other);
  // Replaces the points with a copy of the given ones, as they are (equal
  // neighbours kept). False, with the polygon unchanged, for more than 300.
  bool SetPoints(const Point* points, uint32_t count);
  // Inserts after the index, which is clamped to count - 1 (so -1 or any
  // larger index appends). Refused (false) when the polygon holds 300 points;
  // skipped (false) when the point equals the point at the clamped index
  // exactly. The first point of an empty polygon needs no index.
  bool InsertPoint(float x, float y, int32_t afterIndex = -1);
  // Appends a copy of the first point unless the last already equals it.
  void Close();
  // Removes the point; when the outline was closed and point 0 goes, the
  // last point becomes the new first so that it stays closed. An index out
  // of range does nothing.
  void RemovePoint(uint32_t index);
  // Moves one point; in a closed outline point 0 and the last point move
  // together. An index out of range does nothing.
  void SetPoint(uint32_t index, float x, float y);
  void MovePoint(uint32_t index, float dx, float dy);
  // Moves every edge by the distance along its normal and puts each point at
  // the crossing of its two moved edges (LineIntersection, all crossings
  // from the edges as they were before the call); a point whose two edges
  // are parallel stays. The two ends of an open outline have one edge each
  // and move with it. A closed outline stays closed.
  void Inset(float distance);

  // ---- Points and derived data ----
  uint32_t GetCount() const { return m_Count; }
  const Point& GetPoint(uint32_t index) const { return m_Points[index]; }
  const Point* GetPoints() const { return m_Points; }
  uint32_t GetEdgeCount() const { return m_Count >= 2 ? m_Count - 1 : 0; }
  const Edge& GetEdge(uint32_t index) const { return m_Edges[index]; }
  const Rect& GetBounds() const { return m_Bounds; }
  uint32_t GetFlags() const { return m_Flags; }
  Vector2F GetCentre() const { return m_Centre; }
  bool IsClosed() const;

  // ---- Queries ----
  // The bounds moved by the position rounded to nearest.
  void GetBoundsAt(Vector2F position, Rect* out) const;
  // The bounds at the position, widened on the leading side of each axis by
  // CeilToInt(|direction * length| + 1) and on the other side by 1.
  void GetSweptBounds(Vector2F position, const CollisionMotion& motion, Rect* out) const;
  // The sum of the lengths of the first n edges; 0 (or more than there are)
  // means all.
  float GetPathLength(uint32_t edgeCount = 0) const;
  // The stored length; 0 for an edge that does not exist.
  float GetEdgeLength(uint32_t edge) const;
  // Point i plus distance / length of the way to point i + 1 (point i for an
  // edge of length 0). Nothing for an edge that does not exist.
  void PointAlongEdge(uint32_t edge, float distance, Point* out) const;
  // The winding test: false outside the bounds (inclusive at both ends);
  // each point gets a quadrant relative to (x, y) and the changes along the
  // edges are summed; inside when the sum is +4 or -4. Open outlines count
  // only their own edges; one point contains nothing.
  bool ContainsPoint(float x, float y) const;
  // False outside the bounds widened by the radius; else inside, or some
  // edge within the radius.
  bool HitTest(float x, float y, float radius) const;
  // The index of the nearest point (the closing copy of a closed outline
  // excluded, the skipped index too), counting only squared distances below
  // 100000000, the first of equal distances winning; -1 when none.
  // squaredDistance (may be null) gets its squared distance.
  int32_t FindNearestPoint(Vector2F point, float* squaredDistance, int32_t skipIndex = -1) const;
  // Among the first n edges (all when n is -1) the one nearest to the centre
  // that lies within the radius (CircleSweepSegment with the edge's start,
  // length and direction (-normal.y, normal.x)); only distances below
  // 100000000 count, the first of equal distances winning. The edge index or
  // -1; distance and along (may be null) get its distance and the position
  // along it.
  int32_t FindEdgeHitByCircle(Vector2F centre, float radius, float* distance, int32_t edgeCount = -1,
                              float* along = nullptr) const;
  // The broad test: this polygon's box at the position and at the position
  // plus the motion, both relative to the other's position (left and top
  // rounded down, right and bottom up), joined and widened by the margin on
  // every side, overlaps the other's bounds with a non-empty intersection.
  // Boxes more than a pixel apart are answered from the unrounded sums;
  // SweptBoundsOverlapRounded is the same test always made on the rounded
  // box, and gives the same answers.
  bool SweptBoundsOverlap(Vector2F position, const Polygon2D& other, Vector2F otherPosition, Vector2F motion,
                          int32_t margin) const;
  bool SweptBoundsOverlapRounded(Vector2F position, const Polygon2D& other, Vector2F otherPosition,
                                 Vector2F motion, int32_t margin) const;
  // Static overlap: false when either polygon is empty or the boxes miss
  // (margin 1); true when a point of one (closing copy excluded) lies inside
  // the other, or an edge of each share an end point exactly or cross.
  bool Overlaps(Vector2F position, const Polygon2D& other, Vector2F otherPosition) const;

  // ---- Drawing ----
  // Each edge between the first count - pointsLeftOut points as a float line
  // (DrawLineF) moved by (x, y). With numberEdges, each edge's index is
  // written with the edge-label font (SetPolygonEdgeLabelFont; nothing
  // without one) at the edge's start moved by half the font's point size
  // along the edge's normal, then up by half the point size (rounded down
  // to whole pixels). A polygon of one point is drawn as the pixel holding
  // it and the outline of the square 5 pixels around it.
  void Draw(CFrameInterface& target, float x, float y, const Color* color, bool numberEdges,
            uint32_t pointsLeftOut = 0) const;

 private:
  // Takes the array (count points, may be null for 0) and recomputes.
  void Adopt(Point* points, uint32_t count);
  void Recompute();

  Point* m_Points = nullptr;
  Edge* m_Edges = nullptr;  // null below 2 points
  uint32_t m_Count = 0;
  Rect m_Bounds{0, 0, 0, 0};
  uint32_t m_Flags = 0;
  Vector2F m_Centre{0.0f, 0.0f};
};

// ---------------------------------------------------------------------------
// Edge labels

// The font that numbers edges in Polygon2D::Draw: the window toolkit's
// default font, which lives in a layer above this one and is handed down
// when the toolkit starts.
struct PolygonEdgeLabelFont {
  int32_t pointSize;
  // Writes the number at (x, y) of the target.
  void (*drawNumber)(CFrameInterface& target, int32_t x, int32_t y, int32_t number);
};

// Copies the font record; null: edges are not numbered.
void SetPolygonEdgeLabelFont(const PolygonEdgeLabelFont* font);

// ---------------------------------------------------------------------------
// Swept collision (see the header comment)

// Polygon a at aPosition moving by the motion record against polygon b at
// bPosition. False at once when the swept boxes miss (margin 1), when a has
// no points or b has fewer than 2.
bool Polygon2D_Collide(const Polygon2D& a, Vector2F aPosition, const Polygon2D& b, Vector2F bPosition,
                       const CollisionMotion& motion, CollisionResult* result);

// One point moving by the motion record against the edges of the polygon at
// its position.
bool Polygon2D_CollideLine(const Polygon2D& polygon, Vector2F position, Vector2F point, const CollisionMotion& motion,
                           CollisionResult* result);
