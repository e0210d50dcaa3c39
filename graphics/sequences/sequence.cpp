/*
 * Keeps an animation's frames in one owned array of pointers, with a saved count and bounds that
 * describe it, and picks the frame to draw by index, clock or fraction. Frames arrive singly, as a
 * whole array after a build, or from the binary form, whose count is read as a property before the
 * frame data that needs it. A new render offset moves the held frames at once, while a change to
 * an option that shapes frames is stored and handed to the rebuild callback. SetFrames and
 * MoveFrames leave the bounds alone, so ComputeBounds has to follow them.
 */
#include "graphics/sequences/sequence.h"

#include <cmath>

#include "foundation/files/file_flags.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/system/profiler.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/context_list_property.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/property_setter.h"

void RebuildSequence(CSequence* sequence);  // sequence_build.cpp

// The record names no base: the binary form starts with the sequence's own
// values, and the signature counts only its own fifteen properties.
CClassInfo* CSequence::SGetClassInfo() {
  return classinfo_detail::Resolve<CSequence>(&CSequence::SGetClassInfo, "CSequence", 120.0f, nullptr, false, true);
}
CClassInfo* CSequence::GetClassInfo() const { return CSequence::SGetClassInfo(); }

// The order of the AddProperty calls is the order of the values in the binary form, so moving,
// adding or dropping one changes how compiled caches are read.
void CSequence::DeclareProperties(CClassInfo& info) {
  // The count exists only in binary files: an empty name is never written
  // as text.
  info.AddProperty(new CNamedIntProperty("", PROPERTY_FIELD(CSequence, m_Count), EDIT_HIDDEN, 0));
  // No setter here: the rate matters when a frame is picked, not when frames are made, so a change
  // needs no rebuild.
  info.AddProperty(new CFloatProperty("Image/Frames Per Second", PROPERTY_FIELD(CSequence, m_FramesPerSecond),
                                      EDIT_EDITABLE, kDefaultSequenceFramesPerSecond));
  info.AddProperty(new CContextListReferenceProperty("Render/Blit Type", PROPERTY_FIELD(CSequence, m_BlitType),
                                                     BlitTypeListOfContext, EDIT_EDITABLE,
                                                     kRegisteredBlitTypeNames[kBlitTypeTransparentMask],
                                                     SetterOf<&CSequence::SetBlitType>));
  info.AddProperty(new CIntProperty("Render/X Offset", PROPERTY_FIELD(CSequence, m_XOffset), EDIT_EDITABLE, 0,
                                    SetterOf<&CSequence::SetXOffset>));
  info.AddProperty(new CIntProperty("Render/Y Offset", PROPERTY_FIELD(CSequence, m_YOffset), EDIT_EDITABLE, 0,
                                    SetterOf<&CSequence::SetYOffset>));
  info.AddProperty(new CNamedIntProperty("Image/Use Every", "Frames", PROPERTY_FIELD(CSequence, m_UseEvery),
                                         EDIT_EDITABLE, 1, SetterOf<&CSequence::SetUseEvery>, 1,
                                         kMaxSequenceUseEvery));
  info.GetLastProperty()->SetHelpText(
      "This allows frames to be skipped.  A value of 1 means to use every frame.  A vale of 2 means to use every "
      "other frame.  A value of 3 would use every third frame.");
  info.AddProperty(new CByteProperty("Image/Always Include Last Frame",
                                     PROPERTY_FIELD(CSequence, m_AlwaysIncludeLastFrame), EDIT_EDITABLE, 0));
  info.GetLastProperty()->SetHelpText(
      "Only relevant when frame skipping is used such as \"Use Every 2 frames\".  Checking this box will grantee the "
      "last frame will never be skipped.  This can be important for animation which stop on the last frame such as "
      "death.  This should NOT be used for looping sequences such as walk.\n\nChange does not take effect until "
      "data is reloaded");
  // Each flag is one bit of the shared m_Flags word. The defaults given below add up to 1 + 2 + 4
  // + 16 + 32 = 55, which is kDefaultSequenceFlags (0x37); a newly constructed sequence holds just
  // bit 1 until its properties are reset or read.
  auto bit = [&info](const char* name, int32_t mask, bool value, CBitFlagProperty::Setter setter) {
    info.AddProperty(
        new CBitFlagProperty(name, PROPERTY_FIELD(CSequence, m_Flags), mask, EDIT_EDITABLE, value, setter));
  };
  bit("Image/Center Hot Spot", kSequenceCentreHotSpot, true, SetterOf<&CSequence::SetFlagBit<kSequenceCentreHotSpot>>);
  bit("Image/Blended With Black", kSequenceBlendedWithBlack, true,
      SetterOf<&CSequence::SetFlagBit<kSequenceBlendedWithBlack>>);
  bit("Load/Crop Clor 0", kSequenceCrop, true, SetterOf<&CSequence::SetFlagBit<kSequenceCrop>>);
  bit("Load/Use 8 Bit Alpha", kSequenceUse8BitAlpha, false, SetterOf<&CSequence::SetFlagBit<kSequenceUse8BitAlpha>>);
  bit("Load/Run Length Encode", kSequenceRunLength, true, SetterOf<&CSequence::SetFlagBit<kSequenceRunLength>>);
  bit("Image/Do Dither", kSequenceDither, true, SetterOf<&CSequence::SetFlagBit<kSequenceDither>>);
  bit("Image/Loss Less 2", kSequenceLossless, false, SetterOf<&CSequence::SetFlagBit<kSequenceLossless>>);
  info.GetLastProperty()->SetHelpText(
      "This controls if the image is saved with lossy or loss less   compression.  Lossy compression makes a lower "
      "quality image   and a smaller file size, Loss Less is perfect quality but a   larger file size.");
  info.AddProperty(new CNamedIntProperty("Image/JPEG Quality 2", PROPERTY_FIELD(CSequence, m_JPEGQuality),
                                         EDIT_EDITABLE, kDefaultSequenceJPEGQuality,
                                         SetterOf<&CSequence::SetJPEGQuality>, 0, 100));
  info.GetLastProperty()->SetHelpText(
      "This controls the quality of the lossy compression.  A higher number makes a higher quality image with a "
      "larger file size.  A lower number will make a lower quality image with a smaller file size.");
  // Keys of older sequence files.
  for (const char* name : {"Loss Less", "JPEG Quality", "Quality", "Quality2", "Dither", "Fixed Width"})
    info.AddIgnoredPropertyName(name);
}

