// The options dialog (its buttons, the user manual, the credits, the
// windows it opens and how it closes) and the video window (brightness,
// background detail and the display's information).
#include "shell/options/options_dialog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/screen/screen_frame.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/null/null_backend.h"
#include "shell/credits/credits_window.h"
#include "shell/options/controls_config_window.h"
#include "shell/options/sound_options_dialog.h"
#include "shell/options/video_settings_window.h"
#include "tests/shell/menu/menu_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/list_boxes/combo_box.h"
#include "ui/controls/scrolling/slider.h"
#include "ui/controls/tab_control.h"
#include "ui/controls/text_controls/static_text.h"

namespace menutest {
namespace {

using OptionsDialog = MenuTest;

TEST_F(OptionsDialog, SixEqualButtonsInAColumnAndDoneBelow) {
  auto* options = Open(new COptionsDialog(Root()));
  EXPECT_STREQ(options->GetText(), "Options");
  // Listed from top to bottom. The labels and accelerator keys below run parallel to this array,
  // so a new button needs an entry in all three and a higher loop count.
  CJButton* const column[] = {options->GetSoundButton(),  options->GetVideoButton(),     options->GetControlsButton(),
                              options->GetManualButton(), options->GetEditRoundButton(), options->GetCreditsButton()};
  const char* const labels[] = {"Configure Sound", "Configure Video", "Configure Controls",
                                "User Manual",     "Edit Round (F6)", "Credits"};
  // Zero means the button has no accelerator. "Configure Controls" and "Credits" share the C.
  const char keys[] = {'S', 'V', 'C', 'U', 0, 'C'};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(labels[i]);
    EXPECT_STREQ(column[i]->GetText(), labels[i]);
    // Either case of the letter is accepted, and toupper() leaves the 0 of a button without a key
    // as it is.
    EXPECT_EQ(toupper(column[i]->GetAcceleratorKey()), keys[i]);
    EXPECT_EQ(column[i]->GetRect().left, column[0]->GetRect().left);
    EXPECT_EQ(column[i]->GetWidth(), column[0]->GetWidth());
    if (i > 0) {
      // Neighbours may touch but not overlap: with a bottom of 40 above, a top of 40 passes and 39
      // fails.
      EXPECT_GT(column[i]->GetRect().top, column[i - 1]->GetRect().bottom - 1);
    }
  }
  EXPECT_FALSE(options->GetEditRoundButton()->IsEnabled()) << "no level editor is installed";

  CJButton* done = options->GetDoneButton();
  EXPECT_STREQ(done->GetText(), "Done");
  EXPECT_GT(done->GetRect().top, column[5]->GetRect().bottom);
  // The tolerance absorbs halved odd sizes: edges 100 and 201 give a centre of 150.5, which still
  // fits a client width of 300.
  EXPECT_NEAR((done->GetRect().left + done->GetRect().right) / 2.0, options->GetClientWidth() / 2.0, 1.0);
  // Being both default and cancel button, Done answers Enter as well as Escape, which the next
  // test relies on.
  EXPECT_EQ(options->GetDefaultButton(), done);
  EXPECT_EQ(options->GetCancelButton(), done);
}

TEST_F(OptionsDialog, EscapeEnterAndDoneCloseIt) {
  // Zero stands for a click on Done; 27 and 13 are typed as Escape and Enter.
  for (int how : {27, 13, 0}) {
    SCOPED_TRACE(how);
    auto* options = Open(new COptionsDialog(Root()));
    if (how == 0) {
      Click(options->GetDoneButton());
    } else {
      Type(how);
    }
    Step();
    EXPECT_EQ(OpenWindows(), 0);
  }
}

TEST_F(OptionsDialog, TheManualOpensThroughTheDesktopAndAFailureSoundsAnError) {
  auto* options = Open(new COptionsDialog(Root()));
  // Empties the list of requests, so that the comparison below covers this click alone.
  platform::TakeShellRequests();
  Click(options->GetManualButton());
  EXPECT_EQ(platform::TakeShellRequests(), std::vector<std::string>{"readme.htm"});
  EXPECT_EQ(Plays("Player Error.wav"), 0u);
  EXPECT_EQ(Front<COptionsDialog>(), options) << "the dialog stays";

  platform::TakeCapturedBoxes();
  platform::SetNullShellFails(true);
  Click(options->GetManualButton());
  // The switch lives in the platform and outlasts the fixture. It goes back before any check,
  // because the ASSERT further down can leave the test early.
  platform::SetNullShellFails(false);
  EXPECT_EQ(Plays("Player Error.wav"), 1u);
  EXPECT_EQ(Front<COptionsDialog>(), options);
  // Without a desktop opener a box says so and where the manual is, so that
  // the player can open it another way (the box goes to stderr too).
  const std::vector<platform::CapturedBox> boxes = platform::TakeCapturedBoxes();
  // The first box is read next, so a missing one has to end the test here.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "User Manual");
  // The box names the full path although the request was only "readme.htm": in a folder /game it
  // reads "/game/readme.htm". The last check pins the helper itself, since using it on the
  // expected side alone would hide a mistake in it.
  EXPECT_EQ(boxes[0].text, "\"" + platform::ShellTargetDisplayName("readme.htm") +
                               "\" could not be opened: the desktop's program for opening documents (xdg-open) is "
                               "missing or failed.");
  EXPECT_EQ(platform::ShellTargetDisplayName("readme.htm"), platform::GetCurrentFolder() + "/readme.htm");
}

TEST_F(OptionsDialog, CreditsOpenSafelyWithAMissingOrEmptyFile) {
  // The order matters. Nothing removes the file between the rounds, so the round without it has to
  // run before the one that writes it.
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty Credits.txt" : "no Credits.txt");
    if (empty) Data("Credits.txt", "");
    auto* options = Open(new COptionsDialog(Root()));
    Click(options->GetCreditsButton());
    auto* credits = Front<CJCreditsDialog>();
    ASSERT_NE(credits, nullptr);
    // Runs the credits for a while with nothing to show, both stepping and drawing, since an empty
    // list could trip either of them.
    for (int i = 0; i < 30; ++i) {
      Step();
      Draw();
    }
    Click(credits->GetDoneButton());
    Step();
    EXPECT_EQ(Front<COptionsDialog>(), options) << "back to the options";
    // The options dialog is still open here and would otherwise stay below the one of the next
    // round.
    CloseWindows();
  }
}

