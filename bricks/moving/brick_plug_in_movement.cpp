/*
 * Moves bricks by plug-in: to a point, between two points, along a path, around a centre, or in
 * step with two reference points. In each, Start records where the brick stands relative to its
 * goal, and Update then works out a fresh position from that record and places the brick through
 * MoveBrickTo. Start has to run before Update, since the fractions, offsets and angles come from
 * it. The timed movers advance by StepFor's share per tick and report through the update record
 * when they have finished. The editor overlays draw from the same positions, without needing
 * Start.
 */
#include "bricks/moving/brick_plug_in_movement.h"

#include <cmath>

#include "bricks/base/brick_base.h"
#include "bricks/moving/brick_path_polygon.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/frame/lines/antialiased_lines.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// Movers count the fixed tick, whatever step the record carries.
constexpr float kTicksPerSecond = 60.0f;
// Replaces a time of zero for movement on a line. One tick then advances by about 167 whole runs,
// so a move to a point is over at once.
constexpr float kShortestLineTime = 0.0001f;
// Replaces a time of zero for loops and rotations, which then take six ticks each.
constexpr float kShortestLoopTime = 0.1f;
// Turns the percentage into the share of time spent at one end: half of it, as a fraction. The
// default 20 becomes 0.1, a tenth of the time speeding up and a tenth slowing down.
constexpr float kEaseScale = 0.005f;
// The nearest-edge search of the path mover reaches any edge.
constexpr float kPathSearchRadius = 100000.0f;
// Radius of the dots that mark points in the editor.
constexpr float kOverlayRadius = 2.0f;

const char kEaseHelp[] =
    "The Ease In/Out % defines what percent of the time the brick is accelerating and decelerating.  With the "
    "default value of 20%, the brick quickly accelerates for 10% of the time at the start of the path, moves at a "
    "constant speed 80% of the time, and decelerates the remaining 10% of the time at the end of the path.  A "
    "setting of 0% causes a jerky motion and the end points and a setting of 100% causes the brick to be always "
    "either accelerating or decelerating.";
const char kPathEaseHelp[] =
    "Ignored when looping. Only used for Back and Forth settings.\r\n\r\n"
    "The Ease In/Out % defines what percent of the time the brick is accelerating and decelerating.  With the "
    "default value of 20%, the brick quickly accelerates for 10% of the time at the start of the path, moves at a "
    "constant speed 80% of the time, and decelerates the remaining 10% of the time at the end of the path.  A "
    "setting of 0% causes a jerky motion and the end points and a setting of 100% causes the brick to be always "
    "either accelerating or decelerating.";

// DeclareProperties gives the default of "Loop Type" by its text, so a label changed here has to
// be changed there as well.
const StaticTableRow kLoopTypeRows[] = {
    {CBrickPlugInMoveAlongPath::kLoopForward, "Loop Forward", nullptr},
    {CBrickPlugInMoveAlongPath::kLoopBackwards, "Loop Backwards", nullptr},
    {CBrickPlugInMoveAlongPath::kBackAndForth, "Back And Forth", nullptr},
    {CBrickPlugInMoveAlongPath::kForthAndBack, "Forth And Back", nullptr},
    {0, nullptr, nullptr},
};

// The default of "Start Type" is likewise given by text in DeclareProperties.
const StaticTableRow kStartTypeRows[] = {
    {CBrickPlugInMoveBetweenPoints::kStartFromRelativePosition, "Start From Relative Position Along Line", nullptr},
    {CBrickPlugInMoveBetweenPoints::kStayInSync, "Stay In Sync With Other Bricks On Same Line", nullptr},
    {CBrickPlugInMoveBetweenPoints::kStartFromPoint1, "Start From Point 1", nullptr},
    {0, nullptr, nullptr},
};

// Where the brick stands now: its sprite's position, or its starting
// centre before it has a sprite.
Vector2F StandingCentre(const CBrickBase* brick) {
  // Without a brick the answer is the origin, which lets the callers skip a check of their own.
  if (!brick) return Vector2F{0.0f, 0.0f};
  if (const CSprite* sprite = brick->GetSprite()) return sprite->m_Position;
  return brick->GetCenter();
}

