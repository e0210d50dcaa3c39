// DissolveBlitType: draws a brick being eaten by acid. An animated mask,
// placed where the ball struck, cuts the brick's image away while an
// animated overlay plays over what is left. Not registered: each dissolving
// brick owns one and sets it as its sprite's blit type.
//
// Model
// - Mask and overlay are "Sequences" indexes; the offset is where the ball
//   struck, from the brick sprite's position. The elapsed time (seconds, 0
//   at construction) is advanced by the brick's update; the frames drawn are
//   a function of it alone: index = trunc(elapsed x frame rate), held to the
//   last frame.
// - End: the dissolve is done once either animation has run past its last
//   frame (trunc(elapsed x rate) >= frame count). The update decides it
//   (UpdateDone), so a brick that is clipped, hidden or drawn at any depth
//   ends on time. A sequence that is missing, empty or has no positive
//   frame rate takes no part in the timing; when neither takes part the
//   dissolve is done at once, so bad data never leaves a brick forever.
// - Composition, in the brick's drawing coordinates (its hot spot at 0, 0):
//   S = the brick frame's bounds, M = the mask frame's bounds moved by the
//   offset, I = S & M; nothing is drawn when I is empty or there is no mask
//   frame. Work frames of I's size hold the colours (brick, then the
//   overlay at the offset) and the coverages of the brick and of the mask;
//   their byte-wise minimum is the alpha with which the colours are blended
//   onto the target where the brick's own image would be.
// - 16-bit run-length bricks on 16-bit targets (the default display) use
//   the work blit types below: coverage is the exact soft alpha of the
//   image. Every other pair the game draws bricks with (8-bit bands, 24-bit
//   layers, plain frames; 8, 16, 24 or 32-bit targets) composes at the
//   target's depth: colours through "Normal" (or "Transparent Mask" where
//   "Normal" has no routine), coverage 255 wherever the drawn image is not
//   zero, and onto an 8-bit target a pixel is copied where the alpha is at
//   least 128 (palette indexes cannot be blended).
// - The work frames belong to the blit type and are kept between draws (a
//   frame of the same size is reused without allocation); the work blit
//   types are process-wide and stateless.
//
// Work blit types (public so tests can drive them):
//   work copy     16 rle -> 16: a run-length frame's pixels copied, opaque
//                 and translucent layers alike
//                 16 rle -> 8: coverage, 255 for each opaque pixel, the
//                 alpha byte for each translucent one
//   work minimum  8 -> 8: target byte = min(target, source)
//   work blend    16 -> 16: blends by the source's alpha plane (stream 4)
//                 on the 5-6-5 fields: blue and red by a >> 3 (of 32),
//                 green by a >> 2 (of 64)
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/blit_types/blit_type.h"
#include "graphics/frame/frame.h"

class CSequence;

// ---- Work blit types ----
BlitType& GetDissolveWorkCopy();
BlitType& GetDissolveWorkMinimum();
BlitType& GetDissolveWorkBlend();

// The frame of the sequence at the elapsed time, held to the last frame;
// null for a null or empty sequence. `ranPast` (may be null) tells whether
// the animation has run past its last frame.
CFrame* DissolveFrameAt(const CSequence* sequence, float elapsed, bool* ranPast);

class DissolveBlitType : public BlitType {
 public:
  // Registers the one routine for every source and target pair a brick is
  // drawn with.
  DissolveBlitType(int32_t maskSequence, int32_t overlaySequence, int32_t offsetX, int32_t offsetY);
  ~DissolveBlitType() override;

  // ---- Time ----
  void Advance(float seconds) { m_Elapsed += seconds; }
  float GetElapsed() const { return m_Elapsed; }
  // Sets done when the elapsed time has run an animation past its end (see
  // the model); answers done. Done stays set.
  bool UpdateDone();
  bool IsDone() const { return m_Done != 0; }

  int32_t GetMaskSequence() const { return m_MaskSequence; }
  int32_t GetOverlaySequence() const { return m_OverlaySequence; }
  int32_t GetOffsetX() const { return m_OffsetX; }
  int32_t GetOffsetY() const { return m_OffsetY; }

  // ---- Drawing ----
  // The routine's work: source and target rectangles in pixel coordinates,
  // already clipped (blit_type.h).
  void Compose(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target, const Rect* targetRect);
  // The colour work frame of the last draw (kept for the next one).
  const CFrame& GetColourWorkFrame() const { return m_Colour; }

 private:
  // The 16-bit run-length path into m_Colour, m_Coverage, m_MaskCoverage.
  void ComposeRle16(CFrameInterface& source, CFrame& mask, CFrame* overlay, const Rect& area);
  // Every other pair, at the target's depth.
  void ComposeAtDepth(CFrameInterface& source, CFrame& mask, CFrame* overlay, const Rect& area, int32_t depth);

  int32_t m_MaskSequence;
  int32_t m_OverlaySequence;
  int32_t m_OffsetX;
  int32_t m_OffsetY;
  float m_Elapsed = 0.0f;
  uint8_t m_Done = 0;

  // Work frames, kept between draws.
  CFrame m_Colour;
  CFrame m_Coverage;
  CFrame m_MaskCoverage;
  CFrame m_Scratch;
};
