/*
 * Turns a sequence into one picture plus a text description of its frames, and back again. Saving
 * measures the frames while it fills the frame list, writes the sequence and the list as one
 * compressed text block, then paints the strip from the positions in the list. Loading has to read
 * in the same order, because the list tells whether a picture follows and where each frame is cut
 * from it. List index and frame index are the same number throughout, so null frames keep an
 * entry. The file-level methods add opening, the referrer name and the compiled cache.
 */
#include "graphics/sequences/sequence_strip.h"

#include <algorithm>
#include <memory>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/compressed_block.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/lists/virtual_array.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_build.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/numeric_properties.h"

// Both records name no base, like the sequence's.
CClassInfo* CFrameInfo::SGetClassInfo() {
  return classinfo_detail::Resolve<CFrameInfo>(&CFrameInfo::SGetClassInfo, "CFrameInfo", 3.0f, nullptr, false, true);
}
CClassInfo* CFrameInfo::GetClassInfo() const { return CFrameInfo::SGetClassInfo(); }

// The property names are the keys of the text in the strip file, so renaming one would cut
// existing files off from their values.
void CFrameInfo::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CIntProperty("Left", PROPERTY_FIELD(CFrameInfo, m_Left), EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Top", PROPERTY_FIELD(CFrameInfo, m_Top), EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Right", PROPERTY_FIELD(CFrameInfo, m_Right), EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("Bottom", PROPERTY_FIELD(CFrameInfo, m_Bottom), EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("UpperLeftXOffset", PROPERTY_FIELD(CFrameInfo, m_UpperLeftXOffset), EDIT_EDITABLE));
  info.AddProperty(new CIntProperty("UpperLeftYOffset", PROPERTY_FIELD(CFrameInfo, m_UpperLeftYOffset), EDIT_EDITABLE));
}

CClassInfo* CSequenceFrameInfoList::SGetClassInfo() {
  return classinfo_detail::Resolve<CSequenceFrameInfoList>(&CSequenceFrameInfoList::SGetClassInfo,
                                                           "CSequenceFrameInfoList", 2.0f, nullptr, false, true);
}
CClassInfo* CSequenceFrameInfoList::GetClassInfo() const { return CSequenceFrameInfoList::SGetClassInfo(); }

