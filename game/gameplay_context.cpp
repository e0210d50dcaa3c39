#include "game/gameplay_context.h"

CGameplayContext::~CGameplayContext() {
  // Later pieces may lean on earlier ones (a catalog's items on another
  // catalog), so they go in the reverse order of making. A piece that goes
  // may ask for one that is gone or was never made: that one is made again
  // and goes next. The plain members are all still there.
  while (!m_Made.empty()) {
    const Made made = m_Made.back();
    m_Made.pop_back();
    made.drop(made.piece);
  }
}
