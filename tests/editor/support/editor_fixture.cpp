/*
 * Gives each property-window test a root window over a zeroed frame and lets it drive the current
 * property window through keys and row lookups. SetUp registers the classes and resets window
 * globals and input devices before it sets the default font and builds the root. A test then makes
 * objects, opens a window on that root and finds its rows through Current(). TearDown takes the
 * windows down before the objects they show.
 */
#include "tests/editor/support/editor_fixture.h"

#include "app/input/keyboard.h"
#include "blit/blit_types.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/fonts/font.h"
#include "platform/desktop/clipboard.h"
#include "tests/ui/support/screen_root_test.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/edit_box.h"
#include "ui/controls/text_controls/number_edit.h"

namespace editortest {

constexpr int kLeftShiftScanCode = 42;

void EditorTest::SetUp() {
  // The test's world holds the blit types and every layer's classes; the
  // fixture's classes go into it here.
  RegisterEditTestClasses();
  BuildBlendTables();
  // The font was made before the fixture set the blit type it draws with.
  font->SetBlitTypeIndex(kBlitTypeTransparentMask);
  CJWindow::ResetGlobals();
  windowtest::ResetInputDevices();
  SetScreenBitDepth(16);
  frame.Create(640, 480, 16);
  frame.FillBytes(0);
  CJWindow::SetDefaultFont(font.get());
  root = new CScreenWindow(&frame, font.get());
  EditTestItems().Reset({"Apple", "Fruit/Banana", "Fruit/Cherry"});
  ClearClipboard();
  CPropertyWindow::GetHistory().Clear();
}

void EditorTest::TearDown() {
  delete root;
  root = nullptr;
  // The history names the objects about to go.
  CPropertyWindow::GetHistory().Clear();
  // The objects go last, once the root with its windows and the history are done with them; freed
  // earlier, they would leave dangling pointers in both.
  kept.clear();
  windowtest::ResetInputDevices();
  CJWindow::ResetGlobals();
  ClearClipboard();
}

CPropertyWindow* EditorTest::Open(CObject* object) { return CPropertyWindow::Open(root, object, object); }

void EditorTest::Step() { root->Update(1.0f / 60.0f); }

// Returns the first row whose label matches exactly, colon included: "Count:" does not match
// "Count". Rows without a label are passed over. A miss is a non-fatal failure, so the test runs
// on and the caller may get null.
CPropertyEditor* EditorTest::Row(const std::string& label) {
  CPropertyWindow* window = Current();
  if (window == nullptr) {
    ADD_FAILURE() << "no property window";
    return nullptr;
  }
  for (int i = 0; i < window->GetRowCount(); ++i) {
    CPropertyEditor* row = window->GetRow(i);
    if (row->GetLabel() != nullptr && label == row->GetLabel()->GetText()) return row;
  }
  ADD_FAILURE() << "no row labelled \"" << label << "\"";
  return nullptr;
}

std::vector<std::string> EditorTest::Labels(int page) {
  std::vector<std::string> labels;
  CPropertyWindow* window = Current();
  if (window == nullptr || page >= window->GetPageCount()) return labels;
  const CPropertyPageRecord& record = window->GetPageRecord(page);
  std::vector<CJWindow*> found;
  for (int i = 0; i < window->GetRowCount(); ++i) {
    CJWindow* label = window->GetRow(i)->GetLabel();
    if (label != nullptr && label->GetParent() == record.page) found.push_back(label);
  }
  // Row order need not be screen order, so the labels are sorted by their top edge; equal tops
  // keep row order.
  std::stable_sort(found.begin(), found.end(),
                   [](CJWindow* a, CJWindow* b) { return a->GetRect().top < b->GetRect().top; });
  for (CJWindow* label : found) labels.push_back(label->GetText());
  return labels;
}

void EditorTest::Type(CJEditBox* box, const std::string& text) {
  // With the whole text selected, the first key replaces it. An empty text sends no keys and
  // leaves the old one selected.
  box->SetSelection(0, static_cast<int32_t>(box->GetTextString().GetLength()));
  for (char c : text) box->OnKey(static_cast<unsigned char>(c));
}

void EditorTest::Type(CJNumberEdit* field, const std::string& text) { Type(field->GetEditBox(), text); }

void EditorTest::ClearClipboard() { platform::ClipboardPut("Nothing Here", ""); }

void EditorTest::HoldShift(bool held) {
  CKeyboard& keyboard = GetKeyboard();
  if (held) {
    keyboard.OnKeyDown(kLeftShiftScanCode);
  } else {
    // Let go in a step of its own: the next action no longer counts it.
    keyboard.OnKeyUp(kLeftShiftScanCode);
    keyboard.EndInputStep();
  }
}

}  // namespace editortest
