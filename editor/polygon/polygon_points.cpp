/*
 * Describes the points object to the class system as two float arrays and a byte flag, the named
 * properties under which it is saved. Appending looks the arrays up by those names, while counts
 * and values are read straight from the members.
 */
#include "editor/polygon/polygon_points.h"

#include "objects/classes/class_info.h"
#include "objects/properties/numeric_properties.h"

IMPLEMENT_CLASS_INFO(CPolygonPoints, CObject, 1.0f)

namespace {

// The cast is unchecked, so a name passed here must be that of an array property, spelled exactly
// as in DeclareProperties.
CArrayProperty* ArrayNamed(const char* name) {
  return static_cast<CArrayProperty*>(CPolygonPoints::SGetClassInfo()->FindProperty(name));
}

}  // namespace

void CPolygonPoints::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CArrayProperty("Xs", PROPERTY_ARRAY_FIELDS(CPolygonPoints, m_Xs),
                                      PROPERTY_FIELD(CPolygonPoints, m_Xs), "m_Xs", false,
                                      new CFloatProperty("X", 0, sizeof(float), EDIT_EDITABLE), EDIT_EDITABLE));
  info.AddProperty(new CArrayProperty("Ys", PROPERTY_ARRAY_FIELDS(CPolygonPoints, m_Ys),
                                      PROPERTY_FIELD(CPolygonPoints, m_Ys), "m_Ys", false,
                                      new CFloatProperty("Y", 0, sizeof(float), EDIT_EDITABLE), EDIT_EDITABLE));
  info.AddProperty(new CByteProperty("IsWhole", PROPERTY_FIELD(CPolygonPoints, m_IsWhole), EDIT_EDITABLE, 0));
}

void CPolygonPoints::AddPoint(float x, float y) {
  *static_cast<float*>(ArrayNamed("Xs")->Append(this)) = x;
  *static_cast<float*>(ArrayNamed("Ys")->Append(this)) = y;
}

int32_t CPolygonPoints::GetPairCount() const {
  if (m_Xs.GetCount() != m_Ys.GetCount()) return -1;
  return static_cast<int32_t>(m_Xs.GetCount());
}
