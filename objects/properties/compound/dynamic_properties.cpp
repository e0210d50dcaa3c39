/*
 * Keeps optional property values outside an object's fixed fields and carries them through
 * copying, comparing, text, binary and editing. The table pairs a descriptor with a heap block and
 * hands that block to the descriptor as if it were a record, so a value is built, read and
 * destroyed by its own kind. The field descriptor manages the owner's table pointer, where null
 * means nothing is stored, and passes work on to the table. Both file readers delete the old table
 * first, then look up names in the owner's property list and fill a new table.
 */
#include "objects/properties/compound/dynamic_properties.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/memory/small_block.h"
#include "foundation/messages/message_stream.h"
#include "foundation/text/text.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/objects_context.h"
#include "objects/properties/texts/text_properties.h"

// ---------------------------------------------------------------------------
// CDynamicPropertyTable

void* CDynamicPropertyTable::operator new(size_t size) { return CSmallBlockAllocator::GetInstance().Allocate(size); }

// The size must match the one given to Allocate. It comes from the static type, as the class has
// no virtual destructor, so a table has to be deleted as a CDynamicPropertyTable.
void CDynamicPropertyTable::operator delete(void* block, size_t size) {
  CSmallBlockAllocator::GetInstance().Free(block, size);
}

void CDynamicPropertyTable::Clear() {
  for (uint32_t i = 0; i < m_Pairs.count; ++i) {
    CProperty* property = m_Pairs.data[i].first;
    // The value is destroyed before its block is freed, and both steps go through the descriptor
    // that allocated the block, so descriptors must outlive the tables that use them.
    property->DestructField(m_Pairs.data[i].second);
    property->FreeValue(m_Pairs.data[i].second);
  }
  m_Pairs.Free();
}

// Compares descriptor addresses, not names: a clone of a stored descriptor finds nothing. The
// search is linear and gives null when no pair matches.
void* CDynamicPropertyTable::FindPairValue(const CProperty* property) const {
  for (uint32_t i = 0; i < m_Pairs.count; ++i)
    if (m_Pairs.data[i].first == property) return m_Pairs.data[i].second;
  return nullptr;
}

void* CDynamicPropertyTable::GetOrCreateValue(CProperty* property) {
  if (void* value = FindPairValue(property)) return value;
  // AddValue cannot return null here, because the search just above found no pair for this
  // descriptor.
  return AddValue(property);
}

void* CDynamicPropertyTable::AddValue(CProperty* property) {
  if (FindPairValue(property)) return nullptr;
  void* value = property->AllocateValue();
  // The block is zeroed before construction, so a kind whose ConstructField does nothing starts
  // from zero bytes rather than leftover memory.
  std::memset(value, 0, static_cast<size_t>(property->GetFieldSize()));
  property->ConstructField(value);
  m_Pairs.Add(property, value);
  return value;
}

void* CDynamicPropertyTable::AddValueWithDefault(CProperty* property) {
  void* value = AddValue(property);
  // A null here means the descriptor already had a value. That value keeps its contents, and the
  // caller gets null instead of a pointer to it.
  if (value) property->ResetToDefault(value);
  return value;
}

bool CDynamicPropertyTable::RemoveValue(const CProperty* property) {
  for (uint32_t i = 0; i < m_Pairs.count; ++i) {
    if (m_Pairs.data[i].first != property) continue;
    m_Pairs.data[i].first->DestructField(m_Pairs.data[i].second);
    m_Pairs.data[i].first->FreeValue(m_Pairs.data[i].second);
    // Later pairs shift down by one rather than the last filling the gap, because IsEqual depends
    // on the order. Removing B from A, B, C leaves A, C with a count of 2.
    for (uint32_t j = i + 1; j < m_Pairs.count; ++j) m_Pairs.data[j - 1] = m_Pairs.data[j];
    --m_Pairs.count;
    return true;
  }
  return false;
}

