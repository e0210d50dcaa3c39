/*
 * Gives a brick its life on a sprite: attaching, the tick, hits, destruction and being pushed
 * about. AttachToSprite ties brick and sprite together, and Update then runs the plug-ins, the
 * animation, the push velocity and the destroy countdown. A hit passes through OnHit and
 * GetHitResponse to Destroy, where OnDestroyed may refuse; an accepted destruction only kills the
 * sprite, so list walks can go on. Impulses gather in m_PushVelocity, which ApplyVelocity turns
 * into moves that may push further bricks. Shape, score and tutorial pages come from a style sheet
 * found by index in a shared library.
 */
#include "bricks/base/brick_base.h"

#include <algorithm>
#include <cmath>

#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_catalogs.h"
#include "bricks/scripts/named_object_table.h"
#include "foundation/archives/zip.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"
#include "game/collision/polygon2d_property.h"
#include "game/gameplay_context.h"
#include "game/playfield/game_shell.h"
#include "game/playfield/playfield.h"
#include "game/sprites/behaviours/hitter_of_bricks.h"
#include "game/sprites/sprite.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame_interface.h"
#include "graphics/frame/rect.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/text_properties.h"

namespace {

bool IsNonScoringRound() {
  // Without a playfield the round counts as non-scoring, so hits and destructions then bring no
  // score, no count and no tutorial page.
  CPlayfield* playfield = CPlayfield::GetInstance();
  return !playfield || playfield->IsNonScoringRound();
}

// The live brick of a sprite of the brick list, or null.
CBrickBase* LiveBrick(CSprite* sprite) {
  CBrickBase* brick = GetBrickOfSprite(sprite);
  if (!brick || !brick->GetSprite() || brick->GetSprite()->IsDead()) return nullptr;
  return brick;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and properties

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickBase, CSpriteAI, 0.0f)
void CBrickBase::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("Name", PROPERTY_FIELD(CBrickBase, m_BrickName), EDIT_EDITABLE));
  auto* spawned =
      new CByteProperty("Spawned by Brick Layer", PROPERTY_FIELD(CBrickBase, m_SpawnedByBrickLayer), EDIT_EDITABLE, 1);
  spawned->SetOmitDefault(true);
  info.AddProperty(spawned);
  info.AddProperty(
      new CFloatPointProperty("Debug/Brick Position", PROPERTY_FIELD(CBrickBase, m_Position), EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Debug/Style Sheet", PROPERTY_FIELD(CBrickBase, m_StyleSheetIndex),
                                              GetBrickStyleSheetList, EDIT_EDITABLE));
  auto* plugIns = new CEmbeddedObjectProperty("PlugIns", PROPERTY_FIELD(CBrickBase, m_PlugIns),
                                              CBrickPlugInSimultaneous::SGetClassInfo(), EDIT_EDITABLE);
  plugIns->SetOmitDefault(true);
  info.AddProperty(plugIns);
}

// Creating or deleting any brick empties the whole table, so no entry made earlier outlives a
// change in the set of bricks.
CBrickBase::CBrickBase() { GetNamedObjectTable().Clear(); }

CBrickBase::~CBrickBase() { GetNamedObjectTable().Clear(); }

// ---------------------------------------------------------------------------
// CSpriteAI

void CBrickBase::Update(CSprite* sprite, int32_t reserved) {
  m_Sprite = sprite;
  // The plug-ins start on the first tick rather than on attaching. AttachToSprite does not reset
  // the flag, so attaching again does not start them a second time.
  if (!m_PlugInsStarted) {
    m_PlugIns.Start(&sprite);
    m_PlugInsStarted = 1;
  }

  CPlayfield* playfield = CPlayfield::GetInstance();
  const bool placing = playfield && playfield->IsPlacingBricks();
  const bool won = playfield && playfield->m_RoundWon;
  // While bricks are being placed or once the round is won, only the plug-ins and the unhiding
  // below stand still; animation, pushes, the countdown and the rest of the behaviour chain carry
  // on.
  if (!placing && !won) {
    CBrickPlugInUpdateInfo info;
    m_PlugIns.Update(info);
    // A brick whose flag is 0 is shown on its first tick outside placing. Setting the flag makes
    // this happen once, so a plug-in that hides the brick later is not overruled.
    if (!m_SpawnedByBrickLayer) {
      m_SpawnedByBrickLayer = 1;
      if (sprite) sprite->SetVisible(true);
    }
    bool stop = false;
    m_PlugIns.AfterUpdate(&stop);
    // A plug-in replaced or removed this brick: it may be deleted already.
    if (stop) return;
  }

  Animate();
  ApplyVelocity(m_PushVelocity);
  // A countdown of 6 destroys the brick on the sixth update, and 0 means that none is running. The
  // base OnDelayedDestroy only flags the sprite dead, so the next behaviour can still be updated
  // afterwards.
  if (m_DestroyCountdown > 0 && --m_DestroyCountdown == 0) OnDelayedDestroy();
  if (CSpriteAI* next = GetNext()) next->Update(sprite, reserved);
}

