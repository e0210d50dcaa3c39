// The item classes of the image and text catalogs ("Frames", "Sequences",
// "Fonts", "Frame Overlay Options"), as far as the catalogs use them: their
// class records, the keys of older files that readers skip, the blit-type
// index a stand-alone frame carries. The frame itself is CFrame
// (graphics/frame/frame.h), the sequence CSequence (graphics/sequences/), the
// overlays CFrameOverlayOptions (graphics/overlays/); image reading, sequence
// building, glyphs and overlays live with the frame, sequence, font and
// overlay code.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "graphics/fonts/font.h"
#include "graphics/frame/frame.h"
#include "graphics/overlays/frame_overlay_options.h"
#include "graphics/sequences/sequence.h"
#include "graphics/standalone_frame.h"
#include "objects/classes/object.h"

// Registers the classes of this folder (the frame interface, CFrame, the
// palette holder, the sequences, the fonts, the overlays) and the dynamic
// properties of frames ("Palette") and fonts ("OriginalPointSize"), and
// installs the "Frames" and "Sequences" load routes. Safe to call more than once.
void RegisterGraphicsClasses();
