// The browsable image window: sizing to its preview and where the preview
// sits, ownership of the preview, a catalog's factory, drawing (background,
// preview, blit-type opacities, no children), updating, presses and their
// report to the parent, and the caption as tooltip under a real root.
#include "ui/frames/image_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "foundation/files/listings/folder_tree.h"
#include "graphics/previews/asset_preview.h"
#include "objects/catalogs/virtual_array_list.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"
#include "tests/ui/controls/control_fixture.h"
#include "tests/ui/support/screen_root_test.h"
#include "ui/root_window/screen_window.h"

namespace {

using controltest::ControlTest;

// A preview that logs what it is asked into a shared log. Its bounds are
// the given ones, or left untouched when it has none; drawing may fade the
// shared blit types as real previews do.
class LoggingPreview : public CAssetPreview {
 public:
  LoggingPreview(std::vector<std::string>* log, std::string name, std::optional<Rect> bounds)
      : m_Log(log), m_Name(std::move(name)), m_Bounds(bounds) {}
  ~LoggingPreview() override { m_Log->push_back(m_Name + " deleted"); }
  void Draw(CFrameInterface&, int32_t x, int32_t y) override {
    m_Log->push_back(m_Name + " draw " + std::to_string(x) + "," + std::to_string(y));
    if (fades) {
      GetBlitTypeList().GetValue(kBlitTypeNormal)->SetOpacity(0.25f);
      GetBlitTypeList().GetValue(kBlitTypeTransparentMask)->SetOpacity(0.5f);
    }
  }
  void Update(float seconds) override { m_Log->push_back(m_Name + " update " + std::to_string(seconds)); }
  bool Click(uint32_t flags, int32_t x, int32_t y) override {
    m_Log->push_back(m_Name + " click " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y));
    return takesClicks;
  }
  void GetBounds(Rect* out) override {
    if (m_Bounds) *out = *m_Bounds;
  }
  bool fades = false;
  bool takesClicks = false;

 private:
  std::vector<std::string>* m_Log;
  std::string m_Name;
  std::optional<Rect> m_Bounds;
};

// A child that logs being drawn or updated.
class LoggingChild : public CJWindow {
 public:
  LoggingChild(CJWindow* parent, std::vector<std::string>* log) : CJWindow(parent, "child"), m_Log(log) {}
  void Draw(COffsetClippedProxyFrame*) override { m_Log->push_back("child draw"); }
  void Update(float) override { m_Log->push_back("child update"); }
  bool OnMouseDown(int, SPoint) override {
    m_Log->push_back("child press");
    return takesPresses;
  }
  bool takesPresses = false;

 private:
  std::vector<std::string>* m_Log;
};

class ImageWindowTest : public ControlTest {
 protected:
  LoggingPreview* Preview(const char* name, std::optional<Rect> bounds) {
    return new LoggingPreview(&log, name, bounds);
  }
  std::vector<std::string> log;
};

TEST_F(ImageWindowTest, ThePreviewSizesTheWindowAndPlacesItsReferencePoint) {
  struct Case {
    std::optional<Rect> bounds;
    int32_t width, height;
    SPoint reference;
  } cases[] = {
      {Rect{-20, -30, 20, 30}, 40, 60, {20, 30}},
      {Rect{5, 8, 15, 28}, 10, 20, {-5, -8}},  // a preview off its origin still fits exactly
      {Rect{0, 0, 7, 3}, 7, 3, {0, 0}},
      {std::nullopt, 300, 300, {150, 150}},                       // GetBounds left it alone
      {Rect{-4, -4, -9999, 10}, 300, 300, {150, 150}},            // no known width
      {Rect{-4, -4, 10, -9999}, 300, 300, {150, 150}},            // no known height
      {Rect{-10000, -10000, -9998, -9998}, 2, 2, {10000, 10000}}  // -9998 is still a size
  };
  for (const Case& c : cases) {
    CWindowedBrowsableImage image(root);
    image.SetPreview(Preview("p", c.bounds));
    EXPECT_EQ(image.GetWidth(), c.width) << c.width << "x" << c.height;
    EXPECT_EQ(image.GetHeight(), c.height) << c.width << "x" << c.height;
    EXPECT_EQ(image.GetReferencePoint(), c.reference) << c.width << "x" << c.height;
  }
}

