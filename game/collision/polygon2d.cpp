/*
 * Holds an outline of points with the edges, bounds, centre and flags derived from them, and
 * answers hit, overlap and swept collision queries on it. Edits build a new point array and pass
 * it to Adopt, or change a point in place; either way Recompute then renews the derived data,
 * which the queries read without checking. A closed outline repeats its first point at the end,
 * and loops over vertices leave that copy out. Polygon2D_Collide sweeps the vertices of each
 * polygon against the edges of the other, and one result record carries the earliest contact
 * through all steps.
 */
#include "game/collision/polygon2d.h"

#include <cmath>
#include <cstring>

#include "foundation/math/fast_math.h"
#include "foundation/math/intersection.h"
#include "foundation/system/profiler.h"
#include "game/gameplay_context.h"
#include "graphics/frame/frame_interface.h"

namespace {

// Moving vertices are swept as discs of this radius, so contact comes one pixel before the point
// itself would touch the edge.
constexpr float kSweepRadius = 1.0f;
// Starting value of the nearest searches. FindNearestPoint compares it with a squared distance, so
// there a point 10000 pixels away or more is not found.
constexpr float kFarAway = 100000000.0f;

// The caller owns the returned array. A count of 0 gives null, the form an empty polygon has.
Polygon2D::Point* CopyOf(const Polygon2D::Point* points, uint32_t count) {
  if (count == 0) return nullptr;
  auto* copy = new Polygon2D::Point[count];
  std::memcpy(copy, points, count * sizeof(Polygon2D::Point));
  return copy;
}

// One contact found by the edge sweep.
struct EdgeContact {
  float time;
  Vector2F travelled;
  Vector2F normal;
};

// The point p moving by the motion against the edge e0-e1 (unit normal n,
// length), with the discs of radius r; true and the contact when it comes
// before `best`.
bool SweepEdge(Vector2F p, const CollisionMotion& motion, Vector2F e0, Vector2F e1, Vector2F n, float length, float r,
               float best, EdgeContact* contact) {
  // Undoes the quarter turn that made the normal, giving the unit direction from e0 to e1: normal
  // (0, -1) gives tangent (1, 0).
  const Vector2F tangent{-n.y, n.x};
  const Vector2F direction = motion.direction;

  // Out of reach of the motion.
  const float reach = motion.length + r + 0.01f;
  const Vector2F w = p - e0;
  // The position of p measured along the edge from e0. Subtracting its square from the squared
  // distance leaves the squared distance from the edge's line, so both rejections need no root.
  const float a = Dot(w, tangent);
  if (!(-reach < a && a < length + reach)) return false;
  if (!(Dot(w, w) - a * a < reach * reach)) return false;

  // In contact at the start, moving towards the edge.
  Vector2F away;
  float gap = 0.0f;
  if (CircleSweepSegment(e0, length, tangent, p, r + 0.01f, &away, &gap, nullptr)) {
    // The time of a contact at the start is 0 or negative and grows more negative with depth: a
    // gap of 0.4 with radius 1 gives -0.6. The deepest overlap therefore wins over shallower ones
    // and over every contact later in the motion.
    const float clamped = gap < r ? gap : r;
    if (clamped - r < best && Dot(away, direction) < 0.0f) {
      *contact = {clamped - r, {0.0f, 0.0f}, away};
      return true;
    }
  }

  // Crossing the edge moved out by the radius.
  if (best > 0.0f) {
    const Vector2F shift = n * r;
    float s = 0.0f;
    if (SegmentIntersection(p, p + motion.motion, e0 + shift, e1 + shift, nullptr, &s, false) == 1) {
      // A path that crosses the moved edge too late is finished here; the rounded ends are not
      // tried for it.
      if (!(s < best)) return false;
      *contact = {s, motion.motion * s, n};
      return true;
    }
  }

  // The rounded ends.
  Vector2F end;
  // The roles are swapped here: the path of p is the segment and the edge's end is the disc. The
  // end e0 is tried first, and e1 only when e0 is missed.
  if (CircleSweepSegment(p, motion.length, direction, e0, r, nullptr, nullptr, nullptr)) {
    end = e0;
  } else if (CircleSweepSegment(p, motion.length, direction, e1, r, nullptr, nullptr, nullptr)) {
    end = e1;
  } else {
    return false;
  }
  const Vector2F u = p - end;
  float root1 = 0.0f, root2 = 0.0f;
  // Solves for the distance along the path at which p is exactly r from the end. Starting 5 away
  // and heading straight at it with r 1, the terms are 24 and -10 and the roots 4 and 6; the
  // smaller is the entry. With a motion of length 8 that is time 0.5.
  if (SolveQuadratic(Dot(u, u) - r * r, 2.0f * Dot(direction, u), &root1, &root2) == 0) return false;
  const float x = root1 < root2 ? root1 : root2;
  // A root of 0 or less means the disc was reached at or before the start, which the contact test
  // at the start deals with.
  if (!(x > 0.0f)) return false;
  const float s = x / motion.length;
  if (!(s < best)) return false;
  const Vector2F travelled = motion.motion * s;
  *contact = {s, travelled, MakeUnit(p + travelled - end)};
  return true;
}

// Every vertex of p (at pPosition) against the edges of q (at qPosition).
bool SweepVertices(const Polygon2D& p, Vector2F pPosition, const Polygon2D& q, Vector2F qPosition,
                   const CollisionMotion& motion, CollisionResult* result) {
  const uint32_t count = p.GetCount();
  const bool closed = p.IsClosed();
  // The closing point repeats point 0, and sweeping it would only do the same work twice.
  const uint32_t vertices = closed ? count - 1 : count;
  const uint32_t edges = p.GetEdgeCount();
  bool found = false;
  for (uint32_t i = 0; i < vertices; ++i) {
    if (edges > 0) {
      uint32_t before, after;
      if (i == 0) {
        after = 0;
        // In a closed outline the last edge ends at point 0; in an open one point 0 has only the
        // edge after it.
        before = closed ? edges - 1 : 0;
      } else if (i == count - 1) {  // the end of an open outline
        before = after = edges - 1;
      } else {
        before = i - 1;
        after = i;
      }
      // A vertex is skipped when both its edges face against the motion, since it then lies on the
      // trailing side. A rectangle from CenteredRectangle moving down and to the right skips its
      // top left corner. A single point has no edges and is always swept.
      if (Dot(p.GetEdge(before).normal, motion.direction) < 0.0f &&
          Dot(p.GetEdge(after).normal, motion.direction) < 0.0f) {
        continue;
      }
    }
    if (Polygon2D_CollideLine(q, qPosition, pPosition + p.GetPoint(i), motion, result)) found = true;
  }
  return found;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

Polygon2D::Polygon2D(const Polygon2D& other) { Assign(other); }

Polygon2D& Polygon2D::operator=(const Polygon2D& other) {
  Assign(other);
  return *this;
}

Polygon2D::~Polygon2D() {
  delete[] m_Points;
  delete[] m_Edges;
}

// Copies the derived data as it stands instead of computing it again. Both new arrays are filled
// before the old ones are freed, and edges exist only from two points on, so the edge count is at
// least 1 there.
void Polygon2D::Assign(const Polygon2D& other) {
  if (this == &other) return;
  Point* points = CopyOf(other.m_Points, other.m_Count);
  Edge* edges = nullptr;
  if (other.m_Edges) {
    edges = new Edge[other.m_Count - 1];
    std::memcpy(edges, other.m_Edges, (other.m_Count - 1) * sizeof(Edge));
  }
  delete[] m_Points;
  delete[] m_Edges;
  m_Points = points;
  m_Edges = edges;
  m_Count = other.m_Count;
  m_Bounds = other.m_Bounds;
  m_Flags = other.m_Flags;
  m_Centre = other.m_Centre;
}

// The order runs clockwise on screen, with y pointing down, which makes the edge normals point
// outwards. InsertPoint drops a point equal to the one before it, so a zero half size gives fewer
// points.
Polygon2D Polygon2D::CenteredRectangle(float halfWidth, float halfHeight) {
  Polygon2D polygon;
  polygon.InsertPoint(-halfWidth, -halfHeight);
  polygon.InsertPoint(halfWidth, -halfHeight);
  polygon.InsertPoint(halfWidth, halfHeight);
  polygon.InsertPoint(-halfWidth, halfHeight);
  polygon.Close();
  return polygon;
}

// ---------------------------------------------------------------------------
// Edits

void Polygon2D::Adopt(Point* points, uint32_t count) {
  // Takes ownership of the array, which must come from new[] and must not be the polygon's current
  // one.
  delete[] m_Points;
  m_Points = count ? points : nullptr;
  if (!count) delete[] points;
  m_Count = count;
  Recompute();
}

void Polygon2D::Recompute() {
  delete[] m_Edges;
  m_Edges = nullptr;
  m_Bounds = {0, 0, 0, 0};
  m_Flags = 0;
  m_Centre = {0.0f, 0.0f};
  if (m_Count == 0) return;

  // Bounds.
  float minX = m_Points[0].x, minY = m_Points[0].y, maxX = minX, maxY = minY;
  for (uint32_t i = 1; i < m_Count; ++i) {
    const Point& p = m_Points[i];
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.y > maxY) maxY = p.y;
  }
  // Rounded outwards so that the whole outline fits: x from 2.3 to 7.1 gives 2 to 8. The two lines
  // below keep each side at least one pixel long, so that a straight line still has a box that can
  // overlap others.
  m_Bounds = {FloorToInt(minX), FloorToInt(minY), CeilToInt(maxX), CeilToInt(maxY)};
  if (m_Bounds.right == m_Bounds.left) m_Bounds.right = m_Bounds.left + 1;
  if (m_Bounds.bottom == m_Bounds.top) m_Bounds.bottom = m_Bounds.top + 1;

  // Centre.
  const uint32_t averaged = m_Count == 1 ? 1 : m_Count - 1;
  Vector2F sum{0.0f, 0.0f};
  // Leaves out the last point, which in a closed outline would count the first one twice.
  for (uint32_t i = 0; i < averaged; ++i) sum = sum + m_Points[i];
  const float n = static_cast<float>(averaged);
  m_Centre = {sum.x / n, sum.y / n};
  // Only x snaps to 0 when it is within 0.05 of it; y keeps its value.
  if (m_Centre.x > -0.05f && m_Centre.x < 0.05f) m_Centre.x = 0.0f;

  if (m_Count < 2) return;

  // Edges.
  const uint32_t edges = m_Count - 1;
  m_Edges = new Edge[edges];
  for (uint32_t i = 0; i < edges; ++i) {
    const Vector2F d = m_Points[i + 1] - m_Points[i];
    const float length = std::sqrt(Dot(d, d));
    if (length == 0.0f) {
      // Two equal neighbouring points give no direction, so a fixed normal and length 0 stand in
      // and the division is avoided.
      m_Edges[i] = {{0.0f, 1.0f}, 0.0f};
    } else {
      m_Edges[i] = {{d.y / length, -d.x / length}, length};
    }
  }

  // Flags from the turns between the normals.
  float total = 0.0f;
  bool someLeft = false, someNotLeft = false;
  // Starting from the last edge makes the first turn the one at the closing corner.
  float previous = FastAtan2(m_Edges[edges - 1].normal.y, m_Edges[edges - 1].normal.x);
  for (uint32_t i = 0; i < edges; ++i) {
    const float angle = FastAtan2(m_Edges[i].normal.y, m_Edges[i].normal.x);
    float turn = angle - previous;
    // Brings the turn back into the half circle either way. From the left normal of a rectangle,
    // at pi, to its top normal, at -pi/2, the difference of -3pi/2 becomes a turn of pi/2.
    if (turn > kPi) {
      turn -= kTwoPi;
    } else if (turn < -kPi) {
      turn += kTwoPi;
    }
    total += turn;
    if (turn > 0.0f) {
      someLeft = true;
    } else {
      // A turn of exactly 0 lands here too, so an extra point on a straight side of an otherwise
      // left-turning outline sets the both-ways flag.
      someNotLeft = true;
    }
    previous = angle;
  }
  if (someLeft && someNotLeft) m_Flags |= kFlagTurnsBothWays;
  // The turns begin and end at the same edge, so apart from rounding the total is a multiple of a
  // full circle and the wide tolerance cannot confuse two of them. An outline wound the other way
  // totals about -6.28 and does not get the flag.
  if (std::fabs(total - 6.2831855f) < 2.0f) m_Flags |= kFlagFullTurn;
}

void Polygon2D::Clear() {
  delete[] m_Points;
  delete[] m_Edges;
  m_Points = nullptr;
  m_Edges = nullptr;
  m_Count = 0;
  m_Bounds = {0, 0, 0, 0};
  m_Flags = 0;
  m_Centre = {0.0f, 0.0f};
}

// Takes only the points and derives everything else anew, unlike Assign.
void Polygon2D::CopyPoints(const Polygon2D& other) {
  if (this == &other) return;
  Adopt(CopyOf(other.m_Points, other.m_Count), other.m_Count);
}

bool Polygon2D::SetPoints(const Point* points, uint32_t count) {
  if (count > kMaxPoints) return false;
  // The copy is made before Adopt frees the old array. A count of 0 empties the polygon, and equal
  // neighbours are kept, which InsertPoint would refuse.
  Adopt(CopyOf(points, count), count);
  return true;
}

// A negative index, or one past the end, appends. With four points and index 1, two points are
// copied, the new one goes to place 2 and the other two follow. Appending a different point to a
// closed outline leaves it open until Close is called again.
bool Polygon2D::InsertPoint(float x, float y, int32_t afterIndex) {
  if (m_Count >= kMaxPoints) return false;
  const Point point{x, y};
  uint32_t at = 0;  // where the new point goes
  if (m_Count > 0) {
    const uint32_t last = m_Count - 1;
    const uint32_t after = afterIndex < 0 || static_cast<uint32_t>(afterIndex) > last
                               ? last
                               : static_cast<uint32_t>(afterIndex);
    // Only the point before is compared, so the new one may still equal the one after it.
    if (m_Points[after] == point) return false;
    at = after + 1;
  }
  auto* points = new Point[m_Count + 1];
  if (at > 0) std::memcpy(points, m_Points, at * sizeof(Point));
  points[at] = point;
  if (at < m_Count) std::memcpy(points + at + 1, m_Points + at, (m_Count - at) * sizeof(Point));
  Adopt(points, m_Count + 1);
  return true;
}

void Polygon2D::Close() {
  // A single point is its own first and last, so it returns here unchanged.
  if (m_Count == 0 || m_Points[m_Count - 1] == m_Points[0]) return;
  if (m_Count >= kMaxPoints) return;
  InsertPoint(m_Points[0].x, m_Points[0].y, -1);
}

void Polygon2D::RemovePoint(uint32_t index) {
  if (index >= m_Count) return;
  const bool closed = IsClosed();
  const uint32_t count = m_Count - 1;
  Point* points = count ? new Point[count] : nullptr;
  if (index > 0) std::memcpy(points, m_Points, index * sizeof(Point));
  if (index < count) std::memcpy(points + index, m_Points + index + 1, (count - index) * sizeof(Point));
  // The closing copy must follow the new first point: removing point 0 from A B C A leaves B C A,
  // which becomes B C B. Removing the closing copy itself opens the outline.
  if (closed && index == 0 && count > 0) points[count - 1] = points[0];
  Adopt(points, count);
}

void Polygon2D::SetPoint(uint32_t index, float x, float y) {
  if (index >= m_Count) return;
  // Asked before the change, because moving either end would make the outline look open. The two
  // ends are then kept equal.
  const bool closed = IsClosed();
  m_Points[index] = {x, y};
  if (closed) {
    if (index == 0) m_Points[m_Count - 1] = m_Points[0];
    if (index == m_Count - 1) m_Points[0] = m_Points[index];
  }
  Recompute();
}

void Polygon2D::MovePoint(uint32_t index, float dx, float dy) {
  if (index >= m_Count) return;
  SetPoint(index, m_Points[index].x + dx, m_Points[index].y + dy);
}

// Moves each edge along its normal and puts the points where neighbouring moved edges cross. A
// positive distance enlarges a rectangle from CenteredRectangle: half sizes 10 and 5 with distance
// 2 become 12 and 7.
void Polygon2D::Inset(float distance) {
  if (m_Count < 2) return;
  const bool closed = IsClosed();
  const uint32_t edges = m_Count - 1;
  // Results go into a copy, because each corner is worked out from the old places of its
  // neighbours.
  auto* points = CopyOf(m_Points, m_Count);

  // Edge i moved out along its normal: from (start of i) to (end of i).
  auto movedStart = [&](uint32_t i) { return m_Points[i] + m_Edges[i].normal * distance; };
  auto movedEnd = [&](uint32_t i) { return m_Points[i + 1] + m_Edges[i].normal * distance; };

  const uint32_t last = m_Count - 1;
  for (uint32_t i = 0; i <= last; ++i) {
    if (closed && i == last) break;  // the closing copy follows point 0
    uint32_t before, after;
    if (i == 0) {
      if (!closed) {
        // The ends of an open outline have one edge each, so they just move along that edge's
        // normal.
        points[0] = movedStart(0);
        continue;
      }
      before = edges - 1;
      after = 0;
    } else if (i == last) {
      points[last] = movedEnd(edges - 1);
      continue;
    } else {
      before = i - 1;
      after = i;
    }
    Vector2F crossing;
    if (LineIntersection(movedStart(before), movedEnd(before), movedStart(after), movedEnd(after), &crossing) == 1) {
      points[i] = crossing;
    }
  }
  if (closed) points[last] = points[0];
  Adopt(points, m_Count);
}

// ---------------------------------------------------------------------------
// Queries

bool Polygon2D::IsClosed() const { return m_Count > 1 && m_Points[0] == m_Points[m_Count - 1]; }

void Polygon2D::GetBoundsAt(Vector2F position, Rect* out) const {
  const int32_t x = RoundToInt(position.x);
  const int32_t y = RoundToInt(position.y);
  *out = {m_Bounds.left + x, m_Bounds.top + y, m_Bounds.right + x, m_Bounds.bottom + y};
}

// Grows the box by the motion and a pixel on the side it heads for, and by one pixel on the other:
// a dx of 3.2 adds 5 on the right and 1 on the left. It reads direction and length, not the motion
// itself, so those must be up to date.
void Polygon2D::GetSweptBounds(Vector2F position, const CollisionMotion& motion, Rect* out) const {
  GetBoundsAt(position, out);
  const float dx = motion.direction.x * motion.length;
  const float dy = motion.direction.y * motion.length;
  if (dx >= 0.0f) {
    out->right += CeilToInt(dx + 1.0f);
    out->left -= 1;
  } else {
    out->left -= CeilToInt(-dx + 1.0f);
    out->right += 1;
  }
  if (dy >= 0.0f) {
    out->bottom += CeilToInt(dy + 1.0f);
    out->top -= 1;
  } else {
    out->top -= CeilToInt(-dy + 1.0f);
    out->bottom += 1;
  }
}

// An edge count of 0, or one above the number of edges, measures the whole outline.
float Polygon2D::GetPathLength(uint32_t edgeCount) const {
  const uint32_t edges = GetEdgeCount();
  const uint32_t n = edgeCount == 0 || edgeCount > edges ? edges : edgeCount;
  float total = 0.0f;
  for (uint32_t i = 0; i < n; ++i) total += m_Edges[i].length;
  return total;
}

float Polygon2D::GetEdgeLength(uint32_t edge) const { return edge < GetEdgeCount() ? m_Edges[edge].length : 0.0f; }

// An edge outside the outline leaves the output untouched. The distance is not limited to the
// edge: a negative one, or one above its length, gives a point on the line beyond its ends.
void Polygon2D::PointAlongEdge(uint32_t edge, float distance, Point* out) const {
  if (edge >= GetEdgeCount()) return;
  const Point& from = m_Points[edge];
  const float length = m_Edges[edge].length;
  if (length == 0.0f) {
    *out = from;
    return;
  }
  const float part = distance / length;
  const Point& to = m_Points[edge + 1];
  *out = {from.x + (to.x - from.x) * part, from.y + (to.y - from.y) * part};
}

// Follows the outline through the four quadrants around the point and adds up the steps. One full
// turn either way makes 4 or -4, which is inside; 0 is outside, and so is an outline that winds
// round twice, with 8.
bool Polygon2D::ContainsPoint(float x, float y) const {
  if (m_Count < 2) return false;
  if (x < static_cast<float>(m_Bounds.left) || x > static_cast<float>(m_Bounds.right) ||
      y < static_cast<float>(m_Bounds.top) || y > static_cast<float>(m_Bounds.bottom)) {
    return false;
  }
  auto quadrant = [x, y](const Point& v) {
    if (x < v.x) return y < v.y ? 0 : 3;
    return y < v.y ? 1 : 2;
  };
  int32_t sum = 0;
  int32_t from = quadrant(m_Points[0]);
  for (uint32_t k = 0; k + 1 < m_Count; ++k) {
    const Point& v0 = m_Points[k];
    const Point& v1 = m_Points[k + 1];
    const int32_t to = quadrant(v1);
    int32_t change = to - from;
    // Quadrants 0 and 3 are neighbours, so going from 0 to 3 is one step back, not three forward.
    if (change == 3) {
      change = -1;
    } else if (change == -3) {
      change = 1;
    } else if (change == 2 || change == -2) {
      // A diagonal step: which way round depends on the side of the point
      // where the edge crosses its row (the two ends lie on either side of
      // the row, so the division is safe).
      if (x < v1.x - (v0.x - v1.x) * (v1.y - y) / (v0.y - v1.y)) change = -change;
    }
    sum += change;
    from = to;
  }
  return sum == 4 || sum == -4;
}

bool Polygon2D::HitTest(float x, float y, float radius) const {
  if (x < static_cast<float>(m_Bounds.left) - radius || x > static_cast<float>(m_Bounds.right) + radius ||
      y < static_cast<float>(m_Bounds.top) - radius || y > static_cast<float>(m_Bounds.bottom) + radius) {
    return false;
  }
  // Inside counts as a hit for any radius; otherwise some edge must lie within the radius. A
  // polygon of a single point has neither, so it is never hit.
  return ContainsPoint(x, y) || FindEdgeHitByCircle({x, y}, radius, nullptr, -1, nullptr) >= 0;
}

// Gives -1, and leaves the output alone, when no point qualifies. A skip index of -1 skips
// nothing, and of equally near points the first is returned.
int32_t Polygon2D::FindNearestPoint(Vector2F point, float* squaredDistance, int32_t skipIndex) const {
  const uint32_t n = IsClosed() ? m_Count - 1 : m_Count;
  int32_t best = -1;
  float bestSquared = kFarAway;
  for (uint32_t i = 0; i < n; ++i) {
    if (static_cast<int32_t>(i) == skipIndex) continue;
    const Vector2F d = m_Points[i] - point;
    const float squared = Dot(d, d);
    if (squared < bestSquared) {
      best = static_cast<int32_t>(i);
      bestSquared = squared;
    }
  }
  if (best >= 0 && squaredDistance) *squaredDistance = bestSquared;
  return best;
}

// Returns the nearest edge within the radius, or -1 with both outputs untouched. A negative edge
// count searches them all, a smaller one only the first edges.
int32_t Polygon2D::FindEdgeHitByCircle(Vector2F centre, float radius, float* distance, int32_t edgeCount,
                                       float* along) const {
  const uint32_t edges = GetEdgeCount();
  const uint32_t n = edgeCount < 0 || static_cast<uint32_t>(edgeCount) > edges ? edges : static_cast<uint32_t>(edgeCount);
  int32_t best = -1;
  float bestDistance = kFarAway;
  float bestAlong = 0.0f;
  for (uint32_t i = 0; i < n; ++i) {
    const Edge& edge = m_Edges[i];
    float g = 0.0f, a = 0.0f;
    if (!CircleSweepSegment(m_Points[i], edge.length, {-edge.normal.y, edge.normal.x}, centre, radius, nullptr, &g,
                            &a)) {
      continue;
    }
    if (g < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = g;
      bestAlong = a;
    }
  }
  if (best >= 0) {
    if (distance) *distance = bestDistance;
    if (along) *along = bestAlong;
  }
  return best;
}

// A coarse test on the one box around both start and end, taken relative to the other polygon.
// With a diagonal motion it can answer true though the path passes clear.
bool Polygon2D::SweptBoundsOverlap(Vector2F position, const Polygon2D& other, Vector2F otherPosition,
                                   Vector2F motion, int32_t margin) const {
  const Vector2F start = position - otherPosition;
  const Vector2F end = start + motion;
  const float left = static_cast<float>(m_Bounds.left);
  const float top = static_cast<float>(m_Bounds.top);
  const float right = static_cast<float>(m_Bounds.right);
  const float bottom = static_cast<float>(m_Bounds.bottom);
  const float l0 = left + start.x, l1 = left + end.x;
  const float t0 = top + start.y, t1 = top + end.y;
  const float r0 = right + start.x, r1 = right + end.x;
  const float b0 = bottom + start.y, b1 = bottom + end.y;
  // Most candidates lie well apart: a test on the unrounded box answers
  // them without the roundings, whose steps the processor cannot predict.
  // The rounded box lies within a pixel of the unrounded one, so a gap of
  // more than a pixel plus the margin is a gap of the rounded boxes too.
  // Only within the range where rounding does not saturate; a sum that is
  // not a number fails every comparison and takes the exact test.
  const Rect& o = other.m_Bounds;
  constexpr double kInRange = 1073741824.0;  // 2^30
  const double minLeft = l0 < l1 ? l0 : l1, maxRight = r0 > r1 ? r0 : r1;
  const double minTop = t0 < t1 ? t0 : t1, maxBottom = b0 > b1 ? b0 : b1;
  // The margin plus the pixel that rounding may add. A right side at 10.4 with margin 1 reaches
  // 12.4, so a box starting at 13 is clear; the exact test would reach 12 and agree.
  const double reach = 1.0 + margin;
  if (minLeft > -kInRange && maxRight < kInRange && minTop > -kInRange && maxBottom < kInRange &&
      (minLeft - reach >= o.right || maxRight + reach <= o.left || minTop - reach >= o.bottom ||
       maxBottom + reach <= o.top))
    return false;
  return SweptBoundsOverlapRounded(position, other, otherPosition, motion, margin);
}

bool Polygon2D::SweptBoundsOverlapRounded(Vector2F position, const Polygon2D& other, Vector2F otherPosition,
                                          Vector2F motion, int32_t margin) const {
  const Vector2F start = position - otherPosition;
  const Vector2F end = start + motion;
  const float left = static_cast<float>(m_Bounds.left);
  const float top = static_cast<float>(m_Bounds.top);
  const float right = static_cast<float>(m_Bounds.right);
  const float bottom = static_cast<float>(m_Bounds.bottom);
  // Rounding is monotonic, so the union of the two rounded boxes is the
  // rounded union.
  const float l0 = left + start.x, l1 = left + end.x;
  const float t0 = top + start.y, t1 = top + end.y;
  const float r0 = right + start.x, r1 = right + end.x;
  const float b0 = bottom + start.y, b1 = bottom + end.y;
  // Widened in 64 bits: saturated boxes must not wrap round.
  const int64_t l = static_cast<int64_t>(FloorToInt(l0 < l1 ? l0 : l1)) - margin;
  const int64_t t = static_cast<int64_t>(FloorToInt(t0 < t1 ? t0 : t1)) - margin;
  const int64_t r = static_cast<int64_t>(CeilToInt(r0 > r1 ? r0 : r1)) + margin;
  const int64_t b = static_cast<int64_t>(CeilToInt(b0 > b1 ? b0 : b1)) + margin;
  const Rect& o = other.m_Bounds;
  const int64_t maxLeft = l > o.left ? l : o.left;
  const int64_t minRight = r < o.right ? r : o.right;
  const int64_t maxTop = t > o.top ? t : o.top;
  const int64_t minBottom = b < o.bottom ? b : o.bottom;
  // Strict comparisons: boxes that only share a side do not overlap.
  return maxLeft < minRight && maxTop < minBottom;
}

bool Polygon2D::Overlaps(Vector2F position, const Polygon2D& other, Vector2F otherPosition) const {
  if (m_Count == 0 || other.m_Count == 0) return false;
  // No motion, and a margin of one pixel so that outlines that merely touch are not lost to the
  // box test.
  if (!SweptBoundsOverlap(position, other, otherPosition, {0.0f, 0.0f}, 1)) return false;

  // Everything in the other polygon's frame.
  const Vector2F offset = position - otherPosition;
  const uint32_t mine = IsClosed() ? m_Count - 1 : m_Count;
  for (uint32_t i = 0; i < mine; ++i) {
    const Point p = m_Points[i] + offset;
    if (other.ContainsPoint(p.x, p.y)) return true;
  }
  const uint32_t theirs = other.IsClosed() ? other.m_Count - 1 : other.m_Count;
  for (uint32_t i = 0; i < theirs; ++i) {
    const Point p = other.m_Points[i] - offset;
    if (ContainsPoint(p.x, p.y)) return true;
  }
  // Needed because two bars crossing like a plus sign overlap though neither holds a vertex of the
  // other. Shared end points count as overlap.
  for (uint32_t i = 0; i + 1 < m_Count; ++i) {
    const Point a0 = m_Points[i] + offset;
    const Point a1 = m_Points[i + 1] + offset;
    for (uint32_t j = 0; j + 1 < other.m_Count; ++j) {
      const Point& b0 = other.m_Points[j];
      const Point& b1 = other.m_Points[j + 1];
      if (a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1) return true;
      if (SegmentIntersection(a0, a1, b0, b1, nullptr, nullptr, false) == 1) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Drawing

void SetPolygonEdgeLabelFont(const PolygonEdgeLabelFont* font) {
  // Stores a copy in the current gameplay context. Null stores an empty record, whose missing draw
  // function makes Draw leave out the numbers.
  CGameplayContext::Current().m_EdgeLabelFont = font ? *font : PolygonEdgeLabelFont{0, nullptr};
}

// Draws the outline without its last pointsLeftOut points; leaving out 1 of a closed outline drops
// its closing edge. A lone point is drawn as a pixel in a small box, since it has no edge to show.
void Polygon2D::Draw(CFrameInterface& target, float x, float y, const Color* color, bool numberEdges,
                     uint32_t pointsLeftOut) const {
  if (m_Count == 1 && pointsLeftOut == 0) {
    const int32_t px = FloorToInt(x + m_Points[0].x);
    const int32_t py = FloorToInt(y + m_Points[0].y);
    target.PlotPixel(px, py, color);
    target.DrawRectOutlineCoords(px - 5, py - 5, px + 6, py + 6, color);
    return;
  }
  // Held at 0 so that the unsigned subtraction cannot wrap round.
  const uint32_t drawn = m_Count > pointsLeftOut ? m_Count - pointsLeftOut : 0;
  const PolygonEdgeLabelFont font = CGameplayContext::Current().m_EdgeLabelFont;
  const bool labels = numberEdges && font.drawNumber != nullptr;
  const float half = static_cast<float>(font.pointSize) * 0.5f;
  for (uint32_t i = 0; i + 1 < drawn; ++i) {
    const Point& from = m_Points[i];
    const Point& to = m_Points[i + 1];
    target.DrawLineF(x + from.x, y + from.y, x + to.x, y + to.y, color);
    if (!labels) continue;
    const Vector2F normal = m_Edges[i].normal;
    // The number sits near the start of its edge, half a font size out along the normal and a
    // further half up.
    const float lx = x + from.x + normal.x * half;
    const float ly = y + from.y + normal.y * half - half;
    font.drawNumber(target, FloorToInt(lx), FloorToInt(ly), static_cast<int32_t>(i));
  }
}

// ---------------------------------------------------------------------------
// Swept collision

bool Polygon2D_CollideLine(const Polygon2D& polygon, Vector2F position, Vector2F point, const CollisionMotion& motion,
                           CollisionResult* result) {
  ProfileScope scope(CGameplayContext::Current().m_Profiler.collideLine);
  const uint32_t edges = polygon.GetEdgeCount();
  bool changed = false;
  for (uint32_t i = 0; i < edges; ++i) {
    const Polygon2D::Edge& edge = polygon.GetEdge(i);
    // Only edges that face the motion can be struck, so a point can leave a polygon through the
    // back of an edge without contact.
    if (!(Dot(edge.normal, motion.direction) < 0.0f)) continue;
    EdgeContact contact;
    // The time already in the result is the limit to beat. Callers must begin with a fresh record
    // and may pass it on to further polygons to keep the earliest contact.
    if (!SweepEdge(point, motion, position + polygon.GetPoint(i), position + polygon.GetPoint(i + 1), edge.normal,
                   edge.length, kSweepRadius, result->time, &contact)) {
      continue;
    }
    result->time = contact.time;
    result->travelled = contact.travelled;
    result->normal = contact.normal;
    // This is where the moving point is at the contact, not the position of the polygon it belongs
    // to.
    result->position = point + contact.travelled;
    changed = true;
  }
  return changed;
}

bool Polygon2D_Collide(const Polygon2D& a, Vector2F aPosition, const Polygon2D& b, Vector2F bPosition,
                       const CollisionMotion& motion, CollisionResult* result) {
  ProfileScope scope(CGameplayContext::Current().m_Profiler.collide);
  if (!a.SweptBoundsOverlap(aPosition, b, bPosition, motion.motion, 1)) return false;
  // The mover may be a single point, but the other polygon needs at least one edge to be struck.
  if (a.GetCount() == 0 || b.GetCount() < 2) return false;

  const bool forward = SweepVertices(a, aPosition, b, bPosition, motion, result);
  // A contact without travel means the two already touch, so the second sweep is not run.
  if (forward && result->travelled.x == 0.0f && result->travelled.y == 0.0f) return true;

  // B's vertices against A's edges, as if B moved the other way.
  CollisionMotion reversed = motion;
  reversed.motion = -motion.motion;
  reversed.direction = -motion.direction;
  // This sweep writes to the result only for an earlier contact, so when it finds none the forward
  // contact is still intact.
  if (!SweepVertices(b, bPosition, a, aPosition, reversed, result)) return forward;
  result->normal = -result->normal;
  result->travelled = -result->travelled;
  // The sweep stored B's vertex plus its reversed travel. Adding the negated travel cancels that,
  // which leaves the vertex, at rest in truth, moved by one unit normal towards A.
  result->position = result->position + result->normal + result->travelled;
  return true;
}
