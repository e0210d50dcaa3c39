// Choosing the round set to play: the "Select Round Set" window, which
// lists every set of the round-set catalog with its rounds and how far the
// current player got, and the "New Round Set" dialog that makes a set of
// the player's own.
//
// Model
// - One row per set, in catalog order: the display name, the round count
//   and the rounds open to the player ("Highest Round Completed" + 1, at
//   least 1 and at most the count). The row's value is the set's catalog
//   index, so the choice follows the row whatever the list's sort.
// - The rows cost what they show, not the sets' sizes: a player's set the
//   catalog has not loaded is shown from the head of its file and nothing
//   of it is kept (ListRoundSet, round_set_listing.h); its counts are "?"
//   when the head does not say them. A set found not to read is in no row,
//   and named in the "Round Set Not Read" box in front of the window.
// - Select (the button, Enter, or a double click) closes the window; a set
//   other than the one in use becomes the statistics' "Round Set" and the
//   change callback runs. Choosing the set in use runs nothing. A set is
//   read whole when it is chosen: one that does not read then is named in
//   the "Round Set Not Read" box (ShowUnreadableRoundSets), its row goes,
//   and the window stays open on the choice in use.
// - The additional-levels button shows the channel settings' "Additional
//   Levels Button Name" (built-in "Download"); "Additional Levels URL"
//   (built-in: none) is opened through the desktop's opener, as one
//   address, only when it starts with "http:", "https:" or "file:" (letter
//   case ignored); otherwise, and without an address, a message box titled
//   with the button's name shows the tooltip text ("Additional Levels
//   Button Tool Tip"; built-in: where user round sets go).
// - "New" opens the "New Round Set" dialog, modal over the window's parent.
//   Its name is trimmed of blanks, tabs and line ends; an existing file, an
//   empty name and a name no file may have (folder separators, control
//   characters, Windows' reserved characters, "." and "..") are refused
//   with an "Error" box and the dialog stays open. A made set is saved as
//   "./Rounds/<name>.VantorelKV" (CreateUserRoundSetFile), the selection's
//   list is filled again and the dialog closes.
//
// - A player's set whose file does not read is in no list (the round-set
//   catalog leaves it out); ShowUnreadableRoundSets tells the player which
//   file and why, once a run.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/lists/name_value_list.h"
#include "foundation/text/string.h"
#include "ui/dialogs/dialog.h"
#include "ui/frames/frame_window.h"

class CCallback;
class CJButton;
class CJEditBox;
class CJHeader;
class CJListBox;
class CJStaticText;

// ---- Player's sets that do not read ----

// One "Round Set Not Read" box in front of the parent naming every file
// not shown yet (TakeUnreadableRoundSetReports) with its reason; nothing
// when there is none or no parent. The box fits the parent: when the whole
// list would make it taller, the list shows the first reports that fit,
// each whole (and bounded), and ends with how many more there are (all of them are on
// the error output).
void ShowUnreadableRoundSets(CJWindow* parent);
// The box's text: the first `shown` reports, each as one bounded entry,
// and "... and N more" when that leaves some out.
CString UnreadableRoundSetsText(const std::vector<CString>& reports, size_t shown);
// One "File Not Read" box in front of the parent naming every player's
// copy of an installed file that did not read and gave way to the installed
// one (TakePlayersCopiesPassedOver), each as a bounded entry, and one
// "Files Left Out This Start" box naming the good ones the start's budget
// left out (TakePlayersCopiesLeftOutThisStart); nothing for an empty list
// or without a parent. Each fits the parent as the box above does: the
// first entries that fit, then how many more (every one is on the error
// output, once).
void ShowPlayersCopiesPassedOver(CJWindow* parent);
// A report as the box shows it: on one line, cut to kMaxEntryLength
// characters ending with "..." when longer, so that one long reason can
// neither fill the box nor hide the file it names (which comes first).
inline constexpr int kMaxEntryLength = 240;
CString BoundedEntry(const CString& report);
// How many of the reports the box shows so that it fits the parent's
// height; all of them when they fit.
size_t UnreadableRoundSetsThatFit(CJWindow* parent, const std::vector<CString>& reports);

// ---- Selecting a set ----

class CSelectRoundSetWindow : public CJDialog {
 public:
  static constexpr int32_t kListWidth = 500;
  static constexpr int32_t kListHeight = 200;

  // The owner lends its theme; the caller opens the window. The callback
  // (owned, may be none) runs after the selection changed.
  explicit CSelectRoundSetWindow(CJWindow* owner, CCallback* changeCallback = nullptr);
  // Deletes the change callback; the list goes before its rows.
  ~CSelectRoundSetWindow() override;

  // The window owns the callback; an earlier one is deleted.
  void SetChangeCallback(CCallback* callback);
  // The rows made again from the catalog; the set in use is selected.
  void FillList();
  // See the model.
  void Select();
  void OpenNewSetDialog();
  void OpenAdditionalLevels();

  // Whether the address may be opened: "http:", "https:" or "file:".
  static bool IsOpenableAddress(const CString& address);

  CJListBox* GetList() const { return m_List; }
  const CNameValueList& GetRows() const { return m_Rows; }
  CJButton* GetSelectButton() const { return m_Select; }
  CJButton* GetNewButton() const { return m_New; }
  CJButton* GetAdditionalLevelsButton() const { return m_Additional; }
  const CString& GetAdditionalLevelsAddress() const { return m_Address; }
  const CString& GetAdditionalLevelsToolTip() const { return m_ToolTip; }

  // A double click on a row selects.
  void OnEvent(CJWindow* source, int code) override;
  // Sets the rows found not to read are named in front of the window
  // (ShowUnreadableRoundSets) at its next update once it is shown.
  void Update(float seconds) override;

 private:
  CNameValueList m_Rows;
  bool m_NameUnreadable = false;
  CJHeader* m_Header = nullptr;
  CJListBox* m_List = nullptr;
  CString m_Name;
  CString m_ToolTip;
  CString m_Address;
  CJButton* m_Select = nullptr;
  CJButton* m_New = nullptr;
  CJButton* m_Additional = nullptr;
  CCallback* m_ChangeCallback = nullptr;
};

// ---- A new set ----

class CNewRoundSetDialog : public CJFrameWindow {
 public:
  // The callback (owned, may be none) runs after a set was made.
  CNewRoundSetDialog(CJWindow* parent, CCallback* createdCallback);
  ~CNewRoundSetDialog() override;

  // See the model; whether a set was made.
  bool Save();

  CJEditBox* GetNameBox() const { return m_NameBox; }
  CJButton* GetSaveButton() const { return m_Save; }
  CJButton* GetCancelButtonOfDialog() const { return m_Cancel; }

  // The window's own keys first; then Enter saves and Escape closes.
  bool OnKey(int key) override;
  void OnEvent(CJWindow* source, int code) override;

 private:
  CJStaticText* m_Label = nullptr;
  CJEditBox* m_NameBox = nullptr;
  CJButton* m_Save = nullptr;
  CJButton* m_Cancel = nullptr;
  CCallback* m_Created = nullptr;
};
