/*
 * Lets the player pick the round set to play or create an empty one, and reports files that could
 * not be read. FillList turns the catalog into list rows that carry catalog indexes, and Select
 * maps the chosen row back to a set, stores it in GetStats and invokes the change callback. The
 * new-set dialog writes a file and then calls FillList through its own callback. Reports wait for
 * the window's next Update, which shows them in a message box cut to the height of the root
 * window.
 */
#include "shell/round_windows/round_set_window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/round_set.h"
#include "bricks/rounds/round_set_listing.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/system.h"
#include "shell/settings/ini_section.h"
#include "shell/shell_texts.h"
#include "shell/stats/stats.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/header_control.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/window/window.h"

namespace {

constexpr int kToolTipMode = 1;

constexpr char kRoundsFolder[] = "./Rounds";
constexpr char kNameSizing[] = "123456789012345678901234567890";
constexpr char kRefusedInNames[] = "/\\:;*?\"<>|";
// The colon belongs to each entry, so a longer scheme that merely starts with the same letters
// does not match.
constexpr char kOpenableSchemes[][8] = {"http:", "https:", "file:"};

// The rounds of a set open to a player whose highest completed round is h.
uint32_t RoundsOpen(uint32_t highestCompleted, uint32_t rounds) {
  // Rounds open one past the highest completed: 4 completed of 10 opens 5, and 10 of 10 stays at
  // 10. A highest of UINT32_MAX, which is what -1 becomes in FillList's cast, wraps to 0 here and
  // opens the first round.
  const uint32_t open = highestCompleted + 1;
  if (open == 0) return 1;
  return open > rounds ? rounds : open;
}

}  // namespace

// ---- Player's sets that do not read ----

CString BoundedEntry(const CString& report) {
  // Line ends become blanks first, so one report stays one paragraph in the box. A text over the
  // limit keeps kMaxEntryLength - 3 characters plus the dots, so the result is exactly the limit:
  // one character too many costs four and gains three dots.
  CString entry(report);
  entry.ReplaceAll("\r", CString(" "));
  entry.ReplaceAll("\n", CString(" "));
  if (entry.GetLength() <= kMaxEntryLength) return entry;
  CString cut(entry.GetText(), kMaxEntryLength - 3);
  cut.AppendText("...");
  return cut;
}

namespace {

// The texts of one box that lists reports.
struct ReportBoxTexts {
  // `more` is used only when some reports are left out, and takes their number.
  ShellText title, intro, more, outro;
};

constexpr ReportBoxTexts kRoundSetsBox{ShellText::kRoundSetNotReadTitle, ShellText::kRoundSetNotReadIntro,
                                       ShellText::kRoundSetNotReadMore, ShellText::kRoundSetNotReadOutro};
constexpr ReportBoxTexts kPlayersCopiesBox{ShellText::kPlayersCopyNotReadTitle, ShellText::kPlayersCopyNotReadIntro,
                                           ShellText::kPlayersCopyNotReadMore, ShellText::kPlayersCopyNotReadOutro};
constexpr ReportBoxTexts kPlayersCopiesLeftOutBox{
    ShellText::kPlayersCopyLeftOutTitle, ShellText::kPlayersCopyLeftOutIntro, ShellText::kPlayersCopyNotReadMore,
    ShellText::kPlayersCopyLeftOutOutro};

// Joins the intro, the first `shown` entries, the "more" line and the outro with blank lines
// between them. With 5 reports and 3 shown, the "more" line gets 2; with all shown it is absent.
CString ReportBoxText(const ReportBoxTexts& box, const std::vector<CString>& reports, size_t shown) {
  CString text(GetShellText(box.intro).GetText());
  for (size_t i = 0; i < shown && i < reports.size(); ++i) {
    text.AppendText("\n\n");
    text.Append(BoundedEntry(reports[i]));
  }
  if (shown < reports.size()) {
    CString more(GetShellText(box.more).GetText());
    more.SubstituteInt(static_cast<int>(reports.size() - shown));
    text.AppendText("\n\n");
    text.Append(more);
  }
  text.AppendText("\n\n");
  text.AppendText(GetShellText(box.outro).GetText());
  return text;
}

size_t ReportsThatFit(const ReportBoxTexts& box, CJWindow* parent, const std::vector<CString>& reports) {
  const CString title(GetShellText(box.title).GetText());
  // A box built for the count and not opened: its height, title bar and
  // button row included, as the message box lays itself out.
  auto fits = [&](size_t shown) {
    const CJMessageBox trial(parent, title, ReportBoxText(box, reports, shown));
    return trial.GetHeight() <= parent->GetHeight();
  };
  // The full list is tried by itself because it has no "more" line, so it may fit even where one
  // entry fewer, plus that line, does not.
  if (fits(reports.size())) return reports.size();
  // The largest count that fits: more entries never make the box shorter.
  size_t low = 0, high = reports.size();
  // Halves the range while `low` is taken to fit and `high` is known not to. With 8 reports of
  // which 3 fit: 4 fails, 2 fits, 3 fits, and the result is 3. The result is 0 when not even one
  // entry fits; the box then has only the intro, the "more" line and the outro.
  while (high - low > 1) {
    const size_t middle = low + (high - low) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle;
  }
  return low;
}

// The box in front of the parent, as many reports as fit on it.
void ShowReportBox(const ReportBoxTexts& box, CJWindow* parent, const std::vector<CString>& reports) {
  if (!parent || reports.empty()) return;
  const CString text = ReportBoxText(box, reports, ReportsThatFit(box, parent, reports));
  new CJMessageBox(parent, CString(GetShellText(box.title).GetText()), text, parent);
}

}  // namespace

