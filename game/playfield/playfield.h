// CPlayfield: the game world and the running game in one object. It owns
// the nine sprite lists every game object lives in, holds the background
// theme and its images, knows which round is played, counts lives and the
// score, starts games and rounds, spawns effect sprites and particle
// bursts, draws the playfield in its layer order and records what it draws
// into the demo recorder's draw stream.
//
// Model
// - One instance, made and kept by the game application, reached through
//   GetInstance (set with SetInstance). The draw-stream handlers replay
//   into the instance. What the playfield hands itself to, or makes for
//   itself, uses that playfield rather than the instance: the round
//   content and its brick layer, the ship (made for it), a power-up caught
//   by its ship; GetInstance is for callers with no playfield in hand
//   (brick and ball behaviours, replays, the shell's windows, the editor).
// - The nine lists have codes 0..8, equal to their places in the draw
//   order: background sprites 0, effects 1, foreground 2, power-ups 3,
//   shots 4, bricks 5, free balls 6, ship 7, balls 8. Other code reads and
//   fills the lists directly.
// - A round is either round `roundSetIndex` of the current round set
//   (single-layout index -1) or one round layout played alone (round-set
//   index -1). A single layout, or a background that hides the scoreboard,
//   makes a non-scoring round.
// - What the playfield needs of the game shell goes through CGameShell
//   (game_shell.h); it asks the round it plays of the round content
//   (CRoundContent, round_content.h) and makes its balls, ship and falling
//   power-ups with the game's actors (CGameActors, game_content.h), both
//   installed by the owner.
// - Gameplay randomness (power-up picks, particles) comes from the game's
//   generator, RandomGeneratorB; nothing here reads a clock: the
//   midground's animation follows the shell's clock, which a replay and a
//   test control.
// - Texts for the player (round titles, points, the cheat notice) go to
//   the scoreboard's message display (GetGlimmerboxDisplay); nothing is
//   shown while none is installed.
//
// Drawing (Draw), in this order, each list step recorded while the demo
// recorder records (GetDrawStreamRecording):
//   1. clipping to the play rectangle (recorded);
//   2. the background-sprite list (recorded);
//   3. the midground (recorded): at detail level 2 only; a single-frame
//      midground draws in mode 2 (restoring what sprites covered), an
//      animated one draws its frame for the shell's clock;
//   4. shadows, when the background asks for them at detail level 2: ship,
//      brick, ball, free-ball, power-up, shot lists (never recorded);
//   5. the lists effect, ship, brick, ball, free ball, power-up, shot,
//      foreground (each recorded);
//   6. while the level editor is active: the brick list's overlays;
//   7. the foreground image in mode 2, and the channel logo when the
//      background hides the scoreboard;
//   8. clipping removed (recorded);
//   9. "Game Over" centred on the play area between x 11 and 626 once the
//      game is over.
//
// Round flow (Update, once per fixed step of 1/60 s while a game plays;
// UpdateWhilePaused instead while a window is open or the game paused):
//   1. the shell's clock is remembered for the pause rule;
//   2. during demo playback only the lists move (step 8);
//   3. after game over: the delay runs down, then the report (once); nothing
//      moves;
//   4. during a resume hold only the ship moves;
//   5. the round-won countdown (45 ticks) ends in the round-complete moment:
//      balls stopped and frozen, "Round Complete", 1000 points, the tune,
//      3000 points more without a ship, then the bonus countdown of 120;
//   6. the bonus countdown steps the end-of-round bonus (CompleteRoundStep):
//      each optional brick 500 points, each ball 500 (1000 with a plug-in or
//      small), 19 ticks apart and 60 after the last ball, then the next
//      round or the end of the set;
//   7. playing time, unless won or placing bricks;
//   8. every list moves (ball, free ball, ship, power-up, shot, brick,
//      background sprite, effect, foreground), the dead are deleted;
//   9. the brick layer's tick;
//  10. the collision passes with their callbacks (bricks against balls and
//      free balls swept; balls, free balls, bricks and power-ups against the
//      ship, power-ups against balls, shots against bricks and balls by
//      overlap);
//  11. a round whose live bricks no longer count for completion is won (a
//      round that does not score tells the shell instead);
//  12. while bricks are placed, player 0's first button (or a background
//      without scoreboard) finishes the placing;
//  13. the ball-loss rule: a life used, or game over with the report 2 s
//      later (held back while deferred calls are pending).
// Bricks are reached as CBrickBase, power-ups and shots through
// playfield_links.h, the ball and the ship through their behaviours
// (CBallAI, CShipAI).
//
// Files, one job each: playfield.cpp the instance, construction and the
// lists; playfield_game.cpp the game in progress (games and rounds, the
// background, suspended games, balls, score, lives, power-up drops);
// playfield_round_flow.cpp one fixed step and its rules with the collision
// callbacks; playfield_scripts.cpp the brick look-ups for scripts;
// playfield_effects.cpp effect sprites, sparks and particle bursts with
// their records; playfield_draw.cpp the drawing with its records.
//
// Draw-stream records (bit-packed; a value in 0..n is written in the
// stream's truncated binary code):
//   "!CPlayfield::DrawSpriteListFromStream"      list code 0..8
//   "!CPlayfield::AdjustClippingRectFromStream"  one bit: on
//   "!CPlayfield::DrawMidLayerFromStream"        nothing
//   "!CPlayfield::SpawnAnimatedEffectSpriteFromStream", "!CPlayfield::
//   SpawnSparksFromStream", "!CPlayfield::SpawnSparksFromStreamSmallFormat":
//   see the record writers below and effect_record_fields.h.
// A replayed record draws into the playback frame (SetDrawStreamPlaybackFrame)
// and is written again when a recording runs at that moment. A replayed
// burst draws its random values from the game's generator: it repeats the
// recorded one when the generator is in the same state.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math/vector2.h"
#include "foundation/memory/arrays.h"
#include "game/collision/collision_records.h"
#include "game/sprites/sprite_list.h"
#include "graphics/frame/rect.h"

