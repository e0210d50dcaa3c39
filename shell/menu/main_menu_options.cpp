/*
 * Describes the main menu's data to the property system, fetches the one options object the menu
 * is built from, and composes and draws its channel logo. GetInstance keeps only an index in the
 * shell context and checks the object's class on each call, so callers receive a reference that
 * needs no null test. The logo takes a separate path: the first DrawChannelLogo composes it into a
 * frame owned by the options object, and later calls just blit that frame.
 */
#include "shell/menu/main_menu_options.h"

#include "foundation/files/file_flags.h"
#include "foundation/system/system.h"
#include "game/game_catalogs.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/general_objects.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "shell/shell_context.h"
#include "ui/skin_catalog.h"

namespace {

// Serves both the catalog lookup and the error texts, so a report names exactly what was searched
// for.
constexpr char kOptionsName[] = "Main Menu Options";
constexpr char kChannelPicture[] = "channelm.jpg";

BlitType* NormalBlit() { return GetBlitTypeList().GetValue(kBlitTypeNormal); }

}  // namespace

// ---- CMainMenuPowerupButton ----

IMPLEMENT_CLASS_INFO(CMainMenuPowerupButton, CObject, 0.0f)
void CMainMenuPowerupButton::DeclareProperties(CClassInfo& info) {
  using B = CMainMenuPowerupButton;
  info.AddProperty(new CPointProperty("Position", PROPERTY_FIELD(B, m_Position), EDIT_EDITABLE, 0, 0));
  info.AddProperty(new CPointProperty("Size", PROPERTY_FIELD(B, m_Size), EDIT_EDITABLE, 10, 10));
  info.AddProperty(new CItemReferenceProperty("Power-up", PROPERTY_FIELD(B, m_PowerUp), GetPowerUpList, EDIT_EDITABLE));
}

// ---- CMainMenuOptions ----

