// CBrickLayout: one round: its texts, its background theme, the rules for
// its power-ups, the bricks it starts with and its thumbnail. Rounds are
// the items of the "Rounds" catalog (GetBrickLayoutList), one object file
// each; round sets list them (round_set.h).
//
// Model
// - Saved, in this order: "Display Name" (localizable), "Author", "Note 1"
//   .. "Note 5", "Background Type" (background catalog), "Last Brick ID
//   Assigned" (100), "Power-Ups/Automatic Power Ups" (member
//   "m_AutomaticPowerUps"), "Power-Ups/Disallow Automatic Power-Ups" (1),
//   "Power-Ups/Disallow All Level Breakers" (0), "Power-Ups/Disallowed
//   Power-Ups" (member "m_PowerUpBlackList"), "Power-Ups/Additional Chance
//   Of Getting Conditional Extra Life" (0), "Bricks" (member
//   "m_InitialBrickLayout", owned CBrickBase objects), and the
//   "Thumbnail/..." group.
// - After every read the bricks are repaired: empty entries and bricks of
//   style 0 go, a brick whose class is not its style's brick class is
//   replaced by one of the right class that copies its values, a brick
//   lying wholly outside the play area is pulled back to its edge (a
//   position that is not a number counts as 0, one beyond 100000 pixels
//   as 100000); "Show Capture Rect" is cleared. Nothing of a damaged layout
//   ends the program.
// - Power-up weights: one per power-up catalog index, recomputed after a
//   reset and whenever the playfield is built; a disallowed power-up's
//   weight goes to the allowed ones of its karma type, so each karma type
//   keeps its share. Index 0 never drops.
// - Building the playfield for play clones the bricks; for the editor the
//   layout's own bricks go on the sprites (DetachBrickAIsFromSprites gives
//   them back before the list is emptied).
// - ApplyBackgroundTheme writes "!CBrickLayout::ApplyBackgroundThemeFromStream"
//   (the background's catalog item index) while the demo recorder records;
//   its replay empties the playfield's lists and applies the theme again.
// - The thumbnail is kept as JPEG bytes ("Thumbnail/Compressed Thumbnail")
//   and decoded on demand into an owned 105 x 80 frame; the capture
//   rectangle and the layout's checksum decide what and when a capture
//   takes. A capture saves the file that holds the round.
// - A capture is two steps: taking the picture out of the screen (cheap)
//   and storing it (the JPEG coding, the file, the decoding). The
//   automatic capture at the end of a round's laying takes its picture in
//   play and leaves the storing to the round content, which stores it when
//   the next round begins (round_content.h), so play never waits for the
//   encoder or the disk. The checksum is stored with the picture; until
//   then the layout holds the picture it took.
//
// Threads: main thread only (gameplay and the editor).
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/string.h"
#include "game/backgrounds/background_definition.h"
#include "graphics/frame/rect.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/point_properties.h"
#include "objects/properties/texts/text_properties.h"

class CBrickBase;
class CFrame;
class CFrameInterface;
class CPlayfield;
class CSprite;
class CStreamHandler;

class CBrickLayout : public CObject {
  DECLARE_CLASS_INFO(CBrickLayout)
 public:
  // The thumbnail's size.
  static constexpr int32_t kThumbnailWidth = 105;
  static constexpr int32_t kThumbnailHeight = 80;
  // The play areas bricks are pulled back into.
  static constexpr Rect kScoreboardArea{11, 10, 626, 600};
  static constexpr Rect kFullScreenArea{0, 0, 800, 600};

  CBrickLayout();
  ~CBrickLayout() override;

  // ---- Object hooks ----
  // The after-read repairs of the model.
  void OnLoaded(CObjectResultSlot* slot) override;
  // The base reset, then the weights are recomputed.
  void ResetToDefaults() override;

