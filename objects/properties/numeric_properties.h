// Numeric property kinds: the descriptors of saved numbers.
//
//   CIntProperty       int32, optional bounds, display converter
//   CNamedIntProperty  int32 with named values ("Unlimited"), bounds compared
//                      as unsigned numbers
//   CInt64Property     int64, optional bounds and named values
//   CByteProperty      one byte holding 0 or 1
//   CBitFlagProperty   one bit (a mask) of an int32 field; several
//                      descriptors may share the field
//   CFloatProperty     float, optional bounds and named values
//
// The int (with the named int), int64 and float kinds derive from
// CNumericKind, which holds what they share: bounds, step, default, setter,
// converter and named values.
//
// Model
// - Bounds: a minimum equal to the maximum means unbounded. Text reads clamp
//   to the bounds; binary, message-stream and display-text reads do not.
// - Text: integers in decimal ("%d"; "%u" for the named integer), floats
//   "%g", bytes and bits "0"/"1" (a byte is written as it holds, so a byte
//   holding 3 is written 3 and reads back as 1). Texts read with the decimal
//   readers of property_setter.h; unparsable text reads as 0, then the
//   bounds apply. Named values are written by name and read by value or by
//   name (case ignored).
// - Binary: 4 bytes (int, float bits), 8 bytes (int64), 1 byte (byte; bit
//   flag 1 or 0), little-endian. ReadBin always succeeds.
// - Message stream: bounded integers travel in the bounded code below;
//   unbounded ones, floats and int64s raw; bytes and bits as one bit.
// - Setters (see property_setter.h) take the value from text reads, display
//   text and CopyValue; resets and binary and stream reads store directly.
// - Display units: the int, int64 and float kinds convert through a unit
//   converter (converters.h) in SetFromDisplayText, the editor's road in;
//   the properties function attaches another converter with SetConverter and
//   changes the units text to match.
// - Editors: each kind's CreateEditor makes its row through the editor
//   layer's maker (property_editor_maker.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/lists/name_value_list.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/property.h"
#include "objects/properties/property_setter.h"

// ---------------------------------------------------------------------------
// The bounded integer code of the message stream. With m = M the value is
// raw 32 bits. Otherwise c = v clamped to [m, M], minus m; R = M - m; n =
// BitLength(R); h = 2^(n-1) - 1. When R < 2^n - 1: the low n - 1 bits of c,
// then, when c > h or c < R - h, one bit (c > h); else c in n bits. Bounds 0
// and 200 send 73..127 in 7 bits and the rest in 8. The reader never decodes
// a value outside the bounds.
void WriteBoundedInt(CMessageStream& stream, int32_t value, int32_t minimum, int32_t maximum);
int32_t ReadBoundedInt(CMessageStream& stream, int32_t minimum, int32_t maximum);

// ---------------------------------------------------------------------------
// CNumericKind: the part the int, int64 and float kinds share. It holds the
// bounds, step, default, setter, display converter and the optional list of
// named values (a copy of the descriptor gets its own list, entry by entry),
// and does the operations that only move a T: copy through the setter,
// comparison, reset. The kinds keep what differs: texts, bounds rules,
// display text, binary and stream forms. Step is the type of GetStep.

template <class T, class Step, class NameList>
class CNumericKind : public CProperty {
 public:
  using Setter = PropertySetter<T>;
  using Converter = CUnitConverter<T>;

  T GetMinimum() const { return m_Minimum; }
  T GetMaximum() const { return m_Maximum; }
  bool IsBounded() const { return m_Minimum != m_Maximum; }
  Step GetStep() const { return m_Step; }
  T GetDefault() const { return m_Default; }
  const Converter& GetConverter() const { return *m_Converter; }
  void SetConverter(const Converter& converter) { m_Converter = &converter; }

  // The value through the setter when there is one, else into the field
  // (the editor's road for a named value).
  void Store(void* record, T value) const;
  T GetValue(const void* record) const { return Field<T>(record); }