// The timed movers ask this before they advance their counts, so a brick that may not move pauses
// and later goes on from the same fraction instead of jumping ahead.
bool MayMove(CBrickBase* brick) { return brick && brick->CanBeMovedByPlugIns(); }

void MoveBrickTo(CBrickBase* brick, Vector2F point) { brick->MoveCenterTo(point, false, false, nullptr); }

float Eased(float t, float easePercent) { return EaseInOut(t, easePercent * kEaseScale); }

// The per-tick share of a whole run lasting `seconds` (0 replaced by the
// shortest time).
float StepFor(float seconds, float shortest) {
  // Only an exact zero is replaced; a negative time gives a negative step. Two seconds give 1/120
  // per tick.
  const float time = seconds == 0.0f ? shortest : seconds;
  return (1.0f / time) / kTicksPerSecond;
}

Vector2F PositionOf(CScriptPosition* position, CBrickBase* brick) { return position->GetPosition(brick); }

// ---- Editor drawing ----

Color Red(bool on) { return on ? Color(255, 100, 100, 255) : Color(0, 0, 0, 255); }
// Without the highlight all three colour helpers answer black, so an overlay drawn for an
// unselected brick shows its shape but not which point is which.
Color Blue(bool on) { return on ? Color(100, 100, 255, 255) : Color(0, 0, 0, 255); }
Color Green(bool on) { return on ? Color(100, 255, 100, 255) : Color(0, 0, 0, 255); }

// Shares its name with the vector product used further down; the arguments tell the two apart.
void Dot(CFrameInterface& target, Vector2F at, const Color& color) {
  DrawCircle(target, at.x, at.y, kOverlayRadius, &color);
}
void Line(CFrameInterface& target, Vector2F from, Vector2F to, const Color& color) {
  target.DrawLineF(from.x, from.y, to.x, to.y, &color);
}

// The brick's centre as the editor shows it.
Vector2F EditorCentre(const BrickEditorDrawContext& context, const CBrickBase* owner) {
  // The drawing context's sprite comes first, so the overlay follows what is on screen even where
  // the brick has no sprite of its own.
  if (context.sprite) return context.sprite->m_Position;
  return StandingCentre(owner);
}

// Red at p1, blue at p2, green between.
void DrawTwoPoints(CFrameInterface& target, Vector2F p1, Vector2F p2, bool highlighted) {
  Dot(target, p1, Red(highlighted));
  Dot(target, p2, Blue(highlighted));
  Line(target, p1, p2, Green(highlighted));
}

CFloatProperty* StopProperty(const char* units, int32_t offset, int32_t size, bool withAtEnd) {
  auto* stop =
      new CFloatProperty("Stop", units, offset, size, EDIT_EDITABLE, kMoveStopNever, nullptr, 0.0f, 999999.0f, 0.25f);
  // "At End" is offered only to movers whose travel has an end; an orbit has none and passes
  // false.
  if (withAtEnd) stop->AddNamedValue(kMoveStopAtEnd, "At End");
  stop->AddNamedValue(kMoveStopNever, "Never");
  stop->SetOmitDefault(true);
  return stop;
}

CFloatProperty* EaseProperty(int32_t offset, int32_t size, bool omitDefault, const char* help) {
  auto* ease = new CFloatProperty("Ease InOut", "%", offset, size, EDIT_EDITABLE, 20.0f, nullptr, 0.0f, 100.0f, 1.0f);
  ease->SetOmitDefault(omitDefault);
  ease->SetHelpText(help);
  return ease;
}

