/*
 * Moves background sprites and plays their animation. In each class OnAttach places the sprite and
 * adds the sequence layer, and Update then works on layer 0, so attaching has to come first.
 * Update in the fish, plankton and debris classes does not add the velocity itself: it reads the
 * sprite's position and writes a new one only once a limit is passed. CAnimateAtInterval stands
 * still and uses its countdown as its state. On a sprite that is not layered, the animation part
 * is skipped.
 */
#include "game/creatures/ambient_creatures.h"

#include "bricks/base/brick_base.h"
#include "foundation/math/fast_math.h"
#include "foundation/system/random.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/playfield.h"
#include "game/sprites/layered_sprite.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/class_info.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

constexpr float kPerTick = 0.016666668f;  // pixels per second to pixels per tick

// Index 0 and below mean "no sequence", which matches the fields' initial value of 0. The sign is
// tested first, so the cast to unsigned never sees a negative number. With 10 entries in the
// catalog, 1 to 9 give an item, while 0, -1 and 10 give null.
CSequence* SequenceAt(int32_t index) {
  if (index <= 0) return nullptr;
  CSequenceCatalog& catalog = GetSequenceList();
  if (static_cast<uint32_t>(index) >= catalog.GetCount()) return nullptr;
  return catalog.GetItem(index);
}

// The behaviours here run on the layered sprites the background's
// generators make; on any other sprite they have no layer to play.
CLayeredSprite* Layered(CSprite* sprite) { return dynamic_cast<CLayeredSprite*>(sprite); }

// The random start keeps sprites that share a sequence from animating in step with one another.
void AddRandomLayer(CSprite* sprite, int32_t sequence) {
  CLayeredSprite* layered = Layered(sprite);
  if (!layered) return;
  SpriteLayer* layer = layered->AddLayer(SequenceAt(sequence));
  layer->cursor.SetRandomPosition();
}

// Layer 0 is the one OnAttach added, provided the sprite had no layers before. A sprite of another
// kind and a missing layer both end up as null here, and nothing happens.
void AdvanceFirstLayer(CSprite* sprite) {
  CLayeredSprite* layered = Layered(sprite);
  if (SpriteLayer* layer = layered ? layered->GetLayer(0) : nullptr) layer->cursor.AdvanceLooping();
}

// PROPERTY_FIELD fills both the offset and the size argument, which is why the calls seem one
// argument short. The values passed by the calls repeat the member initialisers in the class, so
// change both together.
void AddFloatProperty(CClassInfo& info, const char* name, const char* units, int32_t offset, int32_t size,
                      float value) {
  info.AddProperty(new CFloatProperty(name, units, offset, size, EDIT_EDITABLE, value));
}

}  // namespace

// ---- CFishAI ----

