// Dialogs under a real root window: Enter, Escape, key 250 and the arrows,
// sub-dialog chains walked back, replaced and forgotten, and the picture
// window.
#include "ui/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/proxies/proxy_frame.h"
#include "tests/ui/dialogs/dialog_fixture.h"
#include "ui/callback_kinds.h"
#include "ui/controls/button.h"
#include "ui/controls/text_controls/edit_box.h"

namespace {

using dialogtest::Log;
using dialogtest::LogCallback;

// A dialog that notes its deletion.
class CountedDialog : public CJDialog {
 public:
  CountedDialog(CJWindow* parent, const char* text, Log* log) : CJDialog(parent, text), m_Log(log) {}
  ~CountedDialog() override { m_Log->push_back(std::string("deleted ") + GetText()); }

 private:
  Log* m_Log;
};

// A tab stop that takes its accelerator (as a child that acts on Enter
// does).
class AcceleratorTaker : public CJWindow {
 public:
  AcceleratorTaker(CJWindow* parent, Log* log) : CJWindow(parent, "taker"), m_Log(log) {
    SetTabStop(true);
    SetSize(40, 12);
  }
  bool OnAccelerator() override {
    m_Log->push_back("taker");
    return true;
  }

 private:
  Log* m_Log;
};

class DialogKeysTest : public dialogtest::DialogTest {
 protected:
  // "Options": an edit box, the taker, OK (default) and Cancel, opened on
  // the root.
  CJDialog* MakeOptions(bool withDefault, bool withCancel) {
    auto* dialog = new CJDialog(root, "Options");
    edit = new CJEditBox(dialog, "name");
    dialog->AddChild(edit, 1, nullptr, kPlaceDefault, kPlaceDefault, 0);
    taker = new AcceleratorTaker(dialog, &log);
    dialog->AddChild(taker, 9, nullptr, kPlaceDefault, kPlaceDefault, 0);
    ok = new CJButton(dialog, "OK");
    ok->SetCallback(new LogCallback(&log, "ok"));
    dialog->AddChild(ok, 9, nullptr, kPlaceDefault, kPlaceDefault, 0);
    cancel = new CJButton(dialog, "Cancel");
    cancel->SetCallback(new LogCallback(&log, "cancel"));
    dialog->AddChild(cancel, 13, ok, kPlaceDefault, kPlaceDefault, 0);
    if (withDefault) dialog->SetDefaultButton(ok);
    if (withCancel) dialog->SetCancelButton(cancel);
    root->AddChildOnTop(dialog, 6, nullptr, kPlaceDefault, kPlaceDefault, 0);
    return dialog;
  }