CObjectPointerProperty* PointProperty(const char* name, int32_t offset, int32_t size) {
  return new CObjectPointerProperty(name, offset, size, CScriptPosition::SGetClassInfo(), EDIT_EDITABLE);
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared values

float DirectionAngle(Vector2F v) { return WrapAngle(std::atan2(v.y, v.x)); }

// Projects c onto the line from p1 to p2 and answers how far along it falls, held to 0..1. With p1
// at (0, 0), p2 at (100, 0) and c at (30, 40), u is 30, d is 100 and the answer is 0.3.
float ProjectionFraction(Vector2F c, Vector2F p1, Vector2F p2) {
  float sine = 0.0f;
  float cosine = 0.0f;
  FastSinCos(DirectionAngle(p2 - p1), &sine, &cosine);
  const Vector2F direction{cosine, sine};
  const float u = Dot(c - p1, direction);
  const float d = Dot(p2 - p1, direction);
  // The ends are tested before the division, and in this order. On a line of one pixel or less, a
  // brick beyond p2 still gets 1, while one between the ends gets 0 so that nothing is divided by
  // a length near zero.
  if (u < 0.0f) return 0.0f;
  if (u > d) return 1.0f;
  if (std::fabs(d) <= 1.0f) return 0.0f;
  return u / d;
}

Vector2F LerpPointRounded(Vector2F from, Vector2F to, float f) {
  return Vector2F{LerpRounded(from.x, to.x, f), LerpRounded(from.y, to.y, f)};
}

CStaticTableArray& GetMoveAlongPathLoopTypeList() {
  // Built on the first call, so the list exists whenever a property first asks for it, whatever
  // the order in which other statics are set up.
  static CStaticTableArray s_List(kLoopTypeRows);
  return s_List;
}

CStaticTableArray& GetMoveBetweenPointsStartTypeList() {
  static CStaticTableArray s_List(kStartTypeRows);
  return s_List;
}

// ---------------------------------------------------------------------------
// CBrickPlugInMoveToPoint

IMPLEMENT_CLASS_INFO(CBrickPlugInMoveToPoint, CBrickPlugIn, 1.0f)
void CBrickPlugInMoveToPoint::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Move");
  info.AddProperty(PointProperty("End Point", PROPERTY_FIELD(CBrickPlugInMoveToPoint, m_EndPoint)));
  info.AddProperty(new CFloatProperty("Time To Complete", "Seconds",
                                      PROPERTY_FIELD(CBrickPlugInMoveToPoint, m_TimeToComplete), EDIT_EDITABLE, 2.0f));
  info.AddProperty(EaseProperty(PROPERTY_FIELD(CBrickPlugInMoveToPoint, m_EaseInOut), false, kEaseHelp));
}

void CBrickPlugInMoveToPoint::Start(void*) {
  m_Fraction = 0.0f;
  // Kept for the whole run. Each tick interpolates from here and not from the brick's current
  // place, so rounding does not add up and the easing keeps its shape.
  m_StartPosition = StandingCentre(m_Owner);
}

void CBrickPlugInMoveToPoint::Update(CBrickPlugInUpdateInfo& info) {
  // Reached when the plug-in is updated again after arriving: it reports done once more and leaves
  // the brick alone.
  if (m_Fraction >= 1.0f) {
    info.done = true;
    return;
  }
  if (!MayMove(m_Owner) || !m_EndPoint) return;
  m_Fraction += StepFor(m_TimeToComplete, kShortestLineTime);
  // The arriving tick reports done and still goes on to move the brick, which puts it at the end
  // point with a fraction of exactly 1.
  if (m_Fraction >= 1.0f) {
    m_Fraction = 1.0f;
    info.done = true;
  }
  // The end point is asked for each tick, so if its answer changes during the run, the brick heads
  // for the new place.
  const Vector2F target = PositionOf(m_EndPoint.Get(), m_Owner);
  MoveBrickTo(m_Owner, LerpPointRounded(m_StartPosition, target, Eased(m_Fraction, m_EaseInOut)));
}

void CBrickPlugInMoveToPoint::DrawInEditor(BrickEditorDrawContext& context) {
  if (!context.target || !m_EndPoint) return;
  const Vector2F centre = EditorCentre(context, m_Owner);
  DrawTwoPoints(*context.target, centre, PositionOf(m_EndPoint.Get(), m_Owner), context.highlighted);
}

// ---------------------------------------------------------------------------
// CBrickPlugInMoveBetweenPoints