IMPLEMENT_CLASS_INFO(CMainMenuOptions, CObject, 0.0f)
void CMainMenuOptions::DeclareProperties(CClassInfo& info) {
  using O = CMainMenuOptions;
  // The order of these calls is the order in which the fields are saved; moving or inserting one
  // changes how existing data is read.
  info.AddProperty(new CItemReferenceProperty("JWindow Skin Theme", PROPERTY_FIELD(O, m_SkinTheme),
                                              CSkinCatalogue::GetInstance, EDIT_EDITABLE));
  info.AddProperty(
      new CPointProperty("First Button Position", PROPERTY_FIELD(O, m_FirstButtonPosition), EDIT_EDITABLE, 0, 0));
  info.AddProperty(
      new CIntProperty("Space Between Buttons", "Pixels", PROPERTY_FIELD(O, m_SpaceBetweenButtons), EDIT_EDITABLE, 0));
  info.AddProperty(
      new CLocalizableStringProperty("Play Game", PROPERTY_FIELD(O, m_PlayGame), EDIT_EDITABLE, "Play Game"));
  info.AddProperty(
      new CLocalizableStringProperty("Other Games", PROPERTY_FIELD(O, m_OtherGames), EDIT_EDITABLE, "Other Games"));
  info.AddProperty(
      new CLocalizableStringProperty("High Scores", PROPERTY_FIELD(O, m_HighScores), EDIT_EDITABLE, "High Scores"));
  info.AddProperty(new CLocalizableStringProperty("Options", PROPERTY_FIELD(O, m_Options), EDIT_EDITABLE, "Options"));
  info.AddProperty(new CLocalizableStringProperty("Exit", PROPERTY_FIELD(O, m_Exit), EDIT_EDITABLE, "Exit"));
  info.AddProperty(new CByteProperty("Stretch All Buttons To Widest Width", PROPERTY_FIELD(O, m_StretchButtons),
                                     EDIT_EDITABLE, 0));
  // The inner property describes a single element, hence its offset of 0 within the element. An
  // element can hold no object, and the menu window skips those.
  info.AddProperty(new CArrayProperty(
      "Power-up/Power-up Buttons", PROPERTY_ARRAY_FIELDS(O, m_PowerupButtons), PROPERTY_FIELD(O, m_PowerupButtons),
      "m_PowerupButtons", false,
      new CObjectPointerProperty("Power-up/Power-up Button", 0, sizeof(COwnedObjectBase),
                                 CMainMenuPowerupButton::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
  info.AddProperty(new CPointProperty("Channel Logo Position", PROPERTY_FIELD(O, m_ChannelLogoPosition),
                                      EDIT_EDITABLE, 486, 519));
  info.AddProperty(new CItemReferenceProperty("Channel Logo Filler", PROPERTY_FIELD(O, m_ChannelLogoFiller),
                                              GetFrameList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Channel Logo Overlay", PROPERTY_FIELD(O, m_ChannelLogoOverlay),
                                              GetFrameList, EDIT_EDITABLE));
}

CMainMenuOptions& CMainMenuOptions::GetInstance() {
  CVirtualArrayOf<CObject>& objects = GetObjectList();
  // The index of "Main Menu Options" in the generic object catalog is looked
  // up once per shell context.
  int32_t& index = CShellContext::Current().m_Lookups.mainMenuOptions;
  // A negative index means not looked up yet. The reference writes the result back into the
  // context, so later calls skip the search by name.
  if (index < 0) index = objects.FindOrFail(kOptionsName);
  CObject* object = objects.GetItem(index);
  // IsKindOf also accepts derived classes. This test is what makes the static_cast at the end
  // valid.
  if (object == nullptr || !object->IsKindOf(CMainMenuOptions::SGetClassInfo())) {
    // The menu is built from these fields: another class's would lay it out
    // from garbage.
    CString file;
    objects.GetItemFilePath(static_cast<uint32_t>(index), file);
    CString text;
    if (object == nullptr) {
      // Null gets its own text because the other message asks the object for its class name.
      text.Format("%s: \"%s\" could not be loaded.", file.GetText(), kOptionsName);
    } else {
      text.Format("%s: \"%s\" is a %s, not a CMainMenuOptions.", file.GetText(), kOptionsName,
                  object->GetClassInfo()->GetName());
    }
    // This call must not return: with a null object the line below would bind a reference to
    // nothing.
    ReportFatalDataErrorAndExit("Fatal Error", text.GetText());
  }
  return *static_cast<CMainMenuOptions*>(object);
}

void CMainMenuOptions::ComposeChannelLogo() {
  // Set before the early return, so a missing or empty filler is tried once and not again at every
  // draw.
  m_ChannelLogoComposed = true;
  CFrameCatalog& frames = GetFrameList();
  CFrame* filler = frames.GetItem(m_ChannelLogoFiller);
  if (filler == nullptr || filler->GetWidth() <= 0 || filler->GetHeight() <= 0) return;

  auto logo = std::make_unique<CFrame>();
  logo->Create(filler->GetWidth(), filler->GetHeight(), GetScreenBitDepth());
  CFrame picture;
  // Members of an archive are looked at only where an enumeration found
  // them first; a loose file or a member found that way wins.
  if (picture.LoadJPEG(kChannelPicture, FILE_PRE_ENUMERATED) || picture.LoadJPEG(kChannelPicture, 0)) {
    // Here the filler gives only its size; its pixels are not drawn. A 100-wide filler and an
    // 80-wide picture give x = 10; a 120-wide picture gives x = -10, so it overhangs equally on
    // both sides.
    logo->BlitAt(picture, (filler->GetWidth() - picture.GetWidth()) / 2,
                 (filler->GetHeight() - picture.GetHeight()) / 2, NormalBlit());
  } else {
    logo->BlitAt(*filler, 0, 0, NormalBlit());
  }
  // Drawn last so that it lies over the picture or the filler. A missing overlay is simply left
  // out.
  if (CFrame* overlay = frames.GetItem(m_ChannelLogoOverlay)) logo->BlitAt(*overlay, 0, 0, NormalBlit());
  m_ChannelLogo = std::move(logo);
}

void CMainMenuOptions::DrawChannelLogo(CFrameInterface& target) {
  if (!m_ChannelLogoComposed) ComposeChannelLogo();
  // Still null after composing when there was no usable filler.
  if (m_ChannelLogo)
    target.BlitAt(*m_ChannelLogo, m_ChannelLogoPosition.x, m_ChannelLogoPosition.y, NormalBlit());
}

// Any negative value would do. Only the index is forgotten; a logo already composed stays with its
// options object.
void ResetMainMenuOptionsIndex() { CShellContext::Current().m_Lookups.mainMenuOptions = -1; }

void RegisterMenuClasses() {
  RegisterClassInfo(&CMainMenuPowerupButton::SGetClassInfo);
  RegisterClassInfo(&CMainMenuOptions::SGetClassInfo);
}
