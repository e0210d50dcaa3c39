#include "objects/properties/numeric_properties.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "foundation/messages/message_stream.h"
#include "foundation/system/system.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/editing/property_editor_maker.h"

namespace {

// A fresh list with every entry's name and value (descriptions and enabled
// flags start anew), or null.
template <class List>
std::unique_ptr<List> CopyNamedValues(const std::unique_ptr<List>& source) {
  if (!source) return nullptr;
  auto copy = std::make_unique<List>();
  for (uint32_t i = 0; i < source->GetCount(); ++i) copy->AddString(source->GetEntry(i)->name, source->GetValue(i));
  return copy;
}

// The index of the first entry named `text` (case ignored), or -1.
template <class List>
int32_t FindName(const List& list, const CString& text) {
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetEntry(i)->name.CompareNoCase(text) == 0) return static_cast<int32_t>(i);
  return -1;
}

template <class T>
T Clamp(T value, T minimum, T maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Bounded integer code

void WriteBoundedInt(CMessageStream& stream, int32_t value, int32_t minimum, int32_t maximum) {
  if (minimum == maximum) {
    stream.WriteInt32(value);
    return;
  }
  const uint32_t c = static_cast<uint32_t>(Clamp(value, minimum, maximum)) - static_cast<uint32_t>(minimum);
  const uint32_t range = static_cast<uint32_t>(maximum) - static_cast<uint32_t>(minimum);
  const uint32_t n = BitLength(range);
  const uint64_t full = (uint64_t{1} << n) - 1;
  if (range < full) {
    const uint32_t half = (1u << (n - 1)) - 1;
    stream.WriteBits(c & half, n - 1);
    if (c > half || c < range - half) stream.WriteBool(c > half);
  } else {
    stream.WriteBits(c, n);
  }
}

int32_t ReadBoundedInt(CMessageStream& stream, int32_t minimum, int32_t maximum) {
  if (minimum == maximum) {
    int32_t value = 0;
    stream.ReadInt32(value);
    return value;
  }
  const uint32_t range = static_cast<uint32_t>(maximum) - static_cast<uint32_t>(minimum);
  const uint32_t n = BitLength(range);
  const uint64_t full = (uint64_t{1} << n) - 1;
  uint32_t d;
  if (range < full) {
    const uint32_t half = (1u << (n - 1)) - 1;
    d = stream.ReadBits(n - 1);
    if (d < range - half && stream.ReadBool()) d += half + 1;
  } else {
    d = stream.ReadBits(n);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(minimum) + d);
}

// ---------------------------------------------------------------------------
// CNumericKind

template <class T, class Step, class NameList>
CNumericKind<T, Step, NameList>::CNumericKind(const char* path, const char* units, int32_t fieldOffset,
                                              int32_t fieldSize, int32_t editorMode, T defaultValue, Setter setter,
                                              T minimum, T maximum, Step step, const Converter& converter)
    : CProperty(path, units, fieldOffset, fieldSize, editorMode),
      m_Minimum(minimum),
      m_Maximum(maximum),
      m_Step(step),
      m_Default(defaultValue),
      m_Setter(setter),
      m_Converter(&converter) {}

template <class T, class Step, class NameList>
CNumericKind<T, Step, NameList>::CNumericKind(const CNumericKind& other)
    : CProperty(other),
      m_Minimum(other.m_Minimum),
      m_Maximum(other.m_Maximum),
      m_Step(other.m_Step),
      m_Default(other.m_Default),
      m_Setter(other.m_Setter),
      m_Converter(other.m_Converter),
      m_NamedValues(CopyNamedValues(other.m_NamedValues)) {}

template <class T, class Step, class NameList>
void CNumericKind<T, Step, NameList>::Store(void* record, T value) const {
  if (m_Setter) {
    m_Setter(SetterObject(record), value);
  } else {
    Field<T>(record) = value;
  }
}

template <class T, class Step, class NameList>
void CNumericKind<T, Step, NameList>::CopyValue(void* destination, const void* source,
                                                const CProperty* sourceProperty) {
  Store(destination, sourceProperty->Field<T>(source));
}

template <class T, class Step, class NameList>
bool CNumericKind<T, Step, NameList>::IsEqual(const void* record, const void* other,
                                              const CProperty* otherProperty) {
  // A float is equal when it is written the same: 0 and -0 differ, a not-a-
  // number equals itself.
  if constexpr (std::is_floating_point_v<T>) {
    const T mine = Field<T>(record);
    const T theirs = otherProperty->Field<T>(other);
    return std::memcmp(&mine, &theirs, sizeof(T)) == 0;
  } else {
    return Field<T>(record) == otherProperty->Field<T>(other);
  }
}

template <class T, class Step, class NameList>
void CNumericKind<T, Step, NameList>::ResetToDefault(void* record) {
  Field<T>(record) = m_Default;
}

template <class T, class Step, class NameList>
bool CNumericKind<T, Step, NameList>::IsDefault(const void* record) {
  return Field<T>(record) == m_Default;
}

template <class T, class Step, class NameList>
void CNumericKind<T, Step, NameList>::AddNamedValue(T value, const char* name) {
  if (!m_NamedValues) m_NamedValues = std::make_unique<NameList>();
  m_NamedValues->Add(name, value);
}

template <class T, class Step, class NameList>
bool CNumericKind<T, Step, NameList>::FindNameOf(T value, CString& out) const {
  const int32_t index = m_NamedValues ? m_NamedValues->FindValue(value) : -1;
  if (index < 0) return false;
  out = m_NamedValues->GetEntry(static_cast<uint32_t>(index))->name;
  return true;
}

template <class T, class Step, class NameList>
bool CNumericKind<T, Step, NameList>::MatchNamedValue(T& value, const CString& text) const {
  if (!m_NamedValues) return false;
  if (m_NamedValues->FindValue(value) >= 0) return true;
  const int32_t name = FindName(*m_NamedValues, text);
  if (name < 0) return false;
  value = m_NamedValues->GetValue(static_cast<uint32_t>(name));
  return true;
}

template <class T, class Step, class NameList>
void CNumericKind<T, Step, NameList>::NoteValueRead(CObjectFile* file, const CString& text, T read, T stored) const {
  if (!file) return;
  const bool named = m_NamedValues && FindName(*m_NamedValues, text) >= 0;
  const bool number = std::is_floating_point_v<T> ? ReadsWholeAsFloat(text) : ReadsWholeAsInteger(text);
  if (!named && !number) {
    file->NoteValueNotWrittenBack(GetNameString(), text, "does not read as a number");
  } else if (std::memcmp(&read, &stored, sizeof(T)) != 0) {
    file->NoteValueNotWrittenBack(GetNameString(), text, "is out of range and was brought into it");
  }
}

template class CNumericKind<int32_t, float, CNameValueList>;
template class CNumericKind<int64_t, int64_t, CInt64NameValueList>;
template class CNumericKind<float, float, CFloatNameValueList>;

// ---------------------------------------------------------------------------
// CIntProperty

CIntProperty::CIntProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                           int32_t defaultValue, Setter setter, int32_t minimum, int32_t maximum)
    : CIntProperty(path, nullptr, fieldOffset, fieldSize, editorMode, defaultValue, setter, minimum, maximum) {}

