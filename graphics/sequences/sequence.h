// CSequence: an animation, the item class of the "Sequences" catalog.
//
// Model
// - An ordered array of frames (an entry may be null: an image that did not
//   load), the union of their bounds, the frame rate, the blit type it is
//   drawn with and the options that decide how its source images become
//   frames. The array holds exactly GetFrameCount() entries; the sequence
//   owns the frames, and when they were read in place from a compiled
//   cache, the file's memory block as well (freed after the frames).
// - Saved properties, in file order: the frame count (no name: binary
//   files only), "Image/Frames Per Second" (15), "Render/Blit Type"
//   ("Transparent Mask"), "Render/X Offset", "Render/Y Offset" (0),
//   "Image/Use Every" (1..99999, 1), "Image/Always Include Last Frame" (0),
//   the flag bits below, "Image/JPEG Quality 2" (0..100, 80). The text key
//   "Load Black Bias" with a non-zero value selects "Blend Black Bias".
// - Class record "CSequence", version 120.0, with no base record: the
//   binary form holds exactly these fifteen values after the format and the
//   signature (120 + 7 x 15 = 225), then the bounds and the frames
//   (sequence_build.h has the whole compiled-cache layout).
// - The render offset: the frames carry it in their upper-left offsets.
//   Setting "Render/X Offset" or "Render/Y Offset" takes the old offset out
//   of every frame, puts the new one in, recomputes the bounds and tells the
//   catalog observers (CChangedAntiAliasingMessage) so windows redraw.
// - Options marked "rebuild" (blit type, use every, the flags, the JPEG
//   quality) store a changed value and call the rebuild callback
//   (RebuildSequence), which does nothing while the loading flag is set:
//   property reads and resets never start a rebuild.
// - Look-ups never fail: an index past the end, an empty sequence or a null
//   entry answer null, and callers draw nothing.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/frame/rect.h"
#include "graphics/graphics_context.h"
#include "objects/classes/object.h"

class BlitType;
class CFrame;
class FrameFilter;

// Flag bits (the default word is 0x37).
inline constexpr int32_t kSequenceCentreHotSpot = 1;
inline constexpr int32_t kSequenceBlendedWithBlack = 2;
inline constexpr int32_t kSequenceCrop = 4;
inline constexpr int32_t kSequenceUse8BitAlpha = 8;
inline constexpr int32_t kSequenceRunLength = 16;
inline constexpr int32_t kSequenceDither = 32;
inline constexpr int32_t kSequenceLossless = 64;
inline constexpr int32_t kDefaultSequenceFlags = 0x37;
inline constexpr float kDefaultSequenceFramesPerSecond = 15.0f;
inline constexpr int32_t kDefaultSequenceJPEGQuality = 80;
inline constexpr int32_t kMaxSequenceUseEvery = 99999;
// The render offsets a frame's 16-bit offset can take: a "Properties.txt"
// of the player's with one past them does not read.
inline constexpr int32_t kMaxSequenceOffset = 32767;

// Bounds of a sequence without frames (the left starts lower than the top).
inline constexpr Rect kEmptySequenceBounds{99999, 999999, -999999, -999999};

class CSequence : public CObject {
  DECLARE_CLASS_INFO(CSequence)
 public:
  using RebuildCallback = void (*)(CSequence* sequence);

  // No frames, flags 1 (centre hot spot), no blit type (-1), the other
  // options at their property defaults.
  CSequence();
  ~CSequence() override;

  // ---- Object hooks ----
  // "Load Black Bias" (case ignored); every other key goes to CObject, which
  // reads the dynamic values ("Comment", "Sequence of Coordinates") by
  // name.
  void ReadCustomProperties(const CString& key, const CString& value, CObjectFile* file) override;
  // The dynamic values, one "Name=value" line (and block) each: the record
  // has no "Dynamic Properties" field to carry them.
  void WriteCustomPropertiesText(CObjectFile& file) override;
  // The bounds, then per frame a present byte and the frame body.
  void WriteCustomPropBin(CObjectFile& file) override;
  // Reads what WriteCustomPropBin wrote for the count just read; every count
  // and size is checked against the bytes left. False leaves no frames.
  // Frames read in place from a memory file that owns its block take that
  // block over; a block the stream does not own must outlive the sequence.
  bool ReadCustomPropBin(CObjectFile& file) override;
  // Every property to its default with the loading flag set; the frames
  // stay (and so does the count that describes them).
  void ResetToDefaults() override;
  // The record's size, each frame's own size and 4 bytes per entry.
  int32_t GetInstanceSize() const override;
  // Saving makes the sequence's folder when it is missing (a new catalog
  // item has none yet).
  uint32_t GetSaveFlags() const override;
  // The binary form with the count of the frames held (the compiled cache).
  void WriteCompiled(CObjectFile& file);
  // The property-window hook: the editor's "Image" page and "File" menu
  // (when the editor has installed its maker).
  void AddEditorExtras(CPropertyWindow* window) override;

