// The screen's brightness and fade blit types: brighten, darken and repack
// 5-6-5 pixels while they are copied onto a 16-bit screen.
//
// Model
// - Five unregistered types, reached through their Get... functions (one
//   object each in the current blit context, built on first use), never
//   through the registry. The screen picks one for a "Normal" blit with
//   ChooseBrightnessBlit (brightness_blit_choice.h).
// - The level types (BrightenBlitType, DarkenBlitType, Brighten555BlitType,
//   Darken555BlitType) hold a level 0..255. SetLevel holds it there (below
//   0 gives 0, above 254 gives 255) and sets the type's channel offsets:
//   green og = level >> 2 (0..63), red and blue orb = level >> 3 (0..31).
//   A level stays until the next SetLevel; every user of the object shares
//   it (the screen sets it before each blit).
// - Pixel rules (p a 5-6-5 pixel, r = p >> 11, g = (p >> 5) & 63,
//   b = p & 31):
//     Bright565(p) = min(r + orb, 31) << 11 | min(g + og, 63) << 5 | min(b + orb, 31)
//     Dark565(p)   = max(r - orb, 0) << 11 | max(g - og, 0) << 5 | max(b - orb, 0)
//     To555(p)     = (p & 0xFFC0) >> 1 | (p & 0x1F)  (green's low bit dropped)
//     Bright555(p) / Dark555(p): To555(p), then each 5-bit channel raised
//                  (lowered) by orb and held to 0..31.
// - Entries of every type: 8 -> 16, 16 -> 16, 24 -> 16 plain, and 16-bit
//   run-length layer frames (16, 4) -> 16. The 5-6-5 types draw 8- and
//   24-bit sources exactly as "Normal" does (no brightening); the 5-5-5
//   types repack them to 5-5-5 (PaletteTo555Table, round(c x 31 / 255))
//   without brightening. No entry takes a 32-bit source.
// - 16 -> 16 plain: each target pixel is the type's rule of its source
//   pixel. The opacity is not applied (with an opacity other than 1.0 the
//   routine sets CurrentOpacityRow and draws the same pixels).
// - The grouped ("MMX") form, chosen when the type is built from the
//   processor record's switch (platform/host/cpu.h): pixels one at a time until
//   the target address is a multiple of 8, then groups of four in 16-bit
//   lanes with saturating adds (subtracts for darken), then the rest one at
//   a time. For the 5-6-5 types and Convert555 the groups give exactly the
//   per-pixel rule. For the 5-5-5 level types the groups give
//   To555(Bright565(p)) (Dark565), which can differ from the single-pixel
//   rule by one step of green.
// - Run-length layer frames (every type): the opaque layer (main stream)
//   through the type's copy and fill spans, the translucent layer (stream 4
//   with its alpha plane in stream 3) through its alpha copy and alpha
//   fill spans; with an opacity other than 1.0, CurrentOpacityRow is set
//   and the opacity and alpha-times-opacity spans are used (weights as in
//   span16.h). The blend spans first apply the type's rule to the source
//   pixel, then blend: Blend565 on a 5-6-5 target; on a 5-5-5 target each
//   channel moves by floor((s - d) x (e >> 3) / 32). The copy span is the
//   grouped one in the grouped form. Whole-width sources are not clipped
//   at the left; others are clipped to the target rectangle; the rows are
//   the source rectangle's.
//
// Threads: main thread only (levels, offsets and CurrentOpacityRow are
// process-wide).
#pragma once

#include <cstdint>

#include "graphics/blit_types/blit_type.h"

// Channel offsets of one level type.
struct BrightnessOffsets {
  int32_t green = 0;    // og = level >> 2
  int32_t redBlue = 0;  // orb = level >> 3
};

// ---- The pixel rules ----
uint16_t Bright565(uint32_t pixel, const BrightnessOffsets& offsets);
uint16_t Dark565(uint32_t pixel, const BrightnessOffsets& offsets);
uint16_t To555(uint32_t pixel);
uint16_t Bright555(uint32_t pixel, const BrightnessOffsets& offsets);
uint16_t Dark555(uint32_t pixel, const BrightnessOffsets& offsets);

// ---- The types ----
// A type with a level (0 when built).
class LevelBlitType : public BlitType {
 public:
  ~LevelBlitType() override;
  // Holds the level to 0..255 and sets the offsets.
  void SetLevel(int32_t level);
  int32_t GetLevel() const { return m_Level; }
  const BrightnessOffsets& GetOffsets() const { return m_Offsets; }

 protected:
  LevelBlitType() = default;

 private:
  BrightnessOffsets m_Offsets;
  int32_t m_Level = 0;
};

class BrightenBlitType : public LevelBlitType {
 public:
  explicit BrightenBlitType(bool mmxUsable);
  ~BrightenBlitType() override;
};

class DarkenBlitType : public LevelBlitType {
 public:
  explicit DarkenBlitType(bool mmxUsable);
  ~DarkenBlitType() override;
};

class Convert555BlitType : public BlitType {
 public:
  explicit Convert555BlitType(bool mmxUsable);
  ~Convert555BlitType() override;
};

class Brighten555BlitType : public LevelBlitType {
 public:
  explicit Brighten555BlitType(bool mmxUsable);
  ~Brighten555BlitType() override;
};

class Darken555BlitType : public LevelBlitType {
 public:
  explicit Darken555BlitType(bool mmxUsable);
  ~Darken555BlitType() override;
};

// The current blit context's object of each, built on first use with the
// processor record's MMX answer of that moment.
BrightenBlitType& GetBrightenBlitType();
DarkenBlitType& GetDarkenBlitType();
Convert555BlitType& GetConvert555BlitType();
Brighten555BlitType& GetBrighten555BlitType();
Darken555BlitType& GetDarken555BlitType();
