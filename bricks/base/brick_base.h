// CBrickBase: the behaviour base of every brick of a round, and the brick
// services around it (the destroy record, the editor draw record, the area
// blast, the tutorial hook).
//
// Model
// - A brick is a behaviour on a layered sprite of the playfield's brick
//   list. Its per-style data lives in a style sheet of the "BrickStyleSheet"
//   catalog, named by index; the brick owns its name and its plug-in tree
//   (an embedded CBrickPlugInSimultaneous), not its sprite or its sheet.
// - Saved, in this order: "Name", "Spawned by Brick Layer" (default 1,
//   left out while default), "Debug/Brick Position", "Debug/Style Sheet"
//   (reference into the style-sheet catalog), "PlugIns" (embedded, left
//   out while default). The sprite stands at position + (34, 23).
// - Balls, their plug-ins and the shots reach a brick through their contact
//   with its sprite (GetBrickOfSprite), homing shots through the brick
//   list; the round flow asks it whether it holds the round open, whether
//   it is turned into bonus points at the round's end, and tells it the
//   ship touched it. Bomb balls blow up the bricks around them with
//   ExplodeBricksInArea, acid balls leave a CBrickPlugAcid on a brick
//   (brick_plug_acid.h).
// - Hit responses (GetHitResponse): 0 nothing happens, 1 damaged and
//   survives, 2 destroy. Destroyed results (OnDestroyed): 0 destroyed, 1
//   destroyed and the type makes any blast itself, 2 refused.
// - Destroy sends "BrickDestroyed" to the plug-ins only once the brick
//   type has accepted the destruction, so a refusal fires no destroyed
//   trigger. A brick whose destruction is in progress is skipped by blasts
//   and further destroys, so a blast made by its own OnDestroyed cannot
//   reach it again.
// - Score, "Bricks Destroyed" and tutorials are left out in a round that
//   does not score (CPlayfield::IsNonScoringRound). Tutorials go through
//   the hook the game shell installs (SetBrickTutorialHook).
// - A style-sheet index past the catalog's end gives item 0; one below 0
//   (a binary read's missing name) is treated as 0; an empty catalog gives
//   no sheet, which every user checks.
// - Scripts name bricks by their "Name" (bricks/scripts/): the playfield
//   finds them in its brick list. Constructing or destroying any brick
//   empties the named-object table (named_object_table.h), so it never
//   holds a stale brick.
// - Class record "CBrickBase" (version 0, abstract).
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include <cstdint>

#include "bricks/plugins/brick_plug_in_simultaneous.h"
#include "foundation/math/vector2.h"
#include "foundation/text/string.h"
#include "game/sprites/behaviours/sprite_ai.h"

class CBallAI;
class CBrickStyleSheet;
class CClassInfo;
class CFrameInterface;
class CHitterOfBricks;
class CSprite;
class Polygon2D;
struct Color;

// ---------------------------------------------------------------------------
// Records

// An acid ball touches a brick; the brick may refuse the acid.
struct AcidTouchRecord {
  CBallAI* ball = nullptr;
  bool refused = false;
};

// What a brick is destroyed by.
struct CBrickDestroyInfo {
  CHitterOfBricks* cause = nullptr;  // the ball or shot; may be null
  bool quiet = false;                // no destroyed sound, animation or particles (acid)
};

// The editor's drawing of one brick.
struct BrickEditorDrawContext {
  CFrameInterface* target = nullptr;
  CSprite* sprite = nullptr;
  uint32_t tickCounter = 0;
  bool highlighted = false;  // the brick is selected
  bool showDetails = true;
  uint8_t alpha = 255;
};

// Hit responses and destroyed results.
enum : int32_t {
  kHitNothing = 0,
  kHitDamaged = 1,
  kHitDestroy = 2,
};
enum : int32_t {
  kDestroyedAccepted = 0,
  kDestroyedMakesOwnBlast = 1,
  kDestroyedRefused = 2,
};

