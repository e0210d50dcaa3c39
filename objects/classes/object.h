// CObject: the root of every reflective (saved, edited, described) class.
//
// Model
// - Every object answers its class record (GetClassInfo, the virtual form of
//   the static SGetClassInfo). The generic operations below work field by
//   field through the record's descriptors: reset to defaults, copy,
//   compare, clone, describe; the object files and the message stream call
//   the reading and writing hooks.
// - Each object may carry dynamic property values (descriptors registered
//   for its class at start-up, such as "Comment") in a table that exists
//   from the first stored value on. The table pointer is CObject's one saved
//   field, described by the "Dynamic Properties" descriptor.
// - Reflective classes derive singly from CObject (or from another
//   reflective class), so an object's address is the address its
//   descriptors' field offsets count from. See class_info.h for how a class
//   declares itself.
// - Objects are created by their class record (CClassInfo::Create, the
//   class registry's CreateObject) or by `new`; the creator owns them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/text/string.h"
#include "objects/classes/class_info.h"
#include "objects/properties/property.h"

class CDynamicPropertyTable;
class CFile;
class CObjectResultSlot;

class CObject {
 public:
  CObject() = default;
  // Destroys the dynamic values (each by its descriptor) and the table.
  virtual ~CObject();
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  // ---- Class ----
  static CClassInfo* SGetClassInfo();
  static void DeclareProperties(CClassInfo& info);
  virtual CClassInfo* GetClassInfo() const;
  // True when the object's class is `info` or derives from it, and for null.
  bool IsKindOf(const CClassInfo* info) const { return GetClassInfo()->IsDerivedFrom(info); }

  // ---- Property window hooks (defaults do nothing) ----
  virtual void AddEditorExtras(CPropertyWindow* window) {}
  virtual void OnEditorOpened(CPropertyWindow* window) {}
  virtual void OnEditorClosed() {}

  // ---- Visiting the objects held by the fields ----
  // VisitObjects of every descriptor with this object.
  virtual void VisitPropertyObjects();
  // The visitor sees this object, then every descriptor passes on the
  // objects and item references its field holds.
  virtual void VisitObjectsWith(CObjectVisitor& visitor);