void CBrickBase::DrawAfter(CSprite*, CFrameInterface& target) { m_PlugIns.Draw(target); }

Polygon2D* CBrickBase::GetCollisionPolygon(CSprite*) {
  CBrickStyleSheet* sheet = GetStyleSheet();
  return sheet ? &sheet->m_CollisionPoly : nullptr;
}

// ---------------------------------------------------------------------------
// Brick operations: the base behaviour

void CBrickBase::OnAcidTouch(AcidTouchRecord&) {}

void CBrickBase::OnTouchedByShip(CSprite*) {
  // The destruction is put off to the brick's next update instead of happening inside the touch.
  // The 1 replaces a longer countdown that is already running.
  if (IsDestroyedByShip() && !IsIndestructible()) m_DestroyCountdown = 1;
}

void CBrickBase::Reserved1(void*) {}

void CBrickBase::SendMessageToPlugIns(CMessage& message) { m_PlugIns.OnMessage(message); }

void CBrickBase::DrawInEditor(BrickEditorDrawContext& context) {
  // The plug-ins draw before the check below, so they get their turn even when the context has no
  // target or sprite.
  DrawPlugInsInEditor(context);
  if (!context.target || !context.sprite) return;
  const Vector2F at = context.sprite->m_Position;
  if (Polygon2D* grid = GetGridPolygon()) {
    const Color color = context.highlighted ? Color(0, 255, 0, 255) : Color(0, 128, 0, 255);
    grid->Draw(*context.target, at.x, at.y, &color, false);
  }
  if (context.highlighted) {
    if (Polygon2D* collision = GetCollisionPolygon(context.sprite)) {
      const Color color(155, 0, 0, 255);
      collision->Draw(*context.target, at.x, at.y, &color, false);
    }
  }
}

CString CBrickBase::GetDefaultNameStem() { return CString("Brick"); }

void CBrickBase::OnRoundLaid() {}

// The polygons belong to the style sheet, so the new shape applies to every brick that uses the
// same sheet. The grid polygon is the same outline, inset by 0.5.
void CBrickBase::SetCollisionPolygon(const Polygon2D& polygon) {
  CBrickStyleSheet* sheet = GetStyleSheet();
  if (!sheet) return;
  sheet->m_CollisionPoly.CopyPoints(polygon);
  sheet->m_GridPolygon.CopyPoints(polygon);
  sheet->m_GridPolygon.Inset(0.5f);
}

Polygon2D* CBrickBase::GetGridPolygon() {
  CBrickStyleSheet* sheet = GetStyleSheet();
  return sheet ? &sheet->m_GridPolygon : nullptr;
}

bool CBrickBase::IsIndestructible() { return false; }
bool CBrickBase::IsPlacedAtOnce() { return false; }
bool CBrickBase::CanBeChanged() { return false; }
bool CBrickBase::CanBallPassThrough(CHitterOfBricks&) { return false; }
bool CBrickBase::CanBeMovedByPlugIns() { return true; }
bool CBrickBase::IsDestroyedByShip() { return false; }
bool CBrickBase::IsOptional() { return false; }
bool CBrickBase::CanBeTargeted(Vector2F) { return true; }
void CBrickBase::InitAppearance() {}
void CBrickBase::Animate() {}
int32_t CBrickBase::GetHitResponse(CHitterOfBricks*, Vector2F) { return kHitDestroy; }
bool CBrickBase::TakesPartInPushing() { return true; }
void CBrickBase::OnPushed(CBrickBase*, Vector2F, bool) {}

// A hard push moves the other brick at once by the full result and lets the mover keep its way. A
// soft push shrinks the result in place, so each further brick slows the mover more: a motion of
// 10 against two bricks gives impulses of 6 and 3.6, and the mover advances 3.6.
void CBrickBase::Push(CBrickBase* other, Vector2F& result, bool hard) {
  if (!other) return;
  if (hard) {
    other->MoveWithCollision(result, hard, true, nullptr);
  } else {
    result = result * 0.6f;
    other->ApplyImpulse(result);
  }
}

