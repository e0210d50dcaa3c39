/*
 * Forwards the application base's link calls to the window classes. The link keeps no state: each
 * root is passed in by the caller, who gets it from CreateScreenWindow and gives it back to
 * DestroyScreenWindow.
 */
#include "ui/root_window/toolkit_link.h"

#include "app/application/window_toolkit.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace {

class CToolkitLink : public WindowToolkitLink {
 public:
  void SetDefaults(CFont* defaultFont, CFrameCatalog* frames, CFrameCatalog* textures) override {
    CJWindow::SetDefaultFont(defaultFont);
    CJWindow::SetWindowCatalogs(frames, textures);
  }

  // A non-null font replaces the default given to SetDefaults, because the root's constructor sets
  // the default font again.
  CScreenWindow* CreateScreenWindow(CFrameInterface* frame, CFont* font) override {
    return new CScreenWindow(frame, font);
  }

  void DestroyScreenWindow(CScreenWindow* root) override { delete root; }

  void Update(CScreenWindow* root, float seconds) override { root->Update(seconds); }

  // DrawAll skips a hidden root and passes Draw the root's own proxy frame.
  void Draw(CScreenWindow* root) override { root->DrawAll(); }

  bool HasOpenWindow(CScreenWindow* root) override { return root->HasChildren(); }

  bool GetFrontChildOpacity(CScreenWindow* root, float* opacity) override {
    const CJWindow* front = root->GetFirstChild();
    // Without a child, *opacity stays unwritten, so read it only on true.
    if (front == nullptr) return false;
    *opacity = front->GetOpacity();
    return true;
  }

  void OpenPopup(CScreenWindow* root, CJWindow* window, int placement) override { root->OpenPopup(window, placement); }
};

}  // namespace

void InstallWindowToolkit() {
  // Static, so the address handed over stays valid after this call returns.
  static CToolkitLink s_Link;
  SetWindowToolkitLink(&s_Link);
}