class CBackgroundDefinition;
class CDirtyRectFrame;
class CString;
class CFrame;
class CFrameInterface;
class CGameActors;
class CLayeredSprite;
class CMessageStream;
class CParticleGeneratorInfo;
class CParticleType;
class CRoundContent;
class CBrickBase;
class CScriptReferenceToTarget;
class CSequence;
class CSprite;
class CStreamHandler;
class CStringPairArray;
template <typename T>
class CObjectArray;

// How the particles of a burst are placed around its centre.
enum class EEmissionMode : int32_t {
  kArea = 0,  // over a rectangle of half-sizes (spread, half-height)
  kRing = 1,  // over a disc of radius spread
};

class CPlayfield {
 public:
  // ---- List codes ----
  static constexpr uint32_t kBackgroundSpriteList = 0;
  static constexpr uint32_t kEffectList = 1;
  static constexpr uint32_t kForegroundList = 2;
  static constexpr uint32_t kPowerUpList = 3;
  static constexpr uint32_t kShotList = 4;
  static constexpr uint32_t kBrickList = 5;
  static constexpr uint32_t kFreeBallList = 6;
  static constexpr uint32_t kShipList = 7;
  static constexpr uint32_t kBallList = 8;
  static constexpr uint32_t kListCount = 9;

  // The play rectangles: beside the scoreboard, and the whole screen.
  static constexpr Rect kScoreboardPlayRect{11, 10, 626, 600};
  static constexpr Rect kFullScreenPlayRect{0, 0, 800, 600};

  // ---- Construction and access ----
  // Nine empty lists; no background, images, rounds or actors; scoreboard
  // shown; round-set index 0, single-layout index -1; no lives.
  CPlayfield();
  // Empties every list (deleting the sprites).
  ~CPlayfield();
  CPlayfield(const CPlayfield&) = delete;
  CPlayfield& operator=(const CPlayfield&) = delete;

  // The instance the game application holds (null before it sets one).
  static CPlayfield* GetInstance();
  static void SetInstance(CPlayfield* playfield);

