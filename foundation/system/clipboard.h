// The text clipboard of the property editors.
//
// One CClipboard object (GetClipboard) puts and takes the editors' text on
// the system clipboard: 16-bit text as "UnicodeText", 8-bit text as "Text".
// Reading prefers "UnicodeText" and falls back to "Text", so text copied
// here reads back at the width it had; text another program copied reads as
// 8-bit text. Main thread only.
#pragma once

#include "foundation/text/string.h"

class CClipboard {
 public:
  // Replaces the clipboard's contents with `text`.
  void SetText(const CString& text);
  // The clipboard's text; false (and `text` untouched) when it holds none.
  bool GetText(CString& text) const;
};

CClipboard& GetClipboard();
