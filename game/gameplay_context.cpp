#include "game/gameplay_context.h"

CGameplayContext::~CGameplayContext() {
  // Later pieces may lean on earlier ones (a catalog's items on another
  // catalog), so they go in the reverse order of making. A piece that goes
  // may ask for one that is gone or was never made (a catalog's brick for
  // the named-object table): that one is made again and goes next.
  while (!m_Made.empty()) {
    CSlot& slot = *m_Made.back();
    m_Made.pop_back();
    slot.m_Delete(slot.m_Object);
    slot.m_Object = nullptr;
  }
}