  // The round content played and the actors that make balls, the ship and
  // falling power-ups. Not owned; null removes them: a round then has no
  // bricks, no name and no power-up weights, and balls, the ship and
  // power-ups are bare layered sprites without a behaviour (nothing is a
  // level breaker and no power-up is falling).
  void SetRounds(CRoundContent* rounds) { m_Rounds = rounds; }
  void SetActors(CGameActors* actors) { m_Actors = actors; }
  CRoundContent* GetRounds() const { return m_Rounds; }
  CGameActors* GetActors() const { return m_Actors; }

  // Empties all nine lists.
  void DeleteAllSprites();
  // The list of a code 0..8; null for any other code.
  CSpriteList* GetList(uint32_t code);
  // The code of one of the nine lists; -1 for any other list.
  int32_t GetListCode(const CSpriteList* list) const;

  // ---- Game and round ----
  // Starts a game: lives 4 on difficulty 0, else 2; game over cleared;
  // unless resuming, the current game's statistics are reset and filled
  // (score 0, difficulty, starting round (0 for a single layout), start
  // time, no cheat); the ship list gets a new ship at (320, 560); then
  // StartRound.
  void StartGame(int32_t roundIndex, uint32_t difficulty, bool resuming, bool returnToEditor, bool editorTestOption,
                 bool singleLayout);
  // Starts a round: round state cleared, the round selected, every list but
  // the ship's emptied, the brick layer started, "Start Round.wav" (set
  // play with a scoreboard, no editor), the ship reset (or hidden in a
  // non-scoring round), the round's title shown, the shell told, the
  // working suspended game updated. Creates no ball: the brick layer calls
  // ResetBall when it has placed the bricks.
  void StartRound(int32_t index, bool singleLayout);
  // StartRound (round-set index + 1, set play).
  void AdvanceToNextRound();
  // Single: single-layout index = index, round-set index = -1; else the
  // reverse.
  void SelectRound(int32_t index, bool singleLayout);
  // True for a single layout or a background that hides the scoreboard.
  bool IsNonScoringRound() const;
  // The current game's "Level Of Difficulty".
  uint32_t GetDifficulty() const;
  // The brick layer is still placing the round's bricks (false without
  // rounds).
  bool IsPlacingBricks() const;
  // The number of rounds of the current round set (0 without rounds).
  uint32_t GetCurrentRoundSetRoundCount() const;
  // The text of index + 1 ("%d"): rounds are shown counted from 1.
  static void FormatOneBasedNumber(CString& text, int32_t index);
  // Enter (13) or Space (32) while bricks are placed finishes the placing
  // at once, clears the keyboard and answers true; anything else false.
  bool OnKeyTyped(uint32_t character);

  // ---- Round flow (see the model) ----
  static constexpr uint32_t kRoundWonTicks = 45;
  static constexpr uint32_t kBonusStartTicks = 120;
  static constexpr uint32_t kBonusStepTicks = 19;
  static constexpr uint32_t kLastBallBonusTicks = 60;
  static constexpr float kGameOverDelaySeconds = 2.0f;
  // A pause longer than this slows the balls down when play resumes, and
  // only the ship moves for the hold.
  static constexpr uint32_t kLongPauseMilliseconds = 2100;
  static constexpr float kResumeHoldSeconds = 2.5f;
  static constexpr int32_t kResumeRampTicks = 75;

  // One fixed step of the running game.
  void Update(float elapsedSeconds);
  // Instead of Update while paused: after more than 2.1 s of the shell's
  // clock since the last Update, every moving ball is slowed to 1 % (its
  // speed returns over 75 ticks once the hold is over) and a hold of 2.5 s
  // starts in which only the ship moves.
  void UpdateWhilePaused();
  // Game over; the report follows 2 s later when delayed, at the next
  // Update otherwise. A test game from the editor returns to the editor.
  void BeginGameOver(bool delayed);
  // The ball-loss rule (step 13).
  void CheckBallLoss();
  // One step of the end-of-round bonus.
  void CompleteRoundStep();
  // The completed-game picture of a round set finished for the first time.
  void ShowCompletedGame();
  // The picture's texts: "Vantorel" becomes "Caskwel", then the "%s[...]"
  // placeholders of the round set, the game and the career.
  void FillGameSummaryTexts(CStringPairArray& texts);
  // The end of a game: the main menu for a game without points, else the
  // statistics recorded, the rank found and the report window opened.
  void ShowGameOverReport();

