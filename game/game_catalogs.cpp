/*
 * Makes the three gameplay catalogs on demand and answers power-up display names. The accessors
 * ask for the current context on each call, so a returned reference must not be kept beyond that
 * context.
 */
#include "game/game_catalogs.h"

#include "game/gameplay_context.h"

// The catalogs' types the gameplay context names.
struct CBackgroundCatalog : CVirtualArrayOf<CBackgroundDefinition> {
  CBackgroundCatalog() : CVirtualArrayOf<CBackgroundDefinition>("Background") {}
};

struct CParticleGeneratorCatalog : CVirtualArrayOf<CParticleGeneratorInfo> {
  CParticleGeneratorCatalog() : CVirtualArrayOf<CParticleGeneratorInfo>("PGen", "xxx") {}
};

CString& CPowerUpCatalog::GetItemDisplayName(CString& out, uint32_t index) const {
  // The const is cast away because GetItem may load the item.
  auto* self = const_cast<CPowerUpCatalog*>(this);
  const CPowerUpBase* item = self->GetItem(static_cast<int32_t>(index));
  if (item && !item->m_Name.translation.IsEmpty()) {
    out = item->m_Name.translation;
    return out;
  }
  // Also reached when GetItem answers null, so an item that cannot be had still gets a name.
  return GetItemNameString(out, index);
}

CVirtualArrayOf<CBackgroundDefinition>& GetBackgroundList() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_Backgrounds);
}

CPowerUpCatalog& GetPowerUpList() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_PowerUps);
}

CVirtualArrayOf<CParticleGeneratorInfo>& GetParticleGeneratorList() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_ParticleGenerators);
}
