/*
 * Moves one owned, polymorphic object between a record's field and text, binary files or message
 * streams. Text reading, copying and resetting pass the new pointee through Store, which prefers
 * the setter, while the binary and stream readers work on the slot directly. A reader settles the
 * pointee's class first, puts the object in the field, and then lets the object read its own
 * contents. The record comes in with each call; the state shared between calls is the class
 * registry, the current objects context and the referrer name quoted in error texts.
 */
#include "objects/properties/object_pointer_property.h"

#include <cerrno>
#include <new>

#include "foundation/lists/virtual_array.h"
#include "foundation/messages/message_stream.h"
#include "foundation/system/system.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/editing/property_editor_maker.h"
#include "objects/objects_context.h"

namespace {

// Room for a class name of a binary file: 99 characters and the terminator.
constexpr size_t kClassNameBuffer = 100;

// Extends CurrentReferrerName by ":" and a property name while a pointee is
// read, and restores it afterwards.
class PropertyReferrerScope {
 public:
  // The whole earlier text is kept, so scopes nest: "a.txt" becomes "a.txt:Action" and, one level
  // down, "a.txt:Action:Target". Each destructor then takes off its own part, provided scopes end
  // in reverse order, as locals do.
  explicit PropertyReferrerScope(const char* propertyName) : m_Saved(CurrentReferrerName()) {
    CurrentReferrerName().AppendChar(':');
    CurrentReferrerName().Append(CString(propertyName));
  }
  ~PropertyReferrerScope() { CurrentReferrerName() = m_Saved; }
  PropertyReferrerScope(const PropertyReferrerScope&) = delete;
  PropertyReferrerScope& operator=(const PropertyReferrerScope&) = delete;

 private:
  CString m_Saved;
};

CString Narrow(const CString& text) {
  CString narrow = text;
  if (narrow.IsWide()) narrow.MakeNarrow();
  return narrow;
}

// The first character that is not a blank or tab, or 0.
char16_t FirstNonBlank(const CString& line) {
  int i = 0;
  while (i < line.GetLength() && (line.CharAt(i) == ' ' || line.CharAt(i) == '\t')) ++i;
  // An empty or all-blank line gives 0, which matches neither brace in SkipFollowingBlock.
  return i < line.GetLength() ? line.CharAt(i) : 0;
}

// Skips the block that follows a value nothing could be read into: when the
// next line opens a block, lines are read until the braces balance (each
// line starting with "{" or "}" counts); otherwise the file goes back before
// that line.
void SkipFollowingBlock(CObjectFile& file) {
  // Taken before the read, because the line may belong to the owner's next property and must then
  // be readable again.
  const int32_t start = file.Tell();
  CString line;
  if (!file.ReadLine(line)) return;
  if (FirstNonBlank(line) != '{') {
    file.Seek(start);
    return;
  }
  // The brace just read counts as 1. If "{", "}", "}" follow, the depth goes 2, 1, 0 and reading
  // stops behind the last one. A failed ReadLine also ends the loop, so an unclosed block uses up
  // the rest of the file.
  int depth = 1;
  while (depth > 0 && file.ReadLine(line)) {
    const char16_t first = FirstNonBlank(line);
    if (first == '{') ++depth;
    else if (first == '}') --depth;
  }
}

}  // namespace

// Without a base class, CObject's class takes its place, so the other methods use m_BaseClass
// without a null check.
CObjectPointerProperty::CObjectPointerProperty(const char* path, int32_t fieldOffset, int32_t fieldSize,
                                               CClassInfo* baseClass, int32_t editorMode, CClassInfo* defaultClass,
                                               Setter setter)
    : CProperty(path, nullptr, fieldOffset, fieldSize, editorMode),
      m_BaseClass(baseClass ? baseClass : CObject::SGetClassInfo()),
      m_DefaultClass(defaultClass),
      m_Setter(setter) {}

// On the setter path the field is not touched here. On the other path the old pointee is deleted,
// so a pointer fetched with GetObject before the call may be dead after it.
void CObjectPointerProperty::Store(void* record, CObject* object) const {
  if (m_Setter) {
    m_Setter(SetterObject(record), object);
  } else {
    Slot(record).Reset(object);
  }
}

// ---- Dynamic values ----

CObject* CObjectPointerProperty::GetDynamicValue(CObject* object) const {
  // The value's block is passed on as if it were a record, which fits descriptors entered with
  // field offset 0, as OwnedObjectDynamicProperty does.
  void* block = object->GetDynamicValue(this);
  return block ? GetObject(block) : nullptr;
}

