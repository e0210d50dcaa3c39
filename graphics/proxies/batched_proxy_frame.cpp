/*
 * Turns drawing calls into tagged binary records in m_Stream and later decodes them into calls on
 * m_Target. The order of use is BeginBatch, the drawing calls, EndBatch, then Replay as often as
 * needed. Records carry no length, so each recording method and its case in Replay must agree on
 * the fields, their order and their widths; one mismatch would misread everything after it.
 */
#include "graphics/proxies/batched_proxy_frame.h"

#include <cstring>

#include "graphics/blit_types/blit_type.h"
#include "graphics/graphics_context.h"

IMPLEMENT_CLASS_INFO(CBatchedProxyFrame, CProxyFrame, 0.0f)
void CBatchedProxyFrame::DeclareProperties(CClassInfo&) {}

namespace {

// A new kind of record needs a tag here, a recording method and a case in Replay.
enum RecordTag : uint32_t {
  kTagEnd = 0,
  kTagBlit = 1,
  kTagClearRect = 2,
  kTagFillRect = 3,
  kTagLine = 4,
  kTagFloatLine = 5,
  kTagPixel = 6,
  kTagRemap = 7,
};

// Where a replayed blit keeps the blit type's own opacity meanwhile.
CMemoryStream& OpacityScratch() {
  // Made on first use and then kept in the current graphics context, so later blits reuse the same
  // stream.
  std::unique_ptr<CMemoryStream>& scratch = CGraphicsContext::Current().m_Caches.opacityScratch;
  if (!scratch) scratch = std::make_unique<CMemoryStream>();
  return *scratch;
}

// Reads the fields of one record; any short read marks the reader failed.
class RecordReader {
 public:
  explicit RecordReader(CMemoryStream& stream) : m_Stream(stream) {}

  // A failure is remembered, so a caller can read all the fields of a record and test Failed once
  // before using them. T must be a plain type that can be filled byte by byte.
  template <class T>
  T Read() {
    T value{};
    if (m_Stream.Read(&value, sizeof(T)) != sizeof(T)) m_Failed = true;
    return value;
  }
  Rect ReadRect() {
    Rect rect;
    rect.left = Read<int32_t>();
    rect.top = Read<int32_t>();
    rect.right = Read<int32_t>();
    rect.bottom = Read<int32_t>();
    return rect;
  }
  void ReadColor(uint8_t bytes[4]) {
    if (m_Stream.Read(bytes, 4) != 4) m_Failed = true;
  }
  bool Failed() const { return m_Failed; }

 private:
  CMemoryStream& m_Stream;
  bool m_Failed = false;
};

}  // namespace

// ---- Recording ----

void CBatchedProxyFrame::WriteTag(uint32_t tag) { m_Stream.Write(&tag, sizeof(tag)); }
void CBatchedProxyFrame::WriteInt(int32_t value) { m_Stream.Write(&value, sizeof(value)); }
void CBatchedProxyFrame::WriteFloat(float value) { m_Stream.Write(&value, sizeof(value)); }
void CBatchedProxyFrame::WritePointer(const void* pointer) { m_Stream.Write(&pointer, sizeof(pointer)); }

void CBatchedProxyFrame::WriteRect(const Rect* rect) {
  WriteInt(rect->left);
  WriteInt(rect->top);
  WriteInt(rect->right);
  WriteInt(rect->bottom);
}

// Takes four bytes from the address of blue, so it relies on the colour's other three channels
// lying directly behind it.
void CBatchedProxyFrame::WriteColor(const Color* color) { m_Stream.Write(&color->blue, 4); }

// The rectangles are stored as given, with no clipping, and are read through their pointers, so
// neither may be null.
bool CBatchedProxyFrame::Blit(CFrameInterface& source, Rect* sourceRect, Rect* targetRect, BlitType* blitType) {
  if (!blitType) return false;
  WriteTag(kTagBlit);
  WritePointer(&source);
  WriteRect(sourceRect);
  WriteRect(targetRect);
  WritePointer(blitType);
  // The opacity must come last: Replay needs the blit type's pointer first and then lets that blit
  // type read these bytes from the stream itself.
  blitType->SaveOpacity(m_Stream);
  return true;
}

void CBatchedProxyFrame::ClearRect(Rect* rect) {
  WriteTag(kTagClearRect);
  WriteRect(rect);
}

void CBatchedProxyFrame::FillRect(Rect* rect, const Color* color) {
  WriteTag(kTagFillRect);
  WriteRect(rect);
  WriteColor(color);
}

void CBatchedProxyFrame::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Color* color) {
  WriteTag(kTagLine);
  WriteInt(x1);
  WriteInt(y1);
  WriteInt(x2);
  WriteInt(y2);
  WriteColor(color);
}

