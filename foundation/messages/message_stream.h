// CMessageStream: a growable byte buffer with a bit writer and a bit reader,
// carrying a sequence of messages (the demo recorder's drawing and sound calls).
//
// Model
// - Writer and reader make the same primitive calls in the same order; the
//   format is that sequence, there are no tags. Multi-byte fields are
//   little-endian.
// - Bits are packed least significant first, into each byte from its lowest
//   free bit upward. A raw write (every writer but WriteBits/WriteBool)
//   starts on a byte boundary: the free bits of the last byte stay 0. A raw
//   read likewise drops the unread bits of the current byte.
// - The stream is external input on the reading side (a demo file):
//   * bits read past the end come from the filler byte 0xCF and do not move
//     the read position;
//   * a raw read that would pass the end reads nothing (outputs are zeroed),
//     keeps the position and answers false; texts whose terminator lies
//     past the end read as empty;
//   * every index decoded from the stream is bounded by its table, and no
//     count read from the stream allocates more than kMaxCatalogCount
//     entries. What cannot be read sensibly ends the program through the
//     fatal report, never through a crash.
// - Truncated binary code: an integer 0..M (M >= 1) takes BitLength(M) - 1
//   or BitLength(M) bits; a reader never decodes a value above M.
// - Messages: each begins, on a byte boundary, with the number of a
//   CStreamHandler, which writes the body when recording and reads it back
//   on replay. Handlers are static objects that register themselves in
//   StreamHandlers(); SelectHandlers numbers the chosen ones in the byte
//   order of their names, so numbering does not depend on the order of
//   static initialisation.
// - Catalogue items (and handler numbers) travel as indices. The first time
//   a catalogue is written its item count goes along (raw 32 bits); the first
//   time an item is written its name goes along, and the reader maps the name
//   to its own index. These dictionaries live in two CCatalogIndexMaps, one
//   per direction, keyed by the catalogue's list id; both sides forget them
//   together with ResetDictionaries. A map also forgets its tables when an
//   item is added to any catalogue (OnItemAdded; the count and names are sent
//   again).
// - Fatal ends (report, exit code -1): a 16-bit text where 8-bit text is
//   expected; a handler or item name the reader does not know, or a count
//   above kMaxCatalogCount; a message that consumed no data while data
//   remains (read again, it would stop the replay for good). The texts speak of a networked computer because a
//   stream is read like a message from a peer.
// - A dispatch that reads no bit at all (its handler number and body took
//   nothing, as past the end of the data or in damaged data) would be read
//   again and again by a player: the stream stops instead. It shows the
//   message box "Message stream stopped" with where and why, moves its read
//   position to the end, and every later DispatchNext answers false until
//   the stream is cleared. A stream whose reader tells the player itself
//   (SetSaysWhenStopped(false)) stops without the box.
// - A read that wanted data past the end (bits from the filler byte, a raw
//   read that found too few bytes, a text without its terminator) is noted
//   until the stream is cleared (HasReadPastTheEnd): a message cut off by
//   the end of the data reads without a fault, and its reader may then call
//   the data cut short.
// - Item references that may name no item (index -1) travel with
//   WriteItemReference / ReadItemReference: one bit that says "none", then
//   the index as WriteItemIndex writes it.
//
// Threads: main thread only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/arrays.h"
#include "foundation/text/string.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/lists/virtual_array_observer.h"
#include "foundation/math/fast_math.h"

class CMessageStream;

// The most items a catalogue may announce in a stream.
inline constexpr uint32_t kMaxCatalogCount = 50000;

// ---- Handlers ----------------------------------------------------------------

// One kind of message. Handlers are static objects: the constructor appends
// the handler to StreamHandlers(), the destructor takes it out again. A
// handler must outlive every stream that selected it.
class CStreamHandler {
 public:
  // `name`: static text, by convention "!" + the class and method it replays.
  CStreamHandler(const char* name, uint32_t mask);
  virtual ~CStreamHandler();
  CStreamHandler(const CStreamHandler&) = delete;
  CStreamHandler& operator=(const CStreamHandler&) = delete;

  // Reads one message body.
  virtual void Read(CMessageStream& stream) = 0;
  // Called when a stream selects the handler; nothing by default.
  virtual void OnSelected(CMessageStream& stream);

