/*
 * Updates an item's usage record on use, load and unload; unloading leaves the use counts and
 * last-use time as they were.
 */
#include "objects/catalogs/item_usage.h"

#include "platform/clock/time.h"

void CItemUsage::Touch() {
  m_LastUseTime = platform::GetTickCount();
  ++m_UsesSinceLoad;
  ++m_TotalUses;
}

void CItemUsage::OnLoaded() {
  m_UsesSinceLoad = 0;
  ++m_Loads;
}

void CItemUsage::OnUnloaded() {
  m_Mark = 0;
  m_Locked = 0;
  m_LockApplied = 0;
  ++m_Unloads;
}
