#include "foundation/text/byte_search.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/simd.h"

namespace {

// a-z as A-Z, every other byte as it is.
constexpr std::array<uint8_t, 256> kFoldUpper = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  return table;
}();

// Find's argument rules. True when they decide the result (then in
// *result); otherwise *at is the first position to try, and the pattern
// fits between it and the end.
inline bool DecidedByArguments(size_t n, size_t plen, int start, size_t* at, int* result) {
  if (start < 0) start = 0;
  *at = static_cast<size_t>(start);
  *result = -1;
  if (*at >= n) return true;
  if (plen == 0) {
    *result = start;
    return true;
  }
  return plen > n - *at;
}

// Whether the n bytes at a and b are equal. Up to 16 bytes are compared as
// two words of one size covering the run from both ends (overlapping in the
// middle), so nothing outside the n bytes is read.
template <typename Word>
inline bool SameEnds(const char* a, const char* b, size_t n) {
  Word a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) return n <= 16 ? SameEnds<uint64_t>(a, b, n) : std::memcmp(a, b, n) == 0;
  if (n >= 4) return SameEnds<uint32_t>(a, b, n);
  if (n >= 2) return SameEnds<uint16_t>(a, b, n);
  return n == 0 || *a == *b;
}

inline bool SameBytesNoCase(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (kFoldUpper[a[k]] != kFoldUpper[b[k]]) return false;
  return true;
}

using Lanes = uint8_t __attribute__((vector_size(16)));
using Words = uint64_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 16;

// Bit i set when byte i of a compare's result is 0xFF (each is 0 or 0xFF).
inline uint32_t LaneMask(Lanes v) {
#if PLATFORM_HAS_SSE2
  return static_cast<uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(v)));
#else
  // Each byte's low bit gathered into the top byte by one multiply.
  const auto w = std::bit_cast<Words>(v);
  constexpr uint64_t kLowBits = 0x0101010101010101ull, kGather = 0x0102040810204080ull;
  return static_cast<uint32_t>(((w[0] & kLowBits) * kGather) >> 56 | (((w[1] & kLowBits) * kGather) >> 56) << 8);
#endif
}

// 0x20 for an ASCII letter, 0 for any other byte.
constexpr std::array<uint8_t, 256> kLetterBit = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? 0x20 : 0;
  return table;
}();

// One pattern character as the block test takes it: a byte matches when
// (byte | orMask) == key. A letter's orMask 0x20 takes both its cases to
// the lower one; any other byte must equal the key. {0xFF, 0xFF} passes
// every byte.
struct ByteTest {
  uint32_t orMask, key;
};
inline ByteTest TestFor(uint8_t c) {
  const uint32_t orMask = kLetterBit[c];
  return {orMask, c | orMask};
}

// Sixteen copies of every byte: a block test's vectors are two loads from
// here rather than two broadcasts made at every search.
struct alignas(16) SplatTable {
  uint8_t lanes[256][16];
};
constexpr SplatTable kSplat = [] {
  SplatTable table{};
  for (int c = 0; c < 256; ++c)
    for (int i = 0; i < 16; ++i) table.lanes[c][i] = static_cast<uint8_t>(c);
  return table;
}();

inline Lanes Load(const uint8_t* from) {
  Lanes v;
  std::memcpy(&v, from, kLanes);
  return v;
}

inline Lanes Splat(uint32_t byte) { return Load(kSplat.lanes[byte & 0xFFu]); }

// Whether the n bytes (n >= 16) at a and b are equal without case, sixteen
// lanes at a time, each lane as in ByteTest (the letter bit set on both
// sides where b holds a letter), in pieces from the start, the last one
// ending at the end, so nothing outside the n bytes is read.
[[gnu::noinline]] bool SameLongRunNoCase(const uint8_t* a, const uint8_t* b, size_t n) {
  auto same = [&](size_t k) {
    const Lanes x = Load(a + k), y = Load(b + k);
    const Lanes letters = static_cast<Lanes>(((y | 0x20) - 'a') < 26) & 0x20;
    return LaneMask((x | letters) == (y | letters)) == 0xFFFFu;
  };
  for (size_t k = 0; k + kLanes < n; k += kLanes)
    if (!same(k)) return false;
  return same(n - kLanes);
}

inline bool SameRunNoCase(const uint8_t* a, const uint8_t* b, size_t n) {
  return n < kLanes ? SameBytesNoCase(a, b, n) : SameLongRunNoCase(a, b, n);
}