  const char* GetName() const { return m_Name; }
  uint32_t GetMask() const { return m_Mask; }

  // A handler whose Read is a call of one plain function answers it here
  // (null otherwise): DispatchNext calls it directly, without the virtual
  // call, for every message of a replay.
  using ReadFunction = void (*)(CMessageStream& stream);
  ReadFunction GetReadFunction() const { return m_ReadFunction; }

 protected:
  void SetReadFunction(ReadFunction read) { m_ReadFunction = read; }

 private:
  const char* m_Name;
  uint32_t m_Mask;
  ReadFunction m_ReadFunction = nullptr;
};

// The common form: a read function and an optional selected function.
class CFunctionStreamHandler : public CStreamHandler {
 public:
  using Function = void (*)(CMessageStream& stream);
  CFunctionStreamHandler(const char* name, uint32_t mask, Function read, Function selected = nullptr)
      : CStreamHandler(name, mask), m_Read(read), m_Selected(selected) {
    SetReadFunction(read);
  }

  // Calls the read function (nothing without one); DispatchNext calls that
  // function directly, so no handler may read otherwise.
  void Read(CMessageStream& stream) final;
  void OnSelected(CMessageStream& stream) override;

 private:
  Function m_Read;
  Function m_Selected;
};

// Every registered handler (CStreamHandler*), built on first use, freed at
// exit. SelectHandlers sorts it by name.
CPointerArray& StreamHandlers();

// The catalogue through which handler numbers travel: item i is the name of
// the stream's handler i.
class CStreamHandlerCatalogue : public CVirtualArray {
 public:
  explicit CStreamHandlerCatalogue(const CPointerArray& handlers) : m_Handlers(handlers) {}
  const char* GetItemName(uint32_t index) const override;  // null past the end
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return m_Handlers.GetCount(); }

 private:
  const CPointerArray& m_Handlers;
};

// ---- Dictionaries ------------------------------------------------------------

// One catalogue's dictionary in one direction: an entry per item index as
// counted when the table was made, -1 at first (a table grows along with a
// catalogue that gained items without the item-added notice). Writing: 0 once
// the item's name was sent. Reading: the local index of the item with the
// received name.
struct CCatalogIndexTable {
  IntArray entries;
  const CVirtualArray* catalogue = nullptr;
};

// The tables of one direction, indexed by catalogue list id. A map observes
// the list broadcasts for as long as it lives.
class CCatalogIndexMap : public CVirtualArrayObserver {
 public:
  // The catalogue's table, or null when there is none (or it was made for
  // another catalogue that has since given up the same list id).
  CCatalogIndexTable* Find(const CVirtualArray& catalogue) {
    const int32_t id = catalogue.GetUniqueID();
    if (id < 0 || static_cast<size_t>(id) >= m_Tables.size()) return nullptr;
    CCatalogIndexTable* table = m_Tables[static_cast<size_t>(id)].get();
    if (table && table->catalogue != &catalogue) return Forget(id);
    return table;
  }
  // A fresh table of `count` entries of -1 for the catalogue.
  CCatalogIndexTable& Make(const CVirtualArray& catalogue, uint32_t count);
  // A number that changes whenever a table is made or forgotten (an entry
  // once set stays as long as its table), so a writer may remember what it
  // found in a table while the number stays the same.
  uint32_t GetGeneration() const { return m_Generation; }
  void ForgetAll();
  // An item was added to some catalogue: every table is forgotten so that
  // counts and names are sent again. Answers true (the message is taken).
  // This is what the map does on the item-added broadcast of the list
  // registry's observers.
  bool OnItemAdded(const CVirtualArray* list, int32_t index);
  // The item-added message goes to OnItemAdded; others are not taken.
  bool ReceiveMessage(CMessage& message) override;

 private:
  // Drops a table left behind by a catalogue that no longer exists; null.
  CCatalogIndexTable* Forget(int32_t id);
  std::vector<std::unique_ptr<CCatalogIndexTable>> m_Tables;
  uint32_t m_Generation = 0;
};

// ---- Stream --------------------------------------------------------------------