IMPLEMENT_CLASS_INFO(CFishAI, CSpriteAIBackground, 1.0f)
void CFishAI::DeclareProperties(CClassInfo& info) {
  // The field holds an index into the sequence list, not a pointer; OnAttach turns it into one
  // with SequenceAt, so a changed index has no effect until the next attach.
  info.AddProperty(new CItemReferenceProperty("Left Sequence", PROPERTY_FIELD(CFishAI, m_LeftSequence), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CItemReferenceProperty("Right Sequence", PROPERTY_FIELD(CFishAI, m_RightSequence),
                                              GetSequenceList, EDIT_EDITABLE));
  AddFloatProperty(info, "Minimum Speed", "Pixels Per Second", PROPERTY_FIELD(CFishAI, m_MinimumSpeed), 30.0f);
  AddFloatProperty(info, "Maximum Speed", "Pixels Per Second", PROPERTY_FIELD(CFishAI, m_MaximumSpeed), 50.0f);
  AddFloatProperty(info, "Min Distance From Bottom", "Pixels", PROPERTY_FIELD(CFishAI, m_MinDistanceFromBottom),
                   100.0f);
}

void CFishAI::OnAttach(CSprite* sprite) {
  if (!sprite) return;
  sprite->m_Damping = 1.0f;
  // Both sequences must be resolved and the layer added before Respawn runs, because Respawn
  // switches layer 0 to one of them. The right sequence is only a start value and is replaced if
  // the first direction is left.
  m_Left = SequenceAt(m_LeftSequence);
  m_Right = SequenceAt(m_RightSequence);
  if (CLayeredSprite* layered = Layered(sprite)) layered->AddLayer(m_Right)->cursor.SetRandomPosition();
  Respawn(sprite, true);
}

void CFishAI::Update(CSprite* sprite, int32_t) {
  if (!sprite) return;
  AdvanceFirstLayer(sprite);
  // Both limits are tested whichever way the fish swims. The comparisons are strict, so a fish at
  // exactly 726 or -100 stays.
  if (sprite->m_Position.x > 726.0f || sprite->m_Position.x < -100.0f) Respawn(sprite, false);
}

void CFishAI::Respawn(CSprite* sprite, bool firstTime) {
  CRandom& random = RandomGeneratorA();
  // Drawn on the first placement too, although x does not use it then. The draws share one
  // generator, so changing their number or order changes all the values that follow for the same
  // seed.
  const float b = random.GetFloatInRange(-160.0f, -30.0f);
  // With the default distance of 100 the height lies between 40 and 500. A distance above 560
  // would put the upper end below the lower one.
  const float y = random.GetFloatInRange(40.0f, 600.0f - m_MinDistanceFromBottom);
  const bool right = random.GetInt(10) < 5;
  const float direction = right ? 1.0f : -1.0f;
  const float base = right ? 0.0f : 626.0f;
  CLayeredSprite* layered = Layered(sprite);
  // The layer follows the new direction, so the picture and the velocity agree. Without a layer
  // the sprite is still moved.
  if (SpriteLayer* layer = layered ? layered->GetLayer(0) : nullptr)
    layer->cursor.SetSequence(right ? m_Right : m_Left);
  // b is negative, and multiplying by the direction turns it outward at either edge. With b = -50,
  // a fish heading right starts at -50 and one heading left at 50 + 626 = 676.
  const float x = firstTime ? random.GetFloatInRange(-100.0f, 726.0f) : direction * b + base;
  const float speed = random.GetFloatInRange(m_MinimumSpeed, m_MaximumSpeed);
  // A speed of 45 heading left gives -45 / 60 = -0.75 pixels per tick.
  sprite->m_Velocity = Vector2F{direction * speed / 60.0f, 0.0f};
  sprite->SetPosition(Vector2F{x, y});
}

// ---- CPlanktonAI ----

IMPLEMENT_CLASS_INFO(CPlanktonAI, CSpriteAIBackground, 1.0f)
void CPlanktonAI::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CItemReferenceProperty("Sequence", PROPERTY_FIELD(CPlanktonAI, m_Sequence), GetSequenceList, EDIT_EDITABLE));
  AddFloatProperty(info, "Min Speed", "Pixels Per Second", PROPERTY_FIELD(CPlanktonAI, m_MinSpeed), 0.0f);
  AddFloatProperty(info, "Max Speed", "Pixels Per Second", PROPERTY_FIELD(CPlanktonAI, m_MaxSpeed), 5.0f);
}

void CPlanktonAI::OnAttach(CSprite* sprite) {
  if (!sprite) return;
  sprite->m_Damping = 1.0f;
  CRandom& random = RandomGeneratorB();
  // The default maximum of 5 pixels per second becomes about 0.083 pixels per tick.
  const float low = m_MinSpeed * kPerTick;
  const float high = m_MaxSpeed * kPerTick;
  // Each axis gets its own draw from the full range, so the speed along the diagonal can exceed
  // m_MaxSpeed: 5 on both axes is about 7.07 pixels per second. Update wraps at the right and
  // bottom edges only, which relies on speeds of zero or more.
  const float vy = random.GetFloatInRange(low, high);
  const float vx = random.GetFloatInRange(low, high);
  sprite->m_Velocity = Vector2F{vx, vy};
  const int32_t y = random.GetIntInRange(0, 480);
  const int32_t x = random.GetIntInRange(0, 626);
  sprite->SetPosition(Vector2F{static_cast<float>(x), static_cast<float>(y)});
  AddRandomLayer(sprite, m_Sequence);
}

void CPlanktonAI::Update(CSprite* sprite, int32_t) {
  if (!sprite) return;
  AdvanceFirstLayer(sprite);
  CRandom& random = RandomGeneratorB();
  // The wrapping is done on a copy, and the second test sees what the first one wrote. A sprite at
  // (627, 481) gets x = 0 and a new y of at most 480, so the bottom test no longer applies and one
  // call wraps at most once.
  Vector2F position = sprite->m_Position;
  if (position.x > 626.0f) {
    position.x = 0.0f;
    position.y = static_cast<float>(random.GetIntInRange(0, 480));
  }
  if (position.y > 480.0f) {
    position.y = 0.0f;
    position.x = static_cast<float>(random.GetIntInRange(0, 626));
  }
  // The comparison is exact because an unwrapped copy is unchanged; SetPosition is called only
  // after a wrap.
  if (position.x != sprite->m_Position.x || position.y != sprite->m_Position.y) sprite->SetPosition(position);
}

