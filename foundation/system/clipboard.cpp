#include "foundation/system/clipboard.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/clipboard.h"

void CClipboard::SetText(const CString& text) {
  if (text.IsWide())
    platform::ClipboardPutUnicodeText(std::u16string_view(text.GetWideText()));
  else
    platform::ClipboardPutText(std::string_view(text.GetText()));
}

bool CClipboard::GetText(CString& text) const {
  if (std::optional<std::u16string> wide = platform::ClipboardGetUnicodeText()) {
    text = CString(wide->c_str());
    return true;
  }
  if (std::optional<std::string> narrow = platform::ClipboardGetText()) {
    text = CString(narrow->c_str());
    return true;
  }
  return false;
}

CClipboard& GetClipboard() {
  static CClipboard clipboard;
  return clipboard;
}
