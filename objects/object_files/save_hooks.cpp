#include "objects/object_files/save_hooks.h"

#include "foundation/files/disk.h"
#include "objects/classes/object.h"

CDynamicArray<ObjectFileFinder>& ObjectFileFinders() {
  static CDynamicArray<ObjectFileFinder> s_Finders;
  return s_Finders;
}

void RegisterObjectFileFinder(ObjectFileFinder finder) {
  if (finder) ObjectFileFinders().Add(finder);
}

bool FindObjectFileName(CObject* object, CString& fileName) {
  CDynamicArray<ObjectFileFinder>& finders = ObjectFileFinders();
  for (uint32_t i = 0; i < finders.GetCount(); ++i) {
    if (finders[i](object, fileName)) return true;
  }
  return false;
}

bool SaveObject(CObject* object) {
  CString fileName;
  if (!object || !FindObjectFileName(object, fileName)) return false;
  return object->SaveToFile(fileName.GetText(), 0);
}

bool CanSaveObject(CObject* object) {
  CString fileName;
  if (!object || !FindObjectFileName(object, fileName)) return true;
  return CanWriteFile(fileName.GetText(), 0);
}
