#include "objects/catalogs/general_objects.h"

CVirtualArrayOf<CObject>& GetObjectList() {
  static CVirtualArrayOf<CObject> s_List("Object.txt");
  return s_List;
}
