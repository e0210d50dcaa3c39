/*
 * Hands out the object catalog held by the current objects context.
 */
#include "objects/catalogs/general_objects.h"
#include "objects/objects_context.h"

CVirtualArrayOf<CObject>& GetObjectList() { return CObjectsContext::Current().m_Catalogs.objects; }
