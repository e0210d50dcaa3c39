// Object files: the text and binary forms of objects and the operations that
// move objects in and out of files and memory.
//
// Text form (CObject::WriteText, Object_ReadAsciiNoReset)
// - A class line (the class name as registered), a line "{", one
//   "Name=Value" line per written property, a line "}". Lines end with
//   "\r\n"; the lines inside a block stand one tab deeper than its braces
//   (CFile's automatic indentation). Kinds may follow their line with nested
//   lines of their own.
// - A property is written when it is saved in text and object files, has a
//   name, ShouldWrite is true and not both its omit-default flag is set and
//   it is at its default. Then WriteCustomPropertiesText.
// - The reader ignores indentation, blanks after a brace, blank lines and
//   lines starting with ten dashes, inside arrays as between keys. Keys
//   and values are split at the first "=" and taken as they stand. A key is looked up by name, former name, then AcceptsName; a key
//   "Class::Key" that names nothing is retried as "Key". A first key
//   "Object ID" and any key "Referenced Object List Location" are ignored;
//   every other unknown key goes to ReadCustomProperties, which skips it and
//   a block that follows it; the object keeps the lines of a key the file
//   noted as unknown and writes them back where they stood, the key line
//   as it was read (CObject::KeepUnknownTextLines). A "{" where a key is expected ends the
//   process with a fatal report (a class whose ReadCustomProperties
//   swallowed the keys of a block).
// - Inline mode reads key lines at the current position without braces and
//   stops, leaving the line to the caller, at a "}", at an unknown key, or
//   when the first property read comes round again (the next inline object
//   of the same kind). A key line that its property read and left the file
//   at again is passed over, so every line is read once at least.
//
// Binary form (CObject::WriteBin, CObject_ReadBin)
// - Offset 0: the float 27.0 (00 00 D8 41); offset 4: the class signature as
//   a float; then each binary-saved field in descriptor order in its kind's
//   layout, defaults included; then the class's custom data. Little-endian.
// - The form is a cache: a format number below 4.0 is refused after four
//   bytes; any other number than 27.0, or a signature that differs from the
//   reader's class, after eight. No field is touched then; the caller
//   rebuilds the file from its source.
//
// Files
// - No object file carries object ids or references between objects: every
//   object is written whole where it stands.
// - Saving writes the text into memory first and compares it with the file:
//   an unchanged file is not touched. A disk file is replaced through a new
//   file written beside it and renamed over it, so a failed save (full
//   disk, failed compression, missing folder) answers false and leaves the
//   old file as it was. Archive members are rewritten through the archive
//   layer, which keeps its own storage.
// - Loading a catalog item writes the file back in the object's own form
//   (normalising hand-edited files), unless the load met keys that the
//   class does not know or text that no write gives back
//   (CObjectFile::GetTextNotWrittenBack): a load leaves such a file as it
//   is (a save the player makes keeps the keys, in the writer's form; the
//   file as it was is kept beside before the first save that would drop
//   the rest, save_hooks.h).
// - Object text from outside the program (the clipboard) never ends the
//   process: an unknown or abstract class answers null, and so does text
//   that a data file would end the process with (CRefuseFatalDataErrors).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/files/file.h"
#include "foundation/files/outside_file.h"
#include "foundation/text/string.h"
#include "objects/classes/object.h"

class CClassInfo;
class CProperty;

// ---------------------------------------------------------------------------
// CObjectFile: a CFile opened for reading or writing objects.
//
// One object file lives on the stack of one operation: opened, used by one
// writer or reader (which may recurse into nested objects through the
// property kinds), closed. Closing twice is harmless. The text flag starts
// set; the binary writer and reader clear it.

class CObjectFile : public CFile {
 public:
  CObjectFile() = default;
  ~CObjectFile() override { Close(); }

  bool Open(const char* name, uint32_t flags) {
    if (!CFile::Open(name, flags)) return false;
    m_Closed = false;
    return true;
  }
  // Takes the memory stream with the flags; read, its text is 16-bit when
  // it starts with the mark, as an opened file's (CFile::Attach).
  bool OpenMemory(std::unique_ptr<CFileStream> stream, uint32_t flags) {
    if (!Attach(std::move(stream), flags)) return false;
    m_Closed = false;
    return true;
  }
  // Closes once; later calls answer true without effect.
  bool Close() override {
    if (m_Closed) return true;
    m_Closed = true;
    return CFile::Close();
  }

  bool IsText() const { return m_Text; }
  void SetBinary() { m_Text = false; }

