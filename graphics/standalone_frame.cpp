/*
 * Holds a frame's load options and applies them by turning them into a filter chain and cache
 * settings around CFrame::Load. While the options are being read, between BeginLoad and OnLoaded,
 * the setters only store values, and OnLoaded then makes the black bias bit and the blit type
 * agree. At other times a changed option goes through OnLoadOptionChanged, which saves the object,
 * drops its cached picture and loads it again, but only while the level editor is open. The
 * setters for the bit and the blit type each update the other before that single reload.
 */
#include "graphics/standalone_frame.h"

#include <cstring>

#include "foundation/files/disk.h"
#include "foundation/text/string.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/context_list_property.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/graphics_context.h"
#include "graphics/rle/rle_coder.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/item_reference_property.h"
#include "objects/properties/numeric_properties.h"
#include "objects/properties/property_setter.h"

IMPLEMENT_CLASS_INFO(CStandAloneFrame, CFrame, 9.0f)
void CStandAloneFrame::DeclareProperties(CClassInfo& info) {
  // Each property made here is one bit of the shared m_LoadOptions, so the masks must not overlap.
  // A null setter means that an edit has no reload behind it.
  auto bit = [&info](const char* name, int32_t mask, bool value, int32_t mode, CBitFlagProperty::Setter setter) {
    info.AddProperty(
        new CBitFlagProperty(name, PROPERTY_FIELD(CStandAloneFrame, m_LoadOptions), mask, mode, value, setter));
  };
  bit("Run Length Encode", kFrameOptionRunLength, true, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadOptionBit<kFrameOptionRunLength>>);
  // Help text goes to the property added last, so this call has to stay directly after its own.
  info.GetLastProperty()->SetHelpText(
      "This controls if the image is held in memory in a compressed format.  Images with tanslucency must be RLE to "
      "see the tanslucency.           Images that are designed to wrap (like window background textures) or that "
      "draw directly to the screen (like a load spinner) cannont be RLE encoded.");
  bit("RLE All Copy", kFrameOptionRunLengthAllCopy, false, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadOptionBit<kFrameOptionRunLengthAllCopy>>);
  info.GetLastProperty()->SetHelpText(
      "This forces a frame that is RLEed to have no Fills in it.  Fills are   when the same pixel is repeated many "
      "times.  Things like JWindow Skin Alpha channels should set this so that they get the correct texture.   ");
  bit("Crop Color 0", kFrameOptionCrop, true, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadOptionBit<kFrameOptionCrop>>);
  bit("Do Dither", kFrameOptionDither, true, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadOptionBit<kFrameOptionDither>>);
  // No setter: changing it does not reload the frame.
  bit("Change Bit Depth", kFrameOptionChangeBitDepth, true, EDIT_HIDDEN, nullptr);
  bit("Loss Less 2", kFrameOptionLossless, false, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadOptionBit<kFrameOptionLossless>>);
  info.GetLastProperty()->SetHelpText(
      "This controls if the image is saved with lossy or loss less   compression.  Lossy compression makes a lower "
      "quality image   and a smaller file size, Loss Less is perfect quality but a   larger file size.");
  info.AddProperty(new CNamedIntProperty("JPEG Quality 2", PROPERTY_FIELD(CStandAloneFrame, m_JPEGQuality),
                                         EDIT_EDITABLE, kDefaultFrameJPEGQuality,
                                         SetterOf<&CStandAloneFrame::SetJPEGQuality>, 0, 100));
  info.GetLastProperty()->SetHelpText(
      "This controls the quality of the lossy compression.  A higher number makes a higher quality image with a "
      "larger file size.  A lower number will make a lower quality image with a smaller file size.");
  bit("Center Hot Spot", kFrameOptionCentreHotSpot, false, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadOptionBit<kFrameOptionCentreHotSpot>>);
  bit("Blended With Black", kFrameOptionBlendedWithBlack, true, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadOptionBit<kFrameOptionBlendedWithBlack>>);
  // This bit has a setter of its own because changing it also changes the blit type.
  bit("Load Black Biased", kFrameOptionBlackBiased, false, EDIT_EDITABLE,
      SetterOf<&CStandAloneFrame::SetLoadBlackBiased>);
  // The field holds an index into the blit type list, while the default is given by name.
  info.AddProperty(new CContextListReferenceProperty("Blit Type", PROPERTY_FIELD(CStandAloneFrame, m_BlitType),
                                                     BlitTypeListOfContext, EDIT_EDITABLE, "Normal",
                                                     SetterOf<&CStandAloneFrame::SetBlitType>));
  // Keys of older frame option files.
  for (const char* name : {"Loss Less", "JPEG Quality", "Quality", "Image Quality", "Dither", "Remove Dead Alpha",
                           "Remove Black Blending", "Final Bit Depth"})
    info.AddIgnoredPropertyName(name);
}

