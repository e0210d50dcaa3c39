/*
 * Makes bricks out of a template, pushes them out of the factory over several updates, and lets a
 * shutdown brick destroy the factories. A hit enters GetHitResponse, which calls GenerateBrick;
 * that clones m_Template, registers the clone as m_LastBrick and stores the way out in
 * m_MovementLeftOver. Update then works that movement off in steps and forgets the brick when
 * nothing is left. Until then m_LastBrick makes further hits do nothing, while m_Making steers
 * only the image in Animate. SetBrickToGenerate keeps the class of the template in step with the
 * chosen style.
 */
#include "bricks/factories/brick_factory.h"

#include <algorithm>
#include <cmath>

#include "app/sound/sound_list.h"
#include "bricks/brick_catalogs.h"
#include "foundation/text/localization.h"
#include "game/collision/polygon2d.h"
#include "game/game_sound.h"
#include "game/gameplay_texts.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/frame/rect.h"
#include "graphics/graphics_catalogs.h"
#include "objects/classes/class_info.h"
#include "objects/classes/pointer_to_be_nulled.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/point_properties.h"

namespace {

// A push step is at most this many pixels per axis.
constexpr float kMaxPushStep = 5.0f;
// Where the factory's sprite waits while it pushes its new brick out.
constexpr Vector2F kParkedPosition{-99.0f, -99.0f};
// The time to cross along an axis without movement.
constexpr float kNoCrossing = 999999.875f;

// The style at the index, or null for none (0) or an index outside the
// catalog.
CBrickStyleSheet* StyleAt(int32_t index) {
  CBrickStyleSheetLibrary& library = GetBrickStyleSheetList();
  if (index <= 0 || static_cast<uint32_t>(index) >= library.GetCount()) return nullptr;
  return library.GetItem(index);
}

// Gives how many times the direction must be applied to clear one axis. The low gap is negative
// when the boxes overlap, so dividing it by a negative direction gives a positive time: -32 / -2 =
// 16.
float CrossingTime(float direction, int32_t lowGap, int32_t highGap) {
  if (direction < 0.0f) return static_cast<float>(lowGap) / direction;
  if (direction > 0.0f) return static_cast<float>(highGap) / direction;
  return kNoCrossing;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBrickStyleSheetFactory

IMPLEMENT_CLASS_INFO(CBrickStyleSheetFactory, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetFactory::DeclareProperties(CClassInfo& info) {
  auto* sound = new CItemReferenceProperty("Generate Sound", PROPERTY_FIELD(CBrickStyleSheetFactory, m_GenerateSound),
                                           GetSoundList, EDIT_EDITABLE);
  // Older style files called it "Damaged Sound".
  sound->SetOldName("Damaged Sound");
  info.AddProperty(sound);
  auto* direction =
      new CFloatPointProperty("Direction", PROPERTY_FIELD(CBrickStyleSheetFactory, m_Direction), EDIT_EDITABLE);
  direction->SetOldName("Movement");
  info.AddProperty(direction);
  info.AddProperty(new CItemReferenceProperty(
      "Generate Seq", PROPERTY_FIELD(CBrickStyleSheetFactory, m_GenerateSequence), GetSequenceList, EDIT_EDITABLE));
}

CClassInfo* CBrickStyleSheetFactory::GetBrickClass() const { return CBrickFactory::SGetClassInfo(); }

// ---------------------------------------------------------------------------
// CBrickFactory

IMPLEMENT_CLASS_INFO(CBrickFactory, CBrickBasicDestructible, 0.0f)
void CBrickFactory::DeclareProperties(CClassInfo& info) {
  // The setter makes a change of this property rebuild or restyle the template, where a plain
  // store would leave the template on its former class.
  info.AddProperty(new CItemReferenceProperty(
      "Generate Brick Style", PROPERTY_FIELD(CBrickFactory, m_GenerateBrickStyle), GetBrickStyleSheetList,
      EDIT_EDITABLE, nullptr, SetterOf<&CBrickFactory::SetBrickToGenerate>));
  auto* details = new CObjectPointerProperty("Generate Brick Details", PROPERTY_FIELD(CBrickFactory, m_Template),
                                             CBrickBase::SGetClassInfo(), EDIT_EDITABLE);
  details->SetOldName("Brick To Generate");
  info.AddProperty(details);
  info.AddProperty(new CFloatPointProperty("Debug/Factory Movement Left Over",
                                           PROPERTY_FIELD(CBrickFactory, m_MovementLeftOver), EDIT_READ_ONLY));
  info.AddProperty(new CIntProperty("Number of bricks to generate", "bricks",
                                    PROPERTY_FIELD(CBrickFactory, m_BricksToGenerate), EDIT_EDITABLE, 20));
}

// The brick made can outlive the factory, and the pointer registered with it lies inside this
// object. Without the withdrawal the dying brick would write into freed memory.
CBrickFactory::~CBrickFactory() { ForgetLastBrick(); }

CString CBrickFactory::GetTypeDisplayName() { return GetGameplayText(GameplayText::kFactoryName); }

CClassInfo* CBrickFactory::GetStyleSheetClass() { return CBrickStyleSheetFactory::SGetClassInfo(); }

CBrickStyleSheetFactory* CBrickFactory::GetFactoryStyleSheet() const {
  return dynamic_cast<CBrickStyleSheetFactory*>(GetStyleSheet());
}

CBrickBase* CBrickFactory::LiveLastBrick() const {
  // A brick can be marked destroyed while its object still exists and m_LastBrick is not yet
  // nulled; it counts as gone from that moment.
  return m_LastBrick && !m_LastBrick->IsDestroyed() ? m_LastBrick : nullptr;
}

void CBrickFactory::ForgetLastBrick() {
  // Unregistering needs the brick's address, so it comes before the pointer is cleared.
  if (m_LastBrick) UnregisterPointerToBeNulled(m_LastBrick, &m_LastBrick);
  m_LastBrick = nullptr;
}

void CBrickFactory::RememberLastBrick(CBrickBase* brick) {
  // The former brick must give up its registration first; otherwise its death would null
  // m_LastBrick while it already names the new brick.
  ForgetLastBrick();
  m_LastBrick = brick;
  if (brick) RegisterPointerToBeNulled(brick, &m_LastBrick);
}

void CBrickFactory::Update(CSprite* sprite, int32_t reserved) {
  // A zero movement skips this whole block, so the brick then stays remembered until it is
  // destroyed.
  if (m_MovementLeftOver.x != 0.0f || m_MovementLeftOver.y != 0.0f) {
    CBrickBase* last = LiveLastBrick();
    if (last && sprite) {
      // Each axis is limited by itself, so a slanted push need not follow a straight line: (12, 4)
      // is done as (5, 4), (5, 0) and (2, 0).
      const Vector2F step{std::clamp(m_MovementLeftOver.x, -kMaxPushStep, kMaxPushStep),
                          std::clamp(m_MovementLeftOver.y, -kMaxPushStep, kMaxPushStep)};
      // The new brick starts inside the factory: parked out of the way, the
      // factory is neither pushed by it nor in the way of its pushes.
      const Vector2F center = sprite->m_Position;
      sprite->m_Position = kParkedPosition;
      sprite->m_IntPosition =
          SIntPoint{static_cast<int32_t>(kParkedPosition.x), static_cast<int32_t>(kParkedPosition.y)};
      last->MoveWithCollision(step, true, true, nullptr);
      // The saved centre puts the factory back within the same update, before the base update
      // below sees the sprite.
      sprite->SetPosition(center);
      m_MovementLeftOver = m_MovementLeftOver - step;
      // Rests under a tenth of a pixel are dropped. A movement of 5.05 leaves about 0.05 after the
      // first step and is finished there, with no further update spent on it.
      if (std::fabs(m_MovementLeftOver.x) < 0.1f) m_MovementLeftOver.x = 0.0f;
      if (std::fabs(m_MovementLeftOver.y) < 0.1f) m_MovementLeftOver.y = 0.0f;
      // Forgetting the brick is what lets the factory accept hits again, even though the brick is
      // still on the field.
      if (m_MovementLeftOver.x == 0.0f && m_MovementLeftOver.y == 0.0f) ForgetLastBrick();
    } else {
      // With the brick gone, or no sprite to park, the rest of the push is dropped and cannot be
      // applied to a later brick.
      m_MovementLeftOver = Vector2F{0.0f, 0.0f};
    }
  }
  CBrickBasicDestructible::Update(sprite, reserved);
}

void CBrickFactory::InitAppearance() {
  // A make image cut short does not carry over: with the flag cleared, Animate goes back to
  // looping.
  m_Making = 0;
  CBrickBasicDestructible::InitAppearance();
}

void CBrickFactory::Animate() {
  auto* sprite = dynamic_cast<CLayeredSprite*>(GetSprite());
  SpriteLayer* layer = sprite ? sprite->GetLayer(0) : nullptr;
  if (!layer) return;
  if (!m_Making) {
    layer->cursor.AdvanceLooping();
    return;
  }
  // The flag stays set until the make sequence has played to its end. Unlike in the ball factory
  // it does not hold off hits; GetHitResponse looks at the last brick.
  if (!layer->cursor.AdvanceOnce()) return;
  if (CBrickStyleSheetFactory* sheet = GetFactoryStyleSheet())
    layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_PrimarySequence));
  layer->cursor.SetPosition(0.0f);
  m_Making = 0;
}

int32_t CBrickFactory::GetHitResponse(CHitterOfBricks*, Vector2F) {
  // This test comes before the count, so the factory cannot break through a hit while its final
  // brick is still being pushed out.
  if (LiveLastBrick()) return kHitNothing;
  // A count below 0 can only come from a file; it would never reach 0 and
  // the factory would make bricks for ever.
  if (m_BricksToGenerate <= 0) return kHitDestroy;
  // The count is tested before a brick is made, so the hit that makes the last one does not break
  // the factory. With a count of 1 the first hit makes a brick and leaves 0, and the next one that
  // counts answers kHitDestroy.
  if (m_Template) GenerateBrick();
  return kHitDamaged;
}

void CBrickFactory::OnLoaded(CObjectResultSlot* slot) {
  CBrickBasicDestructible::OnLoaded(slot);
  // Files that store only the template name its style there.
  if (m_GenerateBrickStyle == 0 && m_Template) m_GenerateBrickStyle = m_Template->m_StyleSheetIndex;
}

void CBrickFactory::SetBrickToGenerate(int32_t styleSheetIndex) {
  m_GenerateBrickStyle = styleSheetIndex;
  CBrickStyleSheet* sheet = StyleAt(styleSheetIndex);
  // A style of none, or one outside the catalog, gives a null class. It differs from the class of
  // an existing template, so that template is removed below. An abstract class cannot be created
  // and is treated the same way.
  CClassInfo* brickClass = sheet ? sheet->GetBrickClass() : nullptr;
  if (brickClass && brickClass->IsAbstract()) brickClass = nullptr;

  auto makeBrick = [brickClass]() -> CBrickBase* {
    if (!brickClass) return nullptr;
    CObject* object = brickClass->Create();
    auto* brick = dynamic_cast<CBrickBase*>(object);
    if (!brick) {
      delete object;
      return nullptr;
    }
    // Defaults go in before CopyFrom, so properties that the former template does not share have a
    // proper value.
    brick->ResetToDefaults();
    return brick;
  };

  // When the class already matches, neither branch runs: the template keeps its edited details and
  // only its style changes.
  if (m_Template && m_Template->GetClassInfo() != brickClass) {
    CBrickBase* replacement = makeBrick();
    // The name and plug-ins go over to the brick of the new class.
    if (replacement) replacement->CopyFrom(*m_Template);
    // Replacing the owned template comes after the copy, because CopyFrom still reads the former
    // one.
    m_Template.Reset(replacement);
  } else if (!m_Template) {
    m_Template.Reset(makeBrick());
  }
  if (m_Template) m_Template->SetStyleSheet(styleSheetIndex);
}

void CBrickFactory::GenerateBrick() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  CSprite* factorySprite = GetSprite();
  // The exits up to the cast of the clone come before the count is lowered, so a failed attempt
  // does not use up a brick.
  if (!m_Template || !playfield || !factorySprite) return;
  auto* brick = dynamic_cast<CBrickBase*>(m_Template->Clone());
  if (!brick) return;