CIntProperty::CIntProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize,
                           int32_t editorMode, int32_t defaultValue, Setter setter, int32_t minimum, int32_t maximum)
    : CNumericKind(path, units, fieldOffset, fieldSize, editorMode, defaultValue, setter, minimum, maximum, 1.0f,
                   IdentityIntConverter()) {}

int32_t CIntProperty::GetDynamicValue(CObject* object) const {
  const void* block = object->GetDynamicValue(this);
  return block ? Field<int32_t>(block) : m_Default;
}

void CIntProperty::SetDynamicValue(CObject* object, int32_t value) {
  void* block = object->GetOrCreateDynamicValue(this);
  if (m_Setter) {
    m_Setter(object, value);
  } else {
    Field<int32_t>(block) = value;
  }
}

void CIntProperty::ToString(const void* record, CString& out) { out.Format("%d", Field<int32_t>(record)); }

void CIntProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  const int32_t read = ReadDecimalInt32(text);
  const int32_t value = IsBounded() ? Clamp(read, m_Minimum, m_Maximum) : read;
  NoteValueRead(file, text, read, value);
  Store(record, value);
}

void CIntProperty::SetFromDisplayText(void* record, const CString& text) {
  Store(record, m_Converter->FromDisplay(ReadDecimalInt32(text)));
}