void CBatchedProxyFrame::DrawLineF(float x1, float y1, float x2, float y2, const Color* color) {
  WriteTag(kTagFloatLine);
  WriteFloat(x1);
  WriteFloat(y1);
  WriteFloat(x2);
  WriteFloat(y2);
  WriteColor(color);
}

void CBatchedProxyFrame::PlotPixel(int32_t x, int32_t y, const Color* color) {
  WriteTag(kTagPixel);
  WriteInt(x);
  WriteInt(y);
  WriteColor(color);
}

void CBatchedProxyFrame::RemapRect(Rect* rect, const uint8_t* table) {
  WriteTag(kTagRemap);
  WriteRect(rect);
  WritePointer(table);
}

void CBatchedProxyFrame::BeginBatch() { m_Stream.Empty(); }

void CBatchedProxyFrame::EndBatch() { WriteTag(kTagEnd); }

// ---- Replay ----

const Color* CBatchedProxyFrame::ReplayColor(const uint8_t bytes[4]) {
  // All four bytes are compared, so a change of alpha alone also rebuilds the colour, with an
  // equal result. Bytes 10, 20, 30, 128 give red 30, green 20, blue 10, alpha 255. The returned
  // pointer is to a member that the next different colour overwrites.
  if (!m_ReplayColorBuilt || std::memcmp(bytes, m_ReplayColorBytes, 4) != 0) {
    std::memcpy(m_ReplayColorBytes, bytes, 4);
    // The bytes are blue, green, red, alpha; the alpha is not used.
    m_ReplayColor = Color(bytes[2], bytes[1], bytes[0], 255);
    m_ReplayColorBuilt = true;
  }
  return &m_ReplayColor;
}

// Every case reads its whole record before it draws, so a record cut short ends the replay without
// a partly read call reaching the target.
void CBatchedProxyFrame::Replay() {
  if (!m_Target) return;
  m_Stream.Seek(0);
  // The reader holds a reference to m_Stream, so both share one position; LoadOpacity below
  // continues where the reader stopped.
  RecordReader in(m_Stream);
  for (;;) {
    const auto tag = in.Read<uint32_t>();
    if (in.Failed() || tag == kTagEnd) return;
    uint8_t color[4];
    switch (tag) {
      case kTagBlit: {
        auto* source = in.Read<CFrameInterface*>();
        Rect sourceRect = in.ReadRect();
        Rect targetRect = in.ReadRect();
        auto* blitType = in.Read<BlitType*>();
        if (in.Failed() || !source || !blitType) return;
        CMemoryStream& scratch = OpacityScratch();
        scratch.Seek(0);
        // The present opacity has to be saved before the recorded one is loaded over it. A blit
        // recorded at 1.0 whose type now stands at 0.5 is drawn at 1.0, and the type is then back
        // at 0.5.
        blitType->SaveOpacity(scratch);
        blitType->LoadOpacity(m_Stream);
        // The rectangles are local copies, so a target that cuts or shifts them leaves the
        // recording intact for the next replay.
        m_Target->Blit(*source, &sourceRect, &targetRect, blitType);
        // Back to the start, since saving moved the position past the bytes to be loaded.
        scratch.Seek(0);
        blitType->LoadOpacity(scratch);
        break;
      }
      case kTagClearRect: {
        Rect rect = in.ReadRect();
        if (in.Failed()) return;
        m_Target->ClearRect(&rect);
        break;
      }
      case kTagFillRect: {
        Rect rect = in.ReadRect();
        in.ReadColor(color);
        if (in.Failed()) return;
        m_Target->FillRect(&rect, ReplayColor(color));
        break;
      }
      case kTagLine: {
        const auto x1 = in.Read<int32_t>();
        const auto y1 = in.Read<int32_t>();
        const auto x2 = in.Read<int32_t>();
        const auto y2 = in.Read<int32_t>();
        in.ReadColor(color);
        if (in.Failed()) return;
        m_Target->DrawLine(x1, y1, x2, y2, ReplayColor(color));
        break;
      }
      case kTagFloatLine: {
        const auto x1 = in.Read<float>();
        const auto y1 = in.Read<float>();
        const auto x2 = in.Read<float>();
        const auto y2 = in.Read<float>();
        in.ReadColor(color);
        if (in.Failed()) return;
        m_Target->DrawLineF(x1, y1, x2, y2, ReplayColor(color));
        break;
      }
      case kTagPixel: {
        const auto x = in.Read<int32_t>();
        const auto y = in.Read<int32_t>();
        in.ReadColor(color);
        if (in.Failed()) return;
        m_Target->PlotPixel(x, y, ReplayColor(color));
        break;
      }
      case kTagRemap: {
        Rect rect = in.ReadRect();
        const auto* table = in.Read<const uint8_t*>();
        if (in.Failed() || !table) return;
        m_Target->RemapRect(&rect, table);
        break;
      }
      default:
        return;
    }
  }
}
