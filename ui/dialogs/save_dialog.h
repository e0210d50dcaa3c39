// CSaveFileDialog: the frame window that asks where a new data file goes
// and what it is called, checks the answer and then runs the callback that
// writes the file.
//
// Model
// - The dialog edits a CNewAssetFileInfo (objects/files) that belongs to
//   the opener and must outlive the dialog: its location (a sub-folder of
//   the record's base folder), its name (without extension) and, shown but
//   not editable, its extension. The window's title is the record's title.
// - Rows, top to bottom: "Location:" with its box (the box reaches the
//   dialog's right margin), "Name:" with its box, "Extension:" with its
//   disabled box; "Save" right of the name box and "Cancel" below it, both
//   as wide as the wider. The name box starts focused, its text selected.
// - The location box refuses \ : ; * ? " > < | (the forward slash separates
//   folders); the name box refuses those and the forward slash.
// - Accept (Save or Enter) reads the boxes, blanks trimmed, and sets the
//   record's path to location + "/" + name + extension (name + extension
//   when the location is empty, so the path never starts with "/"; paths
//   below the base folder are joined the same way). It refuses an empty
//   name and a file that exists already (on disk or in a mounted archive);
//   a location that is not a folder on disk brings a question whose
//   "Create Folder" button makes it with every missing level and accepts
//   again. Otherwise the callback runs and the dialog closes.
// - The file stays below the base folder: a name "." or "..", a location
//   that starts with "/" or has an empty, "." or ".." part ("../x",
//   "/abs/x", "a//b", "a/") plays "Player Error.wav" and nothing is looked
//   at or made; the dialog stays open.
// - Every refusal is a modal message box beside the dialog; the dialog
//   stays open with what the user typed.
// - The callback (owned by the dialog) writes the file. It lives here and
//   not in the record because the record belongs to the object layer,
//   which knows nothing of windows.
// - Escape and "Cancel" close the dialog without running the callback.
//
// Threads: main thread only.
#pragma once

#include "foundation/text/string.h"
#include "ui/frames/frame_window.h"

class CCallback;
class CJButton;
class CJEditBox;
class CJStaticText;
class CNewAssetFileInfo;

class CSaveFileDialog : public CJFrameWindow {
 public:
  // ---- Construction ----
  // The whole dialog over the record (not owned); the callback (none, or
  // owned) is what Accept runs.
  CSaveFileDialog(CJWindow* parent, CNewAssetFileInfo* record, CCallback* callback = nullptr);
  // Deletes the callback.
  ~CSaveFileDialog() override;

  // Replaces the callback, deleting the earlier one.
  void SetCallback(CCallback* callback);

  // ---- Operations ----
  // Copies the boxes into the record: location and name trimmed of tabs,
  // blanks, carriage returns and line feeds; the extension as shown.
  virtual void ReadFields();
  // The checks and the callback (see Model). The dialog may be deleted by
  // it: nothing of it is touched after.
  virtual void Accept();
  // Makes base folder + "/" + location with its missing levels, then
  // Accept; a failure is reported in a message box.
  virtual void CreateFolderAndAccept();

  // ---- Parts ----
  CNewAssetFileInfo* GetRecord() const { return m_Record; }
  CJEditBox* GetLocationBox() const { return m_LocationBox; }
  CJEditBox* GetNameBox() const { return m_NameBox; }
  CJEditBox* GetExtensionBox() const { return m_ExtensionBox; }
  CJButton* GetSaveButton() const { return m_SaveButton; }
  CJButton* GetCancelButton() const { return m_CancelButton; }
  // The label below which the next row goes.
  CJStaticText* GetLastLabel() const { return m_LastLabel; }

  // ---- Overrides ----
  // The focused child first; then Enter accepts and Escape closes.
  bool OnKey(int key) override;
  // A click of "Cancel" closes, of "Save" accepts; the rest goes to the
  // frame window.
  void OnEvent(CJWindow* source, int code) override;

 protected:
  // The row that new rows are placed under.
  void SetLastLabel(CJStaticText* label) { m_LastLabel = label; }

 private:
  // A modal message box titled "Error" beside the dialog.
  void ShowError(const char* text);
  // The question about a missing folder, with its "Create Folder" button.
  void AskToCreateFolder(const CString& location);

  CNewAssetFileInfo* m_Record = nullptr;
  CJStaticText* m_LocationLabel = nullptr;
  CJEditBox* m_LocationBox = nullptr;
  CJStaticText* m_NameLabel = nullptr;
  CJEditBox* m_NameBox = nullptr;
  CJStaticText* m_ExtensionLabel = nullptr;
  CJEditBox* m_ExtensionBox = nullptr;
  CJButton* m_SaveButton = nullptr;
  CJButton* m_CancelButton = nullptr;
  CJStaticText* m_LastLabel = nullptr;
  CCallback* m_Callback = nullptr;
};
