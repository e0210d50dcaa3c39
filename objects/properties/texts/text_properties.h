// Text property kinds: the descriptors of saved texts.
//
//   CCharPtrProperty            a C-heap text owned by the object (or null)
//   CStringProperty             a CString
//   CLocalizableStringProperty  a CStringPair: the text as files hold it and
//                               its translation, which is what is shown
//
// Model
// - C texts live in C-heap blocks (std::malloc; release with std::free). A
//   null field reads as the empty text everywhere. Fields of objects are
//   C++ members: the owning class sets the pointer to null in its
//   constructor and frees the text in its destructor; ConstructField and
//   DestructField serve dynamic values and array elements.
// - A localizable string is translated after every change made through the
//   descriptor (reset, copy, text and binary reads): the translation becomes
//   a copy of the source text, translated by the program's localization
//   table. Files and the message stream carry only the source text; a stream
//   read leaves the translation as it was.
// - Text form of a string: one escaped line (Name=text), or, for a text
//   holding a line feed (or a one-line text that is itself the word
//   "multi-line"), a block:
//       Name=multi-line
//       {                    <- written with indentation off
//       first line           <- the text, its line feeds as they are
//       second line
//       }
//   The block ends at a line that is "}" once blanks are trimmed, so the
//   brace of a text line of that form is written as an escape. A carriage
//   return ends a line for the reader wherever it stands, so a text's own
//   CR characters are written as escapes too. Escapes "UNICODE-HEX<" are
//   decoded after every text read.
// - Binary form: an int32 length, then the bytes. A 16-bit string is written
//   in its "UNICODE-HEX<" form and decoded when read back. A negative
//   length, or one beyond the bytes left in the file, fails the read.
// - Setters (property_setter.h): the C-text kind uses its setter for reset,
//   copy, text and stream reads; the string kind only for copies.
// - Editors: an edit box, made through the editor layer's maker
//   (property_editor_maker.h).
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "objects/properties/property.h"
#include "objects/properties/property_setter.h"

// The value of a localizable string: the text as written in files, then its
// translation, which is what the game shows.
struct CStringPair {
  CString source;
  CString translation;
};

// ---------------------------------------------------------------------------
// CCharPtrProperty

class CCharPtrProperty : public CProperty {
 public:
  using Setter = PropertySetter<const char*>;

  // The default text is not copied: it must outlive the descriptor (static
  // text). Null: no default (the field resets to null).
  CCharPtrProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                   const char* defaultText = nullptr, Setter setter = nullptr);

  void SetDefaultText(const char* text) { m_Default = text; }
  const char* GetDefaultText() const { return m_Default; }
  // The field's text, "" for null.
  const char* GetText(const void* record) const;

  CProperty* Clone() const override { return new CCharPtrProperty(*this); }
  bool IsSimpleValue() const override { return true; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void ConstructField(void* record) override;  // null
  void DestructField(void* record) override;   // freed, null
  // Setter with the default, else a heap copy of it (null for no default).
  void ResetToDefault(void* record) override;
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  bool IsDefault(const void* record) override;

  void ToString(const void* record, CString& out) override;
  void FromString(void* record, const CString& text, CObjectFile* file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  // A new heap text (no setter); false for a damaged length.
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

  void* AllocateArray(uint32_t count) override;  // count null pointers

 private:
  // Setter with the text, else the old text freed and a heap copy stored.
  void Store(void* record, const char* text) const;

  const char* m_Default;
  Setter m_Setter;
};

// ---------------------------------------------------------------------------
// CStringProperty

class CStringProperty : public CProperty {
 public:
  using Setter = PropertySetter<const CString&>;

  // A plain string field.
  CStringProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                  const char* defaultText = nullptr, Setter setter = nullptr);

  bool IsLocalizable() const { return m_Localize != 0; }
  void SetDefault(const CString& text) { m_Default = text; }
  void SetDefaultText(const char* text) { m_Default.AssignText(text); }
  const CString& GetDefault() const { return m_Default; }

  // The source text of a record (the first string of a pair).
  CString& Text(void* record) const { return Field<CString>(record); }
  const CString& Text(const void* record) const { return Field<CString>(record); }
  // The translation of a localizable record.
  const CString& Translation(const void* record) const { return Field<CStringPair>(record).translation; }

  // The string held for this descriptor in the object's dynamic-property
  // table, or the default when there is none.
  CString GetDynamicValue(CObject* object) const;

  CProperty* Clone() const override { return new CStringProperty(*this); }
  bool IsSimpleValue() const override { return true; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void ConstructField(void* record) override;
  void DestructField(void* record) override;
  void ResetToDefault(void* record) override;
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  bool IsDefault(const void* record) override;
  // The always-write flag is on, or the text is not empty.
  bool ShouldWrite(const void* record) override;

  void ToString(const void* record, CString& out) override;
  // "multi-line" (case ignored) with a file reads the block that follows;
  // without a file the field becomes empty. No setter on this road.
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  void WriteTextValue(const void* record, CObjectFile& file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

  // count constructed values, the count kept just before the first.
  void* AllocateArray(uint32_t count) override;
  void FreeArray(void* storage) override;

 protected:
  struct LocalizableTag {};
  CStringProperty(LocalizableTag, const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                  const char* defaultText, Setter setter);

 private:
  // A value (string or pair) made or destroyed at an address.
  void ConstructValue(void* address) const;
  void DestroyValue(void* address) const;
  // The translation made again from the source text (localizable only).
  void Localize(void* record) const;

  uint8_t m_Localize;
  CString m_Default;
  Setter m_Setter;
};

// The localizable form: the field is a CStringPair.
class CLocalizableStringProperty : public CStringProperty {
 public:
  CLocalizableStringProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                             const char* defaultText = nullptr, Setter setter = nullptr)
      : CStringProperty(LocalizableTag{}, path, fieldOffset, fieldSize, editorMode, defaultText, setter) {}

  CProperty* Clone() const override { return new CLocalizableStringProperty(*this); }
};
