// CGameplayContext: the one owner of gameplay's process-wide state (game/
// and bricks/): the current playfield and the installed hooks, the caches
// of the collision passes and of drawing, the counters, the deferred calls,
// the remembered indices and the unreadable round sets, the catalogs with
// their loaded items, and the profiler's sections.
//
// Model
// - Made, found and stacked as every layer's context is
//   (platform/layer_context.h). The program makes one after the layers
//   below it and drops it before them; a test fixture may make a fresh one
//   over the program's, which holds nothing of what the one below holds.
// - Each piece of state belongs to the file that uses it and keeps its type
//   there: the context holds one slot per topic (below), made on first use
//   and dropped with the context, in the reverse order of making, so that a
//   piece made after another is dropped before it. The accessors of the
//   files (CPlayfield::GetInstance, GetGameShell, GetDeferredCallQueue,
//   GetStandardRoundSetIndex, ...) keep their names and answer from the
//   current context.
// - The overlap passes' masks are a member too: the pair test of a pass
//   reads them, and a slot's lookup would cost more than the test.
// - The profiler's sections of gameplay are members made with the context;
//   message types and properties looked up by name are remembered per
//   context.
// - The catalogs (GetPowerUpList, GetRoundSetList, ...) are slots like the
//   rest: class records name them by their accessors, never keeping a
//   pointer, and each leaves the catalog registry when it is dropped.
// - Not here, and kept for the process: what the class records and the
//   registries below hold on to for the process's life, which a context
//   dropped before them would leave dangling: the constant choice lists
//   that properties name (GetPowerUpKarmaList, ...), the stream handlers
//   registered at start-up (the demo's handler table), the action
//   converters and the stingers' dynamic property on CBrickBase. Constant
//   tables are constants.
// - Localized texts are not here either: gameplay's texts are one static
//   table (gameplay_texts.h), since the translation file is read at start-up
//   and translates the texts that exist then.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "foundation/system/profiler.h"
#include "game/sprites/overlap_masks.h"
#include "platform/layer_context.h"

class CArrayProperty;

class CGameplayContext : public CLayerContext<CGameplayContext> {
 public:
  static constexpr char kLayerName[] = "gameplay";
  CGameplayContext() = default;
  ~CGameplayContext();

  // ---- Slots ----
  // One piece of state whose type only its file knows: made (value-
  // initialised) on first use, dropped with the context.
  class CSlot {
   public:
    CSlot() = default;
    CSlot(const CSlot&) = delete;
    CSlot& operator=(const CSlot&) = delete;

   private:
    friend class CGameplayContext;
    void* m_Object = nullptr;
    void (*m_Delete)(void*) = nullptr;
  };

  // The slot's object, made on first use.
  template <class T>
  T& Use(CSlot& slot) {
    if (!slot.m_Object) Make<T>(slot);
    return *static_cast<T*>(slot.m_Object);
  }

  // ---- The profiler's sections ----
  struct Profiler {
    ProfileSection collide{"Polygon2D_Collide"};
    ProfileSection collideLine{"Polygon2D_CollideLine"};
    ProfileSection autoCollide{"AutoCollidePolygons"};
    ProfileSection checkCollide{"PolygonCheckCollide"};
    ProfileSection executeAction{"Action_Execute"};
  };
  Profiler m_Profiler;

  // ---- Looked up once per context ----
  // The message types of the bricks' messages (brick_plug_in.cpp).
  static constexpr int32_t kNoMessageType = INT32_MIN;
  struct MessageTypes {
    int32_t brickDestroyed = kNoMessageType;
    int32_t brickHit = kNoMessageType;
    int32_t triggered = kNoMessageType;
    int32_t advanceInSequence = kNoMessageType;
  };
  MessageTypes m_MessageTypes;
  // The array properties the bricks' code reaches into (their files).
  struct Properties {
    CArrayProperty* actions = nullptr;              // "Action" of CActionMultipleActions
    CArrayProperty* arms = nullptr;                 // "Arms" of CBrickLayerArms
    CArrayProperty* steps = nullptr;                // "Steps" of CBrickPlugInSequence
    CArrayProperty* simultaneousPlugIns = nullptr;  // "Simultaneous PlugIns" of CBrickPlugInSimultaneous
    CArrayProperty* bricks = nullptr;               // "Bricks" of CBrickLayout
    CArrayProperty* roundList = nullptr;            // "Round List" of CRoundSetSeparateFiles
    CArrayProperty* roundArray = nullptr;           // "Round List" of CRoundSetUserMade
    CArrayProperty* forced = nullptr;               // "Forced Power-Ups" of CBrickPowerup
  };
  Properties m_Properties;

