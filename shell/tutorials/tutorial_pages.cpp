#include "shell/tutorials/tutorial_pages.h"

#include <vector>

#include "app/application/game_base.h"
#include "app/input/modifier_keys.h"
#include "foundation/files/read_ahead.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "shell/shell_catalogs.h"
#include "shell/stats/stats.h"
#include "shell/tutorials/tutorial_page_window.h"
#include "shell/tutorials/tutorial_records.h"
#include "ui/controls/animated_image.h"

namespace {

// Index 0 is no page; so is an index the catalog does not hold, which the
// catalog would otherwise answer with its first item, the placeholder.
bool IsPageIndex(int32_t tutorialIndex) {
  return tutorialIndex > 0 && static_cast<uint32_t>(tutorialIndex) < GetTutorialList().GetCount();
}

}  // namespace

// ---- Showing pages ----

void ShowTutorialPage(int32_t tutorialIndex, bool forced) {
  if (!IsPageIndex(tutorialIndex)) return;
  CPlayerStats* player = GetStats().GetCurrentPlayer();
  if (player == nullptr) return;
  ShowTutorialPageFor(*player, tutorialIndex, forced);
}

void ShowTutorialPageFor(CObject& historyOwner, int32_t tutorialIndex, bool forced) {
  if (!IsPageIndex(tutorialIndex)) return;
  CTutorialHistory& history = GetTutorialHistory(historyOwner);
  const bool seen = history.Contains(tutorialIndex);
  if (seen && !forced && !modifierkeys::ShiftHeld()) return;
  // Recorded before anything is built: a page that fails to come up still
  // counts as shown rather than popping up at every hit.
  history.Add(tutorialIndex);

  CTutorial* tutorial = GetTutorialList().GetItem(tutorialIndex);
  const CTutorialDisplayOptions& options = GetTutorialDisplayOptions();
  CGameBase* application = GetApplication();
  if (tutorial == nullptr || application == nullptr || application->GetScreenWindow() == nullptr) return;

  // The page takes its theme from this window, which is never shown and
  // goes when the page is built.
  CJSkinnedWindow themeSource(options.m_SkinTheme);
  application->OpenWindow(new CJTutorialPageWindow(&themeSource, tutorial), false);
}

void ReadTutorialPagesAhead() {
  std::vector<CString> files;
  CString file;
  CTutorialCatalog& pages = GetTutorialList();
  for (uint32_t index = 1; index < pages.GetCount(); ++index) {
    if (pages.IsItemLoaded(index)) continue;
    pages.GetItemFilePath(index, file);
    files.push_back(file);
  }
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  const int32_t options = objects.VirtualArray_Find(kTutorialDisplayOptionsName);
  if (options >= 0 && !objects.IsItemLoaded(static_cast<uint32_t>(options))) {
    objects.GetItemFilePath(static_cast<uint32_t>(options), file);
    files.push_back(file);
  }
  ReadFilesAhead(files);
}

void ShowTutorialPageByName(const char* name) { ShowTutorialPage(GetTutorialList().FindOrFail(name), false); }

// ---- CActionDisplayTutialPage ----

IMPLEMENT_CLASS_INFO(CActionDisplayTutialPage, CAction, 1.0f)
void CActionDisplayTutialPage::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Tutorial", PROPERTY_FIELD(CActionDisplayTutialPage, m_Tutorial),
                                              GetTutorialList, EDIT_EDITABLE));
}

void CActionDisplayTutialPage::DoExecute(bool*) { ShowTutorialPage(m_Tutorial, false); }

// ---- Registration ----

void RegisterTutorialClasses() {
  RegisterClassInfo(&CTutorialHistory::SGetClassInfo);
  RegisterClassInfo(&CTutorialDisplayOptions::SGetClassInfo);
  RegisterClassInfo(&CActionDisplayTutialPage::SGetClassInfo);
  TutorialHistoryProperty();
}