// Texts shorter than a block: position by position.
[[gnu::noinline]] int SearchShortNoCase(const uint8_t* t, size_t n, const uint8_t* p, size_t plen, size_t at) {
  const uint8_t first = kFoldUpper[p[0]];
  for (size_t pos = at; pos + plen <= n; ++pos)
    if (kFoldUpper[t[pos]] == first && SameBytesNoCase(t + pos + 1, p + 1, plen - 1)) return static_cast<int>(pos);
  return -1;
}

// Blocks of sixteen positions tested for the pattern's first two
// characters: a block at q tests the positions q .. q + 15 and reads the
// bytes q .. q + 16, so the last block starts at n - 16 (its last byte is the
// terminator). The positions that pass are compared further in order, up to
// the last place the pattern fits; the first whole match is the result. A
// one-character pattern's second test passes every byte.
[[gnu::noinline]] int SearchBlocksNoCase(const uint8_t* t, size_t n, const uint8_t* p, size_t plen, size_t at) {
  const size_t lastStart = n - plen, lastBlock = n - kLanes;
  const ByteTest first = TestFor(p[0]), second = plen > 1 ? TestFor(p[1]) : ByteTest{0xFFu, 0xFFu};
  const Lanes key0 = Splat(first.key), key1 = Splat(second.key);
  const Lanes or0 = Splat(first.orMask), or1 = Splat(second.orMask);
  auto hitsAt = [&](size_t q) {
    const Lanes a = Load(t + q), b = Load(t + q + 1);
    return LaneMask(((a | or0) == key0) & ((b | or1) == key1));
  };
  // 1: found at *found; 0: not in this block; -1: not in the text.
  auto firstMatch = [&](size_t q, uint32_t hits, int* found) {
    for (; hits; hits &= hits - 1) {
      const size_t pos = q + static_cast<size_t>(std::countr_zero(hits));
      if (pos > lastStart) return -1;
      if (plen <= 2 || SameRunNoCase(t + pos + 2, p + 2, plen - 2)) {
        *found = static_cast<int>(pos);
        return 1;
      }
    }
    return 0;
  };
  const size_t limit = lastStart < lastBlock ? lastStart : lastBlock;
  size_t pos = at;
  int found = -1;
  for (; pos <= limit; pos += kLanes)
    if (const uint32_t hits = hitsAt(pos))
      if (firstMatch(pos, hits, &found)) return found;
  if (pos > lastStart) return -1;
  // The positions left (fewer than 16) in the last block; the ones before
  // pos were tested already.
  firstMatch(lastBlock, hitsAt(lastBlock) & (~0u << (pos - lastBlock)), &found);
  return found;
}

}  // namespace

int FindBytes(const char* text, size_t n, const char* pattern, size_t plen, int start) {
  size_t at;
  int result;
  if (DecidedByArguments(n, plen, start, &at, &result)) return result;
  const char* from = text + at;
  const char* last = text + (n - plen);  // the last place the pattern fits
  const char first = pattern[0];
  const size_t rest = plen - 1;
  for (;;) {
    const auto* hit = static_cast<const char*>(std::memchr(from, first, static_cast<size_t>(last - from) + 1));
    if (!hit) return -1;
    if (SameBytes(hit + 1, pattern + 1, rest)) return static_cast<int>(hit - text);
    if (hit == last) return -1;
    from = hit + 1;
  }
}

int FindBytesNoCase(const char* text, size_t n, const char* pattern, size_t plen, int start) {
  size_t at;
  int result;
  if (DecidedByArguments(n, plen, start, &at, &result)) return result;
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  const auto* p = reinterpret_cast<const uint8_t*>(pattern);
  return n < kLanes ? SearchShortNoCase(t, n, p, plen, at) : SearchBlocksNoCase(t, n, p, plen, at);
}

int FindBytesPlain(const char* text, size_t n, const char* pattern, size_t plen, int start, bool noCase) {
  size_t at;
  int result;
  if (DecidedByArguments(n, plen, start, &at, &result)) return result;
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  const auto* p = reinterpret_cast<const uint8_t*>(pattern);
  for (size_t pos = at; pos + plen <= n; ++pos) {
    size_t k = 0;
    if (noCase)
      while (k < plen && kFoldUpper[t[pos + k]] == kFoldUpper[p[k]]) ++k;
    else
      while (k < plen && t[pos + k] == p[k]) ++k;
    if (k == plen) return static_cast<int>(pos);
  }
  return -1;
}
