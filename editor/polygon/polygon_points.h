// CPolygonPoints: polygon points as the clipboard carries them between
// polygon editors (and between running copies of the program).
//
// Model
// - Saved: "Xs" (array of float "X"), "Ys" (array of float "Y") and
//   "IsWhole" (byte). Class record "CPolygonPoints" (version 1.0).
// - "IsWhole" 1: the absolute points of a whole polygon, in order (a closed
//   outline with its closing copy). "IsWhole" 0: the offsets of selected
//   points from the centre of their bounding box, in selection order.
// - A point is the pair (Xs[i], Ys[i]). Text from the clipboard may give
//   the arrays different lengths; GetPairCount then answers -1 and readers
//   take nothing from the object.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"

class CPolygonPoints : public CObject {
  DECLARE_CLASS_INFO(CPolygonPoints)
 public:
  CPolygonPoints() = default;

  // ---- Points ----
  // Appends the pair to both arrays.
  void AddPoint(float x, float y);
  // The number of pairs; -1 when the arrays differ in length.
  int32_t GetPairCount() const;
  float GetX(uint32_t index) const { return m_Xs[index]; }
  float GetY(uint32_t index) const { return m_Ys[index]; }
  uint32_t GetXCount() const { return m_Xs.GetCount(); }
  uint32_t GetYCount() const { return m_Ys.GetCount(); }

  // ---- Whole polygon or offsets ----
  bool IsWhole() const { return m_IsWhole != 0; }
  void SetWhole(bool whole) { m_IsWhole = whole ? 1 : 0; }

 private:
  CPropertyArray<float> m_Xs;  // "Xs"
  CPropertyArray<float> m_Ys;  // "Ys"
  uint8_t m_IsWhole = 0;       // "IsWhole"
};
