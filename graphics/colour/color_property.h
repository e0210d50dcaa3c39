// CColorProperty: the property kind of a `Color` field.
//
// Model
// - The field is a Color. With the has-alpha flag clear (the default) the
//   forms carry red, green and blue read from the colour's 24-bit copy, and
//   reading sets alpha 255; with it set they carry the first copy's red,
//   green, blue and alpha.
// - Text: "%d,%d,%d" (red, green, blue) or "%d,%d,%d,%d" with alpha. A
//   missing alpha reads as 255; a missing red, green or blue reads as 0.
//   Numbers are held to 0..255.
// - Binary: blue, green, red (and alpha) as single bytes.
// - Reads store through Color::SetRGBA (true-colour mark set, packed value
//   in step); the setter is not used by reads. CopyValue hands the source
//   colour to the setter when there is one, else copies the whole Color.
// - Two colours are equal when red, green and blue match; alpha is not
//   compared.
// - The default colour is built from its four components without the
//   true-colour mark, or copied whole from a given Color; without one it
//   is opaque black (alpha 255, every other byte 0).
// - The property-window row (number boxes and a swatch) is made by the
//   editor layer's maker (objects/properties/editing/property_editor_maker.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/colour/color.h"
#include "objects/properties/property.h"

class CColorProperty : public CProperty {
 public:
  using Setter = void (*)(CObject* object, const Color* value);

  CColorProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode, uint8_t red,
                 uint8_t green, uint8_t blue, uint8_t alpha, Setter setter = nullptr);
  // The default is a copy of `defaultColour`, or opaque black when it is null.
  CColorProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 const Color* defaultColour, Setter setter = nullptr);

  // Sets the has-alpha flag (non-zero: the forms carry alpha).
  void SetFlag(int32_t value) { m_HasAlpha = value ? 1 : 0; }
  bool HasAlpha() const { return m_HasAlpha != 0; }
  const Color& GetDefault() const { return m_Default; }
  // The colour through the setter when there is one, else into the field
  // (copies and the editor's road).
  void Store(void* record, const Color& value) const;

  CProperty* Clone() const override { return new CColorProperty(*this); }
  bool IsSimpleValue() const override { return true; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;

  void ToString(const void* record, CString& out) override;
  void FromString(void* record, const CString& text, CObjectFile* file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  // False when the file ends inside the colour.
  bool ReadBin(void* record, CObjectFile& file) override;

 private:
  Color m_Default;
  Setter m_Setter;
  uint8_t m_HasAlpha = 0;
};