TEST_F(OptionsDialog, TheSettingsWindowsOpenInItsPlaceAndComeBack) {
  auto* options = Open(new COptionsDialog(Root()));
  struct Case {
    CJButton* button;
    const char* title;
  };
  // The button pointers stay valid through all rounds, because the options dialog is only hidden
  // while a settings window is open and comes back as the same object.
  for (const Case& c : {Case{options->GetSoundButton(), "Sound Options"},
                        Case{options->GetVideoButton(), "Configure Video"},
                        Case{options->GetControlsButton(), "Controls Configuration"}}) {
    SCOPED_TRACE(c.title);
    Click(c.button);
    auto* opened = Front<CJDialog>();
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(opened->GetText(), c.title);
    EXPECT_EQ(opened->GetHiddenOwner(), options);
    // The hidden options dialog is not counted, so one open window means that it really gave up
    // its place.
    EXPECT_EQ(OpenWindows(), 1);
    Type(27);
    Step();
    EXPECT_EQ(Front<COptionsDialog>(), options);
  }
  // The controls window edits player 0's controller, and may rebind it.
  Click(options->GetControlsButton());
  auto* controls = Front<CControlsConfigWindow>();
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->GetController(), m_Controller.get());
  // A capture starts only in a window that may edit, so this shows that the options dialog passes
  // that permission on.
  Click(controls->GetBindingButtons()[0]);
  EXPECT_TRUE(controls->GetBindingButtons()[0]->IsCapturing());
  // Closes the window with its capture still waiting. That gives the root its input back, which
  // the click further down needs.
  CloseWindows();

  // Without a controller there is nothing to configure.
  m_Shell.controller = nullptr;
  options = Open(new COptionsDialog(Root()));
  Click(options->GetControlsButton());
  // The refusal is one error sound, and the options dialog stays in front.
  EXPECT_EQ(Plays("Player Error.wav"), 1u);
  EXPECT_EQ(Front<COptionsDialog>(), options);
}

// ---------------------------------------------------------------------------
// Video

class VideoWindow : public MenuTest {
 protected:
  static CScreenFrame& OpenScreen(int32_t depth) {
    CScreenFrame& screen = *GetScreenFrame();
    int32_t width = 800;
    int32_t height = 600;
    // SetScreenMode() takes the size by address, hence the local variables. EXPECT is used because
    // ASSERT returns without a value and so cannot stand in a function that returns a reference.
    EXPECT_TRUE(screen.SetScreenMode(&width, &height, depth, depth));
    return screen;
  }
  // A missing control gives "(none)", so the comparison fails with a readable text instead of
  // reading through a null pointer.
  static std::string Text(CJWindow* window) { return window ? window->GetText() : "(none)"; }
};

