// CString: the engine's text value.
//
// Model
//   A CString is one pointer to a reference-counted StringBlock that holds
//   either 8-bit or 16-bit (char16_t) zero-terminated characters. Copies share
//   the block; the first write to a shared block copies it (copy-on-write,
//   `MakeWritable`). Every empty string made by the constructors and by
//   `Empty` shares one static empty block whose count never reaches 0. The
//   block keeps the length with the text: it is always the number of
//   characters before the first terminator, so GetLength answers at once and
//   gives what measuring would.
//
// Width
//   Text is 8-bit until something forces 16 bits: building it from 16-bit
//   text, storing a character of 256 or more, appending a 16-bit string, or
//   decoding a "UNICODE-HEX<" escape. It is narrowed only by `MakeNarrow`.
//   8-bit text appended to a non-empty 16-bit string is widened; appended to
//   an empty one it gives 8-bit text. Substrings keep the source's width;
//   numbers and paths are 8-bit.
//
// Capacity
//   A block's capacity is exactly what an operation asked for, never rounded
//   up. Builders that know the final size call `Reserve` or `GetBuffer`.
//   Appending may leave room behind the capacity in the block's memory (the
//   capacity still reads as asked): the next appends take it up without a
//   new block, so building a text by appends costs what it should.
//
// Indexes and counts are in characters unless a name says "byte".
// Characters are passed as unsigned 16-bit values; 8-bit text stores the low
// 8 bits. Null C-text arguments count as empty text where noted.
//
// Threads
//   Reference counts are atomic, so strings that share a block may live on
//   different threads; one string object is still used by one thread at a
//   time, and a shared block is never written.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/text/text.h"

// The heap block behind a CString. The header fields come in this order;
// the characters start right after the header at an offset aligned for
// char16_t (the block lives only in memory, so alignment is free to choose
// and 16-bit characters are read without unaligned access).
struct StringBlock {
  std::atomic<int32_t> refs;  // holders of the block; freed when it drops to 0
  uint32_t capacity;          // 8-bit: characters; 16-bit: 2 * characters + 1
  uint32_t length;            // characters before the first terminator
  uint32_t room;              // characters the memory holds, capacity or more
  uint8_t wide;               // 0: 8-bit characters, 1: 16-bit characters

  // Characters the block can hold, terminator not counted.
  uint32_t CharCapacity() const { return wide ? (capacity - 1) / 2 : capacity; }
  char* Bytes() { return reinterpret_cast<char*>(this) + sizeof(StringBlock); }
  const char* Bytes() const { return reinterpret_cast<const char*>(this) + sizeof(StringBlock); }
  char16_t* Wide() { return reinterpret_cast<char16_t*>(Bytes()); }
  const char16_t* Wide() const { return reinterpret_cast<const char16_t*>(Bytes()); }
};

class CString {
 public:
  // ---- Construction, assignment, release ----
  CString();                                // the empty block
  CString(const CString& other) noexcept;   // shares other's block
  CString(CString&& other) noexcept;        // takes other's block; other becomes empty
  CString(const char* text);                // 8-bit, capacity = length; null: empty block
  CString(const char* text, int n);         // 8-bit, capacity n, the first n characters
  CString(const char16_t* text);            // 16-bit, always a new block; null: empty block
  CString(char16_t ch, int count);          // count copies; 16-bit when ch >= 256
  ~CString();

  CString& operator=(const CString& other) { return Assign(other); }
  CString& operator=(CString&& other) noexcept;

  CString& Assign(const CString& other);
  void AssignText(const char* text);
  void AssignChars(const char* text, int n);
  void AssignLeft(const CString& other, int n);
  void AssignWide(const char16_t* text);
  void AssignWideChars(const char16_t* text, int n);
  void Empty();
  void Clear();         // private block: keeps it and empties the text
  void ResetToEmpty();  // Empty unless already the empty block