class CMessageStream {
 public:
  CMessageStream() : m_HandlerCatalogue(m_Handlers) {}
  ~CMessageStream() { Free(); }
  CMessageStream(const CMessageStream&) = delete;
  CMessageStream& operator=(const CMessageStream&) = delete;

  // ---- Handlers and messages ----
  // Sorts StreamHandlers() by name (byte order) and selects, in that order,
  // every handler whose mask holds all bits of `mask` (0: every handler);
  // each gets OnSelected. A handler's number is its place in the selection.
  void SelectHandlers(uint32_t mask);
  uint32_t GetHandlerCount() const { return m_Handlers.GetCount(); }
  CStreamHandler* GetHandler(uint32_t index) const;  // null past the end
  CVirtualArray& GetHandlerCatalogue() { return m_HandlerCatalogue; }
  // Starts a message for the handler: its number on a byte boundary. The
  // kind (2 drawing, 4 control) does not change what is written. False, and
  // nothing written, for a handler this stream did not select.
  bool BeginMessage(const CStreamHandler* handler, int kind) {
    // Recorders write runs of one kind: the number of the last message's
    // handler, as WriteItemIndex wrote it then, while the dictionary holds
    // the same tables.
    if (handler == m_LastBegun.handler && m_WriteMap && m_WriteMap->GetGeneration() == m_LastBegun.generation) {
      AlignWrite();
      WriteCode(m_LastBegun.code, m_LastBegun.bits);
      return true;
    }
    return BeginMessageSearch(handler, kind);
  }
  // Reads one handler number and lets that handler read the body. False,
  // with nothing read, once the stream has stopped; false, stopping it, when
  // the dispatch read no bit (see the model).
  bool DispatchNext();
  // Whether a dispatch that read nothing stopped the stream, and the text it
  // showed.
  bool IsStopped() const { return m_Stopped; }
  const CString& GetStopReason() const { return m_StopReason; }
  // Whether a stop shows the box (true at first).
  void SetSaysWhenStopped(bool says) { m_SaysWhenStopped = says; }
  // Whether a read since the last Clear wanted data past the end.
  bool HasReadPastTheEnd() const { return m_ReadPastTheEnd; }
  // The handler whose message is being read, or null before the first.
  CStreamHandler* GetCurrentHandler() const { return m_CurrentHandler; }

  // ---- Catalogue items ----
  // Creates the dictionaries when missing, otherwise empties them. Writer
  // and reader call it at the same point of the stream.
  void ResetDictionaries();
  // An index of an item the catalogue holds (clamped to its count); see the
  // model above.
  void WriteItemIndex(int32_t index, const CVirtualArray& catalogue) {
    // The steady state inline: an index inside the catalogue whose name
    // went out before, so only its code is written. Recorders write runs of
    // one catalogue: its table's entries and the widths of its codes are
    // kept while the dictionary's generation and the catalogue's count stay
    // (the table then holds an entry for every item).
    if (&catalogue == m_LastWritten.catalogue && m_WriteMap->GetGeneration() == m_LastWritten.generation) {
      const uint32_t count = catalogue.GetCount();
      const auto item = static_cast<uint32_t>(index);  // (below 0: past any count)
      if (count == m_LastWritten.count && item < count && m_LastWritten.entries[item] == 0) {
        WriteCode(item, m_LastWritten.widths.Bits(item));
        return;
      }
    }
    WriteItemIndexFirstTime(index, catalogue);
  }
  // The reader's own index of the item that was written.
  int32_t ReadItemIndex(CVirtualArray& catalogue) { return ReadItemIndexVia(catalogue, m_LastRead); }
  // A reference that may be none: a bit (1: none, for any index below 0),
  // then, for an item, WriteItemIndex. The reader answers -1 for none.
  void WriteItemReference(int32_t index, const CVirtualArray& catalogue);
  int32_t ReadItemReference(CVirtualArray& catalogue);
  // The dictionaries (null before the first use or ResetDictionaries).
  CCatalogIndexMap* GetReadMap() const { return m_ReadMap.get(); }
  CCatalogIndexMap* GetWriteMap() const { return m_WriteMap.get(); }

