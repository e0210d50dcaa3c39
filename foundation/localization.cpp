#include "foundation/localization.h"

// ---------------------------------------------------------------------------
// CLocalizedString

CLocalizedString::CLocalizedString(const char* english, const char* note)
    : CString(english), m_English(english ? english : "") {
  if (*m_English) CLocalizationTable::GetLiterals().Add(this, note);
}

CLocalizedString::~CLocalizedString() {
  // Only a registered literal reaches for the list: an unregistered one may
  // be a static built before the list and destroyed after it.
  if (*m_English) CLocalizationTable::GetLiterals().Remove(this);
}

// ---------------------------------------------------------------------------
// CLocalizedStringList

void CLocalizedStringList::Add(CLocalizedString* literal, const char* note) {
  m_Entries.Add(Entry{literal, note ? note : ""});
}

bool CLocalizedStringList::Remove(const CLocalizedString* literal) {
  // Literals are destroyed in reverse order of registration, so the search
  // runs from the newest entry and usually stops at once.
  for (uint32_t i = m_Entries.count; i-- > 0;) {
    if (m_Entries.data[i].literal != literal) continue;
    for (uint32_t j = i + 1; j < m_Entries.count; ++j) m_Entries.data[j - 1] = m_Entries.data[j];
    --m_Entries.count;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// CLocalizationTable

CLocalizedStringList& CLocalizationTable::GetLiterals() {
  // Built by the first literal to register, whichever file it lives in; as a
  // function-local static it is destroyed at exit after every literal that
  // registered in it.
  static CLocalizedStringList list;
  return list;
}