  // ---- Object files ----
  // Open flags added when the object is saved (0; FILE_COMPRESSED for
  // classes whose files are stored compressed).
  virtual uint32_t GetSaveFlags() const { return 0; }
  // Written after the properties of the text form; default: nothing.
  virtual void WriteCustomPropertiesText(CObjectFile& file) {}
  // False switches the file's automatic indentation off while saving.
  virtual bool WantsIndentedText() const { return true; }
  // A key that no descriptor of the class claimed. Default: a dynamic
  // property of the class (by name, then former name) takes a value that is
  // neither empty nor "0"; any other key is ignored together with a nested
  // block that may follow it (see SkipUnknownBlock). Never fails a read.
  // A key that is neither a dynamic property nor tolerated by the class is
  // noted on the file (CObjectFile::NoteUnknownKey), so that a load does not
  // write back a file whose keys it would drop. Overrides that convert keys
  // of their own call through for the rest.
  virtual void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file);
  // Keys of the text form that the object keeps unread: a key of its block
  // that the file noted as unknown for it (a later version's key, a
  // designer's own note; not one inside the dynamic properties' block)
  // stays with the object, with the block that may follow it, after the
  // property read last before it. WriteText writes each back there: its
  // key line as it was read from its first non-blank character on (scopes
  // such as "Foo::" and blanks inside the key kept, so that the next read
  // meets the same unknown key and never a property), its lines at the
  // block's depth, a nested block one tab deeper (16-bit text escaped in an
  // 8-bit file: of the key line only its value, so that it stays a key).
  // Nothing reads them: they never change what the object
  // does. A new text read of the object replaces them; Clone copies them.
  bool HasKeptTextLines() const { return m_KeptLines != nullptr; }
  // The text reader's calls (object_text.cpp): keeps the key's line (from
  // its first non-blank character) and the lines from `blockStart` to the
  // file's position (the skipped block), anchors the lines kept since the
  // last call after `property` (null: in front of the first property), and
  // forgets them all.
  void KeepUnknownTextLines(CObjectFile& file, const CString& keyLine, int32_t blockStart);
  void AnchorKeptTextLines(const CProperty* property);
  void ForgetKeptTextLines();
  // Written and read after the properties of the binary form.
  virtual void WriteCustomPropBin(CObjectFile& file) {}
  virtual bool ReadCustomPropBin(CObjectFile& file) { return true; }
  // Message stream: per descriptor one bit, 1 when a reference object is
  // given and the field equals the reference's; after a 0 bit the field's
  // value follows. The reader keeps the present value after a 1 bit, so the
  // receiving object must already hold the reference values.
  virtual void WriteToMessageStream(CMessageStream& stream, const CObject* reference) const;
  virtual void ReadFromMessageStream(CMessageStream& stream);
  // Called by the loaders before they reset an object.
  virtual void BeginLoad() {}
  // Called after a successful read from a text file.
  virtual void OnLoaded(CObjectResultSlot* slot) {}

  // ---- Text and binary forms, files (object_file.h has the model) ----
  // The text form. With the class line: the class name, "{", the property
  // lines one tab deeper, "}". Without it: only the property lines, at the
  // file's current depth (nested objects).
  void WriteText(CObjectFile& file, bool withClassLine = true);
  // The binary form: 27.0 and the class signature as floats, then every
  // binary-saved field in descriptor order, then WriteCustomPropBin.
  void WriteBin(CObjectFile& file);
  // Resets the object and reads the text file (optional class line, then the
  // block). A file that does not open leaves the object at its defaults.
  bool LoadFromFile(const char* name, uint32_t flags);
  // BeginLoad, reset, the text read at the file's position, OnLoaded.
  bool ReadText(CObjectFile& file);
  // Writes the text form with the class line, adding GetSaveFlags to the
  // flags. An unchanged file is left alone; any failure answers false and
  // leaves the old file as it was. `contents`, when given, is the file as
  // the caller has just read it (a seekable file on its bytes, opened with
  // the plain search order): it is compared instead of the file being read
  // again, unless the flags change where or how the file is read.
  bool SaveToFile(const char* name, uint32_t flags, CFile* contents = nullptr);
  // The text form with the class line in a new block; `size` gets its
  // length.
  std::unique_ptr<uint8_t[]> WriteTextToMemory(uint32_t* size);

  // ---- Values ----
  // ResetToDefault of every descriptor; no key is kept then.
  virtual void ResetToDefaults();
  // Copies the fields this object's class shares with the other's nearest
  // related class and resets the rest of this object's fields. Objects whose
  // classes are not in one line of descent (one deriving from the other, or
  // both from a common base other than by chance) share only CObject's
  // fields. See object.cpp for the exact walk.
  virtual void CopyFrom(const CObject& other);
  virtual int32_t GetInstanceSize() const { return GetClassInfo()->GetInstanceSize(); }
  // The display name without `word`, a blank, then the text values of the
  // first two descriptors shown in the editor, each followed by a blank.
  virtual CString& GetDescription(CString& out, const char* word = nullptr) const;

  // A new object of the same class with this one's values (null when the
  // class cannot be created); the caller owns it.
  CObject* Clone() const;
  CObject* CreateNewOfSameClass() const { return GetClassInfo()->Create(); }
  // Every descriptor of this object's class agrees; `other` is taken to be
  // of the same class.
  bool IsEqual(const CObject& other) const;
  bool IsAtDefaults() const;

  // ---- Dynamic values ----
  CPropertyList* GetPropertyList() const { return GetClassInfo()->GetPropertyList(); }
  CDynamicPropertyTable* GetDynamicPropertyTable() const { return m_DynamicProperties; }
  // The value block of the descriptor, or null.
  void* GetDynamicValue(const CProperty* property) const;
  bool HasDynamicValue(const CProperty* property) const { return GetDynamicValue(property) != nullptr; }
  // The existing value block, or a new constructed one (table made on demand).
  void* GetOrCreateDynamicValue(CProperty* property);
  // A new constructed value; null when the descriptor has one already.
  void* AddDynamicValue(CProperty* property);
  // Destroys and frees the value; false when there was none.
  bool RemoveDynamicValue(const CProperty* property);

 private:
  friend class CDynamicPropertiesProperty;
  struct KeptTextLines;
  // The kept lines anchored after `property` (see KeepUnknownTextLines);
  // with `rest`, every line not written yet.
  void WriteKeptTextLines(CObjectFile& file, const CProperty* property, bool rest) const;
  void CopyKeptTextLines(const CObject& other);

  CDynamicPropertyTable* m_DynamicProperties = nullptr;
  KeptTextLines* m_KeptLines = nullptr;  // null while nothing is kept
};

// A registered class that accepts nothing: abstract, creates nothing, no
// class derives from it. Loaders type their "accept nothing" result slots
// with it.
class CClassThatCanNotBeConstructedOrDerivedFrom final : public CObject {
  DECLARE_CLASS_INFO(CClassThatCanNotBeConstructedOrDerivedFrom)
};

// Skips a nested block that may follow an ignored key in a text file: the
// next non-blank line is read; a class line (starts with "C", no "=") is
// passed over; a line starting with "{" begins a block that is read until
// its braces balance or the file ends; anything else is left to be read
// next.
void SkipUnknownBlock(CObjectFile& file);