namespace {

ProfileSection g_ReadCustomSection("CSequence_ReadCustomPropBin");

// -v as the frames' 16-bit offsets take it: the lowest int has no 32-bit
// negation, and only the low 16 bits of a move count.
int32_t Negated(int32_t v) { return static_cast<int32_t>(-static_cast<int64_t>(v)); }

// Looks the type up by name, because m_BlitType holds a place in the list and not the registered
// constant. The caller takes a negative answer as "not in the list".
int32_t BlitTypeIndex(int32_t registered) {
  return GetBlitTypeList().VirtualArray_Find(kRegisteredBlitTypeNames[registered]);
}

}  // namespace

void SetSequenceEditorExtrasMaker(SequenceEditorExtrasMaker maker) { CGraphicsContext::Current().m_Hooks.sequenceEditorExtras = maker; }

CSequence::CSequence() = default;

CSequence::~CSequence() { Clear(); }

// ---------------------------------------------------------------------------
// Object hooks

void CSequence::AddEditorExtras(CPropertyWindow* window) {
  if (const SequenceEditorExtrasMaker maker = CGraphicsContext::Current().m_Hooks.sequenceEditorExtras)
    maker(window, this);
}

void CSequence::ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) {
  if (key.CompareNoCaseText("Load Black Bias") == 0) {
    if (ReadDecimalInt32(value) != 0) {
      const int32_t index = BlitTypeIndex(kBlitTypeBlendBlackBias);
      // Written straight to the field, so reading this key starts no rebuild. When the type is not
      // in the list, the blit type set before stays.
      if (index >= 0) m_BlitType = index;
    }
    return;
  }
  CObject::ReadCustomProperties(key, value, file);
}