namespace {


// Looks the type up by name, since its position depends on what the list holds. A negative result
// means the name is not there, and callers then leave the blit type as it is.
int32_t BlitTypeIndex(const char* name) { return GetBlitTypeList().VirtualArray_Find(name); }

}  // namespace

// The query is kept in the current graphics context. With a null query, option changes never
// reload a frame.
void SetLevelEditorOpenQuery(LevelEditorOpenQuery query) { CGraphicsContext::Current().m_Hooks.levelEditorOpen = query; }

// A negative index stands for no blit type and gives null.
BlitType* CStandAloneFrame::GetBlitType() const {
  return m_BlitType >= 0 ? GetBlitTypeList().GetValue(static_cast<uint32_t>(m_BlitType)) : nullptr;
}

// From here until OnLoaded a setter must neither reload nor adjust its partner option, because the
// remaining keys have yet to be read.
void CStandAloneFrame::BeginLoad() {
  CFrame::BeginLoad();
  m_ReadingOptions = true;
}

// The base call comes first, while m_ReadingOptions is still set, so a setter reached from it only
// stores its value.
void CStandAloneFrame::OnLoaded(CObjectResultSlot* slot) {
  CFrame::OnLoaded(slot);
  m_ReadingOptions = false;
  // The setters stored each value as read; the pair is made to agree here,
  // whatever order the file gave them in: the bit wins over the blit type.
  const int32_t blackBias = BlitTypeIndex(kRegisteredBlitTypeNames[kBlitTypeBlendBlackBias]);
  // Either one being set ends with both set. With the bit on and "Normal" read, the blit type
  // becomes the black bias one; with the bit off and the black bias type read, the bit is switched
  // on. If the list lacks that type, neither changes.
  if (HasLoadOption(kFrameOptionBlackBiased)) {
    if (blackBias >= 0) m_BlitType = blackBias;
  } else if (blackBias >= 0 && m_BlitType == blackBias) {
    m_LoadOptions |= kFrameOptionBlackBiased;
  }
}

// Works on a copy, so neither the caller's chain nor the default one used for null is altered. The
// options then override what the copy held, for instance by removing a crop filter when cropping
// is off.
void CStandAloneFrame::MakeLoadFilters(const FrameFilter* chain, FrameFilter& local) const {
  CopyFrameFilters(chain ? chain : GetDefaultFrameFilters(), &local);
  // Taken out first, so that these two are present only if the options below add them.
  RemoveFrameFilter(&local, kFilterRunLength);
  RemoveFrameFilter(&local, kFilterBitDepth);
  if (HasLoadOption(kFrameOptionBlendedWithBlack)) {
    AddFrameFilter(&local, kFilterUnpremultiply);
  } else {
    RemoveFrameFilter(&local, kFilterUnpremultiply);
  }
  // Has to follow the block above, because black bias overrides it: with both bits set,
  // unpremultiply is added and then removed again, leaving the dark pixel filter.
  if (HasLoadOption(kFrameOptionBlackBiased)) {
    RemoveFrameFilter(&local, kFilterUnpremultiply);
    AddFrameFilter(&local, kFilterDarkPixel);
  }
  // The dither option has an effect only when the bit depth is changed at all.
  if (HasLoadOption(kFrameOptionChangeBitDepth))
    AddFrameFilter(&local, HasLoadOption(kFrameOptionDither) ? kFilterBitDepthDithered : kFilterBitDepth);
  if (HasLoadOption(kFrameOptionRunLength)) AddFrameFilter(&local, kFilterRunLength);
  if (HasLoadOption(kFrameOptionCentreHotSpot)) {
    AddFrameFilter(&local, kFilterCentreHotSpot);
  } else {
    RemoveFrameFilter(&local, kFilterCentreHotSpot);
  }
  if (HasLoadOption(kFrameOptionCrop)) {
    AddFrameFilter(&local, kFilterCrop);
  } else {
    RemoveFrameFilter(&local, kFilterCrop);
  }
}

