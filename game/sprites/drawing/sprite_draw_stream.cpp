/*
 * Records sprite draws as compact stream messages and replays them. The writer names a sequence by
 * its catalogue index and adds position and frame; the reader takes the fields in the same order
 * and blits the result to the playback frame. Both sides derive field widths from the catalogue
 * and the sequence's frame count, so these must match between recording and playback. The stream
 * and frame in use live in the current gameplay context.
 */
#include "game/sprites/drawing/sprite_draw_stream.h"

#include <algorithm>

#include "foundation/messages/message_stream.h"
#include "game/gameplay_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"

namespace {

// v = value + 190 in 0..1020, in the truncated binary code of that range.
constexpr uint32_t kPositionRange = static_cast<uint32_t>(kDrawRecordMax - kDrawRecordMin);

void WritePosition(CMessageStream& stream, int32_t value) {
  // Shifting by the minimum makes the value unsigned: -190 becomes 0, 100 becomes 290, and both
  // 830 and 900 become 1020.
  const int32_t clamped = std::clamp(value, kDrawRecordMin, kDrawRecordMax);
  stream.WriteTruncatedBinary(static_cast<uint32_t>(clamped - kDrawRecordMin), kPositionRange);
}

int32_t ReadPosition(CMessageStream& stream) {
  return static_cast<int32_t>(stream.ReadTruncatedBinary(kPositionRange)) + kDrawRecordMin;
}

}  // namespace

void SetDrawStreamRecording(CMessageStream* stream) { CGameplayContext::Current().m_DrawStream.recording = stream; }
CMessageStream* GetDrawStreamRecording() { return CGameplayContext::Current().m_DrawStream.recording; }
void SetDrawStreamPlaybackFrame(CFrameInterface* frame) {
  CGameplayContext::Current().m_DrawStream.playbackFrame = frame;
}
CFrameInterface* GetDrawStreamPlaybackFrame() { return CGameplayContext::Current().m_DrawStream.playbackFrame; }

CStreamHandler& GetSpriteDrawStreamHandler() {
  static CFunctionStreamHandler s_Handler("!CSprite::DrawFromStream", 3, &ReadSpriteDrawRecord);
  return s_Handler;
}

bool WriteSpriteDrawRecord(CMessageStream& stream, const CSequence& sequence, int32_t x, int32_t y,
                           int32_t frameIndex) {
  CSequenceCatalog& catalogue = GetSequenceList();
  const int32_t index = catalogue.IndexOfObject(&sequence);
  // Both refusals come before the first field is written, so a failed call leaves no partial
  // record.
  if (index < 0) return false;
  if (!stream.BeginMessage(&GetSpriteDrawStreamHandler(), 2)) return false;
  stream.WriteItemIndex(index, catalogue);
  WritePosition(stream, x);
  WritePosition(stream, y);
  const uint32_t count = sequence.GetFrameCount();
  // Five frames have a highest index of 4, which takes 3 bits; a single frame needs none.
  if (count > 1) stream.WriteBits(static_cast<uint32_t>(frameIndex), BitLength(count - 1));
  return true;
}

void ReadSpriteDrawRecord(CMessageStream& stream) {
  CSequenceCatalog& catalogue = GetSequenceList();
  const int32_t index = stream.ReadItemIndex(catalogue);
  const int32_t x = ReadPosition(stream);
  const int32_t y = ReadPosition(stream);
  CSequence* sequence = index >= 0 ? catalogue.GetItem(index) : nullptr;
  if (!sequence) return;
  const uint32_t count = sequence->GetFrameCount();
  const uint32_t frameIndex = count > 1 ? stream.ReadBits(BitLength(count - 1)) : 0;
  CFrame* frame = sequence->GetFrame(frameIndex);
  CFrameInterface* playback = GetDrawStreamPlaybackFrame();
  // All fields have been consumed by now, so skipping the blit does not shift the reading of later
  // records.
  if (frame && playback) playback->BlitAt(*frame, x, y, GetBlitTypeList().GetValue(kBlitTypeNormal));
}
