/*
 * Describes downloadable module versions to the property system and stamps the running build into
 * the game's own module record. Each DeclareProperties ties named properties to fields and
 * supplies their defaults, and RegisterModuleClasses makes both classes known to the class
 * registry. The text fields are heap strings that the destructors release.
 */
#include "shell/modules/module_records.h"

#include <cstdlib>

#include "foundation/text/localization.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/texts/text_properties.h"

const char kDefaultModuleDownloadUrl[] = "https://www.caskwel.invalid/downloads/module.zip";

IMPLEMENT_CLASS_INFO(CModuleVersionInfo, CObject, 0.0f)
void CModuleVersionInfo::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CCharPtrProperty("Module Name", PROPERTY_FIELD(CModuleVersionInfo, m_ModuleName),
                                        EDIT_EDITABLE, "game"));
  info.AddProperty(new CCharPtrProperty("Download URL", PROPERTY_FIELD(CModuleVersionInfo, m_DownloadUrl),
                                        EDIT_EDITABLE, kDefaultModuleDownloadUrl));
  // The module info is embedded by value, so it lives and dies with its version record and needs
  // no release in the destructor.
  info.AddProperty(new CEmbeddedObjectProperty("Module Info", PROPERTY_FIELD(CModuleVersionInfo, m_ModuleInfo),
                                               CModuleInfo::SGetClassInfo(), EDIT_EDITABLE));
}

// The texts are the descriptors' heap copies.
CModuleVersionInfo::~CModuleVersionInfo() {
  std::free(m_ModuleName);
  std::free(m_DownloadUrl);
}

// The date may still be null here if no property set it; free accepts that.
CDownloadableModuleList::~CDownloadableModuleList() { std::free(m_LastUpdatedDate); }

IMPLEMENT_CLASS_INFO(CDownloadableModuleList, CObject, 0.0f)
void CDownloadableModuleList::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CCharPtrProperty("Last Updated Date",
                                        PROPERTY_FIELD(CDownloadableModuleList, m_LastUpdatedDate), EDIT_EDITABLE,
                                        "Sep 26, 2001"));
  info.AddProperty(new CObjectArrayProperty("Version Info", PROPERTY_ARRAY_FIELDS(CDownloadableModuleList, m_Info),
                                            PROPERTY_FIELD(CDownloadableModuleList, m_Info), "m_Info",
                                            CModuleVersionInfo::SGetClassInfo(), EDIT_EDITABLE));
}

void RegisterModuleClasses() {
  RegisterClassInfo(&CModuleVersionInfo::SGetClassInfo);
  RegisterClassInfo(&CDownloadableModuleList::SGetClassInfo);
}

CModuleInfo* StampRunningModuleInfo() {
  CVirtualArrayOf<CModuleInfo>& list = GetModuleInfoList();
  // The lookup is by name, so the record's position in the catalog does not matter.
  CModuleInfo* game = list.GetItem(list.FindOrFail("TheGame"));
  // Both fields are overwritten on each call, replacing whatever the catalog had loaded. The
  // record returned is the catalog's own item, not a copy.
  game->m_BuildNumber = GetBuildNumber();
  GetVersionText(game->m_DisplayVersion);
  return game;
}