void CDynamicPropertyTable::CopyFrom(const CDynamicPropertyTable& other) {
  // Without this test, copying a table onto itself would clear the source before reading it.
  if (&other == this) return;
  Clear();
  m_Pairs.Reserve(other.m_Pairs.count);
  for (uint32_t i = 0; i < other.m_Pairs.count; ++i) {
    CProperty* property = other.m_Pairs.data[i].first;
    void* value = AddValue(property);
    if (value) property->CopyValue(value, other.m_Pairs.data[i].second, property);
  }
}

// Order matters: a table holding A then B differs from one holding B then A, even when the values
// match.
bool CDynamicPropertyTable::IsEqual(const CDynamicPropertyTable& other) const {
  if (m_Pairs.count != other.m_Pairs.count) return false;
  for (uint32_t i = 0; i < m_Pairs.count; ++i) {
    CProperty* property = m_Pairs.data[i].first;
    if (property != other.m_Pairs.data[i].first) return false;
    if (!property->IsEqual(m_Pairs.data[i].second, other.m_Pairs.data[i].second, property)) return false;
  }
  return true;
}

void CDynamicPropertyTable::NotifyLoaded(bool withContext) {
  for (uint32_t i = 0; i < m_Pairs.count; ++i) m_Pairs.data[i].first->NotifyLoaded(m_Pairs.data[i].second, withContext);
}

void CDynamicPropertyTable::VisitObjects() {
  for (uint32_t i = 0; i < m_Pairs.count; ++i) m_Pairs.data[i].first->VisitObjects(m_Pairs.data[i].second);
}

void CDynamicPropertyTable::VisitObjectsWith(CObjectVisitor& visitor) {
  for (uint32_t i = 0; i < m_Pairs.count; ++i)
    m_Pairs.data[i].first->VisitObjectsWith(m_Pairs.data[i].second, visitor);
}

// ---------------------------------------------------------------------------
// CDynamicPropertiesProperty

namespace {

// Takes the pointer by reference so that the owner's field itself becomes null. A second call then
// deletes null, which does nothing.
void DeleteTable(CDynamicPropertyTable*& table) {
  delete table;  // the destructor clears it
  table = nullptr;
}

// The object that owns the table field (the record of this descriptor is
// always a CObject).
CObject* OwnerOf(void* record) { return static_cast<CObject*>(record); }

}  // namespace

CDynamicPropertiesProperty::CDynamicPropertiesProperty(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                                       int32_t editorMode)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode) {}

// The field holds no valid pointer yet, so it is only set and never deleted here. The other
// methods rely on this null.
void CDynamicPropertiesProperty::ConstructField(void* record) { Table(this, record) = nullptr; }

void CDynamicPropertiesProperty::DestructField(void* record) { DeleteTable(Table(this, record)); }

void CDynamicPropertiesProperty::ResetToDefault(void* record) { DeleteTable(Table(this, record)); }

void CDynamicPropertiesProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  CDynamicPropertyTable* from = sourceProperty->Field<CDynamicPropertyTable*>(source);
  CDynamicPropertyTable*& to = Table(this, destination);
  // Equal pointers mean either both are null or source and destination share one table. In the
  // second case, going on would delete the table about to be copied.
  if (from == to) return;
  DeleteTable(to);
  if (from) {
    to = new CDynamicPropertyTable;
    to->CopyFrom(*from);
  }
}

bool CDynamicPropertiesProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const CDynamicPropertyTable* a = Table(this, record);
  const CDynamicPropertyTable* b = otherProperty->Field<CDynamicPropertyTable*>(other);
  // If either table is missing, the result is true only when both are.
  if (!a || !b) return !a && !b;
  return a->IsEqual(*b);
}

void CDynamicPropertiesProperty::NotifyLoaded(void* record, bool withContext) {
  if (CDynamicPropertyTable* table = Table(this, record)) table->NotifyLoaded(withContext);
}

void CDynamicPropertiesProperty::ToString(const void* record, CString& out) {
  const CDynamicPropertyTable* table = Table(this, record);
  if (table && table->GetCount()) {
    out.SetInt(static_cast<int>(table->GetCount()));
  } else {
    out.Empty();
  }
}

bool CDynamicPropertiesProperty::ShouldWrite(const void* record) {
  const CDynamicPropertyTable* table = Table(this, record);
  return table && table->GetCount();
}