  // ---- Length and direct access ----
  // The first character: 8-bit text, or the bytes of 16-bit text (use
  // GetWideText). Valid until the string changes; never null.
  const char* GetText() const { return m_block->Bytes(); }
  const char16_t* GetWideText() const { return m_block->Wide(); }
  int GetLength() const { return static_cast<int>(m_block->length); }
  int GetByteLength() const { return GetLength() * (IsWide() ? 2 : 1); }
  int GetByteSize() const { return (GetLength() + 1) * (IsWide() ? 2 : 1); }
  bool IsEmpty() const { return m_block->length == 0; }
  bool IsNotEmpty() const { return !IsEmpty(); }
  bool IsWide() const { return m_block->wide != 0; }

  char16_t GetAt(int i) const;           // 0 at or past the end
  char16_t GetAtUnchecked(int i) const;  // no bounds test; 0 for empty text
  char16_t CharAt(int i) const { return IsWide() ? m_block->Wide()[i] : static_cast<unsigned char>(m_block->Bytes()[i]); }
  uint8_t GetByteAt(int i) const { return static_cast<uint8_t>(m_block->Bytes()[i]); }
  // Stores ch at i (below the capacity); no terminator handling. A character
  // of 256 or more makes the text 16-bit first.
  void SetAt(int i, char16_t ch);

  void Reserve(int n);  // MakeWritable(n) when the capacity is below n
  int GetFreeCapacity() const;
  // Direct writing: GetBuffer (or GetBufferNoCopy), write within the
  // capacity, then ReleaseBuffer(length). The pointer is to the first byte;
  // cast it to char16_t* for 16-bit text.
  char* GetBuffer(int n);
  char* GetBufferNoCopy(int n);  // a new block's text is not copied
  void ReleaseBuffer(int len = -1);
  // Makes the block private with room for at least n characters (n is
  // never below the length); a block already private and large enough stays.
  void MakeWritable(int n);

  // ---- Appending, inserting, removing ----
  void AppendN(const CString& other, int n);
  CString& Append(const CString& other);
  void AppendChars(const char* text, int n);
  CString& AppendText(const char* text);  // null is ignored
  void AppendChar(char ch) {
    // The common case in place: a private 8-bit block with room behind the
    // text. The capacity grows to the length, as MakeWritable would make it.
    StringBlock* b = m_block;
    if (ch != 0 && !b->wide && b->length < b->room && b->refs.load(std::memory_order_acquire) == 1) {
      const uint32_t n = b->length + 1;
      if (n > b->capacity) b->capacity = n;
      char* text = b->Bytes();
      text[n - 1] = ch;
      text[n] = 0;
      b->length = n;
      return;
    }
    AppendCharSlow(ch);
  }
  void AppendRepeated(char16_t ch, int n);
  // The separator goes first when both this and the other are non-empty.
  void AppendSeparated(const char* separator, const CString& other);
  void AppendSeparatedText(const char* separator, const char* text);
  void InsertChar(int index, char16_t ch);
  void Delete(int index, int n);
  void ReplaceRange(int index, int n, const CString& replacement);

  // ---- Searching and replacing (indexes, -1 when not found) ----
  int FindChar(char16_t ch, int start = 0, bool forward = true) const;
  int Find(const CString& pattern, int start = 0) const;
  int FindText(const char* pattern, int start = 0) const;
  int FindNoCase(const CString& pattern, int start = 0) const;
  int FindNoCaseText(const char* pattern, int start = 0) const;
  int CountLines(int start = 0) const;
  bool ReplaceFirst(const char* pattern, const CString& replacement, int start = 0);
  bool ReplaceFirstText(const char* pattern, const char* replacement, int start = 0);
  bool ReplaceFirstString(const CString& pattern, const CString& replacement, int start = 0);
  int ReplaceAll(const char* pattern, const CString& replacement, int start = 0);
  int ReplaceAllString(const CString& pattern, const CString& replacement, int start = 0);

