// The item classes of the image and text catalogs ("Frames", "Sequences",
// "Fonts", "Frame Overlay Options"), as far as the catalogs use them: their
// class records, the keys of older files that readers skip, the blit-type
// index a stand-alone frame carries and the frames a sequence holds. The
// frame itself is CFrame (graphics/frame/frame.h); image reading, sequence
// building, glyphs and overlays live with the frame, sequence, font and
// overlay code (CFrameOverlayOptions: graphics/overlays/).
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "graphics/standalone/standalone_frame.h"
#include "objects/classes/object.h"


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

// Registers the classes of this folder (the frame interface, CFrame, the
// palette holder, the classes above, the fonts, the overlays) and the dynamic properties
// of frames ("Palette") and fonts ("OriginalPointSize"), and installs the
// "Frames" load route. Safe to call more than once.
void RegisterGraphicsClasses();