  // ---- Buffer control ----
  // Length, read position and both bit counters become 0 and a stopped
  // stream may be read again; the buffer stays.
  void Clear();
  // Appends raw bytes at a byte boundary (nothing for null data or n = 0);
  // the replay side loads a demo file this way.
  void AppendBytes(const void* data, uint32_t n);
  // True when at least n more bytes lie at the read position.
  bool HasBytes(uint32_t n) const { return static_cast<uint64_t>(GetReadPosition()) + n <= GetLength(); }
  // Releases the buffer, the dictionaries and the handler selection.
  void Free();

  // The bytes written (never null; a stream that has no buffer yet answers
  // its own small scratch area), valid until the next write.
  const uint8_t* GetData() const {
    StorePending();
    return m_Buffer;
  }
  uint32_t GetLength() const { return m_WritePos + ((m_WriteBits + 7) >> 3); }
  // The next whole byte to read (a byte partly read counts as read).
  uint32_t GetReadPosition() const { return static_cast<uint32_t>((m_ReadBit + 7) >> 3); }

  // ---- Bits ----
  // (Inline: the recorder and the player call them for every field.)
  // The low n bits of value (n at most 32; higher bits are ignored).
  void WriteBits(uint32_t value, uint32_t n) {
    if (n > 32) n = 32;
    if (n == 0) return;
    WriteCode(value & LowMask(n), n);
  }
  uint32_t ReadBits(uint32_t n) {
    if (n > 32) n = 32;
    // Inside the data: from the read window, filled when it runs short.
    const uint64_t bit = m_ReadBit;
    uint64_t at = bit - m_ReadWordFrom;
    if (at + n > 64 && !FillReadWord(at)) return ReadBitsNearTheEnd(n);
    const auto value = static_cast<uint32_t>(m_ReadWord >> (at & 63)) & LowMask(n);
    m_ReadBit = bit + n;
    return value;
  }
  void WriteBool(bool value) { WriteBits(value ? 1u : 0u, 1); }
  bool ReadBool() { return ReadBits(1) != 0; }
  // c in 0..M (M >= 1; c is clamped to M) in the truncated binary code.
  void WriteTruncatedBinary(uint32_t c, uint32_t maxValue) {
    if (maxValue == 0) return;
    uint32_t bits = 0;
    const uint32_t code = TruncatedCode(c, maxValue, &bits);
    WriteCode(code, bits);
  }
  uint32_t ReadTruncatedBinary(uint32_t maxValue) {
    if (maxValue == 0) return 0;
    const uint32_t d = BitLength(maxValue);
    if (maxValue == LowMask(d)) return ReadBits(d);
    const uint32_t h = 1u << (d - 1);
    const uint64_t bit = m_ReadBit;
    uint64_t at = bit - m_ReadWordFrom;
    if (at + d > 64 && !FillReadWord(at)) {
      uint32_t v = ReadBits(d - 1);
      if (v < maxValue - (h - 1) && ReadBits(1)) v += h;  // v + h <= maxValue
      return v;
    }
    // Inside the data: the d bits at once; the extra bit counts only for
    // low bits below maxValue - (h - 1).
    const auto word = static_cast<uint32_t>(m_ReadWord >> (at & 63));
    const uint32_t low = word & (h - 1);
    const uint32_t extra = low < maxValue - (h - 1);
    m_ReadBit = bit + d - 1 + extra;
    return low | (word & h & (0u - extra));
  }

