#include "game/gameplay_context.h"

#include "foundation/messages/message_stream.h"
#include "foundation/system/profiler.h"
#include "objects/catalogs/virtual_array_registry.h"

CGameplayContext* CGameplayContext::s_Current = nullptr;

CGameplayContext::CGameplayContext() : m_Replaced(s_Current) { s_Current = this; }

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
  if (s_Current == this) s_Current = m_Replaced;
}

CGameplayContext& CGameplayContext::MakeDefault() {
  // The registries below that the default's pieces sign into are made
  // first, so that they are dropped after it at exit.
  CVirtualArrayRegistry::GetInstance();
  GetProfileSectionList();
  StreamHandlers();
  // Never dropped: what it handed out may be used until the process ends.
  static CGameplayContext* const s_Default = new CGameplayContext();
  return *s_Default;
}