TEST_F(VideoWindow, TheBrightnessSliderRunsFromOneToOnePointNineNine) {
  CScreenFrame& screen = OpenScreen(16);
  // Set before the window opens, because the slider takes its starting position from the screen:
  // (1.5 - 1) × 100 = 50.
  screen.SetBrightness(1.5f);
  auto* video = Open(new CVideoSettingsWindow(Root()));
  EXPECT_STREQ(video->GetText(), "Configure Video");
  CJSlider* slider = video->GetBrightnessSlider();
  EXPECT_EQ(slider->GetRange(), 100);
  EXPECT_EQ(slider->GetStep(), 5);
  EXPECT_EQ(slider->GetPosition(), 50);
  EXPECT_TRUE(m_App->gammaChanges.empty()) << "opening changes nothing";

  // The slider's own keys: End, then one step left.
  video->GetGeneralPage()->BringChildToFront(slider);
  Type(14);
  // A range of 100 gives positions 0 to 99, so the end of the slider is 1 + 99 / 100 = 1.99 and 2
  // is not reached.
  EXPECT_EQ(slider->GetPosition(), 99);
  EXPECT_FLOAT_EQ(screen.GetBrightness(), 1.99f);
  // Each move is stored and handed to the application at once, without waiting for Done.
  EXPECT_EQ(Setting("Screen Brightness"), "1.99");
  ASSERT_EQ(m_App->gammaChanges.size(), 1u);
  EXPECT_FLOAT_EQ(m_App->gammaChanges[0], 1.99f);
  Type(11);
  // One step is 5 positions: 99 - 5 = 94, which gives 1.94.
  EXPECT_FLOAT_EQ(screen.GetBrightness(), 1.94f);
  EXPECT_EQ(Setting("Screen Brightness"), "1.94");

  // Home: the neutral brightness.
  Type(5);
  // Position 0 is a brightness of exactly 1, stored without decimals.
  EXPECT_EQ(Setting("Screen Brightness"), "1");
  EXPECT_EQ(m_App->gammaChanges.size(), 3u);
}

TEST_F(VideoWindow, TheBackgroundBoxStartsAtTheLevelInUseAndHandsOnAChoice) {
  OpenScreen(16);
  // Set before the window opens, since the box takes its first selection from it.
  m_Shell.detailLevel = 1;
  auto* video = Open(new CVideoSettingsWindow(Root()));
  CJComboBox* box = video->GetDetailBox();
  CString text;
  EXPECT_STREQ(box->GetSelectedText(text).GetText(), "Still Background Image");
  // Selecting the starting row must not reach the host as if the player had chosen it.
  EXPECT_TRUE(m_Host.detailLevels.empty());

  box->SelectItem(0, false);
  EXPECT_STREQ(box->GetSelectedText(text).GetText(), "No Background Image");
  box->SelectItem(2, false);
  // The row number is the detail level itself, and the choices arrive one by one in the order
  // made.
  EXPECT_EQ(m_Host.detailLevels, (std::vector<int32_t>{0, 2}));
}

TEST_F(VideoWindow, TheInfoPageShowsThePixelFormatOnlyOnASixteenBitScreen) {
  struct Case {
    int32_t depth;
    const char* legacy;
    const char* format;  // none: no pixel format line
  };
  for (const Case& c : {Case{16, "0", "565"}, Case{16, "1", "555 Legacy Mode"}, Case{32, "0", nullptr}}) {
    SCOPED_TRACE(std::to_string(c.depth) + " bits, legacy " + c.legacy);
    // The setting has to be in place before the screen frame is made. The old frame is destroyed
    // next, so that the new one does not keep the color mode of the round before.
    SetSetting("Use Legacy Color Mode", c.legacy);
    DestroyScreenFrame();
    CScreenFrame& screen = OpenScreen(c.depth);
    auto* video = Open(new CVideoSettingsWindow(Root()));
    CJTabControl* tabs = video->GetTabs();
    ASSERT_EQ(tabs->GetPageCount(), 2);
    EXPECT_STREQ(tabs->GetPage(0)->GetText(), "General");
    EXPECT_STREQ(tabs->GetPage(1)->GetText(), "Info");
    EXPECT_EQ(tabs->GetSelection(), 0);

    CJWindow* info = video->GetInfoPage();
    if (c.format) {
      ASSERT_NE(video->GetPixelFormatText(), nullptr);
      EXPECT_EQ(Text(video->GetPixelFormatText()), c.format);
      EXPECT_NE(info->FindChildByText("Pixel Format:"), nullptr);
    } else {
      // On a 32-bit screen the whole line is left out, the label as well as the value.
      EXPECT_EQ(video->GetPixelFormatText(), nullptr);
      EXPECT_EQ(info->FindChildByText("Pixel Format:"), nullptr);
    }
    // Where the buffers lie depends on the screen in use, so the expected text follows it and only
    // the count of 0 is fixed.
    const std::string where = screen.IsVideoMemory() ? "In Video memory" : "In System memory";
    EXPECT_EQ(Text(video->GetBackBuffersText()), "0 " + where);
    EXPECT_NE(info->FindChildByText("Back Buffers:"), nullptr);
    // The next round destroys the screen frame, so the window showing its data is closed first.
    CloseWindows();
  }
}

TEST_F(VideoWindow, DoneEscapeAndEnterCloseIt) {
  // The video window shows the state of the screen, so a mode is set before the first one opens.
  OpenScreen(16);
  for (int how : {0, 27, 13}) {
    SCOPED_TRACE(how);
    auto* video = Open(new CVideoSettingsWindow(Root()));
    EXPECT_STREQ(video->GetDoneButton()->GetText(), " Done ");
    if (how == 0) {
      Click(video->GetDoneButton());
    } else {
      Type(how);
    }
    Step();
    EXPECT_EQ(OpenWindows(), 0);
  }
}

}  // namespace
}  // namespace menutest