// ---------------------------------------------------------------------------
// CBrickBase

class CBrickBase : public CSpriteAI {
  DECLARE_CLASS_INFO(CBrickBase)
 public:
  // The offset from the brick's position to its sprite's position.
  static constexpr Vector2F kCenterOffset{34.0f, 23.0f};
  // The play area a brick must stay in (its outline's integer bounds).
  static constexpr int32_t kAreaLeft = 11;
  static constexpr int32_t kAreaTop = 10;
  static constexpr int32_t kAreaRight = 626;
  static constexpr int32_t kAreaBottom = 600;
  // The longest delay a countdown holds, in ticks.
  static constexpr uint32_t kMaxDestroyDelayTicks = 99;

  // Empties the named-object table.
  CBrickBase();
  // Empties the named-object table; the plug-in tree goes with the brick.
  ~CBrickBase() override;

  // ---- CSpriteAI ----
  // The per-tick update: plug-ins, animation, push velocity, countdown,
  // then the rest of the chain.
  void Update(CSprite* sprite, int32_t reserved) override;
  // The plug-ins' drawing after the brick's image.
  void DrawAfter(CSprite* sprite, CFrameInterface& target) override;
  // The style sheet's "Collision Poly"; null without a sheet.
  Polygon2D* GetCollisionPolygon(CSprite* sprite) override;
  void CheckDeterminism() override {}

  // ---- Brick operations (overridden by the brick types) ----
  // An acid ball touches the brick; it may set the record's refusal.
  // Nothing here (the acid attaches).
  virtual void OnAcidTouch(AcidTouchRecord& record);
  // The ship touched the brick: unless indestructible, a brick destroyed by
  // the ship is destroyed at its next update.
  void OnTouchedByShip(CSprite* ship);
  // Reserved; nothing here.
  virtual void Reserved1(void* argument);
  // Hands the message to the plug-in root.
  virtual void SendMessageToPlugIns(CMessage& message);
  // The editor overlay: plug-ins, the grid polygon in green (bright when
  // highlighted), and when highlighted the collision polygon in dark red.
  virtual void DrawInEditor(BrickEditorDrawContext& context);
  // The localized name of the brick type.
  virtual CString GetTypeDisplayName() = 0;
  // The stem of the names the editor gives new bricks: "Brick".
  virtual CString GetDefaultNameStem();
  // The brick layer has finished laying the round; nothing here.
  virtual void OnRoundLaid();
  // The sheet's "Collision Poly" becomes a copy of the polygon and its
  // "Grid Polygon" a copy inset by 0.5 (every brick of the style changes).
  virtual void SetCollisionPolygon(const Polygon2D& polygon);
  // The sheet's "Grid Polygon"; null without a sheet.
  virtual Polygon2D* GetGridPolygon();
  // True: a fixture of the round (ball deflectors, switches): delayed
  // blasts, DestroyAfterDelay and the ship leave the brick, and even a rail
  // ball bounces off it; immediate blasts and Destroy still destroy it.
  // False here.
  virtual bool IsIndestructible();
  // True: visible from the start, not laid by the brick layer. False here.
  virtual bool IsPlacedAtOnce();
  // Whether a change effect may give the brick a change plug-in. False.
  virtual bool CanBeChanged();
  // Balls and shots pass through: asked by a ball whose plug-ins do not
  // decide, and by every shot that touches the brick. False here.
  virtual bool CanBallPassThrough(CHitterOfBricks& hitter);
  // True here.
  virtual bool CanBeMovedByPlugIns();
  // The round is not complete while a live brick answers true; homing
  // shots chase only such bricks.
  virtual bool CountsForCompletion() = 0;
  // Left at the round's end, the brick is turned into bonus points. False
  // here.
  virtual bool IsOptional();
  // False here.
  virtual bool IsDestroyedByShip();
  // Whether a homing shot at the point may aim at the brick. True here.
  virtual bool CanBeTargeted(Vector2F point);
  // The style-sheet class this brick type accepts.
  virtual CClassInfo* GetStyleSheetClass() = 0;
  // Gives the sprite its image layers (from AttachToSprite); nothing here.
  virtual void InitAppearance();
  // Per-tick animation; nothing here.
  virtual void Animate();
  // 0, 1 or 2 (see the model); 2 here. The hitter may be null.
  virtual int32_t GetHitResponse(CHitterOfBricks* hitter, Vector2F contactNormal);
  // The brick stops and is pushed by moving bricks. True here.
  virtual bool TakesPartInPushing();
  // A moving brick ran into this one; nothing here.
  virtual void OnPushed(CBrickBase* mover, Vector2F motion, bool hard);
  // This moving brick pushes another: hard moves it by the full result,
  // soft gives it 0.6 of the result as an impulse.
  virtual void Push(CBrickBase* other, Vector2F& result, bool hard);
  // A move would take the brick out of the play area: destroyed when hard;
  // true (the move is cancelled).
  virtual bool OnOutOfBounds(bool hard);
  // The velocity decays by 0.7; at a squared length of 0.0001 or less it
  // becomes (0, 0), otherwise the brick moves by it (soft, with collisions).
  virtual void ApplyVelocity(Vector2F& velocity);
  // The destroy countdown ran out: Destroy with no cause.
  virtual void OnDelayedDestroy();
  // Reserved; 0.
  virtual int32_t Reserved2();
  // The brick type's part of destruction; 0, 1 or 2. 0 here.
  virtual int32_t OnDestroyed(CBrickDestroyInfo& info);

