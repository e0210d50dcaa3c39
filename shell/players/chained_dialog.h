// CChainedDialog: a dialog of the chain of screens between the main menu
// and a game, which can hand its place to another dialog from inside its
// own event handling.
//
// Model
// - ReplaceLater keeps the other dialog until this dialog's next update,
//   where it takes this dialog's place (CJDialog::ReplaceWith): a window
//   may close itself there, while an event handler still runs inside the
//   window and its control. A later request replaces an earlier one (which
//   is deleted), and a dialog destroyed first deletes the one it kept.
//
// Threads: main thread only.
#pragma once

#include "foundation/text/string.h"
#include "ui/dialogs/dialog.h"

class CChainedDialog : public CJDialog {
 public:
  CChainedDialog(CJWindow* parent, const CString& title) : CJDialog(parent, title) {}
  ~CChainedDialog() override { delete m_Replacement; }

  // The dialog (owned until then) takes this one's place at the next
  // update, centred.
  void ReplaceLater(CJDialog* dialog) {
    if (dialog == m_Replacement) return;
    delete m_Replacement;
    m_Replacement = dialog;
  }
  CJDialog* GetPendingReplacement() const { return m_Replacement; }

  // A kept replacement takes this dialog's place (which closes it);
  // otherwise the dialog's own update.
  void Update(float seconds) override {
    if (CJDialog* replacement = m_Replacement) {
      m_Replacement = nullptr;
      ReplaceWith(replacement, true);  // may delete this dialog
      return;
    }
    CJDialog::Update(seconds);
  }

 private:
  CJDialog* m_Replacement = nullptr;
};
