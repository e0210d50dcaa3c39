// The brick and round catalogs: "BrickStyleSheet" (the style-sheet
// library), "Brick Info", "Rounds" and "Round Sets". Each belongs to the
// current gameplay context: built on the first call of its accessor there
// and dropped with the context (leaving the catalog registry); the resource
// loader sets them up.
//
// Round sets
// - Besides "Resources", the catalog searches the disk folder "./Rounds/"
//   (relative to the game folder, never the archives). A set found there is
//   named "./Rounds/" + its path there, without ".VantorelKV", so its name
//   is its own path; player sets sort before standard sets.
// - Item files are opened with FILE_COMPRESSED: one compressed block is
//   inflated, any other file read as it is. A player's set
//   (CRoundSetUserMade) is written back compressed after each load.
// - AddLoadedItem lets a set the program has just made join the catalog
//   before it is saved.
// - A round or a shipped round set whose file does not read ends the game
//   with the fatal report naming the file and the line where it goes wrong.
// - A player's set that does not read when the catalog enumerates is left
//   out of it, named once and kept as it is (unreadable_round_sets.h), so
//   it never locks the player out; one that stops reading while the game
//   runs is named the same way when it loads, and its entry stays empty.
#pragma once

#include "bricks/base/brick_style_sheet.h"
#include "bricks/brick_classes.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_set.h"
#include "objects/catalogs/catalog.h"

// The style-sheet library: an item's display name is its sheet's "Name"
// when that is not empty (the sheet is loaded for it), else its item name.
class CBrickStyleSheetLibrary : public CVirtualArrayOf<CBrickStyleSheet> {
 public:
  CBrickStyleSheetLibrary() : CVirtualArrayOf<CBrickStyleSheet>("BrickStyleSheet") {}
  CString& GetItemDisplayName(CString& out, uint32_t index) const override;
  // MakeBrickStyleSheetPreview (brick_style_sheet_preview.h): the editor's
  // browser shows each style as a brick.
  PreviewFactory GetPreviewFactory() const override;
};

// The rounds: a round whose file does not read is never played as an
// empty round (which would count as won); it is the fatal report naming
// the file and the line, and the file is left as it is.
class CRoundCatalog : public CVirtualArrayOf<CBrickLayout> {
 public:
  CRoundCatalog() : CVirtualArrayOf<CBrickLayout>("Vantorel") {}
  bool RefusesItemsThatDoNotRead() const override { return true; }
};

class CRoundSetCatalog : public CVirtualArrayOf<CRoundSet> {
 public:
  // The catalog gives the keeper of the player's own files the round sets'
  // read check while it stands (platform/filesystem/own_files.h).
  CRoundSetCatalog();
  ~CRoundSetCatalog() override;
  const char* GetExtraFolder() const override { return "./Rounds/"; }
  int32_t GetOpenFlags() const override;
  // As for rounds: a set that does not read when it loads is reported,
  // never played as something else (a player's set that did not read at
  // the enumeration is not in the catalog at all).
  bool RefusesItemsThatDoNotRead() const override { return true; }
  // A player's set loads through LoadPlayersRoundSet; the shipped ones as
  // every item does.
  CObject* LoadItemFromFile(const char* folder, const char* fileName, CObject** out) override;
  bool LeavesOutItemThatDoesNotRead(uint32_t index) const override;

  // Whether the entry is left out until the next enumeration: its set did
  // not read (LeavesOutItemThatDoesNotRead), or a list found it not to.
  bool IsItemLeftOut(uint32_t index) const;
  // Leaves the entry out so: GetItem answers null without reading it again.
  void LeaveOutItem(uint32_t index);

  // Runs a pending enumeration, then appends an entry of the name holding
  // the object, which the catalog now owns. The sorted flag is cleared (finds
  // by name are linear until the next enumeration) and the folder tree is
  // rebuilt. Nothing is saved or broadcast, and no other entry of the name
  // is looked for. The new index.
  int32_t AddLoadedItem(CRoundSet* object, const char* name);
  // Deletes an entry with its set (a new set whose save failed); the
  // folder tree is rebuilt. Nothing for an index past the end.
  void RemoveLoadedItem(int32_t index);
};

CBrickStyleSheetLibrary& GetBrickStyleSheetList();   // "BrickStyleSheet"
CVirtualArrayOf<CBrickInfo>& GetBrickInfoList();     // "Brick Info"
CVirtualArrayOf<CBrickLayout>& GetBrickLayoutList(); // "Rounds"
CRoundSetCatalog& GetRoundSetList();                 // "Round Sets"
