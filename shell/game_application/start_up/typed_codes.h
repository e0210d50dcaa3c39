// The typed codes: ten words that, typed anywhere, run a cheat or a
// developer command (the typed-word list of the window toolkit).
//
// Model
// - Registered by resource loading in this order; the list is enabled after
//   the seventh (viewKPT), so all ten act from then on. Letters match in
//   any case; a wrong letter sends a word back to its start.
//     ZlqueXltmxra    the ship's reversed controls toggle; "Controls
//                     reversed"
//     swapbd          the advertisement channel's next picture
//     testdexter      cheat; the first ball flies almost horizontally to
//                     the right at its former speed (vx = |v|, vy = 0.02)
//     testsinis       the same to the left (vx = -|v|)
//     Trickmolv       the points-display multiplier 1 <-> 57; "Crazy points
//                     display" / "Normal points display"
//     viewRTE         the frame-rate line on or off (saved)
//     viewKPT         the ball-speed display flag; "Ball speed display
//                     activated" when it turns on
//     ProbeHopz       cheat and the next round of the set, unless the round
//                     is the set's last
//     ProbeOpenGates  the current player's "Highest Round Completed" of the
//                     round set raised to 999; "All Checkpoints Unlocked"
//     DropMyOrb       the first ball, unless the ship holds it, to (320,
//                     600), the bottom edge of the play area
//   Every code but DropMyOrb ends by playing "Score.wav". Messages go to the
//   scoreboard's display in font 1 for 4 seconds.
// - Codes that act on the ship or a ball do nothing at all without them: no
//   ship sprite with its ship behaviour, or no ball (a demo or commercial
//   empties the lists, the main menu's round has no ship). ProbeHopz acts
//   only on a game of the round set in progress with its ship.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

class CTypedWordList;

// ---- Registration ----
// The ten codes in order, the list enabled after the seventh.
void RegisterTypedCodes(CTypedWordList& list);

// ---- The codes' process state ----
// 1 at start; 57 while "Trickmolv" is on.
int32_t GetPointsDisplayMultiplier();
// Off at start.
bool IsBallSpeedDisplayOn();
// Both back to their start values (tests).
void ResetTypedCodeState();

// ---- The codes' actions, by word ----
void ToggleReversedControls();  // ZlqueXltmxra
void ShowNextAdvertisement();   // swapbd
void SendBallRight();           // testdexter
void SendBallLeft();            // testsinis
void TogglePointsDisplay();     // Trickmolv
void ToggleFrameRateLine();     // viewRTE
void ToggleBallSpeedDisplay();  // viewKPT
void SkipToNextRound();         // ProbeHopz
void OpenAllCheckPoints();      // ProbeOpenGates
void DropFirstBall();           // DropMyOrb