  // ---- Attach and style ----
  // Clears the push velocity, move guard and countdown; stores the sprite,
  // stops it, places it at position + (34, 23), joins its behaviour chain,
  // InitAppearance, and gives the plug-in root its owner. A sheet the brick
  // does not accept is attached all the same. Nothing at all when the brick
  // is already in the sprite's behaviour chain.
  void AttachToSprite(CSprite* sprite);
  CSprite* GetSprite() const { return m_Sprite; }
  // position + (34, 23).
  Vector2F GetCenter() const;
  // The catalog item at the style-sheet index (see the model); null for an
  // empty catalog.
  CBrickStyleSheet* GetStyleSheet() const;
  // The sheet's class is GetStyleSheetClass or derives from it.
  bool AcceptsStyleSheet(const CBrickStyleSheet* sheet);
  // Stores the index when the catalog item there is accepted; false, with
  // nothing changed, otherwise.
  bool SetStyleSheet(int32_t index);

  // ---- Hits and destruction ----
  // Hit message to the plug-ins, the hit response, the hit tutorial, and
  // Destroy (cause = hitter) on 2. True on 1 or 2.
  bool OnHit(CHitterOfBricks* hitter, Vector2F contactNormal);
  // Destroys the brick unless it is dead already or its destruction is in
  // progress (true) or the type refuses (false): "BrickDestroyed" to the
  // plug-ins, score, "Bricks Destroyed", the destroyed tutorial, the dead
  // flag.
  bool Destroy(const CBrickDestroyInfo& info);
  // OnDestroyed with no cause (refused: false), the dead flag, and unless
  // the type makes its own blast, a blast of power x 40 by power x 24 with
  // the delay. No message, score or tutorial of its own. True when the
  // brick is gone (fire balls, big-gun missiles).
  bool DestroyWithBlast(float power, float delaySeconds);
  // Unless indestructible: the countdown becomes the seconds x 60,
  // truncated, kept within 1..99 (anything else, negative too, is 99).
  void DestroyAfterDelay(float seconds);
  // The area blast around the brick's own sprite.
  void ExplodeBricksAround(float radiusX, float radiusY, float delaySeconds);
  // No sprite, or its sprite is flagged dead.
  bool IsDestroyed();
  // A destruction of this brick is running (its OnDestroyed has not
  // returned yet).
  bool IsBeingDestroyed() const { return m_DestroyInProgress != 0; }