// True tells MoveWithCollision to cancel the motion. A hard move over the edge destroys the brick
// as well, which the caller has to check for.
bool CBrickBase::OnOutOfBounds(bool hard) {
  if (hard) Destroy(CBrickDestroyInfo{});
  return true;
}

void CBrickBase::ApplyVelocity(Vector2F& velocity) {
  // Damping comes before the move, so a velocity of 10 moves the brick by 7, then 4.9, then 3.43,
  // about 23 in all if nothing blocks it. Below a length of 0.01 it is set to zero; damping alone
  // would let it creep on.
  velocity = velocity * 0.7f;
  if (velocity.x * velocity.x + velocity.y * velocity.y <= 0.0001f) {
    velocity = Vector2F{0.0f, 0.0f};
    return;
  }
  MoveWithCollision(velocity, false, true, nullptr);
}

void CBrickBase::OnDelayedDestroy() { Destroy(CBrickDestroyInfo{}); }

int32_t CBrickBase::Reserved2() { return 0; }

int32_t CBrickBase::OnDestroyed(CBrickDestroyInfo&) { return kDestroyedAccepted; }

// ---------------------------------------------------------------------------
// Attach and style

void CBrickBase::AttachToSprite(CSprite* sprite) {
  // Joining a chain the brick is already part of would link it to itself
  // (the sprite would then never finish walking or deleting its chain), and
  // a second appearance would stack its image layers twice.
  if (sprite) {
    for (CSpriteAI* behaviour = sprite->GetAI(); behaviour; behaviour = behaviour->GetNext())
      if (behaviour == this) return;
  }
  // Pushes, the move guard and a countdown from an earlier sprite must not carry over to the new
  // one.
  m_PushVelocity = Vector2F{0.0f, 0.0f};
  m_MoveGuard = 0;
  m_DestroyCountdown = 0;
  m_Sprite = sprite;
  if (sprite) {
    // The sprite gets no motion of its own; the brick moves it by setting its position.
    sprite->SetAccelerationFromAngle(0.0f, 0.0f);
    sprite->m_Velocity = Vector2F{0.0f, 0.0f};
    sprite->SetPosition(GetCenter());
    sprite->AttachAI(this);
  }
  // The appearance needs m_Sprite and so comes after the attachment. It also runs when the sprite
  // is null, so overrides have to cope with that.
  InitAppearance();
  m_PlugIns.SetOwner(this);
}

// Moves change the sprite's position and not m_Position, so this stays the centre of the place
// where the brick was laid.
Vector2F CBrickBase::GetCenter() const { return m_Position + kCenterOffset; }

CBrickStyleSheet* CBrickBase::GetStyleSheet() const {
  // Null comes back only for an empty library. With 8 sheets, an index of -1 or 8 gives item 0.
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  const uint32_t count = library.GetCount();
  if (count == 0) return nullptr;
  // A binary read stores -1 for a sheet it could not find; past the end is
  // item 0 as well.
  int32_t index = m_StyleSheetIndex;
  if (index < 0 || static_cast<uint32_t>(index) >= count) index = 0;
  return library.GetItem(index);
}

bool CBrickBase::AcceptsStyleSheet(const CBrickStyleSheet* sheet) {
  // A sheet of a class derived from the accepted one passes too; a null sheet or a null class is
  // refused.
  CClassInfo* accepted = GetStyleSheetClass();
  return sheet && accepted && sheet->IsKindOf(accepted);
}

bool CBrickBase::SetStyleSheet(int32_t index) {
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  // Unlike GetStyleSheet, this refuses an index out of range instead of falling back to item 0,
  // and a refusal keeps the old index. Success stores the index only; the image is not refreshed
  // here.
  if (index < 0 || static_cast<uint32_t>(index) >= library.GetCount()) return false;
  if (!AcceptsStyleSheet(library.GetItem(index))) return false;
  m_StyleSheetIndex = index;
  return true;
}

// ---------------------------------------------------------------------------
// Hits and destruction

