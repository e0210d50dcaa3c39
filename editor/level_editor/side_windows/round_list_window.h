// CRoundListWindow: the "Rounds" window of the level editor: the rounds of
// the current round set, one row each, to pick a round to edit and, on a
// set that can be saved, to reorder, insert and delete rounds.
//
// Model
// - A frame window "Rounds" with a close button, opened modal and centred
//   on the editor after the current round was saved.
// - A header 500 pixels wide ("#" 30 right-justified numeric, "CP" 20,
//   "Name" 300, "Environment" 100) over a list 500 x 360. A row is "round
//   number<TAB>check point<TAB>display name<TAB>background file name":
//   the number is the index plus one, the check point "*" for the rounds
//   1, 11, 21 ... (index a multiple of 10), the background the file-name
//   part of its catalog name. The rows stay in round order (the list does
//   not sort them); a row's value is its round index.
// - Right of the list, one below the other and equally wide: "Edit",
//   Move Up and Move Down (their texts framed by the arrows U+25B2 and
//   U+25BC), "Insert" and
//   "Delete".
// - "Edit" and a double click on a row open the selected round in the
//   editor, only up to one round past the current player's "Highest Round
//   Completed" of the set; the window closes, and a different round is
//   switched to at the editor's next update.
// - Move Up, Move Down, "Insert" and "Delete" act only when the set's file
//   can be saved (read once when the window is built). The playfield's
//   current round index follows every change, so the round the editor
//   shows stays current. "Delete" never takes the current round nor the
//   last one. A deleted round's property window is closed first.
// - Closing (the close button, "Edit") saves the set, unless the program
//   is shutting down.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/lists/name_value_list.h"
#include "ui/frames/frame_window.h"

class CJButton;
class CJHeader;
class CJListBox;
class CLevelEditor;

class CRoundListWindow : public CJFrameWindow {
 public:
  // Sizes of the header and the list, in pixels.
  static constexpr int32_t kListWidth = 500;
  static constexpr int32_t kListHeight = 360;

  // Builds the window for the current round set; the caller adds it modal.
  explicit CRoundListWindow(CLevelEditor* editor);
  // Saves the round set (not while the program shuts down).
  ~CRoundListWindow() override;

  // ---- The buttons' actions ----
  void EditSelectedRound();
  void MoveUp();
  void MoveDown();
  void Insert();
  void Delete();

  // ---- Parts, for the editor and tests ----
  CJHeader* GetHeader() const { return m_Header; }
  CJListBox* GetList() const { return m_List; }
  const CNameValueList& GetRows() const { return m_Rows; }
  CJButton* GetEditButton() const { return m_Edit; }
  CJButton* GetMoveUpButton() const { return m_MoveUp; }
  CJButton* GetMoveDownButton() const { return m_MoveDown; }
  CJButton* GetInsertButton() const { return m_Insert; }
  CJButton* GetDeleteButton() const { return m_Delete; }
  bool IsSetEditable() const { return m_EditableSet != 0; }

  // ---- Overrides of the frame window ----
  // The buttons (code 0) and the list's double click (code 0); the rest
  // to the frame window.
  void OnEvent(CJWindow* source, int code) override;

 private:
  // The rows anew from the round set, in round order.
  void FillRows();
  // The selected row, -1 without one.
  int SelectedRow() const;

  CLevelEditor* m_Editor;
  CNameValueList m_Rows;
  CJHeader* m_Header = nullptr;
  CJListBox* m_List = nullptr;
  CJButton* m_Edit = nullptr;
  CJButton* m_MoveUp = nullptr;
  CJButton* m_MoveDown = nullptr;
  CJButton* m_Insert = nullptr;
  CJButton* m_Delete = nullptr;
  uint8_t m_EditableSet = 0;
};
