// The toolkit's link to the application base: an application that has it
// builds a real root window over its drawing frame, updates and draws the
// windows opened on it and deletes them all at shut-down.
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/application/window_toolkit.h"
#include "app/entry.h"
#include "app/screen/screen_frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window.h"
#include "platform/null/null_backend.h"
#include "tests/app/application/test_application.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/root_window/screen_window.h"
#include "ui/root_window/toolkit_link.h"
#include "ui/window/window.h"

namespace {

// Counts its updates and draws and notes its deletion.
class CCountingWindow : public CJWindow {
 public:
  explicit CCountingWindow(bool* deleted) : CJWindow(nullptr, "counting"), m_Deleted(deleted) {}
  ~CCountingWindow() override { *m_Deleted = true; }
  void Update(float seconds) override {
    ++updates;
    CJWindow::Update(seconds);
  }
  void Draw(COffsetClippedProxyFrame* frame) override { ++draws; }

  int updates = 0;
  int draws = 0;

 private:
  bool* m_Deleted;
};

class ToolkitLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    SetScreenBlitTypeSource(nullptr);
    platform::ResetNullScreen();
    platform::ClearNullEvents();
    CJWindow::ResetGlobals();
  }
  void TearDown() override { CJWindow::ResetGlobals(); }

  // Made first and dropped last: the entry, the screen, the application
  // pointer and the toolkit's link of this case alone.
  CAppContext app_;
  apptest::ScopedAppFolder folder_;
};

TEST_F(ToolkitLinkTest, AnApplicationWithTheToolkitRunsARealRootWindow) {
  InstallWindowToolkit();
  ASSERT_NE(GetWindowToolkitLink(), nullptr);
  windowtest::FontPtr font = windowtest::MakeFixedFont(10, 6);
  CCallLogFrame frame;
  frame.bounds = Rect{0, 0, 320, 200};
  bool deleted = false;
  {
    apptest::TestApplication app;
    app.InitWindowSystem(&frame, &GetFrameList(), nullptr, font.get(), nullptr);
    EXPECT_EQ(CJWindow::GetDefaultFont(), font.get());
    EXPECT_EQ(CJWindow::GetListIconCatalog(), &GetFrameList());
    CScreenWindow* root = app.GetScreenWindow();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, CScreenWindow::GetInstance());
    EXPECT_EQ(root->GetRect(), (Rect{0, 0, 320, 200}));
    EXPECT_EQ(root->GetTargetFrame(), &frame);
    EXPECT_FALSE(app.IsWindowOpen(0));
    EXPECT_FALSE(app.IsWindowOpen(1));

    auto* window = new CCountingWindow(&deleted);
    window->SetRect(Rect{10, 10, 110, 60});
    app.OpenWindow(window, false);
    EXPECT_EQ(root->GetFirstChild(), window);
    EXPECT_EQ(window->GetRect(), (Rect{10, 10, 110, 60}));
    EXPECT_TRUE(app.IsWindowOpen(0));
    window->SetOpacity(0.2f);
    EXPECT_FALSE(app.IsWindowOpen(1));
    window->SetOpacity(1.0f);
    EXPECT_TRUE(app.IsWindowOpen(1));

    app.Update(CGameBase::kGameStep);
    app.Update(CGameBase::kGameStep);
    EXPECT_EQ(window->updates, 2);
    app.DrawJWindows();
    EXPECT_EQ(window->draws, 1);
    EXPECT_FALSE(deleted);
  }
  // Shut-down deleted the root and every window on it.
  EXPECT_TRUE(deleted);
  EXPECT_EQ(CScreenWindow::GetInstance(), nullptr);

  // Installing again keeps the one link.
  WindowToolkitLink* link = GetWindowToolkitLink();
  InstallWindowToolkit();
  EXPECT_EQ(GetWindowToolkitLink(), link);
}

}  // namespace