TEST_F(ImageWindowTest, CentringOffsetAndFixedPositionPlaceThePreviewInAResizedWindow) {
  CWindowedBrowsableImage image(root);
  image.SetPreview(Preview("p", Rect{-20, -30, 20, 30}));  // 40 x 60, offset (20, 30)

  image.SetSize(100, 81);
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{50, 40}));  // (60 / 2 + 20, 21 / 2 + 30)
  image.SetCentring(false, true);
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{20, 40}));
  image.SetCentring(true, false);
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{50, 30}));

  // Smaller than the preview: the half of an odd shortfall drops toward
  // zero, not down.
  image.SetCentring(true, true);
  image.SetSize(39, 57);
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{20, 29}));  // (-1 / 2 = 0, -3 / 2 = -1)

  image.SetOffset(3, 4);
  image.SetSize(40, 60);
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{3, 4}));

  image.SetFixedPosition(7, 9);
  image.SetSize(200, 200);
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{7, 9}));
  image.ClearFixedPosition();
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{83, 74}));

  // An unsized preview stays in the middle of a resized window.
  image.SetPreview(Preview("q", std::nullopt));
  image.SetSize(120, 80);
  EXPECT_EQ(image.GetReferencePoint(), (SPoint{60, 40}));
}

TEST_F(ImageWindowTest, ThePreviewIsOwnedReplacedAndDeletedWithTheWindow) {
  {
    CWindowedBrowsableImage image(root);
    EXPECT_EQ(image.GetText(), std::string("~CWindowedBrowsableImage"));
    EXPECT_EQ(image.GetPreview(), nullptr);
    image.SetPreview(Preview("first", Rect{0, 0, 10, 10}));
    image.SetPreview(Preview("second", Rect{0, 0, 20, 30}));
    EXPECT_EQ(log, (std::vector<std::string>{"first deleted"}));

    // Taking none empties the window and keeps its size.
    image.SetPreview(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first deleted", "second deleted"}));
    EXPECT_EQ(image.GetPreview(), nullptr);
    EXPECT_EQ(image.GetWidth(), 20);
    EXPECT_EQ(image.GetHeight(), 30);
    image.SetPreview(Preview("third", Rect{0, 0, 5, 5}));
  }
  EXPECT_EQ(log.back(), "third deleted");
  EXPECT_EQ(log.size(), 3u);
}

// A catalog with three items; it leaves the registry of lists when it goes.
class PreviewedList : public CVirtualArrayList {
 public:
  const char* GetItemName(uint32_t) const override { return "item"; }
  CString& GetItemNameString(CString& out, uint32_t) const override {
    out = CString("item");
    return out;
  }
  uint32_t GetCount() const override { return 3; }
  CItemUsage& GetItemUsage(uint32_t) override { return m_Usage; }
  CObject* GetItemObject(uint32_t) override { return nullptr; }
  void UnloadItem(uint32_t) override {}

 private:
  CItemUsage m_Usage;
};

std::vector<std::string>* g_FactoryLog = nullptr;
CListModel* g_FactoryModel = reinterpret_cast<CListModel*>(1);

CAssetPreview* MakeLoggingPreview(CListModel* model, int32_t index) {
  g_FactoryModel = model;
  if (index == 2) return nullptr;  // an item the factory cannot show
  return new LoggingPreview(g_FactoryLog, "item " + std::to_string(index), Rect{-index, -index, index, index});
}

TEST_F(ImageWindowTest, ACatalogsPreviewFactoryFillsTheWindowAndOtherCatalogsLeaveItEmpty) {
  PreviewedList list;
  CVirtualArrayRegistry::GetInstance().Register("Previewed", "", &list, &MakeLoggingPreview, 0);
  g_FactoryLog = &log;
  {
    CWindowedBrowsableImage image(root, &list, 1);
    ASSERT_NE(image.GetPreview(), nullptr);
    EXPECT_EQ(g_FactoryModel, list.GetFolderTree());
    EXPECT_EQ(image.GetWidth(), 2);  // the factory was asked for item 1
    EXPECT_EQ(image.GetReferencePoint(), (SPoint{1, 1}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"item 1 deleted"}));

  CWindowedBrowsableImage unshown(root, &list, 2);
  EXPECT_EQ(unshown.GetPreview(), nullptr);

  PreviewedList unregistered;
  CWindowedBrowsableImage missing(root, &unregistered, 1);
  EXPECT_EQ(missing.GetPreview(), nullptr);
  CWindowedBrowsableImage none(root, nullptr, 1);
  EXPECT_EQ(none.GetPreview(), nullptr);
  g_FactoryLog = nullptr;
}

TEST_F(ImageWindowTest, DrawingFillsOnlyAVisibleBackgroundDrawsThePreviewAndRestoresTheBlitTypes) {
  auto* image = Add(new CWindowedBrowsableImage(root), 30, 40);
  auto* preview = Preview("p", Rect{-20, -30, 20, 30});
  preview->fades = true;
  image->SetPreview(preview);
  auto* child = new LoggingChild(image, &log);
  image->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
  child->SetRectXYWH(0, 0, 10, 10);

  // Transparent black when built: nothing filled, the preview at its
  // reference point, the child never drawn, the opacities back at 1.
  EXPECT_EQ(image->GetBackgroundColor().alpha, 0);
  EXPECT_TRUE(controltest::Only(DrawCalls(), "Fill").empty());
  EXPECT_EQ(log, (std::vector<std::string>{"p draw 20,30"}));
  EXPECT_EQ(Normal()->GetOpacity(), 1.0f);
  EXPECT_EQ(Mask()->GetOpacity(), 1.0f);

  // A background with an alpha fills the client area (screen coordinates
  // through the root's proxy) before the preview.
  log.clear();
  image->SetBackgroundColor(Color::Constant(10, 20, 30, 128));
  EXPECT_EQ(controltest::Only(DrawCalls(), "Fill"),
            (std::vector<std::string>{"FillRect (30,40,70,100) rgba(10,20,30,128)"}));
  EXPECT_EQ(log, (std::vector<std::string>{"p draw 20,30"}));

  // Without a preview only the background is drawn, and the opacities are
  // still put back.
  image->SetPreview(nullptr);
  Normal()->SetOpacity(0.5f);
  log.clear();
  EXPECT_EQ(controltest::Only(DrawCalls(), "Fill").size(), 1u);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Normal()->GetOpacity(), 1.0f);
}

