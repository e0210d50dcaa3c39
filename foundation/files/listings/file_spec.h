// File search specifications and the disk walk behind every listing of data
// files.
//
// Model
//   - A CFileSpec names a folder, a name prefix, up to five extensions,
//     whether files or folders are listed, how deep the walk goes and how
//     names are reported. It is a plain value, copied freely; the folder and
//     prefix texts are not owned and must outlive the spec's use.
//   - The folder ends with "/" when sub-folders are walked or names are
//     reported relative to the base folder: the walk takes the text up to and
//     including its last separator as its folder.
//   - EnumerateDiskFiles lists the folder once per extension, in the
//     platform's listing order, then walks sub-folders whose names hold no
//     "." and do not start with "." (nor with "-" in recursion mode 1). A
//     name found under two extensions is reported twice; receivers drop
//     repeats. Walks stop where a path would pass 255 characters.
#pragma once

#include <cstdint>

#include "foundation/files/listings/file_name_list.h"
#include "foundation/text/string.h"

class CFileSpec {
 public:
  static constexpr int kMaxExtensions = 5;

  // Recursion modes.
  static constexpr int kWalkAll = 0;         // every sub-folder
  static constexpr int kWalkSkipDash = 1;    // sub-folders not starting with "-"
  static constexpr int kThisFolderOnly = 2;  // no sub-folders

  // Name modes.
  static constexpr int kRelativeNames = 0;  // path relative to the base folder
  static constexpr int kBareNames = 1;      // the entry name alone

  // Recursion mode 1, files, name mode 0, no folder, empty prefix, no
  // extensions.
  CFileSpec();

  // The folder; files; empty prefix; exactly this one extension. The
  // recursion and name modes stay.
  void Set(const char* folder, const char* extension);
  // The folder; folders; prefix "-" when dash_only, else empty; one empty
  // extension (every name).
  void SetFolders(const char* folder, bool dash_only);
  void SetFolder(const char* folder) { m_folder = folder; }
  void SetNameMode(int mode) { m_nameMode = mode; }
  // Stored without a leading "."; ignored once five are held. An empty
  // extension matches every name.
  void AddExtension(const char* extension);

  const char* GetFolder() const { return m_folder; }
  const char* GetNamePrefix() const { return m_namePrefix; }
  int GetExtensionCount() const { return m_extensionCount; }
  const CString& GetExtension(int index) const;
  bool GetListFolders() const { return m_listFolders != 0; }
  int GetRecursionMode() const { return m_recursionMode; }
  int GetNameMode() const { return m_nameMode; }

  // Set directly by callers.
  int32_t m_recursionMode = kWalkSkipDash;
  int32_t m_listFolders = 0;
  int32_t m_nameMode = kRelativeNames;

 private:
  const char* m_folder = nullptr;
  const char* m_namePrefix = "";
  int32_t m_extensionCount = 0;
  CString m_extensions[kMaxExtensions];
};

// Walks the spec's folder on disk and reports each match to the receiver
// through AddFile, with its size and last write time. base_length leading
// characters of the walked folder text (the base folder and its separator)
// are dropped from relative names.
void EnumerateDiskFiles(CFileNameList* receiver, const CFileSpec& spec, int base_length);
