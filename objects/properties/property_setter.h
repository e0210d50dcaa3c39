// Setters of property kinds and the decimal readers of their texts.
//
// Setters
// - A kind may name a setter: a member function of the owning class that
//   takes the new value. Kinds that have one call it, instead of storing into
//   the field, when a value comes from text, from the editor or from
//   CopyValue (see property.h). A descriptor keeps the setter as a plain
//   function of (object, value); SetterOf<&CBall::SetSpeed> makes that
//   function from the member function:
//
//     info.AddProperty(new CIntProperty("Speed", PROPERTY_FIELD(CBall, m_Speed), EDIT_EDITABLE, 4,
//                                       SetterOf<&CBall::SetSpeed>, 0, 200));
//
// - A setter is called with the record as the object, so setters belong on
//   fields of objects (not of dynamic-value blocks or array elements).
//
// Decimal readers
// - Integers read as the C library's decimal conversion reads them: blanks
//   skipped, an optional sign, digits up to the first other character, no
//   digits giving 0. Unlike atoi the result is defined for every text: the
//   value wraps around in 32 (or 64) bits, so "4294967295" reads as -1.
// - Floats read with strtof (out-of-range texts give infinity or 0).
#pragma once

#include <cstdint>

#include "foundation/text/string.h"

class CObject;

// ---------------------------------------------------------------------------
// Setters

template <class T>
using PropertySetter = void (*)(CObject* object, T value);

namespace property_detail {

template <auto Method>
struct SetterThunk;

template <class Class, class Arg, void (Class::*Method)(Arg)>
struct SetterThunk<Method> {
  static void Call(CObject* object, Arg value) { (static_cast<Class*>(object)->*Method)(value); }
};

}  // namespace property_detail

// The setter function of a member function `void Class::Method(Arg)`.
template <auto Method>
inline constexpr auto SetterOf = &property_detail::SetterThunk<Method>::Call;

// The object a setter gets for a record (records with setters are objects).
inline CObject* SetterObject(void* record) { return static_cast<CObject*>(record); }

// ---------------------------------------------------------------------------
// Decimal readers

// The number at the start of the text; `end` (may be null) gets the first
// character not read, which is `text` itself when no digits were found.
int32_t ReadDecimalInt32(const char* text, const char** end = nullptr);
int64_t ReadDecimalInt64(const char* text, const char** end = nullptr);
float ReadDecimalFloat(const char* text, const char** end = nullptr);

// The same over a CString (16-bit text is read through its 8-bit form).
int32_t ReadDecimalInt32(const CString& text);
int64_t ReadDecimalInt64(const CString& text);
float ReadDecimalFloat(const CString& text);

// Whether the reader above takes the whole text as its number: digits are
// there and nothing follows them but blanks and line ends. Other text
// ("fast", "12 px") reads as a value that does not say what it says.
bool ReadsWholeAsInteger(const CString& text);
bool ReadsWholeAsFloat(const CString& text);