  // ---- Comparing (negative, 0, positive) ----
  // Two 8-bit texts give -1, 0 or 1 (unsigned bytes); with 16-bit text
  // involved the result is the difference of the first unequal characters.
  // The no-case forms take A-Z as a-z for two 8-bit texts, and a-z as A-Z
  // once 16-bit text is involved (which matters for the characters between
  // "Z" and "a"). CompareNoCaseN always folds to upper case and returns the
  // difference.
  int Compare(const CString& other) const;
  int CompareText(const char* text) const;
  int CompareNoCase(const CString& other) const;
  int CompareNoCaseText(const char* text) const;
  int CompareN(const CString& other, int n) const;
  int CompareNText(const char* text, int n) const;
  int CompareNoCaseN(const CString& other, int n) const;
  int CompareNoCaseNText(const char* text, int n) const;

  // ---- Substrings (the source is not changed) ----
  CString Mid(int start, int count) const;
  CString Left(int n) const { return Mid(0, n); }
  CString MidFrom(int start) const;  // a start past the end gives empty text
  CString Right(int n) const;

  // ---- In-place edits ----
  void MakeUpper();
  void MakeLower();
  void ReplaceChar(char16_t a, char16_t b);
  void KeepOnlyChars(const char* set);
  void TrimLeft();
  void TrimRight();
  bool IsBlank() const;
  bool HasNonBlank() const { return !IsBlank(); }
  bool RemovePrefixNoCase(const CString& prefix);  // an empty prefix matches
  bool RemovePrefixNoCaseText(const char* prefix);
  bool RemoveSuffixNoCase(const CString& suffix);  // an empty suffix does not
  bool RemoveSuffixNoCaseText(const char* suffix);

  // ---- Width ----
  void MakeWide();
  void MakeNarrow();  // characters above 255 become "*"
  bool IsAllEightBit() const;
  // An 8-bit-safe form for files: 8-bit text as it is, 16-bit text of
  // characters below 256 narrowed, any other 16-bit text as
  // "UNICODE-HEX<" + four hexadecimal digits per character (low byte
  // first) + ">".
  void EncodeUnicodeHex(CString& out) const;
  // Replaces every escape in 8-bit text by its 16-bit characters.
  void DecodeUnicodeHex();

  // ---- Numbers ----
  // Decimal text to int; values beyond 32 bits give 2147483647 or
  // -2147483648.
  int ToInt() const;
  double ToFloat() const;
  // The digits of value in radix 2..36 (radix 10 signed, others as an
  // unsigned 32-bit value, lower-case letters); another radix counts as 10.
  void SetInt(int value, int radix = 10);

  // ---- Paths ("/" and "\" separate; joins write "/") ----
  // Appends "/" unless the text is empty or ends with "/", then n characters.
  void AppendPathChars(const char* text, int n);
  void AppendPath(const CString& part);
  void AppendPathText(const char* part);  // null joins the empty text
  // Like AssignText, the join is written in place when the block is private,
  // 8-bit and large enough (and neither part lies in it).
  void SetPath(const char* folder, const char* name) {
    if (!folder || !name || !SetPathInPlace(folder, std::strlen(folder), name, std::strlen(name)))
      SetPathSlow(folder, name);
  }
  void SetPathWithExtension(const char* folder, const char* name, const char* extension);
  // folder + "/" + source folder + "/-" + source name + suffix
  void SetDerivedPath(const char* folder, const char* source, const char* suffix);
  // folder + "/" + source folder + "/-" + source name + "/" + part + suffix
  void SetDerivedFolderPath(const char* folder, const char* source, const char* part, const char* suffix);
  // Splits at the later of the last "/" and "\": the folder before it (empty
  // when none), the name after it (the whole path when none). Either output
  // may be null; both are 8-bit.
  static void SplitPath(const CString& path, CString* folder, CString* name);
  static void SplitPathText(const char* path, CString* folder, CString* name);

