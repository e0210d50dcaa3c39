/*
 * Describes fields that hold a pair of integers or floats and converts them to and from text,
 * binary files and message streams. CPointKind holds what both kinds share: the default,
 * comparison, and a Store that prefers the setter; the two derived classes add the formats. In
 * this file CopyValue goes through Store, while resets and the readers write the field directly.
 * Each reader takes x before y, matching its writer, so a change of format has to be made on both
 * sides.
 */
#include "objects/properties/point_properties.h"

#include <bit>

#include "foundation/messages/message_stream.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/editing/property_editor_maker.h"

namespace {

// Scans "<number>,<number>" as the C library's scan does: x when a number
// starts the text, then y when a comma follows x at once and a number
// follows the comma. Answers how many were matched.
template <class T, class Reader>
int ScanPair(const CString& text, T& x, T& y, Reader read) {
  // The copy is narrowed because the readers work on char pointers; the caller's text stays as it
  // was.
  CString narrow = text;
  if (narrow.IsWide()) narrow.MakeNarrow();
  const char* p = narrow.GetText();
  const char* end = p;
  T first = read(p, &end);
  // An end pointer that has not moved means no number was read. Nothing is assigned then, so x and
  // y keep their earlier values.
  if (end == p) return 0;
  // x is assigned before the comma is looked at, so "12" and "12 ,7" both set x to 12, leave y
  // alone and answer 1, while "12,7" sets both and answers 2.
  x = first;
  if (*end != ',') return 1;
  p = end + 1;
  T second = read(p, &end);
  if (end == p) return 1;
  y = second;
  return 2;
}

// Whether the text is a pair as the writer writes it: two numbers, a
// comma between them, nothing after them but blanks and line ends.
template <class Reader>
bool IsWholePair(const CString& text, Reader read) {
  // Stricter than ScanPair: "3,4" followed by a line end passes, but "3" and "3,4;" fail, although
  // ScanPair takes numbers from both.
  CString narrow = text;
  if (narrow.IsWide()) narrow.MakeNarrow();
  const char* p = narrow.GetText();
  const char* end = p;
  read(p, &end);
  if (end == p || *end != ',') return false;
  p = end + 1;
  read(p, &end);
  if (end == p) return false;
  for (; *end; ++end)
    if (*end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CPointKind

template <class Point>
CPointKind<Point>::CPointKind(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                              Point defaultPoint, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode), m_Default(defaultPoint), m_Setter(setter) {}

// The setter gets the address of the caller's point, which is valid only during the call if the
// point is a temporary, so it has to copy the values.
template <class Point>
void CPointKind<Point>::Store(void* record, const Point& point) const {
  if (m_Setter) {
    m_Setter(SetterObject(record), &point);
  } else {
    Field<Point>(record) = point;
  }
}

template <class Point>
void CPointKind<Point>::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  // The source field is located by its own descriptor and the destination by this one, so the two
  // offsets may differ.
  Store(destination, sourceProperty->Field<Point>(source));
}

template <class Point>
bool CPointKind<Point>::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const Point& a = Field<Point>(record);
  const Point& b = otherProperty->Field<Point>(other);
  // For floats this is the language's comparison: -0.0 equals 0.0, and a NaN equals nothing, not
  // even itself. IsDefault compares the same way, so a NaN coordinate does not count as default.
  return a.x == b.x && a.y == b.y;
}

template <class Point>
void CPointKind<Point>::ResetToDefault(void* record) {
  Field<Point>(record) = m_Default;
}

template <class Point>
bool CPointKind<Point>::IsDefault(const void* record) {
  const Point& point = Field<Point>(record);
  return point.x == m_Default.x && point.y == m_Default.y;
}

// The template bodies are in this source file, so other files can link only against the kinds
// instantiated here. A further point type needs its own line.
template class CPointKind<SIntPoint>;
template class CPointKind<SFloatPoint>;

// ---------------------------------------------------------------------------
// CPointProperty

CPointProperty::CPointProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                               int32_t defaultX, int32_t defaultY, Setter setter)
    : CPointKind(path, fieldOffset, fieldSize, editorMode, SIntPoint{defaultX, defaultY}, setter) {}

// A null default pointer means the point 0,0. The pointer is read during construction and not
// kept.
CPointProperty::CPointProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                               const SIntPoint* defaultPoint, Setter setter)
    : CPointProperty(path, fieldOffset, fieldSize, editorMode, defaultPoint ? defaultPoint->x : 0,
                     defaultPoint ? defaultPoint->y : 0, setter) {}

// The point 3, -4 becomes "3,-4". There is no blank before the comma, because ScanPair expects the
// comma directly behind the first number.
void CPointProperty::ToString(const void* record, CString& out) {
  const SIntPoint& point = Field<SIntPoint>(record);
  out.Format("%d,%d", point.x, point.y);
}