IMPLEMENT_CLASS_INFO(CBrickPlugInMoveBetweenPoints, CBrickPlugIn, 1.0f)
void CBrickPlugInMoveBetweenPoints::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Move");
  info.AddProperty(PointProperty("Point 1", PROPERTY_FIELD(CBrickPlugInMoveBetweenPoints, m_Point1)));
  info.AddProperty(PointProperty("Point 2", PROPERTY_FIELD(CBrickPlugInMoveBetweenPoints, m_Point2)));
  auto* time =
      new CFloatProperty("Time To Complete One Leg", "Seconds",
                         PROPERTY_FIELD(CBrickPlugInMoveBetweenPoints, m_TimeToCompleteOneLeg), EDIT_EDITABLE, 2.0f);
  time->SetOldName("Time To Compleat One Leg");
  info.AddProperty(time);
  info.AddProperty(StopProperty("After Leg", PROPERTY_FIELD(CBrickPlugInMoveBetweenPoints, m_Stop), true));
  info.AddProperty(EaseProperty(PROPERTY_FIELD(CBrickPlugInMoveBetweenPoints, m_EaseInOut), true, kEaseHelp));
  auto* startType = new CItemReferenceProperty("Start Type", PROPERTY_FIELD(CBrickPlugInMoveBetweenPoints, m_StartType),
                                               GetMoveBetweenPointsStartTypeList, EDIT_EDITABLE,
                                               "Start From Relative Position Along Line");
  startType->SetOmitDefault(true);
  info.AddProperty(startType);
}

void CBrickPlugInMoveBetweenPoints::Start(void*) {
  m_LegsDone = 0.0f;
  m_Fraction = 0.0f;
  // These are set before the points are checked, so a plug-in without points is still left in a
  // defined state.
  m_Direction = 1.0f;
  if (!m_Point1 || !m_Point2) return;
  const Vector2F p1 = PositionOf(m_Point1.Get(), m_Owner);
  const Vector2F p2 = PositionOf(m_Point2.Get(), m_Owner);
  const Vector2F c = StandingCentre(m_Owner);
  // Only this start type begins part-way along the line; the other two begin at fraction 0.
  if (m_StartType == kStartFromRelativePosition) m_Fraction = ProjectionFraction(c, p1, p2);
  // What the brick keeps as its distance from the line while travelling. For a line from (0, 0) to
  // (100, 0) and a brick at (30, 40), the relative start gives fraction 0.3 and offset (0, 40).
  // The in-sync start gives fraction 0 and offset (30, 40), so that brick travels between (30, 40)
  // and (130, 40).
  m_Offset = c - LerpPointRounded(p1, p2, m_Fraction);
  // Jumping onto "Point 1"; the in-sync start keeps its offset from it, so
  // every brick of one line moves in step.
  if (m_StartType == kStartFromPoint1) m_Offset = Vector2F{0.0f, 0.0f};
}

void CBrickPlugInMoveBetweenPoints::Update(CBrickPlugInUpdateInfo& info) {
  // The value -1 marks a run ended by "At End". It is needed because that setting has no leg count
  // to compare with.
  if (m_LegsDone == -1.0f || (m_Stop > 0.0f && m_LegsDone >= m_Stop)) {
    info.done = true;
    return;
  }
  if (!MayMove(m_Owner) || !m_Point1 || !m_Point2) return;
  float step = StepFor(m_TimeToCompleteOneLeg, kShortestLineTime);
  // Counts distance travelled in legs, not arrivals. A brick starting at fraction 0.3 with a stop
  // of 1 covers 0.7 to point 2 and 0.3 back, and ends at 0.7.
  m_LegsDone += step;
  if (m_Stop > 0.0f && m_LegsDone >= m_Stop) {
    info.done = true;
    // The last step ends exactly where the counted legs end.
    step -= m_LegsDone - m_Stop;
  }

  const bool atEnd = m_Stop == kMoveStopAtEnd;
  m_Fraction += step * m_Direction;
  if (m_Fraction <= 0.0f) {
    if (!atEnd) {
      // The overshoot is reflected into the line, so no travel is lost at the turn: -0.02 becomes
      // 0.02. The result stays below 1, so the second test does not turn the brick again in the
      // same tick.
      m_Fraction = std::fmod(-m_Fraction, 1.0f);
    } else {
      info.done = true;
      m_LegsDone = -1.0f;
      m_Fraction = 0.0f;
    }
    m_Direction = -m_Direction;
  }
  if (m_Fraction >= 1.0f) {
    if (!atEnd) {
      // The same reflection at the far end: 1.03 becomes 0.97.
      m_Fraction = 1.0f - std::fmod(m_Fraction, 1.0f);
    } else {
      info.done = true;
      m_LegsDone = -1.0f;
      m_Fraction = 1.0f;
    }
    m_Direction = -m_Direction;
  }

  // Reached in the finishing tick too, so the brick is placed at its final fraction before the
  // plug-in stops.
  const Vector2F p1 = PositionOf(m_Point1.Get(), m_Owner);
  const Vector2F p2 = PositionOf(m_Point2.Get(), m_Owner);
  MoveBrickTo(m_Owner, LerpPointRounded(p1, p2, Eased(m_Fraction, m_EaseInOut)) + m_Offset);
}

