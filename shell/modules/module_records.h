// Module records: downloadable module versions and the running program's
// own module record.
//
// Model
//   - `CModuleInfo` (shell_catalogs.h) describes a module: display name,
//     build number, version text. The "Module Info" catalog holds the game's
//     own record, "TheGame".
//   - `CModuleVersionInfo` is one downloadable version of a module: its
//     name, the address of its archive and an embedded `CModuleInfo`.
//   - `CDownloadableModuleList` is a dated list of such versions, held by
//     value. Both are plain data objects: files holding them are read,
//     written and edited like any other; nothing here fetches a list or
//     compares versions.
//   - StampRunningModuleInfo makes "TheGame" describe the running program,
//     whatever its file says; a catalog without "TheGame" ends the program
//     with the catalog's not-found report.
//
// Threads: main thread only.
#pragma once

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "shell/shell_catalogs.h"

// One downloadable module version.
class CModuleVersionInfo : public CObject {
  DECLARE_CLASS_INFO(CModuleVersionInfo)
 public:
  ~CModuleVersionInfo() override;

  char* m_ModuleName = nullptr;   // "Module Name", default "game"
  char* m_DownloadUrl = nullptr;  // "Download URL", default kDefaultModuleDownloadUrl
  CModuleInfo m_ModuleInfo;       // "Module Info"
};

// A dated list of downloadable module versions.
class CDownloadableModuleList : public CObject {
  DECLARE_CLASS_INFO(CDownloadableModuleList)
 public:
  ~CDownloadableModuleList() override;

  char* m_LastUpdatedDate = nullptr;         // "Last Updated Date", default "Sep 26, 2001"
  CObjectArray<CModuleVersionInfo> m_Info;  // "Version Info", empty by default
};

// The default archive address of a module version.
extern const char kDefaultModuleDownloadUrl[];

// Registers the two classes above.
void RegisterModuleClasses();

// Sets "TheGame" of the "Module Info" catalog to the program's build number
// and version text; answers the record.
CModuleInfo* StampRunningModuleInfo();
