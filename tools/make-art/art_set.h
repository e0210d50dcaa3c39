// The game's art data set: every picture make-art draws, by its path below
// the data folder, with the design it follows, grouped in families.
//
// Model
//   - A family is one source file with one function that adds its pictures
//     to the set (AddBalls, AddShip, ...). kFamilies lists them in the order
//     they are made; a new family is a new file and one line there.
//   - A picture's path names the item it becomes: "Resources/Name.TGA" is the
//     frame "Name" of the "Frames" catalog (its side file of load options is
//     a text source in data/), and "Resources/-Name/Name 00.TGA" ... are the
//     images of the sequence "Name" (its Properties.txt is a text source).
//   - make() draws the picture; it must give the same picture on every call
//     (no clock, no outside state), as the data set must be the same bytes on
//     every run. Pictures are drawn on worker threads, so make() touches no
//     shared state.
//
// Threads: the set is built on the main thread; make() runs on any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/make-art/paint.h"

namespace art {

struct Picture {
  std::string path;    // below the data folder: "Resources/-Ball/Ball 00.TGA"
  std::string design;  // one line: what it shows and how it is drawn
  std::function<Image()> make;
};

class ArtSet {
 public:
  // One frame of the "Frames" catalog: "Resources/" + name + ".TGA".
  void AddFrame(const std::string& name, const std::string& design, std::function<Image()> make);
  // One sequence of `count` images, each drawn by make(index, count): the
  // folder "Resources/" + parent + "-" + leaf, images "<leaf> 00.TGA", ...
  void AddSequence(const std::string& name, int count, const std::string& design,
                   std::function<Image(int index, int count)> make);

  const std::vector<Picture>& Pictures() const { return m_pictures; }
  std::vector<Picture>& Pictures() { return m_pictures; }

 private:
  std::vector<Picture> m_pictures;
};

// ---- Families ----
using FamilyAdder = void (*)(ArtSet& set);
struct Family {
  const char* name;
  FamilyAdder add;
};

void AddPlaceholders(ArtSet& set);  // the "!None" items
void AddBalls(ArtSet& set);         // "Ball", "Small Ball"
void AddShip(ArtSet& set);          // the ship, its shields, thrusters and guns
void AddCursors(ArtSet& set);       // "MouseCursor" and the window cursors
void AddSlides(ArtSet& set);        // logo, splash, win screens, "Game Over", folders
void AddFontStrips(ArtSet& set);    // the bitmap fonts' glyph strips
void AddTestTextures(ArtSet& set);  // textures for the wrap and tile blits
void AddBricks(ArtSet& set);        // every brick type and its states
void AddBallPlugIns(ArtSet& set);   // plug-in balls, overlays, acid dissolve, starfish
void AddShots(ArtSet& set);         // lasers, missiles, guns and launcher
void AddPowerUps(ArtSet& set);      // the power-ups' icons
void AddParticles(ArtSet& set);     // particles, bursts, smoke, "Small Gore"
void AddCreatures(ArtSet& set);     // fish, plankton, debris, boids, seaweed
void AddBackgrounds(ArtSet& set);   // back, midground and foreground per theme
void AddBrickLayer(ArtSet& set);    // carriage, gears, bar, arm
void AddSkin(ArtSet& set);          // the window skin "Vantorel": faces, corner masks, rims, title gem
void AddShellArt(ArtSet& set);      // scoreboard frame, advertisements, number flash, loading, padlock, menu back
void AddEditorArt(ArtSet& set);     // the list boxes' icons, the polygon editor's cursors

inline constexpr Family kFamilies[] = {
    {"placeholders", AddPlaceholders}, {"balls", AddBalls},   {"ship", AddShip},
    {"cursors", AddCursors},           {"slides", AddSlides}, {"font strips", AddFontStrips},
    {"test textures", AddTestTextures},
    {"bricks", AddBricks},             {"ball plug-ins", AddBallPlugIns}, {"shots", AddShots},
    {"power-ups", AddPowerUps},        {"particles", AddParticles},       {"creatures", AddCreatures},
    {"backgrounds", AddBackgrounds},   {"brick layer", AddBrickLayer},
    {"skin", AddSkin},                 {"shell", AddShellArt},            {"editor", AddEditorArt},
};

// ---- Drawings the families share ----
// The ship banked by `lean` (-1 full left .. 1 full right), 76 x 44.
Image DrawShip(float lean);
// A steel ball of `radius` pixels turned by `turn` (0..1), with `margin`
// clear pixels around it.
Image DrawBall(float radius, float margin, float turn);

// The capsule of the power-up `name` ("Split Ball", ...) with its glint at
// `glint` (0..1), 20 pixels high; an empty picture for a name that has none.
Image DrawPowerUpCapsule(const std::string& name, float glint);

// Where the brick layer's arm holds a brick in pose `index` of `count`,
// relative to the centre of the arm's picture (the per-image coordinates
// of "Brick Layer/Arm").
void ArmTip(int index, int count, int32_t* x, int32_t* y);

// Every picture of every family, in family order.
ArtSet MakeArtSet();

// ---- Outside the data set ----
// The desktop icon, `size` pixels square (128, or a size 128 divides; any
// other size gives the 128-pixel picture).
Image DrawDesktopIcon(int32_t size);

}  // namespace art
