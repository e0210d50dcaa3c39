/*
 * Turns the start of a text into a number and tells whether the whole text was one. The integer
 * readers share ReadWrapped, which works in an unsigned type and is cast to the signed result at
 * the end; the float readers use strtof. The CString overloads first get 8-bit characters from
 * NarrowText, then call the pointer forms.
 */
#include "objects/properties/property_setter.h"

#include <cstdlib>

namespace {

// The blanks the C library's conversions skip.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Digits accumulate in unsigned arithmetic, which wraps; the sign is applied
// the same way, so every text has a defined value.
template <class Unsigned>
Unsigned ReadWrapped(const char* text, const char** end) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  const char* digits = p;
  Unsigned value = 0;
  while (*p >= '0' && *p <= '9') {
    value = static_cast<Unsigned>(value * 10u + static_cast<Unsigned>(*p - '0'));
    ++p;
  }
  // A lone sign or blanks count as nothing read, so end goes back to the very start, before the
  // blanks skipped.
  if (end) *end = p == digits ? text : p;
  if (p == digits) return 0;
  // In 32 bits "-5" gives 0 - 5 = 4294967291, which the caller's cast turns into -5.
  return negative ? static_cast<Unsigned>(Unsigned{0} - value) : value;
}

// 8-bit form of a string for the readers (numbers are plain ASCII).
const char* NarrowText(const CString& text, CString& holder) {
  if (!text.IsWide()) return text.GetText();
  // The returned pointer leads into holder here, so holder must outlive its use.
  holder = text;
  holder.MakeNarrow();
  return holder.GetText();
}

}  // namespace

int32_t ReadDecimalInt32(const char* text, const char** end) {
  return static_cast<int32_t>(ReadWrapped<uint32_t>(text, end));
}

int64_t ReadDecimalInt64(const char* text, const char** end) {
  return static_cast<int64_t>(ReadWrapped<uint64_t>(text, end));
}

float ReadDecimalFloat(const char* text, const char** end) {
  char* stop = nullptr;
  float value = std::strtof(text, &stop);
  if (end) *end = stop;
  return value;
}

int32_t ReadDecimalInt32(const CString& text) {
  CString holder;
  return ReadDecimalInt32(NarrowText(text, holder));
}

int64_t ReadDecimalInt64(const CString& text) {
  CString holder;
  return ReadDecimalInt64(NarrowText(text, holder));
}

float ReadDecimalFloat(const CString& text) {
  CString holder;
  return ReadDecimalFloat(NarrowText(text, holder));
}

namespace {

bool OnlyBlanksFrom(const char* p) {
  while (IsSpace(*p)) ++p;
  return *p == 0;
}

}  // namespace

bool ReadsWholeAsInteger(const CString& text) {
  CString holder;
  const char* narrow = NarrowText(text, holder);
  const char* end = narrow;
  ReadWrapped<uint64_t>(narrow, &end);
  // "12 " passes; "12 px" stops at the p and fails; an empty text fails because end never moved.
  return end != narrow && OnlyBlanksFrom(end);
}

bool ReadsWholeAsFloat(const CString& text) {
  CString holder;
  const char* narrow = NarrowText(text, holder);
  const char* end = narrow;
  ReadDecimalFloat(narrow, &end);
  return end != narrow && OnlyBlanksFrom(end);
}