  // ---- The overlap passes' masks and their slots (sprite.cpp) ----
  // A plain member, not a slot: every pair an overlap pass tests reads it.
  OverlapMasks m_OverlapMasks;

  // ---- game/ ----
  CSlot m_Playfield;         // the current playfield (playfield.cpp)
  CSlot m_GameShell;         // the installed game shell and the idle one (game_shell.cpp)
  CSlot m_PlayfieldDraw;     // the "Game Over" frame's index (playfield_draw.cpp)
  CSlot m_BallCountDown;     // the options' index in "General Objects" (ball_count_down_options.cpp)
  CSlot m_Sprites;           // shadow offset, ball radius, determinism check, scratch frames (sprite.cpp)
  CSlot m_SpriteLists;       // the held-back move of a collision pass (sprite_list.cpp)
  CSlot m_LayeredSprites;    // the level editor's rebuilding flag and overlay (layered_sprite.cpp)
  CSlot m_SpriteDrawStream;  // the recording stream and the playback frame (sprite_draw_stream.cpp)
  CSlot m_Polygons;          // the edge-label font (polygon2d.cpp)
  CSlot m_Ball;              // the collision circles (ball_ai.cpp)
  CSlot m_Ship;              // the sway phase and the starfish giver (ship_ai.cpp)
  CSlot m_Lightning;         // the arcs' generator (lightning.cpp)
  CSlot m_StingerMissile;    // its square and the target search's buffer (stinger_missile.cpp)
  CSlot m_PowerUpTexts;      // the text counter, the options' index and defaults (power_up_text.cpp)
  CSlot m_Effects;           // the live effect count (effect_sprite_ai.cpp)
  CSlot m_Smoke;             // the active smoke count (smoke_generator.cpp)
  CSlot m_Glimmerbox;        // the installed display (glimmerbox_display.cpp)
  CSlot m_DeferredCalls;     // the deferred-call queue (deferred_call_queue.cpp)
  CSlot m_Backgrounds;       // the "Background" catalog (game_catalogs.cpp)
  CSlot m_PowerUps;          // the "PowerUp" catalog (game_catalogs.cpp)
  CSlot m_ParticleGenerators;  // the "PGen" catalog (game_catalogs.cpp)

  // ---- bricks/ ----
  CSlot m_BrickBase;            // the tutorial hook (brick_base.cpp)
  CSlot m_Actions;              // the converters' label buffer (action_converters.cpp)
  CSlot m_RoundSets;            // the statistics, the standard set's index (round_set.cpp)
  CSlot m_UnreadableRoundSets;  // the player's sets told once, the reports not shown yet (unreadable_round_sets.cpp)
  CSlot m_NamedObjects;         // the scripts' named-object table (named_object_table.cpp)
  CSlot m_BrickStyleSheets;     // the brick style sheet catalog (brick_catalogs.cpp)
  CSlot m_BrickInfos;           // the "Brick" catalog (brick_catalogs.cpp)
  CSlot m_Rounds;               // the rounds' catalog (brick_catalogs.cpp)
  CSlot m_RoundSetCatalog;      // the round sets' catalog, with its entry filter (brick_catalogs.cpp)

 private:
  template <class T>
  void Make(CSlot& slot) {
    slot.m_Object = new T();
    slot.m_Delete = [](void* object) { delete static_cast<T*>(object); };
    m_Made.push_back(&slot);
  }

  std::vector<CSlot*> m_Made;  // in the order of making
};
