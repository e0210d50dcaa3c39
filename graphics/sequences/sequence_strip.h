// Strip files: a sequence stored as one picture of all its frames side by
// side, with a text description of where each frame lies.
//
// File ("Cache/<folder>/<name>.Sequence")
// - A compressed block (level 9) holding two text objects with their class
//   lines: the CSequence, then a CSequenceFrameInfoList with one CFrameInfo
//   (or a null entry) per frame slot.
// - Then, when the strip is at least 1 x 1, the strip as a packed 32-bit
//   image, lossless or JPEG by the sequence's "Loss Less 2" and "JPEG
//   Quality 2".
// - Strip geometry: the non-null frames stand left to right at y = 0 in
//   frame order; the strip is as wide as their widths together and as high
//   as the tallest; the rest is transparent black.
//
// Reading
// - The frames are cut out of the strip, converted to the screen's depth
//   (dithered when the sequence's "Do Dither" is set) and run-length coded
//   when the list says the frames were; each gets its offset back (a
//   rectangle reaching outside the picture is cut to it). Frames that are
//   all empty rectangles (no picture written) come back empty, each with
//   its offset. A strip image that does not read leaves every slot null; a
//   text part that does not read leaves the sequence cleared and the read
//   false.
// - LoadStripFile writes the compiled cache only after a good read, and
//   only when none exists.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "objects/classes/object.h"
#include "objects/properties/compound/array_properties.h"
#include "objects/properties/object_pointer_property.h"

class CFile;
class CSequence;

// Where one frame lies in the strip. Class record "CFrameInfo", version
// 3.0, no base record.
class CFrameInfo : public CObject {
  DECLARE_CLASS_INFO(CFrameInfo)
 public:
  int32_t m_Left = 0;
  int32_t m_Top = 0;
  int32_t m_Right = 0;
  int32_t m_Bottom = 0;
  int32_t m_UpperLeftXOffset = 0;
  int32_t m_UpperLeftYOffset = 0;
};

// The frame slots of a strip. Class record "CSequenceFrameInfoList",
// version 2.0, no base record.
class CSequenceFrameInfoList : public CObject {
  DECLARE_CLASS_INFO(CSequenceFrameInfoList)
 public:
  uint32_t GetCount() const { return m_ChildList.GetCount(); }
  // Null for a slot without a frame.
  CFrameInfo* GetAt(uint32_t index) const { return m_ChildList[index].Get(); }
  // Appends an entry the list owns (null for a slot without a frame).
  void Add(CFrameInfo* info);

  uint8_t m_WasRLE = 0;
  int32_t m_Flags = 0;
  int32_t m_BlitType = 0;
  float m_FPS = 0.0f;

 private:
  CPropertyArray<COwnedObject<CFrameInfo>> m_ChildList;
};

// Writes the strip to the file; true.
bool CSequence_SaveStrip(CSequence& sequence, CFile& file, int32_t quality, bool lossless, bool wasRunLength);
// Reads a strip into the sequence (cleared first, with the loading flag set
// meanwhile); false when the text part does not read.
bool CSequence_LoadStrip(CSequence& sequence, CFile& file);
// Registers CFrameInfo and CSequenceFrameInfoList.
void RegisterSequenceStripClasses();