  // The low n bits set (n up to 32).
  static uint32_t LowMask(uint32_t n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }
  // The widths of the truncated binary codes of 0..maxValue. The code is
  // the value itself in d - 1 or d bits, d = BitLength(maxValue). Values
  // below maxValue - (h - 1), h = 2^(d - 1), and from h upward share their
  // low d - 1 bits and are told apart by bit d - 1 (0 for the first, which
  // lie below h); the values between leave that bit out. When maxValue is
  // 2^d - 1 there are none between and every value takes d bits. (Without
  // branches: the values come in no order a predictor learns.)
  struct TruncatedWidths {
    // The short codes: shortCount values from shortFrom on, of shortBits
    // bits. The default is that of 0..0, whose one value takes no bits.
    uint32_t shortBits = 0;
    uint32_t shortFrom = 0;
    uint32_t shortCount = 1;
    // maxValue >= 1.
    static TruncatedWidths Of(uint32_t maxValue) {
      const uint32_t d = BitLength(maxValue);
      const uint32_t h = 1u << (d - 1);
      const uint32_t from = maxValue - (h - 1);
      return {d - 1, from, h - from};
    }
    // The width of the code of c (at most the maxValue they were made for).
    uint32_t Bits(uint32_t c) const { return shortBits + (c - shortFrom >= shortCount); }
  };
  // The truncated binary code of c in 0..maxValue (maxValue >= 1, c
  // clamped to it) as WriteTruncatedBinary writes it, and its width.
  static uint32_t TruncatedCode(uint32_t c, uint32_t maxValue, uint32_t* bits) {
    if (c > maxValue) c = maxValue;
    *bits = TruncatedWidths::Of(maxValue).Bits(c);
    return c;
  }
  // The offset from min of a coordinate rounded half to even and clamped to
  // min..max (NaN counts as min).
  static uint32_t PackedOffset(float value, int32_t min, int32_t max) {
    // Clamped first (both bounds are whole numbers, so rounding then stays
    // inside them), then rounded in the current rounding mode, as nearbyint
    // does: adding 1.5 * 2^23 leaves no fraction bits. Bounds within 2^22
    // are exact as floats, so the common (playfield) case needs no doubles.
    constexpr int32_t kFloatExact = 1 << 22;
    if (min > -kFloatExact && max < kFloatExact) {
      // (As conditional moves: NaN fails the first test and becomes min.)
      const auto low = static_cast<float>(min), high = static_cast<float>(max);
      float f = value > low ? value : low;
      f = f < high ? f : high;
      // The sum lies in [2^23, 2^24), where floats are the whole numbers:
      // its bits less those of 1.5 * 2^23 are the rounded value.
      constexpr float kRound = 0x1.8p23f;
      const int32_t rounded = std::bit_cast<int32_t>(f + kRound) - std::bit_cast<int32_t>(kRound);
      return static_cast<uint32_t>(rounded - min);
    }
    return WidePackedOffset(value, min, max);
  }
  static uint32_t WidePackedOffset(float value, int32_t min, int32_t max);  // the same in doubles
  static uint32_t RangeSpan(int32_t min, int32_t max) {
    return max > min ? static_cast<uint32_t>(static_cast<int64_t>(max) - min) : 0u;
  }

  // ---- Raw fields (byte-aligned) ----
  void WriteByte(uint8_t value) {
    // Through the accumulator, as a code of eight bits: a byte store would
    // make the compiler reload the writer's fields after it.
    AlignWrite();
    WriteCode(value, 8);
  }
  void WriteInt32(int32_t value);
  void Write64(int64_t value);
  void WritePair(int32_t a, int32_t b);  // a then b; read back with two ReadInt32
  bool ReadByte(uint8_t& value) {
    AlignRead();
    const uint64_t bit = m_ReadBit;
    uint64_t at = bit - m_ReadWordFrom;
    if (at + 8 <= 64 || FillReadWord(at)) {
      value = static_cast<uint8_t>(m_ReadWord >> (at & 63));
      m_ReadBit = bit + 8;
      return true;
    }
    const auto byte = static_cast<uint32_t>(bit >> 3);
    if (byte >= GetLength()) {
      value = 0;
      return false;
    }
    StorePending();
    value = m_Buffer[byte];
    m_ReadBit = bit + 8;
    return true;
  }
  bool ReadInt32(int32_t& value);
  bool Read64(int64_t& value);

  // ---- Texts ----
  // The bytes of the text and a 0 byte; null is written as empty text.
  void WriteText(const char* text);
  // 8-bit text up to its 0 byte, as a pointer into the buffer (valid until
  // the next write). "" when the 0 byte lies past the end (the position then
  // stays). Text starting with the bytes FF FE is fatal.
  const char* ReadText();
  // 8-bit: as WriteText. 16-bit: FF FE, the characters little-endian, a
  // 16-bit 0.
  void WriteString(const CString& text);
  // Either form. False (and empty) when a 16-bit text has no terminator
  // before the end (the position then lies after FF FE); an unterminated
  // 8-bit text reads as empty, keeps the position and answers true.
  bool ReadString(CString& text);

