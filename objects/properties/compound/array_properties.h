// Array property kinds: variable-length members of reflective classes.
//
//   CArrayProperty        a growable array whose elements are described by a
//                         second, owned descriptor of any kind (item
//                         references, object pointers, numbers, points)
//   CObjectArrayProperty  an array of objects of one class, stored by value
//                         in one block
//
// Model
// - The member in the owning object holds a data pointer, an unsigned 32-bit
//   count and, optionally, an unsigned 32-bit capacity; the descriptor is
//   given their offsets. The member types below are the fields to declare:
//   C++ members that free their storage and destroy their live elements
//   when the owner dies. ConstructField/DestructField serve dynamic values.
// - Invariants: count <= capacity when there is a capacity field; the data
//   pointer is null when the storage holds no element; elements [0, count)
//   are live values of the element kind.
// - CArrayProperty storage: count (or capacity) x element stride bytes, from
//   the heap or, with the small-block flag, from the small-block allocator.
//   Only [0, count) holds values: added elements get ConstructField and
//   ResetToDefault, removed ones DestructField, and elements move with the
//   element descriptor's CopyBytes. The element type T of the member must be
//   what the element descriptor describes (stride sizeof(T)), with a
//   destructor that does what the element's DestructField does.
// - SetCount rules (CArrayProperty): with a capacity field and not exact, the
//   capacity doubles the new count when it grows past the capacity, and a
//   shrinking array keeps its storage until the count falls below a
//   sixteenth of a capacity above 20 (then n + n / 16); otherwise every
//   change reallocates to exactly the new count. Position -1 adds or removes
//   at the end.
// - CObjectArrayProperty storage: one block of constructed objects made by
//   the element class's CreateArray (every slot up to the capacity is a live
//   object) and destroyed whole by its DeleteArray. Elements move with
//   CObject::CopyFrom; added ones get ResetToDefaults. The capacity doubles
//   the count when it grows past it and never shrinks in place.
//
// Text forms
//   Name=Array                        Name=Array
//   {                                 {
//       Item Count=3   (count >= 2)       Array Count=2   (also for 0)
//       Element=value                     Array Item=CClassName
//       Element=value                     {
//       Element=value                         ...
//   }                                     }
//                                         Array Item=CClassName
//                                         { ... }
//                                     }
// - Both read blank lines and rules of ten dashes as the object reader
//   does between keys, up to the "}" at the array's depth.
// - CArrayProperty reads element lines (by the element descriptor's name or
//   former name) into the next element; other keys (with a block under
//   them) and lines without "=" are skipped and noted as text no write
//   gives back (CObjectFile::NoteTextNotWrittenBack). A line of
//   the owner that names the element directly (claimed through AcceptsName)
//   appends one element; so does a line of the array's own name whose value
//   is not "Array", read as if it named the element.
// - CObjectArrayProperty reads each "Array Item=" line after the count, or
//   any key before a class name, as one element with its block; other
//   lines are skipped (with a block under a key) and noted so.
// - An array holds the elements its block holds. "Item Count"/"Array Count"
//   (the last one; negative reads as 0) must say how many that is: a count
//   that disagrees, either way, damages the file (object_file_damage.h,
//   naming the array and the count's line) and the object's read fails.
//   Storage is made ready for a count only as far as the bytes left in the
//   file could hold its elements (every element needs at least one byte).
//
// Binary form: the count as int32, then each element's binary form. A
// negative count, one larger than the bytes left, or an element that is not
// there or does not read damages the file and fails the read; the array
// keeps the elements read before.
//
// Message stream (CArrayProperty): one bit "same count as the reference"; when
// not, the count as int32; then per element below the reference's count a
// bit "equal to the reference's element" followed, when 0, by the element
// against the reference's; elements beyond it are written against nothing.
// CObjectArrayProperty carries nothing in the stream.
//
// Editors: CreateEditor hands the whole array to the editor layer's maker
// (property_editor_maker.h): a count row, one row per element and an add
// row.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "foundation/memory/small_block.h"
#include "objects/properties/property.h"

class CClassInfo;

// ---------------------------------------------------------------------------
// Member types

// Storage of a CArrayProperty member.
enum class EArrayStorage { Heap, SmallBlock };

// The member a CArrayProperty describes: T is the element kind's field type
// (int32_t, CString, COwnedObject<X>, ...).
template <class T, EArrayStorage Storage = EArrayStorage::Heap>
class CPropertyArray {
 public:
  CPropertyArray() = default;
  ~CPropertyArray() {
    for (uint32_t i = 0; i < m_Count; ++i) m_Data[i].~T();
    if (!m_Data) return;
    if constexpr (Storage == EArrayStorage::SmallBlock) {
      // Without a described capacity field the storage holds count slots.
      const uint32_t slots = m_Capacity > m_Count ? m_Capacity : m_Count;
      CSmallBlockAllocator::GetInstance().Free(m_Data, static_cast<size_t>(slots) * sizeof(T));
    } else {
      ::operator delete(m_Data);
    }
  }
  CPropertyArray(const CPropertyArray&) = delete;
  CPropertyArray& operator=(const CPropertyArray&) = delete;

