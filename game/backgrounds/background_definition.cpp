/*
 * Declares the saved properties of background themes, fills a theme's names after loading and
 * makes its ambient sprites. OnLoaded and FindBackgroundForTheme both derive the theme through
 * ThemeNameFromItemName, so a loaded definition and a search by word agree on it. GenerateSprites
 * fills the playfield's lists with clones of the generators' templates, whereas
 * RunSpriteGenerators draws through the templates themselves. The "Layer" value of a generator
 * links the choice table, the target list and the preview.
 */
#include "game/backgrounds/background_definition.h"

#include "foundation/lists/virtual_array.h"
#include "game/game_catalogs.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// The position of a row is the value of "Layer", so the order must match kForegroundSprites = 0
// and kBackgroundSprites = 1.
const StaticTableRow kLayerRows[] = {
    {0, "Foreground Sprites", nullptr},
    {0, "Background Sprites", nullptr},
    {0, nullptr, nullptr},
};

}  // namespace

CStaticTableArray& GetBackgroundSpriteLayerList() {
  static CStaticTableArray s_List(kLayerRows);
  return s_List;
}

// ---- CBackgroundSpriteGenerator ----

IMPLEMENT_CLASS_INFO(CBackgroundSpriteGenerator, CObject, 1.0f)
void CBackgroundSpriteGenerator::DeclareProperties(CClassInfo& info) {
  auto* type = new CObjectPointerProperty("Type", PROPERTY_FIELD(CBackgroundSpriteGenerator, m_Type),
                                          CSpriteAIBackground::SGetClassInfo(), EDIT_EDITABLE);
  // A generator may therefore have no template; GenerateSprites and RunSpriteGenerators both skip
  // such a one.
  type->SetAllowNone(true);
  info.AddProperty(type);
  info.AddProperty(new CIntProperty("Count", PROPERTY_FIELD(CBackgroundSpriteGenerator, m_Count), EDIT_EDITABLE, 0));
  info.AddProperty(new CItemReferenceProperty("Layer", PROPERTY_FIELD(CBackgroundSpriteGenerator, m_Layer),
                                              GetBackgroundSpriteLayerList, EDIT_EDITABLE));
}

// ---- CBackgroundDefinition ----

IMPLEMENT_CLASS_INFO(CBackgroundDefinition, CObject, 1.0f)
void CBackgroundDefinition::DeclareProperties(CClassInfo& info) {
  // The order of the AddProperty calls is the order in the file. The image, playfield and sprite
  // entries under "Layers/" also run from front to back, so moving one would misstate the drawing
  // order.
  info.AddProperty(
      new CByteProperty("Draw Shadows", PROPERTY_FIELD(CBackgroundDefinition, m_DrawShadows), EDIT_EDITABLE, 0));
  info.AddProperty(new CPointProperty("Shadow Offset", PROPERTY_FIELD(CBackgroundDefinition, m_ShadowOffset),
                                      EDIT_EDITABLE, 10, 10));
  info.AddProperty(new CItemReferenceProperty("Layers/Foreground Image",
                                              PROPERTY_FIELD(CBackgroundDefinition, m_ForegroundImage), GetFrameList,
                                              EDIT_EDITABLE));
  // Applies to the property added last, so it has to follow its own AddProperty directly.
  info.GetLastProperty()->SetHelpText("This image is infront of everything including the playfield and the ship");
  info.AddProperty(new CByteProperty("Layers/Playfield", PROPERTY_FIELD(CBackgroundDefinition, m_PlayfieldMarker),
                                     EDIT_READ_ONLY, 0));
  info.AddProperty(new CByteProperty("Layers/Foreground Sprites",
                                     PROPERTY_FIELD(CBackgroundDefinition, m_ForegroundSpritesMarker), EDIT_READ_ONLY,
                                     0));
  info.AddProperty(new CItemReferenceProperty("Layers/Midground Image",
                                              PROPERTY_FIELD(CBackgroundDefinition, m_MidgroundImage), GetSequenceList,
                                              EDIT_EDITABLE));
  info.GetLastProperty()->SetHelpText("This image is behind the playfield but in front of the background sprites");
  info.AddProperty(new CByteProperty("Layers/Background Sprites",
                                     PROPERTY_FIELD(CBackgroundDefinition, m_BackgroundSpritesMarker), EDIT_READ_ONLY,
                                     0));
  info.AddProperty(new CItemReferenceProperty("Layers/Background Image",
                                              PROPERTY_FIELD(CBackgroundDefinition, m_BackgroundImage), GetFrameList,
                                              EDIT_EDITABLE));
  info.GetLastProperty()->SetHelpText("This image is behind everything including the background sprites");
  info.AddProperty(new CByteProperty("Layers/Show Scoreboard", PROPERTY_FIELD(CBackgroundDefinition, m_ShowScoreboard),
                                     EDIT_EDITABLE, 1));
  info.AddProperty(new CObjectPointerProperty("Music Tracks", PROPERTY_FIELD(CBackgroundDefinition, m_MusicTracks),
                                              CMusicMixerData::SGetClassInfo(), EDIT_EDITABLE,
                                              CMusicMixerData::SGetClassInfo()));
  info.AddProperty(new CObjectArrayProperty(
      "Sprites/Sprite Generators", PROPERTY_ARRAY_FIELDS(CBackgroundDefinition, m_SpriteGenerators),
      PROPERTY_FIELD(CBackgroundDefinition, m_SpriteGenerators), "m_SpriteGenerators",
      CBackgroundSpriteGenerator::SGetClassInfo(), EDIT_EDITABLE));
  // The inner property describes one element of the array, hence offset 0 and the size of a single
  // owned pointer. Its class is CObject, so the type of the elements is not narrowed to bricks
  // here.
  info.AddProperty(
      new CArrayProperty("Bricks/Every Level Brick", PROPERTY_ARRAY_FIELDS(CBackgroundDefinition, m_EveryLevelBricks),
                         PROPERTY_FIELD(CBackgroundDefinition, m_EveryLevelBricks), "m_EveryLevelBricks", false,
                         new CObjectPointerProperty("Every Level Brick", 0, sizeof(COwnedObjectBase),
                                                    CObject::SGetClassInfo(), EDIT_EDITABLE),
                         EDIT_EDITABLE));
}

