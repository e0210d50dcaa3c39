// Commercials: recorded demo clips played back to back by the demo
// recorder, with timed caption lines over them.
//
// Model
// - The demo clip list holds every file of the kind "Demo" under
//   "Resources/" (sub-folders too, except those whose names begin with
//   "-"), in the order found; a name is the path below "Resources/" with
//   its extension ("Commercials/Clip 1.Demo"), and commercial files name
//   their clips so. LoadCommercials fills it, then sets the catalog up.
// - "Commercial" items (CCommercial, class version 1.0, no base class in
//   the record) are data: "Demo Clips/Demo Clips" (each "Demo Clip" an
//   item of the clip list) and "Lines/Lines" (each "Line" a
//   CCommercialLine). A name the clip list does not hold ends the program
//   with the list's not-found report naming the commercial file when it
//   is loaded as a data file; the "Commercial" catalog (CCommercialCatalog)
//   reads its files as files from outside the package and names such a
//   file instead.
// - CCommercialLine (class version 1.0, no base class in the record):
//   "Text" (localizable), "Delay Before Text Appears" (seconds, 0..99999,
//   2.0), "Y Position" (pixels from the message area's top to the
//   caption's centre; -1, written "Center", centres it), "Duration"
//   (seconds, 0..99999, 4.0).
// - PlayClips starts the first clip in the demo recorder and appends the
//   others, so they play as one demo and the recorder's end callback runs
//   once, after the last. It answers whether the recorder plays: false
//   without clips or when the first clip does not open (then nothing is
//   appended and the recorder is left as it was).
// - Tick keeps the caption clock: delays are cumulative (a line is shown
//   its delay after the one before it, the first its delay after the
//   start), and a line falls due in the tick whose span [before, after)
//   holds its time. Shown lines go to the screen message, each replacing
//   the one before. The clock restarts at PlayClips and runs on after the
//   playback ends.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/text/string.h"
#include "objects/catalogs/catalog.h"
#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"
#include "objects/properties/texts/text_properties.h"

class CFolderFileList;
class CFrameInterface;
class ScreenMessage;

// One caption line of a commercial.
class CCommercialLine : public CObject {
  DECLARE_CLASS_INFO(CCommercialLine)
 public:
  static constexpr int32_t kCentered = -1;

  float m_Delay = 2.0f;             // "Delay Before Text Appears", seconds
  CStringPair m_Text;               // "Text"
  int32_t m_YPosition = kCentered;  // "Y Position"
  float m_Duration = 4.0f;          // "Duration", seconds
};

// A show of demo clips with captions: the item class of "Commercial".
class CCommercial : public CObject {
  DECLARE_CLASS_INFO(CCommercial)
 public:
  // ---- Playing ----
  // The caption clock restarts; the first clip plays into the frame (not
  // owned) and the others are appended. Whether the recorder now plays.
  bool PlayClips(CFrameInterface* frame);
  // The caption clock moves on by `seconds`; the lines that fall due are
  // shown on the game's screen message (or on `message`).
  void Tick(float seconds);
  void Tick(float seconds, ScreenMessage& message);
  float GetElapsedTime() const { return m_ElapsedTime; }

  CPropertyArray<int32_t> m_DemoClipArray;                    // "Demo Clips/Demo Clips": clip list indexes
  CPropertyArray<COwnedObject<CCommercialLine>> m_LineArray;  // "Lines/Lines"

 private:
  // Moves the clock on and shows the lines due on the message (null: the
  // game's screen message).
  void ShowDueLines(float seconds, ScreenMessage* message);

  float m_ElapsedTime = 0.0f;  // seconds since PlayClips; not saved
};

// ---- The catalog ----

// The "Commercial" catalog. Its files come from outside the package (a
// player records them), so each is read through the gate for such files
// (foundation/files/outside_file.h), once: the object is made from the
// bytes the gate read, and a file that is refused (a folder, a pipe, over
// the size limit) or does not read as a commercial (damaged, another
// class, a clip the clip list lacks) gives no item, with the reason kept
// for the "#" key, instead of ending the game. A player's copy laid over
// an installed commercial gives way to it as every catalog item's does.
class CCommercialCatalog : public CVirtualArrayOf<CCommercial> {
 public:
  CCommercialCatalog() : CVirtualArrayOf<CCommercial>("Commercial") {}
  CObject* LoadItemFromFile(const char* folder, const char* fileName, CObject** out) override;
  // Why the last item load that gave nothing gave nothing ("FILE: what
  // does not read"); empty when it found no file. Emptied by the call.
  CString TakeLoadProblem();

 private:
  CString m_LoadProblem;
};

// ---- The clip list and the catalog ----

// The demo clip list, built on first use, destroyed at exit.
CFolderFileList& GetDemoClipList();
// Fills the demo clip list, then sets the catalog up as "Commercial" over
// "Resources". Called once by resource loading.
void LoadCommercials(CVirtualArrayOf<CCommercial>& catalog);

void RegisterCommercialClasses();
