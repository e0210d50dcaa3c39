// CString formatting: printf templates sized in advance, substitution of
// placeholders one value at a time, numbers with separators and times.
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/text/localization.h"
#include "foundation/foundation_context.h"
#include "foundation/text/string.h"

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of decimal digits, saturating instead of overflowing.
int64_t ReadNumber(const char*& p) {
  int64_t n = 0;
  while (IsDigit(*p)) {
    if (n < INT_MAX) n = n * 10 + (*p - '0');
    ++p;
  }
  return n < INT_MAX ? n : INT_MAX;
}

// The length modifiers of a conversion; they count nothing but decide how
// wide the value is that the conversion takes.
enum class Size { kDefault, kChar, kShort, kLong, kLongLong, kMax, kSize, kPtrDiff, kLongDouble };

// Takes one integer value of the size the modifiers name.
void SkipInteger(va_list* args, Size size) {
  switch (size) {
    case Size::kLong: (void)va_arg(*args, long); break;
    case Size::kLongLong: (void)va_arg(*args, long long); break;
    case Size::kMax: (void)va_arg(*args, intmax_t); break;
    case Size::kSize: (void)va_arg(*args, size_t); break;
    case Size::kPtrDiff: (void)va_arg(*args, ptrdiff_t); break;
    default: (void)va_arg(*args, int); break;
  }
}

// The caller's list is left where it is.
int EstimateFormatLengthV(const char* format, va_list values) {
  if (!format) return 0;
  va_list args;
  va_copy(args, values);
  int64_t total = 0;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      ++total;
      ++p;
      continue;
    }
    ++p;
    int64_t count = 0;
    int64_t width = -1;      // unset
    int64_t precision = -1;  // unset
    Size size = Size::kDefault;
    bool done = false;
    while (*p && !done) {
      char c = *p++;
      switch (c) {
        case ' ': case '+': case '-': case '0':
          break;
        case '#':
          count += 2;
          break;
        case '*': {
          int w = va_arg(args, int);
          width = w < 0 ? -static_cast<int64_t>(w) : w;  // a negative width aligns left
          break;
        }
        case '.':
          if (*p == '*') {
            ++p;
            int v = va_arg(args, int);
            precision = v < 0 ? -1 : v;  // a negative precision counts as none
          } else {
            precision = ReadNumber(p);
          }
          break;
        case 'h': size = size == Size::kShort ? Size::kChar : Size::kShort; break;
        case 'l': size = size == Size::kLong ? Size::kLongLong : Size::kLong; break;
        case 'j': size = Size::kMax; break;
        case 'z': size = Size::kSize; break;
        case 't': size = Size::kPtrDiff; break;
        case 'L': size = Size::kLongDouble; break;
        case '%':
          count += 1;
          done = true;
          break;
        case 'c':
          (void)va_arg(args, int);
          count += 1;
          done = true;
          break;
        case 'd': case 'i': case 'u':
        // The other integer letters are not meant for these templates, but
        // they must take their value so that the later ones stay in step.
        case 'o': case 'x': case 'X':
          SkipInteger(&args, size);
          count += 32;
          done = true;
          break;
        case 'e': case 'E': case 'f': case 'g': case 'G':
        case 'F': case 'a': case 'A':
          if (size == Size::kLongDouble)
            (void)va_arg(args, long double);
          else
            (void)va_arg(args, double);
          count += 64;
          done = true;
          break;
        case 'p':
          (void)va_arg(args, void*);
          count += 10;
          done = true;
          break;
        case 'n':
          (void)va_arg(args, void*);
          done = true;
          break;
        case 's': {
          const char* text = va_arg(args, const char*);
          if (!text) text = "(null)";  // what the C library prints for it
          // With a precision the text need not be terminated within it.
          count += precision >= 0 ? static_cast<int64_t>(strnlen(text, static_cast<size_t>(precision)))
                                  : static_cast<int64_t>(std::strlen(text));
          done = true;
          break;
        }
        default:
          if (c >= '1' && c <= '9') {
            --p;
            width = ReadNumber(p);
          }
          // Any other character counts nothing and does not end the
          // conversion.
          break;
      }
    }
    if (width >= 0 && count < width) count = width;
    total += count;
    if (total > INT_MAX) total = INT_MAX;
  }
  va_end(args);
  return static_cast<int>(total);
}

// Writes the formatted text into the 8-bit string `s` from character
// `offset` on, in a block of at least offset + estimate characters. The
// estimate is an upper bound only for the templates it knows; when the C
// library needs more, the block grows to the real length and the text is
// formatted again, so nothing is cut and nothing is written past the block.
// Returns the characters written, or -1 with the text cut at `offset`.
int WriteFormatted(CString& s, int offset, int estimate, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int64_t need = static_cast<int64_t>(offset) + estimate;
  char* buffer = s.GetBuffer(static_cast<int>(need < INT_MAX ? need : INT_MAX));
  int64_t room = static_cast<int64_t>(s.GetLength()) + s.GetFreeCapacity() - offset;
  int written = std::vsnprintf(buffer + offset, static_cast<size_t>(room) + 1, format, args);
  if (written > room) {
    if (static_cast<int64_t>(offset) + written >= INT_MAX) {
      written = -1;
    } else {
      buffer = s.GetBuffer(offset + written);
      written = std::vsnprintf(buffer + offset, static_cast<size_t>(written) + 1, format, again);
    }
  }
  va_end(again);
  // The block keeps the length with the text: the text ends where the C
  // library ended it.
  s.ReleaseBuffer(written < 0 ? offset : offset + written);
  return written;
}

// printf("%d") of the value into a new string.
CString IntText(int value) {
  CString digits;
  digits.Format("%d", value);
  return digits;
}

