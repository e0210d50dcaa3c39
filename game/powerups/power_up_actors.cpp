#include "game/powerups/power_up_actors.h"

#include "game/game_catalogs.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_base.h"
#include "game/sprites/layered_sprite.h"

namespace {

class CPowerUpActorsOfTheGame : public CPowerUpActors {
 public:
  bool IsLevelBreaker(const CPowerUpBase& powerUp) override { return powerUp.m_IsALevelBreaker != 0; }

  bool IsPowerUpFalling(CPlayfield& playfield, int32_t catalogIndex) override {
    CPowerUpCatalog& catalog = GetPowerUpList();
    if (catalogIndex < 0 || static_cast<uint32_t>(catalogIndex) >= catalog.GetCount()) return false;
    const CPowerUpBase* item = catalog.GetItem(catalogIndex);
    if (!item) return false;
    // A clone keeps no note of its item; it has the item's class and
    // values, which no other item of the catalog has all alike.
    for (CSprite* sprite = playfield.m_PowerUpList.GetHead(); sprite; sprite = sprite->m_Next) {
      auto* falling = dynamic_cast<CPowerUpBase*>(sprite->GetAI());
      if (!falling || sprite->IsDead() || falling->GetClassInfo() != item->GetClassInfo()) continue;
      if (falling->IsEqual(*item)) return true;
    }
    return false;
  }

  void StartFalling(CLayeredSprite& sprite, CPowerUpBase* powerUp) override {
    if (powerUp) powerUp->StartFalling(&sprite);
  }
};

}  // namespace

CPowerUpActors& GetPowerUpActors() {
  static CPowerUpActorsOfTheGame s_Actors;
  return s_Actors;
}
