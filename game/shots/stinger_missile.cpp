#include "game/shots/stinger_missile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bricks/base/brick_base.h"
#include "foundation/math/fast_math.h"
#include "game/collision/polygon2d.h"
#include "game/game_catalogs.h"
#include "game/gameplay_context.h"
#include "game/playfield/playfield.h"
#include "game/sprites/sprite.h"
#include "game/sprites/sprite_list.h"
#include "graphics/sequences/sequence.h"
#include "objects/classes/pointer_to_be_nulled.h"
#include "objects/properties/editing/converters.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"

namespace {

// An angle of (-2pi, 4pi) brought into [0, 2pi) by one whole turn.
float WrapHeading(float angle) {
  if (angle < 0.0f) angle += kTwoPi;
  if (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

// A difference of two headings brought into (-pi, pi] by one whole turn.
float TurnBetween(float to, float from) {
  float delta = to - from;
  if (delta > kPi) {
    delta -= kTwoPi;
  } else if (delta <= -kPi) {
    delta += kTwoPi;
  }
  return delta;
}

void AdjustTargetedByCount(CSpriteAI* brick, int32_t change) {
  CIntProperty* property = TargetedByCountProperty();
  property->SetDynamicValue(brick, property->GetDynamicValue(brick) + change);
}

// Whether the two rectangles share an area (both sides of the intersection
// strictly positive).
bool Overlap(const Rect& a, const Rect& b) {
  const int32_t width = (a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left);
  const int32_t height = (a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top);
  return width > 0 && height > 0;
}

}  // namespace

// ---- Class record ----

IMPLEMENT_CLASS_INFO(CShotStingerMissile, CShotBasic, 0.0f)
void CShotStingerMissile::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Thrust Particles",
                                              PROPERTY_FIELD(CShotStingerMissile, m_ThrustParticles),
                                              GetParticleGeneratorList, EDIT_EDITABLE));
  info.AddProperty(
      new CFloatProperty("Acceleration", PROPERTY_FIELD(CShotStingerMissile, m_Acceleration), EDIT_EDITABLE, 10.0f));
  info.AddProperty(
      new CFloatProperty("Friction", PROPERTY_FIELD(CShotStingerMissile, m_Friction), EDIT_EDITABLE, 0.8f));
  // Kept in radians per second; the editor shows degrees per second.
  auto* turn = new CFloatProperty("Turn Speed", "Rad Per Second", PROPERTY_FIELD(CShotStingerMissile, m_TurnSpeed),
                                  EDIT_EDITABLE, 600.0f);
  turn->SetConverter(DegreesConverter());
  turn->SetUnits("Deg per Sec");
  info.AddProperty(turn);
}

CShotStingerMissile::~CShotStingerMissile() { SetTarget(nullptr); }

// ---- CShotAI ----

void CShotStingerMissile::Fire(CSprite* sprite) {
  CShotBasic::Fire(sprite);
  if (!sprite) return;
  sprite->m_Damping = m_Friction;
  sprite->m_FramePosition = 0.0f;
  sprite->m_FrameIndex = 0;
  m_Heading = kUpHeading;
  // A missile starts without a target. A fresh clone has none to release;
  // one fired again lets go of its old brick properly, so no brick keeps
  // the address of this field registered.
  SetTarget(nullptr);
}

void CShotStingerMissile::Update(CSprite* sprite, int32_t reserved) {
  if (!sprite) return;
  if (m_Life > 0) {
    --m_Life;
    if (m_Life == 0) {
      sprite->Kill();
      return;
    }
  }

  if (!m_Target) {
    if (sprite->m_Position.y < 0.0f) {
      sprite->Kill();
      return;
    }
    if (m_RetargetCountdown > 0) {
      --m_RetargetCountdown;
    } else {
      SetTarget(FindTarget());
      m_RetargetCountdown = kRetargetTicks;
    }
  }

  if (m_Target) {
    const Vector2F to = m_Target->m_Position - sprite->m_Position;
    const float wanted = WrapHeading(std::atan2(to.y, to.x));
    const float most = m_TurnSpeed / 60.0f;
    float delta = TurnBetween(wanted, m_Heading);
    if (delta > most) delta = most;
    if (delta < -most) delta = -most;
    m_Heading = WrapHeading(m_Heading + delta);
  }

  CPlayfield* playfield = CPlayfield::GetInstance();
  auto& generators = GetParticleGeneratorList();
  // Index 0 is the catalog's "!None" entry: no thrust.
  if (playfield && m_ThrustParticles > 0 && static_cast<uint32_t>(m_ThrustParticles) < generators.GetCount()) {
    if (CParticleGeneratorInfo* generator = generators.GetItem(m_ThrustParticles))
      playfield->SpawnSparks(sprite->m_Position, 2.0f, 2.0f, WrapHeading(m_Heading + kPi), *generator,
                             &playfield->m_EffectList);
  }

  const float acceleration = m_Target ? m_Acceleration : m_Acceleration * kSearchingAccelerationFactor;
  sprite->SetAccelerationFromAngle(m_Heading, acceleration / 60.0f);

  const uint32_t frames = sprite->m_Sequence ? sprite->m_Sequence->GetFrameCount() : 0;
  if (frames > 0) {
    const float count = static_cast<float>(frames);
    float frame = count * m_Heading * kInverseTwoPi;
    if (frame >= count) frame = count - 1.0f;
    sprite->m_FramePosition = frame;
    sprite->m_FrameIndex = FloorToInt(frame);
  }

  CShotAI::Update(sprite, reserved);
}