void CSequence::WriteCustomPropertiesText(CObjectFile& file) {
  const CDynamicPropertyTable* table = GetDynamicPropertyTable();
  if (!table) return;
  for (uint32_t i = 0; i < table->GetCount(); ++i) {
    CProperty* property = table->GetDescriptor(i);
    void* value = table->GetValue(i);
    // A value with no name is passed over because a text line needs a key to be read back by.
    if (!property->IsSavedInText() || !property->IsSavedInObjectFiles() || property->GetNameString().IsEmpty())
      continue;
    if (!property->ShouldWrite(value)) continue;
    property->WriteName(value, file);
    property->WriteTextValue(value, file);
  }
}

void CSequence::WriteCustomPropBin(CObjectFile& file) {
  // These four values are read back as one block of 16 bytes, so their order has to match the Rect
  // that ReadCustomPropBin fills.
  file.WriteInt32(m_Bounds.left).WriteInt32(m_Bounds.top).WriteInt32(m_Bounds.right).WriteInt32(m_Bounds.bottom);
  for (uint32_t i = 0; i < m_FrameSlots; ++i) {
    CFrame* frame = m_Frames[i];
    // A frame without width or height is written as absent, so it comes back as a null entry. The
    // entry itself stays, and later frames keep their index.
    const bool present = frame && frame->GetWidth() != 0 && frame->GetHeight() != 0;
    file.WriteByte(present ? 1 : 0);
    if (present) WriteFrameBody(*frame, file);
  }
}

bool CSequence::ReadCustomPropBin(CObjectFile& file) {
  ProfileScope scope(g_ReadCustomSection);
  // The count was read with the properties and has to be copied first, because Clear sets m_Count
  // to 0.
  const uint32_t count = m_Count;
  Clear();
  int32_t bounds[4];
  if (file.Read(bounds, sizeof bounds) != sizeof bounds) return false;
  m_Bounds = Rect{bounds[0], bounds[1], bounds[2], bounds[3]};
  // Every entry takes one byte at least.
  const int64_t bytesLeft = static_cast<int64_t>(file.GetSize()) - file.Tell();
  // Refuses a damaged count before it sizes the array: a count of 1000 with 200 bytes left fails
  // here. The comparison is made in 64 bits, so a negative remainder fails as well.
  if (count > bytesLeft) return false;

  // The trailing parentheses set every entry to null. Clear can then delete a partly filled array
  // when a later frame fails to read.
  std::unique_ptr<CFrame*[]> frames(new CFrame*[count]());
  m_Frames = frames.release();
  m_FrameSlots = count;
  m_Count = count;
  bool borrowed = false;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t present = 0;
    if (file.Read(&present, 1) != 1 || present > 1) {
      Clear();
      return false;
    }
    if (present == 0) continue;
    auto* frame = new CFrame;
    // Stored before its body is read, so that Clear frees this frame too if the read fails.
    m_Frames[i] = frame;
    if (!ReadFrameBody(*frame, file)) {
      Clear();
      return false;
    }
    // One borrowed frame is enough to need the file's memory, so the flag stays set once it is
    // true.
    borrowed = borrowed || (frame->GetFormatFlags() & kFrameBorrowed) != 0;
  }
  // Frames that point into the file's memory keep it alive with the
  // sequence.
  if (borrowed) m_FileBuffer = file.DetachBuffer();
  return true;
}

void CSequence::ResetToDefaults() {
  const uint8_t loading = m_Loading;
  // Keeps the option setters from starting a rebuild during the reset. The earlier value is put
  // back at the end, so a reset inside a load leaves that load still marked.
  m_Loading = 1;
  CObject::ResetToDefaults();
  // The count is a property with default 0, but the frames are still held, so it is taken from the
  // array again.
  m_Count = m_FrameSlots;
  m_Loading = loading;
}

int32_t CSequence::GetInstanceSize() const {
  int32_t size = GetClassInfo()->GetInstanceSize();
  for (uint32_t i = 0; i < m_FrameSlots; ++i) {
    if (m_Frames[i]) size += m_Frames[i]->GetInstanceSize();
    size += 4;
  }
  return size;
}

uint32_t CSequence::GetSaveFlags() const { return FILE_CREATE_FOLDERS; }

void CSequence::WriteCompiled(CObjectFile& file) {
  // WriteBin saves m_Count as a property, while the custom part writes m_FrameSlots entries. The
  // two must agree or a reader would stop at the wrong place.
  m_Count = m_FrameSlots;
  WriteBin(file);
}