  bool IsSimpleValue() const override { return true; }

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;  // setter
  // Floats compare by their bits (0 and -0 differ, a not-a-number equals itself).
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;  // direct
  bool IsDefault(const void* record) override;

 protected:
  CNumericKind(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
               T defaultValue, Setter setter, T minimum, T maximum, Step step, const Converter& converter);
  CNumericKind(const CNumericKind& other);


  // Appends (name, value); the list is made on first use. Named values keep
  // the order of adding; the first one of a value names it. The kinds with
  // named values make these two public.
  void AddNamedValue(T value, const char* name);
  const NameList* GetNamedValues() const { return m_NamedValues.get(); }
  // The name of the first named value equal to `value` into `out`; false
  // when no named value has it.
  bool FindNameOf(T value, CString& out) const;
  // True when `value` is a listed value, or when `text` is a listed name
  // (case ignored; `value` becomes its value).
  bool MatchNamedValue(T& value, const CString& text) const;
  // For a value read from a file: notes there a text that is neither a
  // number nor a name of the list, or a value `read` that was brought into
  // range (`stored`); a write would not give either back.
  void NoteValueRead(CObjectFile* file, const CString& text, T read, T stored) const;

  T m_Minimum;
  T m_Maximum;
  Step m_Step;
  T m_Default;
  Setter m_Setter;
  const Converter* m_Converter;
  std::unique_ptr<NameList> m_NamedValues;
};

extern template class CNumericKind<int32_t, float, CNameValueList>;
extern template class CNumericKind<int64_t, int64_t, CInt64NameValueList>;
extern template class CNumericKind<float, float, CFloatNameValueList>;

// ---------------------------------------------------------------------------
// CIntProperty (step 1)

class CIntProperty : public CNumericKind<int32_t, float, CNameValueList> {
 public:
  CIntProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode, int32_t defaultValue = 0,
               Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);
  CIntProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
               int32_t defaultValue = 0, Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);

  // The value of this descriptor in the object's dynamic-property table, or
  // the default when the object has none.
  int32_t GetDynamicValue(CObject* object) const;
  // Makes the table entry when missing, then the setter or a store.
  void SetDynamicValue(CObject* object, int32_t value);

  CProperty* Clone() const override { return new CIntProperty(*this); }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void ToString(const void* record, CString& out) override;          // "%d"
  void FromString(void* record, const CString& text, CObjectFile* file) override;  // clamped (signed)
  // The number in display units, converted back; no bounds.
  virtual void SetFromDisplayText(void* record, const CString& text);

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;
};

// ---------------------------------------------------------------------------
// CNamedIntProperty: equal bounds given to the constructor become 0 and -1
// (0 and -2 in the form with units), which compare as the whole unsigned
// range; bounds are compared as unsigned numbers, so a negative number meets
// the maximum. A copy gets its own named values, entry by entry.

class CNamedIntProperty : public CIntProperty {
 public:
  CNamedIntProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                    int32_t defaultValue = 0, Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);
  CNamedIntProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                    int32_t defaultValue = 0, Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);

  using CIntProperty::AddNamedValue;
  using CIntProperty::GetNamedValues;

  CProperty* Clone() const override { return new CNamedIntProperty(*this); }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  // The name of the first named value equal to the field, else "%u".
  void ToString(const void* record, CString& out) override;
  // A listed value stays; else a listed name gives its value; else the
  // number clamped to the bounds as unsigned numbers.
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  // Raw 32 bits when unbounded or when the maximum (unsigned) exceeds
  // 2147483646; else the bounded code.
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

 private:
  bool IsStreamedRaw() const;
};

// ---------------------------------------------------------------------------
// CInt64Property: a copy gets its own named values, entry by entry.

class CInt64Property : public CNumericKind<int64_t, int64_t, CInt64NameValueList> {
 public:
  CInt64Property(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 int64_t defaultValue = 0, Setter setter = nullptr, int64_t minimum = 0, int64_t maximum = 0,
                 int64_t step = 0);

