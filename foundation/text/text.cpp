/*
 * Scans, compares, edits, copies and converts zero-terminated texts, first of bytes and then of
 * 16-bit characters. The 16-bit compares and searches are thin calls of two templates, DiffCompare
 * and FindGeneric, which can set a text of bytes against one of char16_t. The caseless 8-bit
 * functions rest on CompareTextNoCaseN, which folds to lower case, while the templates fold to
 * upper case. That choice decides how the characters between 'Z' and 'a' sort against letters: '_'
 * comes before 'a' in the first and after it in the second. No function keeps state between calls.
 */
#include "foundation/text/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "foundation/foundation_context.h"
#include "foundation/system/profiler.h"

namespace {

// Heap copies of texts are one of the engine's marked operations.

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

inline unsigned FoldLower(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
inline unsigned FoldUpper(unsigned c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// Difference compare of two texts of any width; `fold` takes a-z as A-Z.
template <class A, class B>
int DiffCompare(const A* a, const B* b, size_t n, bool fold) {
  for (size_t i = 0; i < n; ++i) {
    // Converting through the unsigned type of the same width prevents sign extension where char is
    // signed: byte 0xE9 becomes 233, not a huge unsigned number.
    unsigned ca = static_cast<std::make_unsigned_t<A>>(a[i]);
    unsigned cb = static_cast<std::make_unsigned_t<B>>(b[i]);
    if (fold) {
      ca = FoldUpper(ca);
      cb = FoldUpper(cb);
    }
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    // The characters are equal here, so one zero means both texts end. This is what stops the loop
    // when n is SIZE_MAX.
    if (ca == 0) return 0;
  }
  return 0;
}

template <class A, class B>
const A* FindGeneric(const A* text, const B* pattern, bool fold) {
  // Needed for an empty text with an empty pattern: the loop below would not run and the result
  // would be null.
  if (pattern[0] == 0) return text;
  for (const A* p = text; *p; ++p) {
    size_t i = 0;
    for (;; ++i) {
      unsigned cb = static_cast<std::make_unsigned_t<B>>(pattern[i]);
      if (cb == 0) return p;
      unsigned ca = static_cast<std::make_unsigned_t<A>>(p[i]);
      if (fold) {
        ca = FoldUpper(ca);
        cb = FoldUpper(cb);
      }
      if (ca != cb) break;  // also ends at the text's terminator
    }
  }
  return nullptr;
}

inline bool IsCSpace(unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// 99 is above the largest base, 36, so the terminator and every other non-digit fail the same `d
// >= base` test that ends a number.
inline int DigitValue(unsigned c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 10);
  return 99;
}

}  // namespace

// ---- 8-bit text ------------------------------------------------------------

bool IsBlankChar(int ch) { return ch == 0 || ch == '\t' || ch == ' ' || ch == '\r' || ch == '\n'; }

bool IsBlankText(const char* text) { return *SkipBlanks(text) == 0; }

// IsBlankChar counts the terminator as blank, so the separate test of *text is what keeps this
// loop inside the text.
const char* SkipBlanks(const char* text) {
  while (*text && IsBlankChar(*text)) ++text;
  return text;
}

// Relies on the terminator counting as blank; nothing else ends the loop in a text without blanks.
const char* SkipToBlank(const char* text) {
  while (!IsBlankChar(*text)) ++text;
  return text;
}

// `out` never passes `in`, so no unread character is overwritten. "a1b2" with the set "12" becomes
// "12".
void FilterChars(char* text, const char* set) {
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (std::strchr(set, *in)) *out++ = *in;
  *out = 0;
}

void UpperCaseText(char* text) {
  for (; *text; ++text) *text = static_cast<char>(FoldUpper(Byte(*text)));
}

void LowerCaseText(char* text) {
  for (; *text; ++text) *text = static_cast<char>(FoldLower(Byte(*text)));
}

// The step comes before the next test, so a `b` of 0 does not end the loop early: matches up to
// the original terminator are replaced.
void ReplaceCharInText(char* text, char a, char b) {
  for (; *text; ++text)
    if (*text == a) *text = b;
}

int CompareTextNoCaseN(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned ca = FoldLower(Byte(a[i])), cb = FoldLower(Byte(b[i]));
    // Both values are unsigned, so bytes from 128 up sort after ASCII.
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

int CompareTextNoCase(const char* a, const char* b) { return CompareTextNoCaseN(a, b, SIZE_MAX); }

bool StripPrefixNoCase(char* text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (CompareTextNoCaseN(text, prefix, n) != 0) return false;
  // The ranges overlap, hence memmove; the + 1 brings the terminator along. The match above proves
  // that the text has at least n characters.
  if (n) std::memmove(text, text + n, std::strlen(text + n) + 1);
  return true;
}

bool StripSuffixNoCase(char* text, const char* suffix) {
  size_t n = std::strlen(suffix), len = std::strlen(text);
  // Must come before the compare: with n > len, text + len - n would point in front of the buffer.
  if (n == 0 || n > len) return false;
  if (CompareTextNoCaseN(text + len - n, suffix, n) != 0) return false;
  text[len - n] = 0;
  return true;
}

// An empty pattern matches at the first character of a non-empty text, but an empty text gives
// null even then, unlike FindGeneric.
const char* FindTextNoCase(const char* text, const char* pattern) {
  size_t n = std::strlen(pattern);
  for (const char* p = text; *p; ++p)
    if (CompareTextNoCaseN(p, pattern, n) == 0) return p;
  return nullptr;
}

char* AllocateDString(const char* text) {
  if (!text) return nullptr;
  // Safe in static initialisers: the scope calls nothing while profiling is
  // off, which it is until the first frame end.
  ProfileScope scope(CFoundationContext::Current().m_Profiler.allocateDString);
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  // A failed allocation also returns null, so null does not prove that `text` was null.
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

char* HexEncode(char* out, const void* bytes, size_t n) {
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < n; ++i) {
    *out++ = kHexDigits[in[i] >> 4];
    *out++ = kHexDigits[in[i] & 15];
  }
  *out = 0;
  return out;
}

size_t HexDecode(void* out, const char* digits, size_t n) {
  // Same mapping as a plain table-free decoder: above 'a'-1 means a-f, up to
  // '@' means 0-9, anything else A-F.
  auto value = [](unsigned c) -> unsigned { return c > 96 ? c - 87 : c <= 64 ? c - 48 : c - 55; };
  // The division drops an odd last digit: "ABC" gives one byte.
  size_t count = std::min(std::strlen(digits) / 2, n);
  unsigned char* dst = static_cast<unsigned char*>(out);
  // For "4f", '4' is 52 - 48 = 4 and 'f' is 102 - 87 = 15, so the byte is 4 * 16 + 15 = 79.
  for (size_t i = 0; i < count; ++i)
    dst[i] = static_cast<unsigned char>((value(Byte(digits[2 * i])) << 4) + value(Byte(digits[2 * i + 1])));
  return count;
}

// ---- 16-bit text -----------------------------------------------------------

size_t WideLength(const char16_t* text) {
  const char16_t* p = text;
  while (*p) ++p;
  return static_cast<size_t>(p - text);
}

char16_t* WideCopy(char16_t* dest, const char16_t* source) {
  size_t i = 0;
  // The test looks at the character just copied, so the terminator is written before the loop
  // ends.
  do dest[i] = source[i];
  while (source[i++]);
  return dest;
}

char16_t* WideCopyN(char16_t* dest, const char16_t* source, size_t n) {
  size_t i = 0;
  for (; i < n && source[i]; ++i) dest[i] = source[i];
  // Carries on from the same i: n = 5 with a two-character source writes three zeros.
  for (; i < n; ++i) dest[i] = 0;
  return dest;
}

int WideCompare(const char16_t* a, const char16_t* b) { return DiffCompare(a, b, SIZE_MAX, false); }
int WideCompareN(const char16_t* a, const char16_t* b, size_t n) { return DiffCompare(a, b, n, false); }
int WideCompareNarrow(const char16_t* a, const char* b) { return DiffCompare(a, b, SIZE_MAX, false); }
int WideCompareNarrowN(const char16_t* a, const char* b, size_t n) { return DiffCompare(a, b, n, false); }
int WideCompareNoCase(const char16_t* a, const char16_t* b) { return DiffCompare(a, b, SIZE_MAX, true); }
int WideCompareNarrowNoCase(const char16_t* a, const char* b) { return DiffCompare(a, b, SIZE_MAX, true); }

const char16_t* WideFind(const char16_t* text, const char16_t* pattern) { return FindGeneric(text, pattern, false); }
const char16_t* WideFindNarrow(const char16_t* text, const char* pattern) { return FindGeneric(text, pattern, false); }
const char16_t* WideFindNoCase(const char16_t* text, const char16_t* pattern) {
  return FindGeneric(text, pattern, true);
}
const char16_t* WideFindNarrowNoCase(const char16_t* text, const char* pattern) {
  return FindGeneric(text, pattern, true);
}

void WideToNarrowN(char* dest, const char16_t* source, size_t n) {
  // Only the low byte survives: 0x0141 becomes 0x41, 'A'.
  for (size_t i = 0; i < n && source[i]; ++i) dest[i] = static_cast<char>(source[i] & 0xFF);
}

int32_t WideToLong(const char16_t* text, const char16_t** end, int base) {
  const char16_t* p = text;
  // Set first, so that the early returns for a bad base or no digits leave `end` at the start of
  // the text.
  if (end) *end = text;
  if (base != 0 && (base < 2 || base > 36)) return 0;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // "0x" counts as a prefix only when a hexadecimal digit follows it;
  // otherwise the "0" alone is the number.
  bool hexPrefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16;
  // With base 0, "0x" without a hexadecimal digit after it falls to base 8, reads the "0" and
  // stops at the 'x'.
  if (base == 0) base = hexPrefix ? 16 : p[0] == '0' ? 8 : 10;
  if (base == 16 && hexPrefix) p += 2;

  // Negative values are accumulated as negatives so that -2147483648 fits.
  int32_t value = 0;
  bool overflow = false, any = false;
  for (;; ++p) {
    int d = DigitValue(*p);
    if (d >= base) break;
    any = true;
    // After an overflow the loop still walks over the digits, so that `end` lands behind the whole
    // number.
    if (overflow) continue;
    if (negative) {
      // Tested before multiplying, because signed overflow is undefined. At -214748364 in base 10
      // the digit 8 gives the limit -214748364 and passes, reaching -2147483648; the digit 9 gives
      // -214748363 and overflows.
      if (value < (INT32_MIN + d) / base) {
        overflow = true;
        continue;
      }
      value = value * base - d;
    } else {
      if (value > (INT32_MAX - d) / base) {
        overflow = true;
        continue;
      }
      value = value * base + d;
    }
  }
  if (!any) return 0;
  if (end) *end = p;
  if (overflow) return negative ? INT32_MIN : INT32_MAX;
  return value;
}

int32_t WideToInt(const char16_t* text) { return WideToLong(text, nullptr, 10); }

double WideToFloat(const char16_t* text) {
  char buffer[256];
  size_t n = 0;
  // Stops at 255 to leave the last place of the buffer for the terminator.
  for (; n < 255 && text[n]; ++n) buffer[n] = static_cast<char>(text[n] & 0xFF);
  buffer[n] = 0;
  return std::strtod(buffer, nullptr);
}