void CBackgroundDefinition::OnLoaded(CObjectResultSlot*) {
  // A theme name already present is kept. An item outside any folder leaves it empty, so its names
  // are worked out again on a later call.
  if (!m_ThemeName.IsEmpty()) return;
  auto& list = GetBackgroundList();
  // Returning here leaves the names empty, so a later call can still fill them once the catalog is
  // complete.
  if (!list.IsEnumerated()) return;
  const int32_t index = list.IndexOfObject(this);
  // A definition that is not an item of the catalog has no item name to derive anything from.
  if (index < 0) return;
  CString name;
  list.GetItemNameString(name, static_cast<uint32_t>(index));
  CString folder, file;
  CString::SplitPath(name, &folder, &file);
  const CString theme = ThemeNameFromItemName(name);
  if (!theme.IsEmpty()) m_ThemeName = theme;
  if (!file.IsEmpty()) m_FileName = file;
}

void CBackgroundDefinition::GenerateSprites(CPlayfield& playfield) {
  if (GetGameShell().GetBackgroundDetailLevel() != 2) return;
  for (uint32_t i = 0; i < m_SpriteGenerators.GetCount(); ++i) {
    const CBackgroundSpriteGenerator& generator = m_SpriteGenerators[i];
    CSpriteAIBackground* type = generator.m_Type.Get();
    if (!type) continue;
    // Any value other than kBackgroundSprites selects the foreground list.
    CSpriteList* list = playfield.GetList(generator.m_Layer == CBackgroundSpriteGenerator::kBackgroundSprites
                                              ? CPlayfield::kBackgroundSpriteList
                                              : CPlayfield::kForegroundList);
    // A "Count" of 5000 is cut to 1000; zero or a negative count passes through and the loop below
    // makes nothing.
    const int32_t count = generator.m_Count < CBackgroundSpriteGenerator::kMaxCount
                              ? generator.m_Count
                              : CBackgroundSpriteGenerator::kMaxCount;
    for (int32_t n = 0; n < count; ++n) {
      CObject* clone = type->Clone();
      auto* behaviour = dynamic_cast<CSpriteAIBackground*>(clone);
      // The clone is still owned here, so it is deleted; deleting null does nothing. The break
      // gives up on this generator only, since its template would be cloned again on each pass,
      // and the next generator still runs.
      if (!behaviour) {
        delete clone;
        break;
      }
      auto* sprite = new CLayeredSprite();
      // Set before the sprite joins the list, so the list never holds it without the flag.
      sprite->m_Flags |= CSprite::kNotRecorded;
      sprite->AttachAI(behaviour);
      list->Add(sprite);
    }
  }
}

// Draws once for each matching generator, whatever its "Count", and does not look at the detail
// level.
void CBackgroundDefinition::RunSpriteGenerators(CFrameInterface& target, int32_t layer) {
  for (uint32_t i = 0; i < m_SpriteGenerators.GetCount(); ++i) {
    const CBackgroundSpriteGenerator& generator = m_SpriteGenerators[i];
    if (generator.m_Type && generator.m_Layer == layer) generator.m_Type->DrawOverlay(nullptr, target);
  }
}

// ---- Theme names ----

CString ThemeNameFromItemName(const CString& itemName) {
  // Two splits are needed: the first takes off the file name, the second takes the last component
  // of the folder. "Space/Level" gives the folder "Space", which the table turns into "Chrome
  // Blue".
  CString folder, file, parent, last;
  CString::SplitPath(itemName, &folder, &file);
  CString::SplitPath(folder, &parent, &last);
  // Each name has room for 13 characters and a terminator, which "Purple Bricks" fills exactly; a
  // longer name needs a larger bound.
  static constexpr char kFormer[][2][14] = {
      {"Ember", "Red"}, {"Space", "Chrome Blue"}, {"Tech", "Purple Bricks"}, {"Water", "Yellow"}};
  for (const auto& pair : kFormer) {
    // The whole component must match, so "Water/Reef" becomes "Yellow" while a folder "Waterfall"
    // keeps its name.
    if (last.CompareNoCaseText(pair[0]) == 0) {
      last.AssignText(pair[1]);
      break;
    }
  }
  return last;
}

int32_t FindBackgroundForTheme(const CString& word) {
  // Items outside any folder have an empty theme name, so without this test an empty word would
  // find the first of them.
  if (word.IsEmpty()) return -1;
  auto& list = GetBackgroundList();
  CString name;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    list.GetItemNameString(name, i);
    // The comparison comes after the renaming: "Yellow" finds "Water/Reef", but the word "Water"
    // does not.
    if (ThemeNameFromItemName(name).CompareNoCase(word) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}