  // ---- Frames ----
  // Deletes the frames, then the file buffer; the count becomes 0, the
  // bounds stay.
  void Clear();
  // Appends a frame (or null), first centring its hot spot and then cropping
  // it when asked; recomputes the bounds.
  void AddFrame(CFrame* frame, bool crop = false, bool centreHotSpot = false);
  // Takes `count` frames (entries may be null) as the whole array.
  void SetFrames(std::unique_ptr<CFrame*[]> frames, uint32_t count);
  uint32_t GetFrameCount() const { return m_FrameSlots; }
  // Null past the end.
  CFrame* GetFrame(uint32_t index) const { return index < m_FrameSlots ? m_Frames[index] : nullptr; }
  // The frame the millisecond clock shows at the frame rate; every sequence
  // of the same rate shows the same frame at the same moment. Null when
  // empty.
  CFrame* GetFrameByClock() const;
  // The frame at the fraction of the whole: 1 or more, and any negative
  // fraction whose product is -1 or less, give the last frame. Null when
  // empty.
  CFrame* GetFrameByFraction(float fraction) const;
  // Frames per second divided by Use Every.
  float GetFrameRate() const;
  Rect& GetBounds(Rect& out) const;
  // Union of the bounds of the non-null frames (kEmptySequenceBounds when
  // there are none).
  void ComputeBounds();
  // Subtracts (dx, dy) from every frame's upper-left offset (in 16 bits,
  // CFrame::MoveOffset); the bounds are not recomputed.
  void MoveFrames(int32_t dx, int32_t dy);
  // MoveFrames by the render offset, then ComputeBounds (after a build).
  void ApplyRenderOffset();

  // ---- Options ----
  int32_t GetFlags() const { return m_Flags; }
  bool HasFlag(int32_t mask) const { return (m_Flags & mask) != 0; }
  int32_t GetBlitTypeIndex() const { return m_BlitType; }
  // The blit type at the index (null when none is built).
  BlitType* GetBlitType() const;
  float GetFramesPerSecond() const { return m_FramesPerSecond; }
  int32_t GetUseEvery() const { return m_UseEvery; }
  bool GetAlwaysIncludeLastFrame() const { return m_AlwaysIncludeLastFrame != 0; }
  int32_t GetXOffset() const { return m_XOffset; }
  int32_t GetYOffset() const { return m_YOffset; }
  int32_t GetJPEGQuality() const { return m_JPEGQuality; }
  bool IsLoading() const { return m_Loading != 0; }
  void SetLoading(bool loading) { m_Loading = loading ? 1 : 0; }
  bool HasFileBuffer() const { return m_FileBuffer != nullptr; }

  // ---- Setters (the property setters) ----
  void SetXOffset(int32_t offset);
  void SetYOffset(int32_t offset);
  // Rebuild options: a changed value is stored and the rebuild callback
  // called.
  void SetBlitType(int32_t index);
  void SetUseEvery(int32_t useEvery);
  void SetJPEGQuality(int32_t quality);
  void SetFlag(int32_t mask, bool on);
  template <int32_t Mask>
  void SetFlagBit(bool on) {
    SetFlag(Mask, on);
  }
  void SetFramesPerSecond(float framesPerSecond) { m_FramesPerSecond = framesPerSecond; }
  void SetAlwaysIncludeLastFrame(bool on) { m_AlwaysIncludeLastFrame = on ? 1 : 0; }
  RebuildCallback GetRebuildCallback() const;

  // ---- Loading (sequence_build.cpp) ----
  // The compiled cache of folder/name when it may be used (inside an
  // archive, or not stale) and reads; false leaves the sequence cleared.
  bool LoadCompiled(const char* folder, const char* name);
  // Reads "<folder>/-<name>/Properties.txt", or resets to the defaults and
  // writes it when it does not open (a file that cannot be made is fatal).
  // False when the player's file does not read whole and right (cut short,
  // empty, not an object file, an offset past kMaxSequenceOffset): it is
  // passed over and the load runs again (PlayersFileDoesNotRead).
  bool ReadProperties(const char* folder, const char* name);
  // The loading chain: `chain` (changed in place), or the shared default
  // sequence chain, edited by the options. Answers the chain used.
  FrameFilter* GetFilterChain(FrameFilter* chain) const;

  // ---- Strip files (sequence_strip.cpp) ----
  // Writes "Cache/<folder>/<name>.Sequence"; false when it does not open or
  // close.
  bool SaveStripFile(const char* folder, const char* name, int32_t quality, bool lossless, bool wasRunLength);
  // Reads the strip file; after a good read, writes the compiled cache of
  // the default target depth when there is none. False when the file does
  // not open or does not read.
  bool LoadStripFile(const char* folder, const char* name);

 private:
  void SetOffsets(int32_t x, int32_t y);
  void Rebuild();

  CFrame** m_Frames = nullptr;
  Rect m_Bounds{};
  int32_t m_Flags = kSequenceCentreHotSpot;
  int32_t m_BlitType = -1;
  float m_FramesPerSecond = kDefaultSequenceFramesPerSecond;
  uint32_t m_Count = 0;  // the saved count; equals m_FrameSlots outside a read
  int32_t m_UseEvery = 1;
  uint8_t m_AlwaysIncludeLastFrame = 0;
  int32_t m_XOffset = 0;
  int32_t m_YOffset = 0;
  int32_t m_JPEGQuality = kDefaultSequenceJPEGQuality;
  std::unique_ptr<uint8_t[]> m_FileBuffer;
  uint8_t m_Loading = 0;
  uint32_t m_FrameSlots = 0;  // entries of m_Frames
};

// The editor's maker of a sequence's property-window extras.
void SetSequenceEditorExtrasMaker(SequenceEditorExtrasMaker maker);
