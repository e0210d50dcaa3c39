// The gameplay catalogs: "Background Definition", "PowerUp" and "Particle
// Generators". Each belongs to the current gameplay context: built on the
// first call of its accessor there and dropped with the context (leaving
// the catalog registry); the resource loader sets them up.
#pragma once

#include "game/game_classes.h"
#include "objects/catalogs/catalog.h"

// "PowerUp": an item's display name is the translation of its "Name" when
// that is not empty, else the item name. The item is loaded for it.
class CPowerUpCatalog : public CVirtualArrayOf<CPowerUpBase> {
 public:
  CPowerUpCatalog() : CVirtualArrayOf<CPowerUpBase>("PowerUp") {}
  CString& GetItemDisplayName(CString& out, uint32_t index) const override;
};

CVirtualArrayOf<CBackgroundDefinition>& GetBackgroundList();       // "Background Definition"
CPowerUpCatalog& GetPowerUpList();                                  // "PowerUp"
CVirtualArrayOf<CParticleGeneratorInfo>& GetParticleGeneratorList();  // "Particle Generators"