void CShotStingerMissile::HitBrick(CBrickBase* brick) {
  CBrickBase* stopping = StoppingBrick(brick, *this);
  if (!stopping || !m_Sprite) return;
  CSprite* brickSprite = stopping->GetSprite();
  Vector2F direction{0.0f, 0.0f};
  if (brickSprite) {
    direction = m_Sprite->m_Position - brickSprite->m_Position;
    const float length = std::sqrt(Dot(direction, direction));
    direction = length > 0.0f ? direction * (1.0f / length) : Vector2F{0.0f, 0.0f};
  }
  stopping->OnHit(this, direction);
  KillShot(*this);
}

void CShotStingerMissile::HitBall(CBallAI*) {}

Polygon2D* CShotStingerMissile::GetCollisionPolygon(CSprite*) {
  // Built on first use and shared by every missile.
  std::unique_ptr<Polygon2D>& square = CGameplayContext::Current().m_StingerMissiles.square;
  if (!square) {
    square = std::make_unique<Polygon2D>();
    const Polygon2D::Point points[] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    square->SetPoints(points, 4);
  }
  return square.get();
}

void CShotStingerMissile::CheckDeterminism() {
  CheckDeterminismFloat(m_Heading);
  CheckDeterminismValue(m_Life);
  CheckDeterminismValue(m_RetargetCountdown);
  CheckDeterminismValue(m_Target ? 1u : 0u);
  if (GetNext()) GetNext()->CheckDeterminism();
}

// ---- Targets ----

void CShotStingerMissile::SetTarget(CSprite* brick) {
  if (m_Target) {
    if (CBrickBase* old = GetBrickOfSprite(m_Target)) {
      AdjustTargetedByCount(old, -1);
      UnregisterPointerToBeNulled(old, &m_Target);
    }
  }
  m_Target = brick;
  if (brick) {
    if (CBrickBase* chased = GetBrickOfSprite(brick)) {
      AdjustTargetedByCount(chased, 1);
      RegisterPointerToBeNulled(chased, &m_Target);
    }
  }
}

CSprite* CShotStingerMissile::FindTarget() {
  CPlayfield* playfield = CPlayfield::GetInstance();
  if (!playfield || !m_Sprite) return nullptr;
  CSpriteList& bricks = playfield->m_BrickList;
  const Vector2F from = m_Sprite->m_Position;

  // The answer is the brick in sight that needs the smallest turn, the
  // earliest in the list among equal turns: the same brick a walk in list
  // order finds when it sweeps every candidate that beats the best turn so
  // far. Testing sight from the smallest turn upward and stopping at the
  // first brick in sight gives that answer with a few sweeps instead of one
  // per hidden brick. The buffer is kept between searches.
  std::vector<StingerTargetCandidate>& candidates = CGameplayContext::Current().m_StingerMissiles.candidates;
  candidates.clear();
  uint32_t order = 0;
  for (CSprite* candidate = bricks.GetHead(); candidate; candidate = candidate->m_Next, ++order) {
    Polygon2D* polygon = candidate->GetCollisionPolygon();
    if (!polygon) continue;
    Rect bounds;
    polygon->GetBoundsAt(candidate->m_Position, &bounds);
    if (!Overlap(bounds, playfield->m_PlayRect)) continue;
    CBrickBase* brick = GetBrickOfSprite(candidate);
    if (!brick || !brick->CountsForCompletion() || !brick->CanBeTargeted(from)) continue;
    if (candidate != m_Target && TargetedByCountProperty()->GetDynamicValue(brick) >= 1) continue;
    const Vector2F to = candidate->m_Position - from;
    const float turn = std::fabs(TurnBetween(WrapHeading(FastAtan2(to.y, to.x)), m_Heading));
    if (!(turn < kNoTurn)) continue;
    candidates.push_back({turn, order, candidate});
  }
  std::sort(candidates.begin(), candidates.end(), [](const StingerTargetCandidate& a, const StingerTargetCandidate& b) {
    return a.turn < b.turn || (a.turn == b.turn && a.order < b.order);
  });

  for (const StingerTargetCandidate& c : candidates) {
    // Line of sight: the sweep must not stop on any brick but the candidate.
    CSprite* candidate = c.sprite;
    const uint32_t solid = candidate->m_Flags & CSprite::kSolid;
    candidate->m_Flags &= ~CSprite::kSolid;
    CollisionMotion motion;
    motion.SetMotion(candidate->m_Position - from);
    const bool blocked = PolygonCheckCollide(bricks, nullptr, from, motion, nullptr, nullptr, m_Sprite);
    candidate->m_Flags |= solid;
    if (!blocked) return candidate;
  }
  return nullptr;
}

// ---- The brick counter ----

CIntProperty* TargetedByCountProperty() {
  // One descriptor per object model: its list of dynamic properties owns it
  // and drops it with its context.
  CPropertyList& dynamic = AllDynamicProperties();
  if (CProperty* made = dynamic.Find("Targeted By Count")) return static_cast<CIntProperty*>(made);
  // A run-time counter, never edited: hidden from the property window.
  auto* property = new CIntProperty("Targeted By Count", 0, static_cast<int32_t>(sizeof(int32_t)), EDIT_HIDDEN, 0);
  dynamic.Add(property, 0);
  return property;
}

void AddTargetedByCountProperty(CClassInfo* brickBase) {
  if (!brickBase) return;
  CIntProperty* property = TargetedByCountProperty();
  if (brickBase->GetPropertyList()->Contains(property)) return;
  AddDynamicProperty(brickBase, property, 0, nullptr);
}

int32_t GetTargetedByCount(CSpriteAI* brick) { return brick ? TargetedByCountProperty()->GetDynamicValue(brick) : 0; }
