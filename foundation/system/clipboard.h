// The system clipboard: bytes under format names, and the clipboard object
// of the text editors and the object clipboard.
//
// Model
// - A format is named: "Text" (letter case ignored) is the system's 8-bit
//   text; every other name, "UnicodeText" and "CObject" included, is a
//   private format of its own. So 16-bit text travels under "UnicodeText",
//   which only this program reads; other programs' text arrives as "Text".
// - ClipboardPut replaces everything on the clipboard with one format's
//   bytes. ClipboardGet hands out a new copy of a format's bytes, always
//   followed by two zero bytes that the size does not count, so a text
//   another program left without its terminator still ends inside the copy.
// - CClipboard (GetClipboard) keeps the buffer of its last fetch until the
//   next fetch replaces it (or the program ends). SetText puts a 16-bit
//   string as "UnicodeText" with its two-byte terminator, an 8-bit one as
//   "Text" with its zero. GetText reads "UnicodeText" first (16-bit text,
//   made 8-bit when no character exceeds 255), then "Text" (8-bit); every
//   text stops at its first terminator or at the end of its block,
//   whichever comes first.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/text/string.h"

// Puts a copy of `count` bytes on the clipboard under `format`.
void ClipboardPut(const char* format, const void* bytes, uint32_t count);
// A new copy of the bytes under `format` (their count to `size` when given),
// followed by two zero bytes; null when the clipboard has no such data.
std::unique_ptr<char[]> ClipboardGet(const char* format, uint32_t* size);

class CClipboard {
 public:
  // Replaces the clipboard's contents with `text`.
  void SetText(const CString& text);
  // The clipboard's text; false (and `text` untouched) when it holds none.
  bool GetText(CString& text);

  void SetData(const char* format, const void* bytes, uint32_t count);
  // The bytes under `format` (their count to `size` when given), kept by the
  // clipboard object until the next fetch; null when there are none.
  const char* GetData(const char* format, uint32_t* size);

 private:
  std::unique_ptr<char[]> m_Fetched;
};

CClipboard& GetClipboard();
