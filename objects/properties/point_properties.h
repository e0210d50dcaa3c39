// Point property kinds: the descriptors of pairs of numbers.
//
//   CPointProperty       two int32 (positions, offsets, sizes in pixels)
//   CFloatPointProperty  two floats (sub-pixel positions)
//
// Both derive from CPointKind, which holds the default pair and the setter.
//
// Model
// - The field is 8 bytes: x then y.
// - Text: "%d,%d" or "%f,%f" (1.5 and 2 give 1.500000,2.000000). A read
//   scans the same pattern and stores what it matches directly (no setter,
//   no bounds): x when a number starts the text, y when a comma and a number
//   follow it; the rest of the field keeps its value.
// - Binary: the 8 bytes, x then y, little-endian. Message stream: x then y,
//   4 bytes each.
// - Comparison: both coordinates (float equality for the float kind).
// - The setter (property_setter.h) gets a pointer to the new pair; CopyValue
//   uses it.
// - Editors: "X:" and "Y:" number fields, made through the editor layer's
//   maker (property_editor_maker.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/properties/property.h"
#include "objects/properties/property_setter.h"

struct SIntPoint {
  int32_t x;
  int32_t y;
};

struct SFloatPoint {
  float x;
  float y;
};

// ---------------------------------------------------------------------------
// CPointKind: the part both point kinds share: the default pair and the
// setter, and the operations that only move a pair (copy through the setter,
// comparison of both coordinates, reset).

template <class Point>
class CPointKind : public CProperty {
 public:
  using Setter = PropertySetter<const Point*>;

  Point GetDefault() const { return m_Default; }
  // The pair through the setter when there is one, else into the field
  // (the editor's road).
  void Store(void* record, const Point& point) const;

  bool IsSimpleValue() const override { return true; }

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;

 protected:
  CPointKind(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode, Point defaultPoint,
             Setter setter);

 private:
  Point m_Default;
  Setter m_Setter;
};

extern template class CPointKind<SIntPoint>;
extern template class CPointKind<SFloatPoint>;

// ---------------------------------------------------------------------------
// CPointProperty

class CPointProperty : public CPointKind<SIntPoint> {
 public:
  CPointProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode, int32_t defaultX = 0,
                 int32_t defaultY = 0, Setter setter = nullptr);
  // The default from a pair; null for 0,0.
  CPointProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 const SIntPoint* defaultPoint, Setter setter = nullptr);

  CProperty* Clone() const override { return new CPointProperty(*this); }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void ToString(const void* record, CString& out) override;
  void FromString(void* record, const CString& text, CObjectFile* file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;
};

// ---------------------------------------------------------------------------
// CFloatPointProperty

class CFloatPointProperty : public CPointKind<SFloatPoint> {
 public:
  CFloatPointProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                      float defaultX = 0.0f, float defaultY = 0.0f, Setter setter = nullptr);

  CProperty* Clone() const override { return new CFloatPointProperty(*this); }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void ToString(const void* record, CString& out) override;
  void FromString(void* record, const CString& text, CObjectFile* file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;
};
