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
// - Editors: CreateEditor keeps the base's default until the window toolkit
//   provides the property window.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/name_value_list.h"
#include "objects/converters.h"
#include "objects/property.h"
#include "objects/property_setter.h"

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
// CIntProperty

class CIntProperty : public CProperty {
 public:
  using Setter = PropertySetter<int32_t>;

  CIntProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode, int32_t defaultValue = 0,
               Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);
  CIntProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
               int32_t defaultValue = 0, Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);

  int32_t GetMinimum() const { return m_Minimum; }
  int32_t GetMaximum() const { return m_Maximum; }
  bool IsBounded() const { return m_Minimum != m_Maximum; }
  float GetStep() const { return m_Step; }
  int32_t GetDefault() const { return m_Default; }
  const CIntUnitConverter& GetConverter() const { return *m_Converter; }
  void SetConverter(const CIntUnitConverter& converter) { m_Converter = &converter; }

  // The value of this descriptor in the object's dynamic-property table, or
  // the default when the object has none.
  int32_t GetDynamicValue(CObject* object) const;
  // Makes the table entry when missing, then the setter or a store.
  void SetDynamicValue(CObject* object, int32_t value);

  CProperty* Clone() const override { return new CIntProperty(*this); }
  bool IsSimpleValue() const override { return true; }

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;

  void ToString(const void* record, CString& out) override;          // "%d"
  void FromString(void* record, const CString& text, CObjectFile* file) override;  // clamped (signed)
  // The number in display units, converted back; no bounds.
  virtual void SetFromDisplayText(void* record, const CString& text);

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

 protected:
  // Setter or store.
  void Store(void* record, int32_t value) const;

  int32_t m_Minimum;
  int32_t m_Maximum;
  float m_Step = 1.0f;
  int32_t m_Default;
  Setter m_Setter;
  const CIntUnitConverter* m_Converter;
};

// ---------------------------------------------------------------------------
// CNamedIntProperty: equal bounds given to the constructor become 0 and -1
// (0 and -2 in the form with units), which compare as the whole unsigned
// range; bounds are compared as unsigned numbers, so a negative number meets
// the maximum.

class CNamedIntProperty : public CIntProperty {
 public:
  CNamedIntProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                    int32_t defaultValue = 0, Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);
  CNamedIntProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                    int32_t defaultValue = 0, Setter setter = nullptr, int32_t minimum = 0, int32_t maximum = 0);
  CNamedIntProperty(const CNamedIntProperty& other);  // named values copied entry by entry

  // Appends (name, value); the list is made on first use. Named values keep
  // the order of adding; the first one of a value names it.
  void AddNamedValue(int32_t value, const char* name);
  const CNameValueList* GetNamedValues() const { return m_NamedValues.get(); }

  CProperty* Clone() const override { return new CNamedIntProperty(*this); }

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

  std::unique_ptr<CNameValueList> m_NamedValues;
};

// ---------------------------------------------------------------------------
// CInt64Property

class CInt64Property : public CProperty {
 public:
  using Setter = PropertySetter<int64_t>;

  CInt64Property(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 int64_t defaultValue = 0, Setter setter = nullptr, int64_t minimum = 0, int64_t maximum = 0,
                 int64_t step = 0);
  CInt64Property(const CInt64Property& other);  // named values copied entry by entry

  int64_t GetMinimum() const { return m_Minimum; }
  int64_t GetMaximum() const { return m_Maximum; }
  int64_t GetStep() const { return m_Step; }
  int64_t GetDefault() const { return m_Default; }
  const CInt64UnitConverter& GetConverter() const { return *m_Converter; }
  void SetConverter(const CInt64UnitConverter& converter) { m_Converter = &converter; }
  void AddNamedValue(int64_t value, const char* name);
  const CInt64NameValueList* GetNamedValues() const { return m_NamedValues.get(); }

  CProperty* Clone() const override { return new CInt64Property(*this); }
  bool IsSimpleValue() const override { return true; }

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;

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

 private:
  void Store(void* record, int64_t value) const;

  int64_t m_Minimum;
  int64_t m_Maximum;
  int64_t m_Step;
  int64_t m_Default;
  Setter m_Setter;
  const CInt64UnitConverter* m_Converter;
  std::unique_ptr<CInt64NameValueList> m_NamedValues;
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
// CFloatProperty

class CFloatProperty : public CProperty {
 public:
  using Setter = PropertySetter<float>;

  CFloatProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 float defaultValue = 0.0f, Setter setter = nullptr, float minimum = 0.0f, float maximum = 0.0f,
                 float step = 0.0f);
  CFloatProperty(const char* path, const char* units, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                 float defaultValue = 0.0f, Setter setter = nullptr, float minimum = 0.0f, float maximum = 0.0f,
                 float step = 0.0f);
  CFloatProperty(const CFloatProperty& other);  // named values copied entry by entry

  float GetMinimum() const { return m_Minimum; }
  float GetMaximum() const { return m_Maximum; }
  bool IsBounded() const { return m_Minimum != m_Maximum; }
  float GetStep() const { return m_Step; }
  float GetDefault() const { return m_Default; }
  const CFloatUnitConverter& GetConverter() const { return *m_Converter; }
  void SetConverter(const CFloatUnitConverter& converter) { m_Converter = &converter; }
  void AddNamedValue(float value, const char* name);
  const CFloatNameValueList* GetNamedValues() const { return m_NamedValues.get(); }

  CProperty* Clone() const override { return new CFloatProperty(*this); }
  bool IsSimpleValue() const override { return true; }

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;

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

 private:
  void Store(void* record, float value) const;

  float m_Minimum;
  float m_Maximum;
  float m_Step;
  float m_Default;
  Setter m_Setter;
  const CFloatUnitConverter* m_Converter;
  std::unique_ptr<CFloatNameValueList> m_NamedValues;
};
