/*
 * Keeps gameplay's English texts with their translator notes in one constant table, builds a
 * localized table from it, and hands out single entries by GameplayText value. An id does double
 * duty: it is stored in its row, and its number is also the index into g_Texts, so a lookup is a
 * plain array access with no search. That only works while row order and enumerator order agree,
 * which the build enforces. English words need not be unique: "Round" stands in two rows with
 * different notes, and each has its own id and its own entry. Callers share the entries, because
 * they receive references and not fresh strings.
 */
#include "game/gameplay_texts.h"

#include <cstddef>
#include <iterator>

#include "foundation/text/localized_text_table.h"

namespace {

// GameplayText is a scoped enum, which C++ does not convert to a number by itself, so the rows
// need this cast for their first field. Enumerators count up from 0: kStartupMessage gives 0,
// kNoJoystick 1 and kMouseButton 4. The underlying type is uint8_t, so widening to int loses
// nothing. It has to stay constexpr, since kRows is a constant and the check below the table reads
// it while compiling.
constexpr int Id(GameplayText text) { return static_cast<int>(text); }

// The rows stay in the order of the ids (checked below); texts and notes are
// the keys of the translation file and change only with it.
constexpr LocalizedTextRow kRows[] = {
    // glimmerbox_display.cpp
    {Id(GameplayText::kStartupMessage), "Glimmerbox BIOS v4.31", "Glimmerbox startup message"},
    // player_controller.cpp
    {Id(GameplayText::kNoJoystick), "NO JOYSTICK", "Name of a player's controller when no joystick is chosen or found"},
    {Id(GameplayText::kWheelDown), "Wheel Down", "Mouse input of a control binding"},
    {Id(GameplayText::kWheelUp), "Wheel Up", "Mouse input of a control binding"},
    {Id(GameplayText::kMouseButton), "Mouse Button",
     "Mouse input of a control binding, followed by its number: \"Mouse Button 2\""},
    // playfield/game_shell.cpp
    {Id(GameplayText::kScreenshotSaved), "Screenshot saved", "Shown on the scoreboard after a screenshot was written"},
    // playfield/playfield_game.cpp
    {Id(GameplayText::kPoints), "Points", "means score"},
    {Id(GameplayText::kYouAreCheating), "You are cheating", nullptr},
    {Id(GameplayText::kPlayfieldRound), "Round", nullptr},
    // playfield/playfield_round_flow.cpp
    {Id(GameplayText::kRoundComplete), "Round Complete", nullptr},
    {Id(GameplayText::kNoShipBonus), "No Ship Bonus", nullptr},
    {Id(GameplayText::kBonusPoints), "Bonus Points", nullptr},
    {Id(GameplayText::kGameOver), "Game Over", nullptr},
    {Id(GameplayText::kOutOfBounds), "Out of bounds penalty", nullptr},
    {Id(GameplayText::kNotHighEnough), "Your score of %s is not high enough to qualify you for the high scores list.",
     nullptr},
    {Id(GameplayText::kCheated), "Your score of %s does not qualify you for the high scores list because you cheated.",
     nullptr},
    {Id(GameplayText::kRanks), "Your score of %s ranks number %d in the high scores list", nullptr},
    {Id(GameplayText::kPersonalBest), " and is your personal best", nullptr},
    // powerups/power_up_base.cpp
    {Id(GameplayText::kPowerUp), "Power Up", nullptr},
    // area/brick_change_area.cpp
    {Id(GameplayText::kChangeAreaName), "Change Area", "Brick type shown in the level editor"},
    // area/brick_exploder.cpp
    {Id(GameplayText::kExploderName), "Exploder", "Brick type shown in the level editor"},
    {Id(GameplayText::kConcussionName), "Concussion Wave Brick", "Brick type shown in the level editor"},
    // area/brick_on_off.cpp
    {Id(GameplayText::kOnOffName), "On/Off Detonator", "Brick type shown in the level editor"},
    // factories/brick_ball_factory.cpp
    {Id(GameplayText::kBallFactoryName), "Ball Factory", "Brick type shown in the level editor"},
    {Id(GameplayText::kFloatingBallName), "Floating Ball", "Brick type shown in the level editor"},
    // factories/brick_factory.cpp
    {Id(GameplayText::kFactoryName), "Factory", "Brick type shown in the level editor"},
    {Id(GameplayText::kShutdownName), "Factory Shutdown", "Brick type shown in the level editor"},
    // factories/brick_split_n.cpp
    {Id(GameplayText::kSplitNName), "Splitter", "Brick type shown in the level editor"},
    // layers/brick_layer.cpp
    {Id(GameplayText::kBrickLayerRound), "Round", "Means level or stage as in Round 5"},
    {Id(GameplayText::kBegin), "Begin", nullptr},
    // moving/brick_magnetic.cpp
    {Id(GameplayText::kMagneticName), "Magnetic Brick", "Brick type shown in the level editor"},
    // moving/brick_nudge.cpp
    {Id(GameplayText::kNudgeName), "Nudge", "Brick type shown in the level editor"},
    // moving/brick_path_polygon.cpp
    {Id(GameplayText::kPathPolygonName), "Path Polygon", "Brick type shown in the level editor"},
    // moving/brick_rail.cpp
    {Id(GameplayText::kRailName), "Rail Brick", "Brick type shown in the level editor"},
    // moving/brick_shredder.cpp
    {Id(GameplayText::kShredderName), "Shredder", "Brick type shown in the level editor"},
    // rounds/brick_layout.cpp
    {Id(GameplayText::kThumbnailUpdated), "Thumbnail Updated", nullptr},
    // rounds/round_set.cpp
    {Id(GameplayText::kSaveFailedCaption), "Error", nullptr},
    {Id(GameplayText::kSaveFailedText), "The round set \"%s\" could not be saved.", nullptr},
    {Id(GameplayText::kSaveFailedBecauseText), "The round set \"%s\" could not be saved: %r.",
     "%r is the system's reason"},
    // simple/brick_ball_deflector.cpp
    {Id(GameplayText::kBallDeflectorName), "Ball Deflector", "Brick type shown in the level editor"},
    // simple/brick_coin.cpp
    {Id(GameplayText::kCoinName), "Coin", "Brick type shown in the level editor"},
    // simple/brick_n_hit_side.cpp
    {Id(GameplayText::kNHitSideName), "N Hit Side", "Brick type shown in the level editor"},
    // simple/brick_nearly_indestructible.cpp
    {Id(GameplayText::kNearlyIndestructibleName), "Indestructible", "Brick type shown in the level editor"},
    // simple/brick_normal.cpp
    {Id(GameplayText::kNormalName), "Normal", "Brick type shown in the level editor"},
    {Id(GameplayText::kOptionalName), "Optional", "Brick type shown in the level editor"},
    // simple/brick_speed_change.cpp
    {Id(GameplayText::kSpeedChangeName), "Speed Changer", "Brick type shown in the level editor"},
    // special/brick_position_marker.cpp
    {Id(GameplayText::kPositionMarkerName), "Position Marker", "Brick type shown in the level editor"},
    // special/brick_power_up.cpp
    {Id(GameplayText::kPowerUpBrickName), "Power-Up", "Brick type shown in the level editor"},
    // special/brick_starfish.cpp
    {Id(GameplayText::kGoalName), "Starfish Goal", "Brick type shown in the level editor"},
    // special/brick_switch_teleporter.cpp
    {Id(GameplayText::kSwitchName), "Switch", "Brick type shown in the level editor"},
    {Id(GameplayText::kTeleporterName), "Teleporter", "Brick type shown in the level editor"},
    // special/brick_trapped_ball.cpp
    {Id(GameplayText::kTrappedBallName), "Trapped Ball", "Brick type shown in the level editor"},
};
// The build stops unless the result equals kCount, which is the number of texts because the
// enumerators run from 0 without gaps and kCount comes last. A new text therefore needs an
// enumerator before kCount and a row at the same place. For example, a name put between kWheelDown
// (2) and kWheelUp (3) takes 3 and moves kWheelUp to 4, so its row must go between theirs. Only
// ids are compared: whether the words in a row suit its id is left to whoever edits it.
static_assert(FirstRowOutOfPlace(kRows) == static_cast<size_t>(GameplayText::kCount),
              "each row of the gameplay texts names its GameplayText, in their order");

// Built before main, as every literal, so that the translation read at
// start-up reaches them.
CLocalizedTextTable<std::size(kRows)> g_Texts(kRows);

}  // namespace

// The id becomes the index directly: kNoJoystick is 1 and selects the second row. Pass only ids
// below kCount, since kCount itself would point one past the last row and nothing is checked at
// this level. The reference is to the static table's own entry, so it stays good while the program
// runs, and a change made through it is seen by every other user of that id. Placeholders such as
// %s, %d and %r are not filled in here; that is the caller's part. Call it from main onwards,
// because C++ does not fix the order in which static objects of different source files are built.
CLocalizedString& GetGameplayText(GameplayText id) { return g_Texts[static_cast<size_t>(id)]; }
