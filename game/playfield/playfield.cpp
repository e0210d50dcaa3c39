// The playfield as a world (playfield.h): its instance, construction and
// its nine sprite lists with their codes.
#include "game/playfield/playfield.h"

#include "game/gameplay_context.h"
#include "game/sprites/sprite.h"

// ---------------------------------------------------------------------------
// Construction and access

CPlayfield::CPlayfield() = default;

CPlayfield::~CPlayfield() {
  // The lists are emptied while the instance pointer is still set, so code that runs as sprites
  // are deleted can still reach this playfield through GetInstance.
  DeleteAllSprites();
  CPlayfield*& instance = CGameplayContext::Current().m_Playfield.instance;
  // Destroying a playfield that is not the registered one leaves the registered one in place.
  if (instance == this) instance = nullptr;
}

// The pointer lives in the current gameplay context, so the answer changes with the context.
CPlayfield* CPlayfield::GetInstance() { return CGameplayContext::Current().m_Playfield.instance; }
void CPlayfield::SetInstance(CPlayfield* playfield) { CGameplayContext::Current().m_Playfield.instance = playfield; }

void CPlayfield::DeleteAllSprites() {
  // The result is used unchecked: each code below kListCount needs a case in GetList.
  for (uint32_t code = 0; code < kListCount; ++code) GetList(code)->DeleteAll();
}

CSpriteList* CPlayfield::GetList(uint32_t code) {
  switch (code) {
    case kBackgroundSpriteList:
      return &m_BackgroundSpriteList;
    case kEffectList:
      return &m_EffectList;
    case kForegroundList:
      return &m_ForegroundList;
    case kPowerUpList:
      return &m_PowerUpList;
    case kShotList:
      return &m_ShotList;
    case kBrickList:
      return &m_BrickList;
    case kFreeBallList:
      return &m_FreeBallList;
    case kShipList:
      return &m_ShipList;
    case kBallList:
      return &m_BallList;
    default:
      return nullptr;
  }
}

int32_t CPlayfield::GetListCode(const CSpriteList* list) const {
  // Searching through GetList keeps both mappings in step: m_ShotList fails codes 0 to 3 and
  // answers 4. A null list matches none.
  for (uint32_t code = 0; code < kListCount; ++code)
    if (const_cast<CPlayfield*>(this)->GetList(code) == list) return static_cast<int32_t>(code);
  return -1;
}