  using CNumericKind::AddNamedValue;
  using CNumericKind::GetNamedValues;

  CProperty* Clone() const override { return new CInt64Property(*this); }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  // The named value's name, else the signed decimal.
  void ToString(const void* record, CString& out) override;
  // Bounded: a listed value stays, a listed name gives its value, else
  // clamped (signed). Unbounded: the number only.
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  // The text read as a float, truncated (saturating) to 64 bits, converted
  // from display units; no bounds.
  virtual void SetFromDisplayText(void* record, const CString& text);

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;
};

// ---------------------------------------------------------------------------
// CByteProperty

class CByteProperty : public CProperty {
 public:
  using Setter = PropertySetter<bool>;

  CByteProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                uint8_t defaultValue = 0, Setter setter = nullptr);

  uint8_t GetDefault() const { return m_Default; }

  CProperty* Clone() const override { return new CByteProperty(*this); }
  bool IsSimpleValue() const override { return true; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;
  // The byte differs from the default, or the always-write flag is on.
  bool ShouldWrite(const void* record) override;

  void ToString(const void* record, CString& out) override;  // "%u" of the byte
  void FromString(void* record, const CString& text, CObjectFile* file) override;  // non-zero gives 1

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;  // stored unchanged
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

 private:
  Setter m_Setter;
  uint8_t m_Default;
};

// ---------------------------------------------------------------------------
// CBitFlagProperty: the value is (field AND mask) != 0; setting ORs the mask
// in, clearing takes its bits out, other bits stay. Never an array element.

class CBitFlagProperty : public CProperty {
 public:
  using Setter = PropertySetter<bool>;

  CBitFlagProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t mask, int32_t editorMode,
                   bool defaultValue = false, Setter setter = nullptr);

  bool GetDefault() const { return m_Default != 0; }
  bool GetValue(const void* record) const { return (Field<int32_t>(record) & m_Mask) != 0; }
  // Sets or clears the mask's bits directly.
  void SetBits(void* record, bool on) const;

  CProperty* Clone() const override { return new CBitFlagProperty(*this); }
  bool IsSimpleValue() const override { return true; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;
  int32_t GetBitMask() const override { return m_Mask; }

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  // Each side masked with its own descriptor's mask.
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;

  void ToString(const void* record, CString& out) override;  // "1" or "0"
  void FromString(void* record, const CString& text, CObjectFile* file) override;

  void WriteBin(const void* record, CObjectFile& file) override;  // one byte, 1 or 0
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

  // A bit cannot be an array element: ends the program with the fatal report.
  void* AllocateArray(uint32_t count) override;

 private:
  uint8_t m_Default;
  int32_t m_Mask;
  Setter m_Setter;
};

// ---------------------------------------------------------------------------
// CFloatProperty: a copy gets its own named values, entry by entry.

class CFloatProperty : public CNumericKind<float, float, CFloatNameValueList> {
 public:
  CFloatProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 float defaultValue = 0.0f, Setter setter = nullptr, float minimum = 0.0f, float maximum = 0.0f,
                 float step = 0.0f);
  CFloatProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 float defaultValue = 0.0f, Setter setter = nullptr, float minimum = 0.0f, float maximum = 0.0f,
                 float step = 0.0f);

  using CNumericKind::AddNamedValue;
  using CNumericKind::GetNamedValues;

  CProperty* Clone() const override { return new CFloatProperty(*this); }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  // Without a setter the field's 4 bytes are copied, so every bit pattern
  // (NaNs included) survives.
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;

  // The first named value exactly equal to the field, else "%g".
  void ToString(const void* record, CString& out) override;
  // Bounded: a listed value stays, a listed name gives its value, else
  // clamped. Unbounded: the number only.
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  virtual void SetFromDisplayText(void* record, const CString& text);

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;
};