void CBrickPlugInMoveBetweenPoints::DrawInEditor(BrickEditorDrawContext& context) {
  if (!context.target || !m_Point1 || !m_Point2) return;
  DrawTwoPoints(*context.target, PositionOf(m_Point1.Get(), m_Owner), PositionOf(m_Point2.Get(), m_Owner),
                context.highlighted);
}

// ---------------------------------------------------------------------------
// CBrickPlugInMoveAlongPath

IMPLEMENT_CLASS_INFO(CBrickPlugInMoveAlongPath, CBrickPlugIn, 1.0f)
void CBrickPlugInMoveAlongPath::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Move");
  info.AddProperty(new CEmbeddedObjectProperty("Path", PROPERTY_FIELD(CBrickPlugInMoveAlongPath, m_Path),
                                               CScriptReferenceToTarget::SGetClassInfo(), EDIT_EDITABLE));
  auto* time = new CFloatProperty("Time To Complete One Loop", "Seconds",
                                  PROPERTY_FIELD(CBrickPlugInMoveAlongPath, m_TimeToCompleteOneLoop), EDIT_EDITABLE,
                                  5.0f, nullptr, 0.0f, 999999.0f);
  time->SetOldName("Time To Compleat One Loop");
  info.AddProperty(time);
  info.AddProperty(StopProperty("After Loop", PROPERTY_FIELD(CBrickPlugInMoveAlongPath, m_Stop), true));
  auto* loopType = new CItemReferenceProperty("Loop Type", PROPERTY_FIELD(CBrickPlugInMoveAlongPath, m_LoopType),
                                              GetMoveAlongPathLoopTypeList, EDIT_EDITABLE, "Loop Forward");
  loopType->SetOmitDefault(true);
  info.AddProperty(loopType);
  info.AddProperty(EaseProperty(PROPERTY_FIELD(CBrickPlugInMoveAlongPath, m_EaseInOut), true, kPathEaseHelp));
}

// Looks the path up anew on each call and keeps no pointer, so a path brick that has gone is
// simply not found. The class is checked before the cast, as the reference may name a brick of
// another kind.
CBrickPathPolygon* CBrickPlugInMoveAlongPath::FindPath() const {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield) return nullptr;
  CBrickBase* brick = playfield->FindReferencedBrick(m_Path);
  if (!brick || !brick->IsKindOf(CBrickPathPolygon::SGetClassInfo())) return nullptr;
  return static_cast<CBrickPathPolygon*>(brick);
}