  // ---- Collision callbacks ----
  static uint8_t OnBallHitBrick(CSprite* ball, CSprite* brick, int32_t passThrough, CollisionResult* result);
  static void OnBallTouchShip(CSprite* ball, CSprite* ship, void* user);
  static void OnBrickTouchShip(CSprite* brick, CSprite* ship, void* user);
  static void OnPowerUpTouchShip(CSprite* powerUp, CSprite* ship, void* user);
  static void OnPowerUpTouchBall(CSprite* powerUp, CSprite* ball, void* user);
  static void OnShotTouchBrick(CSprite* shot, CSprite* brick, void* user);
  static void OnShotTouchBall(CSprite* shot, CSprite* ball, void* user);

  // ---- Suspended games ----
  // The game is kept in the statistics to be resumed: ending round = the
  // round-set index, balls left at most the lives.
  void SuspendGame();
  // When the round set holds a suspended game: the current game takes it
  // up, StartGame (its ending round, its difficulty, resuming, set play),
  // lives = its balls left, the working suspended game updated and the
  // stored one deleted; true. False, with nothing started, without one.
  bool ResumeSuspendedGame();

  // ---- Balls, score, lives ----
  // A new layered sprite with a ball behaviour (small on difficulty 3),
  // appended to the ball list; the caller places it. Null, with nothing
  // made, when the ball list already holds CBallAI::kMaxBalls (100) balls.
  CLayeredSprite* AddBall();
  // With countLoss: "Balls Lost" + 1 and one life less (never below 0).
  // The ball list is emptied, a new ball made, the ship shown, reset and
  // given the ball on its paddle, and the round's automatic power-ups
  // applied to it.
  void ResetBall(bool countLoss);
  // "Points Scored" += amount, never below 0 (scores are ranked and summed
  // unsigned); an amount of 100 or more, or below 0, is
  // also shown on the message screen as "<amount> Points" (amount times the
  // shell's display multiplier, with thousands commas; font 0), and the
  // screen's time left is raised to 4 s.
  void AddScore(int32_t amount);
  // The current game's "Points Scored".
  int32_t GetCurrentGameScore() const;
  // One life more; the shell's extra-life animation starts.
  void AddLife();
  // While a game is played and not over: the score becomes 0 and "Used
  // Cheat" is set. With showText, "You are cheating" is shown (font 1,
  // 4 s, no blink) in any case.
  void FlagCheating(bool showText);
  // A ball speed sample (pixels per second), counted when above 1 while
  // the round is not won.
  void RecordBallSpeed(float pixelsPerSecond);

  // ---- Background ----
  // Stores the theme (not owned; null for none) and takes its images from
  // the catalogs, its scoreboard flag and, unless a demo plays back, its
  // music; a background that hides the scoreboard widens the play
  // rectangle to the whole screen. The whole screen is invalidated.
  void SetBackground(CBackgroundDefinition* background);

  // ---- Power-ups ----
  // Drops a power-up at the sprite's position. Index 0 picks one by the
  // round's weights: up to 20 tries, each refused when it is a level
  // breaker while noLevelBreakers is set, when it is in the deny list (may
  // be null), or when it is "Extra Ball" while the round gives conditional
  // extra lives and one is already falling or the player holds 3 lives or
  // more. When every try is refused, or the catalog has no such item,
  // nothing drops and the answer is null. Otherwise a clone of the item
  // starts falling on a new sprite of the power-up list, which is answered.
  CLayeredSprite* SpawnPowerUp(CSprite& at, int32_t index, bool noLevelBreakers, const IntArray* denyList);

  // ---- Look-ups for scripts ----
  // Bricks are the sprites of the brick list whose first behaviour is a
  // brick (GetBrickOfSprite), taken in list order.
  // When the name is not empty, appends every brick whose "Name" equals it,
  // letter case ignored. Answers whether the name was empty.
  bool FindBricksByName(const CString& name, std::vector<CBrickBase*>& out);
  // When the reference's name is not empty, appends every brick it matches.
  void FindBricksMatchingReference(const CScriptReferenceToTarget& reference, std::vector<CBrickBase*>& out);
  // Null for an empty name. Otherwise the named-object cache answers; on a
  // miss the first matching brick of the list (or none) is found and the
  // answer, hit or miss, is cached.
  CBrickBase* FindReferencedBrick(const CScriptReferenceToTarget& reference);