  uint32_t GetCount() const { return m_Count; }
  uint32_t GetCapacity() const { return m_Capacity; }
  T* GetData() const { return m_Data; }
  T& operator[](uint32_t index) const { return m_Data[index]; }

  static constexpr bool kSmallBlock = Storage == EArrayStorage::SmallBlock;

 private:
  template <class>
  friend struct ArrayMemberLayout;
  T* m_Data = nullptr;
  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
};

// The member a CObjectArrayProperty describes: T is the element class
// exactly (the block is made by T's class record).
template <class T>
class CObjectArray {
 public:
  CObjectArray() = default;
  ~CObjectArray() { delete[] m_Data; }
  CObjectArray(const CObjectArray&) = delete;
  CObjectArray& operator=(const CObjectArray&) = delete;

  uint32_t GetCount() const { return m_Count; }
  uint32_t GetCapacity() const { return m_Capacity; }
  T* GetData() const { return m_Data; }
  T& operator[](uint32_t index) const { return m_Data[index]; }

 private:
  template <class>
  friend struct ArrayMemberLayout;
  T* m_Data = nullptr;
  uint32_t m_Count = 0;
  uint32_t m_Capacity = 0;
};

// Offsets of the three fields inside a member type.
template <class Member>
struct ArrayMemberLayout {
  static int32_t Data() { return static_cast<int32_t>(offsetof(Member, m_Data)); }
  static int32_t Count() { return static_cast<int32_t>(offsetof(Member, m_Count)); }
  static int32_t Capacity() { return static_cast<int32_t>(offsetof(Member, m_Capacity)); }
};

// The six constructor arguments "count offset, count size, capacity offset,
// capacity size, data offset, data size" of a CPropertyArray or CObjectArray
// member, for use in the class's properties function.
#define PROPERTY_ARRAY_FIELDS(Class, member)                                                               \
  PROPERTY_FIELD_OFFSET(Class, member) +                                                                   \
      ArrayMemberLayout<std::remove_reference_t<decltype(static_cast<Class*>(nullptr)->member)>>::Count(), \
      4,                                                                                                   \
      PROPERTY_FIELD_OFFSET(Class, member) +                                                               \
          ArrayMemberLayout<                                                                               \
              std::remove_reference_t<decltype(static_cast<Class*>(nullptr)->member)>>::Capacity(),       \
      4,                                                                                                   \
      PROPERTY_FIELD_OFFSET(Class, member) +                                                               \
          ArrayMemberLayout<std::remove_reference_t<decltype(static_cast<Class*>(nullptr)->member)>>::Data(), \
      static_cast<int32_t>(sizeof(void*))

// ---------------------------------------------------------------------------
// CArrayProperty

class CArrayProperty : public CProperty {
 public:
  // The full form: a capacity field (capacity size 0: none), the member's
  // placement and name, the storage kind. The descriptor owns `element`.
  CArrayProperty(const char* path, int32_t countOffset, int32_t countSize, int32_t capacityOffset,
                 int32_t capacitySize, int32_t dataOffset, int32_t dataSize, int32_t memberOffset, int32_t memberSize,
                 const char* memberName, bool smallBlock, CProperty* element, int32_t editorMode);
  // The short form: no capacity field, heap storage.
  CArrayProperty(const char* path, int32_t countOffset, int32_t countSize, int32_t dataOffset, int32_t dataSize,
                 CProperty* element, int32_t editorMode);
  CArrayProperty(const CArrayProperty& other);  // the element descriptor cloned
  ~CArrayProperty() override;

  CProperty* GetElementProperty() const { return m_Element; }
  int32_t GetStride() const { return m_Stride; }
  bool HasCapacityField() const { return m_CapacitySize != 0; }
  bool IsSmallBlock() const { return m_SmallBlock != 0; }
  const CString& GetMemberName() const { return m_MemberName; }

  uint32_t GetCount(const void* record) const;
  uint32_t GetCapacity(const void* record) const;  // the count without a capacity field
  // The record of element i (data + i x stride).
  void* GetElement(void* record, uint32_t index) const;
  const void* GetElement(const void* record, uint32_t index) const;

  // Resizes to n: removal or insertion at `position` (-1: the end); exact
  // allocates exactly n. See the header comment for the capacity rules.
  void SetCount(void* record, uint32_t count, int32_t position = -1, bool exact = false);
  // SetCount(count + 1); the new last element.
  void* Append(void* record);