void CBrickPlugInMoveAlongPath::Start(void*) {
  m_LoopsDone = 0.0f;
  const bool backwards = m_LoopType == kLoopBackwards || m_LoopType == kForthAndBack;
  // The types that travel backwards begin at the far end. These values hold only if the nearest
  // point on the path cannot be worked out below.
  m_Fraction = backwards ? 1.0f : 0.0f;
  m_Direction = backwards ? -1.0f : 1.0f;

  CPlayfield* playfield = CPlayfield::GetInstance();
  CBrickBase* pathBrick = playfield ? playfield->FindReferencedBrick(m_Path) : nullptr;
  if (!pathBrick) return;
  const Polygon2D* polygon = pathBrick->GetCollisionPolygon(pathBrick->GetSprite());
  if (!polygon) return;
  // The edges the loop type travels; a path too short for them keeps the
  // start fraction of its type.
  const int32_t edges = static_cast<int32_t>(polygon->GetCount()) - (IsOpenPath() ? 2 : 1);
  if (edges < 1) return;
  const float total = polygon->GetPathLength(static_cast<uint32_t>(edges));
  // Written as a negation so that a length that is not a number is turned away along with zero,
  // before it is used as a divisor.
  if (!(total > 0.0f)) return;
  // The outline is stored relative to its brick's centre, so the mover's position has to be made
  // relative too before the search.
  const Vector2F relative = StandingCentre(m_Owner) - StandingCentre(pathBrick);
  float distance = 0.0f;
  float along = 0.0f;
  const int32_t edge = polygon->FindEdgeHitByCircle(relative, kPathSearchRadius, &distance, edges, &along);
  if (edge < 0) return;
  float before = 0.0f;
  for (int32_t i = 0; i < edge; ++i) before += polygon->GetEdgeLength(static_cast<uint32_t>(i));
  // The inverse of what GetPathPoint does with a fraction. On a closed square of side 100, a brick
  // nearest to the middle of edge 2 has 200 before it and 50 along, giving 250 / 400 = 0.625. On
  // the open path of the same square the total is 300 and the fraction about 0.833. No offset is
  // kept, so the first Update sets the brick onto the path itself.
  m_Fraction = Clamp((before + along) / total, 0.0f, 1.0f);
}

void CBrickPlugInMoveAlongPath::Update(CBrickPlugInUpdateInfo& info) {
  CBrickPathPolygon* path = FindPath();
  // A missing path is not reported as done: the plug-in waits, without counting, until one is
  // found.
  if (!path) return;
  if (m_LoopsDone == -1.0f || (m_Stop > 0.0f && m_LoopsDone >= m_Stop)) {
    info.done = true;
    return;
  }
  if (!MayMove(m_Owner) || !path->GetCollisionPolygon(path->GetSprite())) return;

  const float step = StepFor(m_TimeToCompleteOneLoop, kShortestLoopTime);
  m_LoopsDone += step;
  // The brick still moves in the tick that completes the counted loops.
  if (m_Stop > 0.0f && m_LoopsDone >= m_Stop) info.done = true;
  m_Fraction += step * m_Direction;

  const bool atEnd = m_Stop == kMoveStopAtEnd;
  const bool open = IsOpenPath();
  if (m_Fraction <= 0.0f) {
    if (atEnd) {
      info.done = true;
      m_LoopsDone = -1.0f;
    }
    if (open) {
      m_Fraction = 0.0f;
      // Only an open path turns round, and it drops any overshoot by starting back from the exact
      // end.
      m_Direction = -m_Direction;
    } else {
      // A closed path carries the overshoot across the seam: going backwards, -0.01 becomes 0.99.
      // Exactly 0 becomes 1 and the next test brings it back to 0, which is the same point on a
      // closed outline.
      m_Fraction += 1.0f;
    }
  }
  if (m_Fraction >= 1.0f) {
    if (atEnd) {
      info.done = true;
      m_LoopsDone = -1.0f;
    }
    if (open) {
      m_Fraction = 1.0f;
      m_Direction = -m_Direction;
    } else {
      m_Fraction -= 1.0f;
    }
  }

  // Easing applies only where the travel has ends to slow down at; on a closed loop it would make
  // the brick slow at the seam in every round.
  const float f = open && m_EaseInOut > 0.0f ? Eased(m_Fraction, m_EaseInOut) : m_Fraction;
  Vector2F point{0.0f, 0.0f};
  // The point is measured from where the path's brick stands now, so a brick on a moving path is
  // carried along with it.
  path->GetPathPoint(f, open, &point);
  MoveBrickTo(m_Owner, point);
}

void CBrickPlugInMoveAlongPath::DrawInEditor(BrickEditorDrawContext& context) {
  if (!context.target || !context.highlighted) return;
  // Passes the open flag on, so the overlay leaves out the closing edge when the mover does not
  // travel it.
  if (CBrickPathPolygon* path = FindPath()) path->DrawPath(*context.target, IsOpenPath(), Green(true));
}

