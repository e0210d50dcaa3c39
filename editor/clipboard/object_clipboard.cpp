/*
 * Carries one object at a time through the system clipboard in its text form. Copy writes that
 * text; Paste and GetContentClass both build a new object from it, the first to hand it over, the
 * second only to learn its class, which HoldsClass then tests. Both readers share the stored
 * failure reason, so each read replaces the last one's.
 */
#include "editor/clipboard/object_clipboard.h"

#include <memory>

#include "editor/editor_context.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/clipboard.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/texts/text_properties.h"

namespace {

constexpr char kObjectFormat[] = "CObject";

// Names the clipboard as the file being read for the length of one read,
// so that whatever the reader reports names it.
class ClipboardReaderName {
 public:
  ClipboardReaderName() : m_Saved(CurrentReferrerName()) {
    CurrentReferrerName().AssignText(CObjectClipboard::kReaderFileName);
  }
  ~ClipboardReaderName() { CurrentReferrerName() = m_Saved; }
  ClipboardReaderName(const ClipboardReaderName&) = delete;
  ClipboardReaderName& operator=(const ClipboardReaderName&) = delete;

 private:
  CString m_Saved;
};

}  // namespace

// ---- CStringWrappedInAnObject ----

IMPLEMENT_CLASS_INFO(CStringWrappedInAnObject, CObject, 1.0f)

void CStringWrappedInAnObject::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("String", PROPERTY_FIELD(CStringWrappedInAnObject, m_String), EDIT_EDITABLE));
}

CString& CStringWrappedInAnObject::GetDescription(CString& out, const char*) const {
  out = m_String;
  return out;
}

// ---- CObjectClipboard ----

CObjectClipboard& CObjectClipboard::GetInstance() {
  // The instance belongs to the current editor context, so another context has its own failure
  // reason. The private constructor is out of std::make_unique's reach, hence the plain new.
  std::unique_ptr<CObjectClipboard>& clipboard = CEditorContext::Current().m_Clipboard;
  if (!clipboard) clipboard.reset(new CObjectClipboard());
  return *clipboard;
}

void CObjectClipboard::Copy(CObject* object) {
  if (object == nullptr) return;
  if (object->IsKindOf(CStringWrappedInAnObject::SGetClassInfo())) {
    GetClipboard().SetText(static_cast<CStringWrappedInAnObject*>(object)->GetString());
    return;
  }
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = object->WriteTextToMemory(&size);
  GetClipboard().SetData(kObjectFormat, text.get(), size);
}

CObject* CObjectClipboard::Paste(bool acceptText) {
  CClipboard& clipboard = GetClipboard();
  uint32_t size = 0;
  m_ReadFailure.Empty();
  // Object data wins over text: when it is present but does not read, the result is null even with
  // acceptText, and the text is not tried.
  if (const char* data = clipboard.GetData(kObjectFormat, &size)) {
    const ClipboardReaderName name;
    return CreateObjectFromText(data, size, &m_ReadFailure);
  }
  CString text;
  if (acceptText && clipboard.GetText(text)) return new CStringWrappedInAnObject(text);
  return nullptr;
}

CClassInfo* CObjectClipboard::GetContentClass() {
  uint32_t size = 0;
  m_ReadFailure.Empty();
  const char* data = GetClipboard().GetData(kObjectFormat, &size);
  if (data == nullptr) return nullptr;
  const ClipboardReaderName name;
  // Finding the class costs a full read: the object is built, asked for its class and deleted on
  // return, still under the clipboard's referrer name because `name` was declared first.
  std::unique_ptr<CObject> object(CreateObjectFromText(data, size, &m_ReadFailure));
  return object ? object->GetClassInfo() : nullptr;
}

bool CObjectClipboard::HoldsClass(const CClassInfo* info) {
  CClassInfo* content = GetContentClass();
  return content != nullptr && content->IsDerivedFrom(info);
}