  CJEditBox* edit = nullptr;
  AcceleratorTaker* taker = nullptr;
  CJButton* ok = nullptr;
  CJButton* cancel = nullptr;
};

TEST_F(DialogKeysTest, EnterEscapeAndKey250ReachTheDefaultAndCancelButtons) {
  enum Focus { kEdit, kTaker, kCancel };
  struct Case {
    bool withDefault;
    bool withCancel;
    Focus focus;
    int key;
    bool taken;
    Log heard;
  } cases[] = {
      // Enter on a field that ignores it presses the default button.
      {true, true, kEdit, windowkeys::kEnter, true, {"ok"}},
      // A focused child that acts on its accelerator keeps Enter.
      {true, true, kTaker, windowkeys::kEnter, true, {"taker"}},
      // Enter on a focused button presses that button.
      {true, true, kCancel, windowkeys::kEnter, true, {"cancel"}},
      // Key 250 goes to the default button whatever has the focus.
      {true, true, kTaker, kDialogDefaultKey, true, {"ok"}},
      {true, true, kEdit, windowkeys::kEscape, true, {"cancel"}},
      // Without the buttons the keys are not taken.
      {false, true, kEdit, windowkeys::kEnter, false, {}},
      {false, true, kCancel, kDialogDefaultKey, false, {}},
      {false, true, kTaker, windowkeys::kEnter, true, {"taker"}},
      {true, false, kEdit, windowkeys::kEscape, false, {}},
      {true, true, kCancel, 'q', false, {}},
  };
  for (const Case& c : cases) {
    CJDialog* dialog = MakeOptions(c.withDefault, c.withCancel);
    ASSERT_TRUE(dialog->HasFocus());
    CJWindow* focus = c.focus == kEdit    ? static_cast<CJWindow*>(edit)
                      : c.focus == kTaker ? static_cast<CJWindow*>(taker)
                                          : cancel;
    dialog->BringChildToFront(focus);
    ASSERT_TRUE(focus->HasFocus());
    log.clear();
    // The dialog's own answer: the root would offer a key it leaves to the
    // application's commands.
    EXPECT_EQ(dialog->OnKey(c.key), c.taken) << c.key << " focus " << c.focus;
    EXPECT_EQ(log, c.heard) << c.key << " focus " << c.focus;
    dialog->Close();
  }
}

TEST_F(DialogKeysTest, ArrowsWalkTheTabStopsAndARemovedButtonIsForgotten) {
  CJDialog* dialog = MakeOptions(true, true);
  dialog->BringChildToFront(edit);
  CJWindow::SetKeyboardNavigation(false);

  EXPECT_TRUE(root->OnKey(windowkeys::kDown));
  EXPECT_EQ(dialog->GetFirstChild(), taker);
  EXPECT_TRUE(CJWindow::GetKeyboardNavigation());
  EXPECT_TRUE(root->OnKey(windowkeys::kRight));
  EXPECT_EQ(dialog->GetFirstChild(), ok);
  EXPECT_TRUE(root->OnKey(windowkeys::kUp));
  EXPECT_EQ(dialog->GetFirstChild(), taker);
  EXPECT_TRUE(root->OnKey(windowkeys::kLeft));
  EXPECT_EQ(dialog->GetFirstChild(), edit);
  // Round the back: the previous tab stop of the first is the last.
  EXPECT_TRUE(root->OnKey(windowkeys::kUp));
  EXPECT_EQ(dialog->GetFirstChild(), cancel);

  // The buttons die with their own close; the dialog then no longer takes
  // Enter or Escape.
  ok->Close();
  cancel->Close();
  EXPECT_EQ(dialog->GetDefaultButton(), nullptr);
  EXPECT_EQ(dialog->GetCancelButton(), nullptr);
  dialog->BringChildToFront(edit);
  log.clear();
  EXPECT_FALSE(root->OnKey(windowkeys::kEnter));
  EXPECT_FALSE(root->OnKey(windowkeys::kEscape));
  EXPECT_EQ(log, Log{});
}

TEST_F(DialogKeysTest, TheDefaultButtonMayCloseTheDialogFromATypedEnter) {
  CJDialog* dialog = MakeOptions(true, true);
  ok->SetCallback(new CMethodCallback<CJWindow>(dialog, &CJWindow::Close));
  dialog->BringChildToFront(edit);
  // Typed on the keyboard, through the root's update.
  GetKeyboard().PutCharacter(windowkeys::kEnter);
  Step();
  EXPECT_EQ(root->GetFirstChild(), nullptr);
}

class DialogChainTest : public dialogtest::DialogTest {
 protected:
  CountedDialog* Open(const char* text, Rect rect) {
    auto* dialog = new CountedDialog(root, text, &log);
    root->AddChildOnTop(dialog, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
    dialog->SetRect(rect);
    return dialog;
  }
  CountedDialog* Make(const char* text, int32_t w, int32_t h) {
    auto* dialog = new CountedDialog(root, text, &log);
    dialog->SetSize(w, h);
    return dialog;
  }
};

TEST_F(DialogChainTest, ASubDialogTakesTheOwnersPlaceAndClosingItBringsTheOwnerBack) {
  const Rect home{30, 40, 230, 140};
  CountedDialog* menu = Open("Menu", home);
  menu->SetModal(true);
  CountedDialog* options = Make("Options", 100, 60);

  // A dialog that was given a hidden owner while detached drops it when it
  // is opened as a sub-dialog.
  CountedDialog* stray = Make("Stray", 50, 50);
  stray->OpenSubDialog(options, true);
  EXPECT_EQ(options->GetHiddenOwner(), stray);
  EXPECT_EQ(options->GetParent(), nullptr);

  menu->OpenSubDialog(options, true);
  EXPECT_EQ(log, Log{"deleted Stray"});
  EXPECT_EQ(RootChildren(), Log{"Options"});
  EXPECT_EQ(menu->GetParent(), nullptr);
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(options->GetHiddenOwner(), menu);
  EXPECT_EQ(options->GetOwnerRect(), home);
  EXPECT_TRUE(options->IsModal());
  EXPECT_TRUE(options->HasFocus());
  EXPECT_EQ(options->GetRect(), (Rect{270, 210, 370, 270}));  // centred on the root

  // Not centred: the sub-dialog keeps its own rectangle.
  CountedDialog* sound = Make("Sound", 80, 40);
  sound->MoveTo(5, 6);
  options->OpenSubDialog(sound, false);
  EXPECT_EQ(sound->GetRect(), (Rect{5, 6, 85, 46}));

  // Walking back: each close re-attaches the one before at its old place.
  log.clear();
  sound->RequestClose();
  Step();
  EXPECT_EQ(log, Log{"deleted Sound"});
  EXPECT_EQ(RootChildren(), Log{"Options"});
  EXPECT_TRUE(options->IsVisible());
  EXPECT_EQ(options->GetRect(), (Rect{270, 210, 370, 270}));

  options->RequestClose();
  Step();
  EXPECT_EQ(log, (Log{"deleted Sound", "deleted Options"}));
  EXPECT_EQ(RootChildren(), Log{"Menu"});
  EXPECT_TRUE(menu->IsVisible());
  EXPECT_TRUE(menu->HasFocus());
  EXPECT_EQ(menu->GetRect(), home);
  EXPECT_EQ(menu->GetAbsoluteRect(), home);
}

TEST_F(DialogChainTest, ReplaceWithHandsTheOwnerOverSoClosingReturnsToTheFirstDialog) {
  const Rect home{10, 20, 110, 70};
  CountedDialog* menu = Open("Menu", home);
  CountedDialog* first = Make("First", 60, 30);
  menu->OpenSubDialog(first, true);
  CountedDialog* second = Make("Second", 70, 30);
  second->MoveTo(200, 100);
  first->ReplaceWith(second, false);

  EXPECT_EQ(log, Log{"deleted First"});
  EXPECT_EQ(RootChildren(), Log{"Second"});
  EXPECT_EQ(second->GetHiddenOwner(), menu);
  EXPECT_EQ(second->GetOwnerRect(), home);
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_EQ(second->GetRect(), (Rect{200, 100, 270, 130}));

  // A top dialog replaced hands over nothing.
  CountedDialog* third = Make("Third", 40, 20);
  second->OpenSubDialog(third, true);
  CountedDialog* fourth = Make("Fourth", 40, 20);
  third->ReplaceWith(fourth, true);
  EXPECT_EQ(fourth->GetHiddenOwner(), second);

  log.clear();
  fourth->RequestClose();
  Step();
  second->RequestClose();
  Step();
  EXPECT_EQ(log, (Log{"deleted Fourth", "deleted Second"}));
  EXPECT_EQ(RootChildren(), Log{"Menu"});
  EXPECT_TRUE(menu->IsVisible());
  EXPECT_EQ(menu->GetRect(), home);
}

TEST_F(DialogChainTest, ForgetReturnWindowDeletesTheHiddenChainSoClosingShowsNothing) {
  CountedDialog* menu = Open("Menu", Rect{0, 0, 100, 100});
  CountedDialog* options = Make("Options", 50, 50);
  menu->OpenSubDialog(options, true);
  CountedDialog* sound = Make("Sound", 50, 50);
  options->OpenSubDialog(sound, true);

  sound->ForgetReturnWindow();
  EXPECT_EQ(log, (Log{"deleted Menu", "deleted Options"}));
  EXPECT_EQ(sound->GetHiddenOwner(), nullptr);
  sound->ForgetReturnWindow();  // nothing left to forget

  sound->RequestClose();
  Step();
  EXPECT_EQ(RootChildren(), Log{});
}

TEST_F(DialogChainTest, AChainDiesWithItsDialogWhereverThatIs) {
  // Deleted while detached: the hidden owners go with it.
  CountedDialog* lone = Make("Lone", 20, 20);
  CountedDialog* top = Make("Top", 20, 20);
  lone->OpenSubDialog(top, true);
  delete top;
  EXPECT_EQ(log, (Log{"deleted Top", "deleted Lone"}));

  // Deleted with the root: the owner comes back into the dying root and is
  // closed with it. (The leak checker sees anything left behind.)
  log.clear();
  CountedDialog* menu = Open("Menu", Rect{0, 0, 100, 100});
  CountedDialog* options = Make("Options", 50, 50);
  menu->OpenSubDialog(options, true);
  delete root;
  root = nullptr;
  EXPECT_EQ(log, (Log{"deleted Options", "deleted Menu"}));
}

TEST_F(DialogChainTest, ADialogIsNotMovedByADrag) {
  CountedDialog* dialog = Open("Menu", Rect{100, 100, 300, 200});
  EXPECT_FALSE(dialog->IsMovable());
  GetMouse().UpdatePosition(150, 105);
  Step();
  GetMouse().PressButtons(CMouse::kLeft);
  Step();
  for (int i = 0; i < 5; ++i) {
    GetMouse().UpdatePosition(160 + i * 10, 125);
    Step();
  }
  GetMouse().ReleaseButtons(CMouse::kLeft);
  Step();
  EXPECT_EQ(dialog->GetRect(), (Rect{100, 100, 300, 200}));
}

TEST_F(DialogChainTest, ThePictureWindowTakesItsFramesSizeAndDrawsItUnderItsChildren) {
  CFrame picture;
  picture.Create(40, 30, 16);
  auto* window = new CJPictureWindow(root, &picture, 3, 4);
  EXPECT_STREQ(window->GetText(), "CJPictureWindow");
  EXPECT_EQ(window->GetWidth(), 40);
  EXPECT_EQ(window->GetHeight(), 30);
  EXPECT_EQ(window->GetBevelSize(), 4);
  EXPECT_FALSE(window->OnDrag(SPoint{0, 0}, SPoint{5, 5}, 1, nullptr));
  root->AddChildOnTop(window, 0, nullptr, kPlaceDefault, kPlaceDefault, 0);
  window->SetRectXYWH(100, 50, 60, 50);  // room round the picture, so nothing is clipped
  // A child that marks where it drew.
  struct Marker : CJWindow {
    explicit Marker(CJWindow* parent) : CJWindow(parent, "marker") {}
    void Draw(COffsetClippedProxyFrame* frame) override {
      const Color white = Color::Constant(255, 255, 255, 255);
      frame->FillRectCoords(0, 0, 5, 5, &white);
    }
  };
  auto* marker = new Marker(window);
  window->AddChild(marker, 0, nullptr, 0, 0, kPlaceNoGrow);
  marker->SetRectXYWH(10, 10, 5, 5);

  target.calls.clear();
  root->DrawAll();
  std::vector<std::string> found;
  for (const std::string& call : target.calls)
    if (call.rfind("Blit", 0) == 0 || call.rfind("FillRect (110,60", 0) == 0) found.push_back(call);
  EXPECT_EQ(found, (std::vector<std::string>{"Blit (0,0,40,30) (103,54,143,84)",
                                             "FillRect (110,60,115,65) rgba(255,255,255,255)"}));

  // Without a frame nothing is blitted and the size stays.
  auto* empty = new CJPictureWindow(root, nullptr, 0, 0);
  EXPECT_EQ(empty->GetWidth(), 15 * 6 + 3);  // the title's width
  delete empty;
}

}  // namespace
