// What every editor browser does alike, over each kind: the frame's own
// controls, a resize that lays the browser out again, and Escape from the
// focused control closing the window.
#include "editor/browsers/browser_frame.h"

#include <gtest/gtest.h>

#include "editor/browsers/catalog_browsers/asset_dependency_browser.h"
#include "editor/browsers/catalog_browsers/list_browser.h"
#include "editor/browsers/image_browser.h"
#include "editor/browsers/object_browser.h"
#include "tests/editor/browsers/catalog_fixture.h"
#include "ui/controls/list_boxes/list_box.h"
#include "ui/root_window/screen_window.h"

namespace {

using editortest::CatalogBrowserTest;

struct BrowserKind {
  const char* name;
  CBrowserFrame* (*open)(CJWindow* root);
  // The control that takes what the window gains in width and height.
  CJWindow* (*stretched)(CBrowserFrame* browser);
};

const BrowserKind kKinds[] = {
    {"List Browser", [](CJWindow* root) -> CBrowserFrame* { return CListBrowser::Open(root); },
     [](CBrowserFrame* browser) -> CJWindow* { return static_cast<CListBrowser*>(browser)->GetItemList(); }},
    {"Asset Dependency Browser", [](CJWindow* root) -> CBrowserFrame* { return CAssetDependencyBrowser::Open(root); },
     [](CBrowserFrame* browser) -> CJWindow* { return static_cast<CAssetDependencyBrowser*>(browser)->GetUsesList(); }},
    {"Object Browser",
     [](CJWindow* root) -> CBrowserFrame* {
       auto* browser = new CObjectBrowser(root, "Object Browser", true, "Select", nullptr, &TestThings());
       root->AddChildOnTop(browser, 0, nullptr, kPlaceDefault, kPlaceDefault, kPlaceNoGrow);
       return browser;
     },
     [](CBrowserFrame* browser) -> CJWindow* { return static_cast<CObjectBrowser*>(browser)->GetGrid(); }},
};

class BrowserFrameTest : public CatalogBrowserTest {};

TEST_F(BrowserFrameTest, EveryBrowserLaysItselfOutOnResizeAndClosesOnEscape) {
  for (const BrowserKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    CBrowserFrame* browser = kind.open(root);
    ASSERT_EQ(root->FindChildByText(kind.name), browser);
    EXPECT_NE(browser->GetCloseButton(), nullptr);
    EXPECT_NE(browser->GetTransparencyToggle(), nullptr);
    EXPECT_NE(browser->GetResizeGrip(), nullptr);

    CJWindow* stretched = kind.stretched(browser);
    const Rect before = stretched->GetRect();
    browser->SetSize(browser->GetWidth() + 100, browser->GetHeight() + 60);
    EXPECT_EQ(stretched->GetWidth(), before.Width() + 100);
    EXPECT_EQ(stretched->GetHeight(), before.Height() + 60);
    // A move keeps the controls where they stand in the window.
    browser->MoveTo(browser->GetRect().left + 30, browser->GetRect().top + 20);
    EXPECT_EQ(stretched->GetWidth(), before.Width() + 100);
    EXPECT_EQ(stretched->GetRect().top, before.top);

    // Escape goes to the focused control first, which leaves it to the
    // browser; the window goes at the root's next step.
    EXPECT_TRUE(root->OnKey(windowkeys::kEscape));
    Step();
    EXPECT_EQ(root->FindChildByText(kind.name), nullptr);
  }
}

}  // namespace