  // ---- Effect sprites and sparks ----
  // A new plain sprite showing the sequence with the sequence's blit type,
  // at the position (integer position rounded), with the velocity and
  // acceleration when given, appended to the list (null: the foreground
  // list). With a lifetime factor other than 0 a CEffectSpriteAI plays the
  // sequence once at that factor; with 0 the sprite has no behaviour and
  // stays until its list is emptied. While the recorder records the sprite
  // is not recorded itself, and unless doNotRecord the spawn is.
  CSprite* SpawnAnimatedEffectSprite(bool doNotRecord, CSequence* sequence, Vector2F position, CSpriteList* list,
                                     const Vector2F* velocity, const Vector2F* acceleration, float lifetimeFactor);
  // The effect at the sprite's position in the foreground list, factor 1,
  // recorded.
  CSprite* SpawnEffectAtSprite(CSprite& sprite, CSequence* sequence);
  // Sparks off a surface at an angle (radians, y down): at the surface
  // "Default Spark.wav" plays (not recorded) and the burst starts the
  // distance before the sprite against the angle, without spread;
  // otherwise the distance is the spread radius. A ring burst into the
  // foreground list.
  void SpawnSparksAtAngle(CSprite& sprite, float distance, bool atSurface, float angle,
                          const CParticleGeneratorInfo& generator);
  // A brick's break: an area burst of half-sizes 19.75 x 11 at the sprite
  // into the foreground list, with the style sheet's break particle types
  // in place of the generator's when given.
  void SpawnParticlesAtSprite(CSprite& sprite, const CParticleGeneratorInfo& generator,
                              const CObjectArray<CParticleType>* breakTypes);
  // An area burst into the list.
  void SpawnSparks(Vector2F position, float halfWidth, float halfHeight, float angle,
                   const CParticleGeneratorInfo& generator, CSpriteList* list);
  // One burst (particle_burst.h), every particle an effect sprite. Recorded
  // as one spark record while the recorder records and the generator is a
  // catalog item (its particles then are not recorded one by one); a
  // generator outside the catalog records its particles' spawns instead.
  // The number of sprites made.
  int32_t EmitParticles(Vector2F position, EEmissionMode mode, float spread, float halfHeight, float angle,
                        const CParticleGeneratorInfo& generator, const CObjectArray<CParticleType>* breakTypes,
                        CSpriteList* list);

  // ---- Drawing ----
  // The frame of a game: see the model.
  void Draw(CDirtyRectFrame& frame);
  // After the scoreboard, while it is shown: the brick layer, a pending
  // round thumbnail, and the count-down above each ball during the resume
  // hold.
  void DrawOverlays(CFrameInterface& frame);
  // The static background the application restores dirty areas from: at
  // detail level above 0 the background image and a single-frame
  // midground, then the foreground image, then the channel logo when the
  // background hides the scoreboard.
  void DrawStaticBackground(CFrameInterface& frame);
  // The midground step of Draw into any frame (the mode is set only on a
  // screen-update frame).
  void DrawMidLayer(CFrameInterface& frame);

  // ---- Record writers ----
  // Each writes its record when the stream selected the handler.
  static void RecordDrawSpriteList(CMessageStream& stream, uint32_t listCode);
  static void RecordAdjustClippingRect(CMessageStream& stream, bool on);
  static void RecordDrawMidLayer(CMessageStream& stream);
  // "!CPlayfield::SpawnAnimatedEffectSpriteFromStream" (effect_record_fields.h
  // for the small fields): the sequence's catalog index, the effect list
  // code 0..2, a bit each for velocity, acceleration and a lifetime factor
  // other than 1, the position, then the velocity and acceleration (two
  // floats each) and the factor (a float) where present.
  static void RecordSpawnAnimatedEffectSprite(CMessageStream& stream, int32_t sequenceIndex, uint32_t effectListCode,
                                              Vector2F position, const Vector2F* velocity, const Vector2F* acceleration,
                                              float lifetimeFactor);
  // The small form "!CPlayfield::SpawnSparksFromStreamSmallFormat" for a
  // ring burst without half-height or break types: the generator's catalog
  // index, a bit for a spread, the spread (0..30) or else the angle byte,
  // the position. Otherwise the full form "!CPlayfield::SpawnSparksFromStream":
  // the generator, the effect list code (no list: 2), the spread (0..30),
  // the half-height (0..15), the angle byte, the position.
  static void RecordSparks(CMessageStream& stream, int32_t generatorIndex, EEmissionMode mode, float spread,
                           float halfHeight, float angle, bool hasBreakTypes, uint32_t effectListCode,
                           Vector2F position);

