// CStandAloneFrame: a frame loaded from an image file with its own saved
// load options; the load class of the "Frames" catalog.
//
// Model
// - The options are saved properties, kept in the frame's side file
//   "<name>.txt" beside its image (LoadFrameObject reads it before the load
//   and writes it with the defaults when it is missing). Bits of the load
//   options word (286 with every bit at its default):
//     1 "Loss Less 2"         2 "Run Length Encode"   4 "Change Bit Depth"
//     8 "Crop Color 0"       16 "Do Dither"          32 "RLE All Copy"
//    64 "Center Hot Spot"   128 "Load Black Biased" 256 "Blended With Black"
//   plus "JPEG Quality 2" (0..100, 80) and "Blit Type" (an index of
//   GetBlitTypeList, "Normal").
// - Load turns the options into edits of a copy of the filter chain (the
//   default load chain when none is given) and into the frame cache's
//   lossless and quality switches, which it puts back (0 and 65) after the
//   load; the run-length repeat threshold is put back as well.
// - "Load Black Biased" and the blit type follow each other: the bit set
//   means "Blend Black Bias"; clearing it picks "Transparent Mask". A file
//   read sets both as written, then the bit decides: a side file with the
//   bit and "Blit Type" "Normal" loads black-biased.
// - The setters reload the frame only inside the level editor: the object
//   is saved, its 16-bit body cache "Cache/<folder>/-<name>.frm16" removed
//   and the frame loaded again; a process-wide guard stops a reload from
//   starting another.
//
// Class record "CStandAloneFrame", version 9.0, base "CFrame", creatable.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"

class BlitType;

// Load option bits.
inline constexpr int32_t kFrameOptionLossless = 1;
inline constexpr int32_t kFrameOptionRunLength = 2;
inline constexpr int32_t kFrameOptionChangeBitDepth = 4;
inline constexpr int32_t kFrameOptionCrop = 8;
inline constexpr int32_t kFrameOptionDither = 16;
inline constexpr int32_t kFrameOptionRunLengthAllCopy = 32;
inline constexpr int32_t kFrameOptionCentreHotSpot = 64;
inline constexpr int32_t kFrameOptionBlackBiased = 128;
inline constexpr int32_t kFrameOptionBlendedWithBlack = 256;
inline constexpr int32_t kDefaultFrameLoadOptions = 286;
inline constexpr int32_t kDefaultFrameJPEGQuality = 80;
// The repeat threshold of "RLE All Copy": no repeat runs at all.
inline constexpr uint32_t kAllCopyRepeatThreshold = 64;

class CStandAloneFrame : public CFrame {
  DECLARE_CLASS_INFO(CStandAloneFrame)
 public:
  CStandAloneFrame() = default;

  // ---- Loading ----
  bool Load(const char* folder, const char* name, FrameFilter* chain, bool useCacheFolder,
            uint32_t openFlags) override;
  // The options as edits of a copy of `chain` (the default load chain when
  // null) into `local`, an empty chain head.
  void MakeLoadFilters(const FrameFilter* chain, FrameFilter& local) const;
  // While a file is read the setters only store their own value (the file
  // says both options, in any order) and nothing reloads.
  void BeginLoad() override;
  // "Load Black Biased" forces "Blend Black Bias" whatever the file said;
  // a file that names "Blend Black Bias" without the bit gets the bit.
  void OnLoaded(CObjectResultSlot* slot) override;

  // ---- Options ----
  int32_t GetLoadOptions() const { return m_LoadOptions; }
  bool HasLoadOption(int32_t bit) const { return (m_LoadOptions & bit) != 0; }
  int32_t GetJPEGQuality() const { return m_JPEGQuality; }
  int32_t GetBlitTypeIndex() const { return m_BlitType; }
  // The blit type at the stored index (null when none is built).
  BlitType* GetBlitType() const;

  // ---- Setters (the property setters) ----
  // Sets or clears the bit; when it changed, OnLoadOptionChanged.
  void SetLoadOption(int32_t bit, bool on);
  template <int32_t Bit>
  void SetLoadOptionBit(bool on) {
    SetLoadOption(Bit, on);
  }
  // As SetLoadOption, and the blit type becomes "Blend Black Bias" (set)
  // or "Transparent Mask" (cleared).
  void SetLoadBlackBiased(bool on);
  // Stores a new index; "Load Black Biased" follows whether it names
  // "Blend Black Bias".
  void SetBlitType(int32_t index);
  void SetJPEGQuality(int32_t quality);
  // Inside the level editor: save, remove the 16-bit cache, load again.
  void OnLoadOptionChanged();

 private:
  int32_t m_LoadOptions = kDefaultFrameLoadOptions;
  int32_t m_JPEGQuality = kDefaultFrameJPEGQuality;
  int32_t m_BlitType = 0;
  // From BeginLoad to OnLoaded: a file is being read.
  bool m_ReadingOptions = false;
};

// Whether the level editor is open; the editor installs the query (none:
// closed), which gates the reloads of OnLoadOptionChanged.
void SetLevelEditorOpenQuery(LevelEditorOpenQuery query);
