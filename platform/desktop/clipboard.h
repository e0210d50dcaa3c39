// The system clipboard, with named formats.
//
// The desktop offers one UTF-8 text clipboard; the engine puts and takes
// bytes under format names. A store of ours keeps the formats and publishes
// text on the desktop clipboard:
//
//   "Text"         8-bit text (Windows-1252), normally with its terminating
//                  zero. Published as UTF-8 up to the first zero. Read back
//                  from the store while ours; otherwise the desktop's text
//                  converted to 8-bit ("?" for characters outside it) plus a
//                  terminating zero.
//   "UnicodeText"  16-bit units, little-endian bytes, normally with a zero
//                  unit. Published as UTF-8. Only ever read from the store:
//                  absent once another program has copied.
//   "CObject"      object text. Published as the marker line
//                  "CObject-Clipboard 1", LF, then the text as UTF-8. Read
//                  from the store while ours; otherwise from desktop text
//                  that starts with the marker (another running copy). Marker
//                  text never reads as "Text" or "UnicodeText".
//   other names    kept in the store only.
//
// Format names are compared with ASCII letter case ignored.
//
// Ownership: every put empties the store first, as emptying the clipboard
// does, and publishes (an empty text for store-only formats). The store
// remembers the text it published; when the desktop clipboard later holds
// something else, another program has copied and the store is emptied.
// Until the SDL video subsystem runs, the store alone serves. Under the null
// back-end the desktop clipboard is a text kept in memory, which tests read
// and overwrite as another program's copy would
// (platform/null/null_backend.h). Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Puts a copy of `bytes` on the clipboard under `format`, replacing every
// format there.
void ClipboardPut(std::string_view format, std::string_view bytes);
// The bytes under `format`, or nothing when the clipboard has no such data.
std::optional<std::string> ClipboardGet(std::string_view format);

// Text helpers over the two text formats: the put adds the terminator, the
// get stops at the first zero.
void ClipboardPutText(std::string_view text);
void ClipboardPutUnicodeText(std::u16string_view text);
std::optional<std::string> ClipboardGetText();
std::optional<std::u16string> ClipboardGetUnicodeText();

}  // namespace platform