  // ---- Packed points ----
  // Each coordinate rounded to the nearest integer (halves to even), clamped
  // to min..max and written as value - min in the truncated binary code; a
  // one-value range writes nothing. When both y bounds are 0 the y range is
  // the x range.
  void WritePackedPoint(float x, float y, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    if (yMin == 0 && yMax == 0) {
      yMin = xMin;
      yMax = xMax;
    }
    const uint32_t xSpan = RangeSpan(xMin, xMax), ySpan = RangeSpan(yMin, yMax);
    // (The offsets lie within their spans: the codes need no clamp.)
    const uint32_t xCode = xSpan ? PackedOffset(x, xMin, xMax) : 0;
    const uint32_t yCode = ySpan ? PackedOffset(y, yMin, yMax) : 0;
    const uint32_t xBits = xSpan ? TruncatedWidths::Of(xSpan).Bits(xCode) : 0;
    const uint32_t yBits = ySpan ? TruncatedWidths::Of(ySpan).Bits(yCode) : 0;
    // Both codes in one write when they fit (bits follow each other either way).
    if (xBits + yBits == 0) return;
    if (xBits + yBits <= 32) {
      WriteCode(xCode | (yBits ? yCode << xBits : 0u), xBits + yBits);
    } else {
      WriteCode(xCode, xBits);
      WriteCode(yCode, yBits);
    }
  }
  void ReadPackedPoint(float& x, float& y, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    if (yMin == 0 && yMax == 0) {
      yMin = xMin;
      yMax = xMax;
    }
    x = static_cast<float>(static_cast<int64_t>(xMin) + ReadTruncatedBinary(RangeSpan(xMin, xMax)));
    y = static_cast<float>(static_cast<int64_t>(yMin) + ReadTruncatedBinary(RangeSpan(yMin, yMax)));
  }