bool CBrickBase::OnHit(CHitterOfBricks* hitter, Vector2F contactNormal) {
  // The plug-ins hear of the hit before the response is known, so they also get hits that leave
  // the brick unharmed.
  CBrickHitByBallOrShotMessage message(hitter);
  m_PlugIns.OnMessage(message);
  const int32_t response = GetHitResponse(hitter, contactNormal);
  if (!IsNonScoringRound()) {
    if (CBrickStyleSheet* sheet = GetStyleSheet()) ShowBrickTutorialPage(sheet->m_HitTutorial, false);
  }
  if (response == kHitDestroy) {
    CBrickDestroyInfo info;
    info.cause = hitter;
    Destroy(info);
    return true;
  }
  return response == kHitDamaged;
}

bool CBrickBase::Destroy(const CBrickDestroyInfo& info) {
  // OnDestroyed can lead back to this brick, for example through a blast that sets off its
  // neighbours. The mark ends that recursion, and the nested call reports success. An unattached
  // brick counts as destroyed and also returns here.
  if (IsDestroyed() || m_DestroyInProgress) return true;

  // OnDestroyed takes the record by a reference it may write to, so the caller's info is copied.
  CBrickDestroyInfo record = info;
  m_DestroyInProgress = 1;
  const int32_t result = OnDestroyed(record);
  m_DestroyInProgress = 0;
  if (result == kDestroyedRefused) return false;

  // Only an accepted destruction reaches the plug-ins: a refused one must
  // not fire destroyed triggers.
  CMessage destroyed(GetBrickDestroyedMessageType());
  m_PlugIns.OnMessage(destroyed);

  if (!IsNonScoringRound()) {
    CBrickStyleSheet* sheet = GetStyleSheet();
    if (CPlayfield* playfield = CPlayfield::GetInstance(); playfield && sheet) playfield->AddScore(sheet->m_Score);
    CountOneMore(GetGameShell().GetCurrentGame().bricksDestroyed);
    if (sheet) ShowBrickTutorialPage(sheet->m_DestroyedTutorial, false);
  }
  // The kill comes last, so OnDestroyed and the plug-ins still find a live sprite to work with.
  if (m_Sprite) m_Sprite->Kill();
  return true;
}

// Uses the same guard and the same OnDestroyed as Destroy, but sends the plug-ins no message and
// adds no score or count.
bool CBrickBase::DestroyWithBlast(float power, float delaySeconds) {
  if (IsDestroyed() || m_DestroyInProgress) return true;
  CBrickDestroyInfo record;
  m_DestroyInProgress = 1;
  const int32_t result = OnDestroyed(record);
  m_DestroyInProgress = 0;
  if (result == kDestroyedRefused) return false;
  // The brick is dead before its blast starts, so the walk over the area passes it by. A power of
  // 1 gives radii of 40 and 24, and 2.5 gives 100 and 60; a brick that made its own blast gets no
  // second one.
  m_Sprite->Kill();
  if (result != kDestroyedMakesOwnBlast) ExplodeBricksInArea(m_Sprite, power * 40.0f, power * 24.0f, delaySeconds);
  return true;
}

void CBrickBase::DestroyAfterDelay(float seconds) {
  if (IsIndestructible()) return;
  // The latest call wins, even when it is later than the running countdown: a brick with 3 ticks
  // left that is given 0.5 s waits 30 ticks.
  m_DestroyCountdown = DestroyDelayTicks(seconds);
}

void CBrickBase::ExplodeBricksAround(float radiusX, float radiusY, float delaySeconds) {
  ExplodeBricksInArea(m_Sprite, radiusX, radiusY, delaySeconds);
}

bool CBrickBase::IsDestroyed() { return !m_Sprite || m_Sprite->IsDead(); }

// ---------------------------------------------------------------------------
// Movement

