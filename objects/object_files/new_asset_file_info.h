// CNewAssetFileInfo: the description of a new item file of a catalog.
//
// A catalog with a file kind makes one (MakeNewAssetFileInfo) with its
// folder, the extension, its item class in both class fields and that
// class's short name; the editor fills in the title, the location and the
// name, and the catalog creates the item from the filled record
// (AddItemForNewFile). This is the record's data; the dialog that edits it
// and the callback run on acceptance belong to the window toolkit.
#pragma once

#include "foundation/text/string.h"

class CClassInfo;

class CNewAssetFileInfo {
 public:
  CNewAssetFileInfo() = default;
  virtual ~CNewAssetFileInfo() = default;
  CNewAssetFileInfo(const CNewAssetFileInfo&) = delete;
  CNewAssetFileInfo& operator=(const CNewAssetFileInfo&) = delete;

  CString m_Title;
  CString m_BaseFolder;  // the catalog's folder; the paths below are relative to it
  CString m_Location;    // sub-folder of the new file
  CString m_Name;        // file name without the extension
  CString m_Extension;   // "." and the catalog's first file kind
  CString m_ClassName;   // short name of the class to create
  CString m_Path;        // location + "/" + name + extension, once accepted
  CClassInfo* m_BaseClass = nullptr;
  CClassInfo* m_ChosenClass = nullptr;
};