// ---- CRandomDebrisAI ----

IMPLEMENT_CLASS_INFO(CRandomDebrisAI, CSpriteAIBackground, 1.0f)
void CRandomDebrisAI::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Sequence", PROPERTY_FIELD(CRandomDebrisAI, m_Sequence), GetSequenceList,
                                              EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Path To Confine To", PROPERTY_FIELD(CRandomDebrisAI, m_PathToConfineTo),
                                               CScriptReferenceToTarget::SGetClassInfo(), EDIT_EDITABLE));
  AddFloatProperty(info, "Min Speed", "Pixels Per Second", PROPERTY_FIELD(CRandomDebrisAI, m_MinSpeed), 0.0f);
  AddFloatProperty(info, "Max Speed", "Pixels Per Second", PROPERTY_FIELD(CRandomDebrisAI, m_MaxSpeed), 5.0f);
  AddFloatProperty(info, "Min Angle", "Deg", PROPERTY_FIELD(CRandomDebrisAI, m_MinAngle), 0.0f);
  // Must directly follow the AddFloatProperty it belongs to: it takes the last property added, and
  // the static cast relies on that being a CFloatProperty. The field itself stays in radians, as
  // NewVelocity passes it on without converting.
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(DegreesConverter());
  AddFloatProperty(info, "Max Angle", "Deg", PROPERTY_FIELD(CRandomDebrisAI, m_MaxAngle), kTwoPi);
  static_cast<CFloatProperty*>(info.GetLastProperty())->SetConverter(DegreesConverter());
}

// Draws a speed and an angle rather than two components, so the speed limits hold in every
// direction. At 5 pixels per second and an angle of pi / 2 the result is about (0, 0.083) per
// tick, straight down.
void CRandomDebrisAI::NewVelocity(CSprite* sprite) {
  CRandom& random = RandomGeneratorB();
  const float speed = random.GetFloatInRange(m_MinSpeed * kPerTick, m_MaxSpeed * kPerTick);
  const float angle = random.GetFloatInRange(m_MinAngle, m_MaxAngle);
  sprite->m_Velocity = Vector2F{speed * FastCos(angle), speed * FastSin(angle)};
}

// The polygon and its bounds are relative to the centre. The draw shifts the box by the rounded
// centre, and the test subtracts the exact one to get back to polygon coordinates. With centre x
// 100.4 and bounds from -8 to 8, x is drawn from 92 to 108, and 92 is tested as -8.4. The limit on
// attempts ends the loop even for a polygon so thin that no whole-number point lies inside.
Vector2F PickPointInPolygon(const Polygon2D& polygon, Vector2F centre, CRandom& random) {
  const Rect& bounds = polygon.GetBounds();
  const int32_t cx = RoundToInt(centre.x);
  const int32_t cy = RoundToInt(centre.y);
  int32_t x = 0, y = 0;
  for (int32_t attempt = 0; attempt <= 100; ++attempt) {
    y = random.GetIntInRange(bounds.top + cy, bounds.bottom + cy);
    x = random.GetIntInRange(bounds.left + cx, bounds.right + cx);
    if (attempt == 100) break;  // the draw after 100 misses is used as it is
    if (polygon.ContainsPoint(static_cast<float>(x) - centre.x, static_cast<float>(y) - centre.y)) break;
  }
  return Vector2F{static_cast<float>(x), static_cast<float>(y)};
}

void CRandomDebrisAI::OnAttach(CSprite* sprite) {
  if (!sprite) return;
  sprite->m_Damping = 1.0f;
  NewVelocity(sprite);
  CRandom& random = RandomGeneratorB();
  CPlayfield* playfield = CPlayfield::GetInstance();
  // Each look-up may give null and passes it on, so a polygon implies a brick and GetCenter below
  // needs no test of its own. The path decides the starting place only; NewVelocity and Update do
  // not consult it.
  CBrickBase* brick = playfield ? playfield->FindReferencedBrick(m_PathToConfineTo) : nullptr;
  const Polygon2D* polygon = brick ? brick->GetCollisionPolygon(brick->GetSprite()) : nullptr;
  if (polygon) {
    sprite->SetPosition(PickPointInPolygon(*polygon, brick->GetCenter(), random));
  } else {
    const int32_t y = random.GetIntInRange(0, 480);
    const int32_t x = random.GetIntInRange(0, 626);
    sprite->SetPosition(Vector2F{static_cast<float>(x), static_cast<float>(y)});
  }
  AddRandomLayer(sprite, m_Sequence);
}