void CIntProperty::WriteBin(const void* record, CObjectFile& file) { file.WriteInt32(Field<int32_t>(record)); }

bool CIntProperty::ReadBin(void* record, CObjectFile& file) {
  file.ReadInt32(&Field<int32_t>(record));
  return true;
}

void CIntProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  WriteBoundedInt(stream, Field<int32_t>(record), m_Minimum, m_Maximum);
}

void CIntProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  Field<int32_t>(record) = ReadBoundedInt(stream, m_Minimum, m_Maximum);
}

// ---------------------------------------------------------------------------
// CNamedIntProperty

CNamedIntProperty::CNamedIntProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                                     int32_t defaultValue, Setter setter, int32_t minimum, int32_t maximum)
    : CIntProperty(path, fieldOffset, fieldSize, editorMode, defaultValue, setter, minimum, maximum) {
  if (minimum == maximum) {
    m_Minimum = 0;
    m_Maximum = -1;
  }
}

CNamedIntProperty::CNamedIntProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize,
                                     int32_t editorMode, int32_t defaultValue, Setter setter, int32_t minimum,
                                     int32_t maximum)
    : CIntProperty(path, units, fieldOffset, fieldSize, editorMode, defaultValue, setter, minimum, maximum) {
  if (minimum == maximum) {
    m_Minimum = 0;
    m_Maximum = -2;
  }
}

void CNamedIntProperty::ToString(const void* record, CString& out) {
  const int32_t value = Field<int32_t>(record);
  if (!FindNameOf(value, out)) out.Format("%u", static_cast<uint32_t>(value));
}

void CNamedIntProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  int32_t value = ReadDecimalInt32(text);
  const int32_t read = value;
  // A name of the list stands for its value: no range applies to it.
  const bool named = IsBounded() && MatchNamedValue(value, text);
  if (IsBounded() && !named) {
    value = static_cast<int32_t>(
        Clamp(static_cast<uint32_t>(value), static_cast<uint32_t>(m_Minimum), static_cast<uint32_t>(m_Maximum)));
  }
  NoteValueRead(file, text, read, named ? read : value);
  Store(record, value);
}

bool CNamedIntProperty::IsStreamedRaw() const {
  return m_Minimum == m_Maximum || static_cast<uint32_t>(m_Maximum) > 2147483646u;
}

void CNamedIntProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  if (IsStreamedRaw()) {
    stream.WriteInt32(Field<int32_t>(record));
  } else {
    WriteBoundedInt(stream, Field<int32_t>(record), m_Minimum, m_Maximum);
  }
}

void CNamedIntProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  if (IsStreamedRaw()) {
    int32_t value = 0;
    stream.ReadInt32(value);
    Field<int32_t>(record) = value;
  } else {
    Field<int32_t>(record) = ReadBoundedInt(stream, m_Minimum, m_Maximum);
  }
}

// ---------------------------------------------------------------------------
// CInt64Property

CInt64Property::CInt64Property(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                               int64_t defaultValue, Setter setter, int64_t minimum, int64_t maximum, int64_t step)
    : CNumericKind(path, nullptr, fieldOffset, fieldSize, editorMode, defaultValue, setter, minimum, maximum, step,
                   IdentityInt64Converter()) {}

void CInt64Property::ToString(const void* record, CString& out) {
  const int64_t value = Field<int64_t>(record);
  if (!FindNameOf(value, out)) out.Format("%lld", static_cast<long long>(value));
}

void CInt64Property::FromString(void* record, const CString& text, CObjectFile* file) {
  int64_t value = ReadDecimalInt64(text);
  const int64_t read = value;
  // A name of the list stands for its value: no range applies to it.
  const bool named = IsBounded() && MatchNamedValue(value, text);
  if (IsBounded() && !named) value = Clamp(value, m_Minimum, m_Maximum);
  NoteValueRead(file, text, read, named ? read : value);
  Store(record, value);
}