  // ---- Bricks ----
  uint32_t GetBrickCount() const { return m_Bricks.GetCount(); }
  // Null for an empty entry or an index past the end.
  CBrickBase* GetBrick(uint32_t index) const;
  // Appends the brick (owned from then on).
  void AddBrick(CBrickBase* brick);
  // Removes the entry and deletes its brick; past the end nothing.
  void RemoveBrick(uint32_t index);
  // The after-read repairs of the model (also run by OnLoaded).
  void RepairBricks();
  // The area bricks must not lie wholly outside of: the whole screen when
  // the background hides the scoreboard, else beside the scoreboard.
  Rect GetPlayArea() const;
  // base (empty: "Brick") + "#" + the next "Last Brick ID Assigned",
  // counted up until no brick of the layout has that "Name" (letter case
  // ignored).
  CString MakeUniqueBrickName(const CString& base);

  // ---- Power-ups ----
  void ComputePowerUpWeights();
  // The weight of a power-up catalog index (0 past the computed ones).
  int32_t GetPowerUpWeight(int32_t index) const;
  // The sum of the weights of indexes 1 .. count - 1; 0 for a catalog of
  // fewer than 2 power-ups.
  int32_t GetPowerUpWeightTotal() const;
  // The first index from 1 whose running weight sum exceeds r; 0 when none
  // does.
  int32_t PickPowerUpByWeight(int32_t r) const;
  // Every non-zero automatic power-up applies its effect to the ship on the
  // playfield, the catalog item itself, silently (no name, call, score,
  // sound or floating text).
  void ApplyAutomaticPowerUps(CPlayfield& playfield, CSprite& ship);

  // ---- The playfield ----
  // The playfield given is the one built; nothing is built on a null one.
  // For play: weights, background and foreground lists emptied, the brick
  // list emptied, a clone of every brick on a new sprite (hidden unless
  // placed at once, when hideBricks), then the background theme.
  void BuildPlayfieldForPlay(CPlayfield* playfield, bool hideBricks);
  // For the editor: the same with the layout's own bricks.
  void BuildPlayfield(CPlayfield* playfield, bool hideBricks);
  // The theme of the background index goes to the playfield (recorded
  // while a recording runs, even without a playfield); outside the editor
  // view its every-level bricks and, at detail level 2, its sprite
  // generators are added too.
  // It reads nothing of a layout, so the stream's replay calls it alone.
  static void ApplyBackgroundTheme(CPlayfield* playfield, int32_t backgroundIndex, bool editorView);

  // ---- Thumbnail ----
  // The capture rectangle, kept inside the play area beside the scoreboard.
  Rect GetCaptureRect() const;
  // The capture rectangle's outline when "Show Capture Rect" is set.
  void DrawCaptureRect(CFrameInterface& frame);
  // CRC-32 of the capture settings and the bricks' positions and styles.
  uint32_t ComputeLayoutCrc() const;
  // True only for the current round set's round at the playfield's
  // round-set index when the object whose file holds it can be saved.
  bool CanBeSaved();
  // Captures the thumbnail from the screen picture (only when CanBeSaved):
  // forced clears "Automatic Thumbnail" and captures; otherwise nothing
  // unless "Automatic Thumbnail" is set and the checksum changed. The
  // checksum is stored, the capture rectangle scaled into a 105 x 80
  // frame, encoded, the round's file saved and the thumbnail decoded; a
  // forced capture is also shown on the scoreboard display for 10 s with
  // "Thumbnail Updated" and its size (an automatic one is silent). False
  // when nothing was captured.
  bool CaptureThumbnail(bool forced, CFrameInterface& screen);
  // The first step of an automatic capture (not forced): the picture of
  // the capture rectangle, held until StoreTakenThumbnail, when
  // CaptureThumbnail would capture; false when it would not. A picture
  // taken earlier and not stored is replaced.
  bool TakeThumbnail(CFrameInterface& screen);
  bool HasTakenThumbnail() const { return m_TakenThumbnail != nullptr; }
  // The rest of the capture of the picture taken: the checksum stored,
  // the picture encoded, the object whose file holds the round (`owner`,
  // none saves nothing) saved and the thumbnail decoded. False when no
  // picture was held or the encoder failed.
  bool StoreTakenThumbnail(CObject* owner);
  // Encodes the frame as JPEG at "Thumbnail Quality" into "Compressed
  // Thumbnail"; false, nothing changed, when the encoder fails.
  bool EncodeThumbnail(CFrame& frame);
  // Rebuilds the thumbnail frame from the stored bytes (converted to the
  // screen's depth and run-length coded); false when there are none or
  // they do not decode.
  bool DecodeThumbnail();
  // The decoded thumbnail, decoded on demand; without bytes a 105 x 80
  // frame showing the frame "Large Folder" (missing: the catalog's fatal
  // report).
  CFrame* GetThumbnail();

