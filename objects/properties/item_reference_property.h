// Item reference kind: a field that names an item of a list (a catalog or
// any other CVirtualArray) and keeps it as the item's index.
//
//   CItemReferencePropertyBase  the behaviour; the list comes from GetList
//   CItemReferenceProperty      the list fixed when the descriptor is made
//
// Model
// - The field is an int32 index into the list. 0 is both the first item and
//   what a blank name or a missing default gives; -1 is stored when a binary
//   file names an item the list does not have. Items are not held: a
//   catalog may unload and reload the item without the reference changing,
//   and the index stays valid while the list keeps its order.
// - Text: the item's name as one escaped line (empty for an index outside
//   the list). Reading resolves the name (SetFromName): a blank name is 0;
//   blanks after a name that no item has are not part of it;
//   a missing name is fatal through the list's not-found report, whose
//   referrer is CurrentReferrerName extended by ":" and the property's name
//   ("Rounds/Start.txt:Ball Sequence"), unless the descriptor falls back to
//   its default (SetUseDefaultWhenMissing).
// - Binary: the item's name as counted text (int32 length, bytes; length 0
//   for an index outside the list). Reading looks the name up without a
//   report and stores the index or -1 directly. A name longer than 255 bytes,
//   or one that runs past the end of the file, fails the read.
// - Message stream: the index through the stream's catalogue dictionaries
//   (CMessageStream::WriteItemReference / ReadItemReference), whatever the
//   reference; -1 (no item) stays -1.
// - Defaults: the default item name (static text, may be null) resolves to
//   the default index. ResetToDefault and IsDefault resolve it with the
//   list's required lookup, naming the program's own default value as the
//   referrer (kDefaultValueReferrer); ShouldWrite resolves it without a
//   report (-1 when missing).
// - Setters take the index from text reads and copies; resets, binary and
//   stream reads store directly.
// - Visits: VisitObjects locks the referenced item in its list
//   (CVirtualArray::LockItem; -1 is ignored); VisitObjectsWith hands the
//   index to the visitor's VisitItemReference.
// - Editors: CreateEditor makes the item chooser row through the editor
//   layer's maker (property_editor_maker.h); the descriptor keeps what the
//   chooser needs (filter, reopen-after-change option, button flags,
//   width).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/text/string.h"
#include "foundation/lists/virtual_array.h"
#include "objects/properties/property.h"
#include "objects/properties/property_setter.h"

// The referrer named by a not-found report when the missing item is a
// descriptor's own default rather than a name read from a data file.
inline constexpr const char kDefaultValueReferrer[] =
    "the program's built-in default value (not a data file)";

// Decides which items of a list the chooser offers.
class CItemFilter {
 public:
  virtual ~CItemFilter() = default;
  virtual bool Accepts(CVirtualArray& list, uint32_t index) const = 0;
  // Whether an element that is no item of the list (a folder of a list's
  // folder tree, named by its path) is offered; every one by default.
  virtual bool AcceptsName(const CString& path) const { return true; }
};

// ---------------------------------------------------------------------------
// CItemReferencePropertyBase

class CItemReferencePropertyBase : public CProperty {
 public:
  using Setter = PropertySetter<int32_t>;

  // The default item name is not copied (static text); null means none.
  CItemReferencePropertyBase(const char* path, int32_t fieldOffset, int32_t fieldSize, int32_t editorMode,
                             const char* defaultItemName = nullptr, Setter setter = nullptr,
                             uint8_t chooserOption = 0);

  // The list the field indexes, for the given record.
  virtual CVirtualArray& GetList(const void* record) const = 0;

  const char* GetDefaultItemName() const { return m_DefaultItemName; }
  CItemFilter* GetFilter() const { return m_Filter; }
  void SetFilter(CItemFilter* filter) { m_Filter = filter; }
  // A name missing from the list resolves to the default item (0 without
  // one) instead of ending the program.
  void SetUseDefaultWhenMissing(bool use) { m_UseDefaultWhenMissing = use ? 1 : 0; }
  bool GetUseDefaultWhenMissing() const { return m_UseDefaultWhenMissing != 0; }
  uint8_t GetChooserOption() const { return m_ChooserOption; }
  void SetChooserButtons(bool edit, bool create) {
    m_EditButton = edit ? 1 : 0;
    m_CreateButton = create ? 1 : 0;
  }
  bool HasEditButton() const { return m_EditButton != 0; }
  // The width of the editor's item list in pixels; -1 (the default) lets
  // the list take its own width.
  int32_t GetEditorWidth() const { return m_EditorWidth; }
  void SetEditorWidth(int32_t width) { m_EditorWidth = width; }
  bool HasCreateButton() const { return m_CreateButton != 0; }
  int32_t& Index(void* record) const { return Field<int32_t>(record); }
  int32_t Index(const void* record) const { return Field<int32_t>(record); }

