// The save-file dialog: its rows, the checks of the typed location and
// name, the offer to create a missing folder, and the callback that writes
// the file.
#include "ui/dialogs/save_dialog.h"

#include "foundation/files/disk.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/messages/callback.h"
#include "foundation/text/localization.h"
#include "objects/object_files/new_asset_file_info.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/ui_context.h"

namespace {

// Characters no file or folder name may hold; the name box also refuses
// the folder separator.
constexpr char kRefusedInLocation[] = "\\:;*?\"><|";
constexpr char kRefusedInName[] = "/\\:;*?\"><|";

constexpr char kWideSample[] = "123456789012345678901234567890";
constexpr char kNarrowSample[] = "1234567890";


// The text with tabs, blanks, carriage returns and line feeds cut from
// both ends.
CString Trimmed(CString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

// Whether the text names a file or folder of its own: not empty, not "."
// or "..", and without a folder separator.
bool IsPlainPart(const CString& part) {
  if (part.IsEmpty() || part.CompareNoCaseText(".") == 0 || part.CompareNoCaseText("..") == 0) return false;
  return part.FindChar('/') < 0 && part.FindChar('\\') < 0;
}

// Whether the location stays below the base folder: empty (the base folder
// itself), or plain parts joined by "/" (no leading "/", no empty part as
// in "a//b" or "a/", no "." or "..").
bool IsRelativeLocation(const CString& location) {
  if (location.IsEmpty()) return true;
  int start = 0;
  const int length = location.GetLength();
  while (start <= length) {
    int end = location.FindChar('/', start);
    if (end < 0) end = length;
    if (!IsPlainPart(location.Mid(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

void PlayErrorSound() {
  CPlaySoundMessage sound(CString("Player Error.wav"));
  BroadcastMessage(sound);
}

// The parts joined by "/", without a separator after an empty part or one
// that ends with "/" already.
CString JoinPath(const CString& folder, const CString& part) {
  CString path = folder;
  path.AppendPath(part);
  return path;
}

}  // namespace

// ---- Construction ----

CSaveFileDialog::CSaveFileDialog(CJWindow* parent, CNewAssetFileInfo* record, CCallback* callback)
    : CJFrameWindow(parent, record->m_Title), m_Record(record), m_Callback(callback) {
  AddCloseButton();

  m_LocationLabel = new CJStaticText(this, UiLiteral(UiText::kLocation).GetText());
  AddChild(m_LocationLabel, placecodes::kTopLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_LocationBox = new CJEditBox(this, kWideSample);
  m_LocationBox->SetText(record->m_Location);
  m_LocationBox->SetRefusedCharacters(kRefusedInLocation);
  AddChild(m_LocationBox, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_NameLabel = new CJStaticText(this, UiLiteral(UiText::kName).GetText());
  AddChild(m_NameLabel, placecodes::kBelowGivenRight, m_LocationLabel, kPlaceDefault, kPlaceDefault, 0);
  m_NameBox = new CJEditBox(this, kWideSample);
  m_NameBox->SetText(record->m_Name);
  m_NameBox->SetRefusedCharacters(kRefusedInName);
  AddChild(m_NameBox, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);

  m_ExtensionLabel = new CJStaticText(this, UiLiteral(UiText::kExtension).GetText());
  AddChild(m_ExtensionLabel, placecodes::kBelowGivenRight, m_NameLabel, kPlaceDefault, kPlaceDefault, 0);
  m_ExtensionBox = new CJEditBox(this, kNarrowSample);
  m_ExtensionBox->SetText(record->m_Extension);
  m_ExtensionBox->SetEnabled(false);
  AddChild(m_ExtensionBox, placecodes::kRightOfPreviousTop, nullptr, kPlaceDefault, kPlaceDefault, 0);
  m_LastLabel = m_ExtensionLabel;

  m_SaveButton = new CJButton(this, UiLiteral(UiText::kSave).GetText());
  AddChild(m_SaveButton, placecodes::kRightOfGivenTop, m_NameBox, kPlaceDefault, kPlaceDefault, 0);
  m_CancelButton = new CJButton(this, UiLiteral(UiText::kCancel).GetText());
  AddChild(m_CancelButton, placecodes::kBelowPreviousLeft, nullptr, kPlaceDefault, kPlaceDefault, 0);
  EqualizeSizes(m_SaveButton, m_CancelButton, 0);

  // The location box reaches across to the right margin, over the column
  // of the buttons.
  const Rect box = m_LocationBox->GetRect();
  const int32_t right = GetWidth() - GetMargin();
  if (right > box.right) m_LocationBox->SetWidth(right - box.left);

  BringChildToFront(m_NameBox);
}

CSaveFileDialog::~CSaveFileDialog() { delete m_Callback; }

void CSaveFileDialog::SetCallback(CCallback* callback) {
  if (callback == m_Callback) return;
  delete m_Callback;
  m_Callback = callback;
}

// ---- Operations ----

void CSaveFileDialog::ReadFields() {
  m_Record->m_Location = Trimmed(m_LocationBox->GetTextString());
  m_Record->m_Name = Trimmed(m_NameBox->GetTextString());
  m_Record->m_Extension = m_ExtensionBox->GetTextString();
}

void CSaveFileDialog::Accept() {
  ReadFields();
  CNewAssetFileInfo* record = m_Record;
  // An empty location means the base folder itself: the path then starts
  // with the name, so the catalog's item name has no leading "/".
  record->m_Path = JoinPath(record->m_Location, record->m_Name);
  record->m_Path.Append(record->m_Extension);

  if (record->m_Name.IsEmpty()) {
    ShowError(UiLiteral(UiText::kNoName).GetText());
    return;
  }
  // A name or location that would leave the base folder (or name no file)
  // is refused before anything is looked at or made.
  if (!IsPlainPart(record->m_Name) || !IsRelativeLocation(record->m_Location)) {
    PlayErrorSound();
    return;
  }
  if (FileExists(JoinPath(record->m_BaseFolder, record->m_Path).GetText(), 0)) {
    ShowError(UiLiteral(UiText::kFileExists).GetText());
    return;
  }
  if (!FolderExists(JoinPath(record->m_BaseFolder, record->m_Location).GetText(), 0)) {
    AskToCreateFolder(record->m_Location);
    return;
  }
  if (m_Callback != nullptr) m_Callback->Invoke();
  TryClose();
}

void CSaveFileDialog::CreateFolderAndAccept() {
  if (!IsRelativeLocation(m_Record->m_Location)) {
    PlayErrorSound();
    return;
  }
  const CString folder = JoinPath(m_Record->m_BaseFolder, m_Record->m_Location);
  if (!CreateFolder(folder.GetText(), 0)) {
    ShowError(UiLiteral(UiText::kFolderFailed).GetText());
    return;
  }
  Accept();
}

void CSaveFileDialog::ShowError(const char* text) { ShowMessageBox(UiLiteral(UiText::kError).GetText(), text); }

void CSaveFileDialog::AskToCreateFolder(const CString& location) {
  CString text = UiLiteral(UiText::kNoFolder);
  text.AppendText(" \"");
  text.Append(location);
  text.AppendText("\"");
  // The box's own button only closes it; "Create Folder" makes the folder
  // and accepts again.
  auto* box = new CJMessageBox(this, UiLiteral(UiText::kError), text, nullptr,
                               UiLiteral(UiText::kCancel).GetText(), nullptr);
  box->AddButton(UiLiteral(UiText::kCreateFolder).GetText(),
                 MakeCallback(this, &CSaveFileDialog::CreateFolderAndAccept));
  OpenModal(box, placecodes::kCentred);
}

// ---- Overrides ----

bool CSaveFileDialog::OnKey(int key) {
  if (CJFrameWindow::OnKey(key)) return true;
  switch (key) {
    case windowkeys::kEnter:
      Accept();
      return true;
    case windowkeys::kEscape:
      TryClose();
      return true;
    default:
      return false;
  }
}

void CSaveFileDialog::OnEvent(CJWindow* source, int code) {
  if (code == 0 && source != nullptr) {
    if (source == m_CancelButton) {
      TryClose();
      return;
    }
    if (source == m_SaveButton) {
      Accept();
      return;
    }
  }
  CJFrameWindow::OnEvent(source, code);
}
