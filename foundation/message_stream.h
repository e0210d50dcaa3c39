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
//
// Threads: main thread only.
#pragma once

#include <cstdint>

#include "foundation/string.h"

// The number of bits needed to write `value` (0 for 0).
uint32_t BitLength(uint32_t value);

class CMessageStream {
 public:
  CMessageStream() = default;
  ~CMessageStream() { Free(); }
  CMessageStream(const CMessageStream&) = delete;
  CMessageStream& operator=(const CMessageStream&) = delete;

  // ---- Buffer control ----
  // Length, read position and both bit counters become 0; the buffer stays.
  void Clear();
  // Appends raw bytes at a byte boundary (nothing for null data or n = 0);
  // the replay side loads a demo file this way.
  void AppendBytes(const void* data, uint32_t n);
  // True when at least n more bytes lie at the read position.
  bool HasBytes(uint32_t n) const { return static_cast<uint64_t>(m_ReadPos) + n <= m_Length; }
  // Releases everything the stream owns.
  void Free();

  const uint8_t* GetData() const { return m_Buffer; }
  uint32_t GetLength() const { return m_Length; }
  uint32_t GetReadPosition() const { return m_ReadPos; }

  // ---- Bits ----
  // The low n bits of value (n at most 32; higher bits are ignored).
  void WriteBits(uint32_t value, uint32_t n);
  uint32_t ReadBits(uint32_t n);
  void WriteBool(bool value) { WriteBits(value ? 1u : 0u, 1); }
  bool ReadBool() { return ReadBits(1) != 0; }
  // c in 0..M (M >= 1; c is clamped to M) in the truncated binary code.
  void WriteTruncatedBinary(uint32_t c, uint32_t maxValue);
  uint32_t ReadTruncatedBinary(uint32_t maxValue);

  // ---- Raw fields (byte-aligned) ----
  void WriteByte(uint8_t value);
  void WriteInt32(int32_t value);
  void Write64(int64_t value);
  void WritePair(int32_t a, int32_t b);  // a then b; read back with two ReadInt32
  bool ReadByte(uint8_t& value);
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
  void WritePackedPoint(float x, float y, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);
  void ReadPackedPoint(float& x, float& y, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);

 private:
  void Reserve(uint32_t extra);       // room for `extra` more bytes
  void AlignWrite() { m_FreeBits = 0; }
  void AlignRead() { m_UnreadBits = 0; }
  void PutBytes(const void* data, uint32_t n);  // aligned append
  bool GetBytes(void* out, uint32_t n);         // aligned read; false past the end
  // The position just past the 0 terminator of the text at the read
  // position (`unit` bytes per character), or 0 when there is none.
  uint32_t FindTerminator(uint32_t start, uint32_t unit) const;

  uint8_t* m_Buffer = nullptr;
  uint32_t m_Capacity = 0;
  uint32_t m_ReadPos = 0;     // next byte to read
  uint32_t m_UnreadBits = 0;  // 0..7 bits of the byte before m_ReadPos
  uint32_t m_Length = 0;      // bytes written
  uint32_t m_FreeBits = 0;    // 0..7 unused high bits of the last byte
};