 private:
  // Room for `extra` more bytes after the writer's position, and the eight
  // bytes of slack behind them; fatal past 4294967295 bytes.
  void Reserve(uint32_t extra);
  // WriteBits of a value that fits its width n, n <= 32 (0 writes nothing).
  void WriteCode(uint32_t value, uint32_t n) {
    // The bits go into the accumulator above those it holds (at most 32, so
    // the sum fits its 64 bits). Once 32 bits or more are held, the
    // accumulator is stored whole at the writer's position, its low four
    // bytes are whole and the position moves past them; only then is the
    // room checked. Fewer bits stay in the accumulator alone until
    // StorePending (every reader of the buffer calls it first). A write thus
    // waits for the one before only through the accumulator and its count,
    // which the word store cannot touch (the compiler need not reload them
    // after it); locals, so that it need not reload them from the fields
    // either.
    uint64_t acc = m_WriteAcc | static_cast<uint64_t>(value) << m_WriteBits;
    uint32_t bits = m_WriteBits + n;
    if (bits >= 32) {
      StoreWord(m_Buffer + m_WritePos, acc);
      acc >>= 32;
      bits -= 32;
      m_WritePos += 4;
      if (m_WritePos > m_WriteRoom) {
        m_WriteAcc = acc;
        m_WriteBits = bits;
        GrowForWord();
        return;
      }
    }
    m_WriteAcc = acc;
    m_WriteBits = bits;
  }
  // The accumulator stored whole at the writer's position, so that the
  // buffer holds every bit written: the bytes after the end are scratch (the
  // buffer keeps eight bytes of slack for them, the scratch area is eight
  // bytes) and the free bits of the last byte are 0, since the accumulator's
  // bits above its count are. Every reader of the bytes calls it first; it
  // changes no byte of the stream, so a const reader may too.
  void StorePending() const { StoreWord(m_Buffer + m_WritePos, m_WriteAcc); }
  // The writer's position passed the room of its buffer (or it still writes
  // into the scratch area): a larger buffer, holding the same bytes.
  void GrowForWord();
  // The whole bytes of the accumulator become the buffer's (after
  // AlignWrite: all of it); the accumulator is then empty.
  void SettleWrite() {
    StorePending();
    m_WritePos += m_WriteBits >> 3;
    m_WriteAcc = 0;
    m_WriteBits = 0;
  }
  // The bits written, as a count.
  uint64_t WrittenBits() const { return uint64_t{m_WritePos} * 8 + m_WriteBits; }
  // WriteItemIndex off its steady state: the count and the name as needed;
  // notes the catalogue for the next.
  void WriteItemIndexFirstTime(int32_t index, const CVirtualArray& catalogue);
  // The item an index names in a catalogue of `count` items: clamped to
  // 0..count - 1, and 0 for a catalogue of one item or none.
  static uint32_t ItemOf(int32_t index, uint32_t count) {
    const uint32_t last = count > 0 ? count - 1 : 0;
    return index < 0 ? 0u : std::min(static_cast<uint32_t>(index), last);
  }
  // A catalogue's read table as last found, valid while the catalogue keeps
  // its list id and the read dictionary its generation (what Find would
  // answer then). Emptied whenever the read dictionary is made anew.
  struct LastRead {
    const CVirtualArray* catalogue = nullptr;
    CCatalogIndexTable* table = nullptr;
    int32_t id = -1;
    uint32_t generation = 0;
  };
  // ReadItemIndex through one of the remembered tables: DispatchNext keeps
  // its own for the handler numbers, so that messages that read an item
  // keep theirs.
  int32_t ReadItemIndexVia(CVirtualArray& catalogue, LastRead& last) {
    // The steady state inline: the catalogue's table exists and the item's
    // name came before, so only its code is read.
    CCatalogIndexTable* table;
    if (&catalogue == last.catalogue && catalogue.GetUniqueID() == last.id &&
        m_ReadMap->GetGeneration() == last.generation) {
      table = last.table;
    } else if (m_ReadMap && (table = m_ReadMap->Find(catalogue))) {
      last = {&catalogue, table, catalogue.GetUniqueID(), m_ReadMap->GetGeneration()};
    } else {
      return ReadItemIndexFirstTime(catalogue);
    }
    IntArray& entries = table->entries;
    const uint32_t count = entries.GetCount();
    const uint32_t item = count >= 2 ? ReadTruncatedBinary(count - 1) : 0;
    if (item < count && entries[item] >= 0) return entries[item];
    return ReadItemName(*table, item, catalogue);
  }
  // ReadItemIndex when the catalogue has no table yet: the count, then the
  // code and, the first time, the name.
  int32_t ReadItemIndexFirstTime(CVirtualArray& catalogue);
  // The item's code was read but its local index is not known yet (or the
  // item named nothing): the name follows, or the answer is noted.
  int32_t ReadItemName(CCatalogIndexTable& table, uint32_t item, CVirtualArray& catalogue);
  bool BeginMessageSearch(const CStreamHandler* handler, int kind);
  uint32_t ReadBitsNearTheEnd(uint32_t n);  // ReadBits within the last eight bytes or past the end
  // Eight bytes as a little-endian number, and back.
  static uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
  }
  static void Store64(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
  }
  // Store64 for the bit writer: an unaligned store of a 64-bit word, which
  // the compiler knows cannot change the stream's own fields (a byte store
  // might), so a run of inlined writes keeps them in registers. Readers of
  // the buffer go through bytes and memcpy, which see every such store.
  // A packed one-member struct is the form of an unaligned word both GCC and
  // Clang honour (an alignment attribute on an alias is ignored by Clang,
  // whose alignment checks then flag the store).
  struct __attribute__((packed)) UnalignedWord {
    uint64_t value;
  };
  static void StoreWord(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    reinterpret_cast<UnalignedWord*>(p)->value = v;
  }
  // A partial last byte becomes whole (its free bits stay 0).
  void AlignWrite() { m_WriteBits = (m_WriteBits + 7) & ~7u; }
  void AlignRead() { m_ReadBit = (m_ReadBit + 7) & ~uint64_t{7}; }
  // The read window: a copy of eight whole bytes of the stream (bytes the
  // writer never changes again until Clear; those still in the accumulator are
  // stored first), m_ReadWord, that begins at bit m_ReadWordFrom, a byte
  // boundary. It stays valid wherever the read position goes, as that only
  // moves on (Clear, which sets it back, empties the window), so a read of n
  // bits at `at` = the read position less m_ReadWordFrom takes them from the
  // window when at + n <= 64; an empty window begins so far on that `at` is
  // always past it. The readers keep one counter, the read position, so a run
  // of inlined reads carries one value from field to field. FillReadWord loads
  // the eight bytes from the one that holds the next bit and sets `at` for
  // them; false, leaving the window as it was, within the last eight whole
  // bytes, where reads take the byte path.
  bool FillReadWord(uint64_t& at) {
    const uint64_t byte = m_ReadBit >> 3;
    if (byte + 8 > (WrittenBits() >> 3)) return false;
    if (byte + 8 > m_WritePos) StorePending();
    m_ReadWord = Load64(m_Buffer + byte);
    m_ReadWordFrom = byte * 8;
    at = m_ReadBit & 7;
    return true;
  }
  static constexpr uint64_t kNoReadWord = uint64_t{1} << 63;  // m_ReadWordFrom of an empty window
  void DropReadWord() { m_ReadWordFrom = kNoReadWord; }
  void PutBytes(const void* data, uint32_t n);  // aligned append
  bool GetBytes(void* out, uint32_t n);         // aligned read; false past the end
  // The position just past the 0 terminator of the text at the read
  // position (`unit` bytes per character), or 0 when there is none.
  uint32_t FindTerminator(uint32_t start, uint32_t unit) const;

  // Fatal ends of ReadItemIndex: `name` was not found, or (null) the
  // catalogue's count was out of bounds.
  [[noreturn]] void FailItemName(CVirtualArray& catalogue, const char* name);
  [[noreturn]] void FailHandlerName(const char* name);
  const char* CurrentHandlerName() const;
  // Ends the reading of a stream whose dispatch read nothing.
  void Stop();

  CPointerArray m_Handlers;  // the selected CStreamHandler*
  CStreamHandlerCatalogue m_HandlerCatalogue;
  // The bytes; until the first buffer is made, the scratch area, where a
  // writer's first stores land (see WriteCode).
  uint8_t* m_Buffer = m_Scratch;
  uint32_t m_Capacity = 0;  // of the buffer made (0 for the scratch area)
  // The last writer position whose eight-byte store stays inside m_Buffer.
  uint32_t m_WriteRoom = 0;
  mutable uint8_t m_Scratch[8] = {};  // (mutable: see StorePending)
  // The reader: the count of bits read. The next whole byte is that in
  // bytes, rounded up; the bits of a byte partly read are its unread bits.
  uint64_t m_ReadBit = 0;
  // The read window (see FillReadWord): 64 bits from bit m_ReadWordFrom on,
  // lowest first.
  uint64_t m_ReadWord = 0;
  uint64_t m_ReadWordFrom = kNoReadWord;
  // The writer: the bytes before m_WritePos are whole, the m_WriteBits
  // bits of m_WriteAcc (at most 32 between writes, higher bits 0) follow
  // them; the buffer holds them once StorePending stored them. (Not bytes:
  // StoreWord's store may not alias them, so the compiler keeps them in
  // registers.)
  uint64_t m_WriteAcc = 0;
  uint32_t m_WriteBits = 0;
  uint32_t m_WritePos = 0;
  std::unique_ptr<CCatalogIndexMap> m_ReadMap;
  std::unique_ptr<CCatalogIndexMap> m_WriteMap;
  CStreamHandler* m_CurrentHandler = nullptr;
  // The handler of the last BeginMessage and the code of its number, valid
  // while the write dictionary's generation is the one noted (null: none).
  struct LastBegun {
    const CStreamHandler* handler = nullptr;
    uint32_t generation = 0;
    uint32_t code = 0;
    uint32_t bits = 0;
  };
  LastBegun m_LastBegun;
  // The catalogue of the last WriteItemIndex and its table's entries (at
  // least `count` of them; only WriteItemIndexFirstTime moves them, and it
  // notes them anew), valid while the write dictionary's generation is the
  // one noted (cleared whenever the dictionary is made anew), and the widths
  // of its codes while it holds `count` items.
  struct LastWritten {
    const CVirtualArray* catalogue = nullptr;
    const int32_t* entries = nullptr;
    uint32_t generation = 0;
    uint32_t count = 0;
    TruncatedWidths widths;
  };
  LastWritten m_LastWritten;
  LastRead m_LastRead, m_LastHandlerRead;  // see ReadItemIndexVia
  bool m_Stopped = false;
  bool m_SaysWhenStopped = true;
  bool m_ReadPastTheEnd = false;
  CString m_StopReason;
};