void CObjectPointerProperty::SetDynamicValue(CObject* object, CObject* pointee) {
  Slot(object->GetOrCreateDynamicValue(this)).Reset(pointee);
}

// ---- Values ----

void CObjectPointerProperty::ConstructField(void* record) { new (FieldAddress(record)) COwnedObjectBase(); }

// The hook belongs to the objects context that is current at the call; null switches it off.
void SetPointeeDeletionHook(PointeeDeletionHook hook) { CObjectsContext::Current().m_Hooks.pointeeDeletion = hook; }

// The hook runs first because it receives a pointer that must still be alive. Pointees deleted by
// Store or by the readers are not reported to it.
void CObjectPointerProperty::DestructField(void* record) {
  if (PointeeDeletionHook hook = CObjectsContext::Current().m_Hooks.pointeeDeletion) {
    if (CObject* pointee = Slot(record).GetObject()) hook(pointee);
  }
  Slot(record).Reset();
}

void CObjectPointerProperty::ResetToDefault(void* record) {
  if (!m_DefaultClass) {
    Store(record, nullptr);
    return;
  }
  // The object is stored before it is reset, so a setter sees it without its defaults applied and
  // must keep it alive for the call that follows.
  CObject* object = m_DefaultClass->Create();
  Store(record, object);
  if (object) object->ResetToDefaults();
}

// With a default class this is false even right after ResetToDefault.
bool CObjectPointerProperty::IsDefault(const void* record) { return !m_DefaultClass && !GetObject(record); }

bool CObjectPointerProperty::ShouldWrite(const void* record) { return GetAlwaysWrite() || GetObject(record); }

void CObjectPointerProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) {
  // The source is read through its own descriptor, since its field may lie at another offset.
  const CObject* from = sourceProperty->Field<COwnedObjectBase>(source).GetObject();
  // The clone is made before the store, so copying a field onto itself keeps
  // a valid object.
  Store(destination, from ? from->Clone() : nullptr);
}

bool CObjectPointerProperty::IsEqual(const void* record, const void* other, const CProperty* otherProperty) {
  const CObject* mine = GetObject(record);
  const CObject* theirs = otherProperty->Field<COwnedObjectBase>(other).GetObject();
  // If either side is null, the pointers decide: two nulls are equal, null and an object are not.
  // The lines below can then dereference both.
  if (!mine || !theirs) return mine == theirs;
  // Objects of two classes are different values; comparing them field by
  // field would read descriptors the other class does not have.
  return mine->GetClassInfo() == theirs->GetClassInfo() && mine->IsEqual(*theirs);
}

void CObjectPointerProperty::NotifyLoaded(void* record, bool withContext) {
  CObject* object = GetObject(record);
  if (!object) return;
  if (!withContext) {
    object->OnLoaded(nullptr);
    return;
  }
  // A replacement handed over through the slot takes the field's place.
  CObject* result = object;
  // The result starts as the object itself, so an unchanged pointer means no replacement. Reset
  // deletes the original, which is why it waits until OnLoaded has returned.
  CObjectResultSlot slot(&result, m_BaseClass);
  object->OnLoaded(&slot);
  if (result != object) Slot(record).Reset(result);
}

// ---- Text ----

void CObjectPointerProperty::ToString(const void* record, CString& out) {
  const CObject* object = GetObject(record);
  out.AssignText(object ? object->GetClassInfo()->GetName() : "");
}

// The empty name makes ReadText take the text as a class name, and -1 stands for no line position.
// Without a file the pointee is only created or reused and reset; no block is read and OnLoaded is
// not called.
void CObjectPointerProperty::FromString(void* record, const CString& text, CObjectFile* file) {
  ReadText(record, CString(), text, file, -1);
}

void CObjectPointerProperty::WriteTextValue(const void* record, CObjectFile& file) {
  CObject* object = GetObject(record);
  if (object) {
    object->WriteText(file, true);
  } else {
    file.WriteTextLine(nullptr);
  }
}

// The name comes from the base class, not from the present pointee's class, so the claimed name
// stays the same whatever object the field holds.
bool CObjectPointerProperty::AcceptsName(const char* name) const {
  const CProperty* second = m_BaseClass->GetProperty(1);
  return second && name && CString(name).CompareNoCase(second->GetNameString()) == 0;
}

bool CObjectPointerProperty::IsOwnName(const CString& name) const {
  if (name.CompareNoCase(GetNameString()) == 0) return true;
  // Without the emptiness test, a descriptor that has no old name would match an empty name.
  return GetOldName().IsNotEmpty() && name.CompareNoCase(GetOldName()) == 0;
}

