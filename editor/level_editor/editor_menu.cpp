/*
 * Builds the level editor's menu bar and implements the editor methods behind many of its entries.
 * Each entry gets a command object that calls the editor or the palette, opens a browser window or
 * opens a document. Entries that end the editor or change its round only record a request in
 * m_PendingCommand, with the round index in m_PendingRound where one is needed. RunPendingCommand,
 * called at the end of the editor's Update, carries the request out, since doing so destroys the
 * editor. The round must be saved before another round set can be chosen, because the place it is
 * written to is looked up through the current set.
 */
#include "editor/level_editor/editor_menu.h"

#include <cctype>
#include <cstring>

#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"
#include "editor/browsers/catalog_browsers/list_browser.h"
#include "editor/browsers/object_browser.h"
#include "editor/editor_texts.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/level_editor.h"
#include "editor/level_editor/side_windows/round_list_window.h"
#include "editor/property_window/property_window.h"
#include "foundation/system/system.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "graphics/graphics_catalogs.h"
#include "shell/round_windows/round_set_window.h"
#include "shell/settings/ini_section.h"
#include "shell/shell_catalogs.h"
#include "shell/tutorials/tutorial_pages.h"
#include "ui/callback_kinds.h"
#include "ui/menu.h"

namespace {

// Pending commands of the editor (m_PendingCommand).
enum PendingCommand {
  // The resting state; RunPendingCommand puts it back before it acts on a request.
  kNoCommand,
  kTestPlayCommand,
  kTestPlayWithMarkersCommand,
  kExitCommand,
  kRoundSwitchCommand,
  kRoundSetSwitchCommand
};

// Place code: centred in the parent's visible area.

constexpr int kGraveAccent = 96;

// A bare file name has no scheme, so IsOpenableDocumentationAddress would refuse it; its menu
// entry is therefore made with the address check off.
constexpr char kGameDocumentation[] = "readme.htm";

void PlayError() { GetSoundList().PlayByName("Player Error.wav"); }

// Opens a browser window as a child of the editor.
template <class Browser>
class COpenBrowserCommand : public CCallback {
 public:
  explicit COpenBrowserCommand(CLevelEditor* editor) : m_Editor(editor) {}
  void Invoke() override {
    // Without an editor there is no parent for the window, so nothing opens.
    if (m_Editor != nullptr) Browser::Open(m_Editor);
  }

 private:
  CLevelEditor* m_Editor;
};

// "Image Browser": the object browser with the catalog chooser over the
// sequences, on top of the editor.
class COpenImageBrowserCommand : public CCallback {
 public:
  explicit COpenImageBrowserCommand(CLevelEditor* editor) : m_Editor(editor) {}
  void Invoke() override {
    auto* browser = new CObjectBrowser(m_Editor, "Image Browser", true, nullptr, nullptr, &GetSequenceList());
    m_Editor->AddChildOnTop(browser, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  }

 private:
  CLevelEditor* m_Editor;
};

// Opens a document or address with the desktop's opener; an address that
// is refused or that the opener does not take plays the error sound.
class COpenDocumentCommand : public CCallback {
 public:
  // The target is kept as a CString member and not as a reference, because CreateEditorMenuBar
  // passes strings that end when the bar is built, long before the entry is picked.
  COpenDocumentCommand(const CString& target, bool checkAddress) : m_Target(target), m_CheckAddress(checkAddress) {}
  void Invoke() override {
    // A refused address returns here, so it never reaches the opener and the error sound plays
    // once.
    if (m_CheckAddress && !IsOpenableDocumentationAddress(m_Target.GetText())) {
      PlayError();
      return;
    }
    if (!OpenWithShellOrSay(m_Target.GetText(), GetEditorText(EditorText::kMenuOpenDocumentCaption).GetText()))
      PlayError();
  }

 private:
  CString m_Target;
  bool m_CheckAddress;
};

// Runs the function with its value (the round-set window's change).
class CFunctionValueCommand : public CCallback {
 public:
  // The value is fixed when the command is made; SelectRoundSet binds 0, so the switch it asks for
  // goes to round index 0.
  CFunctionValueCommand(void (*function)(int32_t), int32_t value) : m_Function(function), m_Value(value) {}
  void Invoke() override { m_Function(m_Value); }

