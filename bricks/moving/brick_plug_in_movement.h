// The movement plug-ins: five scripted movers that set their brick's centre
// every tick, along a Path Polygon, to and fro between two points, to one
// point, round a centre, or held at a fixed place against a line between
// two moving points.
//
// Model
// - Every mover asks the brick first (CBrickBase::CanBeMovedByPlugIns);
//   while it says no the tick does nothing and the timed movers' time stands
//   still. Moves go through CBrickBase::MoveCenterTo with the collision test
//   off: movers never push, stop at or destroy other bricks and are not held
//   inside the play area.
// - Points come from script positions (bricks/scripts/script_position.h),
//   read again every tick, so a point that follows another brick keeps the
//   mover moving. "Where the brick stands" is its sprite's position (its
//   starting centre before it has a sprite), so a mover started again in a
//   repeating sequence goes on from wherever the brick is then.
// - Progress grows by (1 / time) / 60 per tick, the fixed tick, whatever
//   step the update record carries. A time of 0 counts as 0.0001 s for the
//   line and point movers and as 0.1 s for the path mover and the orbit
//   (the saved value is left as it is).
// - "Ease InOut" e (0..100) gives the eased fraction EaseInOut(t, e x
//   0.005); 0 is plain linear motion. Interpolated points are rounded to
//   whole pixels (LerpRounded), x and y apart.
// - "Stop" counts legs, loops or rotations: -1 "At End", -2 "Never" (the
//   default, left out when saved); a positive N stops after N. A finished
//   mover reports done on every later tick and no longer moves the brick.
// - A mover whose point (or "Center", or path brick) is missing does
//   nothing: no move and no done mark.
// - Start re-initialises every mover; the orbit measures its radius only at
//   its first start and keeps it.
// - Editor overlays: red (255, 100, 100), blue (100, 100, 255) and green
//   (100, 255, 100) for a highlighted brick, black otherwise; circles of
//   radius 2. The blend and the path mover draw only while highlighted.
// - Class records, all version 1.0, category "Move":
//   "CBrickPlugInBlendPositions", "CBrickPlugInMoveAlongPath",
//   "CBrickPlugInMoveBetweenPoints", "CBrickPlugInMoveToPoint",
//   "CBrickPlugInOrbit". Former keys read: "Path Name" (the path's name),
//   "Time To Compleat One Loop", "Time To Compleat One Leg", "Center Point".
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include <cstdint>

#include "bricks/plugins/brick_plug_in.h"
#include "bricks/scripts/script_position.h"
#include "bricks/scripts/script_reference.h"
#include "foundation/math/vector2.h"
#include "objects/properties/object_pointer_property.h"

class CBrickPathPolygon;
class CStaticTableArray;

// ---- Shared values ----

// The named values of "Stop".
inline constexpr float kMoveStopAtEnd = -1.0f;
inline constexpr float kMoveStopNever = -2.0f;

// The fraction (0..1) of the point c projected on the segment p1 to p2:
// 0 before p1, 1 past p2, 0 when the segment is at most one pixel long.
float ProjectionFraction(Vector2F c, Vector2F p1, Vector2F p2);
// The direction angle of the vector in [0, 2pi).
float DirectionAngle(Vector2F v);
// LerpRounded for x and y apart.
Vector2F LerpPointRounded(Vector2F from, Vector2F to, float f);

// The fixed lists of "Loop Type" and "Start Type".
CStaticTableArray& GetMoveAlongPathLoopTypeList();
CStaticTableArray& GetMoveBetweenPointsStartTypeList();

// ---- CBrickPlugInMoveToPoint ----

class CBrickPlugInMoveToPoint : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInMoveToPoint)
 public:
  // t = 0; the start is where the brick stands.
  void Start(void* argument) override;
  // Moves from the start to "End Point" in "Time To Complete"; done at the
  // end.
  void Update(CBrickPlugInUpdateInfo& info) override;
  // Red at the brick, blue at the end point, green between.
  void DrawInEditor(BrickEditorDrawContext& context) override;

  COwnedObject<CScriptPosition> m_EndPoint;  // "End Point"
  float m_TimeToComplete = 2.0f;             // "Time To Complete"
  float m_EaseInOut = 20.0f;                 // "Ease InOut"

  // Working state, not saved.
  float m_Fraction = 0.0f;
  Vector2F m_StartPosition{0.0f, 0.0f};
};

// ---- CBrickPlugInMoveBetweenPoints ----

