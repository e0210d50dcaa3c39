/*
 * Builds, edits and runs sorted chains of load-time filters. AddFrameFilter makes a node and
 * passes it to InsertFrameFilter, which alone decides its place and refuses duplicates; copying
 * goes through the same insert. Ownership follows the links: deleting a node takes its followers
 * along while a flag in the current graphics context is set, and removal of a single node switches
 * that flag off for a moment.
 */
#include "graphics/filters/frame_filter.h"

#include <new>

#include "graphics/filters/basic_filters.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/filters/run_length_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"

namespace {


// A new node for an asked type, or null.
FrameFilter* MakeFilter(const FrameFilter* chain, int32_t askedType) {
  switch (askedType) {
    case kFilterCentreHotSpot: return new (std::nothrow) CentreHotSpotFrameFilter;
    case kFilterAlphaThreshold: return new (std::nothrow) AlphaThresholdFrameFilter;
    case kFilterDarkPixel: return new (std::nothrow) DarkPixelFrameFilter;
    case kFilterDarknessThreshold: return new (std::nothrow) DarknessThresholdFrameFilter;
    case kFilterCrop: return new (std::nothrow) CropFrameFilter;
    case kFilterUnpremultiply: return new (std::nothrow) UnpremultiplyFrameFilter;
    case kFilterRunLength:
      // The mode is fixed when the node is made. A bit-depth node added later does not change it,
      // so add that one first if it should count.
      return new (std::nothrow) RunLengthFrameFilter(GetFilterTargetBitDepth(chain) == 8 ? 0 : 1);
    case kFilterRunLengthAlpha: return new (std::nothrow) RunLengthFrameFilter(1);
    case kFilterPalette: return new (std::nothrow) PaletteFrameFilter;
    case kFilterBitDepth: return new (std::nothrow) BitDepthFrameFilter(GetScreenBitDepth(), false);
    case kFilterBitDepthDithered: return new (std::nothrow) BitDepthFrameFilter(GetScreenBitDepth(), true);
    default: return nullptr;
  }
}

}  // namespace

bool GetDeleteFollowingFilters() { return CGraphicsContext::Current().m_Options.deleteFollowingFilters; }
void SetDeleteFollowingFilters(bool on) { CGraphicsContext::Current().m_Options.deleteFollowingFilters = on; }

FrameFilter::~FrameFilter() {
  if (CGraphicsContext::Current().m_Options.deleteFollowingFilters) {
    // Iteratively, so a long chain cannot exhaust the stack.
    FrameFilter* next = m_Next;
    // Each node is unlinked before it is deleted, so its own destructor finds no followers and
    // does not recurse.
    m_Next = nullptr;
    while (next) {
      FrameFilter* after = next->m_Next;
      next->m_Next = nullptr;
      delete next;
      next = after;
    }
  }
}

FrameFilter* FrameFilter::Clone() const {
  auto* copy = new (std::nothrow) FrameFilter(m_TypeCode);
  if (copy) copy->m_TargetBitDepth = m_TargetBitDepth;
  return copy;
}

bool FrameFilter::Apply(CFrame&, const Rect&) { return true; }

bool HasFrameFilter(const FrameFilter* chain, int32_t typeCode) { return FindFrameFilter(chain, typeCode) != nullptr; }

FrameFilter* FindFrameFilter(const FrameFilter* chain, int32_t typeCode) {
  if (!chain) return nullptr;
  // The search starts behind the node passed in, so that node itself is never found.
  for (FrameFilter* node = chain->GetNext(); node; node = node->GetNext())
    if (node->GetTypeCode() == typeCode) return node;
  return nullptr;
}

bool InsertFrameFilter(FrameFilter* chain, FrameFilter* node) {
  if (!chain || !node || node == chain) return false;
  if (HasFrameFilter(chain, node->GetTypeCode())) return false;
  FrameFilter* before = chain;
  if (before->IsLocked()) return false;
  // Inserting 6 into 0, 3, 7, 11 stops at 3, because 7 is higher. Only the nodes passed on the way
  // are tested for the lock, so a locked 7 would not refuse it. The node's old link is overwritten
  // below, so it must come in unlinked.
  while (before->GetNext() && before->GetNext()->GetTypeCode() <= node->GetTypeCode()) {
    before = before->GetNext();
    if (before->IsLocked()) return false;
  }
  node->SetNext(before->GetNext());
  before->SetNext(node);
  return true;
}