  // Called for a key of `object`'s text that nothing read, with the file
  // just past the key's line. Counted and listed unless the class tolerates
  // it (its ignored property names and those of its bases) or it is
  // "Object ID" or "Referenced Object List Location"; true when it was. The
  // text reader has the object keep a key of its own block so noted
  // (CObject::KeepUnknownTextLines).
  bool NoteUnknownKey(const CObject& object, const CString& key);
  uint32_t GetUnknownKeyCount() const { return m_UnknownKeys; }
  // The first unknown key met, for messages.
  const CString& GetFirstUnknownKey() const { return m_FirstUnknownKey; }
  // Every unknown key met, in file order, with the class that did not know
  // it and the position just past its line (for line numbers).
  struct UnknownKey {
    CString key;
    CString className;
    int32_t lineEnd;
  };
  const std::vector<UnknownKey>& GetUnknownKeys() const { return m_UnknownKeyList; }

  // Called by the text readers for text that no write gives back, at every
  // level: a line without "=" (or a line of ten dashes with more after
  // them), a key of an array's or of the dynamic properties' block that
  // nothing read (with a block after it), the first of a key given twice,
  // a value its property could not take as written (not a number, out of
  // range, a name of no item), and a repair at the load (NoteRepairAtLoad).
  // The keys "Object ID" and "Referenced Object List Location", which
  // earlier versions of the game wrote, are no such text. `what` says which
  // in a player's words; the first is kept, with its line when the file is
  // in memory.
  void NoteTextNotWrittenBack(const char* what, int32_t lineEnd);
  // A value of the key line just read that its property could not take as
  // written (`why`: "does not read as a number", "is brought into range"):
  // noted as above, with the key and the value.
  void NoteValueNotWrittenBack(const CString& key, const CString& value, const char* why);
  // The first such text (for instance `line 7: a line without "="`);
  // empty when the read met none.
  const CString& GetTextNotWrittenBack() const { return m_TextNotWrittenBack; }
  // Every such text in the order noted: `what`, and the position just past
  // its line (ListLinesNotWrittenBack gives the lines).
  struct TextNotWrittenBack {
    CString what;
    int32_t lineEnd;
  };
  const std::vector<TextNotWrittenBack>& GetTextsNotWrittenBack() const { return m_TextsNotWrittenBack; }

  // ---- One array watched, for a reader of a file's head ----
  // What the text array reader met of the first block of the array named
  // by WatchArray: whether it has a count line and what that declares, and
  // whether the block ended with its "}" (not with the text). A reader of
  // the head of a longer file learns from it what the file says of the
  // array's length without reading the rest.
  struct WatchedArray {
    bool met = false;           // a block of the array was read
    bool counted = false;       // it had a count line ("Item Count=")
    bool fits = false;          // the count is one (0 to 2147483647)
    uint32_t declared = 0;      // the count it declares, when it fits
    int32_t countLineEnd = 0;   // where the count line ends
    uint32_t elementBytes = 1;  // the fewest bytes an element's text takes
    bool ended = false;         // the block ended with its "}"
    uint32_t found = 0;         // the elements read in it
  };
  // Watches the array of that name (its property's name) from now on.
  void WatchArray(const char* name) { m_WatchedArrayName.AssignText(name); }
  // The note to fill for a block of the array `name` starting now: null
  // unless it is the watched one's first block.
  WatchedArray* WatchedArrayBlock(const char* name) {
    if (m_WatchedArrayName.IsEmpty() || m_WatchedArray.met || m_WatchedArrayName.CompareNoCaseText(name) != 0)
      return nullptr;
    m_WatchedArray.met = true;
    return &m_WatchedArray;
  }
  const WatchedArray& GetWatchedArray() const { return m_WatchedArray; }

  // While set, asked by each object about to write its text block (the
  // class line and the braces, CObject::WriteText): true when it put the
  // block in its place itself, and the object writes nothing then. Lets a
  // writer take blocks it kept from an earlier write.
  using BlockWriter = std::function<bool(CObject& object, CObjectFile& file)>;
  void SetBlockWriter(BlockWriter writer) { m_BlockWriter = std::move(writer); }
  bool WriteBlockInstead(CObject& object) { return m_BlockWriter && m_BlockWriter(object, *this); }
  // While set, asked by an array about to write its elements (each one's
  // name and value, after its "Item Count" line, at the elements'
  // indentation): true when it wrote them all itself, byte for byte what
  // the array's own loop would write, and the array writes none then. Lets
  // a writer take a run of elements it kept from an earlier write whole.
  using ElementsWriter = std::function<bool(const CProperty& array, const void* record, CObjectFile& file)>;
  void SetElementsWriter(ElementsWriter writer) { m_ElementsWriter = std::move(writer); }
  bool WriteElementsInstead(const CProperty& array, const void* record) {
    return m_ElementsWriter && m_ElementsWriter(array, record, *this);
  }

