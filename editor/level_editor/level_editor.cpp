/*
 * Opens, runs and closes the single level editor window that lies over the playfield. The
 * constructor registers the window in the editor context and the destructor removes it, so
 * GetInstance, IsEditorActive and Destroy all work from that one pointer. The destructor also
 * writes the round when it can be saved, which is why SwitchToRound and TestPlay destroy the
 * editor before they touch the playfield. Input is shared between the child windows, the active
 * tool and the editor's own brick commands, in an order that differs by kind of event. Changes are
 * made to the round's layout, and RebuildPlayfield then builds the playfield from it again.
 */
#include "editor/level_editor/level_editor.h"

#include "app/application/game_base.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/sound/sound_list.h"
#include "bricks/base/brick_base.h"
#include "bricks/base/brick_style_sheet.h"
#include "bricks/moving/brick_path_polygon.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "bricks/rounds/round_set.h"
#include "editor/editor_context.h"
#include "editor/level_editor/brick_tool_palette.h"
#include "editor/level_editor/side_windows/editor_placements.h"
#include "editor/property_window/property_window.h"
#include "game/backgrounds/background_definition.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/sprite.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "graphics/proxies/proxy_frame.h"
#include "graphics/standalone_frame.h"
#include "objects/object_files/save_hooks.h"
#include "shell/game_application/level_editor_link.h"
#include "shell/shell_catalogs.h"
#include "shell/tutorials/tutorial_pages.h"
#include "ui/frames/tool_window.h"
#include "ui/root_window/screen_window.h"
#include "ui/typed_words.h"

namespace {

// The open editor and what is installed on it, in the current editor context.
CEditorContext::LevelEditor& Editor() { return CEditorContext::Current().m_LevelEditor; }

CPlayfield* Playfield() { return CPlayfield::GetInstance(); }

// The current round index, or 0 when it is past the round count.
int32_t RoundIndexToOpen() {
  CPlayfield* playfield = Playfield();
  if (!playfield) return 0;
  const int32_t index = playfield->m_RoundSetIndex;
  // With 5 rounds, index 4 is kept, while 5 and -1 both give 0.
  return index >= 0 && static_cast<uint32_t>(index) < playfield->GetCurrentRoundSetRoundCount() ? index : 0;
}

// Adapts the argument order: the hook passes the sprite first, DrawSpriteOverlay takes the frame
// first.
void PlayfieldOverlay(CSprite* sprite, CFrameInterface& target) { CLevelEditor::DrawSpriteOverlay(target, sprite); }

void ShowTutorialPageNamed(const char* name, bool forced) {
  const int32_t index = GetTutorialList().FindIndex(CString(name));
  if (index > 0) ShowTutorialPage(index, forced);
}

// Called for its side effect: GetInstance creates the window when none is open.
void OpenThroughLink() { CLevelEditor::GetInstance(); }
void CloseThroughLink() { CLevelEditor::Destroy(); }

// The hook is given the address of this object, so it has to live as long as the program and
// cannot be a local of InstallHooks.
const LevelEditorLink kLink{&OpenThroughLink, &CloseThroughLink, &CLevelEditor::IsEditorActive};

}  // namespace

// ---- The one editor ----

void CLevelEditor::InstallHooks() {
  SetLevelEditorLink(&kLink);
  SetLevelEditorActiveQuery(&CLevelEditor::IsEditorActive);
  SetLevelEditorOpenQuery(&CLevelEditor::IsEditorActive);
}