  auto* sprite = new CLayeredSprite();
  brick->AttachToSprite(sprite);
  // The new brick starts exactly on the factory; ComputeEjectMovement relies on this when it
  // compares both outlines at the same origin.
  sprite->m_Position = factorySprite->m_Position;
  sprite->m_IntPosition = factorySprite->m_IntPosition;
  playfield->m_BrickList.AddFirst(sprite);
  brick->GetPlugIns().SetOwner(brick);

  CBrickStyleSheetFactory* sheet = GetFactoryStyleSheet();
  if (sheet) PlayGameSound(sheet->m_GenerateSound);
  --m_BricksToGenerate;
  // The brick has to be remembered before the movement is computed, since ComputeEjectMovement
  // measures m_LastBrick and Update pushes it.
  RememberLastBrick(brick);
  m_MovementLeftOver = ComputeEjectMovement();

  m_Making = 1;
  auto* layered = dynamic_cast<CLayeredSprite*>(factorySprite);
  if (SpriteLayer* layer = layered ? layered->GetLayer(0) : nullptr; layer && sheet) {
    layer->cursor.SetSequence(GetSequenceList().GetItem(sheet->m_GenerateSequence));
    layer->cursor.SetPosition(0.0f);
  }
}

Vector2F CBrickFactory::ComputeEjectMovement() const {
  CBrickStyleSheetFactory* sheet = GetFactoryStyleSheet();
  if (!sheet) return Vector2F{0.0f, 0.0f};
  const Vector2F d = sheet->m_Direction;
  // Before a brick has been made, the template gives the outline to measure.
  CBrickBase* made = m_LastBrick ? m_LastBrick : m_Template.Get();
  CBrickStyleSheet* madeSheet = made ? made->GetStyleSheet() : nullptr;
  if (!madeSheet) return Vector2F{0.0f, 0.0f};
  Rect a;
  Rect b;
  // Both outlines are taken at (0, 0), as only their sizes and offsets matter while the two bricks
  // share one position.
  sheet->m_GridPolygon.GetBoundsAt(Vector2F{0.0f, 0.0f}, &a);
  madeSheet->m_GridPolygon.GetBoundsAt(Vector2F{0.0f, 0.0f}, &b);
  const float tx = CrossingTime(d.x, a.left - b.right, a.right - b.left);
  const float ty = CrossingTime(d.y, a.top - b.bottom, a.bottom - b.top);
  // The earlier crossing is enough, since boxes apart on one axis no longer overlap. With both
  // outlines ±16 by ±8 and the direction (1, 1), the times are 32 and 16 and the move is (16, 16).
  // The length of the direction cancels out: (2, 0) takes time 16 and still moves 32. A zero
  // direction gives a zero move.
  return d * std::min(tx, ty);
}

