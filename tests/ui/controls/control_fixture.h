// What the control tests share: a fixed font (height 10, glyphs 6 wide, so
// the bevel is 4 and the line advance 10), the blit types, a 320 x 240 root
// window that logs the events its children send, a listener for the sounds
// broadcast, and a call-log frame to draw into.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/proxies/proxy_frame.h"
#include "tests/graphics/support/call_log_frame.h"
#include "tests/ui/toolkit_engine.h"
#include "tests/ui/window/fixed_font.h"
#include "ui/callback_kinds.h"
#include "ui/window/window.h"

namespace controltest {

constexpr int kFontHeight = 10;
constexpr int kGlyphWidth = 6;
constexpr int kBevel = 4;  // font height / 5 x 2

// Records the sounds broadcast while it lives.
class SoundListener : public CVirtualArrayObserver {
 public:
  bool ReceiveMessage(CMessage& message) override {
    if (message.m_Type == CPlaySoundMessage::TypeId())
      sounds.push_back(static_cast<CPlaySoundMessage&>(message).m_SoundName.GetText());
    return true;
  }
  std::vector<std::string> sounds;
};

// A window that notes the events its children send it ("text:code").
class EventRoot : public CJWindow {
 public:
  EventRoot() : CJWindow(nullptr, "root") {}
  void OnEvent(CJWindow* source, int code) override {
    if (code == 2) return;
    events.push_back(std::string(source ? source->GetText() : "none") + ":" + std::to_string(code));
  }
  std::vector<std::string> events;
};

// Counts its runs and its deletion into caller-owned counters.
class CountingCallback : public CCallback {
 public:
  CountingCallback(int* runs, int* deleted = nullptr) : m_Runs(runs), m_Deleted(deleted) {}
  ~CountingCallback() override {
    if (m_Deleted) ++*m_Deleted;
  }
  void Invoke() override { ++*m_Runs; }

 private:
  int* m_Runs;
  int* m_Deleted;
};

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpToolkitEngine();
    CJWindow::ResetGlobals();
    SetScreenBitDepth(16);
    CJWindow::SetDefaultFont(font.get());
    root = new EventRoot;
    root->SetRectXYWH(0, 0, 320, 240);
    target.bounds = Rect{0, 0, 320, 240};
    proxy.SetTarget(&target);
  }
  void TearDown() override {
    delete root;
    CJWindow::SetLevelEditorOpen(false);
    CJWindow::ResetGlobals();
  }

  // Adds the child at (x, y) with its own size, without growing the root.
  template <typename T>
  T* Add(T* child, int32_t x, int32_t y) {
    root->AddChild(child, 0, nullptr, 0, 0, kPlaceNoGrow);
    child->MoveTo(x, y);
    return child;
  }

  // Draws the whole tree and answers the calls the frame received.
  std::vector<std::string> DrawCalls() {
    target.calls.clear();
    target.blitOpacities.clear();
    proxy.SetOffset(0, 0);
    Rect all{0, 0, 320, 240};
    proxy.SetClipRect(&all);
    root->Draw(&proxy);
    return target.calls;
  }

  static BlitType* Normal() { return GetBlitTypeList().GetValue(kBlitTypeNormal); }
  static BlitType* Mask() { return GetBlitTypeList().GetValue(kBlitTypeTransparentMask); }
  static BlitType* BlackBias() { return GetBlitTypeList().GetValue(kBlitTypeBlendBlackBias); }

  static SPoint Centre(CJWindow* window) {
    const Rect& r = window->GetAbsoluteRect();
    return SPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  windowtest::FontPtr font = windowtest::MakeFixedFont(kFontHeight, kGlyphWidth);
  EventRoot* root = nullptr;
  SoundListener sounds;
  CCallLogFrame target;
  COffsetClippedProxyFrame proxy;
};

// The calls whose text starts with the prefix.
inline std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> kept;
  for (const std::string& call : calls)
    if (call.rfind(prefix, 0) == 0) kept.push_back(call);
  return kept;
}

}  // namespace controltest
