// The item classes of the image and text catalogs ("Frames", "Sequences",
// "Fonts", "Frame Overlay Options"), as far as the catalogs use them: their
// class records, the keys of older files that readers skip, the blit-type
// index a stand-alone frame carries and the frames a sequence holds. The
// frame itself is CFrame (graphics/frame/frame.h); image reading, sequence
// building and glyphs live with the frame, sequence and font code.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "objects/classes/object.h"

// A frame loaded from an image without an option file: the load class of
// "Frames". Its blit-type index is an index into GetBlitTypeList.
class CStandAloneFrame : public CFrame {
  DECLARE_CLASS_INFO(CStandAloneFrame)
 public:
  int32_t m_BlitType = 0;
};

// An animation: the item class of "Sequences". Owns its frames.
class CSequence : public CObject {
  DECLARE_CLASS_INFO(CSequence)
 public:
  CSequence() = default;
  ~CSequence() override;

  uint32_t GetFrameCount() const { return m_Frames.GetCount(); }
  // The frame at the index; null past the end.
  CFrame* GetFrame(uint32_t index) const;
  // Appends a frame the sequence now owns (the sequence loader fills it).
  void AddFrame(CFrame* frame);

 private:
  CPointerArray m_Frames;  // CFrame*, owned
};

// The overlays of a frame: the item class of "Frame Overlay Options".
class CFrameOverlayOptions : public CObject {
  DECLARE_CLASS_INFO(CFrameOverlayOptions)
};

// Registers the classes of this folder (the frame interface, CFrame, the
// palette holder, the classes above, the fonts) and the dynamic properties
// of frames ("Palette") and fonts ("OriginalPointSize"). Safe to call more than once.
void RegisterGraphicsClasses();