// The check only leaves a note with the file; the text is scanned either way. Reading "5"
// therefore notes the value, sets x to 5 and keeps the y the field had. Without a file nothing is
// noted.
void CPointProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  if (file && !IsWholePair(text, [](const char* p, const char** end) { return ReadDecimalInt32(p, end); }))
    file->NoteValueNotWrittenBack(GetNameString(), text, "does not read as two numbers");
  SIntPoint& point = Field<SIntPoint>(record);
  ScanPair(text, point.x, point.y, [](const char* p, const char** end) { return ReadDecimalInt32(p, end); });
}

void CPointProperty::WriteBin(const void* record, CObjectFile& file) {
  const SIntPoint& point = Field<SIntPoint>(record);
  file.WriteInt32(point.x);
  file.WriteInt32(point.y);
}

bool CPointProperty::ReadBin(void* record, CObjectFile& file) {
  SIntPoint& point = Field<SIntPoint>(record);
  file.ReadInt32(&point.x);
  file.ReadInt32(&point.y);
  return true;
}

// The reference is ignored: both coordinates are written in full, even if they have not changed.
void CPointProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  const SIntPoint& point = Field<SIntPoint>(record);
  stream.WriteInt32(point.x);
  stream.WriteInt32(point.y);
}

void CPointProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  // Both values are read into a local point first, so the field changes in one assignment after
  // the last read.
  SIntPoint point{0, 0};
  stream.ReadInt32(point.x);
  stream.ReadInt32(point.y);
  Field<SIntPoint>(record) = point;
}

// ---------------------------------------------------------------------------
// CFloatPointProperty

CFloatPointProperty::CFloatPointProperty(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                         int32_t editorMode, float defaultX, float defaultY, Setter setter)
    : CPointKind(path, fieldOffset, fieldSize, editorMode, SFloatPoint{defaultX, defaultY}, setter) {}

// "%f" prints six decimals, so 1.5, -2 becomes "1.500000,-2.000000" and 0.0000001 becomes
// "0.000000". The binary and stream forms keep the exact value.
void CFloatPointProperty::ToString(const void* record, CString& out) {
  const SFloatPoint& point = Field<SFloatPoint>(record);
  out.Format("%f,%f", static_cast<double>(point.x), static_cast<double>(point.y));
}

// Works as in CPointProperty, with the float reader: "1.5" sets x and leaves y as it was. The
// check and the scan must use the same reader, or the note would not match what was read.
void CFloatPointProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  if (file && !IsWholePair(text, [](const char* p, const char** end) { return ReadDecimalFloat(p, end); }))
    file->NoteValueNotWrittenBack(GetNameString(), text, "does not read as two numbers");
  SFloatPoint& point = Field<SFloatPoint>(record);
  ScanPair(text, point.x, point.y, [](const char* p, const char** end) { return ReadDecimalFloat(p, end); });
}

// The bits of each float travel as an integer, without rounding: 1.0 is written as 1065353216,
// which is 0x3F800000. ReadBin must undo this with the same cast; a numeric conversion would give
// 1065353216.0.
void CFloatPointProperty::WriteBin(const void* record, CObjectFile& file) {
  const SFloatPoint& point = Field<SFloatPoint>(record);
  file.WriteInt32(std::bit_cast<int32_t>(point.x));
  file.WriteInt32(std::bit_cast<int32_t>(point.y));
}

bool CFloatPointProperty::ReadBin(void* record, CObjectFile& file) {
  // The integers hold raw bits until both are read; bits of 0 give the float 0.0.
  int32_t x = 0;
  int32_t y = 0;
  file.ReadInt32(&x);
  file.ReadInt32(&y);
  Field<SFloatPoint>(record) = SFloatPoint{std::bit_cast<float>(x), std::bit_cast<float>(y)};
  return true;
}

// Uses the same bit form as WriteBin and, like the integer version, writes both coordinates
// whatever the reference holds.
void CFloatPointProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  const SFloatPoint& point = Field<SFloatPoint>(record);
  stream.WriteInt32(std::bit_cast<int32_t>(point.x));
  stream.WriteInt32(std::bit_cast<int32_t>(point.y));
}

void CFloatPointProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  int32_t x = 0;
  int32_t y = 0;
  stream.ReadInt32(x);
  stream.ReadInt32(y);
  Field<SFloatPoint>(record) = SFloatPoint{std::bit_cast<float>(x), std::bit_cast<float>(y)};
}

// ---------------------------------------------------------------------------
// Property window

void CPointProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  // The maker is looked up on each call, and without one no editor is made.
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakePointEditor(window, record, *this, page, label);
}

void CFloatPointProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeFloatPointEditor(window, record, *this, page, label);
}
