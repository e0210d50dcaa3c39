/*
 * Declares the saved properties of the count-down's look and finds the one catalog object that
 * holds them. The lookup keeps its index in the current gameplay context and fetches the object
 * afresh on each call, so a caller should not hold the pointer across a catalog reload.
 */
#include "game/playfield/ball_count_down_options.h"

#include "game/gameplay_context.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

IMPLEMENT_CLASS_INFO(CBallCountDownDisplayOptions, CObject, 0.0f)
void CBallCountDownDisplayOptions::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Font To Use", PROPERTY_FIELD(CBallCountDownDisplayOptions, m_Font),
                                              GetFontList, EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Font X", PROPERTY_FIELD(CBallCountDownDisplayOptions, m_FontX), EDIT_EDITABLE, 0));
  // The default repeats the member's initial value of -30 in the header, so change both together.
  info.AddProperty(
      new CIntProperty("Font Y", PROPERTY_FIELD(CBallCountDownDisplayOptions, m_FontY), EDIT_EDITABLE, -30));
  info.AddProperty(new CItemReferenceProperty("Frame To Use", PROPERTY_FIELD(CBallCountDownDisplayOptions, m_Frame),
                                              GetFrameList, EDIT_EDITABLE));
  info.AddProperty(
      new CIntProperty("Frame X", PROPERTY_FIELD(CBallCountDownDisplayOptions, m_FrameX), EDIT_EDITABLE, 0));
  info.AddProperty(
      new CIntProperty("Frame Y", PROPERTY_FIELD(CBallCountDownDisplayOptions, m_FrameY), EDIT_EDITABLE, -30));
}

CBallCountDownDisplayOptions* GetBallCountDownDisplayOptions() {
  // The index is kept, not the object: the catalog may unload and reload
  // its items.
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  int32_t& index = CGameplayContext::Current().m_BallCountDownIndex;
  // A failed search leaves the index negative, so the next call searches again; once found, the
  // name is not searched for while the index stays.
  if (index < 0) index = objects.VirtualArray_Find("Ball Count Down Display Options");
  if (index < 0) return nullptr;
  CObject* object = objects.GetItem(index);
  // The class check is what makes the static_cast below valid, since the name or a kept index can
  // lead to an object of another class.
  if (!object || !object->IsKindOf(CBallCountDownDisplayOptions::SGetClassInfo())) return nullptr;
  return static_cast<CBallCountDownDisplayOptions*>(object);
}
