/*
 * Gives a Color field its default, comparison, text form, binary form and editor row. Copies go
 * through Store, which prefers the setter, while resets and both kinds of read write the field
 * directly. The has-alpha flag decides whether three or four components are written, read and
 * checked against the default.
 */
#include "graphics/colour/color_property.h"

#include <algorithm>

#include "objects/object_files/object_file.h"
#include "objects/properties/editing/property_editor_maker.h"
#include "objects/properties/property_setter.h"

CColorProperty::CColorProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                               uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode), m_Setter(setter) {
  // m_Default starts as a clock colour, and this call leaves its index byte alone; without the
  // clearing below, that arbitrary byte would reach every field that is reset.
  m_Default.SetRGBANoTrueColorFlag(red, green, blue, alpha);
  m_Default.flags &= ~kColorIndexValid;
  m_Default.paletteIndex = 0;
}

CColorProperty::CColorProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                               const Color* defaultColour, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode), m_Setter(setter) {
  if (defaultColour != nullptr) {
    m_Default = *defaultColour;
  } else {
    m_Default.SetOpaqueBlack();
    m_Default.reserved2 = 0;
    m_Default.flags = 0;
  }
}

void CColorProperty::Store(void* record, const Color& value) const {
  // With a setter, nothing is written here: changing the field is left to the setter.
  if (m_Setter) {
    m_Setter(SetterObject(record), &value);
  } else {
    Field<Color>(record) = value;
  }
}

void CColorProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  // The source is read through its own property, the destination through this one, so the two
  // fields may belong to different properties.
  Store(destination, sourceProperty->Field<Color>(source));
}

bool CColorProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const Color& a = Field<Color>(record);
  const Color& b = otherProperty->Field<Color>(other);
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Copies the whole default, flags and index byte included, without calling the setter.
void CColorProperty::ResetToDefault(void* record) { Field<Color>(record) = m_Default; }

bool CColorProperty::IsDefault(const void* record) {
  const Color& value = Field<Color>(record);
  // Alpha counts here when the flag is set, so a colour that differs from the default only in
  // alpha is not default, though IsEqual would call the two equal.
  return value.red == m_Default.red && value.green == m_Default.green && value.blue == m_Default.blue &&
         (!m_HasAlpha || value.alpha == m_Default.alpha);
}

void CColorProperty::ToString(const void* record, CString& out) {
  const Color& value = Field<Color>(record);
  if (m_HasAlpha) {
    out.Format("%d,%d,%d,%d", value.red, value.green, value.blue, value.alpha);
  } else {
    out.Format("%d,%d,%d", value.red24, value.green24, value.blue24);
  }
}

void CColorProperty::FromString(void* record, const CString& text, CObjectFile*) {
  // Parts the text does not supply keep these values: without alpha, "12,300" gives 12, 300, 0 and
  // is stored as 12, 255, 0 with alpha 255.
  int32_t parts[4] = {0, 0, 0, 255};
  const int count = m_HasAlpha ? 4 : 3;
  // The text is const and the number reader takes narrow characters, so any narrowing is done on a
  // copy.
  CString narrow = text;
  if (narrow.IsWide()) narrow.MakeNarrow();
  const char* cursor = narrow.GetText();
  for (int i = 0; i < count && cursor && *cursor; ++i) {
    const char* end = cursor;
    const int32_t value = ReadDecimalInt32(cursor, &end);
    // When no number was read the preset stays; the skip to the next comma then drops leftover
    // characters and keeps later parts in their places.
    if (end != cursor) parts[i] = value;
    cursor = end;
    while (*cursor && *cursor != ',') ++cursor;
    if (*cursor == ',') ++cursor;
  }
  // Clamping comes before the cast, which alone would turn 300 into 44 and -1 into 255.
  auto byte = [](int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  Field<Color>(record).SetRGBA(byte(parts[0]), byte(parts[1]), byte(parts[2]), m_HasAlpha ? byte(parts[3]) : 255);
}

void CColorProperty::WriteBin(const void* record, CObjectFile& file) {
  const Color& value = Field<Color>(record);
  if (m_HasAlpha) {
    file.WriteByte(value.blue).WriteByte(value.green).WriteByte(value.red).WriteByte(value.alpha);
  } else {
    file.WriteByte(value.blue24).WriteByte(value.green24).WriteByte(value.red24);
  }
}

bool CColorProperty::ReadBin(void* record, CObjectFile& file) {
  uint8_t bytes[4] = {0, 0, 0, 255};
  // The flag is not stored in the file, so reader and writer must agree on it; otherwise whatever
  // follows is read one byte out of place.
  const size_t count = m_HasAlpha ? 4 : 3;
  // A short read returns before the field is touched, so the old colour survives.
  if (file.Read(bytes, count) != count) return false;
  Field<Color>(record).SetRGBA(bytes[2], bytes[1], bytes[0], bytes[3]);
  return true;
}

// ---------------------------------------------------------------------------
// Property window

void CColorProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeColorEditor(window, record, *this, page, label);
}