 private:
  void (*m_Function)(int32_t);
  int32_t m_Value;
};

// Another round set was chosen: the editor opens on its round at its next
// update (the round-set window that asks is the editor's child).
void SwitchEditorToRoundOfNewSet(int32_t roundIndex) {
  // The test comes first because GetInstance opens an editor when there is none, and a late call
  // must not do that.
  if (CLevelEditor::IsEditorActive()) CLevelEditor::GetInstance()->RequestRoundSetSwitch(roundIndex);
}

using EditorCommand = CMethodCallback<CLevelEditor>;
using EditorQuery = bool (CLevelEditor::*)();

// Builds one pop-up menu's entries: a null text is a separator.
class MenuBuilder {
 public:
  // The title item has no command and no key of its own; it only carries the pop-up. The builder
  // keeps a bare pointer to the menu, so it can be a temporary that ends with its statement while
  // the menu stays on the bar.
  MenuBuilder(CJMenuBar* bar, const char* title) : m_Menu(new CJPopupMenu(bar)) {
    auto* item = new CJMenuItem(bar, title, nullptr, 0);
    bar->AddItem(item);
    item->SetSubMenu(m_Menu, false);
  }
  // A key of 0 means the entry has no shortcut. Returning the builder lets a whole menu be written
  // as one chain, whose order is the order of the entries.
  MenuBuilder& Add(const char* text, int key, CCallback* command) {
    m_Menu->AddItem(new CJMenuItem(m_Menu, text, command, key));
    return *this;
  }
  MenuBuilder& Separator() {
    m_Menu->AddSeparator();
    return *this;
  }