// Opens the editor when none exists. Code that only wants to know whether one is open must ask
// IsEditorActive instead.
CLevelEditor* CLevelEditor::GetInstance() {
  if (Editor().instance) return Editor().instance;
  CGameBase* application = GetApplication();
  CScreenWindow* root = application ? application->GetScreenWindow() : nullptr;
  // The constructor stores the instance itself, so a call to GetInstance made during construction
  // returns this editor and does not start a second one.
  auto* editor = new CLevelEditor();
  // Without an application or a screen window the editor still exists, but has no parent.
  if (root) root->AddChild(editor, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
  return editor;
}

bool CLevelEditor::IsEditorActive() { return Editor().instance != nullptr; }

// Does nothing when no editor is open. The selection is dropped before Close, while the palette
// and the active tool can still be told about it. A member function that calls this must not use
// its object afterwards.
void CLevelEditor::Destroy() {
  if (!Editor().instance) return;
  Editor().instance->ClearSelectionForClosing();
  Editor().instance->Close();
}

void CLevelEditor::SwitchToRound(int32_t roundIndex) {
  CPlayfield* playfield = Playfield();
  // Checked before anything is closed, so an index outside the set leaves the current editor open.
  if (!playfield || roundIndex < 0 || static_cast<uint32_t>(roundIndex) >= playfield->GetCurrentRoundSetRoundCount())
    return;
  // The order matters: the destructor finds the round to write through the playfield's current
  // index. If SelectRound ran first, the commit would go to the new round's owner. The editor
  // opened last reads the new index.
  Destroy();
  playfield->SelectRound(roundIndex, false);
  GetInstance();
}

CLevelEditor::CLevelEditor() : CJWindow(nullptr, "Editor") {
  // Registered before any other work, so code called further down that asks for the editor finds
  // this one.
  Editor().instance = this;
  // Stays 0 until the round is known, so nothing counts as saveable in the meantime.
  m_Editable = 0;
  // Typed words stay off for as long as the editor is open; the destructor turns them on again.
  GetTypedWordList().Disable();
  CJWindow::SetLevelEditorOpen(true);
  SetLevelEditorSpriteOverlay(&PlayfieldOverlay);

  m_ActiveTool = nullptr;
  m_Palette = nullptr;
  m_RefusedEdit = 0;
  SetTheme(CJWindow::GetDefaultTheme());
  CFontCatalog& fonts = GetFontList();
  const int32_t font = fonts.FindIndex(CString("Med Gold"));
  if (font >= 0) SetFont(fonts.GetItem(font));
  // The tool is optional: without an installed maker m_PolygonTool is not set here, and
  // SetPolygonToolActive then has nothing to activate. The destructor deletes it.
  if (Editor().polygonToolMaker) m_PolygonTool = Editor().polygonToolMaker(this);
  SetSize(9999, 9999);
  SetRect(Rect{0, 0, 9999, 9999});
  m_Selection.Clear();
  m_PrimaryBrick = nullptr;
  NotifySelectionChanged();

  CPlayfield* playfield = Playfield();
  // Starts the same round and difficulty as TestPlay does, but with the fourth argument false
  // where a test play passes true.
  if (playfield)
    playfield->StartGame(RoundIndexToOpen(), GetGameShell().GetLastSelectedDifficulty(), false, false, false, false);

  // A first opening places the property window clear of the bricks.
  WriteDefaultEditorPlacements();
  // GetRound reads the layout through the playfield, so the palette can only be made after
  // StartGame has set the round up.
  m_Palette = new CBrickToolPalette(this, GetRound());
  BringChildToFront(m_Palette);

  CBrickLayout* round = GetRound();
  m_Editable = round && round->CanBeSaved() ? 1 : 0;
  // What the round's file holds now: closing or switching without a change
  // writes nothing.
  if (m_Editable) CPropertyWindow::NoteOwnerOnDisk(GetRoundOwner());

  ShowTutorialPageNamed("Editor", false);

  // The brick list that StartGame left is emptied, and RebuildPlayfield below builds the playfield
  // again with the editor's rebuilding flag set.
  if (playfield) playfield->GetList(CPlayfield::kBrickList)->DeleteAll();
  m_Selection.Clear();
  NotifySelectionChanged();
  RebuildPlayfield();
}

CLevelEditor::~CLevelEditor() {
  GetTypedWordList().Enable();
  // The pointer is cleared before the tool loses focus, so a call from the tool back into the
  // editor finds no active tool. This must come before the delete below, since the active tool may
  // be the polygon tool itself.
  if (CLevelEditorTool* tool = m_ActiveTool) {
    m_ActiveTool = nullptr;
    tool->SetFocus(false);
  }
  delete m_PolygonTool;
  m_PolygonTool = nullptr;

  // A property window still open commits its edits first, so a file that
  // cannot be written is named once for them.
  ClosePropertyWindow();
  // Only a round that can be saved is written: a round shown from
  // elsewhere stays as its file has it.
  CPlayfield* playfield = Playfield();
  CRoundSet* set = GetCurrentRoundSet();
  // The index is checked again because the playfield or its set may have changed while the editor
  // was open. RunPendingCommand relies on m_Editable being 0 to skip this write after a change of
  // set.
  if (m_Editable && playfield && set && playfield->m_RoundSetIndex >= 0 &&
      static_cast<uint32_t>(playfield->m_RoundSetIndex) < playfield->GetCurrentRoundSetRoundCount()) {
    CPropertyWindow::CommitOwner(set->GetRoundOwner(static_cast<uint32_t>(playfield->m_RoundSetIndex)));
  }
  if (playfield) DetachBrickAIsFromSprites(*playfield);

  m_Selection.Clear();
  // The property windows were the editor's children: what their history
  // names is not watched once the editor is gone.
  CPropertyWindow::GetHistory().Clear();
  // Cleared only after saving and closing, so IsEditorActive still answers true for everything
  // called above.
  Editor().instance = nullptr;
  CJWindow::SetLevelEditorOpen(false);
  SetLevelEditorSpriteOverlay(nullptr);
}

void CLevelEditor::ClearSelectionForClosing() {
  m_Selection.Clear();
  m_PrimaryBrick = nullptr;
  // The palette is made late in the constructor, so it may still be null here.
  if (m_Palette) m_Palette->SetQuantity(0);
  // With a picker present only the picker is told; a property window that is open then gets closed
  // by the destructor.
  if (m_Picker)
    m_Picker->OnEvent(this, 1);
  else
    ClosePropertyWindow();
  // Told last, when the selection is already empty, so the tool cannot pick up bricks that are
  // being dropped.
  if (m_ActiveTool) m_ActiveTool->OnSelectionChanged();
}

// ---- Property windows ----

void CLevelEditor::OpenPropertyWindow(CObject* object, CObject* owner, bool continueHistory) {
  // Each call closes only the one window that GetCurrent returns at that moment, so the two calls
  // can clear two windows in turn.
  ClosePropertyWindow();
  ClosePropertyWindow();
  CPropertyWindow::Open(this, object, owner, continueHistory);
}

void CLevelEditor::ClosePropertyWindow() {
  if (CPropertyWindow* window = CPropertyWindow::GetCurrent()) window->Close();
}

// ---- Overlays ----

void CLevelEditor::DrawSpriteOverlay(CFrameInterface& frame, CSprite* sprite) {
  if (!sprite) return;
  if (CBrickBase* brick = GetBrickOfSprite(sprite)) {
    // The method is static and may run with no editor open; no brick then counts as selected.
    const bool selected = Editor().instance && Editor().instance->m_Selection.Contains(brick);
    BrickEditorDrawContext context;
    context.target = &frame;
    context.sprite = sprite;
    context.tickCounter = static_cast<uint32_t>(Editor().tick);
    context.highlighted = selected;
    context.showDetails = true;
    context.alpha = selected ? 255 : 0;
    brick->DrawInEditor(context);
    return;
  }
  // A sprite without a brick shows its collision polygon as green lines. Fewer than two points
  // make no line, so such polygons are skipped.
  Polygon2D* polygon = sprite->GetCollisionPolygon();
  if (!polygon || polygon->GetCount() < 2) return;
  const Color color(0, 128, 0, 255);
  const Vector2F at = sprite->m_Position;
  for (uint32_t i = 0; i + 1 < polygon->GetCount(); ++i) {
    const auto& a = polygon->GetPoint(i);
    const auto& b = polygon->GetPoint(i + 1);
    frame.DrawLineF(at.x + a.x, at.y + a.y, at.x + b.x, at.y + b.y, &color);
  }
}

void CLevelEditor::DrawBackgroundGenerators(CFrameInterface& frame, int32_t layer) {
  CPlayfield* playfield = Playfield();
  if (playfield && playfield->m_Background) playfield->m_Background->RunSpriteGenerators(frame, layer);
}

// ---- Round ----

CBrickLayout* CLevelEditor::GetRound() const {
  CPlayfield* playfield = Playfield();
  return playfield ? GetCurrentRoundLayout(*playfield) : nullptr;
}

void CLevelEditor::RebuildPlayfield() {
  CBrickLayout* round = GetRound();
  if (!round) return;
  uint8_t& viewFlag = Editor().viewFlag;
  // The old value is kept so that a rebuild inside another one restores the outer state. If the
  // flag was already 1, the rebuilding state stays on after the inner call and only the outermost
  // call turns it off.
  const uint8_t saved = viewFlag;
  viewFlag = 1;
  SetLevelEditorRebuilding(true);
  round->BuildPlayfield(Playfield(), false);
  SetLevelEditorRebuilding(saved != 0);
  Editor().viewFlag = saved;
  SyncSnapIndex();
}

// ---- Test play ----

void CLevelEditor::TestPlay(bool markers) {
  m_Selection.Clear();
  m_PrimaryBrick = nullptr;
  NotifySelectionChanged();
  ClosePropertyWindow();
  // The editor must be gone before StartGame, because its destructor writes the round and detaches
  // the brick AIs from the playfield's sprites, which would otherwise hit the game just started.
  Destroy();
  // `this` is gone from here on.
  CPlayfield* playfield = Playfield();
  if (!playfield) return;
  playfield->StartGame(RoundIndexToOpen(), GetGameShell().GetLastSelectedDifficulty(), false, true, markers, false);
  playfield->FlagCheating(false);
}

// ---- Window operations ----

void CLevelEditor::Update(float seconds) {
  // The count lives in the editor context and not in the window, so it runs on from one editor to
  // the next. DrawSpriteOverlay passes it to the bricks.
  ++Editor().tick;
  CJWindow::Update(seconds);
  // The page explaining a refused edit waits until all mouse buttons are up, so it does not appear
  // in the middle of a drag. Clearing the flag first makes it show once per refusal.
  if (m_RefusedEdit && GetMouse().GetButtons() == 0) {
    m_RefusedEdit = 0;
    ShowTutorialPageNamed("Editor Cannot Modify", true);
  }
  // Last: the command may close the editor.
  RunPendingCommand();
}

void CLevelEditor::Draw(COffsetClippedProxyFrame* frame) {
  CJWindow::Draw(frame);
  if (!frame) return;
  // Drawn after the child windows, so the tool, the rubber band and the capture rectangle lie on
  // top of them.
  if (m_ActiveTool) m_ActiveTool->Draw(frame);
  if (HasRubberBand()) {
    const Color white(255, 255, 255, 255);
    frame->DrawRectOutlineCoords(m_BandStart.x, m_BandStart.y, m_BandCurrent.x, m_BandCurrent.y, &white);
  }
  if (CBrickLayout* round = GetRound()) round->DrawCaptureRect(*frame);
}

bool CLevelEditor::OnKey(int key) {
  // The active tool has first claim on a key, then the window and its children. The editor's own
  // keys come last, and not while a modal child is visible.
  if (m_ActiveTool && m_ActiveTool->OnKey(key)) return true;
  if (CJWindow::OnKey(key)) return true;
  if (HasModalChild()) return false;

  switch (key) {
    case windowkeys::kUp:
    case windowkeys::kDown:
    case windowkeys::kLeft:
    case windowkeys::kRight: {
      if (!GetFirstSelected()) return false;
      // Each key press moves the selection by one unit on one axis: Left gives dx -1 and dy 0,
      // Down gives dx 0 and dy 1.
      const int32_t dx = key == windowkeys::kLeft ? -1 : key == windowkeys::kRight ? 1 : 0;
      const int32_t dy = key == windowkeys::kUp ? -1 : key == windowkeys::kDown ? 1 : 0;
      MoveSelection(dx, dy);
      RebuildPlayfield();
      return true;
    }
    case windowkeys::kEnter: {
      if (!GetFirstSelected() || !m_PrimaryBrick) return false;
      OpenPropertyWindow(m_PrimaryBrick, GetRoundOwner(), false);
      return true;
    }
    case windowkeys::kInsert:
      AddNewBrick();
      return false;
    case windowkeys::kDelete:
      DeleteSelectedFromRound();
      // Cleared right after the deletion, since the selection would otherwise go on naming bricks
      // that are no longer in the round. The rebuild comes last, when both agree.
      m_Selection.Clear();
      m_PrimaryBrick = nullptr;
      NotifySelectionChanged();
      RebuildPlayfield();
      return false;
    case windowkeys::kF6:
    case windowkeys::kF7:
      // This object is gone when TestPlay returns, so nothing but the constant result may follow.
      TestPlay(key == windowkeys::kF7);
      return true;
    case windowkeys::kEscape:
      // `this` is gone after Exit.
      Exit();
      return true;
    default:
      return false;
  }
}

bool CLevelEditor::Cut(bool doIt) {
  // A tool that handles clipboard commands decides alone: even when it answers false, neither the
  // windows nor the bricks are asked. Copy, Paste and Delete follow the same order.
  if (m_ActiveTool && m_ActiveTool->HandlesClipboardCommands()) return m_ActiveTool->Cut(doIt);
  // A focused text field of a child window takes the command first.
  if (CJWindow::Cut(doIt)) return true;
  return !HasModalChild() && CutSelection(doIt);
}

bool CLevelEditor::Copy(bool doIt) {
  if (m_ActiveTool && m_ActiveTool->HandlesClipboardCommands()) return m_ActiveTool->Copy(doIt);
  // A focused text field of a child window takes the command first.
  if (CJWindow::Copy(doIt)) return true;
  return !HasModalChild() && CopySelection(doIt);
}

bool CLevelEditor::Paste(bool doIt) {
  if (m_ActiveTool && m_ActiveTool->HandlesClipboardCommands()) return m_ActiveTool->Paste(doIt);
  // A focused text field of a child window takes the command first.
  if (CJWindow::Paste(doIt)) return true;
  return !HasModalChild() && PasteBricks(doIt);
}

bool CLevelEditor::Delete(bool doIt) {
  if (m_ActiveTool && m_ActiveTool->HandlesClipboardCommands()) return m_ActiveTool->Delete(doIt);
  // A focused text field of a child window takes the command first.
  if (CJWindow::Delete(doIt)) return true;
  return !HasModalChild() && DeleteSelection(doIt);
}

const CSequence* CLevelEditor::GetCursor(SPoint point) {
  if (m_ActiveTool) {
    // A tool with no cursor for this point returns null, and the window's own choice is used.
    if (const CSequence* cursor = m_ActiveTool->GetCursor(point)) return cursor;
  }
  return CJWindow::GetCursor(point);
}

bool CLevelEditor::UpdateToolTip(SPoint point) {
  if (m_ActiveTool && m_ActiveTool->UpdateToolTip(point)) return true;
  return CJWindow::UpdateToolTip(point);
}

bool CLevelEditor::OnMouseDown(int button, SPoint point) {
  // Mouse events go the other way round from keys: child windows come first and the tool gets only
  // what they leave, so a click on the palette does not also act on the bricks beneath it.
  if (CJWindow::OnMouseDown(button, point)) return true;
  return m_ActiveTool && m_ActiveTool->OnMouseDown(button, point);
}

bool CLevelEditor::OnMouseUp(int button, SPoint point) {
  if (CJWindow::OnMouseUp(button, point)) return true;
  return m_ActiveTool && m_ActiveTool->OnMouseUp(button, point);
}

bool CLevelEditor::OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) {
  if (CJWindow::OnMouseMove(point, delta, cursor)) return true;
  return m_ActiveTool && m_ActiveTool->OnMouseMove(point, delta, cursor);
}