TEST_F(ImageWindowTest, UpdatingAdvancesThePreviewOnlyAndIgnoresCloseRequests) {
  auto* image = Add(new CWindowedBrowsableImage(root), 0, 0);
  image->SetPreview(Preview("p", Rect{0, 0, 10, 10}));
  auto* child = new LoggingChild(image, &log);
  image->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
  image->RequestClose();
  root->Update(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"p update 0.500000"}));
  EXPECT_EQ(root->GetFirstChild(), image);  // still open

  CWindowedBrowsableImage empty(root);
  empty.Update(0.5f);  // nothing to advance
}

TEST_F(ImageWindowTest, PressesGoToChildrenThenThePreviewThenTheParent) {
  auto* image = Add(new CWindowedBrowsableImage(root), 100, 50);
  auto* preview = Preview("p", Rect{-20, -30, 20, 30});
  image->SetPreview(preview);  // at (100, 50), 40 x 60, reference point (20, 30)
  const SPoint centre{120, 80};

  // The preview hears the press relative to its reference point; a left
  // press it does not take is reported to the parent as event 0.
  EXPECT_TRUE(image->OnMouseDown(0, SPoint{105, 52}));
  EXPECT_EQ(log, (std::vector<std::string>{"p click 0 -15,-28"}));
  EXPECT_EQ(root->events, (std::vector<std::string>{"~CWindowedBrowsableImage:0"}));

  // Other buttons are not reported.
  log.clear();
  root->events.clear();
  EXPECT_FALSE(image->OnMouseDown(1, centre));
  EXPECT_EQ(log, (std::vector<std::string>{"p click 1 0,0"}));
  EXPECT_TRUE(root->events.empty());

  // A press the preview takes ends there.
  preview->takesClicks = true;
  log.clear();
  EXPECT_TRUE(image->OnMouseDown(0, centre));
  EXPECT_EQ(log, (std::vector<std::string>{"p click 0 0,0"}));
  EXPECT_TRUE(root->events.empty());

  // With reports off a left press nobody takes is refused.
  preview->takesClicks = false;
  image->SetClickNotifies(false);
  EXPECT_FALSE(image->OnMouseDown(0, centre));
  EXPECT_TRUE(root->events.empty());
  image->SetClickNotifies(true);

  // A wider window moves the reference point and the press with it.
  image->SetSize(80, 60);  // reference point (40, 30)
  log.clear();
  image->OnMouseDown(0, SPoint{140, 80});
  EXPECT_EQ(log.front(), "p click 0 0,0");
  // Scrolled content: the press lands that much further into it.
  image->SetScrollExtent(200, 200);
  image->SetScrollPosition(10, 5);
  log.clear();
  image->OnMouseDown(0, SPoint{140, 80});
  EXPECT_EQ(log.front(), "p click 0 10,5");
  image->SetScrollPosition(0, 0);
  image->SetScrollExtent(0, 0);

  // Children are asked first; one that takes the press ends it.
  auto* child = new LoggingChild(image, &log);
  image->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
  child->SetRectXYWH(0, 0, 10, 10);
  child->takesPresses = true;
  log.clear();
  root->events.clear();
  EXPECT_TRUE(image->OnMouseDown(0, SPoint{102, 52}));
  EXPECT_EQ(log, (std::vector<std::string>{"child press"}));
  EXPECT_TRUE(root->events.empty());

  // An empty window still reports left presses.
  auto* empty = Add(new CWindowedBrowsableImage(root), 0, 0);
  empty->SetSize(20, 20);
  root->events.clear();
  EXPECT_TRUE(empty->OnMouseDown(0, SPoint{5, 5}));
  EXPECT_FALSE(empty->OnMouseDown(1, SPoint{5, 5}));
  EXPECT_EQ(root->events, (std::vector<std::string>{"~CWindowedBrowsableImage:0"}));
}

