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
// - Each file's state is a typed member below, one struct per topic with
//   the file that uses it named beside it; the accessors of the files
//   (CPlayfield::GetInstance, GetGameShell, GetDeferredCallQueue,
//   GetStandardRoundSetIndex, ...) keep their names and answer from the
//   current context. A value that belongs to one object (a ship's sway
//   phase) is a member of that object, not here.
// - Plain values (indices, counters, hooks, flags, buffers) are made with
//   the context and gone with it. Pieces whose making or dropping runs
//   engine code (the catalogs load and unload their items, the power-up
//   texts' defaults are a reflective object, frames take a storage serial)
//   are made on first use (MadeOnFirstUse) and dropped by the destructor,
//   while the context is still current and every plain member still
//   exists, in the reverse order of making, so that a piece made after
//   another (a catalog whose items lean on another catalog's) is dropped
//   before it.
// - The overlap passes' masks are a member too: the pair test of a pass
//   reads them.
// - The profiler's sections of gameplay are members made with the context;
//   message types and properties looked up by name are remembered per
//   context.
// - The catalogs (GetPowerUpList, GetRoundSetList, ...) are made on first
//   use like the rest: class records name them by their accessors, never
//   keeping a pointer, and each leaves the catalog registry when it is
//   dropped.
// - Not here, and kept for the process: what the class records and the
//   registries below hold on to for the process's life, which a context
//   dropped before them would leave dangling: the constant choice lists
//   that properties name (GetPowerUpKarmaList, ...) and the empty lists
//   they fall back to, the stream handlers registered at start-up (the
//   demo's handler table), the action converters and the stingers' dynamic
//   property on CBrickBase. Constant tables are constants.
// - Localized texts are not here either: gameplay's texts are one static
//   table (gameplay_texts.h), since the translation file is read at start-up
//   and translates the texts that exist then.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bricks/base/brick_base.h"
#include "bricks/scripts/named_object_table.h"
#include "foundation/system/profiler.h"
#include "foundation/system/random.h"
#include "foundation/text/string.h"
#include "game/collision/polygon2d.h"
#include "game/playfield/game_shell.h"
#include "game/ship/lightning.h"
#include "game/ship/ship_links.h"
#include "game/sprites/layered_sprite.h"
#include "game/sprites/overlap_masks.h"
#include "platform/layer_context.h"

class CArrayProperty;
class CDeferredCallQueue;
class CDeterminismCheck;
class CFrameInterface;
class CGlimmerboxDisplay;
class CMessageStream;
class CPlayfield;
class CPowerUpTextDisplayOptions;
class CRoundSetStatistics;
class CSprite;
// The catalogs' types (game_catalogs.cpp, brick_catalogs.cpp).
struct CBackgroundCatalog;
class CPowerUpCatalog;
struct CParticleGeneratorCatalog;
class CBrickStyleSheetLibrary;
struct CBrickInfoCatalog;
class CRoundCatalog;
struct CFilteredRoundSetCatalog;
// The move a collision pass holds back (sprite_list.cpp).
struct HeldBackMove;
// The overlap test's two work surfaces (sprite.cpp).
struct SpriteScratchFrames;

// A brick in range of a stinger missile's search for a target, by how far
// the missile must turn to it (stinger_missile.cpp).
struct StingerTargetCandidate {
  float turn;
  uint32_t order;
  CSprite* sprite;
};

class CGameplayContext : public CLayerContext<CGameplayContext> {
 public:
  static constexpr char kLayerName[] = "gameplay";
  CGameplayContext() = default;
  ~CGameplayContext();

  // ---- Made on first use ----
  // A piece of state made (value-initialised) on its first use and dropped
  // by the context's destructor, in the reverse order of making (see the
  // model). Only its file needs the complete type.
  template <class T>
  class MadeOnFirstUse {
   public:
    MadeOnFirstUse() = default;
    MadeOnFirstUse(const MadeOnFirstUse&) = delete;
    MadeOnFirstUse& operator=(const MadeOnFirstUse&) = delete;

   private:
    friend class CGameplayContext;
    T* m_Object = nullptr;
  };

  // The piece, made on first use.
  template <class T>
  T& Use(MadeOnFirstUse<T>& piece) {
    if (!piece.m_Object) Make(piece);
    return *piece.m_Object;
  }

