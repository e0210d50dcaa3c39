// CLevelEditor: the level editor, one full-screen transparent window laid
// over the playfield, editing the rounds of the current round set in place.
//
// Model
// - At most one editor exists (GetInstance makes it, on the root window).
//   The bricks it edits are the round layout's own bricks, standing on the
//   playfield's brick sprites; every change is followed by a rebuild of the
//   playfield from the layout with the editor's view flag set (the editor
//   context's), which lets bricks that are invisible in play show their
//   editor image.
// - The overlay's animation counter (the editor context's tick) grows by
//   one every update.
// - Opening: the typed words go off, the polygon tool is made, the
//   selection is emptied, a game starts on the current round (round 0 when
//   the index is past the round count), the palette is made, the round's
//   editability is read, the tutorial page "Editor" shows (once per
//   player), the brick sprites are emptied and the playfield rebuilt from
//   the layout.
// - Closing (the destructor): the typed words come back, an active tool
//   loses the focus, the polygon tool is deleted, the round is saved when
//   it is editable, the layout's bricks are taken back from the sprites.
// - Editable: the round shown is the current round set's round at the
//   current index and its file can be saved. Elsewhere moving bricks, the
//   right button and Insert are refused (they change nothing and set the
//   refused-edit byte, which shows "Editor Cannot Modify" once the mouse
//   buttons are up); the wheel and Delete do nothing.
// - The active tool (a CLevelEditorTool) sees the mouse, key, clipboard
//   and drawing calls first: OnDrag goes to it alone; Cut, Copy, Paste and
//   Delete go to it alone when it takes clipboard commands; OnKey,
//   GetCursor and UpdateToolTip are offered to it first; the mouse down,
//   up, move and double click run the window behaviour first and are then
//   offered to it.
// - Mouse coordinates of the window are playfield coordinates.
// - The right button paints: at the press and at every pixel the pointer
//   passes while it alone is held, a brick of another style under the
//   pointer is restyled, and empty space gets a new brick, snapped to its
//   neighbours (unless Shift is held) and dropped again when it lands on
//   another. The pointer is seen once a frame; a motion paints the whole
//   way from where the last one ended, pixel by pixel, so the row a drag
//   lays does not depend on how fast the hand or the frames are. After
//   the press, while snapping is on, a new brick stays only where it
//   snapped to a neighbour: the pixel where the pointer leaves a brick may
//   lie just out of the snap's reach (a pointer a pixel off the row's
//   line), and a brick laid there would overlap the one it left.
// - While the editor exists the toolkit's editing keys are on
//   (CJWindow::SetLevelEditorOpen), the playfield draws the brick overlays
//   (SetLevelEditorSpriteOverlay), frame reloads and overlay options see it
//   active, and the game shell reaches it through its link
//   (level_editor_link.h); SetUpEditor installs the link and the queries.
//
// - Commands that close the editor (test play, "Exit", a round switch) may
//   be asked for from inside a window the editor owns (a menu entry, the
//   round list's "Edit"): they are kept as the pending command and run at
//   the end of the editor's next update, when no child is on the stack.
// - While a modal child is open (the "Rounds" or the round-set window) the
//   editor's own keys, clipboard commands and mouse editing do nothing: the
//   round stays as the window sees it.
// - Deleting bricks or plug-ins first closes a property window that shows
//   one of them or anything inside them (ForgetObject), so no window is
//   left over a deleted object.
//
// Files, one job each: level_editor.cpp the window, its opening and
// closing, keys, test play, update and drawing; selection_editing.cpp the
// selection and everything the mouse does on the playfield;
// editing_commands.cpp the commands on the selection (clipboard, plug-ins,
// spawning, alignment, spacing, drawing order, selecting alike bricks);
// editor_menu.cpp the menu bar and the commands only its entries give.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/level_editor/selected_bricks.h"
#include "editor/level_editor/snap_index.h"
#include "ui/window/window.h"

class CBrickBase;
class CBrickLayout;
class CBrickToolPalette;
class CFrameInterface;
class CLevelEditorTool;
class CSprite;

class CLevelEditor : public CJWindow {
 public:
  // Starting value of the nearest-brick search; squared distances above
  // it never win.
  static constexpr float kFarAway = 9999999.0f;
  // A drag moves bricks once the mouse was this far from the press.
  static constexpr int32_t kDragThreshold = 5;
  // The right button's snapping distance, and how near a new brick may
  // lie to another before it is dropped again.
  static constexpr int32_t kAddSnapDistance = 20;
  static constexpr float kAddMinimumDistance = 5.0f;

