/*
 * Lets the property system treat a Polygon2D inside a record as one field: construct, reset, copy,
 * compare, convert to text or binary, and allocate in arrays. Only the points are written or
 * compared, because bounds, edges, flags and centre are recomputed from them on loading. The field
 * must be constructed before any other call touches it, and arrays must be freed by the
 * counterpart of the function that allocated them.
 */
#include "game/collision/polygon2d_property.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "objects/object_files/object_file.h"
#include "objects/properties/property_setter.h"

namespace {

// ReadBin compares all eight bytes, so changing any of them makes data already written unreadable.
constexpr char kHeader[8] = {'P', 'O', 'L', 'Y', '2', 'D', '\0', 7};
// Room for the element count in front of an array, a full maximum alignment wide so that the first
// element stays aligned.
constexpr size_t kArrayHeader = alignof(std::max_align_t);

// Order matters: the same outline started at another point counts as different.
bool SamePoints(const Polygon2D& a, const Polygon2D& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (uint32_t i = 0; i < a.GetCount(); ++i) {
    if (!(a.GetPoint(i) == b.GetPoint(i))) return false;
  }
  return true;
}

}  // namespace

CPolygon2DProperty::CPolygon2DProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                                       const Polygon2D* defaultPolygon)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode) {
  SetDefault(defaultPolygon);
}

// Keeps a deep copy, so the caller's polygon need not outlive the call.
void CPolygon2DProperty::SetDefault(const Polygon2D* defaultPolygon) {
  m_HasDefault = defaultPolygon != nullptr;
  if (defaultPolygon) {
    m_Default = *defaultPolygon;
  } else {
    m_Default.Clear();
  }
}

// Placement new on raw record memory; running it over a live polygon would leak its two arrays.
void CPolygon2DProperty::ConstructField(void* record) { new (FieldAddress(record)) Polygon2D(); }

void CPolygon2DProperty::DestructField(void* record) { Value(record).~Polygon2D(); }

void CPolygon2DProperty::ResetToDefault(void* record) {
  Polygon2D& polygon = Value(record);
  polygon.Clear();
  if (m_HasDefault) polygon = m_Default;
}

// The source is read through its own property, since its field offset may differ from this one's.
void CPolygon2DProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  Value(destination) = sourceProperty->Field<Polygon2D>(source);
}

bool CPolygon2DProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  return SamePoints(Value(record), otherProperty->Field<Polygon2D>(other));
}

// ---------------------------------------------------------------------------
// Text

void CPolygon2DProperty::ToString(const void* record, CString& out) {
  const Polygon2D& polygon = Value(record);
  out.Empty();
  for (uint32_t i = 0; i < polygon.GetCount(); ++i) {
    const Polygon2D::Point& p = polygon.GetPoint(i);
    out.AppendFormat("%g, %g%s", static_cast<double>(p.x), static_cast<double>(p.y),
                     i + 1 < polygon.GetCount() ? ", " : "");
  }
}

void CPolygon2DProperty::FromString(void* record, const CString& text, CObjectFile*) {
  Polygon2D& polygon = Value(record);
  if (m_HasDefault) polygon.Clear();
  CString narrow = text;
  if (narrow.IsWide()) narrow.MakeNarrow();
  const char* start = narrow.GetText();

  uint32_t pairs = 0;
  const char* p = start;
  for (;;) {
    const char* end = p;
    const float x = ReadDecimalFloat(p, &end);
    // A pair needs a comma directly after x, so "1, 2, 3" yields the point (1, 2) and drops the 3.
    if (end == p || *end != ',') break;
    const char* second = end + 1;
    const float y = ReadDecimalFloat(second, &end);
    if (end == second) break;
    if (!std::isfinite(x) || !std::isfinite(y)) break;
    // InsertPoint skips a point equal to the last one and refuses more than 300, yet the pair is
    // still counted.
    polygon.InsertPoint(x, y, -1);
    ++pairs;
    const char* comma = std::strchr(end, ',');
    if (!comma) break;
    p = comma + 1;
  }
  if (pairs == 1 && std::strchr(start, 'e')) polygon.Clear();
}

// ---------------------------------------------------------------------------
// Binary

void CPolygon2DProperty::WriteBin(const void* record, CObjectFile& file) {
  // Eight header bytes, the count, then two 32-bit words per point: 5 points take 8 + 4 + 40 = 52
  // bytes. Storing the float bits keeps coordinates exact, unlike the text form.
  const Polygon2D& polygon = Value(record);
  file.Write(kHeader, sizeof kHeader);
  file.WriteInt32(static_cast<int32_t>(polygon.GetCount()));
  for (uint32_t i = 0; i < polygon.GetCount(); ++i) {
    const Polygon2D::Point& p = polygon.GetPoint(i);
    file.WriteInt32(std::bit_cast<int32_t>(p.x));
    file.WriteInt32(std::bit_cast<int32_t>(p.y));
  }
}

bool CPolygon2DProperty::ReadBin(void* record, CObjectFile& file) {
  Polygon2D& polygon = Value(record);
  // Cleared first, so every failure below leaves an empty polygon.
  polygon.Clear();
  char header[sizeof kHeader];
  if (file.Read(header, sizeof header) != sizeof header) return false;
  if (std::memcmp(header, kHeader, sizeof header) != 0) return false;
  if (file.GetSize() - file.Tell() < 4) return false;
  int32_t count = 0;
  file.ReadInt32(&count);
  // Bounds the count before it is used to fill the fixed array below.
  if (count < 0 || static_cast<uint32_t>(count) > Polygon2D::kMaxPoints) return false;
  if (static_cast<int64_t>(count) * 8 > static_cast<int64_t>(file.GetSize()) - file.Tell()) return false;

  Polygon2D::Point points[Polygon2D::kMaxPoints];
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = 0, y = 0;
    file.ReadInt32(&x);
    file.ReadInt32(&y);
    points[i] = {std::bit_cast<float>(x), std::bit_cast<float>(y)};
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
  }
  // One call sets all points, so the derived data is recomputed once and equal neighbours survive.
  polygon.SetPoints(points, static_cast<uint32_t>(count));
  return true;
}

// ---------------------------------------------------------------------------
// Arrays

void* CPolygon2DProperty::AllocateArray(uint32_t count) {
  const size_t size = static_cast<size_t>(GetFieldSize());
  char* block = static_cast<char*>(::operator new(kArrayHeader + static_cast<size_t>(count) * size));
  *reinterpret_cast<uint32_t*>(block) = count;
  char* first = block + kArrayHeader;
  // Elements are spaced by the field size, which FreeArray must see unchanged to find them again.
  for (uint32_t i = 0; i < count; ++i) new (first + i * size) Polygon2D();
  return first;
}

void CPolygon2DProperty::FreeArray(void* storage) {
  if (!storage) return;
  char* first = static_cast<char*>(storage);
  // Steps back from the first element to the real start of the allocation, where the count lies.
  char* block = first - kArrayHeader;
  const uint32_t count = *reinterpret_cast<uint32_t*>(block);
  const size_t size = static_cast<size_t>(GetFieldSize());
  for (uint32_t i = 0; i < count; ++i) reinterpret_cast<Polygon2D*>(first + i * size)->~Polygon2D();
  ::operator delete(block);
}
