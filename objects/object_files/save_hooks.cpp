#include "objects/object_files/save_hooks.h"

#include <string>

#include "foundation/files/disk.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "objects/classes/object.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"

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
  platform::ClearLastFileError();
  if (object->SaveToFile(fileName.GetText(), 0)) return true;
  // The system's reason ("No space left on device") when a file operation
  // gave one; the reason goes in first, as it holds no "%s" and a file name
  // may.
  const std::string reason = platform::LastFileError();
  CObjectsContext::Texts& texts = CObjectsContext::Current().m_Texts;
  CString text = reason.empty() ? texts.saveFailedText.GetText() : texts.saveFailedBecauseText.GetText();
  text.ReplaceAll("%r", CString(reason.c_str()));
  text.ReplaceAll("%s", fileName);
  ShowMessageBox(CObjectsContext::Current().m_Texts.saveFailedCaption.GetText(), text.GetText());
  return false;
}

bool CanSaveObject(CObject* object) {
  CString fileName;
  if (!object || !FindObjectFileName(object, fileName)) return true;
  return CanWriteFile(fileName.GetText(), 0);
}
