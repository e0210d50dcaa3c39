#include "objects/object_files/save_hooks.h"

#include <cstdio>
#include <string>

#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "objects/classes/object.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/own_files.h"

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
  CObjectsContext::Current().m_Files.saveFailureTold = false;
  CString fileName;
  if (!object || !FindObjectFileName(object, fileName)) return false;
  return object->SaveToFile(fileName.GetText(), 0);
}

bool LastSaveFailureWasTold() { return CObjectsContext::Current().m_Files.saveFailureTold; }

bool SaveObjectOrSay(CObject* object) {
  CString fileName;
  if (!object || !FindObjectFileName(object, fileName)) return false;
  platform::ClearLastFileError();
  if (SaveObject(object)) return true;
  // The box that told why is the one word of it.
  if (LastSaveFailureWasTold()) return false;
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

// ---------------------------------------------------------------------------
// Files that hold what a save drops

namespace {

// The disk path of a name as one key whatever form names it: slashes one
// way, "./" steps dropped, letters folded (file names match without case).
std::string KeepKey(const char* name, uint32_t flags) {
  std::string path = GetDiskPath(name, flags & FILE_DISK_ONLY).GetText();
  for (char& c : path) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (size_t at = path.find("/./"); at != std::string::npos; at = path.find("/./")) path.erase(at, 2);
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  return path;
}

}  // namespace

void NoteFileToKeepAsItWas(const char* name, uint32_t flags, const CString& what) {
  if (!name || !*name || what.IsEmpty()) return;
  CObjectsContext::Files::KeepAsItWas& noted = CObjectsContext::Current().m_Files.keepAsItWas[KeepKey(name, flags)];
  if (!noted.what.IsEmpty()) return;
  noted.what = what;
  noted.path = name;
}

KeptAsItWas KeepNotedFileAsItWas(const char* name, uint32_t flags) {
  KeptAsItWas result;
  auto& notes = CObjectsContext::Current().m_Files.keepAsItWas;
  if (notes.empty()) return result;
  const auto noted = notes.find(KeepKey(name, flags));
  if (noted == notes.end() || noted->second.kept) return result;
  result.what = noted->second.what;
  result.file = noted->second.path;
  // The file where its loader found it, as a move aside of it is made.
  const platform::KeptAside kept = platform::KeepOwnFileAsItWas(noted->second.path.GetText());
  if (!kept.failure.empty()) {
    result.outcome = KeptAsItWas::Outcome::kNotKept;
    result.failure = kept.failure;
    return result;
  }
  noted->second.kept = true;
  // Nothing at the name: nothing to keep, nothing to say.
  if (kept.name.empty()) return result;
  result.outcome = KeptAsItWas::Outcome::kKept;
  result.copy = kept.name;
  return result;
}

bool KeepFileAsItWasBeforeSave(const char* name, uint32_t flags) {
  const KeptAsItWas kept = KeepNotedFileAsItWas(name, flags);
  if (kept.outcome == KeptAsItWas::Outcome::kNothing) return true;
  CObjectsContext::Texts& texts = CObjectsContext::Current().m_Texts;
  if (kept.outcome == KeptAsItWas::Outcome::kNotKept) {
    std::fprintf(stderr,
                 "%s: not saved: it holds something this game does not write back (%s), and the file as it "
                 "was could not be kept beside it: %s\n",
                 kept.file.GetText(), kept.what.GetText(), kept.failure.c_str());
    // The reasons go in first: they hold no "%s", and a file name may.
    CString text = texts.notKeptAsItWasText.GetText();
    text.ReplaceAll("%r", kept.what);
    text.ReplaceAll("%w", CString(kept.failure.c_str()));
    text.ReplaceAll("%s", CString(name));
    ShowMessageBox(texts.saveFailedCaption.GetText(), text.GetText());
    CObjectsContext::Current().m_Files.saveFailureTold = true;
    return false;
  }
  std::fprintf(stderr,
               "%s: it holds something this game does not write back (%s); the file as it was is kept as "
               "\"%s\"\n",
               kept.file.GetText(), kept.what.GetText(), kept.copy.c_str());
  CString text = texts.keptAsItWasText.GetText();
  text.ReplaceAll("%r", kept.what);
  text.ReplaceAll("%k", CString(GetFileNamePart(kept.copy.c_str())));
  text.ReplaceAll("%s", CString(name));
  ShowMessageBox(texts.keptAsItWasCaption.GetText(), text.GetText());
  return true;
}
