/*
 * Turns a touched coin into held rings and works out what those rings earn. GetHitResponse hands
 * the sprite's position to the style sheet's CollectCoin, which counts the ring, records a new
 * best, empties the deferred-call queue and then tests the round bonus and the extra life. Both
 * awards are announced at once, but their rings and the life follow over time through small
 * callbacks that the queue runs against the same sheet. The counts live outside the brick: rings
 * held in the current game, rings this round in the playfield. The brick keeps only a collected
 * flag, which must be set before Destroy is called.
 */
#include "bricks/simple/brick_coin.h"

#include <cstdio>

#include "app/screen/screen_frame.h"
#include "app/screen/slide_show.h"
#include "app/sound/sound_list.h"
#include "bricks/brick_catalogs.h"
#include "bricks/brick_classes.h"
#include "bricks/rounds/round_set.h"
#include "foundation/messages/callback.h"
#include "foundation/text/localization.h"
#include "game/collision/polygon2d_property.h"
#include "game/deferred_call_queue.h"
#include "game/game_catalogs.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/powerups/power_up_text.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/overlays/string_pair_array.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/texts/text_properties.h"

namespace {

// A missing playfield counts as non-scoring, so a false answer also tells the caller that its
// pointer can be used.
bool IsNonScoring(CPlayfield* playfield) { return !playfield || playfield->IsNonScoringRound(); }

// The localized template with every placeholder replaced by the number.
CString FillTemplate(const CStringPair& text, const char* placeholder, int32_t number) {
  CString value;
  // Only the number goes through Format. The template is changed by plain text replacement, marker
  // and bracketed name together: "%d[BonusAmount] bonus rings awarded" with 5 becomes "5 bonus
  // rings awarded".
  value.Format("%d", number);
  CString filled = text.translation;
  filled.ReplaceAll(placeholder, value);
  return filled;
}

// The two lines of an award on the scoreboard: the first in font 1 for 4 s
// without blinking, the second added in font 0.
void ShowAwardLines(const CString& line1, const CString& line2) {
  CGlimmerboxDisplay* display = GetGlimmerboxDisplay();
  // Without a display the lines are dropped, and the caller's award still goes ahead.
  if (!display) return;
  display->ShowText(line1, 1, 4.0f, false);
  display->AddText(line2, 0);
}

// ---- The deferred calls ----

class CBonusCoinCountUpCall : public CCallback {
 public:
  CBonusCoinCountUpCall(CBrickStyleSheetCoin* sheet, Vector2F position) : m_Sheet(sheet), m_Position(position) {}
  void Invoke() override { m_Sheet->BonusCoinCountUp(m_Position); }

 private:
  // Not owned: the sheet must still exist when the queue makes the call.
  CBrickStyleSheetCoin* m_Sheet;
  // A copy of the coin's place, because the coin is already destroyed when later bonus rings need
  // a spot for an extra-life text.
  Vector2F m_Position;
};

// Carries no position, since taking a ring back shows no floating text. The same call is made once
// for each ring of the price.
class CRedeemCoinCountDownCall : public CCallback {
 public:
  explicit CRedeemCoinCountDownCall(CBrickStyleSheetCoin* sheet) : m_Sheet(sheet) {}
  void Invoke() override { m_Sheet->RedeemCoinCountDown(); }

 private:
  CBrickStyleSheetCoin* m_Sheet;
};

// Queued once for each life bought, behind the count-down that takes the rings back.
class CAwardExtraLifeCall : public CCallback {
 public:
  explicit CAwardExtraLifeCall(CBrickStyleSheetCoin* sheet) : m_Sheet(sheet) {}
  void Invoke() override { m_Sheet->AwardExtraLife(); }

