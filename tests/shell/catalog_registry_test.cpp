// Every catalog of the game, set up in start-up order, is in the registry of
// lists under its name, with its item class, kinds, folder and options.
#include <gtest/gtest.h>

#include <string>

#include "blit/blit_types.h"
#include "foundation/files/disk.h"
#include "objects/catalogs/catalog.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_info.h"
#include "platform/host/process.h"
#include "app/app_context.h"
#include "blit/blit_context.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/objects_context.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_context.h"
#include "tests/support/game_folder.h"
#include "tests/support/layer_world.h"
#include "ui/ui_context.h"

namespace {

struct Row {
  const char* listName;
  const char* registryFolder;  // the folder the registry keeps ("" after Setup)
  const char* itemClass;
  const char* fileKinds;
  const char* fallbackKind;
  const char* folder;        // the root of item names after enumeration
  const char* searchFolder;  // the folder that is searched
  const char* extraFolder;   // null: none
  int32_t openFlags;
  bool folderItems;
};

// In registration order.
const Row kRows[] = {
    {"Tutorial", "Resources", "CTutorial", "Tutorial.txt", "property", "Resources", "Resources", nullptr, 0, false},
    {"Frames", "", "CFrame", "TGA,RLA", "FRAME", "Resources", "Resources", nullptr, 0, false},
    {"Frame Overlay Options", "", "CFrameOverlayOptions", "FOO", "property", "Resources", "Resources", nullptr, 0,
     false},
    {"Fonts", "", "CFont", "FONT.TXT", "property", "Resources", "Resources/Fonts", nullptr, 0, false},
    {"Module Info", "", "CModuleInfo", "modinfo", "property", "Resources", "Resources", nullptr, 0, false},
    {"PowerUp", "", "CPowerUpBase", "PowerUp", "property", "Resources/Power Ups", "Resources/Power Ups", nullptr, 0,
     false},
    {"BrickStyleSheet", "", "CBrickStyleSheet", "BrickStyleSheet", "property", "Resources/Brick Style Sheets",
     "Resources/Brick Style Sheets", nullptr, 0, false},
    {"Sequences", "", "CSequence", "", "SEQUENCE", "Resources", "Resources", nullptr, 0, true},
    {"Brick Info", "", "CBrickInfo", "Brick", "xxx", "Resources", "Resources", nullptr, 0, false},
    {"Background Definition", "", "CBackgroundDefinition", "Background", "property", "Resources", "Resources",
     nullptr, 0, false},
    {"General Objects", "", "CObject", "Object.txt", "property", "Resources", "Resources", nullptr, 0, false},
    {"Rounds", "", "CBrickLayout", "Vantorel", "property", "Resources", "Resources", nullptr, 0, false},
    {"Skin Themes", "", "CSkinTheme", "JWindowSkin", "property", "Resources", "Resources", nullptr, 0, false},
    {"Round Sets", "", "CRoundSet", "VantorelKV", "property", "Resources", "Resources", "./Rounds/", 0x800, false},
    {"Particle Generators", "", "CParticleGeneratorInfo", "PGen", "xxx", "Resources", "Resources", nullptr, 0, false},
    {"Commercial", "", "CCommercial", "Commercial", "property", "Resources", "Resources", nullptr, 0, false},
};

std::string Text(const char* text) { return text ? text : "(null)"; }

// The object model and the layers above it made fresh for the test, so the
// registry holds only the catalogs the test sets up, in their order.
using FreshCatalogs = CContextStack<CObjectsContext, CGraphicsContext, CBlitContext, CAppContext, CUiContext,
                                   CGameplayContext, CShellContext>;

TEST(CatalogRegistry, EveryCatalogIsRegisteredWithItsNameFolderAndKinds) {
  testsupport::GameFolder game;
  FreshCatalogs world;

  RegisterAllClasses();
  SetUpCatalogs();

  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  ASSERT_EQ(registry.GetCount(), std::size(kRows));
  for (uint32_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(row.listName);
    CVirtualArrayRegistry::Entry* entry = registry.GetEntry(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->listName.GetText(), row.listName);
    EXPECT_STREQ(entry->folder.GetText(), row.registryFolder);
    auto* catalog = dynamic_cast<CVirtualArrayOfBase*>(entry->list);
    ASSERT_NE(catalog, nullptr);

    CString name;
    EXPECT_STREQ(catalog->GetListName(name).GetText(), row.listName);
    ASSERT_NE(catalog->GetItemClass(), nullptr);
    EXPECT_STREQ(catalog->GetItemClass()->GetName(), row.itemClass);
    EXPECT_STREQ(catalog->GetFileKindText(), row.fileKinds);
    EXPECT_EQ(Text(catalog->GetFallbackKind()), row.fallbackKind);
    EXPECT_EQ(Text(catalog->GetExtraFolder()), Text(row.extraFolder));
    EXPECT_EQ(catalog->GetOpenFlags(), row.openFlags);
    EXPECT_EQ(catalog->HasFolderItems(), row.folderItems);

    // Set up, not yet searched; the search runs on first use.
    EXPECT_TRUE(catalog->IsPending());
    EXPECT_EQ(catalog->GetCount(), 0u);
    EXPECT_STREQ(catalog->GetFolder(), row.folder);
    EXPECT_STREQ(catalog->GetSearchFolder().GetText(), row.searchFolder);
  }
}

// The frame catalog names its option side files; abstract item classes
// make no new items.
TEST(CatalogRegistry, ItemFilesAndNewItemsFollowTheCatalogsParameters) {
  testsupport::GameFolder game;
  FreshCatalogs world;
  game.WriteFile("Resources/Art/Logo.TGA", "");
  game.WriteFile("Resources/-Spin/Properties.txt", "");

  RegisterAllClasses();
  SetUpBlitTypes();  // a stand-alone frame's default blit type
  SetUpCatalogs();
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();

  auto* frames = dynamic_cast<CVirtualArrayOfBase*>(registry.GetEntry(1)->list);
  ASSERT_EQ(frames->GetCount(), 1u);
  CString path;
  frames->GetItemFilePath(0, path);
  EXPECT_STREQ(path.GetText(), "Resources/Art/Logo.txt");
  EXPECT_EQ(frames->GetItem(0), nullptr) << "an empty image does not load";

  auto* sequences = dynamic_cast<CVirtualArrayOfBase*>(registry.GetEntry(7)->list);
  ASSERT_EQ(sequences->GetCount(), 1u);
  EXPECT_STREQ(sequences->GetItemName(0), "Spin");
  sequences->GetItemFilePath(0, path);
  EXPECT_STREQ(path.GetText(), "Resources/-Spin/Properties.txt");

  for (uint32_t index : {6u, 12u, 13u}) {  // style sheets, skins, round sets
    auto* catalog = dynamic_cast<CVirtualArrayOfBase*>(registry.GetEntry(index)->list);
    EXPECT_FALSE(catalog->GetItemClass()->CanCreate()) << catalog->GetItemClass()->GetName();
    EXPECT_EQ(catalog->AddNewItem(CString("New")), -1);
  }
}

}  // namespace