bool CDynamicPropertiesProperty::IsDefault(const void* record) {
  const CDynamicPropertyTable* table = Table(this, record);
  return !table || !table->GetCount();
}

void CDynamicPropertiesProperty::WriteTextValue(const void* record, CObjectFile& file) {
  const CDynamicPropertyTable* table = Table(this, record);
  if (!table || !table->GetCount()) {
    file.WriteTextLine("0");
    return;
  }
  CString count;
  // This is the number of pairs before the filters below. With three pairs, one of them not saved
  // in text, the line says 3 and the block holds two values. FromString only tests the number for
  // zero and reads up to the closing brace.
  count.SetInt(static_cast<int>(table->GetCount()));
  file.WriteLine(count);
  file.WriteTextLine("{");
  file.Indent();
  for (uint32_t i = 0; i < table->GetCount(); ++i) {
    CProperty* property = table->GetDescriptor(i);
    void* value = table->GetValue(i);
    if (!property->IsSavedInText() || !property->IsSavedInObjectFiles() || property->GetNameString().IsEmpty())
      continue;
    // A value its descriptor does not want written is left out, so after reading back the table
    // has no pair for it.
    if (!property->ShouldWrite(value)) continue;
    property->WriteName(value, file);
    property->WriteTextValue(value, file);
  }
  file.Unindent();
  file.WriteTextLine("}");
}

void CDynamicPropertiesProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  CDynamicPropertyTable*& table = Table(this, record);
  DeleteTable(table);
  // Text without a leading number also counts as 0: "2" goes on to read the block, while "abc" or
  // an empty text leaves no table.
  if (std::atoi(text.GetText()) == 0) return;
  table = new CDynamicPropertyTable;
  // With no file there is no block to read. The table stays but is empty, which ShouldWrite and
  // IsDefault treat like no table.
  if (!file) return;

  CObject* owner = OwnerOf(record);
  CPropertyList* list = owner->GetPropertyList();
  CString line;
  std::vector<const CProperty*> read;  // a key met again replaces the first's value
  file->ReadNonBlankLine(line);        // the "{"
  while (file->ReadLine(line)) {
    const char* p = SkipBlanks(line.GetText());
    // Blank lines and rules stand here as between any keys.
    if (*p == 0 || PassOverRuleLine(line, *file)) continue;
    if (*p == '}') break;
    const char* equals = std::strchr(p, '=');
    if (!equals) {
      file->NoteTextNotWrittenBack("a line without \"=\" in the dynamic properties' block", file->Tell());
      continue;
    }
    // The split is at the first "=", so "Comment=a=b" gives the key "Comment" and the value "a=b".
    CString key(p, static_cast<int>(equals - p));
    CString value(equals + 1);
    if (CProperty* property = list->Find(key.GetText())) {
      // Keys already met are tracked apart from the table, since a nested read may replace the
      // table and with it the pairs that would show the repeat.
      if (std::find(read.begin(), read.end(), property) != read.end()) {
        CString what;
        what.Format("the key \"%s\" a second time in the dynamic properties' block (the first is not written back)",
                    key.GetText());
        file->NoteTextNotWrittenBack(what.GetText(), file->Tell());
      }
      read.push_back(property);
      // A value read into the owner's table, which may have been replaced
      // by a nested read; fetch it again.
      CDynamicPropertyTable* current = Table(this, record);
      if (!current) current = Table(this, record) = new CDynamicPropertyTable;
      property->FromString(current->GetOrCreateValue(property), value, file);
    } else {
      // A key the owner does not know is not kept here: written back out
      // of this block it would read as something else.
      const uint32_t unknown = file->GetUnknownKeyCount();
      const int32_t lineEnd = file->Tell();
      owner->ReadCustomProperties(key, value, file);
      if (file->GetUnknownKeyCount() > unknown) {
        CString what;
        what.Format("the key \"%s\" in the dynamic properties' block", key.GetText());
        file->NoteTextNotWrittenBack(what.GetText(), lineEnd);
      }
    }
  }
}