 private:
  bool m_Closed = false;
  bool m_Text = true;
  BlockWriter m_BlockWriter;
  ElementsWriter m_ElementsWriter;
  uint32_t m_UnknownKeys = 0;
  CString m_FirstUnknownKey;
  std::vector<UnknownKey> m_UnknownKeyList;
  CString m_TextNotWrittenBack;
  std::vector<TextNotWrittenBack> m_TextsNotWrittenBack;
  CString m_WatchedArrayName;
  WatchedArray m_WatchedArray;
};

// ---------------------------------------------------------------------------
// CObjectResultSlot: how a loader hands a created object to its caller.
//
// Set stores the object into the caller's pointer when its class derives
// from the slot's class, and null otherwise. The loaders pass OnLoaded a slot
// typed to CClassThatCanNotBeConstructedOrDerivedFrom, which accepts nothing.

class CObjectResultSlot {
 public:
  CObjectResultSlot(CObject** target, CClassInfo* info) : m_Target(target), m_Class(info) {}
  virtual ~CObjectResultSlot() = default;

  virtual void Set(CObject* object);
  virtual CObject* Get() const { return m_Target ? *m_Target : nullptr; }
  virtual CClassInfo* GetClass() const { return m_Class; }

 private:
  CObject** m_Target;
  CClassInfo* m_Class;
};

// ---------------------------------------------------------------------------
// Readers

// Called with no arguments when any object read, text or binary, starts
// (the game's loading screen). Null removes it.
using ObjectLoadHookFunction = void (*)();
void SetObjectLoadHook(ObjectLoadHookFunction hook);
ObjectLoadHookFunction GetObjectLoadHook();

// Objects read inside objects (pointers, members, array elements) nest at
// most this many levels, the outermost object included. A deeper text or
// binary form, which no real file has, ends the process with a fatal report
// instead of running the stack out.
inline constexpr int kMaxObjectNesting = 200;

// One level of object reading for its lifetime; the level past
// kMaxObjectNesting reports the file being read and ends the process.
class CObjectNestingScope {
 public:
  explicit CObjectNestingScope(const CObject* object);
  ~CObjectNestingScope();
  CObjectNestingScope(const CObjectNestingScope&) = delete;
  CObjectNestingScope& operator=(const CObjectNestingScope&) = delete;
};

// Reads properties into an object the caller has already reset. Inline off:
// an optional class line (the object's class or one of its bases), "{", the
// key lines, "}"; false for a missing or wrong class line, a missing "{" or
// a missing "}" (values read before stay). Inline on: key lines at the
// current position; true, with the file at the line that ended them.
bool Object_ReadAsciiNoReset(CObject* object, CObjectFile& file, bool inlineMode);

// Reads the binary form into an object whose class the caller chose; it is
// not reset first. False for another format number or signature (no field
// touched) or when a field fails to read (the fields read so far stay).
bool CObject_ReadBin(CObject* object, CObjectFile& file);

// Called by an object's OnLoaded for a repair of what was read (an element
// removed, a value brought into range, a class replaced): while a file is
// being read (ReadResetObject, the text reader), it is noted there as text
// not written back (CObjectFile::NoteTextNotWrittenBack, `what` in a
// player's words); outside a read nothing is noted.
void NoteRepairAtLoad(const char* what);

// The format number of the binary form.
inline constexpr float kObjectBinaryFormat = 27.0f;

// ---------------------------------------------------------------------------
// File-level operations (flags are CFile open flags)

// Opens the name with FILE_READ and FILE_IN_MEMORY added, creates the object
// its first non-blank line names (an unknown or abstract class is fatal),
// resets it and reads the block. `out`, when given, receives the object as
// soon as it exists. On success OnLoaded runs and, with `saveBack`, the file
// is saved again (rewritten only when its text changes, and not at all when
// the load met unknown keys); with flags that keep the plain search order
// the bytes read are compared, so an unchanged file is read once. Null when
// the file does not open or the read fails.
CObject* LoadObjectFromFile(const char* name, uint32_t flags, bool saveBack, CObject** out = nullptr);

// An object a load makes for a catalog entry, which points to it as soon as
// it exists (`out`, when given: a self-reference is caught). Held until the
// load keeps it: a load that ends first (refused part way, a file of the
// player's folder, outside_file.h) deletes it and clears the entry's
// pointer, leaving nothing behind.
template <class T>
class CObjectInLoad {
 public:
  CObjectInLoad(T* object, CObject** out) : m_Object(object), m_Out(out) {
    if (m_Out) *m_Out = object;
  }
  ~CObjectInLoad() {
    if (m_Object && m_Out) *m_Out = nullptr;
  }
  CObjectInLoad(const CObjectInLoad&) = delete;
  CObjectInLoad& operator=(const CObjectInLoad&) = delete;

  T* Get() const { return m_Object.get(); }
  // The load succeeded: the object is the caller's.
  T* Keep() { return m_Object.release(); }

