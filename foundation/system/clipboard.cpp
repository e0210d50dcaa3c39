/*
 * Carries bytes between the program and the platform layer's clipboard, and turns strings into
 * such bytes and back. Text goes out through SetData and ClipboardPut, and comes in through
 * GetData and ClipboardGet, where oversized blocks are refused. GetData's pointer refers to the
 * single buffer in m_Fetched, so its bytes must be used before another fetch.
 */
#include "foundation/system/clipboard.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/foundation_context.h"
#include "platform/desktop/clipboard.h"
#include "platform/filesystem/outside_files.h"

void ClipboardPut(const char* format, const void* bytes, uint32_t count) {
  // A null `bytes` becomes an empty view whatever `count` says, so null is never read.
  platform::ClipboardPut(format ? format : "", std::string_view(static_cast<const char*>(bytes), bytes ? count : 0));
}

std::unique_ptr<char[]> ClipboardGet(const char* format, uint32_t* size) {
  std::optional<std::string> data = platform::ClipboardGet(format ? format : "");
  if (!data) return nullptr;
  // What another program put there comes from outside: more than the
  // clipboard's limit is not taken (the size is said on the error output).
  const int64_t limit = platform::OutsideFileSizeLimit(platform::OutsideFileKind::kClipboardText);
  // The text limit applies to every format. A refused block looks like a missing one to the
  // caller: null, with `*size` left unwritten.
  if (static_cast<int64_t>(data->size()) > limit) {
    std::fprintf(stderr, "The clipboard is not read: it holds %s, more than the %s the game takes from it\n",
                 platform::DescribeFileSize(static_cast<int64_t>(data->size())).c_str(),
                 platform::DescribeFileSize(limit).c_str());
    return nullptr;
  }
  auto copy = std::make_unique<char[]>(data->size() + 2);  // zero-filled: the two terminator bytes
  std::memcpy(copy.get(), data->data(), data->size());
  if (size) *size = static_cast<uint32_t>(data->size());
  return copy;
}

void CClipboard::SetText(const CString& text) {
  if (text.IsWide()) {
    std::string bytes;
    const char16_t* units = text.GetWideText();
    for (int i = 0, n = text.GetLength(); i < n; ++i) {
      // Low byte first, whatever the machine's byte order: 0x0416 goes out as 16 04, and GetText
      // rebuilds it the same way.
      bytes += static_cast<char>(units[i] & 0xFF);
      bytes += static_cast<char>(units[i] >> 8);
    }
    bytes.append(2, '\0');
    SetData("UnicodeText", bytes.data(), static_cast<uint32_t>(bytes.size()));
  } else {
    SetData("Text", text.GetText(), static_cast<uint32_t>(text.GetLength()) + 1);
  }
}

bool CClipboard::GetText(CString& text) {
  uint32_t size = 0;
  // An empty block still counts as text here, so "Text" is then not tried.
  if (const char* bytes = GetData("UnicodeText", &size)) {
    std::u16string units;
    // An odd last byte is dropped: size 5 gives units at 0 and 2 only.
    for (uint32_t i = 0; i + 1 < size; i += 2) {
      char16_t u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
      if (u == 0) break;
      units += u;
    }
    text = CString(units.c_str());
    if (text.IsAllEightBit()) text.MakeNarrow();
    return true;
  }
  if (const char* bytes = GetData("Text", &size)) {
    const void* zero = std::memchr(bytes, 0, size);
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : size;
    text = CString(bytes, static_cast<int>(length));
    return true;
  }
  return false;
}

void CClipboard::SetData(const char* format, const void* bytes, uint32_t count) { ClipboardPut(format, bytes, count); }

const char* CClipboard::GetData(const char* format, uint32_t* size) {
  // Frees the previous buffer even when this fetch yields null.
  m_Fetched = ClipboardGet(format, size);
  return m_Fetched.get();
}

CClipboard& GetClipboard() { return CFoundationContext::Current().m_System.clipboard; }