void CSequenceFrameInfoList::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CByteProperty("WasRLE", PROPERTY_FIELD(CSequenceFrameInfoList, m_WasRLE), EDIT_EDITABLE, 0));
  info.AddProperty(new CNamedIntProperty("Flags", PROPERTY_FIELD(CSequenceFrameInfoList, m_Flags), EDIT_EDITABLE, 0));
  info.AddProperty(
      new CNamedIntProperty("BlitType", PROPERTY_FIELD(CSequenceFrameInfoList, m_BlitType), EDIT_EDITABLE, 0));
  info.AddProperty(new CFloatProperty("FPS", PROPERTY_FIELD(CSequenceFrameInfoList, m_FPS), EDIT_EDITABLE, 0.0f));
  // The element property is an owning object pointer, which is what lets an entry be null for a
  // slot without a frame.
  info.AddProperty(new CArrayProperty(
      "Frame Infos", PROPERTY_ARRAY_FIELDS(CSequenceFrameInfoList, m_ChildList),
      PROPERTY_FIELD(CSequenceFrameInfoList, m_ChildList), "m_ChildList", false,
      new CObjectPointerProperty("Frame Info", 0, sizeof(COwnedObjectBase), CFrameInfo::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
}

// Grows the list through its array property, so the name looked up here must match the one
// declared above. Append returns the address of the new element, and Reset hands it the info; from
// then on the caller must not delete it.
void CSequenceFrameInfoList::Add(CFrameInfo* info) {
  auto* array = static_cast<CArrayProperty*>(GetClassInfo()->FindProperty("Frame Infos"));
  auto* slot = static_cast<COwnedObject<CFrameInfo>*>(array->Append(this));
  slot->Reset(info);
}

void RegisterSequenceStripClasses() {
  RegisterClassInfo(&CFrameInfo::SGetClassInfo);
  RegisterClassInfo(&CSequenceFrameInfoList::SGetClassInfo);
}

namespace {

constexpr int32_t kStripCompressionLevel = 9;
// Also used for the compiled cache in LoadStripFile, so either file can be the first one in its
// folder.
constexpr uint32_t kStripWriteFlags = FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS;
constexpr uint32_t kStripReadFlags = FILE_READ | FILE_IN_MEMORY;

}  // namespace

// The running width is each frame's left edge and, after the loop, the width of the strip. Frames
// of 10 x 20 and 30 x 5 get the columns 0 to 10 and 10 to 40, and the strip becomes 40 x 20.
bool CSequence_SaveStrip(CSequence& sequence, CFile& file, int32_t quality, bool lossless, bool wasRunLength) {
  CSequenceFrameInfoList list;
  list.ResetToDefaults();
  list.m_WasRLE = wasRunLength ? 1 : 0;
  list.m_Flags = sequence.GetFlags();
  list.m_BlitType = sequence.GetBlitTypeIndex();
  list.m_FPS = sequence.GetFramesPerSecond();
  int32_t width = 0;
  int32_t height = 0;
  for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i) {
    const CFrame* frame = sequence.GetFrame(i);
    if (!frame) {
      // The empty entry keeps list and sequence in step; without it the later GetAt(i) would
      // return the position of another frame.
      list.Add(nullptr);
      continue;
    }
    Rect bounds;
    frame->GetBounds(&bounds);
    auto* info = new CFrameInfo;
    // m_Top keeps its default of 0, so m_Bottom is simply the frame's height.
    info->m_Left = width;
    info->m_Right = width + bounds.Width();
    info->m_Bottom = bounds.Height();
    info->m_UpperLeftXOffset = frame->GetXOffset();
    info->m_UpperLeftYOffset = frame->GetYOffset();
    list.Add(info);
    width += bounds.Width();
    if (bounds.Height() > height) height = bounds.Height();
  }

  CObjectFile text;
  text.OpenMemory(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  // The loader reads these two objects back in this order from the same block.
  sequence.WriteText(text, true);
  list.WriteText(text, true);
  const auto* stream = static_cast<const CMemoryStream*>(text.GetStream());
  WriteCompressedBlock(file, stream->GetData(), static_cast<uint32_t>(text.GetSize()), kStripCompressionLevel);

  // The loader repeats this test on the list's rectangles to know that no picture was written, so
  // the two conditions have to change together.
  if (width > 0 && height > 0) {
    CFrame strip;
    strip.Create(width, height, 32);
    // Frames shorter than the strip leave pixels below them that no copy touches, so the whole
    // picture is zeroed first, at 4 bytes per pixel. The cast makes the product size_t before it
    // can overflow an int.
    std::fill_n(strip.GetPixels(), static_cast<size_t>(width) * height * 4, uint8_t{0});
    for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i) {
      CFrame* frame = sequence.GetFrame(i);
      // Taking off the frame's own offset puts its top left corner at (m_Left, 0) wherever its hot
      // spot is.
      if (frame) strip.CopyPixelsAt(*frame, list.GetAt(i)->m_Left - frame->GetXOffset(), -frame->GetYOffset());
    }
    WritePackedImage(strip, file, quality, lossless);
  }
  return true;
}

// The previous loading flag is remembered, not assumed to be off, and every return below has to
// put it back.
bool CSequence_LoadStrip(CSequence& sequence, CFile& file) {
  const bool loading = sequence.IsLoading();
  sequence.SetLoading(true);
  sequence.Clear();

  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = ReadCompressedBlock(file, &size);
  CSequenceFrameInfoList list;
  // The reads below do not reset their object, so a key absent from the text leaves the default
  // set here.
  list.ResetToDefaults();
  bool ok = bytes != nullptr;
  if (ok) {
    CObjectFile text;
    // release() gives up the buffer, so the memory stream has to own it from here on.
    text.OpenMemory(std::make_unique<CMemoryStream>(bytes.release(), size, true), FILE_READ);
    ok = Object_ReadAsciiNoReset(&sequence, text, false) && Object_ReadAsciiNoReset(&list, text, false);
  }
  // The sequence may be half filled when its own text or the list's fails, so it is emptied again.
  if (!ok) {
    sequence.Clear();
    sequence.SetLoading(loading);
    return false;
  }
  // The list's index wins over the name the sequence's text gave.
  sequence.SetBlitType(list.m_BlitType);
  sequence.SetFramesPerSecond(list.m_FPS);
  // Walks the flag bits by doubling, from kSequenceCentreHotSpot up to kSequenceLossless. Bits of
  // m_Flags outside that range are ignored, and a clear bit inside it switches the flag off.
  for (int32_t mask = kSequenceCentreHotSpot; mask <= kSequenceLossless; mask <<= 1)
    sequence.SetFlag(mask, (list.m_Flags & mask) != 0);

  const uint32_t count = list.GetCount();
  // The picture's size as the writer makes it: the frames' widths side by
  // side, the tallest height. Frames that are all empty rectangles have no
  // picture to read: each comes back empty, with its offset.
  bool anyFrame = false;
  // 64 bits, because the edges come from the file: a right edge of 2147483647 with a left edge of
  // -1 already exceeds an int.
  int64_t stripWidth = 0;
  int64_t stripHeight = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const CFrameInfo* info = list.GetAt(i);
    if (!info) continue;
    anyFrame = true;
    // An inverted rectangle counts as zero wide, so it cannot reduce the total of the others.
    stripWidth += std::max<int64_t>(0, static_cast<int64_t>(info->m_Right) - info->m_Left);
    stripHeight = std::max<int64_t>(stripHeight, static_cast<int64_t>(info->m_Bottom) - info->m_Top);
  }
  // A list of nothing but null entries does not come this way: anyFrame stays false, no picture is
  // read, and the last branch adds the null slots.
  if (anyFrame && (stripWidth <= 0 || stripHeight <= 0)) {
    for (uint32_t i = 0; i < count; ++i) {
      const CFrameInfo* info = list.GetAt(i);
      CFrame* frame = nullptr;
      if (info) {
        frame = new CFrame;
        frame->SetOffset(info->m_UpperLeftXOffset, info->m_UpperLeftYOffset);
      }
      sequence.AddFrame(frame);
    }
    sequence.SetLoading(loading);
    return true;
  }
  CFrame strip;
  if (anyFrame && ReadPackedImage(strip, file)) {
    // One chain serves all the frames. The dither choice relies on the flags having been taken
    // from the list above.
    FrameFilter chain(kFilterHead);
    AddFrameFilter(&chain, sequence.HasFlag(kSequenceDither) ? kFilterBitDepthDithered : kFilterBitDepth);
    if (list.m_WasRLE) AddFrameFilter(&chain, kFilterRunLength);
    for (uint32_t i = 0; i < count; ++i) {
      const CFrameInfo* info = list.GetAt(i);
      if (!info) {
        sequence.AddFrame(nullptr);
        continue;
      }
      // A damaged list may name any rectangle: only the part inside the
      // picture is cut out.
      Rect rect{std::clamp(info->m_Left, 0, strip.GetWidth()), std::clamp(info->m_Top, 0, strip.GetHeight()), 0, 0};
      // Using the clamped left edge as the lower bound keeps the width from going negative. In a
      // strip 40 wide, 30 to 60 is cut to 30 to 40, and 50 to 60 becomes the empty 40 to 40.
      rect.right = std::clamp(info->m_Right, rect.left, strip.GetWidth());
      rect.bottom = std::clamp(info->m_Bottom, rect.top, strip.GetHeight());
      auto* frame = new CFrame;
      frame->CopyRectFrom(strip, &rect);
      ApplyFrameFilters(&chain, *frame);
      // Set after the cut and the filters, so that the stored offset is the one that remains.
      frame->SetOffset(info->m_UpperLeftXOffset, info->m_UpperLeftYOffset);
      sequence.AddFrame(frame);
    }
  } else {
    // The slots are still added, so the frame count and the indexes match the list even without a
    // picture.
    for (uint32_t i = 0; i < count; ++i) sequence.AddFrame(nullptr);
  }
  sequence.SetLoading(loading);
  return true;
}