void CBrickBase::MoveWithCollision(Vector2F motion, bool hard, bool check, bool* movedInFull) {
  // Set first, so the early returns below report a full move as well; only a shortened result at
  // the end turns it to false.
  if (movedInFull) *movedInFull = true;
  // A pushed brick may push back at this one while it is still moving. The guard turns that nested
  // call into nothing, so two touching bricks cannot recurse without end; each way out has to
  // clear it again.
  if (m_MoveGuard) return;
  m_MoveGuard = 1;
  CSprite* sprite = m_Sprite;
  if (!sprite) {
    m_MoveGuard = 0;
    return;
  }
  const Vector2F old = sprite->m_Position;
  // The sprite goes the full way first, so that the edges and the other bricks are tested at the
  // new place. The end of the method pulls it back if the result was shortened.
  sprite->SetPosition(old + motion);
  if (!check) {
    m_MoveGuard = 0;
    return;
  }

  Vector2F result = motion;
  if (Polygon2D* polygon = GetCollisionPolygon(sprite)) {
    Rect bounds;
    polygon->GetBoundsAt(sprite->m_Position, &bounds);
    // It is enough for one side of the collision polygon's bounds to stick out of the area.
    if (bounds.right > kAreaRight || bounds.left < kAreaLeft || bounds.top < kAreaTop || bounds.bottom > kAreaBottom) {
      if (OnOutOfBounds(hard)) result = Vector2F{0.0f, 0.0f};
      // The brick may have been destroyed by its own out-of-bounds rule;
      // the dead sprite stays where it is until its list deletes it.
      if (IsDestroyed()) {
        m_MoveGuard = 0;
        return;
      }
    }
  }

  CPlayfield* playfield = CPlayfield::GetInstance();
  if (TakesPartInPushing() && playfield) {
    for (CSprite* other = playfield->m_BrickList.GetHead(); other; other = other->m_Next) {
      if (other == sprite) continue;
      CBrickBase* brick = LiveBrick(other);
      if (!brick || !brick->TakesPartInPushing()) continue;
      const Vector2F toOther = other->m_Position - old;
      // A negative dot product means that the other brick lies behind the motion. For a motion of
      // (5, 0) and a brick at (-10, 3) from the old position it is -50, so the brick is left alone
      // and this one can move away from it. Exactly sideways gives 0 and still counts.
      if (toOther.x * motion.x + toOther.y * motion.y < 0.0f) continue;
      Polygon2D* mine = GetCollisionPolygon(sprite);
      Polygon2D* theirs = brick->GetCollisionPolygon(other);
      if (!mine || !theirs || !mine->Overlaps(sprite->m_Position, *theirs, other->m_Position)) continue;
      // The other brick is told of the whole motion, not the shortened result, before it is
      // pushed. Its reaction may destroy either brick, as an exploder goes off on a hard push, so
      // both are checked before Push.
      brick->OnPushed(this, motion, hard);
      if (IsDestroyed()) {
        m_MoveGuard = 0;
        return;
      }
      if (brick->IsDestroyed()) continue;
      Push(brick, result, hard);
      if (IsDestroyed()) {
        m_MoveGuard = 0;
        return;
      }
    }
  }

  // Only a cancelled or shortened motion needs a second placement, measured from the old position
  // and not from the trial one.
  if (result.x != motion.x || result.y != motion.y) {
    sprite->SetPosition(old + result);
    if (movedInFull) *movedInFull = false;
  }
  m_MoveGuard = 0;
}

void CBrickBase::MoveCenterTo(Vector2F point, bool hard, bool check, bool* movedInFull) {
  if (!m_Sprite) {
    if (movedInFull) *movedInFull = true;
    return;
  }
  // The motion is taken from the sprite's current position, so earlier pushes are accounted for.
  // With the check on, edges and neighbours may stop the brick short of the point.
  MoveWithCollision(point - m_Sprite->m_Position, hard, check, movedInFull);
}

namespace {

// One axis of an impulse: the same direction keeps the stronger push, the
// opposite direction adds.
float CombineImpulse(float current, float impulse) {
  // 5 with 3 stays 5, and 5 with -3 gives 2. Zero counts as positive, so a brick at rest hit by -4
  // takes the adding branch and gets the full -4.
  const bool currentNegative = current < 0.0f;
  const bool impulseNegative = impulse < 0.0f;
  if (currentNegative == impulseNegative) {
    const float magnitude = std::max(std::fabs(current), std::fabs(impulse));
    return currentNegative ? -magnitude : magnitude;
  }
  return current + impulse;
}

}  // namespace

void CBrickBase::ApplyImpulse(Vector2F impulse) {
  // The axes are combined separately: (3, 0) followed by (0, 4) gives (3, 4), which is faster than
  // either push alone.
  m_PushVelocity.x = CombineImpulse(m_PushVelocity.x, impulse.x);
  m_PushVelocity.y = CombineImpulse(m_PushVelocity.y, impulse.y);
}

// ---------------------------------------------------------------------------
// Plug-ins and identity

void CBrickBase::DrawPlugInsInEditor(BrickEditorDrawContext& context) {
  // Setting the owner here as well lets the plug-ins draw for a brick that AttachToSprite has not
  // prepared.
  m_PlugIns.SetOwner(this);
  m_PlugIns.DrawInEditor(context);
}