  // ---- The one editor ----
  // The editor; made (and added to the root window) when there is none.
  static CLevelEditor* GetInstance();
  // Whether an editor exists (the window's own IsActive is the toolkit's
  // focus query).
  static bool IsEditorActive();
  // Empties the selection (with its notices) and closes the editor; nothing
  // without one.
  static void Destroy();
  // Closes the editor, selects the round of the current round set and opens
  // a new editor on it; nothing for an index at or past the round count.
  static void SwitchToRound(int32_t roundIndex);
  // Installs the editor's answers to the layers below (see the model).
  static void InstallHooks();
  // Closes the current property window when it shows the object or an
  // object the object holds, before the object is deleted.
  static void ForgetObject(CObject* object);

  // ---- Property windows ----
  // Replaces the current property window by one for the object (its file
  // is the owner's), on top of the editor; the history continues unless
  // asked not to (a brick picked on the playfield starts a new one).
  void OpenPropertyWindow(CObject* object, CObject* owner, bool continueHistory = true);
  void ClosePropertyWindow();

  // ---- Overlays ----
  // The editor overlay of one sprite: a brick's own (outlines, bright when
  // selected), else the sprite's collision polygon in (0, 128, 0).
  static void DrawSpriteOverlay(CFrameInterface& frame, CSprite* sprite);
  // The current background's sprite generators of the layer draw their
  // editor view.
  static void DrawBackgroundGenerators(CFrameInterface& frame, int32_t layer);

  // ---- Selection ----
  void SetSelection(CBrickBase* const* bricks, uint32_t count);
  void SelectBrick(CBrickBase* brick, bool add);
  CBrickBase* GetFirstSelected() const { return m_Selection.Get(0); }
  CBrickBase* GetSingleSelected() const { return m_Selection.GetCount() == 1 ? m_Selection.Get(0) : nullptr; }
  const CSelectedBricks& GetSelection() const { return m_Selection; }
  CBrickBase* GetPrimaryBrick() const { return m_PrimaryBrick; }
  // The palette's count, then the picker (code 1), or the property window
  // for a single selected brick, then the active tool.
  void NotifySelectionChanged();
  void AttachPicker(CJWindow* picker);
  void DetachPicker();
  CJWindow* GetPicker() const { return m_Picker; }
  // The brick whose sprite has an opaque pixel at the point and stands
  // nearest to it; null when none.
  CBrickBase* BrickAt(SPoint point);

  // ---- Tools ----
  // The tool gets the focus notices; null deactivates.
  void ActivateTool(CLevelEditorTool* tool);
  void DeactivateTool();
  CLevelEditorTool* GetActiveTool() const { return m_ActiveTool; }

  // ---- Polygon tool (switched by the palette's "Ed.Poly") ----
  // The editor makes its one polygon tool at opening with the installed
  // maker and deletes it at closing; it is no child window. Without a maker
  // there is no tool and "Ed.Poly" stays disabled. The tool's enabled flag
  // (refreshed by its UpdateState) says whether it can edit the selection.
  using PolygonToolMaker = CLevelEditorTool* (*)(CLevelEditor* editor);
  static void SetPolygonToolMaker(PolygonToolMaker maker);
  static PolygonToolMaker GetPolygonToolMaker();
  CLevelEditorTool* GetPolygonTool() const { return m_PolygonTool; }
  // On: unless it already is, the polygon tool becomes the active tool (the
  // old one losing the focus first) and takes the focus; nothing without a
  // tool. Off: an active tool, whichever it is, loses the focus.
  void SetPolygonToolActive(bool on);
  bool IsPolygonToolActive() const { return m_PolygonTool && m_ActiveTool == m_PolygonTool; }
  // The polygon tool's rules on the brick it edits, kept here for it: a
  // path polygon (its own path, saved with the round) or a brick whose
  // style sheet may be saved can be edited; when the tool lets go of a brick
  // that is not a path polygon, its style sheet's file is saved (false when
  // that failed or there was nothing to save).
  static bool CanEditPolygonOf(CBrickBase* brick);
  static bool IsPathPolygon(const CBrickBase* brick);
  static bool SavePolygonOf(CBrickBase* brick);

