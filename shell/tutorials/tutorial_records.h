// What the tutorial pages keep: each player's record of the pages already
// shown, and the one object that sets the look and timing of every page.
//
// Model
// - CTutorialHistory (class version 0): the indices of the "Tutorial"
//   catalog that were shown to one player, in the order they were first
//   shown, none twice. Saved as "Have Been Displayed", an array of
//   "Has Been Displayed" entries, each written as the tutorial's name; a
//   name the catalog no longer holds reads back as index 0 (no page), never
//   as the catalog's not-found report. Storage comes from the small-block
//   allocator and goes back to it on Clear.
// - "Tutorial History": a dynamic property that every object may carry,
//   holding an owned CTutorialHistory. The game hangs it on the current
//   player's statistics record, so it is saved and read with that player in
//   "Stats.dat". RegisterTutorialClasses enters it at start-up, before
//   anything reads the statistics file.
// - CTutorialDisplayOptions (class version 0): the page's skin, continue
//   line, delay, layout and fades and its two sounds. The one instance used
//   is the generic object "Tutorial Display Options"; its index in the
//   generic object catalog is found once per run (find-or-fail: a missing
//   object ends the program with the catalog's not-found report, an object
//   of another class with a report naming its file) and the item at that
//   index is fetched, loaded on first use, on every call.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/texts/text_properties.h"

class CObjectPointerProperty;

// ---- The record of pages shown ----

class CTutorialHistory : public CObject {
  DECLARE_CLASS_INFO(CTutorialHistory)
 public:
  // Whether the page of the tutorial index is in the record.
  bool Contains(int32_t tutorialIndex) const;
  // Appends the index unless it is there already.
  void Add(int32_t tutorialIndex);
  // Forgets every page: the storage goes back, the count becomes 0.
  void Clear();
  // Whether any page is in the record.
  bool HasEntries() const { return m_TutorialIndexesHaveBeenDisplayed.GetCount() != 0; }
  uint32_t GetCount() const { return m_TutorialIndexesHaveBeenDisplayed.GetCount(); }
  int32_t GetAt(uint32_t position) const { return m_TutorialIndexesHaveBeenDisplayed[position]; }

  // "Have Been Displayed": tutorial indices, first shown first.
  CPropertyArray<int32_t, EArrayStorage::SmallBlock> m_TutorialIndexesHaveBeenDisplayed;
};

// The "Tutorial History" descriptor, entered on CObject's record (and so on
// every class) on the first call.
CObjectPointerProperty* TutorialHistoryProperty();

// The owner's "Tutorial History"; an owner without one gets a new record at
// its defaults, kept on it from then on. Never null.
CTutorialHistory& GetTutorialHistory(CObject& owner);

// ---- The look and timing of the pages ----

class CTutorialDisplayOptions : public CObject {
  DECLARE_CLASS_INFO(CTutorialDisplayOptions)
 public:
  int32_t m_SkinTheme = 0;           // "JWindow Skin Theme": index in the skin catalogue
  CStringPair m_ContinueText;        // "Continue Text"
  float m_ContinueDelay = 1.0f;      // "Continue Delay": seconds before a press closes the page
  int32_t m_MaximumTextWidth = 500;  // "Maximum Text Width": pixels
  int32_t m_HorizontalCenter = 300;  // "Horizontal Center Position": screen x of the page's centre
  int32_t m_VerticalCenter = 300;    // "Vertical Center Position": screen y of the page's centre
  float m_FadeInTime = 0.3f;         // "Fade In Time": seconds
  int32_t m_OpenSound = 0;           // "Open Sound": index in the sound list
  float m_FadeOutTime = 0.3f;        // "Fade Out Time": seconds
  int32_t m_CloseSound = 0;          // "Close Sound": index in the sound list
};

// The generic object "Tutorial Display Options" (see Model).
inline constexpr char kTutorialDisplayOptionsName[] = "Tutorial Display Options";
CTutorialDisplayOptions& GetTutorialDisplayOptions();
// Forgets the kept index of "Tutorial Display Options", for a catalog
// enumerated anew.
void ResetTutorialDisplayOptionsIndex();
