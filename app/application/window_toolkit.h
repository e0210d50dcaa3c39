// What the application base uses of the window toolkit, which lies above it.
//
// Model
//   - The toolkit (ui/) builds the root window (CScreenWindow) and the
//     windows opened on it (CJWindow); the application base owns the root
//     window but knows it only through this link, which the toolkit installs
//     when it starts. Both classes are opaque here.
//   - Without a link nothing is made and every question has its "no window"
//     answer: no root window, no open window, nothing to update or draw.
//
// Threads: main thread only.
#pragma once

class CFont;
class CFrameCatalog;
class CFrameInterface;
class CJWindow;
class CScreenWindow;

class WindowToolkitLink {
 public:
  virtual ~WindowToolkitLink() = default;

  // The toolkit's default font and its two frame catalogs (frames and
  // textures).
  virtual void SetDefaults(CFont* defaultFont, CFrameCatalog* frames, CFrameCatalog* textures) = 0;
  // A new root window over the frame, drawing with the font; the caller
  // owns it (DestroyScreenWindow).
  virtual CScreenWindow* CreateScreenWindow(CFrameInterface* frame, CFont* font) = 0;
  // Deletes a root window (named windows save their placement).
  virtual void DestroyScreenWindow(CScreenWindow* root) = 0;
  // Turns input into window events.
  virtual void Update(CScreenWindow* root, float seconds) = 0;
  virtual void Draw(CScreenWindow* root) = 0;
  // Whether a window is open on the root window.
  virtual bool HasOpenWindow(CScreenWindow* root) = 0;
  // The opacity of the root window's front child; false without one.
  virtual bool GetFrontChildOpacity(CScreenWindow* root, float* opacity) = 0;
  // Opens the window as a pop-up of the root window with a placement code.
  virtual void OpenPopup(CScreenWindow* root, CJWindow* window, int placement) = 0;
};

// The link the toolkit installs; null until then.
void SetWindowToolkitLink(WindowToolkitLink* link);
WindowToolkitLink* GetWindowToolkitLink();
