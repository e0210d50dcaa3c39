// CBrickNHitSide and its style sheet: a brick that takes one hit more than
// it has damage images, shows a damage image after each counted hit, and
// may have a nearly indestructible top or bottom edge.
//
// Model
// - The style sheet adds, in this order: "Hit Image", "Hit Image Variation
//   A", "Hit Image Variation B" (arrays of sequence indexes), "Top",
//   "Bottom" (rows of the edge list: 0 "Normal Edge", 1 "Nearly
//   Indestructible Edge"), "Damaged Sound", "Indestructible Sound" and
//   "Small Ball Did Partial Damage Sound" (sound indexes, 0 = none).
// - A variation is used only while it has exactly as many entries as "Hit
//   Image" (B only together with A); each counted hit then draws from the
//   game's generator which of the matching images shows.
// - The brick saves "Debug/Hit Count", "Debug/Partial Hit Accumulation" and
//   "Debug/Indestructible Hit Count" (read-only in the editor, left out
//   while 0). They only grow during a round (the accumulation returns to 0
//   at each counted hit), and a value stored in a round file makes the
//   brick start damaged.
// - Hits: the struck edge is the top for a contact normal pointing up (y
//   below 0), else the bottom. A nearly indestructible edge breaks the
//   brick only at its 25th hit. On a normal edge a hitter adds its damage
//   (a small ball 0.5) and a hit counts once the damage reaches 1; without
//   damage images or without a hitter every hit counts. The brick breaks at
//   counted hit N + 1 for N damage images.
// - Homing shots aim at the brick only from at least 30 pixels on the side
//   of a breakable edge when the other edge is nearly indestructible.
// - The style sheet takes brick infos of types 4, 5, 7, 8 and 9.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "bricks/base/brick_basic_destructible.h"
#include "objects/properties/compound/array_properties.h"

class CStaticTableArray;

// The values of "Top" and "Bottom".
enum : int32_t {
  kNormalEdge = 0,
  kNearlyIndestructibleEdge = 1,
};

// The two rows "Top" and "Bottom" choose from.
CStaticTableArray& GetBrickEdgeList();

class CBrickStyleSheetNHitSide : public CBrickStyleSheetBasicDestructible {
  DECLARE_CLASS_INFO(CBrickStyleSheetNHitSide)
 public:
  CPropertyArray<int32_t> m_HitSequenceIndexes;            // "Hit Image"
  CPropertyArray<int32_t> m_HitSequenceVariationAIndexes;  // "Hit Image Variation A"
  CPropertyArray<int32_t> m_HitSequenceVariationBIndexes;  // "Hit Image Variation B"
  int32_t m_Top = kNormalEdge;                             // "Top"
  int32_t m_Bottom = kNormalEdge;                          // "Bottom"
  int32_t m_DamagedSound = 0;                              // "Damaged Sound"
  int32_t m_IndestructibleSound = 0;                       // "Indestructible Sound"
  int32_t m_PartialDamageSound = 0;                        // "Small Ball Did Partial Damage Sound"

  // For types 4, 5, 7, 8, 9: the edges ("Top" nearly indestructible for 4
  // and 8, "Bottom" for 5 and 9), the destructible conversion, the record's
  // "Sequence 2" and "Sequence 3" appended to "Hit Image", its damaged
  // sound, and its indestructible sound as both the indestructible and the
  // partial-damage sound; true. Other types: the destructible conversion
  // only; false.
  bool InitFromBrickInfo(const CBrickInfo& info) override;
  CClassInfo* GetBrickClass() const override;

  // Appends a sequence index to "Hit Image" (variant 0), "Hit Image
  // Variation A" (1) or "Hit Image Variation B" (2).
  void AppendHitImage(int32_t variant, int32_t sequenceIndex);
};

class CBrickNHitSide : public CBrickBasicDestructible {
  DECLARE_CLASS_INFO(CBrickNHitSide)
 public:
  // The hit on a nearly indestructible edge that breaks the brick.
  static constexpr int32_t kBreakingEdgeHit = 25;
  // How far (pixels) a homing shot must stand off a nearly indestructible
  // edge's side.
  static constexpr float kTargetStandOff = 30.0f;

  CString GetTypeDisplayName() override;  // "N Hit Side"
  bool CountsForCompletion() override { return true; }
  CClassInfo* GetStyleSheetClass() override;
  // See the model; the damage image replaces the sequence of the sprite's
  // first layer, keeping its playing position.
  int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal) override;
  // See the model; the point is the shot's position.
  bool CanBeTargeted(Vector2F point) override;

  int32_t m_HitCount = 0;                 // "Debug/Hit Count"
  float m_PartialHitAccumulation = 0.0f;  // "Debug/Partial Hit Accumulation"
  int32_t m_IndestructibleHitCount = 0;   // "Debug/Indestructible Hit Count"

 private:
  CBrickStyleSheetNHitSide* GetNHitSideStyleSheet() const;
};