void CRandomDebrisAI::Update(CSprite* sprite, int32_t) {
  if (!sprite) return;
  AdvanceFirstLayer(sprite);
  CRandom& random = RandomGeneratorB();
  // The four tests run in turn on one copy. A wrap lands exactly on the opposite limit, which the
  // strict comparisons do not count as outside: 727 becomes -100, and -100 < -100 is false. The
  // other coordinate is redrawn within the field, so one call wraps at most once.
  Vector2F p = sprite->m_Position;
  const Vector2F before = p;
  if (p.x > 726.0f) {
    NewVelocity(sprite);
    p.x = -100.0f;
    p.y = static_cast<float>(random.GetIntInRange(0, 480));
  }
  if (p.x < -100.0f) {
    NewVelocity(sprite);
    p.x = 726.0f;
    p.y = static_cast<float>(random.GetIntInRange(0, 480));
  }
  if (p.y > 580.0f) {
    NewVelocity(sprite);
    p.y = -100.0f;
    p.x = static_cast<float>(random.GetIntInRange(0, 626));
  }
  if (p.y < -100.0f) {
    NewVelocity(sprite);
    p.y = 580.0f;
    p.x = static_cast<float>(random.GetIntInRange(0, 626));
  }
  if (p.x != before.x || p.y != before.y) sprite->SetPosition(p);
}

// ---- CAnimateAtInterval ----

IMPLEMENT_CLASS_INFO(CAnimateAtInterval, CSpriteAIBackground, 1.0f)
void CAnimateAtInterval::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Sequence", PROPERTY_FIELD(CAnimateAtInterval, m_Sequence),
                                              GetSequenceList, EDIT_EDITABLE));
  info.AddProperty(new CPointProperty("Position", PROPERTY_FIELD(CAnimateAtInterval, m_Position), EDIT_EDITABLE, 0, 0));
  info.AddProperty(new CFloatProperty("Time Between Animations", "Second",
                                      PROPERTY_FIELD(CAnimateAtInterval, m_TimeBetweenAnimations), EDIT_EDITABLE, 5.0f,
                                      nullptr, 0.0f, 100000000.0f, 0.5f));
  info.AddProperty(new CFloatProperty("Time Variation", "Second", PROPERTY_FIELD(CAnimateAtInterval, m_TimeVariation),
                                      EDIT_EDITABLE, 0.0f, nullptr, 0.0f, 9999999.0f, 0.5f));
  // Shown in the editor while a round runs; never saved.
  info.AddProperty(new CFloatProperty("Time Until Next Animation",
                                      PROPERTY_FIELD(CAnimateAtInterval, m_TimeUntilNextAnimation), 0, 0.0f));
}

void CAnimateAtInterval::OnAttach(CSprite* sprite) {
  if (!sprite) return;
  sprite->m_Damping = 1.0f;
  sprite->SetPosition(Vector2F{static_cast<float>(m_Position.x), static_cast<float>(m_Position.y)});
  if (CLayeredSprite* layered = Layered(sprite)) layered->AddLayer(SequenceAt(m_Sequence))->cursor.SetPosition(0.0f);
  // The first wait leaves out m_TimeBetweenAnimations. With a variation of 2, a draw of -1.5 plays
  // at the first Update and a draw of 1.5 waits about 90 ticks.
  m_TimeUntilNextAnimation = RandomGeneratorA().GetFloatInRange(-m_TimeVariation, m_TimeVariation);
}

void CAnimateAtInterval::Update(CSprite* sprite, int32_t) {
  // The sign of the countdown is the state: zero or more waits, below zero plays. It stays
  // negative during the whole animation, because it is set again only when the animation ends.
  if (m_TimeUntilNextAnimation >= 0.0f) {
    // Here the constant serves as seconds per tick, so 5 seconds last about 300 calls.
    m_TimeUntilNextAnimation -= kPerTick;
    return;
  }
  // A null sprite needs no separate test: dynamic_cast of a null pointer gives null, and the
  // function returns below.
  CLayeredSprite* layered = Layered(sprite);
  SpriteLayer* layer = layered ? layered->GetLayer(0) : nullptr;
  if (!layer) return;
  // Rewinding at the end puts the first frame back for the wait. If the variation is larger than
  // the time between animations, the new countdown can be negative, and the next run starts on the
  // following call.
  if (layer->cursor.AdvanceOnce()) {
    layer->cursor.SetPosition(0.0f);
    m_TimeUntilNextAnimation =
        m_TimeBetweenAnimations + RandomGeneratorA().GetFloatInRange(-m_TimeVariation, m_TimeVariation);
  }
}