// ---------------------------------------------------------------------------
// Frames

void CSequence::Clear() {
  // Frames first: they may point into the file buffer.
  for (uint32_t i = 0; i < m_FrameSlots; ++i) delete m_Frames[i];
  delete[] m_Frames;
  // With the pointer null and both counts 0, a second Clear finds nothing to free.
  m_Frames = nullptr;
  m_FrameSlots = 0;
  m_Count = 0;
  m_FileBuffer.reset();
}

// The sequence owns the frame from here on. A null frame still takes a slot, so the indexes of
// later frames do not shift.
void CSequence::AddFrame(CFrame* frame, bool crop, bool centreHotSpot) {
  if (frame) {
    // Each step runs its own one-filter chain, so centring works on the whole image before the
    // crop takes its edges away.
    if (centreHotSpot) {
      FrameFilter chain(kFilterHead);
      AddFrameFilter(&chain, kFilterCentreHotSpot);
      ApplyFrameFilters(&chain, *frame);
    }
    if (crop) {
      FrameFilter chain(kFilterHead);
      AddFrameFilter(&chain, kFilterCrop);
      ApplyFrameFilters(&chain, *frame);
    }
  }
  auto* frames = new CFrame*[m_FrameSlots + 1];
  for (uint32_t i = 0; i < m_FrameSlots; ++i) frames[i] = m_Frames[i];
  frames[m_FrameSlots] = frame;
  // Frees just the old pointer array; the frames themselves now belong to the new one.
  delete[] m_Frames;
  m_Frames = frames;
  m_Count = ++m_FrameSlots;
  ComputeBounds();
}

// Deletes the frames held so far, so the new array must not contain any of them. The bounds still
// describe the old frames until the caller recomputes them, as the build does through
// ApplyRenderOffset.
void CSequence::SetFrames(std::unique_ptr<CFrame*[]> frames, uint32_t count) {
  for (uint32_t i = 0; i < m_FrameSlots; ++i) delete m_Frames[i];
  delete[] m_Frames;
  m_Frames = count ? frames.release() : nullptr;
  if (!count) frames.reset();
  m_FrameSlots = count;
  m_Count = count;
}

// Time in milliseconds times the rate gives a running frame number, wrapped by the count. At 15
// frames per second, 2000 ms gives 30, and with 8 frames 30 % 8 shows frame 6.
CFrame* CSequence::GetFrameByClock() const {
  const uint32_t count = GetFrameCount();
  if (count == 0) return nullptr;
  const float rate = GetFrameRate();
  const float v = static_cast<float>(static_cast<double>(GetTickCount24()) * rate * 0.001);
  // Ties to even, as the processor rounds; a value no integer holds wraps
  // like the processor's "integer indefinite".
  const float rounded = std::nearbyint(v);
  // The range test comes before the cast because converting a float that int32_t cannot hold is
  // undefined in C++. A NaN fails both comparisons and takes the fixed value too.
  const uint32_t index = rounded > -2147483648.0f && rounded < 2147483648.0f
                             ? static_cast<uint32_t>(static_cast<int32_t>(rounded))
                             : 0x80000000u;
  return GetFrame(index % count);
}

// With 10 frames, 0.37 gives 3.7 and so frame 3, and 1.0 gives 10, which is past the end and falls
// back to frame 9. A small negative such as -0.05 gives -0.5, which truncates to frame 0.
CFrame* CSequence::GetFrameByFraction(float fraction) const {
  const uint32_t count = GetFrameCount();
  if (count == 0) return nullptr;
  const float product = static_cast<float>(count) * fraction;
  // The last frame is the answer unless the product proves usable, which also covers NaN and
  // products too large for the cast.
  uint32_t index = count - 1;
  if (product > -2147483648.0f && product < 2147483648.0f) {
    const auto truncated = static_cast<uint32_t>(static_cast<int32_t>(product));
    if (truncated < count) index = truncated;
  }
  return GetFrame(index);
}

// Thinned frames are shown for longer, so the animation keeps its length: 15 images a second with
// Use Every 3 leave 5 frames, played at 5 per second.
float CSequence::GetFrameRate() const {
  // Use Every below 1 only comes from a damaged binary file.
  return m_FramesPerSecond / static_cast<float>(m_UseEvery >= 1 ? m_UseEvery : 1);
}

