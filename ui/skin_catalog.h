// The "Skin Themes" catalog of window skins. CSkinTheme is abstract: every
// skin file names one of its subclasses. The resource loader sets the
// catalog up; windows take their theme from it by index.
#pragma once

#include "objects/catalogs/catalog.h"
#include "objects/classes/object.h"

class CButtonPainter;
class CFrame;
class CFrameWindowPainter;
class CJButton;
class CJWindow;
class CLabelPainter;

class CSkinTheme : public CObject {
  DECLARE_CLASS_INFO(CSkinTheme)
 public:
  // Gives a newly built window its starting font, colours and spacing; the
  // parent may be none.
  virtual void ApplyToWindow(CJWindow* window, CJWindow* parent) = 0;
  // The background texture for the window; none by default, so windows use
  // the toolkit's window textures.
  virtual CFrame* GetWindowTexture(CJWindow* window) { return nullptr; }
  // ---- Painters (ui/themes/painters.h), each new and owned by its window ----
  // None here: a theme that only lends fonts and textures leaves its
  // windows without a painter, and they draw nothing of their own. Every
  // theme that gives controls a look makes its painters.
  // The painter that draws and sizes the button.
  virtual CButtonPainter* CreateButtonPainter(CJButton* button) { return nullptr; }
  // The painter of a static text label.
  virtual CLabelPainter* CreateLabelPainter(CJWindow* label) { return nullptr; }
  // The painter of a frame window's background, border and title.
  virtual CFrameWindowPainter* CreateFrameWindowPainter(CJWindow* frameWindow) { return nullptr; }
};

class CSkinCatalogue : public CVirtualArrayOf<CSkinTheme> {
 public:
  // The current window toolkit context's, built on its first call there and
  // dropped with the context.
  static CSkinCatalogue& GetInstance();
  // CSkinPreview (ui/themes/skin_preview.h): a live sample window in the skin.
  PreviewFactory GetPreviewFactory() const override;

 private:
  friend class CUiContext;
  CSkinCatalogue() : CVirtualArrayOf<CSkinTheme>("JWindowSkin") {}
};

// Registers the classes of the window toolkit. Safe to call more than once.
void RegisterUiClasses();