  // ---- The profiler's sections ----
  struct Profiler {
    ProfileSection collide{"Polygon2D_Collide"};
    ProfileSection collideLine{"Polygon2D_CollideLine"};
    ProfileSection autoCollide{"AutoCollidePolygons"};
    ProfileSection checkCollide{"PolygonCheckCollide"};
    ProfileSection executeAction{"Action_Execute"};
    // The playfield's drawing (playfield_draw.cpp): the whole of it, and
    // inside it the background list with the mid layer, the shadows, the
    // effect list (particles and the other effects), the other sprite
    // lists; and the overlays drawn after the scoreboard.
    ProfileSection playfieldDraw{"Playfield_Draw"};
    ProfileSection drawBackground{"Playfield_DrawBackground"};
    ProfileSection drawShadows{"Playfield_DrawShadows"};
    ProfileSection drawParticles{"Playfield_DrawParticles"};
    ProfileSection drawSprites{"Playfield_DrawSprites"};
    ProfileSection drawOverlays{"Playfield_DrawOverlays"};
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
  struct Playfield {                 // playfield.cpp, playfield_draw.cpp
    CPlayfield* instance = nullptr;  // CPlayfield::GetInstance()
    int32_t gameOverIndex = -1;      // of "Game Over" in the frames catalog
  } m_Playfield;
  struct GameShell {                  // game_shell.cpp
    CGameShell* installed = nullptr;  // SetGameShell()
    CIdleGameShell idle;              // GetGameShell()'s answer when none is installed
  } m_GameShell;
  // The ball count-down options' index in "General Objects" (ball_count_down_options.cpp).
  int32_t m_BallCountDownIndex = -1;
  struct Sprites {                                      // sprite.cpp
    SIntPoint shadowOffset{10, 10};                     // GetShadowOffset()
    float ballRadius = 8.0f;                            // GetSpriteBallRadius()
    CDeterminismCheck* check = nullptr;                 // GetDeterminismCheck()
    MadeOnFirstUse<SpriteScratchFrames> scratchFrames;  // the overlap test's two work surfaces
  } m_Sprites;
  // The held-back move of the collision pass that runs, null outside one (sprite_list.cpp).
  HeldBackMove* m_HeldBackMove = nullptr;
  struct LayeredSprites {                              // layered_sprite.cpp
    bool editorRebuilding = false;                     // IsLevelEditorRebuilding()
    LevelEditorSpriteOverlay editorOverlay = nullptr;  // SetLevelEditorSpriteOverlay()
  } m_LayeredSprites;
  struct DrawStream {                          // sprite_draw_stream.cpp
    CMessageStream* recording = nullptr;       // GetDrawStreamRecording()
    CFrameInterface* playbackFrame = nullptr;  // GetDrawStreamPlaybackFrame()
  } m_DrawStream;
  // The font of the debug drawing's edge numbers (polygon2d.cpp).
  PolygonEdgeLabelFont m_EdgeLabelFont{0, nullptr};
  struct Ball {  // ball_ai.cpp: the collision circles, built on first use and shared by every ball
    std::unique_ptr<Polygon2D> smallCircle;
    std::unique_ptr<Polygon2D> normalCircle;
  } m_Ball;
  // The hook that hands out a ship's pending starfish (ship_ai.cpp).
  StarfishGiver m_StarfishGiver = nullptr;
  // The lightning arcs' generator (lightning.cpp).
  CRandom m_LightningGenerator{kLightningSeed};
  struct StingerMissiles {                           // stinger_missile.cpp
    std::unique_ptr<Polygon2D> square;               // the collision polygon, built on first use
    std::vector<StingerTargetCandidate> candidates;  // the target search's buffer, kept between searches
  } m_StingerMissiles;
  struct PowerUpTexts {     // power_up_text.cpp
    int32_t textCount = 0;  // texts shown so far
    // The index of the options in "General Objects" is kept, not the
    // object: the catalog may unload and reload its items.
    int32_t optionsIndex = -1;
    MadeOnFirstUse<CPowerUpTextDisplayOptions> defaults;  // when "General Objects" has none
  } m_PowerUpTexts;
  int32_t m_LiveEffects = 0;                           // CEffectSpriteAI::GetLiveCount() (effect_sprite_ai.cpp)
  int32_t m_ActiveSmokeCount = 0;                      // GetActiveSmokeCount() (smoke_generator.cpp)
  CGlimmerboxDisplay* m_GlimmerboxDisplay = nullptr;   // GetGlimmerboxDisplay() (glimmerbox_display.cpp)
  MadeOnFirstUse<CDeferredCallQueue> m_DeferredCalls;  // GetDeferredCallQueue() (deferred_call_queue.cpp)
  // The catalogs (game_catalogs.cpp).
  MadeOnFirstUse<CBackgroundCatalog> m_Backgrounds;                // "Background"
  MadeOnFirstUse<CPowerUpCatalog> m_PowerUps;                      // "PowerUp"
  MadeOnFirstUse<CParticleGeneratorCatalog> m_ParticleGenerators;  // "PGen"

  // ---- bricks/ ----
  BrickTutorialHook m_BrickTutorialHook = nullptr;  // SetBrickTutorialHook() (brick_base.cpp)
  std::string m_ActionConverterLabel;           // the buffer of the action converters' labels (action_converters.cpp)
  struct RoundSets {                            // round_set.cpp
    CRoundSetStatistics* statistics = nullptr;  // GetRoundSetStatistics()
    // The standard set's catalog index once found (-1: not looked up or missing).
    int32_t standardIndex = -1;
  } m_RoundSets;
  struct UnreadableRoundSets {            // unreadable_round_sets.cpp
    std::set<std::string> toldFiles;      // the player's sets already told this run (lower case)
    std::vector<CString> unshownReports;  // the reasons the screen has not shown yet
    std::set<std::string> toldNotReadYet;  // the sets told as listed unread this run (lower case)
    int64_t bytesChecked = 0;  // what the lists' checks read of the player's sets this run
  } m_UnreadableRoundSets;
  CNamedObjectTable m_NamedObjects;  // the scripts' named-object table (named_object_table.cpp)
  // The catalogs (brick_catalogs.cpp).
  MadeOnFirstUse<CBrickStyleSheetLibrary> m_BrickStyleSheets;  // the brick style sheets
  MadeOnFirstUse<CBrickInfoCatalog> m_BrickInfos;              // "Brick"
  MadeOnFirstUse<CRoundCatalog> m_Rounds;                      // the rounds
  MadeOnFirstUse<CFilteredRoundSetCatalog> m_RoundSetCatalog;  // the round sets, with their entry filter

 private:
  // Instantiated by the file that uses the piece, which knows its type.
  template <class T>
  void Make(MadeOnFirstUse<T>& piece) {
    piece.m_Object = new T();
    m_Made.push_back({&piece, [](void* made) {
                        auto& dropped = *static_cast<MadeOnFirstUse<T>*>(made);
                        delete dropped.m_Object;
                        dropped.m_Object = nullptr;
                      }});
  }

  // A piece made on first use and how to drop it, in the order of making.
  struct Made {
    void* piece;
    void (*drop)(void* piece);
  };
  std::vector<Made> m_Made;
};
