/*
 * Supplies shared converters between stored and displayed numbers, and keeps a linked list of
 * class converters per context. The number converters are constant statics handed out by
 * reference, so callers never free them. A class converter links itself in when constructed and
 * unlinks itself when destroyed; adopting it additionally gives its context ownership.
 */
#include "objects/properties/editing/converters.h"

#include <cmath>

#include "objects/objects_context.h"

// The sign is lost: -3 shows as 9, and 9 converts back to 3.
float CSquareUnitConverter::ToDisplay(float stored) const { return stored * stored; }

float CSquareUnitConverter::FromDisplay(float shown) const { return std::sqrt(shown); }

namespace {

// Plain statics: converters have no state worth destroying early, and the
// numeric kinds of class records may use them until the very end.
const CIntUnitConverter s_IdentityInt;
const CFloatUnitConverter s_IdentityFloat;
const CInt64UnitConverter s_IdentityInt64;
const CScaleUnitConverter s_Degrees(57.29578f);
const CScaleUnitConverter s_Percent(100.0f);
const CScaleUnitConverter s_Thousand(1000.0f);
const COffsetUnitConverter s_OneBased(1);
const CReciprocalUnitConverter s_Reciprocal;
const CSquareUnitConverter s_Square;
// Built from s_Square, so it must stay below it: statics in one file are constructed in order.
const CReversedUnitConverter s_SquareRoot(s_Square);

}  // namespace

const CIntUnitConverter& IdentityIntConverter() { return s_IdentityInt; }
const CFloatUnitConverter& IdentityFloatConverter() { return s_IdentityFloat; }
const CInt64UnitConverter& IdentityInt64Converter() { return s_IdentityInt64; }
const CFloatUnitConverter& DegreesConverter() { return s_Degrees; }
const CFloatUnitConverter& PercentConverter() { return s_Percent; }
const CFloatUnitConverter& ThousandConverter() { return s_Thousand; }
const CIntUnitConverter& OneBasedConverter() { return s_OneBased; }
const CFloatUnitConverter& ReciprocalConverter() { return s_Reciprocal; }
const CFloatUnitConverter& SquareConverter() { return s_Square; }
const CFloatUnitConverter& SquareRootConverter() { return s_SquareRoot; }

// m_Next is read through m_Owner, so m_Owner must be declared first in the class. The newest
// converter becomes the list's head.
CClassConverter::CClassConverter() : m_Owner(&CObjectsContext::Current()), m_Next(m_Owner->m_Hooks.firstConverter) {
  m_Owner->m_Hooks.firstConverter = this;
}

CClassConverter* GetFirstClassConverter() { return CObjectsContext::Current().m_Hooks.firstConverter; }

void AdoptClassConverter(std::unique_ptr<CClassConverter> converter) {
  if (converter) converter->m_Owner->m_Hooks.ownedConverters.push_back(std::move(converter));
}

CClassConverter::~CClassConverter() {
  // Walks the links themselves, so removing the head needs no special case. The owning context
  // must still exist.
  for (CClassConverter** link = &m_Owner->m_Hooks.firstConverter; *link; link = &(*link)->m_Next) {
    if (*link == this) {
      *link = m_Next;
      break;
    }
  }
}