  // Resolves the name (see the header comment) and stores the index through
  // the setter or into the field.
  void SetFromName(void* record, const CString& name);
  // The index through the setter when there is one, else into the field
  // (copies and the editor's road).
  void Store(void* record, int32_t index) const;

  bool IsSimpleValue() const override { return true; }
  void CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) override;

  void CopyValue(void* destination, const void* source, const CProperty* sourceProperty) override;
  bool IsEqual(const void* record, const void* other, const CProperty* otherProperty) override;
  void ResetToDefault(void* record) override;
  bool IsDefault(const void* record) override;
  bool ShouldWrite(const void* record) override;

  // The item's name; empty for an index outside the list.
  void ToString(const void* record, CString& out) override;
  void FromString(void* record, const CString& text, CObjectFile* file) override;

  void WriteBin(const void* record, CObjectFile& file) override;
  bool ReadBin(void* record, CObjectFile& file) override;
  void WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) override;
  void ReadFromMessageStream(void* record, CMessageStream& stream) override;

  void VisitObjects(void* record) override;
  void VisitObjectsWith(void* record, CObjectVisitor& visitor) override;

 private:
  // The index of the default item without a report (-1 when missing).
  int32_t FindDefaultIndex(const void* record) const;
  // The index of the default item through the list's required lookup, with
  // the default-value referrer.
  int32_t RequireDefaultIndex(const void* record) const;
  // The index for a name: 0 when blank; a missing name falls back or is
  // fatal. Never -1.
  int32_t ResolveName(const void* record, const CString& name) const;

  const char* m_DefaultItemName;
  uint8_t m_ChooserOption;
  uint8_t m_UseDefaultWhenMissing = 0;
  uint8_t m_EditButton = 1;
  uint8_t m_CreateButton = 1;
  Setter m_Setter;
  CItemFilter* m_Filter = nullptr;
  int32_t m_EditorWidth = -1;
};

// ---------------------------------------------------------------------------
// CItemReferenceProperty: a reference into one list, named either by its
// accessor or as a list that outlives the descriptor.
// - By accessor (GetSequenceList, a catalog of a layer's context): the list
//   is asked of the accessor at every use, never kept, so a class record,
//   which lives as long as the objects context, always reads the list of
//   the layer context that is current, and never one that was dropped.
// - By reference: a constant table or another list that lives at least as
//   long as the record.

class CItemReferenceProperty : public CItemReferencePropertyBase {
 public:
  template <class List>
  CItemReferenceProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, List& (*accessor)(),
                         int32_t editorMode, const char* defaultItemName = nullptr, Setter setter = nullptr,
                         uint8_t chooserOption = 0)
      : CItemReferencePropertyBase(path, fieldOffset, fieldSize, editorMode, defaultItemName, setter, chooserOption),
        m_Accessor(reinterpret_cast<void (*)()>(accessor)),
        m_CallAccessor(&CallAccessor<List>) {
    static_assert(std::is_base_of_v<CVirtualArray, List>, "an item reference names a list");
  }
  CItemReferenceProperty(const char* path, int32_t fieldOffset, int32_t fieldSize, CVirtualArray& list,
                         int32_t editorMode, const char* defaultItemName = nullptr, Setter setter = nullptr,
                         uint8_t chooserOption = 0)
      : CItemReferencePropertyBase(path, fieldOffset, fieldSize, editorMode, defaultItemName, setter, chooserOption),
        m_List(&list) {}

  CProperty* Clone() const override { return new CItemReferenceProperty(*this); }
  CVirtualArray& GetList(const void*) const override { return m_List ? *m_List : m_CallAccessor(m_Accessor); }

 private:
  template <class List>
  static CVirtualArray& CallAccessor(void (*accessor)()) {
    return reinterpret_cast<List& (*)()>(accessor)();
  }

  CVirtualArray* m_List = nullptr;
  void (*m_Accessor)() = nullptr;
  CVirtualArray& (*m_CallAccessor)(void (*)()) = nullptr;
};
