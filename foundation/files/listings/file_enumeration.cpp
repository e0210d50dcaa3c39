/*
 * Lists and dates files by asking the disk first and the mounted archives second. A listing passes
 * one receiver through both steps, while a date check stops at the disk when that already answers
 * true. The disk gets joined paths, the archives the caller's own names.
 */
#include "foundation/files/listings/file_enumeration.h"

#include <cstring>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/foundation_context.h"
#include "foundation/system/profiler.h"

int EnumerateFiles(CFileNameList* receiver, const CFileSpec& spec, uint32_t flags) {
  if (!receiver) return 0;
  ProfileScope scope(CFoundationContext::Current().m_Profiler.enumerate);
  {
    ProfileScope disk(CFoundationContext::Current().m_Profiler.enumerateDisk);
    if (flags & FILE_DISK_ONLY) {
      EnumerateDiskFiles(receiver, spec, 0);
    } else {
      char folder[kPathBufferSize];
      std::strncpy(folder, GetBaseFolder(), kPathBufferSize - 1);
      // strncpy leaves no terminator when the base folder fills the buffer.
      folder[kPathBufferSize - 1] = 0;
      // The base folder and its separator, as the join writes them, are cut
      // from the reported names.
      AppendPath(folder, "");
      // Measured before the spec's folder is appended, so that folder stays in the names: with
      // base "C:\game", length 8 turns "C:\game\data\a.txt" into "data\a.txt".
      const int base_length = static_cast<int>(std::strlen(folder));
      AppendPath(folder, spec.GetFolder() ? spec.GetFolder() : "");
      // A copy takes the joined folder, because the archive step below still needs the spec's
      // relative one.
      CFileSpec walk = spec;
      walk.SetFolder(folder);
      EnumerateDiskFiles(receiver, walk, base_length);
    }
  }
  if (ZipArchivesMounted()) {
    ProfileScope archives(CFoundationContext::Current().m_Profiler.enumerateZip);
    GetZipArchiveTree().Enumerate(receiver, spec);
  }
  // The total includes names the receiver held before the call.
  return receiver->Count();
}

int EnumerateFilesToBuffer(const CFileSpec& spec, char* name_buffer, char* size_buffer, int slot_size,
                           int max_count, uint32_t flags) {
  CFixedFileNameList list(slot_size - 1, name_buffer, size_buffer, max_count, slot_size);
  return EnumerateFiles(&list, spec, flags);
}

bool IsNewer(const char* name, uint32_t flags, const char* reference, uint32_t reference_flags) {
  if (!name || !reference) return false;
  ProfileScope scope(CFoundationContext::Current().m_Profiler.isNewer);
  const CString disk_name = GetDiskPath(name, flags);
  const CString disk_reference = GetDiskPath(reference, reference_flags);
  if (IsAnyFileNewer(disk_name.GetText(), disk_reference.GetText())) return true;
  // Reached only when the disk answered false, which does not settle the matter while archives are
  // mounted.
  return ZipArchivesMounted() && GetZipArchiveTree().IsNewer(name, reference);
}

bool IsNewerThan(const char* name, const char* reference) { return IsNewer(name, 0, reference, 0); }