void CInt64Property::SetFromDisplayText(void* record, const CString& text) {
  // Truncation towards zero, saturating where a float lies beyond 64 bits.
  const float shown = ReadDecimalFloat(text);
  int64_t whole;
  if (std::isnan(shown)) {
    whole = 0;
  } else if (shown >= 9223372036854775807.0f) {
    whole = INT64_MAX;
  } else if (shown <= -9223372036854775808.0f) {
    whole = INT64_MIN;
  } else {
    whole = static_cast<int64_t>(shown);
  }
  Store(record, m_Converter->FromDisplay(whole));
}

void CInt64Property::WriteBin(const void* record, CObjectFile& file) { file.Write64(Field<int64_t>(record)); }

bool CInt64Property::ReadBin(void* record, CObjectFile& file) {
  file.Read64(&Field<int64_t>(record));
  return true;
}

void CInt64Property::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  stream.Write64(Field<int64_t>(record));
}

void CInt64Property::ReadFromMessageStream(void* record, CMessageStream& stream) {
  int64_t value = 0;
  stream.Read64(value);
  Field<int64_t>(record) = value;
}

// ---------------------------------------------------------------------------
// CByteProperty

CByteProperty::CByteProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                             uint8_t defaultValue, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode), m_Setter(setter), m_Default(defaultValue) {}

void CByteProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  const uint8_t value = sourceProperty->Field<uint8_t>(source);
  if (m_Setter) {
    m_Setter(SetterObject(destination), value != 0);
  } else {
    Field<uint8_t>(destination) = value;
  }
}

bool CByteProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  return Field<uint8_t>(record) == otherProperty->Field<uint8_t>(other);
}

void CByteProperty::ResetToDefault(void* record) { Field<uint8_t>(record) = m_Default; }

bool CByteProperty::IsDefault(const void* record) { return Field<uint8_t>(record) == m_Default; }

bool CByteProperty::ShouldWrite(const void* record) { return GetAlwaysWrite() || !IsDefault(record); }

void CByteProperty::ToString(const void* record, CString& out) { out.Format("%u", unsigned{Field<uint8_t>(record)}); }

void CByteProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  const bool on = ReadDecimalInt32(text) != 0;
  if (file && !ReadsWholeAsInteger(text))
    file->NoteValueNotWrittenBack(GetNameString(), text, "does not read as a number");
  if (m_Setter) {
    m_Setter(SetterObject(record), on);
  } else {
    Field<uint8_t>(record) = on ? 1 : 0;
  }
}

void CByteProperty::WriteBin(const void* record, CObjectFile& file) { file.WriteByte(Field<uint8_t>(record)); }

bool CByteProperty::ReadBin(void* record, CObjectFile& file) {
  file.ReadByte(&Field<uint8_t>(record));
  return true;
}

void CByteProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  stream.WriteBool(Field<uint8_t>(record) != 0);
}

void CByteProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  Field<uint8_t>(record) = stream.ReadBool() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// CBitFlagProperty

CBitFlagProperty::CBitFlagProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t mask,
                                   int32_t editorMode, bool defaultValue, Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode),
      m_Default(defaultValue ? 1 : 0),
      m_Mask(mask),
      m_Setter(setter) {}

void CBitFlagProperty::SetBits(void* record, bool on) const {
  int32_t& field = Field<int32_t>(record);
  field = on ? (field | m_Mask) : (field & ~m_Mask);
}

void CBitFlagProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  const bool on = (sourceProperty->Field<int32_t>(source) & sourceProperty->GetBitMask()) != 0;
  if (m_Setter) {
    m_Setter(SetterObject(destination), on);
  } else {
    SetBits(destination, on);
  }
}

bool CBitFlagProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  return (Field<int32_t>(record) & m_Mask) == (otherProperty->Field<int32_t>(other) & otherProperty->GetBitMask());
}

void CBitFlagProperty::ResetToDefault(void* record) { SetBits(record, m_Default != 0); }

bool CBitFlagProperty::IsDefault(const void* record) { return GetValue(record) == (m_Default != 0); }

