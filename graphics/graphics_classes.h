// The item classes of the image and text catalogs ("Frames", "Sequences",
// "Fonts", "Frame Overlay Options"), as far as the catalogs use them: their
// class records, the keys of older files that readers skip, the blit-type
// index a stand-alone frame carries. The frame itself is CFrame
// (graphics/frame/frame.h), the sequence CSequence (graphics/sequences/);
// image reading, sequence building and glyphs live with the frame, sequence
// and font code.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone/standalone_frame.h"
#include "objects/classes/object.h"

// The overlays of a frame: the item class of "Frame Overlay Options".
class CFrameOverlayOptions : public CObject {
  DECLARE_CLASS_INFO(CFrameOverlayOptions)
};

// Registers the classes of this folder (the frame interface, CFrame, the
// palette holder, the classes above, the fonts) and the dynamic properties
// of frames ("Palette") and fonts ("OriginalPointSize"), and installs the
// "Frames" and "Sequences" load routes. Safe to call more than once.
void RegisterGraphicsClasses();