// The lossless, quality and repeat threshold settings are global rather than arguments of
// CFrame::Load, so they are set just before the call and put back right after it. Otherwise the
// next frame loaded would be treated with this one's options.
bool CStandAloneFrame::Load(const char* folder, const char* name, FrameFilter* chain, bool useCacheFolder,
                            uint32_t openFlags) {
  FrameFilter local(kFilterHead);
  MakeLoadFilters(chain, local);
  SetFrameCacheLossless(HasLoadOption(kFrameOptionLossless));
  SetFrameCacheJPEGQuality(m_JPEGQuality);
  // The threshold goes back to the value found here, while the two cache settings below return to
  // fixed defaults. The all-copy threshold is used only when the frame is run-length coded too.
  const uint32_t threshold = GetRunLengthRepeatThreshold();
  if (HasLoadOption(kFrameOptionRunLength) && HasLoadOption(kFrameOptionRunLengthAllCopy))
    SetRunLengthRepeatThreshold(kAllCopyRepeatThreshold);

  const bool ok = CFrame::Load(folder, name, &local, useCacheFolder, openFlags);

  SetRunLengthRepeatThreshold(threshold);
  SetFrameCacheLossless(false);
  SetFrameCacheJPEGQuality(kDefaultFrameCacheJPEGQuality);
  return ok;
}

// Setting a bit to the value it already has returns early, which avoids a needless save and
// reload.
void CStandAloneFrame::SetLoadOption(int32_t bit, bool on) {
  if (HasLoadOption(bit) == on) return;
  m_LoadOptions = on ? (m_LoadOptions | bit) : (m_LoadOptions & ~bit);
  OnLoadOptionChanged();
}

void CStandAloneFrame::SetLoadBlackBiased(bool on) {
  if (HasLoadOption(kFrameOptionBlackBiased) == on) return;
  m_LoadOptions = on ? (m_LoadOptions | kFrameOptionBlackBiased) : (m_LoadOptions & ~kFrameOptionBlackBiased);
  // During reading only the bit is stored; OnLoaded settles the blit type once both values are
  // known.
  if (m_ReadingOptions) return;
  // Switching the bit off selects the transparent mask type, not the type in use before it was
  // switched on. The field is written directly, because going through SetBlitType would cause a
  // second reload.
  const int32_t index =
      BlitTypeIndex(kRegisteredBlitTypeNames[on ? kBlitTypeBlendBlackBias : kBlitTypeTransparentMask]);
  if (index >= 0) m_BlitType = index;
  OnLoadOptionChanged();
}

// The counterpart of SetLoadBlackBiased: choosing the black bias type sets the bit and any other
// type clears it, with one reload for both changes.
void CStandAloneFrame::SetBlitType(int32_t index) {
  if (index == m_BlitType) return;
  m_BlitType = index;
  if (m_ReadingOptions) return;
  const int32_t blackBias = BlitTypeIndex(kRegisteredBlitTypeNames[kBlitTypeBlendBlackBias]);
  if (blackBias >= 0 && index == blackBias) {
    m_LoadOptions |= kFrameOptionBlackBiased;
  } else {
    m_LoadOptions &= ~kFrameOptionBlackBiased;
  }
  OnLoadOptionChanged();
}

void CStandAloneFrame::SetJPEGQuality(int32_t quality) {
  if (quality == m_JPEGQuality) return;
  m_JPEGQuality = quality;
  OnLoadOptionChanged();
}

// Does nothing while options are being read, without an open level editor, or during another
// reload. That last flag belongs to the context, so it also stops a setter called from within the
// Load below from starting a reload of its own.
void CStandAloneFrame::OnLoadOptionChanged() {
  CGraphicsContext& context = CGraphicsContext::Current();
  const LevelEditorOpenQuery editorOpen = context.m_Hooks.levelEditorOpen;
  if (m_ReadingOptions || !editorOpen || !editorOpen() || context.m_Progress.reloadingFrame) return;
  CString fileName;
  // An object without a file has nothing to save or load again; the new option then stays in
  // memory only.
  if (!FindObjectFileName(this, fileName)) return;
  context.m_Progress.reloadingFrame = true;
  SaveObjectOrSay(this);
  CString folder;
  CString name;
  CString::SplitPath(fileName, &folder, &name);
  // Cuts at the last dot only, so "a.b.txt" becomes "a.b"; a name without a dot stays whole.
  if (const char* dot = std::strrchr(name.GetText(), '.')) name = name.Left(static_cast<int>(dot - name.GetText()));
  CString cache;
  // For the folder "Skins" and the name "Button" this gives "Skins/-Button.frm16" inside the cache
  // folder.
  cache.Format("%s/%s/-%s.frm16", GetCacheFolderName(), folder.GetText(), name.GetText());
  // The cached picture was made with the old options. It has to go before Load, which is told to
  // use the cache folder and could otherwise bring it back.
  RemoveFile(cache.GetText(), 0);
  // The null chain makes MakeLoadFilters start from the default filters, with the options as they
  // are now.
  Load(folder.GetText(), name.GetText(), nullptr, true, 0);
  context.m_Progress.reloadingFrame = false;
}
