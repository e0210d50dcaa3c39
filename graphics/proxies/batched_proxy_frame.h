// CBatchedProxyFrame: a proxy that records drawing calls and plays them
// back onto its target later, as often as wanted.
//
// Model
// - Between BeginBatch and EndBatch, Blit, ClearRect, FillRect, DrawLine,
//   DrawLineF, PlotPixel and RemapRect each append one record to an
//   in-memory stream and draw nothing. Every other operation is the proxy's:
//   Clear, Fill and FillBytes reach the target at once, and every query
//   answers from the target.
// - A record is a 4-byte tag naming its kind, then its fields, each in the
//   machine's byte order: coordinates and rectangles as int32 or float32,
//   colours as the colour's first four bytes (blue, green, red, alpha),
//   frames, blit types and remap tables as pointers (the stream lives only
//   in memory and is never written out). Tag 0 ends the recording.
// - A blit record keeps the blit type's opacity at the time of the call (as
//   BlitType::SaveOpacity writes it); Replay runs the blit at that opacity
//   and sets the blit type's own opacity back afterwards.
// - Replayed fills, lines and pixels are opaque: their colour is the
//   recorded red, green and blue with alpha 255.
// - Replay starts from the beginning each time and keeps the recording;
//   it stops at the end tag, at the end of the data or at a tag it does not
//   know. Every frame, blit type and table a record names must live until
//   the last replay.
//
// Class record "CBatchedProxyFrame", version 0, base "CProxyFrame",
// creatable, no saved properties.
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/files/streams/file_stream.h"
#include "graphics/proxies/proxy_frame.h"

class CBatchedProxyFrame : public CProxyFrame {
  DECLARE_CLASS_INFO(CBatchedProxyFrame)
 public:
  // No target, an empty recording.
  CBatchedProxyFrame() = default;
  ~CBatchedProxyFrame() override = default;

  // ---- Recording (each appends one record and answers at once) ----
  // True without drawing; a call without a blit type is not recorded and
  // answers false.
  bool Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) override;
  void ClearRect(Rect* rect) override;
  void FillRect(Rect* rect, const Color* color) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) override;
  void DrawLineF(float x1, float y1, float x2, float y2, const Color* color) override;
  void PlotPixel(int32_t x, int32_t y, const Color* color) override;
  void RemapRect(Rect* rect, const uint8_t* table) override;

  // ---- The batch ----
  // Empties the recording (its buffer is kept).
  void BeginBatch();
  // Appends the end tag.
  void EndBatch();
  // Performs the recorded calls, in order, on the target.
  void Replay();

  // The recorded bytes, for inspection.
  const CMemoryStream& GetStream() const { return m_Stream; }

 private:
  void WriteTag(uint32_t tag);
  void WriteInt(int32_t value);
  void WriteFloat(float value);
  void WritePointer(const void* pointer);
  void WriteRect(const Rect* rect);
  void WriteColor(const Color* color);
  // The colour of a replayed record, rebuilt only when the recorded bytes
  // differ from those it was last built from.
  const Color* ReplayColor(const uint8_t bytes[4]);

  CMemoryStream m_Stream;
  Color m_ReplayColor{0, 0, 0, 255};
  uint8_t m_ReplayColorBytes[4] = {};
  bool m_ReplayColorBuilt = false;
};
