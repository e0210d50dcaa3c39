// Painters: the small objects a theme makes to draw buttons, labels and
// frame windows, and the classic theme's three painters.
//
// Model
// - A painter is made by a theme for exactly one window, in that window's
//   constructor, and is owned by the window, which deletes it. It keeps the
//   painted window and, in the concrete painters, the theme that made it;
//   neither is owned.
// - Draw gets a frame whose origin is the window's top-left corner (own
//   coordinates) and draws the rectangle (0, 0, width, height).
// - OnMessage offers a message the window received; false (not taken)
//   unless a painter has a use for it.
// - The classic button painter draws the button's texture background, its
//   images (a disabled button's normal image at 40 % through "Normal", whose
//   opacity is 1.0 again afterwards), its text and a raised or sunken bevel;
//   "shown pressed" is pressed with the mouse inside, a pending flash, or
//   checked. It sizes the button to its text ("XXX" for an empty one) plus
//   the bevel.
// - The classic frame-window painter draws the texture, a raised bevel, and
//   for a non-empty title the title tile, the centred title and an etched
//   line under it. It reads only what every window has (text, font,
//   activity, transparency, textures), so it paints any window.
// - The classic label painter does nothing: labels draw themselves.
//
// Threads: main thread only.
#pragma once

class BlitType;
class CFont;
class CFrameInterface;
class CJButton;
class CJWindow;
class CMessage;
class CSkinTheme;

// ---- Painter family ----

class CThemePainter {
 public:
  explicit CThemePainter(CJWindow* window) : m_Window(window) {}
  virtual ~CThemePainter() = default;
  CThemePainter(const CThemePainter&) = delete;
  CThemePainter& operator=(const CThemePainter&) = delete;

  // Whether the painter took a message its window received; false here.
  virtual bool OnMessage(CMessage& message) { return false; }

  CJWindow* GetWindow() const { return m_Window; }

 protected:
  CJWindow* m_Window;
};

class CButtonPainter : public CThemePainter {
 public:
  explicit CButtonPainter(CJWindow* button) : CThemePainter(button) {}
  // The whole button in its own coordinates.
  virtual void Draw(CFrameInterface* frame) = 0;
  // Resizes the button to its content, keeping the top-left corner.
  virtual void FitToContent() = 0;
};

class CLabelPainter : public CThemePainter {
 public:
  explicit CLabelPainter(CJWindow* label) : CThemePainter(label) {}
};

class CFrameWindowPainter : public CThemePainter {
 public:
  explicit CFrameWindowPainter(CJWindow* frameWindow) : CThemePainter(frameWindow) {}
  // Background, border and title, before the window's children.
  virtual void Draw(CFrameInterface* frame) = 0;
  // The font the title is drawn and measured in; the window's own here.
  virtual CFont* GetTitleFont();
};

// ---- Classic painters ----

class CClassicButtonPainter : public CButtonPainter {
 public:
  CClassicButtonPainter(CJButton* button, CSkinTheme* theme);
  void Draw(CFrameInterface* frame) override;
  // Text width ("XXX" when empty) + 2 x bevel + 2 by line advance +
  // 2 x bevel + 2; without a font the text counts 0.
  void FitToContent() override;
  CSkinTheme* GetTheme() const { return m_Theme; }

 private:
  CJButton* m_Button;
  CSkinTheme* m_Theme;
};

class CClassicLabelPainter : public CLabelPainter {
 public:
  CClassicLabelPainter(CJWindow* label, CSkinTheme* theme) : CLabelPainter(label), m_Theme(theme) {}
  CSkinTheme* GetTheme() const { return m_Theme; }

 private:
  CSkinTheme* m_Theme;
};

class CClassicFrameWindowPainter : public CFrameWindowPainter {
 public:
  CClassicFrameWindowPainter(CJWindow* frameWindow, CSkinTheme* theme)
      : CFrameWindowPainter(frameWindow), m_Theme(theme) {}
  void Draw(CFrameInterface* frame) override;
  CSkinTheme* GetTheme() const { return m_Theme; }

 private:
  CSkinTheme* m_Theme;
};

// ---- Faded drawing ----

// While it lives, "Transparent Mask" draws at 0.4 and "Blend Black Bias" at
// 0.6 opacity, the disabled look of text and glyphs; their earlier
// opacities come back when it goes. Inactive when `faded` is false.
class CFadedGlyphLook {
 public:
  explicit CFadedGlyphLook(bool faded);
  ~CFadedGlyphLook();
  CFadedGlyphLook(const CFadedGlyphLook&) = delete;
  CFadedGlyphLook& operator=(const CFadedGlyphLook&) = delete;

 private:
  BlitType* m_Mask = nullptr;
  BlitType* m_BlackBias = nullptr;
  float m_MaskOpacity = 1.0f;
  float m_BlackBiasOpacity = 1.0f;
};