bool CLevelEditor::HasModalChild() const {
  for (CJWindow* child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->IsModal() && child->IsVisible()) return true;
  return false;
}

// ---- Tools ----

void CLevelEditor::ActivateTool(CLevelEditorTool* tool) {
  // The old tool loses its focus before the new one gets it, so two tools are not focused at once.
  // A null tool simply leaves none active.
  DeactivateTool();
  m_ActiveTool = tool;
  if (tool) tool->SetFocus(true);
}

void CLevelEditor::DeactivateTool() {
  CLevelEditorTool* old = m_ActiveTool;
  // Cleared before SetFocus, so a tool that calls DeactivateTool again while losing focus finds
  // nothing left to do.
  m_ActiveTool = nullptr;
  if (old) old->SetFocus(false);
}

// ---- Polygon tool ----

void CLevelEditor::SetPolygonToolMaker(PolygonToolMaker maker) { Editor().polygonToolMaker = maker; }

// The constructor is what calls the maker, so one set while an editor is open takes effect when
// the next editor opens.
CLevelEditor::PolygonToolMaker CLevelEditor::GetPolygonToolMaker() { return Editor().polygonToolMaker; }

// Switching off drops whichever tool is active, not just the polygon tool. Switching on when the
// polygon tool is already active does nothing, so it keeps its focus without interruption.
void CLevelEditor::SetPolygonToolActive(bool on) {
  if (!on) {
    DeactivateTool();
    return;
  }
  if (m_PolygonTool && m_ActiveTool != m_PolygonTool) ActivateTool(m_PolygonTool);
}

bool CLevelEditor::IsPathPolygon(const CBrickBase* brick) {
  return dynamic_cast<const CBrickPathPolygon*>(brick) != nullptr;
}

bool CLevelEditor::CanEditPolygonOf(CBrickBase* brick) {
  if (!brick) return false;
  // A path polygon needs no style sheet to be edited. For other bricks the polygon counts as
  // editable only if their style sheet exists and can be saved.
  if (IsPathPolygon(brick)) return true;
  CBrickStyleSheet* sheet = brick->GetStyleSheet();
  return sheet && CanSaveObject(sheet);
}

bool CLevelEditor::SavePolygonOf(CBrickBase* brick) {
  // Returns false for a path polygon although CanEditPolygonOf accepts it, so false does not by
  // itself mean that a save failed.
  if (!brick || IsPathPolygon(brick)) return false;
  CBrickStyleSheet* sheet = brick->GetStyleSheet();
  return sheet && SaveObjectOrSay(sheet);
}