 private:
  CBrickStyleSheetCoin* m_Sheet;
};

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetCoin

IMPLEMENT_CLASS_INFO(CBrickStyleSheetCoin, CBrickStyleSheet, 0.0f)
void CBrickStyleSheetCoin::DeclareProperties(CClassInfo& info) {
  // The arguments are half sizes: 12 by 11 gives the 24 x 22 collision rectangle, and 21 by 20 the
  // 42 x 40 grid rectangle.
  SetOutlineDefaults(info, Polygon2D::CenteredRectangle(12.0f, 11.0f), Polygon2D::CenteredRectangle(21.0f, 20.0f));

  info.AddProperty(new CItemReferenceProperty(
      "Primary Sequence", PROPERTY_FIELD(CBrickStyleSheetCoin, m_PrimarySequence), GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Pickup Sound", PROPERTY_FIELD(CBrickStyleSheetCoin, m_PickupSound),
                                              GetSoundList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Pickup Seq", PROPERTY_FIELD(CBrickStyleSheetCoin, m_PickupSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Pickup Particle Gen",
                                              PROPERTY_FIELD(CBrickStyleSheetCoin, m_PickupParticleGenerator),
                                              GetParticleGeneratorList, EDIT_EDITABLE));

  // The numeric defaults declared here repeat the member initializers in the class, so a change to
  // one needs the same change to the other.
  info.AddProperty(new CIntProperty("Got All On Level/Coins Per Level", "Coins",
                                    PROPERTY_FIELD(CBrickStyleSheetCoin, m_CoinsPerLevel), EDIT_EDITABLE, 5));
  info.AddProperty(new CIntProperty("Got All On Level/Got All Coins Bonus Coins", "Coins",
                                    PROPERTY_FIELD(CBrickStyleSheetCoin, m_BonusCoins), EDIT_EDITABLE, 5));
  info.AddProperty(new CFloatProperty("Got All On Level/Time Between Bonus Coin Count Up", "Seconds",
                                      PROPERTY_FIELD(CBrickStyleSheetCoin, m_BonusCountUpSeconds), EDIT_EDITABLE,
                                      1.0f));
  info.AddProperty(new CItemReferenceProperty("Got All On Level/Bonus Count Up Sound",
                                              PROPERTY_FIELD(CBrickStyleSheetCoin, m_BonusCountUpSound), GetSoundList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Got All On Level/Got All Coins Bonus Points", "Points",
                                    PROPERTY_FIELD(CBrickStyleSheetCoin, m_BonusPoints), EDIT_EDITABLE, 5000));
  info.AddProperty(new CLocalizableStringProperty("Got All On Level/Got All Coins On Level Message 1",
                                                  PROPERTY_FIELD(CBrickStyleSheetCoin, m_GotAllMessage1), EDIT_EDITABLE,
                                                  "All Rings Collected"));
  // The marker must match, letter for letter, the one CheckAllCoinsOnLevel searches for. A
  // translation that lacks it is shown as it stands, without the number.
  info.AddProperty(new CLocalizableStringProperty("Got All On Level/Got All Coins On Level Message 2",
                                                  PROPERTY_FIELD(CBrickStyleSheetCoin, m_GotAllMessage2), EDIT_EDITABLE,
                                                  "%d[BonusAmount] bonus rings awarded"));
  info.AddProperty(new CItemReferenceProperty("Got All On Level/Got All Coins On Level Sound",
                                              PROPERTY_FIELD(CBrickStyleSheetCoin, m_GotAllSound), GetSoundList,
                                              EDIT_EDITABLE));
  info.AddProperty(NewBrickTutorialReferenceProperty("Got All On Level/Got All Coins On Level Tutorial",
                                                     PROPERTY_FIELD(CBrickStyleSheetCoin, m_GotAllTutorial),
                                                     EDIT_EDITABLE));

  info.AddProperty(new CIntProperty("Extra Life/Coins Needed For Extra Life", "Coins",
                                    PROPERTY_FIELD(CBrickStyleSheetCoin, m_CoinsForExtraLife), EDIT_EDITABLE, 25));
  info.AddProperty(new CLocalizableStringProperty("Extra Life/Extra Life Message 1",
                                                  PROPERTY_FIELD(CBrickStyleSheetCoin, m_ExtraLifeMessage1),
                                                  EDIT_EDITABLE, "Ion Sphere"));
  // CheckExtraLife replaces this marker with the price, in both message lines.
  info.AddProperty(new CLocalizableStringProperty(
      "Extra Life/Extra Life Message 2", PROPERTY_FIELD(CBrickStyleSheetCoin, m_ExtraLifeMessage2), EDIT_EDITABLE,
      "%d[Quantity] Rings Redeemed for Additional Ion Sphere"));
  info.AddProperty(new CItemReferenceProperty("Extra Life/Extra Life Sound",
                                              PROPERTY_FIELD(CBrickStyleSheetCoin, m_ExtraLifeSound), GetSoundList,
                                              EDIT_EDITABLE));
  info.AddProperty(NewBrickTutorialReferenceProperty("Extra Life/Earned Extra Life Tutorial",
                                                     PROPERTY_FIELD(CBrickStyleSheetCoin, m_ExtraLifeTutorial),
                                                     EDIT_EDITABLE));
  info.AddProperty(new CFloatProperty("Extra Life/Time Between Redeem Coins Count Down", "Seconds",
                                      PROPERTY_FIELD(CBrickStyleSheetCoin, m_RedeemSeconds), EDIT_EDITABLE, 1.0f));
  info.AddProperty(new CItemReferenceProperty("Extra Life/Redeem Coins Count Down Sound",
                                              PROPERTY_FIELD(CBrickStyleSheetCoin, m_RedeemSound), GetSoundList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Extra Life/Received Extra Life Sound",
                                              PROPERTY_FIELD(CBrickStyleSheetCoin, m_ReceivedExtraLifeSound),
                                              GetSoundList, EDIT_EDITABLE));
}

CClassInfo* CBrickStyleSheetCoin::GetBrickClass() const { return CBrickCoin::SGetClassInfo(); }

// The order of the steps matters: the ring is counted first, then the round's best is recorded,
// then old deferred calls are settled, and only then are the awards weighed against the new
// counts.
void CBrickStyleSheetCoin::CollectCoin(Vector2F position) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (IsNonScoring(playfield)) return;
  CGameShell& shell = GetGameShell();
  GameInProgressStats& game = shell.GetCurrentGame();