  // ---- State ----
  // Lists (owned), in the order of their fields.
  CSpriteList m_BallList;
  CSpriteList m_FreeBallList;
  CSpriteList m_ShotList;
  CSpriteList m_ShipList;
  CSpriteList m_PowerUpList;
  CSpriteList m_BrickList;
  CSpriteList m_BackgroundSpriteList;
  CSpriteList m_EffectList;
  CSpriteList m_ForegroundList;

  CFrame* m_ForegroundImage = nullptr;       // not owned
  CSequence* m_MidgroundSequence = nullptr;  // not owned
  CFrame* m_BackgroundImage = nullptr;       // not owned
  uint8_t m_ShowScoreboard = 1;
  CBackgroundDefinition* m_Background = nullptr;  // not owned
  int32_t m_RoundSetIndex = 0;                    // -1 while a single layout plays
  int32_t m_SingleLayoutIndex = -1;               // -1 while the round set plays
  uint32_t m_Lives = 0;
  uint8_t m_GameOver = 0;
  float m_GameOverDelay = 0.0f;  // seconds
  float m_RoundTime = 0.0f;      // seconds
  uint32_t m_RingsThisRound = 0;
  uint32_t m_RoundWonCountdown = 0;  // ticks
  uint32_t m_BonusCountdown = 0;     // ticks
  uint8_t m_ShowBonusText = 0;
  uint8_t m_RoundWon = 0;
  uint8_t m_FirstCompletion = 0;
  float m_SpeedSamples = 0.0f;
  float m_SpeedSum = 0.0f;
  float m_LastSpeed = 0.0f;
  Rect m_PlayRect = kScoreboardPlayRect;
  float m_ResumeHold = 0.0f;  // seconds
  uint8_t m_ReturnToEditor = 0;
  uint8_t m_EditorTestOption = 0;
  uint8_t m_ThumbnailRequest = 0;
  // The shell's clock at the last Update, for the pause rule.
  uint32_t m_LastUpdateMilliseconds = 0;
  // The report of this game over was made: a shell that keeps calling
  // Update after it gets no second record of the same game.
  uint8_t m_ReportShown = 0;

 private:
  // Draws the list of the code, recording it first while a recording runs.
  void DrawListRecorded(CDirtyRectFrame& frame, uint32_t code);
  // The midground's frame for the shell's clock.
  CFrame* GetMidgroundFrame() const;

  CRoundContent* m_Rounds = nullptr;  // not owned
  CGameActors* m_Actors = nullptr;    // not owned
  // The power-up catalog index of "Extra Ball", looked up on the first
  // random pick (-1 when the catalog has none).
  static constexpr int32_t kNotLookedUp = -2;
  int32_t m_ExtraBallIndex = kNotLookedUp;
  // The sequences catalog indexes of "UnderwaterBlueSmall" and
  // "UnderwaterBlueParticle", whose particles rise; looked up on the first
  // burst.
  int32_t m_RisingSmallIndex = kNotLookedUp;
  int32_t m_RisingParticleIndex = kNotLookedUp;
};

// The draw-stream handlers of the playfield's drawing, and those of its
// effects and sparks, made (and so registered in StreamHandlers) on the
// first call; the gameplay classes' registration calls both.
void RegisterPlayfieldStreamHandlers();
void RegisterEffectStreamHandlers();
// The two spark handlers alone (RegisterEffectStreamHandlers calls it).
void RegisterSparkStreamHandlers();