// ---- Under a real root window ----

// A 640 x 480 root; the mouse starts from rest.
class ImageWindowScreenTest : public windowtest::ScreenRootTest {
 protected:
  void MoveMouse(int32_t x, int32_t y) {
    GetMouse().UpdatePosition(x, y);
    platform::AdvanceFakeClock(16);
    root->Update(1.0f / 60.0f);
  }
};

// A parent that shows its own tooltip and notes the events it hears.
class TipParent : public CJWindow {
 public:
  explicit TipParent(CJWindow* parent) : CJWindow(parent, "parent") {}
  bool UpdateToolTip(SPoint) override {
    ShowToolTip(1, "parent tip", -1, -1);
    return true;
  }
  void OnEvent(CJWindow* source, int code) override {
    if (source != nullptr) events.push_back(std::string(source->GetText()) + ":" + std::to_string(code));
  }
  std::vector<std::string> events;
};

TEST_F(ImageWindowScreenTest, TheCaptionIsTheTooltipAndAnEmptyCaptionAsksTheParent) {
  auto* parent = new TipParent(root);
  root->AddChild(parent, 0, nullptr, 0, 0, kPlaceNoGrow);
  parent->SetRectXYWH(100, 100, 200, 200);
  auto* image = new CWindowedBrowsableImage(parent);
  parent->AddChild(image, 0, nullptr, 0, 0, kPlaceNoGrow);
  image->SetRectXYWH(10, 10, 50, 50);

  MoveMouse(120, 120);
  EXPECT_STREQ(root->GetToolTipText().GetText(), "parent tip");

  image->SetCaption("Barrel", 1);
  MoveMouse(121, 121);
  EXPECT_STREQ(root->GetToolTipText().GetText(), "Barrel");
  EXPECT_EQ(image->GetCaptionMode(), 1);

  // The caption's mode goes with it: mode 0 reaches a tooltip target that
  // takes only mode 0 tooltips, mode 1 does not.
  CJWindow status(nullptr, "");
  root->SetToolTipTarget(&status, false);
  image->SetCaption("Crate", 0);
  MoveMouse(122, 122);
  EXPECT_STREQ(status.GetText(), "Crate");
  image->SetCaption("Keg", 1);
  MoveMouse(123, 123);
  EXPECT_STREQ(status.GetText(), "Crate");
  root->SetToolTipTarget(nullptr, false);

  image->SetCaption("", 1);
  MoveMouse(124, 124);
  EXPECT_STREQ(root->GetToolTipText().GetText(), "parent tip");

  // A real left click on the empty image reaches the parent as event 0.
  GetMouse().PressButtons(CMouse::kLeft);
  MoveMouse(124, 124);
  GetMouse().ReleaseButtons(CMouse::kLeft);
  MoveMouse(124, 124);
  EXPECT_EQ(parent->events, (std::vector<std::string>{"~CWindowedBrowsableImage:0"}));
}

}  // namespace
