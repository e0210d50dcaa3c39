// FrameFilter: the load-time filter chain that turns a raw image into the
// form the game draws.
//
// Model
// - A chain is a singly linked list of nodes headed by a node of type code
//   0 (the head's apply does nothing and succeeds). It is kept sorted by
//   type code, with at most one node per code; filters therefore run in
//   code order whatever order they were added in.
// - AddFrameFilter maps an asked type (2..12) to a node:
//     2 hot spot to the centre       7  un-premultiply
//     3 alpha threshold (5)          8  run-length coding (mode by depth)
//     4 dark pixels (+ 7 off 8 bit)  9  run-length coding, mode 1
//     5 darkness threshold (15)      10 palette from the frame's colours
//     6 crop to the visible pixels   11 bit depth, 12 bit depth dithered
//   8 and 9 share node code 8, 11 and 12 share node code 11, so a chain
//   holds at most one run-length node and one bit-depth node.
// - The target bit depth of a node is read through GetFilterTargetBitDepth:
//   the chain's bit-depth node after it, else the node's own positive
//   target, else the screen depth (GetScreenBitDepth).
// - Deleting a node deletes its followers while the process-wide
//   delete-followers flag is set (always, except inside RemoveFrameFilter),
//   so deleting a head deletes the whole chain.
// - A locked node refuses every insertion and removal after it; no chain
//   operation sets the lock.
// - Applying a chain never changes it: one chain may serve many frames.
//   Every filter runs even when an earlier one answered false; the chain's
//   answer is true only when all of them did.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/frame/rect.h"

class CFrame;

// Node type codes.
inline constexpr int32_t kFilterHead = 0;
inline constexpr int32_t kFilterCentreHotSpot = 2;
inline constexpr int32_t kFilterAlphaThreshold = 3;
inline constexpr int32_t kFilterDarkPixel = 4;
inline constexpr int32_t kFilterDarknessThreshold = 5;
inline constexpr int32_t kFilterCrop = 6;
inline constexpr int32_t kFilterUnpremultiply = 7;
inline constexpr int32_t kFilterRunLength = 8;
inline constexpr int32_t kFilterRunLengthAlpha = 9;  // asked type only: node code 8
inline constexpr int32_t kFilterPalette = 10;
inline constexpr int32_t kFilterBitDepth = 11;
inline constexpr int32_t kFilterBitDepthDithered = 12;  // asked type only: node code 11

class FrameFilter {
 public:
  explicit FrameFilter(int32_t typeCode) : m_TypeCode(typeCode) {}
  // Deletes the next node first while the delete-followers flag is set.
  virtual ~FrameFilter();
  FrameFilter(const FrameFilter&) = delete;
  FrameFilter& operator=(const FrameFilter&) = delete;

  // A new unlinked, unlocked node of the same kind and parameters.
  virtual FrameFilter* Clone() const;
  // Applies the filter to the frame; `rect` is (0, 0, width, height) of the
  // frame when the chain started. The head's apply answers true.
  virtual bool Apply(CFrame& frame, const Rect& rect);

  int32_t GetTypeCode() const { return m_TypeCode; }
  FrameFilter* GetNext() const { return m_Next; }
  void SetNext(FrameFilter* next) { m_Next = next; }
  // -1 unless set; a head's positive value is the chain's depth when the
  // chain has no bit-depth node.
  int32_t GetTargetBitDepth() const { return m_TargetBitDepth; }
  void SetTargetBitDepth(int32_t depth) { m_TargetBitDepth = depth; }
  bool IsLocked() const { return m_Locked; }
  void SetLocked(bool locked) { m_Locked = locked; }

 private:
  FrameFilter* m_Next = nullptr;
  int32_t m_TypeCode;
  int32_t m_TargetBitDepth = -1;
  bool m_Locked = false;
};

// ---- Building chains ----
// Adds the node of the asked type (2..12). False, nothing changed, when the
// chain is locked, a node of code `askedType` is present after the head,
// the type is out of range, or the insert is refused (the node of a shared
// code is present). Adding 4 while the chain's target depth is not 8 also
// adds 7.
bool AddFrameFilter(FrameFilter* chain, int32_t askedType);
// Links `node` before the first node of a higher code (or at the end).
// False when the chain is locked before that place or a node of the same
// code is present; the node then stays the caller's.
bool InsertFrameFilter(FrameFilter* chain, FrameFilter* node);
// Unlinks and deletes the one node of the code. False when absent or locked.
bool RemoveFrameFilter(FrameFilter* chain, int32_t typeCode);
// Over the nodes after `chain`.
bool HasFrameFilter(const FrameFilter* chain, int32_t typeCode);
FrameFilter* FindFrameFilter(const FrameFilter* chain, int32_t typeCode);
// Deletes every node after the head (while the delete-followers flag is set).
void ClearFrameFilters(FrameFilter* chain);
// Inserts a clone of every node after the source's head; clones the
// destination refuses are discarded, so its own nodes stay.
void CopyFrameFilters(const FrameFilter* source, FrameFilter* destination);

// ---- Depths ----
int32_t GetFilterTargetBitDepth(const FrameFilter* node);
// The node's own positive target, else the screen depth.
int32_t GetChainBitDepth(const FrameFilter* node);

// ---- Applying ----
// Every node from the head on, in chain order; true when every apply was.
bool ApplyFrameFilters(FrameFilter* chain, CFrame& frame);

// ---- The default chain ----
// The process-wide chain, rebuilt on every call: alpha threshold, crop,
// un-premultiply, run-length coding, dithered bit depth to the screen depth.
FrameFilter* GetDefaultFrameFilters();

// ---- The delete-followers flag ----
bool GetDeleteFollowingFilters();
void SetDeleteFollowingFilters(bool on);
