// Message boxes under a real root window: the size and layout that follow
// from the text, wrapping at 500 pixels, the row of added buttons, the
// order of a button's action and the box's close, Enter and Escape, and
// modality through ShowMessageBox.
#include "ui/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/ui/dialogs/dialog_fixture.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/dialog.h"

namespace {

using dialogtest::Log;
using dialogtest::LogCallback;

constexpr int32_t kMargin = 8;   // font height / 5 x 4
constexpr int32_t kSpacing = 8;  // the same
constexpr int32_t kTitle = 20;   // the title area: 10 + 8 + 2
constexpr int32_t kGlyph = 6;

// A box that notes its close request and its deletion.
class LoggedBox : public CJMessageBox {
 public:
  LoggedBox(const char* title, const char* text, CJWindow* openOn, Log* log, CCallback* okCallback = nullptr)
      : CJMessageBox(openOn, CString(title), CString(text), openOn, nullptr, okCallback), m_Log(log) {}
  ~LoggedBox() override { m_Log->push_back("box deleted"); }
  void RequestClose() override {
    m_Log->push_back("close requested");
    CJMessageBox::RequestClose();
  }

 private:
  Log* m_Log;
};

// Notes, when run, whether the box is still on the root.
class PresenceCallback : public CCallback {
 public:
  PresenceCallback(Log* log, CJWindow* root) : m_Log(log), m_Root(root) {}
  void Invoke() override {
    bool present = false;
    for (CJWindow* child = m_Root->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
      present |= dynamic_cast<CJMessageBox*>(child) != nullptr;
    m_Log->push_back(present ? "action, box open" : "action, box gone");
  }

 private:
  Log* m_Log;
  CJWindow* m_Root;
};

// n words "abcd" between blanks: 5n - 1 characters, 6 pixels each.
std::string Words(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += i == 0 ? "abcd" : " abcd";
  return text;
}

using MessageBoxTest = dialogtest::DialogTest;

TEST_F(MessageBoxTest, TheBoxIsSizedAndLaidOutFromItsText) {
  auto* box = new CJMessageBox(root, CString("Note"), CString("Saved the round."));
  EXPECT_TRUE(box->IsModal());
  EXPECT_STREQ(box->GetText(), "Note");
  CJStaticText* label = box->GetLabel();
  CJButton* ok = box->GetOkButton();
  ASSERT_NE(label, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_STREQ(label->GetText(), "Saved the round.");
  EXPECT_STREQ(ok->GetText(), "OK");
  EXPECT_EQ(ok->GetAcceleratorKey(), windowkeys::kEnter);

  // The label at the top left of the client area, OK centred below it, the
  // box just big enough for both.
  const Rect l = label->GetRect();
  const Rect b = ok->GetRect();
  EXPECT_EQ(l.left, kMargin);
  EXPECT_EQ(l.top, kTitle + kMargin);
  EXPECT_GE(l.Width(), 16 * kGlyph);
  EXPECT_EQ(b.top, l.bottom + kSpacing);
  EXPECT_EQ(b.left, (box->GetWidth() - b.Width()) / 2);
  EXPECT_EQ(box->GetWidth(), l.right + kMargin);
  EXPECT_EQ(box->GetHeight(), b.bottom + kMargin);

  // A longer text makes a wider box; the own button text is used.
  auto* wide = new CJMessageBox(root, CString("Note"), CString(Words(10).c_str()), nullptr, "Cancel");
  EXPECT_STREQ(wide->GetOkButton()->GetText(), "Cancel");
  EXPECT_EQ(wide->GetWidth() - box->GetWidth(), 49 * kGlyph - 16 * kGlyph);
  delete wide;

  // An ampersand in the message is text, not an accelerator mark.
  auto* named = new CJMessageBox(root, CString("Note"), CString("Saved Tom & Jerry."));
  EXPECT_STREQ(named->GetLabel()->GetText(), "Saved Tom & Jerry.");
  EXPECT_EQ(named->GetLabel()->GetAcceleratorKey(), 0);
  EXPECT_EQ(named->GetWidth() - box->GetWidth(), 2 * kGlyph);
  delete named;
  delete box;
}

TEST_F(MessageBoxTest, TextsWiderThan500PixelsAreWrappedTo500) {
  struct Case {
    int words;
    std::string shown;
  } cases[] = {
      {16, Words(16)},                                       // 474 pixels: one line
      {17, Words(16) + "\nabcd"},                            // 504 pixels: wrapped
      {34, Words(16) + "\n" + Words(16) + "\n" + Words(2)},  // about 1000 pixels
  };
  for (const Case& c : cases) {
    auto* box = new CJMessageBox(root, CString("Note"), CString(Words(c.words).c_str()));
    EXPECT_EQ(std::string(box->GetLabel()->GetText()), c.shown) << c.words;
    EXPECT_LT(box->GetLabel()->GetWidth(), 500 + 2 * kMargin) << c.words;
    // The box grows with the label's lines.
    EXPECT_EQ(box->GetOkButton()->GetRect().top, box->GetLabel()->GetRect().bottom + kSpacing);
    EXPECT_EQ(box->GetHeight(), box->GetOkButton()->GetRect().bottom + kMargin);
    delete box;
  }
}

TEST_F(MessageBoxTest, AddedButtonsStandWithOkInOneCentredBottomRowOfEqualWidths) {
  // Built first, then opened (the box takes the focus and its child list
  // turns), then the buttons added, as callers do; and a short text whose
  // box is narrower than the row.
  struct Case {
    const char* text;
    bool openFirst;
  } cases[] = {{"Folder does not exist.  Would you like to create a new folder?", false},
               {"Folder does not exist.  Would you like to create a new folder?", true},
               {"Hi", true}};
  for (const Case& c : cases) {
    auto* box = new CJMessageBox(root, CString("Error"), CString(c.text), c.openFirst ? root : nullptr, "Cancel");
    const Rect labelBefore = box->GetLabel()->GetRect();
    CJButton* create = box->AddButton("Create Folder", new LogCallback(&log, "create"));
    CJButton* no = box->AddButton("No", nullptr);
    CJButton* row[] = {box->GetOkButton(), create, no};

    const int32_t width = row[0]->GetWidth();
    EXPECT_GE(width, 13 * kGlyph) << c.text;  // the widest text's
    const int32_t height = row[0]->GetHeight();
    for (int i = 0; i < 3; ++i) {
      const Rect r = row[i]->GetRect();
      EXPECT_EQ(r.Width(), width) << c.text << " " << i;
      EXPECT_EQ(r.bottom, box->GetHeight() - kMargin) << c.text << " " << i;
      EXPECT_EQ(r.Height(), height);
      if (i > 0) {
        EXPECT_EQ(r.left, row[i - 1]->GetRect().right + kSpacing) << c.text << " " << i;
      }
    }
    const int32_t leftGap = row[0]->GetRect().left;
    const int32_t rightGap = box->GetWidth() - row[2]->GetRect().right;
    EXPECT_LE(std::abs(leftGap - rightGap), 1) << c.text;
    EXPECT_GE(leftGap, kMargin) << c.text;
    // The label stays where it was, out of the row.
    EXPECT_EQ(box->GetLabel()->GetRect(), labelBefore) << c.text;
    delete box;
  }
}

TEST_F(MessageBoxTest, AnAddedButtonRunsItsActionBeforeTheBoxAsksToClose) {
  auto* box = new LoggedBox("Error", "Folder does not exist.", root, &log);
  box->AddButton("Create Folder", new PresenceCallback(&log, root));
  Click(box->FindChildByText("Create Folder"));
  EXPECT_EQ(log, (Log{"action, box open", "close requested", "box deleted"}));
  EXPECT_EQ(RootChildren(), Log{});

  // Without an action the button closes the box at once.
  log.clear();
  box = new LoggedBox("Error", "Folder does not exist.", root, &log);
  box->AddButton("Later", nullptr);
  Click(box->FindChildByText("Later"));
  EXPECT_EQ(log, Log{"box deleted"});
  EXPECT_EQ(RootChildren(), Log{});
}

TEST_F(MessageBoxTest, EnterPressesOkAndEscapeAlwaysClosesWithoutTheOkAction) {
  struct Case {
    bool okAction;
    int key;
    Log heard;
  } cases[] = {
      {false, windowkeys::kEnter, {"box deleted"}},
      {false, windowkeys::kEscape, {"box deleted"}},
      // OK's own action is all its press does.
      {true, windowkeys::kEnter, {"ok"}},
      {true, windowkeys::kEscape, {"box deleted"}},
  };
  for (const Case& c : cases) {
    log.clear();
    auto* box = new LoggedBox("Note", "Saved.", root, &log, c.okAction ? new LogCallback(&log, "ok") : nullptr);
    EXPECT_TRUE(root->OnKey(c.key)) << c.key;
    EXPECT_EQ(log, c.heard) << c.okAction << " " << c.key;
    if (RootChildren() != Log{}) {
      EXPECT_FALSE(box->OnKey('x'));
      box->Close();
    }
  }
}

TEST_F(MessageBoxTest, ShowMessageBoxOpensAModalBoxThatHidesEverythingBehindIt) {
  auto* dialog = new CJDialog(root, "Options");
  auto* apply = new CJButton(dialog, "Apply");
  apply->SetCallback(new LogCallback(&log, "apply"));
  dialog->AddChild(apply, 1, nullptr, kPlaceDefault, kPlaceDefault, 0);
  dialog->SetDefaultButton(apply);
  root->AddChildOnTop(dialog, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  dialog->SetRectXYWH(0, 0, 200, 100);

  dialog->ShowMessageBox("Error", "You must specify a file name.");
  auto* box = dynamic_cast<CJMessageBox*>(root->GetFirstChild());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(RootChildren(), (Log{"Error", "Options"}));
  EXPECT_TRUE(box->IsModal());
  EXPECT_TRUE(box->HasFocus());
  EXPECT_FALSE(dialog->HasFocus());
  EXPECT_EQ(box->GetRect().left, (640 - box->GetWidth()) / 2);
  EXPECT_EQ(box->GetRect().top, (480 - box->GetHeight()) / 2);
  Rect overlap = apply->GetAbsoluteRect();
  ASSERT_FALSE(IntersectRect(&box->GetAbsoluteRect(), &overlap));

  // Neither the mouse nor the keys reach the dialog behind.
  Click(apply);
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(root->GetFirstChild(), box);
  EXPECT_TRUE(root->OnKey(windowkeys::kEnter));  // OK closes the box
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(RootChildren(), Log{"Options"});

  // With the box gone the dialog answers again.
  Click(apply);
  EXPECT_EQ(log, Log{"apply"});

  // A window without a parent opens the box on itself; the box of the
  // second form opens on its parent at once.
  CJWindow lone(nullptr, "lone");
  lone.SetRectXYWH(0, 0, 300, 200);
  lone.ShowMessageBox("Note", "Alone.");
  auto* own = dynamic_cast<CJMessageBox*>(lone.GetFirstChild());
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->IsModal());

  auto* direct = new CJMessageBox("Error", "Can not create file.", root);
  EXPECT_EQ(root->GetFirstChild(), direct);
  EXPECT_TRUE(direct->IsModal());
  EXPECT_STREQ(direct->GetLabel()->GetText(), "Can not create file.");
}

}  // namespace