  CProperty* Clone() const override { return new CArrayProperty(*this); }
  bool IsSimpleValue() const override { return false; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void ConstructField(void* record) override;  // count, data, capacity 0
  void DestructField(void* record) override;   // elements destroyed, storage freed
  void ResetToDefault(void* record) override;  // SetCount(0)
  bool IsDefault(const void* record) override;
  bool ShouldWrite(const void* record) override;
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void NotifyLoaded(void* record, bool withContext) override;

  void ToString(const void* record, CString& out) override;  // the count
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  void ReadText(void* record, const CString& name, const CString& value, CObjectFile* file,
                int32_t linePosition) override;
  void WriteTextValue(const void* record, CObjectFile& file) override;
  // FromString without a file: the number becomes the count.
  virtual void SetFromDisplayText(void* record, const CString& text);

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

  // False when the list holds the element descriptor already.
  bool CanAddToList(const CPropertyList* list) const override;
  // The element descriptor's name (case ignored).
  bool AcceptsName(const char* name) const override;
  void VisitObjects(void* record) override;
  void VisitObjectsWith(void* record, CObjectVisitor& visitor) override;

  // An array is never an element of another array: both end the process.
  void* AllocateArray(uint32_t count) override;
  void FreeArray(void* storage) override;

 private:
  char*& Data(void* record) const { return *reinterpret_cast<char**>(static_cast<char*>(record) + m_DataOffset); }
  char* Data(const void* record) const {
    return *reinterpret_cast<char* const*>(static_cast<const char*>(record) + m_DataOffset);
  }
  uint32_t& Count(void* record) const { return Field<uint32_t>(record); }
  uint32_t& Capacity(void* record) const {
    return *reinterpret_cast<uint32_t*>(static_cast<char*>(record) + m_CapacityOffset);
  }
  char* AllocateStorage(uint32_t slots) const;
  void FreeStorage(char* storage, uint32_t slots) const;
  // Reads the "Array" block whose value line was just read.
  void ReadArrayBlock(void* record, CObjectFile& file);

  int32_t m_CapacityOffset;
  int32_t m_CapacitySize;
  int32_t m_DataOffset;
  int32_t m_DataSize;
  CProperty* m_Element;
  int32_t m_Stride;
  uint8_t m_SmallBlock;
  CString m_MemberName;
};

// ---------------------------------------------------------------------------
// CObjectArrayProperty

class CObjectArrayProperty : public CProperty {
 public:
  // Capacity size 0: no capacity field.
  CObjectArrayProperty(const char* path, int32_t countOffset, int32_t countSize, int32_t capacityOffset,
                       int32_t capacitySize, int32_t dataOffset, int32_t dataSize, int32_t memberOffset,
                       int32_t memberSize, const char* memberName, CClassInfo* elementClass, int32_t editorMode);

  CClassInfo* GetElementClass() const { return m_ElementClass; }
  int32_t GetStride() const { return m_Stride; }
  bool HasCapacityField() const { return m_CapacitySize != 0; }

  uint32_t GetCount(const void* record) const;
  uint32_t GetCapacity(const void* record) const;  // the count without a capacity field
  CObject* GetElement(const void* record, uint32_t index) const;

  // Resizes to n with removal or insertion at `position` (-1: the end).
  void SetCount(void* record, uint32_t count, int32_t position = -1);

  CProperty* Clone() const override { return new CObjectArrayProperty(*this); }
  bool IsSimpleValue() const override { return false; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;
  // Each element's hook that follows its editor-extras hook, then
  // AfterEditorsCreated of the element class's shown descriptors.
  void AfterEditorsCreated(CPropertyWindow* window, void* record) override;

  void ConstructField(void* record) override;  // count, data, capacity 0
  void DestructField(void* record) override;   // block destroyed
  void ResetToDefault(void* record) override;  // block destroyed
  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void NotifyLoaded(void* record, bool withContext) override;

  void ToString(const void* record, CString& out) override;  // the count
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  void WriteTextValue(const void* record, CObjectFile& file) override;
  virtual void SetFromDisplayText(void* record, const CString& text);

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;

  void VisitObjects(void* record) override;
  void VisitObjectsWith(void* record, CObjectVisitor& visitor) override;

  void* AllocateArray(uint32_t count) override;  // ends the process
  void FreeArray(void* storage) override;        // ends the process

 private:
  CObject*& Data(void* record) const {
    return *reinterpret_cast<CObject**>(static_cast<char*>(record) + m_DataOffset);
  }
  CObject* Data(const void* record) const {
    return *reinterpret_cast<CObject* const*>(static_cast<const char*>(record) + m_DataOffset);
  }
  uint32_t& Count(void* record) const { return Field<uint32_t>(record); }
  uint32_t& Capacity(void* record) const {
    return *reinterpret_cast<uint32_t*>(static_cast<char*>(record) + m_CapacityOffset);
  }
  CObject* At(CObject* block, uint32_t index) const {
    return reinterpret_cast<CObject*>(reinterpret_cast<char*>(block) + static_cast<size_t>(index) * m_Stride);
  }
  // Destroys the block; count and capacity 0, data null.
  void DestroyBlock(void* record);
  // A new block of n reset objects (count and capacity n); false when the
  // class makes none.
  bool MakeBlock(void* record, uint32_t count);

  int32_t m_CapacityOffset;
  int32_t m_CapacitySize;
  int32_t m_DataOffset;
  int32_t m_DataSize;
  CClassInfo* m_ElementClass;
  int32_t m_Stride;
  CString m_MemberName;
};