  // ---- Movement ----
  // Moves the sprite by the motion; with check, keeps the brick inside the
  // play area and pushes the bricks it runs into. `movedInFull` (may be
  // null) becomes false when the move was cut short. Re-entrant moves of
  // one brick are ignored.
  void MoveWithCollision(Vector2F motion, bool hard, bool check, bool* movedInFull);
  // MoveWithCollision by the point minus the sprite position.
  void MoveCenterTo(Vector2F point, bool hard, bool check, bool* movedInFull);
  // Adds a push (pixels per tick) to the push velocity, per axis: same sign
  // (0 counts as its own) keeps the larger magnitude; opposite signs add.
  void ApplyImpulse(Vector2F impulse);

  // ---- Plug-ins ----
  // The root's SetOwner (this), then its DrawInEditor.
  void DrawPlugInsInEditor(BrickEditorDrawContext& context);
  // Deletes every plug-in of the root; then takes over the children of a
  // simultaneous block (deleting it) or appends any other plug-in.
  void ReplacePlugIns(CBrickPlugIn* plugIn);
  CBrickPlugInSimultaneous& GetPlugIns() { return m_PlugIns; }

  // ---- Identity ----
  // Continues a CRC-32 over the position (x, y as stored floats) and the
  // style-sheet index (4 bytes).
  uint32_t AddToCrc(uint32_t crc) const;

  // ---- State ----
  CSprite* m_Sprite = nullptr;        // not owned; refreshed by every update
  Vector2F m_Position{0.0f, 0.0f};    // "Debug/Brick Position"
  int32_t m_StyleSheetIndex = 0;      // "Debug/Style Sheet"
  uint8_t m_SpawnedByBrickLayer = 1;  // "Spawned by Brick Layer"
  CString m_BrickName;                // "Name"
  Vector2F m_PushVelocity{0.0f, 0.0f};
  uint32_t m_DestroyCountdown = 0;  // ticks; 0 = none
  uint8_t m_MoveGuard = 0;
  CBrickPlugInSimultaneous m_PlugIns;  // "PlugIns"
  uint8_t m_PlugInsStarted = 0;

 private:
  uint8_t m_DestroyInProgress = 0;
};

// ---------------------------------------------------------------------------
// Brick services

// The brick behaviour of a sprite (its first behaviour), or null: a sprite
// whose first behaviour is no brick is never hit, blown up, pushed or
// chased as a brick.
CBrickBase* GetBrickOfSprite(CSprite* sprite);

// The area blast: every live brick of the playfield's brick list inside the
// ellipse of half-axes rx across and ry down around the centre sprite is
// destroyed at once (delay 0, Destroy with no cause) or, unless it is
// indestructible, given a countdown of delay x 60 ticks kept within 1..99.
// Bricks whose destruction is in progress are skipped.
void ExplodeBricksInArea(CSprite* center, float radiusX, float radiusY, float delaySeconds);

// The countdown in ticks for a delay in seconds: x 60 truncated, 0 raised
// to 1, above 99 (negative values too) lowered to 99.
uint32_t DestroyDelayTicks(float seconds);

// An editor arrow from the start along the direction, with two 5-pixel
// barbs at the tip.
void DrawArrow(CFrameInterface& target, Vector2F start, Vector2F direction, const Color& color);

// The game shell shows a tutorial page (catalog index) through this hook;
// null (the default) shows nothing.
using BrickTutorialHook = void (*)(int32_t tutorialIndex, bool forced);
void SetBrickTutorialHook(BrickTutorialHook hook);
// Shows the page through the hook when one is installed.
void ShowBrickTutorialPage(int32_t tutorialIndex, bool forced);