void CDynamicPropertiesProperty::WriteBin(const void* record, CObjectFile& file) {
  const CDynamicPropertyTable* table = Table(this, record);
  uint32_t count = table ? table->GetCount() : 0;
  file.WriteInt32(static_cast<int32_t>(count));
  // Unlike the text form, no pair is filtered out, so the count written above matches the entries
  // that follow. ReadBin depends on this, as it has no end mark.
  for (uint32_t i = 0; i < count; ++i) {
    CProperty* property = table->GetDescriptor(i);
    file.WriteCountedText(property->GetName());
    property->WriteBin(table->GetValue(i), file);
  }
}

bool CDynamicPropertiesProperty::ReadBin(void* record, CObjectFile& file) {
  CDynamicPropertyTable*& table = Table(this, record);
  DeleteTable(table);
  int32_t count = 0;
  file.ReadInt32(&count);
  if (count == 0) return true;
  if (count < 0) return false;
  table = new CDynamicPropertyTable;
  CPropertyList* list = OwnerOf(record)->GetPropertyList();
  for (int32_t i = 0; i < count; ++i) {
    char name[100];
    // Cleared first because errno keeps its value from earlier failures, and an old error would
    // look like a bad name here.
    errno = 0;
    file.ReadCountedTextInto(name, sizeof name);
    if (errno != 0) return false;  // a name longer than 99 bytes or past the end
    CProperty* property = list->Find(name);
    if (!property) return false;
    void* value = table->AddValue(property);
    if (!value) return false;  // the same dynamic property twice
    // On a failure the pairs read so far, this one included, stay in the table. The record still
    // owns it, so DestructField or ResetToDefault deletes it later.
    if (!property->ReadBin(value, file)) return false;
  }
  return true;
}

void CDynamicPropertiesProperty::WriteToMessageStream(const void* record, CMessageStream& stream,
                                                      const void* reference) {
  // An empty table also sends true, since only the pointer is tested.
  stream.WriteBool(Table(this, record) != nullptr);
}

void CDynamicPropertiesProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  CDynamicPropertyTable*& table = Table(this, record);
  if (stream.ReadBool()) {
    // A table that is already there keeps its values; only a missing one is created, without
    // pairs.
    if (!table) table = new CDynamicPropertyTable;
  } else {
    DeleteTable(table);
  }
}

void CDynamicPropertiesProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page,
                                              const CString& label) {
  CDynamicPropertyTable* table = Table(this, record);
  if (!table) return;
  for (uint32_t i = 0; i < table->GetCount(); ++i) {
    CProperty* property = table->GetDescriptor(i);
    if (property->IsShownInEditor())
      property->CreateEditor(window, table->GetValue(i), property, property->GetNameString());
  }
}

void CDynamicPropertiesProperty::VisitObjects(void* record) {
  if (CDynamicPropertyTable* table = Table(this, record)) table->VisitObjects();
}

void CDynamicPropertiesProperty::VisitObjectsWith(void* record, CObjectVisitor& visitor) {
  if (CDynamicPropertyTable* table = Table(this, record)) table->VisitObjectsWith(visitor);
}

void* CDynamicPropertiesProperty::AllocateArray(uint32_t count) {
  // The pointers are raw memory. Each element needs ConstructField before other methods use it,
  // since those would take the leftover bytes for a table.
  return ::operator new(static_cast<size_t>(count) * sizeof(CDynamicPropertyTable*));
}

// ---------------------------------------------------------------------------
// Dynamic properties of every object

CStringProperty* CommentProperty() {
  // A reference to the slot in the current context, so filling it below makes later calls under
  // that context return the same descriptor instead of registering another.
  CStringProperty*& known = CObjectsContext::Current().m_Classes.comment;
  if (!known) {
    // Offset 0 with the size of a CString means the value block is just the string itself.
    auto* comment = new CStringProperty("Comment", 0, static_cast<int32_t>(sizeof(CString)), EDIT_EDITABLE);
    AddDynamicProperty(CObject::SGetClassInfo(), comment, 0, nullptr);
    known = comment;
  }
  return known;
}
