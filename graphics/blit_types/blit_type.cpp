/*
 * Picks the pixel routine for a pair of frame formats and keeps the opacity values routines read.
 * AddRoutine fills the table that FindRoutine searches, and both share the one-entry cache.
 * SetOpacity derives alpha and level together, and LoadOpacity goes through it, so the three
 * values stay in step.
 */
#include "graphics/blit_types/blit_type.h"

#include <cmath>
#include <cstring>

#include "foundation/files/streams/file_stream.h"
#include "graphics/blit_types/blend_tables.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame_interface.h"

BlitType::~BlitType() {}

int32_t BlitType::Extension(void*, void*) { return 0; }

BlitRoutine BlitType::FindRoutine(const CFrameInterface& source, const CFrameInterface& target) {
  const uint32_t sourceFlags = source.GetFormatFlags();
  const uint32_t targetFlags = target.GetFormatFlags();
  // Source bits fill the high half and target bits the low; masked with 0x1EE, neither half can
  // reach 0xFFFF, so no pair equals kNoCachedPair.
  const uint32_t key = ((sourceFlags & kFrameFormatKeyMask) << 16) + (targetFlags & kFrameFormatKeyMask);
  if (key == m_CacheKey) return m_CachedRoutine;

  const int32_t sourceDepth = source.GetBitDepth();
  const int32_t targetDepth = target.GetBitDepth();
  const auto sourceCompression = static_cast<int32_t>(sourceFlags & kFrameCompressionMask);
  const auto targetCompression = static_cast<int32_t>(targetFlags & kFrameCompressionMask);
  BlitRoutine found = nullptr;
  // AddRoutine keeps the four keys unique, so the first match is the only one.
  for (uint32_t i = 0; i < m_Routines.count; ++i) {
    const BlitEntry& entry = m_Routines.data[i];
    if (entry.sourceDepth == sourceDepth && entry.sourceCompression == sourceCompression &&
        entry.targetDepth == targetDepth && entry.targetCompression == targetCompression) {
      found = entry.routine;
      break;
    }
  }
  m_CacheKey = key;
  m_CachedRoutine = found;
  return found;
}

Palette* BlitType::GetPalette() { return &m_Palette; }

void BlitType::SaveOpacity(CFileStream& stream) {
  uint32_t bits;
  std::memcpy(&bits, &m_Opacity, 4);
  const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  stream.Write(bytes, 4);
}

void BlitType::LoadOpacity(CFileStream& stream) {
  uint8_t bytes[4];
  if (stream.Read(bytes, 4) != 4) return;
  // The top byte is made unsigned first, since 128 or more shifted by 24 would not fit an int.
  const uint32_t bits = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  float opacity;
  std::memcpy(&opacity, &bits, 4);
  SetOpacity(opacity);
}

BlitEntry* BlitType::AddRoutine(int32_t sourceDepth, int32_t sourceCompression, int32_t targetDepth,
                                int32_t targetCompression, BlitRoutine routine) {
  // Cleared before the search, since replacing or appending can both outdate the cached answer, a
  // null one included.
  m_CacheKey = kNoCachedPair;
  m_CachedRoutine = nullptr;
  for (uint32_t i = 0; i < m_Routines.count; ++i) {
    BlitEntry& entry = m_Routines.data[i];
    if (entry.sourceDepth == sourceDepth && entry.sourceCompression == sourceCompression &&
        entry.targetDepth == targetDepth && entry.targetCompression == targetCompression) {
      entry.routine = routine;
      return &entry;
    }
  }
  const uint32_t index = m_Routines.Add({sourceDepth, sourceCompression, targetDepth, targetCompression, routine});
  return &m_Routines.data[index];
}

void BlitType::SetOpacity(float opacity) {
  m_Opacity = opacity;
  const float scaled = opacity * 255.0f;
  int32_t alpha;
  if (!(scaled > 0.0f))  // below 0, and NaN
    alpha = 0;
  else if (scaled >= 255.0f)
    alpha = 255;
  else
    alpha = static_cast<int32_t>(std::nearbyint(scaled));  // the default rounding: half to even
  m_Alpha = alpha;
  // An opacity of 0.5 gives 127.5, alpha 128 and level 2; 0.999 gives alpha 255 and level 0, yet
  // IsOpaque stays false. Until BuildBlendTables has run, the level is 0 for every alpha.
  m_OpacityLevel = OpacityLevelTable[alpha];
}
