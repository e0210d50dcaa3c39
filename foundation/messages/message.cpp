/*
 * Interns message type names: a name's position in one shared list is its id, and unknown names
 * are appended.
 */
#include "foundation/messages/message.h"

CNameValueList& MessageTypeNames() {
  static CNameValueList s_Names;
  return s_Names;
}

int32_t MessageTypeFromName(const char* name) {
  if (!name) name = "";
  CNameValueList& names = MessageTypeNames();
  int32_t id = names.VirtualArray_Find(name, -1);
  if (id != -1) return id;
  return names.Add(name, static_cast<int32_t>(names.GetCount()));
}
