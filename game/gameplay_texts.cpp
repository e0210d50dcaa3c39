#include "game/gameplay_texts.h"

#include <cstddef>

#include "foundation/text/localization.h"

namespace {

// In the order of GameplayText.
CLocalizedString g_Texts[] = {
    // glimmerbox_display.cpp
    {"Glimmerbox BIOS v4.31", "Glimmerbox startup message"},
    // player_controller.cpp
    {"NO JOYSTICK", "Name of a player's controller when no joystick is chosen or found"},
    {"Wheel Down", "Mouse input of a control binding"},
    {"Wheel Up", "Mouse input of a control binding"},
    {"Mouse Button", "Mouse input of a control binding, followed by its number: \"Mouse Button 2\""},
    // playfield/game_shell.cpp
    {"Screenshot saved", "Shown on the scoreboard after a screenshot was written"},
    // playfield/playfield_game.cpp
    {"Points", "means score"},
    {"You are cheating", nullptr},
    {"Round", nullptr},
    // playfield/playfield_round_flow.cpp
    {"Round Complete", nullptr},
    {"No Ship Bonus", nullptr},
    {"Bonus Points", nullptr},
    {"Game Over", nullptr},
    {"Out of bounds penalty", nullptr},
    {"Your score of %s is not high enough to qualify you for the high scores list.", nullptr},
    {"Your score of %s does not qualify you for the high scores list because you cheated.", nullptr},
    {"Your score of %s ranks number %d in the high scores list", nullptr},
    {" and is your personal best", nullptr},
    // powerups/power_up_base.cpp
    {"Power Up", nullptr},
    // area/brick_change_area.cpp
    {"Change Area", "Brick type shown in the level editor"},
    // area/brick_exploder.cpp
    {"Exploder", "Brick type shown in the level editor"},
    {"Concussion Wave Brick", "Brick type shown in the level editor"},
    // area/brick_on_off.cpp
    {"On/Off Detonator", "Brick type shown in the level editor"},
    // factories/brick_ball_factory.cpp
    {"Ball Factory", "Brick type shown in the level editor"},
    {"Floating Ball", "Brick type shown in the level editor"},
    // factories/brick_factory.cpp
    {"Factory", "Brick type shown in the level editor"},
    {"Factory Shutdown", "Brick type shown in the level editor"},
    // factories/brick_split_n.cpp
    {"Splitter", "Brick type shown in the level editor"},
    // layers/brick_layer.cpp
    {"Round", "Means level or stage as in Round 5"},
    {"Begin", nullptr},
    // moving/brick_magnetic.cpp
    {"Magnetic Brick", "Brick type shown in the level editor"},
    // moving/brick_nudge.cpp
    {"Nudge", "Brick type shown in the level editor"},
    // moving/brick_path_polygon.cpp
    {"Path Polygon", "Brick type shown in the level editor"},
    // moving/brick_rail.cpp
    {"Rail Brick", "Brick type shown in the level editor"},
    // moving/brick_shredder.cpp
    {"Shredder", "Brick type shown in the level editor"},
    // rounds/brick_layout.cpp
    {"Thumbnail Updated", nullptr},
    // rounds/round_set.cpp
    {"Error", nullptr},
    {"The round set \"%s\" could not be saved.", nullptr},
    {"The round set \"%s\" could not be saved: %r.", "%r is the system's reason"},
    // simple/brick_ball_deflector.cpp
    {"Ball Deflector", "Brick type shown in the level editor"},
    // simple/brick_coin.cpp
    {"Coin", "Brick type shown in the level editor"},
    // simple/brick_n_hit_side.cpp
    {"N Hit Side", "Brick type shown in the level editor"},
    // simple/brick_nearly_indestructible.cpp
    {"Indestructible", "Brick type shown in the level editor"},
    // simple/brick_normal.cpp
    {"Normal", "Brick type shown in the level editor"},
    {"Optional", "Brick type shown in the level editor"},
    // simple/brick_speed_change.cpp
    {"Speed Changer", "Brick type shown in the level editor"},
    // special/brick_position_marker.cpp
    {"Position Marker", "Brick type shown in the level editor"},
    // special/brick_power_up.cpp
    {"Power-Up", "Brick type shown in the level editor"},
    // special/brick_starfish.cpp
    {"Starfish Goal", "Brick type shown in the level editor"},
    // special/brick_switch_teleporter.cpp
    {"Switch", "Brick type shown in the level editor"},
    {"Teleporter", "Brick type shown in the level editor"},
    // special/brick_trapped_ball.cpp
    {"Trapped Ball", "Brick type shown in the level editor"},
};
static_assert(sizeof(g_Texts) / sizeof(g_Texts[0]) == static_cast<size_t>(GameplayText::kCount));

}  // namespace

CLocalizedString& GetGameplayText(GameplayText id) { return g_Texts[static_cast<size_t>(id)]; }
