// The credits window: CJCreditsControl, the bordered control in which the
// credits text scrolls, and CJCreditsDialog, the "Credits" dialog that holds
// it above a " DONE " button.
//
// Model
// - The control owns its credits text, built when the control is made, so
//   a window opened again starts from the beginning. Its size follows the
//   font: (font height / 5) x 320 by (font height / 5) x 200 pixels.
// - With its border flag the control draws a sunken bevel and fills its
//   background; the text scrolls inside the area 2 pixels in from every
//   edge, clipped to it.
// - The dialog closes when its " DONE " button is clicked; the button is the
//   default and the cancel button, so Enter and Escape close it too. It
//   opens without a keyboard focus mark on the button.
//
// Threads: main thread only.
#pragma once

#include "shell/credits/credits_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/window/window.h"

class CFrameCatalog;
class CJButton;

class CJCreditsControl : public CJWindow {
 public:
  // The text is read from the file with the control's font; frames come
  // from the catalog (none: the game's frame catalog).
  CJCreditsControl(CJWindow* parent, bool border, const char* fileName, CFrameCatalog* frames = nullptr);

  CCreditsText& GetCreditsText() { return m_Text; }
  bool HasBorder() const { return m_Border; }

  // The border and background, then the text clipped to the inner area.
  void Draw(COffsetClippedProxyFrame* frame) override;

 private:
  CCreditsText m_Text;
  bool m_Border = false;
};

class CJCreditsDialog : public CJDialog {
 public:
  CJCreditsDialog(CJWindow* parent, const char* fileName, CFrameCatalog* frames = nullptr);

  CJCreditsControl* GetControl() const { return m_Control; }
  CJButton* GetDoneButton() const { return m_DoneButton; }

  // The " DONE " button closes the dialog; every other event goes to the
  // frame window.
  void OnEvent(CJWindow* source, int code) override;

 private:
  CJCreditsControl* m_Control = nullptr;
  CJButton* m_DoneButton = nullptr;
};
