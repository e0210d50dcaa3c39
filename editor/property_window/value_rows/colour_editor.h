// The row of a colour field (CColorProperty): "R:", "G:", "B:" (and "A:"
// when the kind carries alpha), each with a number box, then a swatch of
// the colour that opens the colour picker.
//
// Model
// - Each box is sized for "255" and takes 0 to 255, from its arrows and
//   from typed text alike: a typed value outside is refused and the box
//   keeps its previous text. A committed box builds the colour from all
//   boxes (alpha 255 without an alpha box) and stores it through the
//   kind's setter when there is one.
// - The swatch (CColorSpot) fills itself with the field's colour every time
//   it is drawn, so it follows changes made anywhere. On an enabled row a
//   left click on it opens the colour picker, bound to the field, as a
//   modal window centred over the property window's parent; a disabled
//   row's swatch has no action and ignores clicks.
// - The row takes part in the clipboard commands through the colour's text
//   form ("r,g,b" or "r,g,b,a").
//
// Threads: main thread only.
#pragma once

#include <memory>

#include "editor/property_window/property_editor.h"
#include "foundation/messages/callback.h"
#include "ui/window/window.h"

class CColorProperty;
class CJNumberEdit;
struct Color;

// A 22 x 22 window filled with a colour it does not own, with an optional
// action (owned) run by a left click.
class CColorSpot : public CJWindow {
 public:
  static constexpr int32_t kSize = 22;

  // The colour must outlive the spot.
  CColorSpot(CJWindow* parent, const Color* colour);

  // Owned; null: clicks are ignored.
  void SetCallback(CCallback* callback) { m_Callback.reset(callback); }
  bool HasCallback() const { return m_Callback != nullptr; }

  // The colour over the whole client area (blended by its alpha).
  void Draw(COffsetClippedProxyFrame* frame) override;
  // A left press runs the action; taken only when there is one.
  bool OnMouseDown(int button, SPoint point) override;

 private:
  const Color* m_Colour;
  std::unique_ptr<CCallback> m_Callback;
};

class CColorEditor : public CPropertyEditor {
 public:
  CColorEditor(CColorProperty& descriptor, const CProperty* rowDescriptor, CPropertyWindow* window, void* objectData);

  void CreateControls(bool enabled) override;
  bool OnEvent(CJWindow* source, int code) override;
  bool IsEditable() override { return true; }
  // The boxes only.
  void SetEnabled(bool enabled) override;
  void Refresh() override;

  // Opens the colour picker over the field (the swatch's action).
  void OpenColourPicker();

  CJNumberEdit* GetRedBox() const { return m_Red; }
  CJNumberEdit* GetGreenBox() const { return m_Green; }
  CJNumberEdit* GetBlueBox() const { return m_Blue; }
  // Null without alpha.
  CJNumberEdit* GetAlphaBox() const { return m_Alpha; }
  CColorSpot* GetSpot() const { return m_Spot; }

 private:
  Color& Field() const;
  bool IsBox(const CJWindow* source) const;

  CColorProperty& m_Kind;
  CJNumberEdit* m_Red = nullptr;
  CJNumberEdit* m_Green = nullptr;
  CJNumberEdit* m_Blue = nullptr;
  CJNumberEdit* m_Alpha = nullptr;
  CColorSpot* m_Spot = nullptr;
};