  // ---- Runs of strings (arrays.cpp) ----
  // The deleting destructor of string storage. With kDeleteVector, `strings`
  // is a count-prefixed run made by CStringArray::AllocateVector: every
  // string of it is destroyed, and with kDeleteMemory as well the block is
  // released. Without kDeleteVector the one string is destroyed, and with
  // kDeleteMemory its memory (from `new CString`) is released. Null: nothing.
  enum : unsigned { kDeleteMemory = 1, kDeleteVector = 2 };
  static void DeleteVector(CString* strings, unsigned flags);

  // ---- Formatting (format.cpp) ----
  // Format runs a printf template over the whole string: the text becomes the
  // formatted 8-bit text, in a block sized by EstimateFormatLength (grown to
  // the real length when the estimate falls short). Returns the characters
  // written, -1 when the C library refuses the template.
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Appends the formatted text (widened when this string is 16-bit).
  int AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Each substitution first turns the first "%%" into "%", then fills the
  // first placeholder: "%d" (else "%u", else "%i"); "%f" (else "%g"); "%s".
  // True when one was filled. zeroPad and width shape the digits as the
  // printf flag "0" and the field width do (a negative width aligns left).
  bool SubstituteInt(int value, bool zeroPad = false, int width = 0);
  // All of zeroPad, width and precision 0: "%g". Otherwise "%[0]W.Pf" for
  // a width of 0 or more, "%[0].Pg" for a negative width.
  bool SubstituteFloat(float value, bool zeroPad = false, int width = 0, int precision = 0);
  bool SubstituteString(const CString& value);
  void AppendInt(int value, bool zeroPad = false, int width = 0);  // "%d", then SubstituteInt
  void AppendFloat(float value, bool zeroPad = false, int width = 0, int precision = 0);
  // Every occurrence of the placeholder from start on, ASCII letter case
  // ignored, becomes the decimal value; returns the number replaced.
  int ReplaceAllWithInt(const char* placeholder, int value, int start = 0);
  void FormatWithCommas(int value);             // "-1,234,567"
  void FormatHoursMinutesSeconds(float seconds);  // "01:02:05", localized separators
  // Format of the template with whole minutes, whole seconds and hundredths.
  void FormatMinSecHundredths(const char* format, float seconds);

 private:
  explicit CString(StringBlock* block) : m_block(block) {}
  // Drops the reference without touching the pointer; only just before the
  // pointer is overwritten.
  void Release();
  void SetBlock(StringBlock* block);  // releases the old block, takes `block` (already counted)
  void Widen(int capacity, int copyCount);
  void AppendCharSlow(char ch);
  void SetPathSlow(const char* folder, const char* name);
  // The in-place form of SetPath; false when the block does not allow it.
  bool SetPathInPlace(const char* folder, size_t folderLength, const char* name, size_t nameLength) {
    StringBlock* b = m_block;
    char* out = b->Bytes();
    const size_t total = folderLength + 1 + nameLength;
    if (b->wide || total > b->capacity || b->refs.load(std::memory_order_acquire) != 1) return false;
    const char* end = out + b->room + 1;
    if ((folder >= out && folder < end) || (name >= out && name < end)) return false;
    std::memcpy(out, folder, folderLength);
    size_t at = folderLength;
    if (at > 0 && out[at - 1] != '/') out[at++] = '/';
    std::memcpy(out + at, name, nameLength);
    at += nameLength;
    out[at] = 0;
    b->length = static_cast<uint32_t>(at);
    return true;
  }
  // MakeWritable(n) for a text that grows by appends: a new block gets room
  // for further appends behind its capacity, and a private block with that
  // room takes the new capacity in place.
  void Grow(int n);

  StringBlock* m_block;
};

static_assert(sizeof(CString) == sizeof(void*), "a CString is exactly one block pointer");

// An upper bound of the length of printf(format, values...), in characters:
// 32 for an integer, 64 for a floating-point value, 10 for a pointer, 1 for
// a character or "%%", the (precision-cut) length of a text, at least the
// width; plain characters count 1 each.
int EstimateFormatLength(const char* format, ...);