bool AddFrameFilter(FrameFilter* chain, int32_t askedType) {
  if (!chain || chain->IsLocked()) return false;
  if (askedType < kFilterCentreHotSpot || askedType > kFilterBitDepthDithered) return false;
  if (HasFrameFilter(chain, askedType)) return false;
  FrameFilter* node = MakeFilter(chain, askedType);
  if (!node) return false;
  // Asked types 9 and 12 get past the check above when their shared node code is taken, and are
  // refused here. The new node has no followers, so deleting it frees nothing else.
  if (!InsertFrameFilter(chain, node)) {
    delete node;
    return false;
  }
  // Dark pixels take their alpha from the colour, which must then be
  // un-premultiplied.
  if (askedType == kFilterDarkPixel && GetFilterTargetBitDepth(chain) != 8)
    AddFrameFilter(chain, kFilterUnpremultiply);
  return true;
}

bool RemoveFrameFilter(FrameFilter* chain, int32_t typeCode) {
  if (!chain) return false;
  for (FrameFilter* before = chain; before->GetNext(); before = before->GetNext()) {
    // The lock protects what follows a node, not the node itself: a locked node can still be
    // removed if those before it are unlocked.
    if (before->IsLocked()) return false;
    FrameFilter* node = before->GetNext();
    if (node->GetTypeCode() != typeCode) continue;
    before->SetNext(node->GetNext());
    node->SetNext(nullptr);
    const bool deleteFollowing = CGraphicsContext::Current().m_Options.deleteFollowingFilters;
    CGraphicsContext::Current().m_Options.deleteFollowingFilters = false;
    delete node;
    CGraphicsContext::Current().m_Options.deleteFollowingFilters = deleteFollowing;
    return true;
  }
  return false;
}

void ClearFrameFilters(FrameFilter* chain) {
  // With the flag clear, deleting the first node would leave the rest without an owner, so the
  // chain stays as it is. Locks are not consulted.
  if (!chain || !CGraphicsContext::Current().m_Options.deleteFollowingFilters) return;
  FrameFilter* first = chain->GetNext();
  chain->SetNext(nullptr);
  delete first;
}

void CopyFrameFilters(const FrameFilter* source, FrameFilter* destination) {
  if (!source || !destination) return;
  for (const FrameFilter* node = source->GetNext(); node; node = node->GetNext()) {
    FrameFilter* copy = node->Clone();
    if (copy && !InsertFrameFilter(destination, copy)) delete copy;
  }
}

int32_t GetFilterTargetBitDepth(const FrameFilter* node) {
  if (!node) return GetScreenBitDepth();
  // From a node in mid-chain, only a bit-depth node further along counts.
  if (const auto* bitDepth = dynamic_cast<const BitDepthFrameFilter*>(FindFrameFilter(node, kFilterBitDepth)))
    return bitDepth->GetDepth();
  return GetChainBitDepth(node);
}

int32_t GetChainBitDepth(const FrameFilter* node) {
  if (node && node->GetTargetBitDepth() > 0) return node->GetTargetBitDepth();
  return GetScreenBitDepth();
}

bool ApplyFrameFilters(FrameFilter* chain, CFrame& frame) {
  // Measured once, so filters after a crop still receive the size from before it.
  const Rect rect{0, 0, frame.GetWidth(), frame.GetHeight()};
  bool all = true;
  for (FrameFilter* node = chain; node; node = node->GetNext())
    if (!node->Apply(frame, rect)) all = false;
  return all;
}

FrameFilter* GetDefaultFrameFilters() {
  std::unique_ptr<FrameFilter>& head = CGraphicsContext::Current().m_Caches.defaultFilters;
  if (!head) head = std::make_unique<FrameFilter>(kFilterHead);
  // The head is kept and its nodes replaced, so node pointers from an earlier call do not survive
  // this one. The context owns the chain; callers must not delete it.
  ClearFrameFilters(head.get());
  // Bit depth is added before run-length coding so that the coding mode follows that node's depth;
  // sorting still runs the coding first.
  for (int32_t type : {kFilterAlphaThreshold, kFilterCrop, kFilterUnpremultiply, kFilterBitDepthDithered,
                       kFilterRunLength})
    AddFrameFilter(head.get(), type);
  return head.get();
}
