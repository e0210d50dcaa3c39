// Dynamic property values: the per-object table and the descriptor of the
// table field.
//
// Model
// - A CDynamicPropertyTable holds (descriptor, value block) pairs in the
//   order values were first stored; a descriptor has at most one pair. The
//   descriptors are not owned (dynamic descriptors live for the whole run,
//   owned by AllDynamicProperties). Each value block comes from the
//   descriptor's AllocateValue and holds the value at the descriptor's field
//   offset, so the block plays the role of the record in descriptor calls.
// - Pair storage comes from the small-block allocator and grows by the
//   growth rule of the arrays (GrowCapacity).
// - CDynamicPropertiesProperty describes CObject's table pointer: it
//   constructs, resets, copies, compares and visits the table like any other
//   field.
// - Dynamic properties of every object: "Comment" (CommentProperty, a
//   string), entered on CObject's record by RegisterObjectsClasses. A text
//   line "Comment=0" (or an empty value) sets nothing, so an object keeps no
//   table for it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "objects/properties/property.h"

class CStringProperty;

// The "Comment" dynamic property (a string every object may carry), built
// and entered on CObject's record on the first call.
CStringProperty* CommentProperty();

class CDynamicPropertyTable {
 public:
  CDynamicPropertyTable() = default;
  ~CDynamicPropertyTable() { Clear(); }
  CDynamicPropertyTable(const CDynamicPropertyTable&) = delete;
  CDynamicPropertyTable& operator=(const CDynamicPropertyTable&) = delete;

  // Tables live in small-block storage.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  // Every value destroyed and freed by its descriptor, in order; storage
  // freed.
  void Clear();
  uint32_t GetCount() const { return m_Pairs.count; }
  CProperty* GetDescriptor(uint32_t index) const { return m_Pairs.data[index].first; }
  void* GetValue(uint32_t index) const { return m_Pairs.data[index].second; }
  void* FindPairValue(const CProperty* property) const;

  // The existing value, or a new pair with a constructed value.
  void* GetOrCreateValue(CProperty* property);
  // Null when the descriptor has a value already; else a new pair's value.
  void* AddValue(CProperty* property);
  // AddValue, then ResetToDefault on the new value.
  void* AddValueWithDefault(CProperty* property);
  // False when absent; else the value destroyed and freed, later pairs moved
  // down.
  bool RemoveValue(const CProperty* property);

  // Clear, then a pair per pair of `other`, in order, with the value copied
  // by the descriptor.
  void CopyFrom(const CDynamicPropertyTable& other);
  // Same count and, pair by pair, the same descriptor and equal values.
  bool IsEqual(const CDynamicPropertyTable& other) const;

  void NotifyLoaded(bool withContext);
  void VisitObjects();
  void VisitObjectsWith(CObjectVisitor& visitor);

 private:
  PairArray<CProperty*, void*> m_Pairs;
};

// The descriptor of CObject's table pointer ("Dynamic Properties").
class CDynamicPropertiesProperty : public CProperty {
 public:
  CDynamicPropertiesProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode);

  CProperty* Clone() const override { return new CDynamicPropertiesProperty(*this); }
  bool IsSimpleValue() const override { return false; }

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ConstructField(void* record) override;
  void DestructField(void* record) override;
  void ResetToDefault(void* record) override;
  void NotifyLoaded(void* record, bool withContext) override;

  // The pair count in decimal, or empty text without pairs.
  void ToString(const void* record, CString& out) override;
  bool ShouldWrite(const void* record) override;  // a table with pairs exists
  bool IsDefault(const void* record) override;    // no table, or an empty one

  // Text form: "0" without pairs; else the count, then a braced block of
  // the values' name=value lines.
  void WriteTextValue(const void* record, CObjectFile& file) override;
  // Replaces the table: a value reading as 0 leaves none; otherwise the
  // block is read, unknown names going to the owner's ReadCustomProperties.
  void FromString(void* record, const CString& text, CObjectFile* file) override;
  // Count, then per pair the counted name and the value's binary form.
  void WriteBin(const void* record, CObjectFile& file) override;
  // False for a name the class lacks, one longer than 99 bytes, a name met
  // twice, or a value that fails to read.
  bool ReadBin(void* record, CObjectFile& file) override;
  // One bit: whether a table exists (the values do not travel).
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;
  // Each shown value gets its rows on the page of its own category.
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void VisitObjects(void* record) override;
  void VisitObjectsWith(void* record, CObjectVisitor& visitor) override;
  void* AllocateArray(uint32_t count) override;

 private:
  static CDynamicPropertyTable*& Table(const CProperty* self, void* record) {
    return self->Field<CDynamicPropertyTable*>(record);
  }
  static CDynamicPropertyTable* Table(const CProperty* self, const void* record) {
    return self->Field<CDynamicPropertyTable*>(record);
  }
};