void CBrickPlugInMoveAlongPath::ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) {
  // Accepts the path given as a plain name under this key, in any letter case, and puts it into
  // the reference. Other keys go on to the base class.
  if (key.CompareNoCaseText("Path Name") == 0) {
    m_Path.m_Name = value;
    return;
  }
  CObject::ReadCustomProperties(key, value, file);
}

// ---------------------------------------------------------------------------
// CBrickPlugInOrbit

IMPLEMENT_CLASS_INFO(CBrickPlugInOrbit, CBrickPlugIn, 1.0f)
void CBrickPlugInOrbit::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Move");
  auto* center = PointProperty("Center", PROPERTY_FIELD(CBrickPlugInOrbit, m_Center));
  center->SetOldName("Center Point");
  info.AddProperty(center);
  info.AddProperty(new CFloatProperty("Seconds Per Rotation", "Seconds",
                                      PROPERTY_FIELD(CBrickPlugInOrbit, m_SecondsPerRotation), EDIT_EDITABLE, 5.0f));
  info.AddProperty(StopProperty("After Rotation", PROPERTY_FIELD(CBrickPlugInOrbit, m_Stop), false));
}

CBrickPlugInOrbit::CBrickPlugInOrbit()
    : m_Center(new CScriptPositionPointRelativeToBrickStartingPosition(50.0f, 0.0f)) {}

void CBrickPlugInOrbit::ResetToDefaults() {
  CBrickPlugIn::ResetToDefaults();
  // The property declares no default object, so the constructor's centre is put back here, after
  // the base has reset the rest. The two offsets have to be kept the same.
  m_Center.Reset(new CScriptPositionPointRelativeToBrickStartingPosition(50.0f, 0.0f));
}

void CBrickPlugInOrbit::Start(void*) {
  if (!m_Center) return;
  m_RotationsDone = 0.0f;
  const Vector2F c = PositionOf(m_Center.Get(), m_Owner);
  const Vector2F b = StandingCentre(m_Owner);
  m_Angle = DirectionAngle(b - c);
  // The radius is taken at the first Start only. A later Start reads a new angle from where the
  // brick stands but returns it to the original distance.
  if (!m_RadiusMeasured) {
    m_Radius = std::sqrt(Dot(b - c, b - c));
    m_RadiusMeasured = 1;
  }
}

void CBrickPlugInOrbit::Update(CBrickPlugInUpdateInfo& info) {
  // The count must pass the stop, not just reach it, before the orbit is reported as done.
  if (m_Stop > 0.0f && m_RotationsDone > m_Stop) {
    info.done = true;
    return;
  }
  if (!MayMove(m_Owner) || !m_Center) return;
  const float step = StepFor(m_SecondsPerRotation, kShortestLoopTime);
  // A negative time turns the brick the other way, and the absolute value lets its rotations still
  // count up towards the stop.
  m_RotationsDone += std::fabs(step);
  // At five seconds per rotation the step is 1/300, which turns the brick 1.2 degrees a tick.
  // Wrapping keeps the angle from growing, and losing precision, over a long run.
  m_Angle = WrapAngle(m_Angle + kTwoPi * step);
  const Vector2F c = PositionOf(m_Center.Get(), m_Owner);
  float sine = 0.0f;
  float cosine = 0.0f;
  FastSinCos(m_Angle, &sine, &cosine);
  MoveBrickTo(m_Owner, c + Vector2F{cosine, sine} * m_Radius);
}

void CBrickPlugInOrbit::DrawInEditor(BrickEditorDrawContext& context) {
  if (!context.target || !m_Center) return;
  const Vector2F c = PositionOf(m_Center.Get(), m_Owner);
  const Vector2F b = EditorCentre(context, m_Owner);
  const Color green = Green(context.highlighted);
  Dot(*context.target, c, green);
  // The circle uses the distance as shown now and not m_Radius, which has no measured value before
  // Start.
  DrawCircle(*context.target, c.x, c.y, std::sqrt(Dot(b - c, b - c)), &green);
}

// ---------------------------------------------------------------------------
// CBrickPlugInBlendPositions

