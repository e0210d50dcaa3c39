// Free functions over zero-terminated texts.
//
// Two kinds of text exist in the engine:
//   - 8-bit text: a C text of bytes (`const char*`). Where a byte's value
//     matters (comparisons against 16-bit text, hexadecimal) it is taken as
//     unsigned, so byte 233 equals the 16-bit character 233.
//   - 16-bit text: a zero-terminated array of `char16_t` (unsigned 16-bit
//     characters in native byte order). `WCHAR16` names that type.
//
// Letter case is ASCII only everywhere: a-z and A-Z fold, nothing else does.
// The blank set "\t \r\n" (tab, blank, carriage return, line feed) is the
// engine's one definition of white space.
//
// The functions take their texts as valid and non-null (only
// `AllocateDString` accepts null); output buffers belong to the caller and
// must be large enough. Nothing here allocates except `AllocateDString`.
#pragma once

#include <cstddef>
#include <cstdint>

using WCHAR16 = char16_t;

// The blank set and the hexadecimal digits (upper case).
inline constexpr const char kBlankChars[] = "\t \r\n";
inline constexpr const char kHexDigits[] = "0123456789ABCDEF";

// ---- 8-bit text ------------------------------------------------------------

// True for tab, blank, carriage return, line feed, and for 0 (the terminator
// counts as blank, as a search of the blank set would find it).
bool IsBlankChar(int ch);
// True when every character is blank; the empty text is blank.
bool IsBlankText(const char* text);
// The first character that is not blank (the terminator at worst).
const char* SkipBlanks(const char* text);
inline char* SkipBlanks(char* text) { return const_cast<char*>(SkipBlanks(static_cast<const char*>(text))); }
// The first blank character, or the terminator.
const char* SkipToBlank(const char* text);
inline char* SkipToBlank(char* text) { return const_cast<char*>(SkipToBlank(static_cast<const char*>(text))); }

// In place: keeps only the characters found in `set`.
void FilterChars(char* text, const char* set);
// In place: a-z to A-Z, or A-Z to a-z; every other byte is left alone.
void UpperCaseText(char* text);
void LowerCaseText(char* text);
// In place: every `a` becomes `b`.
void ReplaceCharInText(char* text, char a, char b);

// Case-insensitive compares of 8-bit text: A-Z are taken as a-z, bytes are
// unsigned, the result is -1, 0 or 1. The N form looks at most at n bytes.
int CompareTextNoCase(const char* a, const char* b);
int CompareTextNoCaseN(const char* a, const char* b, size_t n);

// When `text` starts with `prefix` (case ignored) the rest is moved to the
// front of the buffer and the result is true. An empty prefix matches and
// changes nothing.
bool StripPrefixNoCase(char* text, const char* prefix);
// When `text` ends with `suffix` (case ignored) the text is cut before it and
// the result is true. An empty suffix, or one longer than the text, is false.
bool StripSuffixNoCase(char* text, const char* suffix);
// The first position where `pattern` starts, case ignored; null when absent
// or when `text` is empty.
const char* FindTextNoCase(const char* text, const char* pattern);

// A copy of `text` in a new C-heap block of length + 1 bytes (release it with
// std::free); null for null. Marked as the profile section "AllocateDString".
char* AllocateDString(const char* text);

// Two upper-case digits per byte, high half first, then a terminator; `out`
// holds 2n + 1 bytes. Returns a pointer to the terminator.
char* HexEncode(char* out, const void* bytes, size_t n);
// Decodes min(digit count / 2, n) bytes from pairs of digits of either case.
// Nothing is validated (a non-digit gives a meaningless value) and no
// terminator is written. Returns the number of bytes written.
size_t HexDecode(void* out, const char* digits, size_t n);

// ---- 16-bit text -----------------------------------------------------------
// Counterparts of the C library's 8-bit functions. "Narrow" forms take an
// 8-bit second text whose bytes count as unsigned values. Compares return the
// difference of the first unequal characters (a minus b), 0 when both reach a
// common terminator; the no-case forms take a-z as A-Z on both sides and
// return the difference of the folded characters.

size_t WideLength(const char16_t* text);
// Copies `source` with its terminator; returns `dest`.
char16_t* WideCopy(char16_t* dest, const char16_t* source);
// Copies at most n characters; after the source's terminator the rest of the
// n positions are zero. No terminator is added when the source has n or more
// characters. Returns `dest`.
char16_t* WideCopyN(char16_t* dest, const char16_t* source, size_t n);

int WideCompare(const char16_t* a, const char16_t* b);
int WideCompareN(const char16_t* a, const char16_t* b, size_t n);
int WideCompareNarrow(const char16_t* a, const char* b);
int WideCompareNarrowN(const char16_t* a, const char* b, size_t n);
int WideCompareNoCase(const char16_t* a, const char16_t* b);
int WideCompareNarrowNoCase(const char16_t* a, const char* b);

// The first occurrence of `pattern`, or null; an empty pattern gives `text`.
const char16_t* WideFind(const char16_t* text, const char16_t* pattern);
const char16_t* WideFindNarrow(const char16_t* text, const char* pattern);
const char16_t* WideFindNoCase(const char16_t* text, const char16_t* pattern);
const char16_t* WideFindNarrowNoCase(const char16_t* text, const char* pattern);

// The low byte of each of the first min(n, length) characters; no terminator.
void WideToNarrowN(char* dest, const char16_t* source, size_t n);

// strtol over 16-bit text: leading white space, an optional sign, base 0
// (0x / 0X for 16, a leading 0 for 8, else 10) or 2..36 (16 accepts an
// optional 0x). A value beyond 32 bits gives 2147483647 when positive and
// -2147483648 when negative; the remaining digits are read and ignored.
// `end` (may be null) receives the position after the last digit read, or
// `text` when none was read. Another base reads nothing and gives 0.
int32_t WideToLong(const char16_t* text, const char16_t** end, int base);
// WideToLong(text, null, 10).
int32_t WideToInt(const char16_t* text);
// The first 255 characters (or fewer) narrowed to their low bytes, then the
// C library's floating conversion.
double WideToFloat(const char16_t* text);
