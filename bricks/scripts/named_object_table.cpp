/*
 * Answers look-ups by scanning two lists that Add and Clear change together, so one index fits
 * both.
 */
#include "bricks/scripts/named_object_table.h"
#include "game/gameplay_context.h"

void CNamedObjectTable::Add(const CString& name, CBrickBase* brick) {
  m_Names.push_back(name);
  m_Bricks.push_back(brick);
}

bool CNamedObjectTable::Find(const CString& name, CBrickBase** brick) const {
  for (size_t i = 0; i < m_Names.size(); ++i) {
    if (m_Names[i].CompareNoCase(name) != 0) continue;
    // A caller may pass null to ask only whether the name is cached.
    if (brick) *brick = m_Bricks[i];
    return true;
  }
  return false;
}

void CNamedObjectTable::Clear() {
  m_Names.clear();
  m_Bricks.clear();
}

CNamedObjectTable& GetNamedObjectTable() { return CGameplayContext::Current().m_NamedObjects; }