CString UnreadableRoundSetsText(const std::vector<CString>& reports, size_t shown) {
  return ReportBoxText(kRoundSetsBox, reports, shown);
}

size_t UnreadableRoundSetsThatFit(CJWindow* parent, const std::vector<CString>& reports) {
  return ReportsThatFit(kRoundSetsBox, parent, reports);
}

void ShowUnreadableRoundSets(CJWindow* parent) {
  // ShowReportBox checks the parent too, but its arguments are evaluated before that, so the
  // reports would be taken with no window to show them in.
  if (!parent) return;
  ShowReportBox(kRoundSetsBox, parent, TakeUnreadableRoundSetReports());
}

void ShowPlayersCopiesPassedOver(CJWindow* parent) {
  if (!parent) return;
  // Two separate lists with their own titles and intros; each opens a box only if it has reports,
  // so there may be none, one or two.
  ShowReportBox(kPlayersCopiesBox, parent, TakePlayersCopiesPassedOver());
  ShowReportBox(kPlayersCopiesLeftOutBox, parent, TakePlayersCopiesLeftOutThisStart());
}

// ---- CSelectRoundSetWindow ----

CSelectRoundSetWindow::CSelectRoundSetWindow(CJWindow* owner, CCallback* changeCallback)
    : CJDialog(owner, GetShellText(ShellText::kRoundSetSelectRoundSet)), m_ChangeCallback(changeCallback) {
  AddCloseButton();
  // The name and the tip get shell texts before the channel settings are asked for their own. The
  // address has no such text, and an empty one is handled by OpenAdditionalLevels.
  m_Name = GetShellText(ShellText::kRoundSetDownload);
  m_ToolTip = GetShellText(ShellText::kRoundSetAdditionalLevelsTip);
  CIniSection& channel = GetChannelSettings();
  channel.GetString("Additional Levels Button Name", m_Name);
  channel.GetString("Additional Levels Button Tool Tip", m_ToolTip);
  channel.GetString("Additional Levels URL", m_Address);

  m_Header = new CJHeader(this);
  m_Header->SetWidth(kListWidth);
  // The columns must keep the order of the tab-separated parts that FillList writes: name, rounds,
  // rounds open.
  m_Header->AddColumn(GetShellText(ShellText::kRoundSetColumnName).GetText(), 300, nullptr, 0, 1, 0);
  m_Header->AddColumn(GetShellText(ShellText::kRoundSetColumnRounds).GetText(), 80, nullptr, 2, 0, 1);
  m_Header->AddColumn(GetShellText(ShellText::kRoundSetColumnCompleted).GetText(), 100, nullptr, 2, 0, 1);
  m_Header->SetColumnFlag(2, false);
  m_Header->SetTotalWidth(kListWidth);
  m_Header->LayoutColumns();
  AddChild(m_Header, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_List = new CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 0, 1);
  m_List->AttachHeader(m_Header);
  // Needs m_List to exist, since it hands the rows to the list, which was built without a model.
  FillList();
  m_List->SetSize(kListWidth, kListHeight);
  AddChild(m_List, placecodes::kBelowPreviousLeft, nullptr, 0, 1, 0);

  m_Select = new CJButton(this, GetShellText(ShellText::kRoundSetSelect).GetText());
  m_Select->SetCallback(MakeCallback(this, &CSelectRoundSetWindow::Select));
  AddChild(m_Select, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_New = new CJButton(this, GetShellText(ShellText::kRoundSetNew).GetText());
  m_New->SetToolTip(GetShellText(ShellText::kRoundSetNewTip).GetText(), kToolTipMode);
  m_New->SetCallback(MakeCallback(this, &CSelectRoundSetWindow::OpenNewSetDialog));
  AddChild(m_New, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Additional = new CJButton(this, m_Name);
  // Without an address the tip is not attached to the button; pressing it shows the same text in a
  // message box.
  if (m_Address.IsNotEmpty()) m_Additional->SetToolTip(m_ToolTip.GetText(), kToolTipMode);
  m_Additional->SetCallback(MakeCallback(this, &CSelectRoundSetWindow::OpenAdditionalLevels));
  AddChild(m_Additional, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  ArrangeRow(m_Select, m_Additional, 0, false, false, -999);

  SetDefaultButton(m_Select);
  SetCancelButton(GetCloseButton());
}

CSelectRoundSetWindow::~CSelectRoundSetWindow() {
  delete m_ChangeCallback;
  // The list's model is m_Rows, a member destroyed after this body, so the list is closed while
  // its rows still exist.
  if (m_List) m_List->Close();
}

void CSelectRoundSetWindow::SetChangeCallback(CCallback* callback) {
  // The window owns its callback. Setting the same one again must not delete it, or the window
  // would keep a dangling pointer.
  if (callback == m_ChangeCallback) return;
  delete m_ChangeCallback;
  m_ChangeCallback = callback;
}

// Rebuilds the rows from the catalog and selects the current set again. It runs at construction,
// after a new set is created and after a chosen set fails to load.
void CSelectRoundSetWindow::FillList() {
  m_Rows.Clear();
  CRoundSetCatalog& sets = GetRoundSetList();
  CPlayerStats* player = GetStats().GetCurrentPlayer();
  const CString notCounted(GetShellText(ShellText::kRoundSetNotCounted).GetText());
  for (uint32_t i = 0; i < sets.GetCount(); ++i) {
    const RoundSetListing listing = ListRoundSet(sets, i);
    if (!listing.shown) continue;
    CString row;
    if (listing.rounds >= 0) {
      // The listing's count is wider than 32 bits, so it is capped before the cast. A negative
      // count means the rounds are not known, and both number columns then show the "not counted"
      // text.
      const auto rounds = static_cast<uint32_t>(std::min<int64_t>(listing.rounds, UINT32_MAX));
      const uint32_t highest =
          player ? static_cast<uint32_t>(player->GetRoundSetStats(static_cast<int32_t>(i))->m_HighestRoundCompleted)
                 : 0;
      row.Format("%s\t%u\t%u", listing.name.GetText(), rounds, RoundsOpen(highest, rounds));
    } else {
      row.Format("%s\t%s\t%s", listing.name.GetText(), notCounted.GetText(), notCounted.GetText());
    }
    // The row's value is the catalog index, since hidden sets make the two differ: with set 1 of
    // 0, 1 and 2 hidden, row 1 holds set 2.
    m_Rows.AddString(row, static_cast<int32_t>(i));
  }
  m_List->SetModel(&m_Rows, nullptr);
  // Only marks that there may be reports to show: the constructor gets here before the window is
  // on screen, so the box is left to Update.
  m_NameUnreadable = true;
  const int32_t current = m_Rows.FindValue(GetStats().GetRoundSet());
  // When the current set is not among the rows, nothing is selected here.
  if (current >= 0) m_List->SelectItem(static_cast<ListElement>(current), true);
}

void CSelectRoundSetWindow::Select() {
  const ListElement id = m_List->GetSelectedId();
  if (id == kNoListElement || id >= m_Rows.GetCount()) return;
  const int32_t set = m_Rows.GetValue(static_cast<uint32_t>(id));
  CRoundSetCatalog& sets = GetRoundSetList();
  if (set < 0 || static_cast<uint32_t>(set) >= sets.GetCount()) return;
  CStats& stats = GetStats();
  // Choosing the set already in use just closes the window; the change callback is not invoked.
  if (set == stats.GetRoundSet()) {
    RequestClose();
    return;
  }
  // The list showed the set by its head: it is read whole now. One that
  // does not read is left out (moved aside and named, as the lists do) and
  // the choice stays as it was.
  if (!sets.GetItem(set)) {
    FillList();
    return;
  }
  RequestClose();
  // The set is stored before the callback runs, so the callback can read the new choice from
  // GetStats.
  stats.SetRoundSet(set);
  if (m_ChangeCallback) m_ChangeCallback->Invoke();
}

void CSelectRoundSetWindow::OpenNewSetDialog() {
  // Modal, so this window (which the dialog refills) stays until it closes.
  OpenModal(new CNewRoundSetDialog(this, MakeCallback(this, &CSelectRoundSetWindow::FillList)), placecodes::kCentred);
}

bool CSelectRoundSetWindow::IsOpenableAddress(const CString& address) {
  for (const char* scheme : kOpenableSchemes) {
    const int length = static_cast<int>(std::char_traits<char>::length(scheme));
    if (address.GetLength() > length && address.CompareNoCaseNText(scheme, length) == 0) return true;
  }
  return false;
}

void CSelectRoundSetWindow::OpenAdditionalLevels() {
  // The scheme check comes first, so no other kind of address reaches the system shell. If the
  // check or the opening fails, the tip is shown as a message instead.
  if (IsOpenableAddress(m_Address) && OpenWithShell(m_Address.GetText())) return;
  ShowMessageBox(m_Name.GetText(), m_ToolTip.GetText());
}

void CSelectRoundSetWindow::Update(float seconds) {
  // Before the dialog's own update, which may close it.
  if (m_NameUnreadable && GetParent()) {
    // Cleared before the box is shown, so one fill leads to one attempt. Until the window has a
    // parent the flag stays set and the reports wait.
    m_NameUnreadable = false;
    ShowUnreadableRoundSets(GetRoot());
  }
  CJDialog::Update(seconds);
}

void CSelectRoundSetWindow::OnEvent(CJWindow* source, int code) {
  // Activating a row does the same as the "Select" button.
  if (source != nullptr && source == m_List && code == CJListBox::kActivatedEvent) {
    Select();
    return;
  }
  CJDialog::OnEvent(source, code);
}

// ---- CNewRoundSetDialog ----

CNewRoundSetDialog::CNewRoundSetDialog(CJWindow* parent, CCallback* createdCallback)
    : CJFrameWindow(parent, GetShellText(ShellText::kRoundSetNewRoundSet)), m_Created(createdCallback) {
  AddCloseButton();
  m_Label = new CJStaticText(this, "Name:");
  AddChild(m_Label, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_NameBox = new CJEditBox(this, kNameSizing);
  // The sizing text was only for building the box; the player starts with an empty name.
  m_NameBox->SetText(CString());
  m_NameBox->SetRefusedCharacters(kRefusedInNames);
  AddChild(m_NameBox, placecodes::kRightOfPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Save = new CJButton(this, "Save");
  AddChild(m_Save, placecodes::kBelowPreviousCentred, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_Cancel = new CJButton(this, "Cancel");
  AddChild(m_Cancel, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  ArrangeRow(m_Save, m_Cancel, 0, false, false, -999);
  BringChildToFront(m_NameBox);
}

// The dialog owns the callback it was given, whether or not it was ever invoked.
CNewRoundSetDialog::~CNewRoundSetDialog() { delete m_Created; }

// Checks the trimmed name and creates the set's file. Each refusal returns false and leaves the
// dialog open with the typed text, so the player can correct it.
bool CNewRoundSetDialog::Save() {
  CString name = m_NameBox->GetTextString();
  name.TrimLeft();
  name.TrimRight();
  CString path;
  path.SetPathWithExtension(kRoundsFolder, name.GetText(), kRoundSetSuffix);
  // The folder has to exist before the file can be created in it.
  CreateFolder(kRoundsFolder, 0);
  // A folder of the same name also blocks the path, so both kinds are looked for.
  if (FileExists(path.GetText(), 0) || FolderExists(path.GetText(), FILE_DISK_ONLY)) {
    ShowMessageBox(GetShellText(ShellText::kRoundSetError).GetText(),
                   GetShellText(ShellText::kRoundSetExists).GetText());
    return false;
  }
  if (name.IsEmpty()) {
    ShowMessageBox(GetShellText(ShellText::kRoundSetError).GetText(),
                   GetShellText(ShellText::kRoundSetNoName).GetText());
    return false;
  }
  // A pasted name passes the typing filter: it is checked whole here.
  if (!IsValidRoundSetName(name)) {
    ShowMessageBox(GetShellText(ShellText::kRoundSetError).GetText(),
                   GetShellText(ShellText::kRoundSetBadName).GetText());
    return false;
  }
  // A failed creation shows no message from here; the dialog stays open and the list is not
  // refilled.
  if (!CreateUserRoundSetFile(path)) return false;
  if (m_Created) m_Created->Invoke();
  RequestClose();
  return true;
}

bool CNewRoundSetDialog::OnKey(int key) {
  // The base window gets the key first, so Enter and Escape act on the dialog only when nothing
  // there has used them. Enter counts as handled even if Save refuses the name.
  if (CJWindow::OnKey(key)) return true;
  if (key == windowkeys::kEnter) {
    Save();
    return true;
  }
  if (key == windowkeys::kEscape) {
    RequestClose();
    return true;
  }
  return false;
}

void CNewRoundSetDialog::OnEvent(CJWindow* source, int code) {
  // Code 0 is the event of a pressed button. Other codes and sources, the frame's close button
  // among them, go on to the base class.
  if (source != nullptr && code == 0) {
    if (source == m_Save) {
      Save();
      return;
    }
    if (source == m_Cancel) {
      RequestClose();
      return;
    }
  }
  CJFrameWindow::OnEvent(source, code);
}