// A float cut toward zero to an int; values beyond the int range give its
// limits and NaN gives 0, instead of undefined behaviour.
int TruncateToInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483648.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int EstimateFormatLength(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = EstimateFormatLengthV(format, args);
  va_end(args);
  return n;
}

// ---------------------------------------------------------------------------
// printf templates

int CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = EstimateFormatLengthV(format, args);

  // The old text is never kept, so a block that is shared, 16-bit or too
  // small is dropped rather than copied.
  bool reuse = !IsWide() && m_block->refs.load(std::memory_order_acquire) == 1 &&
               static_cast<int64_t>(m_block->CharCapacity()) >= n;
  if (!reuse) Empty();

  int written;
  if (n == 0 && !reuse) {
    // Nothing to write is expected: stay on the empty block unless the C
    // library disagrees.
    va_list probe;
    va_copy(probe, args);
    written = std::vsnprintf(nullptr, 0, format ? format : "", probe);
    va_end(probe);
    if (written > 0) written = WriteFormatted(*this, 0, written, format, args);
    if (written < 0) written = -1;
  } else {
    written = WriteFormatted(*this, 0, n, format ? format : "", args);
  }
  va_end(args);
  return written;
}

int CString::AppendFormat(const char* format, ...) {
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  int n = EstimateFormatLengthV(format, args);

  int written;
  if (IsWide()) {
    // Formatted as 8-bit text, then widened on the way in.
    CString text;
    written = WriteFormatted(text, 0, n, format, args);
    if (written > 0) Append(text);
  } else {
    written = WriteFormatted(*this, GetLength(), n, format, args);
  }
  va_end(args);
  return written;
}

// ---------------------------------------------------------------------------
// Substitution

bool CString::SubstituteInt(int value, bool zeroPad, int width) {
  ReplaceFirstText("%%", "%");
  CString digits;
  if (zeroPad || width != 0) {
    std::string format = "%";
    if (zeroPad) format += '0';
    if (width != 0) format += std::to_string(width);
    format += 'd';
    digits.Format(format.c_str(), value);
  } else {
    digits = IntText(value);
  }
  return ReplaceFirst("%d", digits) || ReplaceFirst("%u", digits) || ReplaceFirst("%i", digits);
}

bool CString::SubstituteFloat(float value, bool zeroPad, int width, int precision) {
  ReplaceFirstText("%%", "%");
  if (precision < 0) precision = 0;  // "%.-1f" is no template
  std::string format = "%";
  if (!zeroPad && width == 0 && precision == 0) {
    format += 'g';
  } else {
    if (zeroPad) format += '0';
    if (width >= 0) {
      format += std::to_string(width) + '.';
      if (precision != 0) format += std::to_string(precision);
      format += 'f';
    } else {
      if (precision != 0) format += '.' + std::to_string(precision);
      format += 'g';
    }
  }
  CString digits;
  digits.Format(format.c_str(), static_cast<double>(value));
  return ReplaceFirst("%f", digits) || ReplaceFirst("%g", digits);
}

bool CString::SubstituteString(const CString& value) {
  CString keep(value);  // the value may be this string
  ReplaceFirstText("%%", "%");
  return ReplaceFirst("%s", keep);
}

void CString::AppendInt(int value, bool zeroPad, int width) {
  AppendText("%d");
  SubstituteInt(value, zeroPad, width);
}

void CString::AppendFloat(float value, bool zeroPad, int width, int precision) {
  AppendText("%f");
  SubstituteFloat(value, zeroPad, width, precision);
}

int CString::ReplaceAllWithInt(const char* placeholder, int value, int start) {
  CString find(placeholder);  // the placeholder may lie in this string's block
  // An empty placeholder would be found at every position forever.
  if (find.IsEmpty()) return 0;
  CString digits = IntText(value);
  int count = 0;
  for (int pos = FindNoCase(find, start); pos >= 0; pos = FindNoCase(find, pos + digits.GetLength())) {
    ReplaceRange(pos, find.GetLength(), digits);
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Numbers and times

void CString::FormatWithCommas(int value) {
  CString digits = IntText(value);
  const char* text = digits.GetText();
  int length = digits.GetLength();
  int first = text[0] == '-' ? 1 : 0;  // the sign is not a digit
  int count = length - first;
  CString result;
  result.Reserve(length + (count - 1) / 3);
  result.AppendChars(text, first);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) result.AppendChar(',');
    result.AppendChar(text[first + i]);
  }
  *this = std::move(result);
}

void CString::FormatHoursMinutesSeconds(float seconds) {
  // The factors are 1/3600 and 1/60 as single-precision constants, and the
  // arithmetic stays in single precision, so that whole hours and minutes
  // land where they are expected.
  int hours = TruncateToInt(seconds * 0.00027777778f);
  float rest = seconds - static_cast<float>(hours) * 3600.0f;
  int minutes = TruncateToInt(rest * 0.016666668f);
  int whole = TruncateToInt(rest - static_cast<float>(minutes) * 60.0f);
  AssignText("%d%s%d%s%d");
  SubstituteInt(hours, true, 2);
  SubstituteString(CFoundationContext::Current().m_Texts.hoursMinutesSeparator);
  SubstituteInt(minutes, true, 2);
  SubstituteString(CFoundationContext::Current().m_Texts.minutesSecondsSeparator);
  SubstituteInt(whole, true, 2);
}

void CString::FormatMinSecHundredths(const char* format, float seconds) {
  int minutes = TruncateToInt(seconds * 0.016666668f);
  float rest = seconds - static_cast<float>(minutes) * 60.0f;
  int whole = TruncateToInt(rest);
  int hundredths = TruncateToInt((rest - static_cast<float>(whole)) * 100.0f);
  Format(format, minutes, whole, hundredths);
}