Rect& CSequence::GetBounds(Rect& out) const {
  out = m_Bounds;
  return out;
}

void CSequence::ComputeBounds() {
  // The start is an inside-out rectangle, so the first frame replaces all four sides. Frames of
  // (0, 0, 10, 20) and (-5, 3, 8, 25) give (-5, 0, 10, 25).
  m_Bounds = kEmptySequenceBounds;
  for (uint32_t i = 0; i < m_FrameSlots; ++i) {
    if (!m_Frames[i]) continue;
    Rect frame;
    m_Frames[i]->GetBounds(&frame);
    if (frame.left < m_Bounds.left) m_Bounds.left = frame.left;
    if (frame.top < m_Bounds.top) m_Bounds.top = frame.top;
    if (frame.right > m_Bounds.right) m_Bounds.right = frame.right;
    if (frame.bottom > m_Bounds.bottom) m_Bounds.bottom = frame.bottom;
  }
}

void CSequence::MoveFrames(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  for (uint32_t i = 0; i < m_FrameSlots; ++i)
    if (m_Frames[i]) m_Frames[i]->MoveOffset(Negated(dx), Negated(dy));
}

// Meant for newly made frames that do not carry the offset yet. A second call on the same frames
// would move them twice.
void CSequence::ApplyRenderOffset() {
  MoveFrames(m_XOffset, m_YOffset);
  ComputeBounds();
}

// ---------------------------------------------------------------------------
// Options

BlitType* CSequence::GetBlitType() const {
  // An index of -1 means no type was chosen and must not reach the list as an unsigned number.
  return m_BlitType >= 0 ? GetBlitTypeList().GetValue(static_cast<uint32_t>(m_BlitType)) : nullptr;
}

// The loading flag is not looked at here, so reading an offset property moves any frames held at
// that time. The build therefore clears the sequence before it reads the properties.
void CSequence::SetOffsets(int32_t x, int32_t y) {
  // Takes the old offset out while the fields still hold it. Going from X 4 to X 10 moves the
  // frames by -4 and then by 10, a net 6.
  MoveFrames(Negated(m_XOffset), Negated(m_YOffset));
  m_XOffset = x;
  m_YOffset = y;
  MoveFrames(m_XOffset, m_YOffset);
  ComputeBounds();
  // Sent after the bounds are recomputed, so observers that ask for them get the new ones.
  CChangedAntiAliasingMessage message;
  NotifyVirtualArrayObservers(message);
}

void CSequence::SetXOffset(int32_t offset) { SetOffsets(offset, m_YOffset); }
void CSequence::SetYOffset(int32_t offset) { SetOffsets(m_XOffset, offset); }

void CSequence::Rebuild() {
  // RebuildSequence may clear and reload the frames, so a CFrame pointer taken before an option
  // setter may be dangling afterwards.
  if (RebuildCallback callback = GetRebuildCallback()) callback(this);
}

void CSequence::SetBlitType(int32_t index) {
  if (index == m_BlitType) return;
  // Stored before the rebuild, which saves the sequence to its file first and then loads it again
  // from there. The other rebuild options keep the same order.
  m_BlitType = index;
  Rebuild();
}

void CSequence::SetUseEvery(int32_t useEvery) {
  // An unchanged value returns early and spares a full save and reload.
  if (useEvery == m_UseEvery) return;
  m_UseEvery = useEvery;
  Rebuild();
}

void CSequence::SetJPEGQuality(int32_t quality) {
  if (quality == m_JPEGQuality) return;
  m_JPEGQuality = quality;
  Rebuild();
}

void CSequence::SetFlag(int32_t mask, bool on) {
  // HasFlag is true when any bit of the mask is set, so the mask should be a single bit. Turning
  // off kSequenceCrop (4) takes 0x37 to 0x33.
  if (HasFlag(mask) == on) return;
  m_Flags = on ? (m_Flags | mask) : (m_Flags & ~mask);
  Rebuild();
}

// Setters reach the rebuild through this one place, and the checks for loading and for a rebuild
// already running are made inside RebuildSequence.
CSequence::RebuildCallback CSequence::GetRebuildCallback() const { return &RebuildSequence; }