CClassInfo* CObjectPointerProperty::FindClassOrExit(const CString& className) const {
  // The null case must come first, as the later tests call methods on the result. The report does
  // not return, so callers use the answer unchecked.
  CClassInfo* info = CClassRegistry::GetInstance().FindClass(className.GetText());
  CString text;
  if (!info) {
    text.Format("Tried to use an unknown class \"%s\" for a \"%s\" (%s). Last file opened = \"%s\"",
                className.GetText(), GetName(), m_BaseClass->GetName(), CurrentReferrerName().GetText());
  } else if (!info->IsDerivedFrom(m_BaseClass)) {
    text.Format("Tried to use a %s for a %s when a %s is expected. Last file opened = \"%s\"", info->GetName(),
                GetName(), m_BaseClass->GetName(), CurrentReferrerName().GetText());
  } else if (info->IsAbstract()) {
    text.Format("Tried to use the abstract class \"%s\" for a \"%s\" (%s). Last file opened = \"%s\"",
                info->GetName(), GetName(), m_BaseClass->GetName(), CurrentReferrerName().GetText());
  } else {
    return info;
  }
  ReportFatalDataErrorAndExit("Invalid class type", text.GetText());
}

void CObjectPointerProperty::ReadText(void* record, const CString& name, const CString& value, CObjectFile* file,
                                      int32_t linePosition) {
  // A line that names another descriptor came here through AcceptsName: the
  // pointee is written inline, starting with that line.
  const bool inlineLine = name.IsNotEmpty() && !IsOwnName(name);
  const CString className = Narrow(value);
  // On an inline line the value belongs to a property of the pointee, so an empty one must not
  // clear the field.
  if (!inlineLine && className.IsEmpty()) {
    Store(record, nullptr);
    return;
  }

  CObject* object = GetObject(record);
  if (inlineLine) {
    // An inline line names no class, so a present pointee is kept even if its class is a derived
    // one.
    if (!object) {
      object = m_BaseClass->Create();
      if (object) object->ResetToDefaults();
      Store(record, object);
    }
  } else if (!object || className.CompareNoCaseText(object->GetClassInfo()->GetName()) != 0) {
    // The old pointee goes before the new one is made, so a setter is called twice on a change of
    // class: with null, then with the new object.
    Store(record, nullptr);
    CClassInfo* info = FindClassOrExit(className);
    object = CClassRegistry::GetInstance().CreateObject(info->GetName());
    Store(record, object);
  }

  // Creation can yield null. The block is then skipped, or the owner would read the pointee's
  // lines as its own.
  if (!object) {
    if (file) SkipFollowingBlock(*file);
    return;
  }

  // New and reused objects both pass here, so a property missing from the block ends at its
  // default and not at a value from an earlier read.
  object->BeginLoad();
  object->ResetToDefaults();
  if (!file) return;
  {
    PropertyReferrerScope referrer(GetName());
    if (inlineLine) {
      if (linePosition >= 0) {
        // Going back to the claimed line lets the pointee read it again together with the lines
        // after it.
        file->Seek(linePosition);
        Object_ReadAsciiNoReset(object, *file, true);
      } else if (CProperty* first = object->GetClassInfo()->FindProperty(name.GetText())) {
        first->ReadText(object, name, value, file, linePosition);
      }
    } else {
      Object_ReadAsciiNoReset(object, *file, false);
    }
  }
  // The referrer scope has ended, so OnLoaded runs under the owner's name again. It gets no slot,
  // so it cannot hand over a replacement here.
  NotifyLoaded(record, false);
}

// ---- Binary ----

void CObjectPointerProperty::WriteBin(const void* record, CObjectFile& file) {
  CObject* object = GetObject(record);
  file.WriteCountedText(object ? object->GetClassInfo()->GetName() : nullptr);
  if (object) object->WriteBin(file);
}

bool CObjectPointerProperty::ReadBin(void* record, CObjectFile& file) {
  // Emptied up front, so the early returns below leave null and not the previous object.
  Slot(record).Reset();
  char name[kClassNameBuffer] = {};
  // errno keeps values from earlier calls, so a stale ERANGE would look like a bad name.
  errno = 0;
  file.ReadCountedTextInto(name, sizeof(name));
  if (errno == ERANGE) return false;  // too long, negative or past the end
  if (name[0] == 0) return true;

  // The file is a cache: a class that is unknown here, abstract or of the
  // wrong family makes it stale, not the program wrong.
  CClassInfo* info = CClassRegistry::GetInstance().FindClass(name);
  if (!info || info->IsAbstract() || !info->IsDerivedFrom(m_BaseClass)) return false;
  CObject* object = info->Create();
  if (!object) return false;
  // The slot owns the object before its contents are read, so a failed read leaves a partly filled
  // object in the field instead of leaking it.
  Slot(record).Reset(object);
  PropertyReferrerScope referrer(GetName());
  return CObject_ReadBin(object, file);
}

