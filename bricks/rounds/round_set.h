// Round sets: the ordered rounds a game plays from the first to the last,
// the items of the "Round Sets" catalog (GetRoundSetList, brick_catalogs.h).
//
// Model
// - CRoundSet is abstract; files name one of two kinds:
//   - CRoundSetSeparateFiles lists rounds of the "Rounds" catalog by index
//     ("Rounds/Round List", member "m_RoundIndexArray", element "Round");
//     each round has its own file, so a round is saved through itself.
//   - CRoundSetUserMade owns its rounds ("Rounds/Round List", member
//     "m_RoundArray", owned CBrickLayout objects) and saves them in its own
//     file, always as one compressed block (save flags FILE_COMPRESSED).
// - Both saved with "Display Name" and "Author" first.
// - Insert clamps its index to the count; remove of an index not below the
//   count does nothing; a user-made set inserts copies of the round
//   "Template" (none, when the catalog has none).
// - The selected set lives in the player's statistics, which the game
//   shell keeps; it installs a CRoundSetStatistics (SetRoundSetStatistics).
//   Without one the selection is the standard set "Vantorel Tessaline
//   Standard", and a new set changes no statistics.
// - A new player's set is made, added to the catalog and saved compressed
//   as "./Rounds/<name>.VantorelKV" (the folder is made when missing). Only a name of 1..kMaxRoundSetNameLength
//   characters without folder separators, control characters or the
//   characters Windows refuses in file names (: ; * ? " < > |), and not "."
//   or "..", is taken, and never over an existing file. A failed save is shown to the player and drops the
//   new entry, so nothing counts a set that exists only in memory.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/texts/text_properties.h"

class CBrickLayout;

// ---------------------------------------------------------------------------
// CRoundSet

class CRoundSet : public CObject {
  DECLARE_CLASS_INFO(CRoundSet)
 public:
  // ---- Rounds ----
  virtual uint32_t GetRoundCount() = 0;
  // The round at the index (see the kinds); null past the end of a
  // user-made set or for a catalog that holds no rounds.
  virtual CBrickLayout* GetRound(uint32_t index) = 0;
  // The object whose file holds the round: the round or the set.
  virtual CObject* GetRoundOwner(uint32_t index) = 0;
  // Both indexes must be below the count; otherwise nothing changes.
  virtual void SwapRounds(uint32_t i, uint32_t j) = 0;
  virtual void InsertRound(uint32_t index) = 0;
  virtual void RemoveRound(uint32_t index) = 0;

  // ---- Names ----
  // "Display Name", or when empty the set's catalog name after its last
  // "/" or "\"; every "Vantorel" becomes "Caskwel".
  CString& GetDisplayName(CString& out) const;
  // 5 per round, 5 fewer when the first round's "Note 1" begins with "No
  // Rings" (letter case ignored).
  uint32_t GetMaxRings();
  // The first round's "Note 1" begins with "No Rings" (letter case
  // ignored): that round holds no rings to find.
  bool FirstRoundHasNoRings();

  CString m_DisplayName;  // "Display Name"
  CString m_Author;       // "Author"
};

// A set's name as GetDisplayName says it, from its "Display Name" and its
// catalog name: what the lists show of a set they have not loaded.
CString& RoundSetDisplayName(const CString& displayName, const CString& catalogName, CString& out);

// A set whose rounds are separate round files.
class CRoundSetSeparateFiles : public CRoundSet {
  DECLARE_CLASS_INFO(CRoundSetSeparateFiles)
 public:
  uint32_t GetRoundCount() override { return m_RoundIndexArray.GetCount(); }
  // The "Rounds" item at the entry's index (an index past the catalog's
  // end gives item 0).
  CBrickLayout* GetRound(uint32_t index) override;
  CObject* GetRoundOwner(uint32_t index) override;
  void SwapRounds(uint32_t i, uint32_t j) override;
  // An entry naming the first entry's round (round 0 when empty).
  void InsertRound(uint32_t index) override;
  void RemoveRound(uint32_t index) override;
  // Appends an entry for the "Rounds" item index.
  void AddRoundIndex(int32_t roundIndex);

  CPropertyArray<int32_t> m_RoundIndexArray;  // "Rounds/Round List"
};

// A set the player made; it holds its rounds and is always stored as one
// compressed block.
class CRoundSetUserMade : public CRoundSet {
  DECLARE_CLASS_INFO(CRoundSetUserMade)
 public:
  // The number of rounds a new set starts with.
  static constexpr uint32_t kTemplateRounds = 10;