void CBrickBase::ReplacePlugIns(CBrickPlugIn* plugIn) { m_PlugIns.SetPlugIn(plugIn); }

uint32_t CBrickBase::AddToCrc(uint32_t crc) const {
  // The checksum covers the raw bytes of the laid position and the stored sheet index, so moving
  // the sprite does not alter it. The index goes in as stored, even where GetStyleSheet would fall
  // back to item 0.
  crc = Crc32Update(crc, &m_Position.x, sizeof(float));
  crc = Crc32Update(crc, &m_Position.y, sizeof(float));
  return Crc32Update(crc, &m_StyleSheetIndex, sizeof(int32_t));
}

// ---------------------------------------------------------------------------
// Brick services

CBrickBase* GetBrickOfSprite(CSprite* sprite) { return sprite ? dynamic_cast<CBrickBase*>(sprite->GetAI()) : nullptr; }

uint32_t DestroyDelayTicks(float seconds) {
  // Fractions of a tick are dropped, but the result is at least 1, since a countdown of 0 would
  // never fire: 0.1 s gives 6 ticks, and 0.01 s gives 0.6 and so 1.
  const float ticks = seconds * 60.0f;
  // Negative, huge and non-numeric delays all end at the cap.
  if (!(ticks >= 0.0f) || ticks > static_cast<float>(CBrickBase::kMaxDestroyDelayTicks))
    return CBrickBase::kMaxDestroyDelayTicks;
  const auto whole = static_cast<uint32_t>(ticks);
  return whole == 0 ? 1u : whole;
}

void ExplodeBricksInArea(CSprite* center, float radiusX, float radiusY, float delaySeconds) {
  CPlayfield* playfield = CPlayfield::GetInstance();
  // A Y radius of 0 has to leave here, because the stretch below divides by it.
  if (!center || !playfield || radiusY == 0.0f) return;
  const Vector2F at = center->m_Position;
  const float stretch = radiusX / radiusY;
  // Destroying a brick may add sprites behind it (factories, effects) but
  // deletes none before the list's next update pass, so walking on is safe.
  for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
    CBrickBase* brick = LiveBrick(sprite);
    if (!brick || brick->IsBeingDestroyed()) continue;
    const float dx = at.x - sprite->m_Position.x;
    // Stretching Y turns the ellipse into a circle of the X radius. With radii 60 and 36 the
    // factor is 5/3: a brick 30 across and 30 down gives 900 + 2500 = 3400, within 3600, while 40
    // across and 30 down gives 4100 and is missed.
    const float dy = stretch * (at.y - sprite->m_Position.y);
    if (dx * dx + dy * dy > radiusX * radiusX) continue;
    // A delay of exactly 0 destroys within this call, so chains nest, and an indestructible brick
    // is left to its own OnDestroyed. Any other delay goes through the countdown, which skips
    // indestructible bricks.
    if (delaySeconds == 0.0f)
      brick->Destroy(CBrickDestroyInfo{});
    else
      brick->DestroyAfterDelay(delaySeconds);
  }
}

void DrawArrow(CFrameInterface& target, Vector2F start, Vector2F direction, const Color& color) {
  const Vector2F tip = start + direction;
  target.DrawLineF(start.x, start.y, tip.x, tip.y, &color);
  float sine = 0.0f;
  float cosine = 0.0f;
  FastSinCos(FastAtan2(direction.y, direction.x), &sine, &cosine);
  // The two head strokes run 5 back along the shaft and 5 to either side. For an arrow pointing
  // right they end at (-5, 5) and (-5, -5) from the tip, whatever the arrow's length.
  target.DrawLineF(tip.x, tip.y, tip.x - 5.0f * cosine - 5.0f * sine, tip.y - 5.0f * sine + 5.0f * cosine, &color);
  target.DrawLineF(tip.x, tip.y, tip.x - 5.0f * cosine + 5.0f * sine, tip.y - 5.0f * sine - 5.0f * cosine, &color);
}

// The hook belongs to the current gameplay context, so it has to be set for each context that
// should show pages. With a null hook, page requests do nothing.
void SetBrickTutorialHook(BrickTutorialHook hook) { CGameplayContext::Current().m_BrickTutorialHook = hook; }

void ShowBrickTutorialPage(int32_t tutorialIndex, bool forced) {
  if (BrickTutorialHook hook = CGameplayContext::Current().m_BrickTutorialHook) hook(tutorialIndex, forced);
}