IMPLEMENT_CLASS_INFO(CBrickPlugInBlendPositions, CBrickPlugIn, 1.0f)
void CBrickPlugInBlendPositions::DeclareProperties(CClassInfo& info) {
  info.SetCategory("Move");
  info.AddProperty(PointProperty("Point 1", PROPERTY_FIELD(CBrickPlugInBlendPositions, m_Point1)));
  info.AddProperty(PointProperty("Point 2", PROPERTY_FIELD(CBrickPlugInBlendPositions, m_Point2)));
  auto* rotate = new CByteProperty("Rotate", PROPERTY_FIELD(CBrickPlugInBlendPositions, m_Rotate), EDIT_EDITABLE, 0);
  rotate->SetOmitDefault(true);
  info.AddProperty(rotate);
}

void CBrickPlugInBlendPositions::Start(void*) {
  if (!m_Point1 || !m_Point2) return;
  const Vector2F p1 = PositionOf(m_Point1.Get(), m_Owner);
  const Vector2F p2 = PositionOf(m_Point2.Get(), m_Owner);
  const Vector2F c = StandingCentre(m_Owner);
  // Compares the two position objects and not the coordinates they give. Equal ones have no line
  // between them, so the brick then just follows point 1 at a fixed offset and no base angle is
  // taken.
  m_PointsEqual = m_Point1->IsEqual(*m_Point2) ? 1 : 0;
  m_Fraction = 0.0f;
  if (!m_PointsEqual) {
    m_Fraction = ProjectionFraction(c, p1, p2);
    m_BaseAngle = DirectionAngle(p2 - p1);
  }
  m_Offset = c - LerpPointRounded(p1, p2, m_Fraction);
}

// Has no clock and never reports done: the fraction stays as Start found it, and the brick moves
// only as far as the two points do.
void CBrickPlugInBlendPositions::Update(CBrickPlugInUpdateInfo&) {
  if (!MayMove(m_Owner) || !m_Point1 || !m_Point2) return;
  const Vector2F p1 = PositionOf(m_Point1.Get(), m_Owner);
  if (m_PointsEqual) {
    MoveBrickTo(m_Owner, p1 + m_Offset);
    return;
  }
  const Vector2F p2 = PositionOf(m_Point2.Get(), m_Owner);
  const Vector2F q = LerpPointRounded(p1, p2, m_Fraction);
  if (!m_Rotate) {
    MoveBrickTo(m_Owner, q + m_Offset);
    return;
  }
  // The change in the line's direction since Start, negated to suit the signs used in the turn
  // below. If the line turns from the x axis to the y axis, theta is -90 degrees and an offset of
  // (0, 40) becomes (-40, 0), so the brick keeps its side of the line and its distance from it.
  const float theta = -(DirectionAngle(p2 - p1) - m_BaseAngle);
  float sine = 0.0f;
  float cosine = 0.0f;
  FastSinCos(WrapAngle(theta), &sine, &cosine);
  const Vector2F turned{m_Offset.x * cosine + m_Offset.y * sine, -m_Offset.x * sine + m_Offset.y * cosine};
  MoveBrickTo(m_Owner, q + turned);
}

void CBrickPlugInBlendPositions::DrawInEditor(BrickEditorDrawContext& context) {
  if (!context.target || !context.highlighted || !m_Point1 || !m_Point2) return;
  const Vector2F p1 = PositionOf(m_Point1.Get(), m_Owner);
  const Vector2F p2 = PositionOf(m_Point2.Get(), m_Owner);
  const Vector2F centre = EditorCentre(context, m_Owner);
  DrawTwoPoints(*context.target, p1, p2, true);
  // Repeats the projection that Start makes, so the overlay shows the point on the line that the
  // brick will be tied to, and the line drawn to it is the offset.
  const Vector2F foot = LerpPointRounded(p1, p2, ProjectionFraction(centre, p1, p2));
  Dot(*context.target, foot, Green(true));
  Line(*context.target, foot, centre, Green(true));
}

// ---------------------------------------------------------------------------
// Registration

void RegisterMovementPlugInClasses() {
  // The getters are handed over uncalled. A plug-in class added to this file needs its own entry
  // here.
  RegisterClassInfo(&CBrickPlugInBlendPositions::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInMoveAlongPath::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInMoveBetweenPoints::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInMoveToPoint::SGetClassInfo);
  RegisterClassInfo(&CBrickPlugInOrbit::SGetClassInfo);
}
