// CJWindowAlphaTheme: the theme of a skin file, whose look comes from its
// CAlphaSkinData ("Options"): fonts, colours and spacing for every new
// window, the window texture, and alpha painters that draw buttons and frame
// windows with the skin's borders.
//
// Model
// - The theme owns its skin data; a new theme has a new CAlphaSkinData with
//   the default borders. Windows hold the theme without owning it, so a
//   skin stays loaded while the skin catalog keeps it.
// - ApplyToWindow gives a new window, whatever its parent, the general font,
//   the shortcut-key highlight colour, the background colour, the select
//   colour (red, green, blue), the control spacing and the margin (each cut
//   to a byte).
// - The window texture is the background texture of the window border;
//   none when the skin has no window border or no texture.
// - DrawBorder draws a border's face (when asked) and then its frame.
// - The skin the game uses for all its windows is chosen by name from the
//   skin catalog (UseSkinAsDefault): a missing name ends the program
//   through the catalog's find-or-fail report.
//
// Class record "CJWindowAlphaTheme" 0 on "CSkinTheme", creatable; one saved
// property, "Options" (an owned CAlphaSkinData).
//
// Threads: main thread only.
#pragma once

#include "graphics/frame/rect.h"
#include "objects/properties/object_pointer_property.h"
#include "ui/skin_catalog.h"
#include "ui/themes/skin_data.h"

class CFrameInterface;

// The skin the game's windows take once its resources are loaded.
inline constexpr const char kGameSkinName[] = "Vantorel";

class CJWindowAlphaTheme : public CSkinTheme {
  DECLARE_CLASS_INFO(CJWindowAlphaTheme)
 public:
  // With a new skin data record.
  CJWindowAlphaTheme();

  // The skin's settings; never none after construction or a load.
  CAlphaSkinData* GetOptions() const { return m_Options.Get(); }
  void SetOptions(CAlphaSkinData* options) { m_Options.Reset(options); }

  // Font, colours, spacing and margin; the parent is not used.
  void ApplyToWindow(CJWindow* window, CJWindow* parent) override;
  // The window border's background texture, or none.
  CFrame* GetWindowTexture(CJWindow* window) override;
  // A new CAlphaButtonPainter, CAlphaLabelPainter or CAlphaFrameWindowPainter
  // (ui/themes/skin_painters.h).
  CButtonPainter* CreateButtonPainter(CJButton* button) override;
  CLabelPainter* CreateLabelPainter(CJWindow* label) override;
  CFrameWindowPainter* CreateFrameWindowPainter(CJWindow* frameWindow) override;

  // The border over `rect` (the window's own area in the frame's
  // coordinates): its face when `drawBackground`, then its frame; `special`
  // picks the special top-right highlight. Nothing for no border.
  void DrawBorder(CJWindow* window, CFrameInterface* frame, const Rect& rect, CSkinBorder* border, bool drawBackground,
                  bool special);

 private:
  COwnedObject<CAlphaSkinData> m_Options;
};

// Takes the skin of that name from the skin catalog (find-or-fail, then
// loaded on first use), makes it the default theme of parentless windows
// and sets it on the screen window when there is one. The game calls it with
// kGameSkinName at the end of its resource loading. Answers the theme.
CSkinTheme* UseSkinAsDefault(const char* name);
