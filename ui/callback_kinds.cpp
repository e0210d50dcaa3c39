/*
 * Passes each call on to the stored callbacks by index; Add stores its pointer unchecked and later
 * calls go through it, so only the constructor may be given null.
 */
#include "ui/callback_kinds.h"

CCallbackList::CCallbackList(CCallback* first) {
  if (first != nullptr) Add(first);
}

CCallbackList::~CCallbackList() {
  // Counts from one above the index, since an unsigned i never drops below 0.
  for (uint32_t i = m_Callbacks.GetCount(); i > 0; --i) delete At(i - 1);
  m_Callbacks.Free();
}

int CCallbackList::Add(CCallback* callback) {
  m_Callbacks.Add(callback);
  return GetCount();
}

void CCallbackList::Invoke() {
  // By index: a member may add to the list while it runs.
  for (uint32_t i = 0; i < m_Callbacks.GetCount(); ++i) At(i)->Invoke();
}

bool CCallbackList::IsEnabled() {
  for (uint32_t i = 0; i < m_Callbacks.GetCount(); ++i)
    if (!At(i)->IsEnabled()) return false;
  return true;
}

bool CCallbackList::HasEnabledQuery() {
  for (uint32_t i = 0; i < m_Callbacks.GetCount(); ++i)
    if (At(i)->HasEnabledQuery()) return true;
  return false;
}
