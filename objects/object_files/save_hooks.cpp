#include "objects/object_files/save_hooks.h"

#include "foundation/files/disk.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "objects/classes/object.h"
#include "objects/objects_context.h"

CDynamicArray<ObjectFileFinder>& ObjectFileFinders() { return CObjectsContext::Current().m_Files.finders; }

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

bool SaveObjectOrSay(CObject* object) {
  CString fileName;
  if (!object || !FindObjectFileName(object, fileName)) return false;
  if (object->SaveToFile(fileName.GetText(), 0)) return true;
  CString text = CObjectsContext::Current().m_Texts.saveFailedText.GetText();
  text.ReplaceAll("%s", fileName);
  ShowMessageBox(CObjectsContext::Current().m_Texts.saveFailedCaption.GetText(), text.GetText());
  return false;
}

bool CanSaveObject(CObject* object) {
  CString fileName;
  if (!object || !FindObjectFileName(object, fileName)) return true;
  return CanWriteFile(fileName.GetText(), 0);
}
