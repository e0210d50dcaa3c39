/*
 * Brings up the program's class registry and its data catalogs. RegisterAllClasses gathers the
 * class registrations of every layer, and SetUpCatalogs gives the lists their names and folders in
 * a fixed order, ending with the resource catalogs and the commercials. The module, tutorial and
 * commercial lists live in the shell context and are built by their getters on first use, so the
 * first call decides when a list comes into being.
 */
#include "shell/shell_catalogs.h"

#include <memory>

#include "app/app_classes.h"
#include "bricks/brick_catalogs.h"
#include "game/game_catalogs.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/general_objects.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/text_properties.h"
#include "shell/game_application/start_up/resource_loading.h"
#include "shell/menu/main_menu_options.h"
#include "shell/modules/module_records.h"
#include "shell/music/music_mixer.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/shell_context.h"
#include "shell/stats/stats.h"
#include "shell/tutorials/tutorial_pages.h"
#include "ui/skin_catalog.h"

// The last macro argument is the class version: 0 here, 1 for CTutorial below.
IMPLEMENT_CLASS_INFO(CModuleInfo, CObject, 0.0f)
void CModuleInfo::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("Module Display Name", PROPERTY_FIELD(CModuleInfo, m_DisplayName),
                                       EDIT_EDITABLE, "The Game"));
  info.AddProperty(
      new CNamedIntProperty("Build Number", PROPERTY_FIELD(CModuleInfo, m_BuildNumber), EDIT_EDITABLE, 1));
  info.AddProperty(new CStringProperty("Display Version Number", PROPERTY_FIELD(CModuleInfo, m_DisplayVersion),
                                       EDIT_EDITABLE, "1.0"));
}

IMPLEMENT_CLASS_INFO(CTutorial, CObject, 1.0f)
void CTutorial::DeclareProperties(CClassInfo& info) {
  // Art is kept as a reference into the sequence catalog, not as a picture of its own.
  info.AddProperty(new CItemReferenceProperty("Art", PROPERTY_FIELD(CTutorial, m_Art), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CLocalizableStringProperty("Text", PROPERTY_FIELD(CTutorial, m_Text), EDIT_EDITABLE));
}

// The list registers itself during construction, which is why SetUpCatalogs only has to call
// GetTutorialList and gives it no Setup call.
CTutorialCatalog::CTutorialCatalog() : CVirtualArrayOf<CTutorial>("Tutorial.txt") {
  Register("Tutorial", "Resources");
}

CVirtualArrayOf<CModuleInfo>& GetModuleInfoList() {
  auto& list = CShellContext::Current().m_Catalogs.moduleInfo;
  if (!list) list = std::make_unique<CVirtualArrayOf<CModuleInfo>>("modinfo");
  return *list;
}

CTutorialCatalog& GetTutorialList() {
  auto& list = CShellContext::Current().m_Catalogs.tutorials;
  if (!list) list = std::make_unique<CTutorialCatalog>();
  return *list;
}

CCommercialCatalog& GetCommercialList() {
  auto& list = CShellContext::Current().m_Catalogs.commercials;
  if (!list) list = std::make_unique<CCommercialCatalog>();
  return *list;
}

// Registers the two classes declared here, then hands on to each shell area. A new area needs its
// call in this list to be reached by RegisterAllClasses.
void RegisterShellClasses() {
  RegisterClassInfo(&CModuleInfo::SGetClassInfo);
  RegisterClassInfo(&CTutorial::SGetClassInfo);
  RegisterCommercialClasses();
  RegisterModuleClasses();
  RegisterStatsClasses();
  RegisterScoreboardClasses();
  RegisterMusicClasses();
  RegisterTutorialClasses();
  RegisterMenuClasses();
  RegisterApplicationClasses();
}

void RegisterAllClasses() {
  RegisterObjectsClasses();
  RegisterGraphicsClasses();
  RegisterAppClasses();
  RegisterGameClasses();
  RegisterBricksClasses();
  RegisterUiClasses();
  RegisterShellClasses();
}

// The order of calls matters, because the position of a list in the registry follows from when it
// registers.
void SetUpCatalogs() {
  // The tutorial list exists before the application starts (the tutorial
  // history's class record builds it) and registers itself with its folder,
  // so it is the first list of the registry.
  GetTutorialList();

  // The application base.
  GetFrameList().Setup("Frames", "Resources", 0);
  GetFrameOverlayList().Setup("Frame Overlay Options", "Resources", 0);
  GetFontList().Setup("Fonts", "Resources|Fonts", 0);
  // Runs before SetUpResourceCatalogs, so it covers the lists registered up to this point and not
  // those set up afterwards.
  CVirtualArrayRegistry::GetInstance().EnumerateAll();
  SetUpResourceCatalogs();
}

// Kept apart from the base lists above, which SetUpCatalogs sets up and enumerates first.
void SetUpResourceCatalogs() {
  // The resource loader.
  GetModuleInfoList().Setup("Module Info", "Resources", 0);
  GetPowerUpList().Setup("PowerUp", "Resources/Power Ups", 0);
  GetBrickStyleSheetList().Setup("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
  GetSequenceList().Setup("Sequences", "Resources", 0);
  GetBrickInfoList().Setup("Brick Info", "Resources", 0);
  GetBackgroundList().Setup("Background Definition", "Resources", 0);
  // This is the catalog searched for "UI Layout", so the scoreboard layout getters can only be
  // used once it is set up. An index kept from an earlier enumeration has to be cleared with
  // ResetUILayoutIndex.
  GetObjectList().Setup("General Objects", "Resources", 0);
  GetBrickLayoutList().Setup("Rounds", "Resources", 0);
  CSkinCatalogue::GetInstance().Setup("Skin Themes", "Resources", 0);
  GetRoundSetList().Setup("Round Sets", "Resources", 0);
  GetParticleGeneratorList().Setup("Particle Generators", "Resources", 0);

  // The commercial player's initialisation: the clip list, then the
  // catalog whose items name the clips.
  LoadCommercials(GetCommercialList());
}
