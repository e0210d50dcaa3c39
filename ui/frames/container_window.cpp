// Container windows: clipboard commands to the front child, tooltips kept.
#include "ui/frames/container_window.h"

bool CJContainerWindow::Cut(bool doIt) { return m_FirstChild != nullptr && m_FirstChild->Cut(doIt); }

bool CJContainerWindow::Copy(bool doIt) { return m_FirstChild != nullptr && m_FirstChild->Copy(doIt); }

bool CJContainerWindow::Paste(bool doIt) { return m_FirstChild != nullptr && m_FirstChild->Paste(doIt); }

bool CJContainerWindow::Delete(bool doIt) { return m_FirstChild != nullptr && m_FirstChild->Delete(doIt); }

bool CJContainerWindow::UpdateToolTip(SPoint point) {
  // Mode 0 also empties a tooltip target, so nothing of a window behind
  // stays on show there either.
  ShowToolTip(0, "", -1, -1);
  return true;
}