  // ---- Editing ----
  bool IsEditable() const { return m_Editable != 0; }
  bool IsEditRefused() const { return m_RefusedEdit != 0; }
  CBrickToolPalette* GetPalette() const { return m_Palette; }
  // A brick of the palette's current style centred on the mouse, appended
  // to the round; the selection empties. Null, with "Player Error.wav", on
  // a round that cannot be changed (refused) or without a current style.
  CBrickBase* AddNewBrick();
  // Adds (dx, dy) to every selected brick's position; with Alt held their
  // script positions keep their place on the playfield. Refused on a round
  // that cannot be changed.
  void MoveSelection(int32_t dx, int32_t dy);
  // Moves the selection so that a grid point of a selected brick lands on
  // one of another brick when it comes within the distance (negative: the
  // palette's), carrying what snapping has not applied in the remainder;
  // true when a pair of grid points snapped.
  bool SnapMoveSelection(int32_t dx, int32_t dy, SPoint& remainder, int32_t distance);
  // Whether SnapMoveSelection finds the bricks near the selection through
  // the snap index (on by default) or scans every brick of the list; both
  // give the same moves (tests compare the two).
  void UseSnapIndex(bool on);
  // Removes the selected bricks from the round and deletes them (editable
  // rounds only).
  void DeleteSelectedFromRound();
  // Rebuilds the playfield from the round with the view flag set; the snap
  // index, once built, follows the bricks to their new places.
  void RebuildPlayfield();
  // The round being edited; null without one.
  CBrickLayout* GetRound() const;
  // Test play: the editor closes (saving) and a test game starts on the
  // round, scoring nothing; with markers the hidden bricks show.
  void TestPlay(bool markers);

  // ---- Editing commands (editing_commands.cpp) ----
  // Enabling tests: a selection whose first entry is set; the same on an
  // editable round; more than one brick selected on an editable round; an
  // editable selection and a clipboard object that gives plug-ins (a
  // plug-in, a brick or a selection of bricks), or clipboard object text
  // that does not read (the command then says why).
  bool HasSelection();
  bool HasEditableSelection();
  bool HasEditableMultiple();
  bool CanPastePlugIn();
  // The editor's own clipboard commands, after the tool and the children:
  // doIt false only asks. Copy puts the selection on the clipboard; Cut
  // copies and deletes; Paste adds the clipboard's bricks with the first
  // centred on the mouse, the others at their offsets, selects them and
  // snaps them (distance 20) unless Shift is held; Delete (never offered
  // when asked) removes the selected bricks on an editable round and
  // always empties the selection.
  bool CopySelection(bool doIt);
  bool CutSelection(bool doIt);
  bool PasteBricks(bool doIt);
  bool DeleteSelection(bool doIt);
  // Every selected brick gets a copy of the clipboard's plug-ins (the
  // plug-in itself, a brick's "PlugIns", or the first brick's of a
  // selection); a selection without bricks gives none and nothing changes.
  void PasteReplacementPlugIn();
  // When the clipboard holds object text that does not read, tells the
  // designer so, with the reader's reason, in a box on the screen window
  // (true); false when there is nothing of the kind to tell.
  static bool TellUnreadableClipboard();
  // The title of that box.
  static constexpr const char* kCannotPasteTitle = "Cannot Paste";
  void RemoveAllPlugIns();
  void DisableSpawningByBrickLayer();
  void EnableSpawningByBrickLayer();
  // Positions (top-left corners) of all selected bricks made equal on one
  // axis: the smallest, the largest or the mean rounded.
  void AlignLeft();
  void AlignRight();
  void AlignCenterHorizontal();
  void AlignTop();
  void AlignBottom();
  void AlignCenterVertical();
  // The selected bricks on evenly spaced points of the line through the
  // extremes, in their order along it; the selection takes that order.
  void SpaceEvenly();
  // Drawing order, one selected brick at a time in selection order:
  // in front of the next unselected brick, to the end, to the start,
  // behind the previous unselected brick.
  void BringForward();
  void BringToFront();
  void SendToBack();
  void SendBackward();
  // The bricks that match the first selected one, in the round's order,
  // become the selection.
  void SelectAllWithSameName();
  void SelectAllWithSameBrickStyle();
  void SelectAllWithSameBrickType();
  void SelectAllWithSamePlugIns();
  void SelectAllWithReferencesToThis();

  // ---- Menu commands (editor_menu.cpp) ----
  // The round set's object whose file holds the current round; null
  // without one.
  CObject* GetRoundOwner() const;
  // Saves the current round's file (editable rounds only).
  void SaveRound();
  // A property window for the primary brick (the Enter key, "Edit Brick
  // Properties"); one for the round ("Edit Level Properties").
  void EditBrickProperties();
  void EditLevelProperties();
  // Saves the round and opens the "Rounds" window, modal and centred.
  void EditRoundSet();
  // Saves the round and opens the "Select Round Set" window, modal and
  // centred; a new choice switches to its round 0 (pending).
  void SelectRoundSet();
  void RequestRoundSetSwitch(int32_t roundIndex);
  // Pending commands, run at the end of the next update (see the model).
  void RequestTestPlay(bool markers);
  void RequestExit();
  void RequestRoundSwitch(int32_t roundIndex);
  // Leaves the editor for the main menu.
  void Exit();
  // The tutorial page "Editor", shown even when seen before.
  void ShowQuickStart();

