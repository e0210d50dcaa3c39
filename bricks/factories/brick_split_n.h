// CBrickSplitN, CBrickStyleSheetSplitN and CBrickSplitNChild: a brick that
// one hit destroys and that then splits: after an optional splitting
// animation it is replaced by a set of child bricks that drift away from
// its place and come to rest.
//
// Model
// - The style sheet adds, in this order: "Primary Sequence", "Splitting
//   Seq", "Split Sound" (default "Pop Brick.wav"), "Particles/Break
//   Particle Gen" and "Children" (array member "m_ChildSplitList" of owned
//   "Child to Spawn" objects, shown under "Split Into"); its "Collision
//   Poly" defaults to +-39.5 x +-22 and its "Grid Polygon" to +-40 x +-40.
// - A child entry (CBrickSplitNChild) holds "Child Brick", a complete
//   brick (style sheet, "Debug/Brick Position" and plug-ins), and "Drift
//   Velocity" (pixels per tick). The child brick's position is its offset
//   from the splitter's centre.
// - Split states: 0 whole, 1 playing the splitting animation, 2 split.
//   The first destruction starts the split ("Split Sound", the break
//   particles). Without "Splitting Seq" the children appear at once and
//   the destruction goes on (score, statistics); with it the destruction
//   is refused and the splitter stays, blocking balls and refusing every
//   further destruction, until the animation has played once; then it
//   destroys itself and the children appear.
// - Each child is a clone of "Child Brick" on a new sprite of the brick
//   list, given its drift as an impulse, so it slows down as pushed bricks
//   do. An entry without a brick spawns nothing.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"

class CBrickSplitNChild : public CObject {
  DECLARE_CLASS_INFO(CBrickSplitNChild)
 public:
  COwnedObject<CBrickBase> m_ChildBrick;  // "Child Brick"
  Vector2F m_DriftVelocity{0.0f, 0.0f};   // "Drift Velocity", pixels per tick
};

class CBrickStyleSheetSplitN : public CBrickStyleSheet {
  DECLARE_CLASS_INFO(CBrickStyleSheetSplitN)
 public:
  int32_t m_PrimarySequence = 0;                                     // "Primary Sequence"
  int32_t m_SplittingSequence = 0;                                   // "Splitting Seq"
  int32_t m_SplitSound = 0;                                          // "Split Sound"
  int32_t m_BreakParticleGen = 0;                                    // "Particles/Break Particle Gen"
  CPropertyArray<COwnedObject<CBrickSplitNChild>> m_ChildSplitList;  // "Children"

  CClassInfo* GetBrickClass() const override;
  int32_t GetPrimarySequence() const override { return m_PrimarySequence; }
};

class CBrickSplitN : public CBrickBase {
  DECLARE_CLASS_INFO(CBrickSplitN)
 public:
  enum : int32_t { kWhole = 0, kSplitting = 1, kSplit = 2 };

  CString GetTypeDisplayName() override;  // "Splitter"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // One layer playing "Primary Sequence" from a random position.
  void InitAppearance() override;
  // Whole: the image loops. Splitting: the animation plays once, then
  // split. Split: the splitter destroys itself.
  void Animate() override;
  // Starts the split when whole; refuses while the animation plays; once
  // split spawns the children and accepts.
  int32_t OnDestroyed(CBrickDestroyInfo& info) override;

  // Every child of the style at its place with its drift.
  void SpawnChildren();

  int32_t m_SplitState = kWhole;

 private:
  CBrickStyleSheetSplitN* GetSplitStyleSheet() const;
};