// ---- Message stream ----

void CObjectPointerProperty::WriteToMessageStream(const void* record, CMessageStream& stream, const void* reference) {
  // Null writes 0; a pointee of the reference's class writes 1, 1; otherwise the base class writes
  // 1, 0, 1 and another class 1, 0, 0 and its index. ReadFromMessageStream takes the bits in this
  // order, so both must change together.
  const CObject* object = GetObject(record);
  stream.WriteBool(object != nullptr);
  if (!object) return;
  const CObject* previous = reference ? GetObject(reference) : nullptr;
  CClassInfo* info = object->GetClassInfo();
  const bool sameClass = previous && previous->GetClassInfo() == info;
  stream.WriteBool(sameClass);
  if (!sameClass) {
    const bool isBase = info == m_BaseClass;
    stream.WriteBool(isBase);
    if (!isBase) {
      CClassRegistry& registry = CClassRegistry::GetInstance();
      stream.WriteItemIndex(registry.IndexOf(info), registry);
    }
  }
  object->WriteToMessageStream(stream, sameClass ? previous : nullptr);
}

void CObjectPointerProperty::ReadFromMessageStream(void* record, CMessageStream& stream) {
  if (!stream.ReadBool()) {
    Slot(record).Reset();
    return;
  }
  // A set bit keeps the present pointee, so the receiver must already hold an object of the class
  // the sender compared against.
  if (!stream.ReadBool()) {
    Slot(record).Reset();
    CClassInfo* info = m_BaseClass;
    if (!stream.ReadBool()) {
      CClassRegistry& registry = CClassRegistry::GetInstance();
      info = registry.GetAt(static_cast<uint32_t>(stream.ReadItemIndex(registry)));
    }
    // A class the stream cannot make (unknown here, abstract, unrelated)
    // leaves the field empty.
    if (info && !info->IsAbstract() && info->IsDerivedFrom(m_BaseClass)) Slot(record).Reset(info->Create());
  }
  if (CObject* object = GetObject(record)) object->ReadFromMessageStream(stream);
}

// ---- Visits and storage ----

void CObjectPointerProperty::VisitObjects(void* record) {
  if (CObject* object = GetObject(record)) object->VisitPropertyObjects();
}

void CObjectPointerProperty::VisitObjectsWith(void* record, CObjectVisitor& visitor) {
  if (CObject* object = GetObject(record)) object->VisitObjectsWith(visitor);
}

void* CObjectPointerProperty::AllocateArray(uint32_t count) {
  void* storage = CProperty::AllocateArray(count);
  // Elements lie one field size apart. Each must start as null, or the first Reset would delete
  // whatever the storage held as if it were a pointee.
  const size_t size = static_cast<size_t>(GetFieldSize());
  for (uint32_t i = 0; i < count; ++i) new (static_cast<char*>(storage) + i * size) COwnedObjectBase();
  return storage;
}

// ---------------------------------------------------------------------------
// Owned objects as dynamic properties

CObjectPointerProperty* OwnedObjectDynamicProperty(CClassInfo* info, const char* name, CClassInfo* pointee) {
  // An entry found by name is returned without comparing its pointee class, and the cast is
  // unchecked, so a name must stand for one kind of owned object per class.
  if (CProperty* entered = info->GetPropertyList()->Find(name)) return static_cast<CObjectPointerProperty*>(entered);
  // The offset is 0 because the record passed in is the value's own block, which holds just the
  // pointer.
  auto* property = new CObjectPointerProperty(name, 0, static_cast<int32_t>(sizeof(COwnedObjectBase)), pointee,
                                              EDIT_EDITABLE);
  AddDynamicProperty(info, property, 0, nullptr);
  return property;
}

// ---------------------------------------------------------------------------
// Property window

void CObjectPointerProperty::CreateEditor(CPropertyWindow* window, void* record, const CProperty* page, const CString& label) {
  // Without a registered maker no row is made.
  if (CPropertyEditorMaker* maker = GetPropertyEditorMaker()) maker->MakeObjectPointerEditor(window, record, *this, page, label);
}