  // ---- Window operations ----
  void Update(float seconds) override;
  void Draw(COffsetClippedProxyFrame* frame) override;
  bool OnDoubleClick(int button, SPoint point, bool* alsoPress) override;
  bool OnMouseDown(int button, SPoint point) override;
  bool OnMouseUp(int button, SPoint point) override;
  bool OnMouseMove(SPoint point, SPoint delta, const CSequence** cursor) override;
  bool OnDrag(SPoint point, SPoint delta, int buttonMask, const CSequence** cursor) override;
  void OnDragEnd(SPoint point, int buttonMask) override;
  bool OnMouseWheel(int notches, SPoint point) override;
  bool OnKey(int key) override;
  bool Cut(bool doIt) override;
  bool Copy(bool doIt) override;
  bool Paste(bool doIt) override;
  bool Delete(bool doIt) override;
  const CSequence* GetCursor(SPoint point) override;
  bool UpdateToolTip(SPoint point) override;

  // ---- Rubber band (for drawing and tests) ----
  bool HasRubberBand() const { return m_BandStart.x != -1 || m_BandStart.y != -1; }
  Rect GetRubberBandRect() const;

 private:
  CLevelEditor();
  ~CLevelEditor() override;

  // Empty selection, no primary brick, the notices as Destroy gives them.
  void ClearSelectionForClosing();
  void LeftPress(SPoint point);
  void LeftMotion(SPoint point, SPoint delta);
  // The right button at one point (see the model); false when the round
  // refused it or no brick could be made. With `onlySnapped` a new brick
  // that snaps to no neighbour is dropped again (while snapping is on).
  bool RightPaint(SPoint point, bool onlySnapped = false);
  // RightPaint, only snapped bricks, at every whole pixel of the segment
  // after `from` up to and including `to` (at `to` when they are one);
  // stops at the first false.
  void RightPaintAlong(SPoint from, SPoint to);
  // AddNewBrick centred on the point rather than the mouse.
  CBrickBase* AddNewBrickAt(SPoint centre);
  void EndRubberBand();
  // The next style for the wheel (see selection_editing.cpp).
  int32_t NextStyle(const CBrickBase* brick, int32_t direction) const;
  // Sets x (axis 0) or y (axis 1) of every selected brick to the value
  // `pick` chooses from them, then rebuilds.
  void AlignSelection(int axis, int mode);
  // Moves each selected brick in the round's brick array by the rule of
  // the mode (see editing_commands.cpp), then rebuilds.
  void ReorderSelection(int mode);
  // Selects the round's bricks that `matches` accepts.
  template <class Match>
  void SelectMatching(Match matches);
  // Runs and clears the pending command; false when there was none.
  bool RunPendingCommand();
  // A visible modal child (see the model).
  bool HasModalChild() const;
  // Brings a built snap index in step with the playfield's brick list.
  void SyncSnapIndex();

  CBrickToolPalette* m_Palette = nullptr;
  CBrickBase* m_PrimaryBrick = nullptr;
  CSelectedBricks m_Selection{false};
  SPoint m_BandStart{-1, -1};
  SPoint m_BandCurrent{-1, -1};
  // Ctrl was held at the press that started the band: its end toggles
  // what it touches instead of replacing the selection, even when a slow
  // frame takes the release after Ctrl went up.
  bool m_BandToggles = false;
  SPoint m_SnapRemainder{0, 0};
  // Where the brick sprites' grids stand, built at the first snapping
  // motion and brought in step at every rebuild after that.
  CSnapIndex m_SnapIndex;
  bool m_UseSnapIndex = true;
  CJWindow* m_Picker = nullptr;
  CLevelEditorTool* m_ActiveTool = nullptr;
  // Owned; see the polygon tool's block above.
  CLevelEditorTool* m_PolygonTool = nullptr;
  uint8_t m_Editable = 0;
  uint8_t m_RefusedEdit = 0;
  // The left drag: where it was pressed and whether it has passed the
  // threshold.
  SPoint m_PressPoint{0, 0};
  bool m_DragStarted = false;
  // A captured button is down (the next OnDrag is a motion, not a press).
  bool m_DragInProgress = false;
  // The right drag: whether it paints, and where its last motion ended.
  bool m_RightPainting = false;
  SPoint m_RightLast{0, 0};
  // The command kept for the next update, and the round it switches to.
  int m_PendingCommand = 0;
  int32_t m_PendingRound = 0;
  // The snap scan's buffers, kept from one motion to the next so that a
  // drag does not allocate at every motion (selection_editing.cpp).
  struct SnapScratch;
  struct SnapScratchDeleter {
    void operator()(SnapScratch* scratch) const;
  };
  std::unique_ptr<SnapScratch, SnapScratchDeleter> m_SnapScratch;
};