  CountOneMore(game.coinsCollected);
  shell.StartRingsAnimation();
  // Counts touched coins only. Bonus rings raise the held count but not this one, so they can
  // neither trigger the round bonus again nor improve the round's best.
  playfield->m_RingsThisRound += 1;

  const int32_t round = playfield->m_RoundSetIndex;
  const int32_t rings = static_cast<int32_t>(playfield->m_RingsThisRound);
  // A record is written only for a real round index and only when the best is beaten. With a best
  // of 3, the first three rings of a replay record nothing, and the fourth records 4.
  if (!game.usedCheat && round >= 0 && rings > shell.GetRingsFound(round)) {
    // Must come before the completion test, which reads the bests and would otherwise miss the
    // ring just found.
    shell.RecordRingsFound(round, rings);
    // The win screen waits for the player inside this call, so the flush and the award checks
    // below happen after it closes.
    if (IsRingGameComplete()) ShowRingGameCompleted();
  }
  shell.StartRingsThisRoundAnimation();

  // What earlier coins left pending happens now, before this ring is
  // weighed: the rings of a running redemption are taken back first, so
  // they can never pay for a second life.
  GetDeferredCallQueue().FlushAll();
  // The bonus only queues its rings, so the extra-life test that follows does not see them yet. At
  // the default price, 24 held rings plus this one make 25 and buy a life.
  CheckAllCoinsOnLevel(position);
  CheckExtraLife(position);
}

void CBrickStyleSheetCoin::CheckAllCoinsOnLevel(Vector2F position) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  // Equality, not "at least", makes the bonus a single event: with 5 per level the fifth ring pays
  // and a sixth does not. The widening to 64 bits keeps the comparison with the signed setting
  // exact.
  if (!playfield || static_cast<int64_t>(playfield->m_RingsThisRound) != m_CoinsPerLevel) return;

  // Built once because it serves twice, as the second scoreboard line and as the floating text at
  // the coin.
  const CString line2 = FillTemplate(m_GotAllMessage2, "%d[BonusAmount]", m_BonusCoins);
  ShowAwardLines(FillTemplate(m_GotAllMessage1, "%d[BonusAmount]", m_BonusCoins), line2);
  GetSoundList().PlayByIndex(m_GotAllSound);
  // The test is repeated here because this method is public and can be reached without
  // CollectCoin's own check.
  if (!IsNonScoring(playfield)) ShowBrickTutorialPage(m_GotAllTutorial, false);
  // With the defaults this makes five calls one second apart. They are queued after CollectCoin's
  // flush, so this ring does not cash them in at once; the next scoring coin does, if any are
  // still pending.
  GetDeferredCallQueue().Add(new CBonusCoinCountUpCall(this, position), m_BonusCountUpSeconds, m_BonusCoins);
  // The points are paid in full now; only the bonus rings are spread over time.
  playfield->AddScore(m_BonusPoints);
  SpawnPowerUpText(position, line2);
}

