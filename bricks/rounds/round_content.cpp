/*
 * Connects a playfield to the layout of its current round, looked up afresh on each call, so a
 * changed index takes effect at once. BeginRound starts the laying, either through the brick layer
 * object or, without one, by building the whole round and leaving m_PendingEnd set.
 * UpdateBrickLayer then drives the laying to its end. A thumbnail picture taken in between waits
 * in its layout until the next BeginRound or capture stores it.
 */
#include "bricks/rounds/round_content.h"

#include "bricks/brick_catalogs.h"
#include "bricks/layers/brick_layer.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "game/game_catalogs.h"
#include "game/playfield/playfield.h"
#include "graphics/graphics_catalogs.h"
#include "objects/catalogs/general_objects.h"

// A single layout index of 0 or more wins over the round set. Null is a normal result, so callers
// must test it.
CBrickLayout* GetCurrentRoundLayout(CPlayfield& playfield) {
  if (playfield.m_SingleLayoutIndex >= 0) return GetBrickLayoutList().GetItem(playfield.m_SingleLayoutIndex);
  CRoundSet* set = GetCurrentRoundSet();
  if (!set || playfield.m_RoundSetIndex < 0) return nullptr;
  return set->GetRound(static_cast<uint32_t>(playfield.m_RoundSetIndex));
}

uint32_t CRoundContent::GetRoundCount() {
  CRoundSet* set = GetCurrentRoundSet();
  return set ? set->GetRoundCount() : 0;
}

void LoadWhatPlayUses() {
  GetBrickStyleSheetList().LoadAll();
  GetBackgroundList().LoadAll();
  GetPowerUpList().LoadAll();
  GetParticleGeneratorList().LoadAll();
  GetBrickInfoList().LoadAll();
  GetSequenceList().LoadAll();
  GetFrameList().LoadAll();
}

void CRoundContent::BeginRound(CPlayfield& playfield) {
  // Comes first, while the set and round remembered by the capture can still be matched with the
  // current set.
  StoreTakenThumbnail();
  LoadWhatPlayUses();
  PrepareEndOfLaying(playfield);
  // Looked up once and kept; while the lookup or the cast fails, m_Layer stays null and the next
  // round tries again.
  if (!m_Layer) {
    auto& objects = GetObjectList();
    const int32_t index = objects.VirtualArray_Find("Brick Layer");
    if (index >= 0) m_Layer = dynamic_cast<CBrickLayer*>(objects.GetItem(index));
  }
  // An end left over from an earlier round must not finish this one.
  m_PendingEnd = nullptr;
  CBrickLayout* layout = GetCurrentRoundLayout(playfield);
  if (m_Layer) {
    m_Layer->Start(playfield, layout);
    return;
  }
  // No layer: the round is built with every brick shown; laying ends at the
  // next update, once the round start has reset the ship.
  if (layout) layout->BuildPlayfieldForPlay(&playfield, false);
  m_PendingEnd = &playfield;
}

CString CRoundContent::GetRoundDisplayName(CPlayfield& playfield) {
  CBrickLayout* layout = GetCurrentRoundLayout(playfield);
  return layout ? layout->m_DisplayName.translation : CString();
}

void CRoundContent::CaptureThumbnail(CPlayfield& playfield, CFrameInterface& screen) {
  CBrickLayout* layout = GetCurrentRoundLayout(playfield);
  if (!layout) return;
  // A picture not stored yet (no round began since) goes first.
  StoreTakenThumbnail();
  if (!layout->TakeThumbnail(screen)) return;
  m_ThumbnailSet = GetCurrentRoundSet();
  // A negative index turns into a huge unsigned number, which the range check in
  // StoreTakenThumbnail rejects.
  m_ThumbnailRound = static_cast<uint32_t>(playfield.m_RoundSetIndex);
}

void CRoundContent::StoreTakenThumbnail() {
  CRoundSet* set = m_ThumbnailSet;
  // Cleared before the checks, so a picture is tried once only. The remembered pointer is compared
  // with the current set before it is used; in a set of 5 rounds, index 5 is refused.
  m_ThumbnailSet = nullptr;
  if (!set || set != GetCurrentRoundSet() || m_ThumbnailRound >= set->GetRoundCount()) return;
  CBrickLayout* layout = set->GetRound(m_ThumbnailRound);
  if (layout && layout->HasTakenThumbnail()) layout->StoreTakenThumbnail(set->GetRoundOwner(m_ThumbnailRound));
}

void CRoundContent::UpdateBrickLayer() {
  if (m_PendingEnd) {
    FinishPlacing();
    return;
  }
  if (m_Layer) m_Layer->Update();
}

bool CRoundContent::IsPlacingBricks() { return m_PendingEnd || (m_Layer && m_Layer->IsPlacingBricks()); }

void CRoundContent::FinishPlacing() {
  if (CPlayfield* playfield = m_PendingEnd) {
    // Cleared before EndLaying, so that IsPlacingBricks no longer reports this laying and a nested
    // call cannot end it twice.
    m_PendingEnd = nullptr;
    EndLaying(*playfield);
    return;
  }
  if (m_Layer) m_Layer->FinishNow();
}

void CRoundContent::DrawBrickLayer(CFrameInterface& target) {
  if (m_Layer) m_Layer->Draw(target);
}

int32_t CRoundContent::GetPowerUpWeightTotal(CPlayfield& playfield) {
  CBrickLayout* layout = GetCurrentRoundLayout(playfield);
  return layout ? layout->GetPowerUpWeightTotal() : 0;
}

// Without a layout the result is 0, the index that never drops.
int32_t CRoundContent::PickPowerUpByWeight(CPlayfield& playfield, int32_t value) {
  CBrickLayout* layout = GetCurrentRoundLayout(playfield);
  return layout ? layout->PickPowerUpByWeight(value) : 0;
}

float CRoundContent::GetConditionalExtraLifeChance(CPlayfield& playfield) {
  CBrickLayout* layout = GetCurrentRoundLayout(playfield);
  return layout ? static_cast<float>(layout->m_ConditionalExtraLifeChance) : 0.0f;
}

void CRoundContent::ApplyAutomaticPowerUps(CPlayfield& playfield, CSprite& ship) {
  if (CBrickLayout* layout = GetCurrentRoundLayout(playfield)) layout->ApplyAutomaticPowerUps(playfield, ship);
}