bool CSequence::SaveStripFile(const char* folder, const char* name, int32_t quality, bool lossless,
                              bool wasRunLength) {
  CFile file;
  if (!file.Open(GetSequenceStripName(folder, name).GetText(), kStripWriteFlags)) return false;
  CSequence_SaveStrip(*this, file, quality, lossless, wasRunLength);
  // CSequence_SaveStrip always returns true, so closing the file decides the result.
  return file.Close();
}

bool CSequence::LoadStripFile(const char* folder, const char* name) {
  const CString path = GetSequenceStripName(folder, name);
  CFile file;
  if (!file.Open(path.GetText(), kStripReadFlags)) return false;
  bool ok;
  {
    // The strip's path stands as the current referrer only while the strip is being read; the
    // earlier name returns whether or not the read succeeds.
    const CString saved = CurrentReferrerName();
    CurrentReferrerName() = path;
    ok = CSequence_LoadStrip(*this, file);
    CurrentReferrerName() = saved;
  }
  if (!ok) return false;
  // A cache made from what was read, when there is none yet.
  CString cache;
  GetSequenceCacheName(cache, folder, name, nullptr);
  // An existing cache is left alone, even if it differs from what was just read. Failing to open a
  // new one does not fail the load, since the sequence is already complete.
  if (cache.IsNotEmpty() && !FileExists(cache.GetText(), 0)) {
    CObjectFile out;
    if (out.Open(cache.GetText(), kStripWriteFlags)) {
      WriteCompiled(out);
      out.Close();
    }
  }
  return true;
}
