// The message stream as the demo player reads it: messages dispatched to
// handlers that read every kind of field (bits, truncated binary numbers,
// packed points, raw fields, 8- and 16-bit texts, catalogue items with their
// counts and names) until the data ends. Every message consumes data, so the
// replay ends by itself.
#include "foundation/foundation_context.h"
#include "foundation/messages/message_stream.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"
#include "tests/support/name_list.h"

namespace {

testsupport::NameList& Frames() {
  static testsupport::NameList s_List{"Ball", "Paddle", "Brick/Red", "Brick/Blue", "Spark"};
  return s_List;
}
testsupport::NameList& Sounds() {
  static testsupport::NameList s_List{"Bounce", "Break"};
  return s_List;
}
// An empty list, so that an item index is also written and read where there is no item to name.
testsupport::NameList& Nothing() {
  static testsupport::NameList s_List;
  return s_List;
}

// The fields must be read in the order and with the bounds that MakeSeeds writes them, since the
// bounds are passed by both sides. The three points cover a range in x only, no range at all, and
// a range in both.
void ReadDraw(CMessageStream& s) {
  s.ReadItemIndex(Frames());
  float x = 0, y = 0;
  s.ReadPackedPoint(x, y, -100, 740, 0, 0);
  s.ReadPackedPoint(x, y, 0, 0, 0, 0);
  s.ReadPackedPoint(x, y, -5, 5, 10, 600);
  s.ReadBool();
  s.ReadTruncatedBinary(6);
  s.ReadBits(32);
}
void ReadSound(CMessageStream& s) {
  s.ReadItemIndex(Sounds());
  uint8_t volume = 0;
  s.ReadByte(volume);
  CString caption;
  s.ReadString(caption);
  s.ReadItemIndex(Nothing());
}
// The two 32-bit reads take what the seeds write with one WritePair.
void ReadNote(CMessageStream& s) {
  s.ReadText();
  int64_t stamp = 0;
  s.Read64(stamp);
  int32_t a = 0, b = 0;
  s.ReadInt32(a);
  s.ReadInt32(b);
}
// The recorder's re-initialisation message: both sides start their
// dictionaries again here.
void ReadReInit(CMessageStream& s) { s.ResetDictionaries(); }

struct Handlers {
  CFunctionStreamHandler draw{"!CSprite::DrawFromStream", 3, ReadDraw};
  CFunctionStreamHandler sound{"!PlaySoundFromStream", 3, ReadSound};
  CFunctionStreamHandler note{"!Note", 1, ReadNote};
  CFunctionStreamHandler reinit{"!CDemoRecorder::ReInitFromStream", 3, ReadReInit};
};

// Built on the first call, which SetUpFuzzTarget makes before any input runs, and never deleted,
// so no destructor runs at exit.
Handlers& TheHandlers() {
  static Handlers* s_Handlers = new Handlers;  // handlers must outlive every stream
  return *s_Handlers;
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CFoundationContext)

void SetUpFuzzTarget() { TheHandlers(); }

void FuzzOneInput(const uint8_t* data, size_t size) {
  CMessageStream play;
  play.SelectHandlers(0);
  // The stream is new for each input and its dictionaries start afresh, so a result depends on
  // that input alone.
  play.ResetDictionaries();
  play.AppendBytes(data, static_cast<uint32_t>(size));
  while (play.HasBytes(1)) {
    const uint32_t before = play.GetReadPosition();
    play.DispatchNext();
    // A position that stood still is a failure only while bytes remain, because only then would
    // the loop go round again without end.
    if (play.GetReadPosition() <= before && play.HasBytes(1))
      fuzzsupport::Fail("message_stream: a message consumed nothing");
  }
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  Handlers& h = TheHandlers();
  CMessageStream rec;
  rec.SelectHandlers(0);
  // Twelve messages, four of each kind; the variant chooses the kind that comes first. With
  // variant 1, i = 0 gives a sound, i = 1 a note and i = 2 a draw. The one stream is reused, so it
  // is cleared first and each take returns its own copy.
  auto take = [&](int variant) {
    rec.Clear();
    rec.ResetDictionaries();
    rec.BeginMessage(&h.reinit, 4);
    // The reset follows BeginMessage because the reader resets in ReadReInit, after it has read
    // the message's start. Reset earlier, the two sides would part at different points.
    rec.ResetDictionaries();
    for (int i = 0; i < 12; ++i) {
      switch ((i + variant) % 3) {
        case 0:
          rec.BeginMessage(&h.draw, 2);
          rec.WriteItemIndex(i % 5, Frames());
          // With i from 0 to 11, x runs from -90 to 317, inside the bounds -100 to 740.
          rec.WritePackedPoint(static_cast<float>(i * 37 - 90), 12.5f, -100, 740, 0, 0);
          rec.WritePackedPoint(1, 1, 0, 0, 0, 0);
          rec.WritePackedPoint(-3, 500, -5, 5, 10, 600);
          rec.WriteBool(i % 2 == 0);
          // The values run from 0 to 6, so the bound itself is written too.
          rec.WriteTruncatedBinary(static_cast<uint32_t>(i % 7), 6);
          rec.WriteBits(0xC0FFEEu + static_cast<uint32_t>(i), 32);
          break;
        case 1:
          rec.BeginMessage(&h.sound, 2);
          rec.WriteItemIndex(i % 2, Sounds());
          rec.WriteByte(static_cast<uint8_t>(i * 20));
          // Messages of one kind are three steps apart, so i alternates between odd and even and
          // each take holds both sorts of text.
          rec.WriteString(i % 2 ? CString(u"\u00E9t\u00E9") : CString("boom"));
          rec.WriteItemIndex(0, Nothing());
          break;
        default:
          rec.BeginMessage(&h.note, 4);
          rec.WriteText("frame");
          // Widened before the shift, so the bits land above the low 32: i = 1 gives
          // 8,589,934,592.
          rec.Write64(int64_t{i} << 33);
          rec.WritePair(i, -i);
      }
    }
    return std::string(reinterpret_cast<const char*>(rec.GetData()), rec.GetLength());
  };
  seeds.Add("take-0", take(0));
  seeds.Add("take-1", take(1));
  seeds.Add("take-2", take(2) + take(0));
}