  // ---- Saved properties ----
  CStringPair m_DisplayName;                          // "Display Name"
  CString m_Author;                                   // "Author"
  CString m_Notes[5];                                 // "Note 1" .. "Note 5"
  int32_t m_BackgroundType = 0;                       // "Background Type"
  int32_t m_LastBrickIdAssigned = 100;                // "Last Brick ID Assigned"
  CPropertyArray<int32_t> m_AutomaticPowerUps;        // "Power-Ups/Automatic Power Ups"
  uint8_t m_DisallowAutomaticPowerUps = 1;            // "Power-Ups/Disallow Automatic Power-Ups"
  uint8_t m_DisallowAllLevelBreakers = 0;             // "Power-Ups/Disallow All Level Breakers"
  CPropertyArray<int32_t> m_PowerUpBlackList;         // "Power-Ups/Disallowed Power-Ups"
  int32_t m_ConditionalExtraLifeChance = 0;           // "Power-Ups/Additional Chance Of Getting Conditional Extra Life"
  CPropertyArray<COwnedObject<CBrickBase>> m_Bricks;  // "Bricks"
  SIntPoint m_CaptureCenter{318, 240};                // "Thumbnail/Capture Center"
  int32_t m_CaptureWidth = 615;                       // "Thumbnail/Capture Width"
  uint8_t m_ShowCaptureRect = 0;                      // "Thumbnail/Show Capture Rect"
  uint8_t m_AutomaticThumbnail = 1;                   // "Thumbnail/Automatic Thumbnail"
  int32_t m_ThumbnailQuality = 80;                    // "Thumbnail/Thumbnail Quality"
  int32_t m_CrcAtLastCapture = 0;                     // "Thumbnail/CRCOfLayoutAtTimeOfLastCatupre"
  uint8_t* m_ThumbnailBytes = nullptr;                // "Thumbnail/Compressed Thumbnail" (C heap)
  int32_t m_ThumbnailByteCount = 0;

 private:
  // Adds the layout's or cloned bricks to the playfield's brick list.
  void AddBricksToPlayfield(CPlayfield& playfield, bool clone, bool hideBricks);

  // The first step of CaptureThumbnail (see TakeThumbnail).
  bool TakePicture(bool forced, CFrameInterface& screen);

  std::vector<int32_t> m_Weights;  // run-time, one per power-up index
  CFrame* m_Thumbnail = nullptr;   // owned
  CFrame* m_TakenThumbnail = nullptr;  // owned: a picture taken, not stored yet
  uint32_t m_TakenCrc = 0;             // the checksum at the time it was taken
};

// Every brick sprite of the playfield loses its brick behaviour without it
// being deleted (the editor's bricks belong to their layout).
void DetachBrickAIsFromSprites(CPlayfield& playfield);

// The handler "!CBrickLayout::ApplyBackgroundThemeFromStream", made (and so
// registered) on the first call.
CStreamHandler& GetApplyBackgroundThemeStreamHandler();
