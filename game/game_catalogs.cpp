#include "game/game_catalogs.h"

CString& CPowerUpCatalog::GetItemDisplayName(CString& out, uint32_t index) const {
  auto* self = const_cast<CPowerUpCatalog*>(this);
  const CPowerUpBase* item = self->GetItem(static_cast<int32_t>(index));
  if (item && !item->m_Name.translation.IsEmpty()) {
    out = item->m_Name.translation;
    return out;
  }
  return GetItemNameString(out, index);
}

CVirtualArrayOf<CBackgroundDefinition>& GetBackgroundList() {
  static CVirtualArrayOf<CBackgroundDefinition> s_List("Background");
  return s_List;
}

CPowerUpCatalog& GetPowerUpList() {
  static CPowerUpCatalog s_List;
  return s_List;
}

CVirtualArrayOf<CParticleGeneratorInfo>& GetParticleGeneratorList() {
  static CVirtualArrayOf<CParticleGeneratorInfo> s_List("PGen", "xxx");
  return s_List;
}