void CBrickStyleSheetCoin::CheckExtraLife(Vector2F position) {
  const GameInProgressStats& game = GetGameShell().GetCurrentGame();
  // "At least" is needed here because the held count carries over from earlier coins and may
  // already be above the price.
  if (static_cast<int64_t>(game.coinsCollected) < m_CoinsForExtraLife) return;

  const CString line2 = FillTemplate(m_ExtraLifeMessage2, "%d[Quantity]", m_CoinsForExtraLife);
  ShowAwardLines(FillTemplate(m_ExtraLifeMessage1, "%d[Quantity]", m_CoinsForExtraLife), line2);
  GetSoundList().PlayByIndex(m_ExtraLifeSound);
  if (!IsNonScoring(CPlayfield::GetInstance())) ShowBrickTutorialPage(m_ExtraLifeTutorial, false);
  CDeferredCallQueue& queue = GetDeferredCallQueue();
  // No ring is deducted at this point. With the defaults, 25 calls one second apart take the price
  // back, and the life is due at (25 + 2) * 1.0 = 27 seconds. A scoring coin touched sooner
  // flushes both, so the life then arrives early.
  queue.Add(new CRedeemCoinCountDownCall(this), m_RedeemSeconds, m_CoinsForExtraLife);
  // The life comes two intervals after the last ring is taken back.
  queue.Add(new CAwardExtraLifeCall(this), static_cast<float>(m_CoinsForExtraLife + 2) * m_RedeemSeconds, 1);
  SpawnPowerUpText(position, line2);
}

void CBrickStyleSheetCoin::BonusCoinCountUp(Vector2F position) {
  CGameShell& shell = GetGameShell();
  CountOneMore(shell.GetCurrentGame().coinsCollected);
  shell.StartRingsAnimation();
  GetSoundList().PlayByIndex(m_BonusCountUpSound);
  // Each bonus ring can complete the price by itself: with 23 rings held and a price of 25, the
  // second bonus ring buys the life.
  CheckExtraLife(position);
}

void CBrickStyleSheetCoin::RedeemCoinCountDown() {
  CGameShell& shell = GetGameShell();
  GameInProgressStats& game = shell.GetCurrentGame();
  // Stops the count from going below zero. A call that finds no ring left also plays no sound and
  // starts no animation.
  if (game.coinsCollected == 0) return;
  game.coinsCollected -= 1;
  shell.StartRingsAnimation();
  GetSoundList().PlayByIndex(m_RedeemSound);
}

void CBrickStyleSheetCoin::AwardExtraLife() {
  GetSoundList().PlayByIndex(m_ReceivedExtraLifeSound);
  // The sound plays even when no playfield is left; the life needs one to be added to.
  if (CPlayfield* playfield = CPlayfield::GetInstance()) playfield->AddLife();
}

// Runs from start to end inside the collecting of a coin. The pause window is opened first, ahead
// of the sound, the picture and the long wait.
void CBrickStyleSheetCoin::ShowRingGameCompleted() {
  CGameShell& shell = GetGameShell();
  shell.OpenPauseWindow();
  GetSoundList().PlayByName("Completed Ring Game.wav");

  const bool standard = IsStandardRoundSet();
  const char* frameName = standard ? "Completed Ring Game" : "Splash";
  const char* overlayName = standard ? "Completed Ring Game" : "Completed Ring Generic";
  CFrameCatalog& frames = GetFrameList();
  const int32_t frameIndex = frames.VirtualArray_Find(frameName);
  // A negative index means the name was not found. The frame is required and its absence ends the
  // method, with the pause window already open and the sound already started; a missing overlay is
  // passed on as null.
  CFrame* frame = frameIndex >= 0 ? frames.GetItem(frameIndex) : nullptr;
  if (!frame) {
    std::fprintf(stderr, "Ring game completed: the \"Frames\" catalog has no frame \"%s\"\n", frameName);
    return;
  }
  CFrameOverlayCatalog& overlays = GetFrameOverlayList();
  const int32_t overlayIndex = overlays.VirtualArray_Find(overlayName);
  CFrameOverlayOptions* overlay = overlayIndex >= 0 ? overlays.GetItem(overlayIndex) : nullptr;

  // The texts stay empty without a playfield. They and the slide show are locals of this method,
  // which does not return until the wait is over.
  CStringPairArray texts;
  if (CPlayfield* playfield = CPlayfield::GetInstance()) playfield->FillGameSummaryTexts(texts);
  CSlideShow show;
  show.m_SlideTime = kWinScreenSeconds;
  show.ShowFrame(frame, overlay, &texts);

  // The screenshot is taken of the picture on the screen.
  CScreenFrame* screen = GetScreenFrame();
  CFrame* update = shell.GetScreenUpdateFrame();
  if (screen && update) {
    // The pixels are copied between Lock and Unlock, and before SaveScreenshot.
    screen->Lock();
    update->CopyPixelsAt(*screen, 0, 0);
    screen->Unlock();
  }
  shell.SaveScreenshot(kWinScreenPattern, nullptr);
  // The wait comes last, so the screenshot is already saved when the player dismisses the picture.
  show.WaitForSlideTime();
}

