// Start-up and resource loading: from the entry function to the running
// main menu.
//
// Model
// - StartApplication: a slide show (3 s a slide), the CGameApplication over
//   it (its base shows "CompanyLogo"), LoadResources, then "/exit" on the
//   command line ends the process with 0; otherwise the main menu opens
//   (GoToMainMenu). From its beginning until the menu is up, what it reads
//   of the player's folder is bounded in all (the start's budget,
//   foundation/files/outside_file.h).
// - CGameApplication::LoadResources, in this order:
//    1 the application base's palettes and sounds;  2 "General Objects";
//    3 "User Interface Textures" ("Interface/Textures") with one bit-depth
//      filter to the screen's depth (error diffusion except on 8 bits);
//    4 the demo clips and "Commercial";  5 "Module Info" (enumerated on
//      first use), "TheGame" stamped with the build and version;
//    6 no sound read: each is read when it is first played (a player's
//      laid-over sound that does not read is refused, named with its
//      reason, then);  7 the slide "Channel.jpg" when it reads (first
//      from what was enumerated, then with the full search), converted to
//      the screen's depth;  8 the slide "Splash" with its overlay;
//    9 "PowerUp" with "No Power-Up" for "!None"; 10 "BrickStyleSheet" with
//      the two programmer names for "Ball Accelerator" and "Ball
//      Decelerator"; 11 "Sequences";  12 the loading indicator drawn three
//      times, then run before every item a catalog loads;
//   13 "Brick Info", "Background Definition", "Rounds", "Skin Themes",
//      "Round Sets", "Particle Generators";  14 everything loaded at once
//      when "Credits.txt" lies in a mounted archive;  15 the mouse cursor
//      "MouseCursor", looping;  16 the window cursor table;  17 the typed
//      codes;  18 "Program Launches Since Version Check" lowered by 1 unless
//      0;  19 the indicator no longer run;  20 the slide show ends and is
//      deleted;  21 an 8-bit screen's palette on the screen-update frame;
//   22 the scoreboard display (fonts "Small Blue", "Glimmerbox", "OCR
//      Monospaced Numbers", the message layout's place);  23, 24 the
//      screen-update frame and the static background at the screen's size
//      and depth;  25 the window system over the screen-update frame;
//   26 the placement file ".\Caskwel Editor.ini";  27 the three player
//      controllers;  28 "InstallPath";  29 the advertisement channel;
//   30 the screen message's area, the play rectangle;  31 the skin
//      "Vantorel" as the default theme;  32 the screen cleared and faded in
//      over 0.5 s;  33 the keyboard reset after the waiting events.
// - A frame, overlay, sequence or font named here that the data lacks ends
//   the program with the catalog's not-found report; a missing "Channel.jpg"
//   is no error; a failed registry write is ignored.
// - The loading indicator (ShowLoadingFeedback) draws the next frame of the
//   "Sequence To Use" of "Loading Feedback Display Options" at its position
//   straight onto the screen at full brightness and flips, at most once in
//   51 ms (the tick difference taken wrap-safe), one frame further per
//   pass. Without the options object or its sequence it draws nothing; a call from inside its own
//   drawing does nothing.
// - The default player bindings (CreatePlayerController): two actions,
//   "General" "Shoot" and "Timeout" (press kind, 250 ms); player 0 Space,
//   joystick button 1 and the left mouse button to shoot, Pause, joystick
//   button 9 and the right mouse button for a timeout; player 1 keypad 5
//   and player 2 Ctrl (with joystick button 1) to shoot. The saved bindings
//   then replace them.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/graphics_catalogs.h"
#include "objects/classes/object.h"

class CGameApplication;
class CGameBase;
class CPlayerController;
class CSlideShow;

// Where and how the loading indicator is drawn: the generic object "Loading
// Feedback Display Options".
class CLoadingFeedbackDisplayOptions : public CObject {
  DECLARE_CLASS_INFO(CLoadingFeedbackDisplayOptions)
 public:
  int32_t m_Sequence = 0;  // "Sequence To Use": a "Sequences" index; 0 none
  int32_t m_X = 400;       // "X Positon", pixels
  int32_t m_Y = 300;       // "Y Positon", pixels
};

// ---- Start-up ----
// Makes the application over the loading slide show; tests hand in one that
// records what it does.
using ApplicationFactory = CGameApplication* (*)(CSlideShow* slideShow);
// Builds and loads the application (a CGameApplication unless `make` is
// given) and opens the main menu (see the model).
CGameBase* StartApplication(ApplicationFactory make = nullptr);

// ---- The loading indicator ----
void ShowLoadingFeedback();
// The time of the last pass and the last frame shown back to 0 (tests).
void ResetLoadingFeedback();

// ---- Player controllers ----
// A controller with settings for the player (0..2) with the game's actions,
// its default bindings and then its saved ones.
CPlayerController* CreatePlayerController(int32_t player);

// ---- Catalogs ----
// "User Interface Textures": stand-alone frames of "Interface/Textures";
// built on first use, destroyed at exit.
CFrameCatalog& GetUserInterfaceTextureList();
// Step 3: sets the catalog up with its load chain, one bit-depth filter to
// the screen's depth (error diffusion except on 8 bits). The cache writer
// of the data build (tools/make-caches) sets it up the same way.
void SetUpUserInterfaceTextureList();

// Registers CLoadingFeedbackDisplayOptions.
void RegisterApplicationClasses();
