// CPolygon2DProperty: the property kind whose value is a Polygon2D.
//
// Model
// - The field is a Polygon2D member of the owning class (constructed and
//   destroyed with it); ConstructField and DestructField serve dynamic values
//   and array elements, AllocateArray and FreeArray make and destroy arrays
//   of polygons. A polygon may be moved by its bytes, as the arrays do.
// - The default polygon is optional; a class may replace it for an inherited
//   property (SetDefault). Reset clears the field, then copies the default
//   when there is one. Copies are deep; two values are equal when their
//   points are.
// - Text: every point as "%g, %g", pairs separated by ", " (a closed 16 by 8
//   box reads "0, 0, 16, 0, 16, 8, 0, 8, 0, 0"). Reading empties the value
//   first when the property has a default, then reads "x, y" pairs (a number,
//   a comma straight after it, a number), appends each with InsertPoint
//   (equal neighbours and points past 300 dropped), and moves on past the
//   comma that follows the pair, until a pair does not parse, holds a
//   non-finite number or no comma follows. Exactly one pair read from a text
//   that holds a lowercase "e" empties the polygon.
// - Binary: "POLY2D" and its zero byte, the byte 7, the point count (int32),
//   then x and y of each point as 32-bit floats, little-endian. A read fails,
//   leaving the polygon empty, on a wrong header, a count above 300 or beyond
//   the bytes left, or a non-finite coordinate.
// - Not carried by the message stream. No editor until the window toolkit
//   provides the property window.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "game/collision/polygon2d.h"
#include "objects/properties/property.h"

class CPolygon2DProperty : public CProperty {
 public:
  // defaultPolygon (may be null) is copied.
  CPolygon2DProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                     const Polygon2D* defaultPolygon = nullptr);

  // Replaces the default (null: none).
  void SetDefault(const Polygon2D* defaultPolygon);
  bool HasDefault() const { return m_HasDefault; }
  const Polygon2D& GetDefault() const { return m_Default; }
  Polygon2D& Value(void* record) const { return Field<Polygon2D>(record); }
  const Polygon2D& Value(const void* record) const { return Field<Polygon2D>(record); }

  CProperty* Clone() const override { return new CPolygon2DProperty(*this); }
  bool IsSimpleValue() const override { return false; }

  void ConstructField(void* record) override;
  void DestructField(void* record) override;
  void ResetToDefault(void* record) override;
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;

  void ToString(const void* record, CString& out) override;
  void FromString(void* record, const CString& text, CObjectFile* file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;

  void* AllocateArray(uint32_t count) override;  // count empty polygons
  void FreeArray(void* storage) override;

 private:
  Polygon2D m_Default;
  bool m_HasDefault = false;
};