 private:
  std::unique_ptr<T> m_Object;
  CObject** m_Out;
};

// At the very start of a text file, steps over the UTF-8 byte-order mark
// that some text editors write there, so the class line reads as without
// it; anywhere else it does nothing. Every reader of an object file's class
// line calls it first.
void SkipTextByteOrderMark(CObjectFile& file);

// The open flags that change which file a read finds, or what it gives.
constexpr uint32_t kSearchFlags = FILE_DISK_ONLY | FILE_ARCHIVES_ONLY | FILE_PRE_ENUMERATED | FILE_COMPRESSED;

// ---------------------------------------------------------------------------
// Why a file does not read (object_file_check.cpp)

// The object an object file holds, read as LoadObjectFromFile reads it (a
// class line naming no class is the fatal report), and when it does not
// read, why: "line <n>: ..." with the line of the class line without its
// "{", or of the block's end where the "}" is missing, or "empty: ...".
// The file must be open with FILE_IN_MEMORY (lines are counted in its
// bytes); the keys the read dropped stay in its list, and setting
// CurrentReferrerName is the caller's business.
struct ObjectFileReading {
  std::unique_ptr<CObject> object;  // null when the file does not read
  CString problem;                  // empty when it reads
  bool noClassLine = false;         // the text holds nothing but blank lines
};
// `unfinished`, when given, gets the object of a read that fails as far as
// it read (null when no class line named one): what a reader of a file's
// head learns before the head ends.
ObjectFileReading ReadObjectFileWithReason(CObjectFile& file, std::unique_ptr<CObject>* unfinished = nullptr);
// The number of the line (1 for the first) that holds the byte before the
// position of an in-memory file; "\r\n", "\n" and "\r" each end a line. 0
// for a file that is not in memory.
int ObjectFileLineAt(const CObjectFile& file, int32_t position);
// The first character of a line read from an object file that is not a
// blank, tab or line end, or 0: how a reader tells a "{" or "}" line,
// whatever its indentation.
char16_t FirstNonBlankCharacter(const CString& line);

// Whether a line read from an object file is a rule: ten dashes after its
// blanks, which every reader passes over as it passes over blank lines. A
// rule with more than dashes after them is noted as text not written back
// (CObjectFile::NoteTextNotWrittenBack).
bool PassOverRuleLine(const CString& line, CObjectFile& file);

// Every line of an in-memory file that its read left out of the next write,
// in file order: the keys the read noted as unknown (GetUnknownKeys; the
// object keeps them and writes them back, but does not read them) and the
// text noted as not written back (GetTextsNotWrittenBack), each with its
// line number (as ObjectFileLineAt counts) and what it is. One pass over the
// file's bytes, however many there are; empty for a file not in memory.
struct LineNotWrittenBack {
  int line;
  bool unknownKey;    // a key the object keeps unread; else text no write gives back
  CString text;       // the key (unknownKey), or what the text is
  CString className;  // the class that did not know the key
};
std::vector<LineNotWrittenBack> ListLinesNotWrittenBack(const CObjectFile& file);

// "<name>: <problem>" for a file that does not open ("cannot be read") or
// read (above) as an object file; empty when it reads. Opened with the
// flags plus FILE_READ and FILE_IN_MEMORY; nothing is written.
CString DescribeObjectFileProblem(const char* name, uint32_t flags);

// An object file from outside the package, read through the gate
// (foundation/files/outside_file.h) as a file of `kind`: opened only when
// it is a regular file within the kind's size limit, read once into memory,
// and the object made from those very bytes, with a fatal data error in
// them refused instead of ending the game. An object that is not a
// `itemClass` (when given) is refused too. With `saveBack` the object is
// written back as LoadObjectFromFile writes it (from the bytes read, when
// its text changes and no key was left unread).
struct OutsideObjectReading {
  std::unique_ptr<CObject> object;  // null when missing or refused
  CString problem;                  // why it was refused, in a player's words; empty else
  CString report;                   // the fatal report's text, when that was the reason
};
OutsideObjectReading ReadOutsideObjectFile(const char* name, uint32_t flags, OutsideFileKind kind,
                                           CClassInfo* itemClass, bool saveBack);

// A new object read from object text (a class line and its block); null
// when the class is unknown or abstract, the read fails or the text holds
// anything a data file would end the process with (nothing is shown then).
// The buffer stays the caller's.
CObject* CreateObjectFromText(const void* buffer, uint32_t size);
// The same; when the text does not read, `reason` (when given) says why in
// the reader's words: the class it names is unknown or abstract, or the
// message the reader would have ended the process with.
CObject* CreateObjectFromText(const void* buffer, uint32_t size, CString* reason);
// The class of the object the text describes; null as above.
CClassInfo* GetClassOfObjectText(const void* buffer, uint32_t size);