class CBrickPlugInMoveBetweenPoints : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInMoveBetweenPoints)
 public:
  enum : int32_t {
    kStartFromRelativePosition = 0,  // "Start From Relative Position Along Line"
    kStayInSync = 1,                 // "Stay In Sync With Other Bricks On Same Line"
    kStartFromPoint1 = 2,            // "Start From Point 1"
  };

  // Places the brick on the line by "Start Type" (see the model above).
  void Start(void* argument) override;
  // One step of the to-and-fro; a leg is one way from one end to the other.
  void Update(CBrickPlugInUpdateInfo& info) override;
  // Red at "Point 1", blue at "Point 2", green between.
  void DrawInEditor(BrickEditorDrawContext& context) override;

  COwnedObject<CScriptPosition> m_Point1;            // "Point 1"
  COwnedObject<CScriptPosition> m_Point2;            // "Point 2"
  float m_TimeToCompleteOneLeg = 2.0f;               // "Time To Complete One Leg"
  float m_Stop = kMoveStopNever;                     // "Stop"
  float m_EaseInOut = 20.0f;                         // "Ease InOut"
  int32_t m_StartType = kStartFromRelativePosition;  // "Start Type"

  // Working state, not saved.
  float m_LegsDone = 0.0f;  // -1 once finished "At End"
  float m_Fraction = 0.0f;
  float m_Direction = 1.0f;
  Vector2F m_Offset{-99999.0f, -99999.0f};
};

// ---- CBrickPlugInMoveAlongPath ----

class CBrickPlugInMoveAlongPath : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInMoveAlongPath)
 public:
  enum : int32_t {
    kLoopForward = 0,    // "Loop Forward"
    kLoopBackwards = 1,  // "Loop Backwards"
    kBackAndForth = 2,   // "Back And Forth"
    kForthAndBack = 3,   // "Forth And Back"
  };

  // Starts at the path's start (or end, backwards) and then at the point of
  // the path nearest to the brick; the brick jumps there at its first update.
  void Start(void* argument) override;
  // One step along the path; loops wrap, the to-and-fro types turn at the
  // ends.
  void Update(CBrickPlugInUpdateInfo& info) override;
  // While highlighted, the path in green (open for the to-and-fro types).
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // "Path Name" sets the path's name; the rest as CObject.
  void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) override;

  // The Path Polygon brick "Path" names, or null.
  CBrickPathPolygon* FindPath() const;
  // Types 2 and 3 travel the open path.
  bool IsOpenPath() const { return m_LoopType == kBackAndForth || m_LoopType == kForthAndBack; }

  CScriptReferenceToTarget m_Path;       // "Path"
  float m_TimeToCompleteOneLoop = 5.0f;  // "Time To Complete One Loop"
  float m_Stop = kMoveStopNever;         // "Stop"
  int32_t m_LoopType = kLoopForward;     // "Loop Type"
  float m_EaseInOut = 20.0f;             // "Ease InOut"

  // Working state, not saved.
  float m_Fraction = 0.0f;
  float m_Direction = 1.0f;
  float m_LoopsDone = 0.0f;  // -1 once finished "At End"
};

// ---- CBrickPlugInOrbit ----

class CBrickPlugInOrbit : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInOrbit)
 public:
  // "Center" is a point 50 pixels right of the brick's starting centre.
  CBrickPlugInOrbit();

  // Takes the brick's angle about the centre; the radius only the first
  // time.
  void Start(void* argument) override;
  // One step round the centre; positive seconds turn clockwise on screen.
  void Update(CBrickPlugInUpdateInfo& info) override;
  // A green dot at the centre and a green circle through the brick.
  void DrawInEditor(BrickEditorDrawContext& context) override;
  // Resets the properties, then "Center" to the point at (50, 0).
  void ResetToDefaults() override;

  COwnedObject<CScriptPosition> m_Center;  // "Center"
  float m_SecondsPerRotation = 5.0f;       // "Seconds Per Rotation"
  float m_Stop = kMoveStopNever;           // "Stop"

  // Working state, not saved.
  float m_RotationsDone = 0.0f;
  uint8_t m_RadiusMeasured = 0;
  float m_Radius = 0.0f;
  float m_Angle = 0.0f;
};

// ---- CBrickPlugInBlendPositions ----

class CBrickPlugInBlendPositions : public CBrickPlugIn {
  DECLARE_CLASS_INFO(CBrickPlugInBlendPositions)
 public:
  // Measures where the brick stands against the line "Point 1" to "Point 2".
  void Start(void* argument) override;
  // Keeps the brick at that place as the points move; never done.
  void Update(CBrickPlugInUpdateInfo& info) override;
  // While highlighted: the two points, the line, and the brick's foot on it.
  void DrawInEditor(BrickEditorDrawContext& context) override;

  COwnedObject<CScriptPosition> m_Point1;  // "Point 1"
  COwnedObject<CScriptPosition> m_Point2;  // "Point 2"
  uint8_t m_Rotate = 0;                    // "Rotate"

  // Working state, not saved.
  Vector2F m_Offset{-99999.0f, -99999.0f};
  float m_Fraction = 0.0f;
  float m_BaseAngle = 0.0f;
  uint8_t m_PointsEqual = 0;
};

// Registers the five movers. Safe to call more than once.
void RegisterMovementPlugInClasses();