void CBitFlagProperty::ToString(const void* record, CString& out) { out.AssignText(GetValue(record) ? "1" : "0"); }

void CBitFlagProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  const bool on = ReadDecimalInt32(text) != 0;
  if (file && !ReadsWholeAsInteger(text))
    file->NoteValueNotWrittenBack(GetNameString(), text, "does not read as a number");
  if (m_Setter) {
    m_Setter(SetterObject(record), on);
  } else {
    SetBits(record, on);
  }
}

void CBitFlagProperty::WriteBin(const void* record, CObjectFile& file) { file.WriteByte(GetValue(record) ? 1 : 0); }

bool CBitFlagProperty::ReadBin(void* record, CObjectFile& file) {
  uint8_t value = 0;
  file.ReadByte(&value);
  SetBits(record, value != 0);
  return true;
}

void CBitFlagProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  stream.WriteBool(GetValue(record));
}

void CBitFlagProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  SetBits(record, stream.ReadBool());
}

void* CBitFlagProperty::AllocateArray(uint32_t) {
  CString text;
  text.Format("The bit-flag property \"%s\" cannot be an array element.", GetName());
  ReportFatalDataErrorAndExit("Property Error", text.GetText());
}

// ---------------------------------------------------------------------------
// CFloatProperty

CFloatProperty::CFloatProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                               float defaultValue, Setter setter, float minimum, float maximum, float step)
    : CFloatProperty(path, nullptr, fieldOffset, fieldSize, editorMode, defaultValue, setter, minimum, maximum,
                     step) {}

CFloatProperty::CFloatProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize,
                               int32_t editorMode, float defaultValue, Setter setter, float minimum, float maximum,
                               float step)
    : CNumericKind(path, units, fieldOffset, fieldSize, editorMode, defaultValue, setter, minimum, maximum, step,
                   IdentityFloatConverter()) {}

void CFloatProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  if (m_Setter) {
    m_Setter(SetterObject(destination), sourceProperty->Field<float>(source));
  } else {
    // The 4 bytes, so every bit pattern (NaNs included) survives.
    std::memcpy(FieldAddress(destination), sourceProperty->FieldAddress(source), sizeof(float));
  }
}

void CFloatProperty::ToString(const void* record, CString& out) {
  const float value = Field<float>(record);
  if (!FindNameOf(value, out)) out.Format("%g", static_cast<double>(value));
}

void CFloatProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  float value = ReadDecimalFloat(text);
  const float read = value;
  // A name of the list stands for its value: no range applies to it.
  const bool named = IsBounded() && MatchNamedValue(value, text);
  if (IsBounded() && !named) value = Clamp(value, m_Minimum, m_Maximum);
  NoteValueRead(file, text, read, named ? read : value);
  Store(record, value);
}

void CFloatProperty::SetFromDisplayText(void* record, const CString& text) {
  Store(record, m_Converter->FromDisplay(ReadDecimalFloat(text)));
}

void CFloatProperty::WriteBin(const void* record, CObjectFile& file) {
  file.WriteInt32(std::bit_cast<int32_t>(Field<float>(record)));
}

bool CFloatProperty::ReadBin(void* record, CObjectFile& file) {
  int32_t bits = 0;
  file.ReadInt32(&bits);
  Field<float>(record) = std::bit_cast<float>(bits);
  return true;
}

void CFloatProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void*) {
  stream.WriteInt32(std::bit_cast<int32_t>(Field<float>(record)));
}

void CFloatProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  int32_t bits = 0;
  stream.ReadInt32(bits);
  Field<float>(record) = std::bit_cast<float>(bits);
}

// ---------------------------------------------------------------------------
// Property window

void CIntProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeIntEditor(window, record, *this, page, label);
}

void CNamedIntProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeNamedIntEditor(window, record, *this, page, label);
}

void CInt64Property::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeInt64Editor(window, record, *this, page, label);
}

void CByteProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeByteEditor(window, record, *this, page, label);
}

void CBitFlagProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeBitFlagEditor(window, record, *this, page, label);
}

void CFloatProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeFloatEditor(window, record, *this, page, label);
}