// ---------------------------------------------------------------------------
// Factory Shutdown

IMPLEMENT_CLASS_INFO(CBrickStyleSheetFactoryShutdown, CBrickStyleSheetBasicDestructible, 0.0f)
void CBrickStyleSheetFactoryShutdown::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CFloatProperty("Shutdown Delay", "seconds",
                                      PROPERTY_FIELD(CBrickStyleSheetFactoryShutdown, m_ShutdownDelay), EDIT_EDITABLE,
                                      0.1f));
}

CClassInfo* CBrickStyleSheetFactoryShutdown::GetBrickClass() const { return CBrickFactoryShutdown::SGetClassInfo(); }

IMPLEMENT_CLASS_INFO(CBrickFactoryShutdown, CBrickBasicDestructible, 0.0f)
void CBrickFactoryShutdown::DeclareProperties(CClassInfo&) {}

CString CBrickFactoryShutdown::GetTypeDisplayName() { return GetGameplayText(GameplayText::kShutdownName); }

CClassInfo* CBrickFactoryShutdown::GetStyleSheetClass() { return CBrickStyleSheetFactoryShutdown::SGetClassInfo(); }

int32_t CBrickFactoryShutdown::OnDestroyed(CBrickDestroyInfo& info) {
  auto* sheet = dynamic_cast<CBrickStyleSheetFactoryShutdown*>(GetStyleSheet());
  // A style sheet of another class, or none, falls back to the same 0.1 seconds the sheet has by
  // default.
  const float delay = sheet ? sheet->m_ShutdownDelay : 0.1f;
  if (CPlayfield* playfield = CPlayfield::GetInstance()) {
    for (CSprite* sprite = playfield->m_BrickList.GetHead(); sprite; sprite = sprite->m_Next) {
      CBrickBase* brick = GetBrickOfSprite(sprite);
      // This brick is already being destroyed and gets its base behaviour below; dead sprites need
      // no second destruction.
      if (!brick || brick == this || sprite->IsDead()) continue;
      if (dynamic_cast<CBrickFactory*>(brick) || dynamic_cast<CBrickFactoryShutdown*>(brick))
        brick->DestroyAfterDelay(delay);
    }
  }
  return CBrickBasicDestructible::OnDestroyed(info);
}