  uint32_t GetSaveFlags() const override;
  uint32_t GetRoundCount() override { return m_RoundArray.GetCount(); }
  CBrickLayout* GetRound(uint32_t index) override;
  CObject* GetRoundOwner(uint32_t index) override { return this; }
  void SwapRounds(uint32_t i, uint32_t j) override;
  // A copy of "Template".
  void InsertRound(uint32_t index) override;
  // Deletes the round.
  void RemoveRound(uint32_t index) override;
  // Appends kTemplateRounds copies of "Template".
  void AddTemplateRounds();
  // Appends the round (owned from then on; may be null).
  void AddRound(CBrickLayout* round, int32_t position = -1);

  CPropertyArray<COwnedObject<CBrickLayout>> m_RoundArray;  // "Rounds/Round List"
};

// ---------------------------------------------------------------------------
// The player's selection

// What the round sets need of the player's statistics (the game shell).
class CRoundSetStatistics {
 public:
  virtual ~CRoundSetStatistics() = default;
  // The statistics' "Round Set": an index into the round-set catalog.
  virtual int32_t GetSelectedRoundSet() = 0;
  // The current player's "Highest Round Completed" of the set.
  virtual uint32_t GetHighestRoundCompleted(int32_t roundSetIndex) = 0;
  virtual void SetHighestRoundCompleted(int32_t roundSetIndex, uint32_t round) = 0;
  // Saves "Stats.dat"; whether it worked.
  virtual bool SaveStats() = 0;
};

// Installs the statistics (not owned); null removes them.
void SetRoundSetStatistics(CRoundSetStatistics* statistics);
CRoundSetStatistics* GetRoundSetStatistics();

// The name of the standard set.
inline constexpr const char* kStandardRoundSetName = "Vantorel Tessaline Standard";

// The catalog index of the standard set (looked up once per gameplay
// context; -1 when missing).
int32_t GetStandardRoundSetIndex();
// The selected index: the statistics' "Round Set", or the standard set.
int32_t GetSelectedRoundSetIndex();
// The round-set catalog item at the selected index; null for an empty
// catalog.
CRoundSet* GetCurrentRoundSet();
bool IsStandardRoundSet();

// ---------------------------------------------------------------------------
// New player's sets

// The longest name a new set may have.
inline constexpr int32_t kMaxRoundSetNameLength = 64;
// The folder and file kind of player's sets.
inline constexpr const char* kUserRoundSetFolder = "./Rounds/";
inline constexpr const char* kRoundSetSuffix = ".VantorelKV";

// Whether a new set may be given the name (see the model).
bool IsValidRoundSetName(const CString& name);

// Makes a CRoundSetUserMade with kTemplateRounds copies of "Template",
// adds it to the catalog as the path without ".VantorelKV", and saves it.
// The path must be "./Rounds/" + a valid name + ".VantorelKV". On success
// the current player's "Highest Round Completed" of the set is raised to
// 999 and the statistics are saved: true. A refused name is false with
// nothing made, as is a path where a file or folder exists already; a
// failed save shows its error, drops the entry and is false.
bool CreateUserRoundSetFile(const CString& path);

// ---------------------------------------------------------------------------
// Saving a player's set

// The title of the box that says what stood at a set's name was kept aside
// before a save.
inline constexpr const char* kRoundSetKeptAsideTitle = "Kept Aside";
// The way made for a save of a set at its name.
struct RoundSetSaveWay {
  bool clear = true;  // the save may be made at the name
  CString keptAside;  // for the player, once: what stood there and where it is kept; empty when nothing moved
  CString why;        // why the save is not made (not clear), in a player's words
};
// Before `owner` is saved at `fileName` (the name its catalog gives): when
// it is a set of the player's own, the keeper of the player's own files
// judges what stands at the name (platform::ClearWayForOwnSave: a file
// that is not the one this run read or last saved there is checked to
// read as a round set by the catalog's check) and moves aside what is no
// set to save over, or keeps a set changed since it was read "as it was"
// beside it; a link to a good, writable set is saved through. The error
// output is told at once; the caller shows keptAside or why where it tells
// the designer.
RoundSetSaveWay ClearWayForRoundSetSave(CObject* owner, const char* fileName);
// Whether `owner` can be saved (CanSaveObject, save_hooks.h), where a set of
// the player's own whose entry at its name the keeper refuses counts as one
// saved at a free name (the entry goes aside first): its folder must take a
// new file.
bool CanSaveRoundSetOwner(CObject* owner);