bool IsRingGameComplete() {
  CRoundSet* set = GetCurrentRoundSet();
  if (!set) return false;
  CGameShell& shell = GetGameShell();
  const uint32_t count = set->GetRoundCount();
  // Starting at 1 leaves out a first round that has no rings and could never pass the test. One
  // round without all its rings settles the answer as false; with no rounds to test it is true.
  for (uint32_t i = set->FirstRoundHasNoRings() ? 1 : 0; i < count; ++i) {
    if (!shell.AllRingsFound(static_cast<int32_t>(i))) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// CBrickCoin

IMPLEMENT_CLASS_INFO(CBrickCoin, CBrickBase, 0.0f)
void CBrickCoin::DeclareProperties(CClassInfo&) {}

CString CBrickCoin::GetTypeDisplayName() { return GetGameplayText(GameplayText::kCoinName); }
CClassInfo* CBrickCoin::GetStyleSheetClass() { return CBrickStyleSheetCoin::SGetClassInfo(); }

CBrickStyleSheetCoin* CBrickCoin::GetCoinStyleSheet() const {
  // Null when the sheet is missing or belongs to another brick class; the callers check for it.
  return dynamic_cast<CBrickStyleSheetCoin*>(GetStyleSheet());
}

void CBrickCoin::InitAppearance() {
  CBrickStyleSheetCoin* sheet = GetCoinStyleSheet();
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  // Without a coin sheet or a layered sprite the coin gets no layer, and Animate then has nothing
  // to advance.
  if (!sheet || !sprite) return;
  SpriteLayer* layer = sprite->AddLayer(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  // Coins of one style would otherwise spin in step.
  if (layer) layer->cursor.SetRandomPosition();
}

void CBrickCoin::Animate() {
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  if (!sprite) return;
  if (SpriteLayer* layer = sprite->GetLayer(0)) layer->cursor.AdvanceLooping();
}

int32_t CBrickCoin::GetHitResponse(CHitterOfBricks*, Vector2F) {
  // A second touch in the same pass must not count the ring again.
  if (m_Collected) return kHitNothing;
  CSprite* sprite = GetSprite();
  CBrickStyleSheetCoin* sheet = GetCoinStyleSheet();
  if (sprite && sheet) {
    // The position is read while the coin still has its sprite, before Destroy. The pickup sound
    // and effects follow the ring rules, so they also come after a win screen if this ring opens
    // one.
    sheet->CollectCoin(sprite->m_Position);
    PlayGameSound(sheet->m_PickupSound);
    if (CPlayfield* playfield = CPlayfield::GetInstance()) {
      // Index 0, the default, means no effect here, and the looked-up sequence is tested as well.
      // The particle generator below follows the same rule.
      if (sheet->m_PickupSequence > 0) {
        if (CSequence* sequence = GetSequenceList().GetItem(sheet->m_PickupSequence))
          playfield->SpawnEffectAtSprite(*sprite, sequence);
      }
      if (sheet->m_PickupParticleGenerator > 0) {
        if (const CParticleGeneratorInfo* generator =
                GetParticleGeneratorList().GetItem(sheet->m_PickupParticleGenerator))
          playfield->SpawnParticlesAtSprite(*sprite, *generator, nullptr);
      }
    }
  }
  // Must be set before Destroy, because OnDestroyed refuses while it is 0 and the coin would stay.
  // It is set even when the sprite or sheet was missing, so such a coin goes away without counting
  // a ring.
  m_Collected = 1;
  Destroy(CBrickDestroyInfo());
  return kHitDestroy;
}

// The flag is the only thing consulted. A blast finds it 0 and is refused, while the Destroy call
// in GetHitResponse finds it 1 and is accepted.
int32_t CBrickCoin::OnDestroyed(CBrickDestroyInfo&) { return m_Collected ? kDestroyedAccepted : kDestroyedRefused; }
