// The overlap passes' state (COverlapPass, sprite.h): the opacity masks made
// in the open pass and the slots that find a frame's mask by its storage
// serial. Only sprite.cpp reads or writes it; the gameplay context holds it
// as a plain member, so the pair test of a pass reaches it with no lookup.
//
// Model
// - Inside a pass each frame that reaches the pixel stage is turned once
//   into a 1-bit mask: bit x of a row is set where the frame's pixel is
//   opaque as the display-depth scratch comparison sees it. Every row
//   carries one extra zero word, so 64 bits may be read from any bit of the
//   row. A mask belongs to the pass number it was made in; when the number
//   moves (a pass begins or ends, Forget) every mask is stale and its
//   storage is reused.
// - The slots: what the pass last learnt of a frame, by the low bits of its
//   storage serial. They are emptied whenever the pass number moves, so a
//   filled slot points into a mask of the current pass; every filled slot's
//   mask was made for one depth, the slot depth.
//
// Threads: main thread only (gameplay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct OpacityMask {
  // What the mask was made from: the frame's storage serial (which no
  // other frame, and no later state of that frame, shares) and the depth.
  uint64_t serial = 0;
  int32_t depth = 0;
  int32_t width = 0, height = 0;
  uint64_t pass = 0;  // the pass it belongs to; 0 never matches
  int32_t words = 0;  // per row, the padding word included
  std::vector<uint64_t> bits;
};

struct OpacityMaskSlot {
  uint64_t plainSerial = 0;        // the serial when the frame is a plain CFrame, else 0
  uint64_t serial = 0;             // the frame's storage serial; 0: empty
  const uint64_t* bits = nullptr;  // the mask's rows
  uint16_t words = 0;              // per row
  uint16_t width = 0, height = 0;  // the frame's size
};

struct OverlapMasks {
  static constexpr size_t kSlots = 32;  // a power of two

  int32_t passDepth = 0;    // open COverlapPass scopes
  uint64_t passNumber = 1;  // masks of other numbers are stale
  bool readsInPlace = true;  // SetOverlapReadsInPlace
  bool maskPass = false;     // a pass is open and frames may be read in place: the masks serve
  int32_t slotDepth = 0;     // the depth of the masks the filled slots hold
  OpacityMaskSlot slots[kSlots];
  std::vector<std::unique_ptr<OpacityMask>> masks;  // they never move

  OpacityMaskSlot& SlotOf(uint64_t serial) { return slots[serial & (kSlots - 1)]; }
};
