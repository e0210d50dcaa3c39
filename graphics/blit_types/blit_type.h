// BlitType: a named way of putting the pixels of one frame onto another.
//
// Model
// - A blit type carries an opacity (1.0 opaque, 0.0 invisible) with its
//   alpha byte and opacity level, its own palette, and a table of routines
//   keyed by the source and target bit depth and compression kind
//   (flags & 0xE: 0 plain, 2 or 4 run-length). Frames ask it for the
//   routine that fits two frames (FindRoutine) and call that routine once
//   for the whole clipped rectangle.
// - FindRoutine keeps one (format pair, routine) answer: a program that
//   blits one source format onto one target format over and over compares
//   one key and never scans. The key keeps the depth and compression bits
//   of both frames (flags & 0x1EE), so frames that differ only in other
//   bits (borrowed buffers, say) share the answer; "no routine" is cached
//   too. Adding a routine forgets the cached answer.
// - A routine is opaque-drawing exactly when the opacity equals 1.0; every
//   other value, 0.0 included, takes its blending path. The opacity of a
//   shared blit type is global state: whoever changes it for a blit sets it
//   back afterwards.
// - Traits: the wrap and tile types read source rectangles that reach past
//   their texture (their routines wrap), so frames do not cut those to the
//   source (kBlitSourceUnbounded); the texture-wrapping type also reports a
//   compressed source it cannot wrap (kBlitWrapsTexture). Other unscaled
//   types have their source rectangles cut to the source frame.
// - Concrete types derive, fill the span tables they own and add their
//   routines in their constructor; the MMX or plain choice is made there,
//   once. Registered types are built by the blit layer's set-up call in a
//   fixed order (blit_type_list.h).
//
// The routine contract (CFrame::BlitUnclipped calls a routine so):
// - both rectangles are in their frame's pixel coordinates; the target
//   rectangle lies inside the target and is not empty; for unscaled types
//   the source rectangle has the same size and lies inside the source
//   (unless the type's source is unbounded);
// - plain routines take the run width and row count from the target
//   rectangle and step each frame by its own pitch from the row offset of
//   the first row plus the left edge; run-length routines take the rows
//   from the source rectangle and the horizontal window from the target;
// - a routine reads the opacity, alpha or level its family needs, may set
//   CurrentOpacityRow (blend_tables.h), returns nothing and cannot fail.
//
// Threads: main thread only; the cache and the opacity are unguarded.
#pragma once

#include <cstdint>

#include "foundation/memory/arrays.h"
#include "graphics/colour/palette.h"
#include "graphics/frame/rect.h"

class BlitType;
class CFileStream;
class CFrameInterface;

using BlitRoutine = void (*)(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                             const Rect* targetRect, BlitType* blitType);

struct BlitEntry {
  int32_t sourceDepth;        // 8, 16, 24 or 32
  int32_t sourceCompression;  // source flags & 0xE
  int32_t targetDepth;
  int32_t targetCompression;  // target flags & 0xE
  BlitRoutine routine;
};

inline constexpr uint32_t kBlitSourceUnbounded = 1;
inline constexpr uint32_t kBlitWrapsTexture = 2;

class BlitType {
 public:
  // Empty palette and routine table, opacity 1.0, alpha 255, level 0.
  BlitType() = default;
  // Every concrete type supplies its own; the routines and the palette go
  // with the object.
  virtual ~BlitType() = 0;
  BlitType(const BlitType&) = delete;
  BlitType& operator=(const BlitType&) = delete;

  // ---- Virtual operations, in their fixed order ----
  // Answers 0; no type gives it a meaning.
  virtual int32_t Extension(void* first, void* second);
  // The routine for the two frames' formats, or null (cached, see above).
  virtual BlitRoutine FindRoutine(const CFrameInterface& source, const CFrameInterface& target);
  virtual Palette* GetPalette();
  // The opacity float as 4 little-endian bytes.
  virtual void SaveOpacity(CFileStream& stream);
  // Reads 4 bytes and applies them as SetOpacity; a short read changes
  // nothing.
  virtual void LoadOpacity(CFileStream& stream);
  // False for the stretching types only.
  virtual bool IsUnscaled() const { return true; }

  // ---- Routines ----
  // Replaces the routine of an entry with the same four keys, else appends
  // one; answers the entry (valid until the next AddRoutine).
  BlitEntry* AddRoutine(int32_t sourceDepth, int32_t sourceCompression, int32_t targetDepth,
                        int32_t targetCompression, BlitRoutine routine);
  uint32_t GetRoutineCount() const { return m_Routines.count; }
  const BlitEntry& GetRoutineEntry(uint32_t index) const { return m_Routines.data[index]; }

  // ---- Opacity ----
  // Stores the opacity as given; alpha = opacity x 255 (single precision)
  // rounded half to even and held to 0..255; level = OpacityLevelTable at
  // the alpha.
  void SetOpacity(float opacity);
  float GetOpacity() const { return m_Opacity; }
  bool IsOpaque() const { return m_Opacity == 1.0f; }
  int32_t GetAlpha() const { return m_Alpha; }
  int32_t GetOpacityLevel() const { return m_OpacityLevel; }

  uint32_t GetTraits() const { return m_Traits; }

 protected:
  void SetTraits(uint32_t traits) { m_Traits = traits; }

 private:
  // A key no pair of frames makes.
  static constexpr uint32_t kNoCachedPair = 0xFFFFFFFF;

  Palette m_Palette;
  HeapArray<BlitEntry> m_Routines;
  float m_Opacity = 1.0f;
  int32_t m_OpacityLevel = 0;
  int32_t m_Alpha = 255;
  uint32_t m_CacheKey = kNoCachedPair;
  BlitRoutine m_CachedRoutine = nullptr;
  uint32_t m_Traits = 0;
};
