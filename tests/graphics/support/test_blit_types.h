// Blit types for frame tests: a plain copy for 8/16/24/32 -> same depth,
// which records the rectangles it was handed and reads and writes exactly
// those pixels (so AddressSanitizer sees any rectangle outside a frame).
#pragma once

#include <cstring>
#include <vector>

#include "graphics/blit_types/blit_type.h"
#include "graphics/blit_types/blit_type_list.h"
#include "foundation/text/string.h"
#include "graphics/frame/frame_interface.h"

// The registry emptied for a test that numbers its own entries from 0; the
// entries it held (names, types, descriptions) come back when this dies.
class ScopedEmptyBlitTypeList {
 public:
  ScopedEmptyBlitTypeList() {
    BlitTypeList& list = GetBlitTypeList();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
      m_Saved.push_back({list.GetItemName(i), list.GetValue(i), list.GetItemDescription(i)});
    list.Clear();
  }
  ~ScopedEmptyBlitTypeList() {
    BlitTypeList& list = GetBlitTypeList();
    list.Clear();
    for (const Saved& entry : m_Saved) {
      const int32_t index = list.Add(entry.name.GetText(), entry.value);
      list.SetItemDescription(static_cast<uint32_t>(index), entry.description);
    }
  }
  ScopedEmptyBlitTypeList(const ScopedEmptyBlitTypeList&) = delete;
  ScopedEmptyBlitTypeList& operator=(const ScopedEmptyBlitTypeList&) = delete;

 private:
  struct Saved {
    CString name;
    BlitType* value;
    CString description;
  };
  std::vector<Saved> m_Saved;
};

struct RoutineCall {
  Rect source;
  Rect target;
};

inline std::vector<RoutineCall>& RoutineCalls() {
  static std::vector<RoutineCall> s_Calls;
  return s_Calls;
}

inline void CopySameDepth(CFrameInterface& source, const Rect* sourceRect, CFrameInterface& target,
                          const Rect* targetRect, BlitType*) {
  RoutineCalls().push_back({*sourceRect, *targetRect});
  const int32_t bpp = target.GetBytesPerPixel();
  const int32_t width = targetRect->right - targetRect->left;
  for (int32_t y = 0; y < targetRect->bottom - targetRect->top; ++y) {
    const int32_t* sourceRows = source.GetRowOffsets();
    const int32_t* targetRows = target.GetRowOffsets();
    uint8_t* to = target.GetPixels() + (targetRows[targetRect->top + y] + targetRect->left) * bpp;
    const uint8_t* from = source.GetPixels() + (sourceRows[sourceRect->top + y] + sourceRect->left) * bpp;
    std::memcpy(to, from, static_cast<size_t>(width) * bpp);
  }
}

// Records the call and draws nothing.
inline void RecordOnly(CFrameInterface&, const Rect* sourceRect, CFrameInterface&, const Rect* targetRect,
                       BlitType*) {
  RoutineCalls().push_back({*sourceRect, *targetRect});
}

class CopyBlitType : public BlitType {
 public:
  explicit CopyBlitType(uint32_t traits = 0) {
    SetTraits(traits);
    for (int32_t depth : {8, 16, 24, 32}) AddRoutine(depth, 0, depth, 0, &CopySameDepth);
  }
  ~CopyBlitType() override = default;
};

// A stretching type: its source rectangles are its own business.
class ScaledRecordingBlitType : public BlitType {
 public:
  ScaledRecordingBlitType() { AddRoutine(16, 0, 16, 0, &RecordOnly); }
  ~ScaledRecordingBlitType() override = default;
  bool IsUnscaled() const override { return false; }
};
