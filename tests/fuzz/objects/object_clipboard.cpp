// The object clipboard's paste: the input as the object text this program
// put on the clipboard, as the text another running copy published (the
// marker line, then the input), and as plain text of another program. A
// paste answers an object, a wrapped text or null, and never ends the
// program; an object it gives is copied and pasted again, and must come
// back with the same text form.
#include <memory>
#include <string>

#include "app/app_context.h"
#include "blit/blit_context.h"
#include "editor/clipboard/object_clipboard.h"
#include "editor/editor_context.h"
#include "editor/editor_setup.h"
#include "foundation/foundation_context.h"
#include "foundation/system/clipboard.h"
#include "game/gameplay_context.h"
#include "graphics/graphics_context.h"
#include "objects/classes/object.h"
#include "objects/objects_context.h"
#include "platform/desktop/clipboard.h"
#include "platform/null/null_backend.h"
#include "platform/platform_context.h"
#include "shell/shell_catalogs.h"
#include "shell/shell_context.h"
#include "tests/fuzz/support/fuzz_classes.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "ui/ui_context.h"

namespace {

constexpr char kMarker[] = "CObject-Clipboard 1\n";

// Pastes and asks what the clipboard holds; an object pasted must travel
// through the clipboard unchanged.
void PasteAndCheck(bool acceptText) {
  CObjectClipboard& clipboard = CObjectClipboard::GetInstance();
  clipboard.GetContentClass();
  clipboard.HoldsClass(CObject::SGetClassInfo());
  std::unique_ptr<CObject> object(clipboard.Paste(acceptText));
  if (!object || object->IsKindOf(CStringWrappedInAnObject::SGetClassInfo())) return;
  const std::string written = TextForm(*object);
  clipboard.Copy(object.get());
  std::unique_ptr<CObject> again(clipboard.Paste(false));
  if (!again) fuzzsupport::Fail("object_clipboard: a copied object does not paste back:\n" + written);
  if (TextForm(*again) != written)
    fuzzsupport::Fail("object_clipboard: a copied object pastes back otherwise:\n" + written);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CEditorContext)

void SetUpFuzzTarget() {
  RegisterAllClasses();
  RegisterFuzzClasses();
  SetUpEditor();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // This program's own object text.
  GetClipboard().SetData("CObject", data, static_cast<uint32_t>(size));
  PasteAndCheck(true);
  // Another copy of the program's.
  platform::SetNullDesktopClipboardText(kMarker + bytes);
  PasteAndCheck(false);
  // Another program's text.
  platform::ClipboardPut("Nothing Here", "");
  platform::SetNullDesktopClipboardText(bytes);
  PasteAndCheck(true);
  platform::ClipboardPut("Nothing Here", "");
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (int variant = 0; variant < 2; ++variant) {
    CFuzzRecord record;
    FillFuzzRecord(record, variant);
    seeds.Add("record-" + std::to_string(variant), TextForm(record));
  }
  CFuzzLink chain;
  FillFuzzLinks(chain, 4);
  seeds.Add("chain", TextForm(chain));
  CStringWrappedInAnObject wrapped(CString("Two\nlines of text"));
  seeds.Add("wrapped-string", TextForm(wrapped));
  seeds.Add("plain-text", std::string("Just some text a player copied"));
}