 private:
  CJPopupMenu* m_Menu;
};

}  // namespace

// ---- The documentation address ----

bool IsOpenableDocumentationAddress(const char* address) {
  if (!address) return false;
  for (const char* scheme : {"http:", "https:", "file:"}) {
    const size_t length = std::strlen(scheme);
    // An address that is no longer than the scheme is skipped: "http:" alone has 5 characters
    // against 5 and is refused. This also keeps the loop below from reading past the end of the
    // address.
    if (std::strlen(address) <= length) continue;
    bool same = true;
    for (size_t i = 0; i < length && same; ++i)
      same = std::tolower(static_cast<unsigned char>(address[i])) == scheme[i];
    if (same) return true;
  }
  return false;
}

// ---- The bar ----

CJMenuBar* CreateEditorMenuBar(CBrickToolPalette* palette, CLevelEditor* editor) {
  auto* bar = new CJMenuBar(palette);
  // The commands hold the bare editor pointer, so they must not be run once the editor is gone.
  // Leaving out the query gives an entry that is always enabled.
  auto command = [editor](void (CLevelEditor::*action)(), EditorQuery query = nullptr) {
    return new EditorCommand(editor, action, query);
  };
  auto paletteCommand = [palette](void (CBrickToolPalette::*action)()) {
    return new CMethodCallback<CBrickToolPalette>(palette, action);
  };

  // Exit and the two test plays go through the Request methods and not through Exit and TestPlay,
  // which destroy the editor while the menu command would still be running. The bool bound into
  // each test play entry decides whether markers are shown.
  MenuBuilder(bar, "File")
      .Add("Select/Create Round Set", 0, command(&CLevelEditor::SelectRoundSet))
      .Separator()
      .Add("Test Play Round (&F6&)", 0,
           new CMethodArgumentCallback<CLevelEditor, bool>(editor, false, &CLevelEditor::RequestTestPlay))
      .Add("Test Play Round with markers (&F7&)", 0,
           new CMethodArgumentCallback<CLevelEditor, bool>(editor, true, &CLevelEditor::RequestTestPlay))
      .Separator()
      .Add("Exit", 0, command(&CLevelEditor::RequestExit));

  // Entries that spell their key in the label, such as "Cut &Ctrl+X&", pass 0 and so register no
  // menu shortcut for it. F6 and F7 in the "File" menu are likewise handled by
  // CLevelEditor::OnKey.
  MenuBuilder(bar, "Edit")
      .Add("Edit Brick Properties", windowkeys::kEnter,
           command(&CLevelEditor::EditBrickProperties, &CLevelEditor::HasSelection))
      .Separator()
      .Add("Cut &Ctrl+X&", 0, paletteCommand(&CBrickToolPalette::CutCommand))
      .Add("Copy &Ctrl+C&", 0, paletteCommand(&CBrickToolPalette::CopyCommand))
      .Add("Paste &Ctrl+V&", 0, paletteCommand(&CBrickToolPalette::PasteCommand))
      .Add("Delete &Del&", 0, paletteCommand(&CBrickToolPalette::DeleteCommand))
      .Separator()
      .Add("Paste Replacement Plug-In ", '+',
           command(&CLevelEditor::PasteReplacementPlugIn, &CLevelEditor::CanPastePlugIn))
      .Add("Remove All Plug-Ins ", 0, command(&CLevelEditor::RemoveAllPlugIns, &CLevelEditor::HasEditableSelection))
      .Add("Disable Spawning by Brick Layer", 0,
           command(&CLevelEditor::DisableSpawningByBrickLayer, &CLevelEditor::HasEditableSelection))
      .Add("Enable Spawning by Brick Layer", 0,
           command(&CLevelEditor::EnableSpawningByBrickLayer, &CLevelEditor::HasEditableSelection))
      .Separator()
      .Add("Edit Round Set", kGraveAccent, command(&CLevelEditor::EditRoundSet))
      .Separator()
      .Add("Edit Level Properties", 'M', command(&CLevelEditor::EditLevelProperties))
      .Add("Display Power-Up Weight", 'W', paletteCommand(&CBrickToolPalette::DisplayPowerUpWeight))
      .Separator()
      .Add("Asset Dependency Browser", 'A', new COpenBrowserCommand<CAssetDependencyBrowser>(editor))
      .Add("List Browser", 'L', new COpenBrowserCommand<CListBrowser>(editor))
      .Add("Image Browser", 'B', new COpenImageBrowserCommand(editor));

  MenuBuilder(bar, "Select")
      .Add("All With Same Name", 'N', command(&CLevelEditor::SelectAllWithSameName, &CLevelEditor::HasSelection))
      .Add("All With Same Brick Style", 'S',
           command(&CLevelEditor::SelectAllWithSameBrickStyle, &CLevelEditor::HasSelection))
      .Add("All With Same Brick Type", 'T',
           command(&CLevelEditor::SelectAllWithSameBrickType, &CLevelEditor::HasSelection))
      .Add("All With Same Plug-Ins", 'I', command(&CLevelEditor::SelectAllWithSamePlugIns, &CLevelEditor::HasSelection))
      .Separator()
      .Add("All With References to This", 'R',
           command(&CLevelEditor::SelectAllWithReferencesToThis, &CLevelEditor::HasSelection));

  // The aligning and spacing entries use the first test, the four stacking entries the second.
  const EditorQuery multiple = &CLevelEditor::HasEditableMultiple;
  const EditorQuery editable = &CLevelEditor::HasEditableSelection;
  // "Align Center" stands twice: across without a key, down with "5".
  MenuBuilder(bar, "Align")
      .Add("Align Left", '4', command(&CLevelEditor::AlignLeft, multiple))
      .Add("Align Right", '6', command(&CLevelEditor::AlignRight, multiple))
      .Add("Align Center", 0, command(&CLevelEditor::AlignCenterHorizontal, multiple))
      .Separator()
      .Add("Align Top", '8', command(&CLevelEditor::AlignTop, multiple))
      .Add("Align Bottom", '2', command(&CLevelEditor::AlignBottom, multiple))
      .Add("Align Center", '5', command(&CLevelEditor::AlignCenterVertical, multiple))
      .Separator()
      .Add("Space Evenly", 'E', command(&CLevelEditor::SpaceEvenly, multiple))
      .Separator()
      .Add("Bring Forward", windowkeys::kPageUp, command(&CLevelEditor::BringForward, editable))
      .Add("Bring To Front", windowkeys::kHome, command(&CLevelEditor::BringToFront, editable))
      .Add("Send To Back", windowkeys::kEnd, command(&CLevelEditor::SendToBack, editable))
      .Add("Send Backward", windowkeys::kPageDown, command(&CLevelEditor::SendBackward, editable));

  // The string starts as the default address, which stays in place when the channel has no such
  // setting. A setting that is present but empty leaves the entry out of the menu.
  CString documentation(kDefaultLevelEditorDocumentationUrl);
  GetChannelSettings().GetString(kLevelEditorDocumentationUrlKey, documentation);
  MenuBuilder help(bar, "Help");
  help.Add("Quick Start - Editor Basics", 0, command(&CLevelEditor::ShowQuickStart));
  if (!documentation.IsEmpty())
    // The game's own page opens like the manual; any other address comes
    // from an editable file and is checked.
    help.Add("Editor Documentation", 0,
             new COpenDocumentCommand(documentation, documentation.CompareText(kDefaultLevelEditorDocumentationUrl) != 0));
  help.Add("Game Documentation", 0, new COpenDocumentCommand(CString(kGameDocumentation), false));
  return bar;
}

// ---- Commands of the editor that the menu gives ----

CObject* CLevelEditor::GetRoundOwner() const {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CRoundSet* set = GetCurrentRoundSet();
  // Gives null when there is no playfield, no set or no round at the index; with 5 rounds, indices
  // 0 to 4 pass while 5 and -1 do not. Callers have to cope with null, as SaveRound does.
  if (!playfield || !set || playfield->m_RoundSetIndex < 0 ||
      static_cast<uint32_t>(playfield->m_RoundSetIndex) >= set->GetRoundCount())
    return nullptr;
  return set->GetRoundOwner(static_cast<uint32_t>(playfield->m_RoundSetIndex));
}

void CLevelEditor::SaveRound() {
  // A round shown from a file that cannot be written stays as it is.
  if (!m_Editable) return;
  if (CObject* owner = GetRoundOwner()) CPropertyWindow::CommitOwner(owner);
}

void CLevelEditor::EditBrickProperties() {
  // Falls back on the first selected brick when no primary brick is set, whereas the Enter key in
  // OnKey needs both a selection and a primary brick.
  CBrickBase* brick = m_PrimaryBrick ? m_PrimaryBrick : GetFirstSelected();
  if (!brick) return;
  OpenPropertyWindow(brick, GetRoundOwner());
}

void CLevelEditor::EditLevelProperties() {
  CBrickLayout* round = GetRound();
  if (!round) return;
  OpenPropertyWindow(round, GetRoundOwner());
}

void CLevelEditor::EditRoundSet() {
  if (!GetCurrentRoundSet()) return;
  // Saved first, so that changes to the round shown are committed before the list window can work
  // on the set.
  SaveRound();
  auto* window = new CRoundListWindow(this);
  // While this modal child is visible, HasModalChild keeps the editor from applying its own keys
  // and clipboard commands to the bricks behind it.
  window->SetModal(true);
  AddChildOnTop(window, placecodes::kCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
}

void CLevelEditor::SelectRoundSet() {
  // This has to happen before the choice: afterwards GetRoundOwner would look up the same index in
  // the new set and find a different round's owner.
  SaveRound();
  auto* window = new CSelectRoundSetWindow(this, new CFunctionValueCommand(&SwitchEditorToRoundOfNewSet, 0));
  window->SetModal(true);
  AddChildOnTop(window, placecodes::kCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
}

// There is a single slot for requests, so one made before the next Update replaces the one still
// waiting.
void CLevelEditor::RequestRoundSetSwitch(int32_t roundIndex) {
  m_PendingCommand = kRoundSetSwitchCommand;
  m_PendingRound = roundIndex;
}

void CLevelEditor::RequestTestPlay(bool markers) {
  m_PendingCommand = markers ? kTestPlayWithMarkersCommand : kTestPlayCommand;
}

void CLevelEditor::RequestExit() { m_PendingCommand = kExitCommand; }

// Stays within the current set, so m_Editable is left alone and the closing editor still writes
// the round it shows.
void CLevelEditor::RequestRoundSwitch(int32_t roundIndex) {
  m_PendingCommand = kRoundSwitchCommand;
  m_PendingRound = roundIndex;
}

// Returns true when a command was run; the editor may then be destroyed, and the caller must not
// touch it again.
bool CLevelEditor::RunPendingCommand() {
  // The request is copied and cleared before it runs, because the commands below can delete this
  // object and its fields could not be written afterwards.
  const int pending = m_PendingCommand;
  m_PendingCommand = kNoCommand;
  switch (pending) {
    case kTestPlayCommand:
    case kTestPlayWithMarkersCommand:
      TestPlay(pending == kTestPlayWithMarkersCommand);
      return true;
    case kExitCommand:
      Exit();
      return true;
    case kRoundSwitchCommand:
      // The index is passed by value, so it outlives this editor, which SwitchToRound destroys
      // before it selects the round.
      SwitchToRound(m_PendingRound);
      return true;
    case kRoundSetSwitchCommand:
      // The round was saved when the window opened; the set in use is
      // another one now, whose round at this index is not the one shown,
      // so closing must not write it.
      m_Editable = 0;
      SwitchToRound(m_PendingRound);
      return true;
    default:
      return false;
  }
}

void CLevelEditor::Exit() {
  // The selection is emptied and announced while the editor is still whole. Destroy then closes
  // the window, and its destructor writes the round if it can be saved.
  m_Selection.Clear();
  m_PrimaryBrick = nullptr;
  NotifySelectionChanged();
  ClosePropertyWindow();
  Destroy();
  // `this` is gone from here on.
  GetGameShell().GoToMainMenu();
}

void CLevelEditor::ShowQuickStart() {
  const int32_t index = GetTutorialList().FindIndex(CString("Editor"));
  // An index of 0 or below shows nothing. The page is forced here, while the constructor shows the
  // same page unforced on opening.
  if (index > 0) ShowTutorialPage(index, true);
}
