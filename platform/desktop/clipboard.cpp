/*
 * Keeps clipboard bytes in a store inside the current platform context and mirrors the text
 * formats to the desktop clipboard. A put replaces the store and remembers the exact UTF-8 text it
 * published. A get compares that text with the desktop's, empties the store when they differ, and
 * then answers from the store or, when nothing of ours is left, from the desktop. ClipboardPut and
 * ClipboardGet take the state's mutex, which is not recursive, so the helpers they call must not
 * lock it again.
 */
#include "platform/desktop/clipboard.h"

#include <map>
#include <mutex>

#include "platform/backend.h"
#include "platform/platform_context.h"
#include "platform/text.h"

namespace platform {
namespace {

// The first line of an object on the desktop clipboard.
constexpr std::string_view ObjectMarker() { return "CObject-Clipboard 1\n"; }

CPlatformContext::Clipboard& State() { return CPlatformContext::Current().m_Clipboard; }

std::string FormatKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::string_view UpToZero(std::string_view bytes) {
  size_t zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

std::u16string UnitsUpToZero(std::string_view bytes) {
  std::u16string units;
  // The bound i + 1 leaves out an odd last byte. Bytes 41 00 00 00 give the single unit 0x0041 and
  // stop at the zero unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (u == 0) break;
    units += u;
  }
  return units;
}

bool DesktopAvailable() { return Ops().desktop_clipboard_available(); }
std::string ReadDesktop() { return Ops().read_desktop_clipboard(); }
bool WriteDesktop(const std::string& utf8) { return Ops().write_desktop_clipboard(utf8); }

// Another program copied when the desktop no longer holds what we published.
void CheckOwnership() {
  // With no published text there is nothing to compare, so a store that could not be published is
  // kept.
  if (!State().published || !DesktopAvailable()) return;
  if (ReadDesktop() != *State().published) {
    State().store.clear();
    State().published.reset();
  }
}

std::string PublishedForm(const std::string& key, std::string_view bytes) {
  if (key == "text") return Cp1252ToUtf8(UpToZero(bytes));
  if (key == "unicodetext") return Utf16ToUtf8(UnitsUpToZero(bytes));
  if (key == "cobject") return std::string(ObjectMarker()) + Cp1252ToUtf8(UpToZero(bytes));
  // ClipboardPut still writes this empty text, so that older desktop text does not outlive a put
  // of a store-only format.
  return {};
}

}  // namespace

void ClipboardPut(std::string_view format, std::string_view bytes) {
  std::lock_guard<std::mutex> lock(State().mutex);
  std::string key = FormatKey(format);
  State().store.clear();
  State().store[key] = std::string(bytes);
  // When nothing could be published the store alone serves, as before the
  // desktop clipboard is available.
  std::string published = PublishedForm(key, bytes);
  if (DesktopAvailable() && WriteDesktop(published))
    State().published = std::move(published);
  else
    State().published.reset();
}

std::optional<std::string> ClipboardGet(std::string_view format) {
  std::lock_guard<std::mutex> lock(State().mutex);
  std::string key = FormatKey(format);
  CheckOwnership();
  // An empty published text still counts as ours, since the optional holds a value. A format
  // missing from our store is then absent, and the desktop is not asked.
  if (State().published || !State().store.empty()) {
    auto it = State().store.find(key);
    if (it == State().store.end()) return std::nullopt;
    return it->second;
  }
  if (!DesktopAvailable()) return std::nullopt;
  std::string desktop = ReadDesktop();
  // compare clamps its length to the text, so a desktop text shorter than the marker simply does
  // not match.
  bool marked = desktop.compare(0, ObjectMarker().size(), ObjectMarker()) == 0;
  if (key == "text" && !desktop.empty() && !marked) return Utf8ToCp1252(desktop) + '\0';
  if (key == "cobject" && marked) return Utf8ToCp1252(std::string_view(desktop).substr(ObjectMarker().size()));
  return std::nullopt;
}

void ClipboardPutText(std::string_view text) {
  std::string bytes(text);
  bytes += '\0';
  ClipboardPut("Text", bytes);
}

void ClipboardPutUnicodeText(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2 + 2);
  for (char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  bytes.append(2, '\0');
  ClipboardPut("UnicodeText", bytes);
}

std::optional<std::string> ClipboardGetText() {
  std::optional<std::string> bytes = ClipboardGet("Text");
  if (!bytes) return std::nullopt;
  return std::string(UpToZero(*bytes));
}

std::optional<std::u16string> ClipboardGetUnicodeText() {
  std::optional<std::string> bytes = ClipboardGet("UnicodeText");
  if (!bytes) return std::nullopt;
  return UnitsUpToZero(*bytes);
}

}  // namespace platform
