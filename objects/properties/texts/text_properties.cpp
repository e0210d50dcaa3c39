#include "objects/properties/texts/text_properties.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/messages/message_stream.h"
#include "foundation/text/localization.h"
#include "foundation/text/text.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/editing/property_editor_maker.h"

namespace {

const char kMultiLine[] = "multi-line";

// 8-bit form of a text for C-text fields.
CString NarrowCopy(const CString& text) {
  CString narrow = text;
  if (narrow.IsWide()) narrow.MakeNarrow();
  return narrow;
}

// Array storage of constructed values: the count, padded to the values'
// alignment, then the values.
constexpr size_t kArrayHeader = alignof(std::max_align_t);

}  // namespace

// ---------------------------------------------------------------------------
// CCharPtrProperty

CCharPtrProperty::CCharPtrProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                                   const char* defaultText, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode), m_Default(defaultText), m_Setter(setter) {}

const char* CCharPtrProperty::GetText(const void* record) const {
  const char* text = Field<char*>(record);
  return text ? text : "";
}

void CCharPtrProperty::Store(void* record, const char* text) const {
  if (m_Setter) {
    m_Setter(SetterObject(record), text);
    return;
  }
  char*& field = Field<char*>(record);
  char* copy = AllocateDString(text);  // before the free: the text may be the field's own
  std::free(field);
  field = copy;
}

void CCharPtrProperty::ConstructField(void* record) { Field<char*>(record) = nullptr; }

void CCharPtrProperty::DestructField(void* record) {
  std::free(Field<char*>(record));
  Field<char*>(record) = nullptr;
}

void CCharPtrProperty::ResetToDefault(void* record) { Store(record, m_Default); }

void CCharPtrProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  const char* text = sourceProperty->Field<char*>(source);
  Store(destination, text ? text : "");
}

bool CCharPtrProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const char* a = GetText(record);
  const char* b = otherProperty->Field<char*>(other);
  return std::strcmp(a, b ? b : "") == 0;
}

bool CCharPtrProperty::IsDefault(const void* record) {
  return std::strcmp(GetText(record), m_Default ? m_Default : "") == 0;
}

void CCharPtrProperty::ToString(const void* record, CString& out) { out.AssignText(GetText(record)); }

void CCharPtrProperty::FromString(void* record, const CString& text, CObjectFile*) {
  Store(record, NarrowCopy(text).GetText());
}

void CCharPtrProperty::WriteBin(const void* record, CObjectFile& file) { file.WriteCountedText(GetText(record)); }

bool CCharPtrProperty::ReadBin(void* record, CObjectFile& file) {
  // Frees the old text; leaves null and answers false for a damaged length.
  return file.ReadCountedText(&Field<char*>(record));
}

void CCharPtrProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  stream.WriteText(GetText(record));
}

void CCharPtrProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  Store(record, stream.ReadText());
}

void* CCharPtrProperty::AllocateArray(uint32_t count) {
  void* storage = CProperty::AllocateArray(count);
  for (uint32_t i = 0; i < count; ++i) static_cast<char**>(storage)[i] = nullptr;
  return storage;
}

// ---------------------------------------------------------------------------
// CStringProperty

CStringProperty::CStringProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                                 const char* defaultText, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode),
      m_Localize(0),
      m_Default(defaultText),
      m_Setter(setter) {}

CStringProperty::CStringProperty(LocalizableTag, const char* path, int32_t fieldOffset, int32_t fieldSize,
                                 int32_t editorMode, const char* defaultText, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode),
      m_Localize(1),
      m_Default(defaultText),
      m_Setter(setter) {}

void CStringProperty::Localize(void* record) const {
  if (!m_Localize) return;
  CStringPair& pair = Field<CStringPair>(record);
  pair.translation = pair.source;
  GetLocalizationTable().Localize(pair.translation, nullptr);
}

CString CStringProperty::GetDynamicValue(CObject* object) const {
  const void* block = object->GetDynamicValue(this);
  return block ? Text(block) : m_Default;
}

void CStringProperty::ConstructValue(void* address) const {
  if (m_Localize) {
    new (address) CStringPair();
  } else {
    new (address) CString();
  }
}

void CStringProperty::DestroyValue(void* address) const {
  if (m_Localize) {
    static_cast<CStringPair*>(address)->~CStringPair();
  } else {
    static_cast<CString*>(address)->~CString();
  }
}

void CStringProperty::ConstructField(void* record) { ConstructValue(FieldAddress(record)); }

void CStringProperty::DestructField(void* record) { DestroyValue(FieldAddress(record)); }

void CStringProperty::ResetToDefault(void* record) {
  Text(record) = m_Default;
  Localize(record);
}

void CStringProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  const CString text = sourceProperty->Field<CString>(source);
  if (m_Setter) {
    m_Setter(SetterObject(destination), text);
  } else {
    Text(destination) = text;
  }
  Localize(destination);
}

bool CStringProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  return Text(record).Compare(otherProperty->Field<CString>(other)) == 0;
}

bool CStringProperty::IsDefault(const void* record) { return Text(record).Compare(m_Default) == 0; }

bool CStringProperty::ShouldWrite(const void* record) { return GetAlwaysWrite() || Text(record).IsNotEmpty(); }

void CStringProperty::ToString(const void* record, CString& out) { out = Text(record); }

void CStringProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  CString& field = Text(record);
  if (text.CompareNoCaseText(kMultiLine) == 0) {
    field.Empty();
    if (file) {
      CString line;
      file->ReadLine(line);  // "{"
      bool first = true;
      while (file->ReadLine(line)) {
        CString trimmed = line;
        trimmed.TrimLeft();
        trimmed.TrimRight();
        if (trimmed.CompareText("}") == 0) break;
        // Every line after the first begins with the line feed that ended
        // the one before, so leading empty lines survive too.
        if (!first) field.AppendChar('\n');
        field.Append(line);
        first = false;
      }
    }
  } else {
    field = text;
  }
  field.DecodeUnicodeHex();
  Localize(record);
}

namespace {

// A line of a block text that is only "}" (with blanks around it) would end
// the block early when read back, and the rest of the text would be read as
// keys. Its brace is written as a "UNICODE-HEX<" escape instead, which the
// reader decodes like any other. Text the writer escapes whole (characters
// of 256 or more) keeps its line breaks inside the escape and needs nothing.
CString EscapeClosingBraceLines(const CString& text) {
  if (!text.IsAllEightBit()) return text;
  CString narrow = text;
  narrow.MakeNarrow();
  CString out;
  int start = 0;
  const int length = narrow.GetLength();
  while (start <= length) {
    int end = narrow.FindChar('\n', start);
    if (end < 0) end = length;
    CString line = narrow.Mid(start, end - start);
    CString trimmed = line;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (trimmed.CompareText("}") == 0) line.ReplaceFirstText("}", "UNICODE-HEX<7D00>");
    if (start > 0) out.AppendChar('\n');
    out.Append(line);
    start = end + 1;
  }
  return out;
}

// The line reader ends a line at a carriage return wherever it stands, so a
// text's own CR characters would cut it there and let the rest be read as a
// line of its own (a key, even). In 8-bit text they are written as
// "UNICODE-HEX<0D00>" escapes. A 16-bit text with characters of 256 or more
// is escaped whole anyway; any other 16-bit text (one read from an escape,
// say) is written narrowed, so its CR characters need the escapes too.
CString EscapeCarriageReturns(const CString& text) {
  if (text.FindChar('\r') < 0 || !text.IsAllEightBit()) return text;
  CString out = text;
  out.MakeNarrow();
  out.ReplaceAll("\r", CString("UNICODE-HEX<0D00>"));
  return out;
}

}  // namespace

void CStringProperty::WriteTextValue(const void* record, CObjectFile& file) {
  const CString& text = Text(record);
  // A one-line text that is the word itself goes in a block too, so the
  // reader never mistakes it for a block's first line.
  if (text.FindChar('\n') < 0 && text.CompareNoCaseText(kMultiLine) != 0) {
    file.WriteEscapedLine(EscapeCarriageReturns(text));
    return;
  }
  file.WriteTextLine(kMultiLine);
  const bool indenting = file.IsIndentEnabled();
  file.SetIndentEnabled(false);
  file.WriteTextLine("{");
  file.SetIndentEnabled(indenting);
  file.WriteEscapedLine(EscapeCarriageReturns(EscapeClosingBraceLines(text)));
  file.WriteTextLine("}");
}

void CStringProperty::WriteBin(const void* record, CObjectFile& file) {
  const CString& text = Text(record);
  if (text.IsWide()) {
    CString escaped;
    text.EncodeUnicodeHex(escaped);
    file.WriteCountedText(escaped.GetText());
  } else {
    file.WriteCountedText(text.GetText());
  }
}

bool CStringProperty::ReadBin(void* record, CObjectFile& file) {
  if (file.GetSize() - file.Tell() < 4) return false;
  int32_t length = 0;
  file.ReadInt32(&length);
  if (length < 0 || length > file.GetSize() - file.Tell()) return false;
  CString& field = Text(record);
  if (length == 0) {
    field.Empty();
  } else {
    std::vector<char> bytes(static_cast<size_t>(length));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return false;
    field.AssignChars(bytes.data(), length);
    field.DecodeUnicodeHex();
  }
  Localize(record);
  return true;
}

void CStringProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  stream.WriteString(Text(record));
}

void CStringProperty::ReadFromMessageStream(void* record, CMessageStream& stream) { stream.ReadString(Text(record)); }

void* CStringProperty::AllocateArray(uint32_t count) {
  const size_t size = static_cast<size_t>(GetFieldSize());
  char* block = static_cast<char*>(::operator new(kArrayHeader + static_cast<size_t>(count) * size));
  *reinterpret_cast<uint32_t*>(block) = count;
  char* first = block + kArrayHeader;
  for (uint32_t i = 0; i < count; ++i) ConstructValue(first + i * size);
  return first;
}

void CStringProperty::FreeArray(void* storage) {
  if (!storage) return;
  char* first = static_cast<char*>(storage);
  char* block = first - kArrayHeader;
  const uint32_t count = *reinterpret_cast<uint32_t*>(block);
  const size_t size = static_cast<size_t>(GetFieldSize());
  for (uint32_t i = 0; i < count; ++i) DestroyValue(first + i * size);
  ::operator delete(block);
}

// ---------------------------------------------------------------------------
// Property window

void CCharPtrProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeTextEditor(window, record, *this, page, label);
}

void CStringProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeStringEditor(window, record, *this, page, label);
}
