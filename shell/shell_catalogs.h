// The game shell's catalogs and item classes ("Module Info", "Tutorial",
// "Commercial"), the registration of every folder's classes, and the
// catalog set-up that start-up runs.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/object.h"
#include "objects/properties/texts/text_properties.h"
#include "shell/commercials/commercial.h"

// The record of the game module: the item class of "Module Info".
class CModuleInfo : public CObject {
  DECLARE_CLASS_INFO(CModuleInfo)
 public:
  CString m_DisplayName;          // "Module Display Name", default "The Game"
  int32_t m_BuildNumber = 1;      // "Build Number", default 1
  CString m_DisplayVersion;       // "Display Version Number", default "1.0"
};

// One tutorial page: the item class of "Tutorial" (shown by
// shell/tutorials/tutorial_pages.h).
class CTutorial : public CObject {
  DECLARE_CLASS_INFO(CTutorial)
 public:
  int32_t m_Art = 0;   // "Art": the "Sequences" item shown above the text; 0 for none
  CStringPair m_Text;  // "Text": the lesson, localizable
};

// The tutorial catalog enters itself in the registry of lists when it is
// built ("Tutorial", folder "Resources"); the registry's EnumerateAll then
// sets it up.
class CTutorialCatalog : public CVirtualArrayOf<CTutorial> {
 public:
  CTutorialCatalog();
};

// Each built on the first call, destroyed at exit.
CVirtualArrayOf<CModuleInfo>& GetModuleInfoList();  // "Module Info"
CTutorialCatalog& GetTutorialList();                // "Tutorial"
CCommercialCatalog& GetCommercialList();            // "Commercial"

// Registers the shell's classes.
void RegisterShellClasses();
// Registers the classes of every folder in subsystem order (objects,
// graphics, game, bricks, ui, shell). Safe to call more than once.
void RegisterAllClasses();

// Sets every catalog up, with flags 0, in start-up order: "Tutorial" (which
// registers itself when built, before the application starts), the
// application base's "Frames", "Frame Overlay Options" and "Fonts", the
// registry's EnumerateAll (which sets up "Tutorial"), then the resource loader's
// "Module Info", "PowerUp", "BrickStyleSheet", "Sequences", "Brick Info",
// "Background Definition", "General Objects", "Rounds", "Skin Themes",
// "Round Sets" and "Particle Generators"; then the demo clip list and
// "Commercial" (LoadCommercials). Nothing is
// enumerated; the lookups and aliases that follow some set-ups belong to
// the resource loader.
void SetUpCatalogs();
// The part of SetUpCatalogs after the application base's catalogs: the
// resource loader's catalogs and "Commercial", for an application whose
// base has set up its own already.
void SetUpResourceCatalogs();
