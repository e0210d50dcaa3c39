#include "foundation/text/string.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "foundation/text/byte_search.h"
#include "platform/simd.h"

namespace {

// The shared empty block: count 1 that is never released, capacity 0, 8-bit,
// empty text. Constant-initialised so that strings built by static
// initialisers in other files can use it before main.
struct EmptyBlockStorage {
  StringBlock header;
  char16_t terminator;
};
constinit EmptyBlockStorage g_emptyBlock{{{1}, 0, 0, 0, 0}, 0};
static_assert(sizeof(StringBlock) % alignof(char16_t) == 0);
static_assert(offsetof(EmptyBlockStorage, terminator) == sizeof(StringBlock));

inline StringBlock* EmptyBlock() { return &g_emptyBlock.header; }

inline void AddRef(StringBlock* b) { b->refs.fetch_add(1, std::memory_order_relaxed); }

inline void ReleaseBlock(StringBlock* b) {
  // The empty block's first count is never released, so it never reaches 0;
  // the address test keeps any path to free() away from the static block.
  if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1 && b != EmptyBlock()) {
    b->~StringBlock();
    std::free(b);
  }
}

inline bool IsPrivate(const StringBlock* b) { return b->refs.load(std::memory_order_acquire) == 1; }

// A new block of capacity `chars` whose memory holds `room` characters (at
// least `chars`), with its count at 1, the empty text and a terminator at
// index `chars`. The characters between are not initialised.
StringBlock* NewBlock(size_t chars, bool wide, size_t room = 0) {
  room = std::max(room, chars);
  if (room > (UINT32_MAX - 1) / 2) throw std::bad_alloc();
  size_t bytes = sizeof(StringBlock) + (room + 1) * (wide ? 2 : 1);
  void* memory = std::malloc(bytes);
  if (!memory) throw std::bad_alloc();
  uint32_t capacity = static_cast<uint32_t>(wide ? 2 * chars + 1 : chars);
  StringBlock* b = new (memory)
      StringBlock{{1}, capacity, 0, static_cast<uint32_t>(room), static_cast<uint8_t>(wide ? 1 : 0)};
  if (wide) {
    b->Wide()[0] = 0;
    b->Wide()[chars] = 0;
  } else {
    b->Bytes()[0] = 0;
    b->Bytes()[chars] = 0;
  }
  return b;
}

inline unsigned BlockChar(const StringBlock* b, size_t i) {
  return b->wide ? b->Wide()[i] : static_cast<unsigned char>(b->Bytes()[i]);
}

inline void PutChar(StringBlock* b, size_t i, unsigned ch) {
  if (b->wide)
    b->Wide()[i] = static_cast<char16_t>(ch);
  else
    b->Bytes()[i] = static_cast<char>(ch);
}

// Ends the text after n characters (none of them zero).
inline void SetEnd(StringBlock* b, size_t n) {
  PutChar(b, n, 0);
  b->length = static_cast<uint32_t>(n);
}

// The characters before the first zero among the first n.
inline size_t MeasureBlock(const StringBlock* b, size_t n) {
  size_t i = 0;
  while (i < n && BlockChar(b, i) != 0) ++i;
  return i;
}

// Whether `text` points into the block's memory (which a new block would
// free).
inline bool PointsInto(const StringBlock* b, const void* text) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(text), lo = reinterpret_cast<uintptr_t>(b->Bytes());
  return p >= lo && p <= lo + (static_cast<uintptr_t>(b->room) + 1) * (b->wide ? 2 : 1);
}

// Length of text, looking at most at n characters.
inline size_t BoundedLength(const char* text, size_t n) {
  size_t i = 0;
  while (i < n && text[i]) ++i;
  return i;
}

inline unsigned FoldUpper(unsigned c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// A read-only view of 8-bit or 16-bit text.
struct View {
  const void* p;
  bool wide;
  unsigned operator[](size_t i) const {
    return wide ? static_cast<const char16_t*>(p)[i] : static_cast<const unsigned char*>(p)[i];
  }
  const char* Narrow() const { return static_cast<const char*>(p); }
  bool Empty() const { return (*this)[0] == 0; }
};

inline View ViewOf(const StringBlock* b) { return {b->Bytes(), b->wide != 0}; }
inline View ViewOfText(const char* text) { return {text ? text : "", false}; }

enum class CaseRule { Exact, NoCase, NoCaseUpperDiff };

// Shared by every compare: the empty rules first, then unsigned bytes with a
// -1/0/1 result for two 8-bit texts, else the difference of the first unequal
// characters. NoCase folds A-Z to a-z for two 8-bit texts and a-z to A-Z
// otherwise; NoCaseUpperDiff always folds to upper case and gives the
// difference.
int CompareViews(View a, View b, size_t n, CaseRule rule) {
  if (a.Empty()) return b.Empty() ? 0 : -1;
  if (b.Empty()) return 1;
  if (!a.wide && !b.wide && rule != CaseRule::NoCaseUpperDiff) {
    int r = rule == CaseRule::NoCase ? CompareTextNoCaseN(a.Narrow(), b.Narrow(), n)
            : n == SIZE_MAX          ? std::strcmp(a.Narrow(), b.Narrow())
                                     : std::strncmp(a.Narrow(), b.Narrow(), n);
    return (r > 0) - (r < 0);
  }
  bool fold = rule != CaseRule::Exact;
  for (size_t i = 0; i < n; ++i) {
    unsigned ca = a[i], cb = b[i];
    if (fold) {
      ca = FoldUpper(ca);
      cb = FoldUpper(cb);
    }
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    if (ca == 0) return 0;
  }
  return 0;
}

// Whether `pattern` (of length plen) matches text at `pos`.
inline bool MatchesAt(View text, size_t pos, View pattern, size_t plen, bool noCase) {
  for (size_t i = 0; i < plen; ++i) {
    unsigned ca = text[pos + i], cb = pattern[i];
    if (noCase) {
      ca = FoldUpper(ca);
      cb = FoldUpper(cb);
    }
    if (ca != cb) return false;  // also stops at the text's terminator
  }
  return true;
}

// Sixteen bytes as lanes of 8-bit or 16-bit characters.
template <size_t Bytes>
struct SixteenBytesOf;
template <>
struct SixteenBytesOf<1> {
  using Lane = uint8_t;
  using Lanes = uint8_t __attribute__((vector_size(16)));
};
template <>
struct SixteenBytesOf<2> {
  using Lane = uint16_t;
  using Lanes = uint16_t __attribute__((vector_size(16)));
};
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words16 = uint64_t __attribute__((vector_size(16)));

// Bit i set when byte i of a lane compare's result is 0xFF (every byte is
// 0 or 0xFF).
inline uint32_t ByteMask(Bytes16 v) {
#if PLATFORM_HAS_SSE2
  return static_cast<uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(v)));
#else
  // Each byte's low bit gathered into the top byte by one multiply.
  const auto w = std::bit_cast<Words16>(v);
  constexpr uint64_t kLowBits = 0x0101010101010101ull, kGather = 0x0102040810204080ull;
  return static_cast<uint32_t>(((w[0] & kLowBits) * kGather) >> 56 | (((w[1] & kLowBits) * kGather) >> 56) << 8);
#endif
}

// One character of the pattern as the block scan looks for it: a lane
// matches when (lane | orMask) == key. With orMask 0x20 (NoCase, an ASCII
// letter) the letter's two cases both become its lower case.
template <typename T>
struct LaneTest {
  using Lanes = typename SixteenBytesOf<sizeof(T)>::Lanes;
  using Lane = typename SixteenBytesOf<sizeof(T)>::Lane;
  static constexpr size_t kLanes = 32 / sizeof(T);  // per block of two vectors
  Lanes orMask, key;
  LaneTest(unsigned orBits, unsigned keyValue)
      : orMask(Lanes{} + static_cast<Lane>(orBits)), key(Lanes{} + static_cast<Lane>(keyValue)) {}
  // Bit i set when character i of the 32 bytes at p matches.
  uint32_t Match(const T* p) const {
    Lanes low, high;
    std::memcpy(&low, p, 16);
    std::memcpy(&high, p + kLanes / 2, 16);
    const auto a = std::bit_cast<Bytes16>((low | orMask) == key);
    const auto b = std::bit_cast<Bytes16>((high | orMask) == key);
    if constexpr (sizeof(T) == 1) {
      return ByteMask(a) | ByteMask(b) << 16;
    } else {
#if PLATFORM_HAS_SSE2
      // Each 16-bit lane (0 or all ones) narrowed to one byte, one mask.
      return ByteMask(std::bit_cast<Bytes16>(_mm_packs_epi16(std::bit_cast<__m128i>(a), std::bit_cast<__m128i>(b))));
#else
      uint32_t mask = 0;
      const uint32_t bytes = ByteMask(a) | ByteMask(b) << 16;
      for (uint32_t lane = 0; lane < 16; ++lane) mask |= (bytes >> (2 * lane) & 1u) << lane;
      return mask;
#endif
    }
  }
};

// The candidate test of one pattern character: (c | orMask) == key.
template <bool NoCase>
void TestOf(unsigned c, unsigned* orMask, unsigned* key) {
  *orMask = NoCase && (c | 0x20u) - 'a' < 26u ? 0x20u : 0u;
  *key = c | *orMask;
}

// The search of Find and FindNoCase over characters of either width. The
// text is scanned 32 bytes at a time for positions whose first two
// characters are the pattern's (GCC/Clang vector types: four compares per
// block), and only those positions are compared further. (Two 8-bit texts
// take the searches of byte_search.h instead.) NoCase takes ASCII letters
// as one another's case; a pattern character of 256 or more never equals a
// character of 8-bit text. Nothing before the text or past its terminator
// is read: the last block is placed to end at the terminator.
template <bool NoCase, typename T, typename P>
[[gnu::noinline]] int SearchChars(const T* text, size_t len, const P* pattern, size_t plen, size_t start) {
  const size_t lastStart = len - plen;  // the caller checked plen <= len - start
  unsigned orFirst, keyFirst, orSecond = 0, keySecond = 0;
  TestOf<NoCase>(pattern[0], &orFirst, &keyFirst);
  if (plen > 1) TestOf<NoCase>(pattern[1], &orSecond, &keySecond);
  if (sizeof(T) == 1 && (keyFirst > 0xFF || keySecond > 0xFF)) return -1;
  auto restMatches = [&](size_t pos, size_t from) {
    for (size_t k = from; k < plen; ++k) {
      const unsigned a = text[pos + k], b = pattern[k];
      if (a == b) continue;
      // Unequal characters are equal without case when they are the two
      // cases of one ASCII letter (FoldUpper's rule).
      if (!NoCase || (a ^ b) != 0x20u || (a | 0x20u) - 'a' >= 26u) return false;
    }
    return true;
  };

  using Test = LaneTest<T>;
  constexpr size_t kLanes = Test::kLanes;
  // The second character's lanes start one character on, so a block at
  // `at` reads characters at .. at + kLanes: len + 1 are readable (the text
  // and its terminator).
  const size_t span = plen > 1 ? kLanes + 1 : kLanes;
  if (len + 1 < span) {
    for (size_t pos = start; pos <= lastStart; ++pos)
      if (restMatches(pos, 0)) return static_cast<int>(pos);
    return -1;
  }
  const Test first(orFirst, keyFirst), second(orSecond, keySecond);
  for (size_t pos = start; pos <= lastStart;) {
    const size_t at = pos + span <= len + 1 ? pos : len + 1 - span;
    uint64_t hits = first.Match(text + at);
    if (plen > 1) hits &= second.Match(text + at + 1);
    // Lanes before pos were looked at already; lanes past lastStart cannot
    // start the pattern.
    hits &= ~0ull << (pos - at);
    if (lastStart - at < kLanes) hits &= (2ull << (lastStart - at)) - 1;
    for (; hits; hits &= hits - 1) {
      const size_t lane = static_cast<size_t>(__builtin_ctzll(hits));
      if (restMatches(at + lane, 2)) return static_cast<int>(at + lane);
    }
    pos = at + kLanes;
  }
  return -1;
}

template <bool NoCase>
int SearchView(View text, size_t len, View pattern, size_t plen, size_t start) {
  const auto* narrowText = static_cast<const unsigned char*>(text.p);
  const auto* narrowPattern = static_cast<const unsigned char*>(pattern.p);
  const auto* wideText = static_cast<const char16_t*>(text.p);
  const auto* widePattern = static_cast<const char16_t*>(pattern.p);
  // Two 8-bit texts never come here (FindInView).
  if (!text.wide) return SearchChars<NoCase>(narrowText, len, widePattern, plen, start);
  return pattern.wide ? SearchChars<NoCase>(wideText, len, widePattern, plen, start)
                      : SearchChars<NoCase>(wideText, len, narrowPattern, plen, start);
}

// A 16-bit text with case: the C library's byte search finds one byte of
// the first character (its low byte, or its high byte when the low one is
// 0, which every ASCII character's high byte would match); hits in the
// other byte of a character are passed over, the rest compared further.
template <typename P>
[[gnu::noinline]] int FindWideChars(const char16_t* text, size_t n, const P* pattern, size_t plen, size_t at) {
  const unsigned first = pattern[0];
  const size_t side = (first & 0xFFu) ? 0 : 1;  // which byte of a character is searched
  const int byte = static_cast<int>(side ? first >> 8 : first & 0xFFu);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if constexpr (std::endian::native == std::endian::big) return SearchChars<false>(text, n, pattern, plen, at);
  const size_t lastStart = n - plen;
  const unsigned char* from = bytes + 2 * at + side;
  const unsigned char* end = bytes + 2 * lastStart + side + 1;  // past the last byte that may start a match
  while (from < end) {
    const auto* hit = static_cast<const unsigned char*>(std::memchr(from, byte, static_cast<size_t>(end - from)));
    if (!hit) break;
    const size_t offset = static_cast<size_t>(hit - bytes);
    if ((offset & 1u) == side) {
      const size_t pos = offset >> 1;
      size_t k = 0;
      while (k < plen && text[pos + k] == pattern[k]) ++k;
      if (k == plen) return static_cast<int>(pos);
    }
    from = hit + 1;
  }
  return -1;
}

// text of len characters, pattern of plen.
inline int FindInView(View text, int len, View pattern, size_t plen, int start, bool noCase) {
  if (!text.wide && !pattern.wide)
    return noCase ? FindBytesNoCase(text.Narrow(), static_cast<size_t>(len), pattern.Narrow(), plen, start)
                  : FindBytes(text.Narrow(), static_cast<size_t>(len), pattern.Narrow(), plen, start);
  if (start < 0) start = 0;
  if (start >= len) return -1;
  if (plen == 0) return start;
  const auto at = static_cast<size_t>(start), n = static_cast<size_t>(len);
  if (plen > n || at > n - plen) return -1;
  if (!noCase && text.wide) {
    const auto* chars = static_cast<const char16_t*>(text.p);
    return pattern.wide ? FindWideChars(chars, n, static_cast<const char16_t*>(pattern.p), plen, at)
                        : FindWideChars(chars, n, static_cast<const unsigned char*>(pattern.p), plen, at);
  }
  return noCase ? SearchView<true>(text, n, pattern, plen, at) : SearchView<false>(text, n, pattern, plen, at);
}

inline size_t ViewLength(View v) {
  size_t n = 0;
  while (v[n]) ++n;
  return n;
}

inline int ClampInt(size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

constexpr char kUnicodeHexMarker[] = "UNICODE-HEX<";
constexpr int kUnicodeHexMarkerLength = sizeof(kUnicodeHexMarker) - 1;

}  // namespace

// ---- Construction, assignment, release ------------------------------------

CString::CString() : m_block(EmptyBlock()) { AddRef(m_block); }

CString::CString(const CString& other) noexcept : m_block(other.m_block) { AddRef(m_block); }

CString::CString(CString&& other) noexcept : m_block(other.m_block) {
  other.m_block = EmptyBlock();
  AddRef(other.m_block);
}

CString::CString(const char* text) {
  if (!text) {
    m_block = EmptyBlock();
    AddRef(m_block);
    return;
  }
  size_t len = std::strlen(text);
  m_block = NewBlock(len, false);
  std::memcpy(m_block->Bytes(), text, len);
  SetEnd(m_block, len);
}

CString::CString(const char* text, int n) {
  size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  m_block = NewBlock(count, false);
  // Copying stops at a zero character; the rest of the block is zero.
  size_t copied = text ? BoundedLength(text, count) : 0;
  std::memcpy(m_block->Bytes(), text ? text : "", copied);
  std::memset(m_block->Bytes() + copied, 0, count - copied);
  m_block->length = static_cast<uint32_t>(copied);
}

CString::CString(const char16_t* text) {
  if (!text) {
    m_block = EmptyBlock();
    AddRef(m_block);
    return;
  }
  size_t len = WideLength(text);
  m_block = NewBlock(len, true);
  std::memcpy(m_block->Wide(), text, len * 2);
  SetEnd(m_block, len);
}

CString::CString(char16_t ch, int count) {
  if (count <= 0) {
    m_block = EmptyBlock();
    AddRef(m_block);
    return;
  }
  m_block = NewBlock(static_cast<size_t>(count), ch >= 256);
  for (int i = 0; i < count; ++i) PutChar(m_block, i, ch);
  m_block->length = ch != 0 ? static_cast<uint32_t>(count) : 0;
}

CString::~CString() {
  ReleaseBlock(m_block);
  m_block = nullptr;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    StringBlock* taken = other.m_block;
    other.m_block = EmptyBlock();
    AddRef(other.m_block);
    SetBlock(taken);
  }
  return *this;
}

void CString::Release() { ReleaseBlock(m_block); }

void CString::SetBlock(StringBlock* block) {
  StringBlock* old = m_block;
  m_block = block;
  ReleaseBlock(old);
}

CString& CString::Assign(const CString& other) {
  if (m_block != other.m_block) {
    AddRef(other.m_block);
    SetBlock(other.m_block);
  }
  return *this;
}

void CString::AssignText(const char* text) {
  if (!text || !*text) {
    Empty();
    return;
  }
  AssignChars(text, ClampInt(std::strlen(text)));
}

void CString::AssignChars(const char* text, int n) {
  if (!text || n <= 0) {
    Empty();
    return;
  }
  size_t count = BoundedLength(text, static_cast<size_t>(n));
  if (IsPrivate(m_block) && !m_block->wide && m_block->capacity >= static_cast<uint32_t>(n)) {
    std::memmove(m_block->Bytes(), text, count);  // text may lie in this block
    SetEnd(m_block, count);
    return;
  }
  StringBlock* b = NewBlock(static_cast<size_t>(n), false);
  std::memcpy(b->Bytes(), text, count);
  SetEnd(b, count);
  SetBlock(b);
}

void CString::AssignLeft(const CString& other, int n) { *this = other.Mid(0, n); }

void CString::AssignWide(const char16_t* text) {
  if (!text) {
    Empty();
    return;
  }
  AssignWideChars(text, ClampInt(WideLength(text)));
}

void CString::AssignWideChars(const char16_t* text, int n) {
  if (!text) {
    Empty();
    return;
  }
  size_t cap = n > 0 ? static_cast<size_t>(n) : 0;
  size_t count = 0;
  while (count < cap && text[count]) ++count;
  StringBlock* b = NewBlock(cap, true);
  std::memcpy(b->Wide(), text, count * 2);
  SetEnd(b, count);
  SetBlock(b);
}

void CString::Empty() {
  AddRef(EmptyBlock());
  SetBlock(EmptyBlock());
}

void CString::Clear() {
  if (IsPrivate(m_block))
    SetEnd(m_block, 0);
  else
    Empty();
}

void CString::ResetToEmpty() {
  if (m_block && m_block != EmptyBlock()) Empty();
}

// ---- Length and direct access ---------------------------------------------

char16_t CString::GetAt(int i) const {
  if (i < 0 || static_cast<uint32_t>(i) >= m_block->length) return 0;
  return static_cast<char16_t>(BlockChar(m_block, static_cast<size_t>(i)));
}

char16_t CString::GetAtUnchecked(int i) const { return IsEmpty() ? 0 : CharAt(i); }

void CString::SetAt(int i, char16_t ch) {
  int cap = static_cast<int>(m_block->CharCapacity());
  if (ch >= 256 && !IsWide()) Widen(std::max(cap, GetLength()), GetLength());
  MakeWritable(static_cast<int>(m_block->CharCapacity()));
  PutChar(m_block, static_cast<size_t>(i), ch);
  // The text now ends at the first zero: a zero inside cuts it, a character
  // over the terminator joins it to what follows.
  const auto at = static_cast<uint32_t>(i);
  if (ch == 0 && at < m_block->length) {
    m_block->length = at;
  } else if (ch != 0 && at == m_block->length) {
    m_block->length = static_cast<uint32_t>(MeasureBlock(m_block, m_block->CharCapacity() + 1));
  }
}

void CString::Reserve(int n) {
  if (static_cast<int64_t>(m_block->CharCapacity()) < n) MakeWritable(n);
}

int CString::GetFreeCapacity() const { return static_cast<int>(m_block->CharCapacity()) - GetLength(); }

char* CString::GetBuffer(int n) {
  MakeWritable(std::max(n, static_cast<int>(m_block->CharCapacity())));
  return m_block->Bytes();
}

char* CString::GetBufferNoCopy(int n) {
  int cap = static_cast<int>(m_block->CharCapacity());
  if (IsPrivate(m_block) && n <= cap) return m_block->Bytes();
  StringBlock* b = NewBlock(static_cast<size_t>(std::max(n, cap)), m_block->wide != 0);
  SetBlock(b);
  return m_block->Bytes();
}

void CString::ReleaseBuffer(int len) {
  int cap = static_cast<int>(m_block->CharCapacity());
  MakeWritable(cap);
  // What was written through the pointer ends at its first zero, and at
  // `len` (or the capacity) at the latest.
  const size_t end = static_cast<size_t>(len < 0 ? cap : std::min(len, cap));
  SetEnd(m_block, MeasureBlock(m_block, end));
}

void CString::MakeWritable(int n) {
  size_t want = n > 0 ? static_cast<size_t>(n) : 0;
  if (IsPrivate(m_block) && m_block->CharCapacity() >= want) return;
  bool wide = m_block->wide != 0;
  StringBlock* b = NewBlock(want, wide);
  size_t count = std::min(static_cast<size_t>(GetLength()), want);
  std::memcpy(b->Bytes(), m_block->Bytes(), count * (wide ? 2 : 1));
  SetEnd(b, count);
  SetBlock(b);
}

void CString::Grow(int n) {
  const size_t want = n > 0 ? static_cast<size_t>(n) : 0;
  const bool isPrivate = IsPrivate(m_block);
  if (isPrivate && m_block->CharCapacity() >= want) return;
  const bool wide = m_block->wide != 0;
  if (isPrivate && m_block->room >= want) {
    // The capacity grows into the room the memory already has.
    m_block->capacity = static_cast<uint32_t>(wide ? 2 * want + 1 : want);
    PutChar(m_block, want, 0);
    return;
  }
  // Room for appends to come: twice the text, 16 characters at least.
  const size_t length = static_cast<size_t>(GetLength());
  StringBlock* b = NewBlock(want, wide, std::max<size_t>(2 * length, 16));
  const size_t count = std::min(length, want);
  std::memcpy(b->Bytes(), m_block->Bytes(), count * (wide ? 2 : 1));
  SetEnd(b, count);
  SetBlock(b);
}

void CString::Widen(int capacity, int copyCount) {
  StringBlock* b = NewBlock(static_cast<size_t>(capacity), true);
  for (int i = 0; i < copyCount; ++i) b->Wide()[i] = static_cast<unsigned char>(m_block->Bytes()[i]);
  SetEnd(b, static_cast<size_t>(copyCount));
  SetBlock(b);
}

// ---- Appending, inserting, removing ---------------------------------------

void CString::AppendN(const CString& other, int n) {
  if (n <= 0) return;
  n = std::min(n, other.GetLength());
  if (n == 0) return;
  if (IsEmpty()) {
    AssignLeft(other, n);
    return;
  }
  if (other.IsWide() && !IsWide()) MakeWide();
  int len = GetLength();
  Grow(len + n);
  // `other` may be this string; its block is read only below index n <= len.
  const StringBlock* source = other.m_block;
  if (IsWide()) {
    char16_t* out = m_block->Wide() + len;
    for (int i = 0; i < n; ++i) out[i] = static_cast<char16_t>(BlockChar(source, i));
  } else {
    std::memcpy(m_block->Bytes() + len, source->Bytes(), static_cast<size_t>(n));
  }
  SetEnd(m_block, static_cast<size_t>(len + n));
}

CString& CString::Append(const CString& other) {
  AppendN(other, other.GetLength());
  return *this;
}

void CString::AppendChars(const char* text, int n) {
  if (n <= 0) return;
  if (IsEmpty()) {
    AssignChars(text, n);  // 8-bit, in place when the block allows it
    return;
  }
  if (!text) return;
  size_t count = BoundedLength(text, static_cast<size_t>(n));
  if (count == 0) return;
  if (PointsInto(m_block, text)) {
    // The text lies in this block, which growing may free.
    CString copy(text, static_cast<int>(count));
    AppendChars(copy.GetText(), static_cast<int>(count));
    return;
  }
  int len = GetLength();
  Grow(len + static_cast<int>(count));
  if (IsWide()) {
    char16_t* out = m_block->Wide() + len;
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(text[i]);
  } else {
    std::memcpy(m_block->Bytes() + len, text, count);
  }
  SetEnd(m_block, len + count);
}

CString& CString::AppendText(const char* text) {
  if (text) AppendChars(text, ClampInt(std::strlen(text)));
  return *this;
}

void CString::AppendCharSlow(char ch) {
  if (ch != 0 && IsEmpty() && !(IsPrivate(m_block) && !m_block->wide && m_block->capacity >= 1)) {
    // The first character of a text built by appends: a block of capacity
    // 1, as AssignChars makes it, with room for the appends to come.
    StringBlock* b = NewBlock(1, false, 16);
    b->Bytes()[0] = ch;
    SetEnd(b, 1);
    SetBlock(b);
    return;
  }
  AppendChars(&ch, 1);
}

void CString::AppendRepeated(char16_t ch, int n) {
  if (n <= 0) return;
  if (ch >= 256 && !IsWide()) MakeWide();
  int len = GetLength();
  Grow(len + n);
  for (int i = 0; i < n; ++i) PutChar(m_block, static_cast<size_t>(len + i), ch);
  PutChar(m_block, static_cast<size_t>(len + n), 0);
  m_block->length = ch != 0 ? static_cast<uint32_t>(len + n) : static_cast<uint32_t>(len);
}

void CString::AppendSeparated(const char* separator, const CString& other) {
  CString keep(other);  // `other` may be this string
  if (separator && IsNotEmpty() && keep.IsNotEmpty()) AppendText(separator);
  Append(keep);
}

void CString::AppendSeparatedText(const char* separator, const char* text) {
  CString keep(text);  // `text` may lie in this string's block
  AppendSeparated(separator, keep);
}

void CString::InsertChar(int index, char16_t ch) {
  CString result = Left(index);
  result.AppendRepeated(ch, 1);
  result.Append(MidFrom(index));
  *this = std::move(result);
}

void CString::Delete(int index, int n) {
  if (n <= 0) return;
  CString result = Left(index);
  result.Append(MidFrom(static_cast<int>(std::min<int64_t>(int64_t{index} + n, INT_MAX))));
  *this = std::move(result);
}

void CString::ReplaceRange(int index, int n, const CString& replacement) {
  CString result = Left(index);
  result.Append(replacement);
  result.Append(MidFrom(static_cast<int>(std::min<int64_t>(int64_t{index} + std::max(n, 0), INT_MAX))));
  *this = std::move(result);
}

// ---- Searching and replacing ----------------------------------------------

int CString::FindChar(char16_t ch, int start, bool forward) const {
  int len = GetLength();
  if (start < 0 || start >= len) return -1;
  if (!IsWide() && ch >= 256) return -1;
  if (forward) {
    for (int i = start; i < len; ++i)
      if (BlockChar(m_block, i) == ch) return i;
  } else {
    for (int i = start; i >= 0; --i)
      if (BlockChar(m_block, i) == ch) return i;
  }
  return -1;
}

int CString::Find(const CString& pattern, int start) const {
  return FindInView(ViewOf(m_block), GetLength(), ViewOf(pattern.m_block), pattern.m_block->length, start, false);
}

int CString::FindText(const char* pattern, int start) const {
  return FindInView(ViewOf(m_block), GetLength(), ViewOfText(pattern), pattern ? std::strlen(pattern) : 0, start,
                    false);
}

int CString::FindNoCase(const CString& pattern, int start) const {
  return FindInView(ViewOf(m_block), GetLength(), ViewOf(pattern.m_block), pattern.m_block->length, start, true);
}

int CString::FindNoCaseText(const char* pattern, int start) const {
  return FindInView(ViewOf(m_block), GetLength(), ViewOfText(pattern), pattern ? std::strlen(pattern) : 0, start,
                    true);
}

int CString::CountLines(int start) const {
  int lines = 1;
  int len = GetLength();
  for (int i = std::max(start, 0); i < len; ++i)
    if (BlockChar(m_block, i) == '\n') ++lines;
  return lines;
}

bool CString::ReplaceFirst(const char* pattern, const CString& replacement, int start) {
  return ReplaceFirstString(CString(pattern), replacement, start);
}

bool CString::ReplaceFirstText(const char* pattern, const char* replacement, int start) {
  return ReplaceFirstString(CString(pattern), CString(replacement), start);
}

bool CString::ReplaceFirstString(const CString& pattern, const CString& replacement, int start) {
  int pos = Find(pattern, start);
  if (pos < 0) return false;
  ReplaceRange(pos, pattern.GetLength(), replacement);
  return true;
}

int CString::ReplaceAll(const char* pattern, const CString& replacement, int start) {
  return ReplaceAllString(CString(pattern), replacement, start);
}

int CString::ReplaceAllString(const CString& pattern, const CString& replacement, int start) {
  // Either argument may be this string; hold their current texts.
  CString find(pattern), with(replacement);
  int findLength = find.GetLength(), withLength = with.GetLength();
  // An empty pattern would be "found" at every position forever.
  if (findLength == 0) return 0;
  int count = 0;
  for (int pos = Find(find, start); pos >= 0; pos = Find(find, pos + withLength)) {
    ReplaceRange(pos, findLength, with);
    ++count;
  }
  return count;
}

// ---- Comparing ------------------------------------------------------------

int CString::Compare(const CString& other) const {
  return CompareViews(ViewOf(m_block), ViewOf(other.m_block), SIZE_MAX, CaseRule::Exact);
}
int CString::CompareText(const char* text) const {
  return CompareViews(ViewOf(m_block), ViewOfText(text), SIZE_MAX, CaseRule::Exact);
}
int CString::CompareNoCase(const CString& other) const {
  return CompareViews(ViewOf(m_block), ViewOf(other.m_block), SIZE_MAX, CaseRule::NoCase);
}
int CString::CompareNoCaseText(const char* text) const {
  return CompareViews(ViewOf(m_block), ViewOfText(text), SIZE_MAX, CaseRule::NoCase);
}
int CString::CompareN(const CString& other, int n) const {
  if (n <= 0) return 0;
  return CompareViews(ViewOf(m_block), ViewOf(other.m_block), static_cast<size_t>(n), CaseRule::Exact);
}
int CString::CompareNText(const char* text, int n) const {
  if (n <= 0) return 0;
  return CompareViews(ViewOf(m_block), ViewOfText(text), static_cast<size_t>(n), CaseRule::Exact);
}
int CString::CompareNoCaseN(const CString& other, int n) const {
  if (n <= 0) return 0;
  return CompareViews(ViewOf(m_block), ViewOf(other.m_block), static_cast<size_t>(n), CaseRule::NoCaseUpperDiff);
}
int CString::CompareNoCaseNText(const char* text, int n) const {
  if (n <= 0) return 0;
  return CompareViews(ViewOf(m_block), ViewOfText(text), static_cast<size_t>(n), CaseRule::NoCaseUpperDiff);
}

// ---- Substrings -----------------------------------------------------------

CString CString::Mid(int start, int count) const {
  int len = GetLength();
  if (start < 0) start = 0;
  if (start > len) return CString();
  if (start == 0 && count == len) return *this;
  count = std::min(count, len - start);
  if (count <= 0) return CString();
  bool wide = IsWide();
  StringBlock* b = NewBlock(static_cast<size_t>(count), wide);
  size_t unit = wide ? 2 : 1;
  std::memcpy(b->Bytes(), m_block->Bytes() + start * unit, count * unit);
  SetEnd(b, static_cast<size_t>(count));
  return CString(b);
}

CString CString::MidFrom(int start) const {
  if (start <= 0) return *this;
  int len = GetLength();
  if (start >= len) return CString();
  return Mid(start, len - start);
}

CString CString::Right(int n) const {
  int len = GetLength();
  n = std::min(n, len);
  if (n == len) return *this;
  if (n <= 0) return CString();
  return Mid(len - n, n);
}

// ---- In-place edits -------------------------------------------------------

void CString::MakeUpper() {
  if (IsEmpty()) return;
  MakeWritable(static_cast<int>(m_block->CharCapacity()));
  if (!IsWide()) {
    UpperCaseText(m_block->Bytes());
    return;
  }
  for (char16_t* p = m_block->Wide(); *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char16_t>(*p - ('a' - 'A'));
}

void CString::MakeLower() {
  if (IsEmpty()) return;
  MakeWritable(static_cast<int>(m_block->CharCapacity()));
  if (!IsWide()) {
    LowerCaseText(m_block->Bytes());
    return;
  }
  for (char16_t* p = m_block->Wide(); *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char16_t>(*p + ('a' - 'A'));
}

void CString::ReplaceChar(char16_t a, char16_t b) {
  int first = a ? FindChar(a, 0, true) : -1;
  if (first < 0) return;
  if (b >= 256 && !IsWide()) MakeWide();
  MakeWritable(static_cast<int>(m_block->CharCapacity()));
  const int len = GetLength();
  for (int i = first; i < len; ++i)
    if (BlockChar(m_block, i) == a) PutChar(m_block, i, b);
  if (b == 0) m_block->length = static_cast<uint32_t>(first);  // the first one replaced ends the text
}

void CString::KeepOnlyChars(const char* set) {
  if (IsEmpty()) return;
  if (!set) set = "";
  MakeWritable(static_cast<int>(m_block->CharCapacity()));
  if (!IsWide()) {
    FilterChars(m_block->Bytes(), set);
    m_block->length = static_cast<uint32_t>(std::strlen(m_block->Bytes()));
    return;
  }
  char16_t* out = m_block->Wide();
  for (const char16_t* in = out; *in; ++in)
    if (*in < 256 && std::strchr(set, static_cast<char>(*in))) *out++ = *in;
  *out = 0;
  m_block->length = static_cast<uint32_t>(out - m_block->Wide());
}

void CString::TrimLeft() {
  int len = GetLength(), count = 0;
  while (count < len && IsBlankChar(static_cast<int>(BlockChar(m_block, count)))) ++count;
  if (count) *this = MidFrom(count);
}

void CString::TrimRight() {
  int len = GetLength(), end = len;
  while (end > 0 && IsBlankChar(static_cast<int>(BlockChar(m_block, end - 1)))) --end;
  if (end == len) return;
  MakeWritable(static_cast<int>(m_block->CharCapacity()));
  SetEnd(m_block, static_cast<size_t>(end));
}

bool CString::IsBlank() const {
  for (size_t i = 0;; ++i) {
    unsigned c = BlockChar(m_block, i);
    if (c == 0) return true;
    if (!IsBlankChar(static_cast<int>(c))) return false;
  }
}

bool CString::RemovePrefixNoCase(const CString& prefix) {
  View p = ViewOf(prefix.m_block);
  size_t plen = ViewLength(p);
  if (plen == 0) return true;
  if (!MatchesAt(ViewOf(m_block), 0, p, plen, true)) return false;
  *this = MidFrom(static_cast<int>(plen));
  return true;
}

bool CString::RemovePrefixNoCaseText(const char* prefix) {
  View p = ViewOfText(prefix);
  size_t plen = ViewLength(p);
  if (plen == 0) return true;
  if (!MatchesAt(ViewOf(m_block), 0, p, plen, true)) return false;
  *this = MidFrom(static_cast<int>(plen));
  return true;
}

bool CString::RemoveSuffixNoCase(const CString& suffix) {
  CString keep(suffix);  // `suffix` may be this string
  View s = ViewOf(keep.m_block);
  size_t slen = ViewLength(s), len = static_cast<size_t>(GetLength());
  if (slen == 0 || slen > len) return false;
  if (!MatchesAt(ViewOf(m_block), len - slen, s, slen, true)) return false;
  MakeWritable(static_cast<int>(m_block->CharCapacity()));
  SetEnd(m_block, len - slen);
  return true;
}

bool CString::RemoveSuffixNoCaseText(const char* suffix) {
  return RemoveSuffixNoCase(CString(suffix));
}

// ---- Width ----------------------------------------------------------------

void CString::MakeWide() {
  if (IsWide()) return;
  int len = GetLength();
  Widen(len, len);
}

void CString::MakeNarrow() {
  if (!IsWide()) return;
  int len = GetLength();
  StringBlock* b = NewBlock(static_cast<size_t>(len), false);
  const char16_t* in = m_block->Wide();
  for (int i = 0; i < len; ++i) b->Bytes()[i] = in[i] > 255 ? '*' : static_cast<char>(in[i]);
  SetEnd(b, static_cast<size_t>(len));
  SetBlock(b);
}

bool CString::IsAllEightBit() const {
  if (!IsWide()) return true;
  for (const char16_t* p = m_block->Wide(); *p; ++p)
    if (*p > 255) return false;
  return true;
}

void CString::EncodeUnicodeHex(CString& out) const {
  if (IsAllEightBit()) {
    CString copy(*this);
    copy.MakeNarrow();
    out = std::move(copy);
    return;
  }
  int len = GetLength();
  StringBlock* b = NewBlock(kUnicodeHexMarkerLength + 4 * static_cast<size_t>(len) + 1, false);
  char* p = b->Bytes();
  std::memcpy(p, kUnicodeHexMarker, kUnicodeHexMarkerLength);
  p += kUnicodeHexMarkerLength;
  for (const char16_t* c = m_block->Wide(); *c; ++c) {
    // Low byte first, whatever the machine's byte order.
    unsigned char bytes[2] = {static_cast<unsigned char>(*c & 0xFF), static_cast<unsigned char>(*c >> 8)};
    p = HexEncode(p, bytes, 2);
  }
  *p++ = '>';
  SetEnd(b, static_cast<size_t>(p - b->Bytes()));
  out = CString(b);
}

void CString::DecodeUnicodeHex() {
  if (IsWide()) return;
  for (;;) {
    int marker = FindText(kUnicodeHexMarker, 0);
    if (marker < 0) return;
    int digitsStart = marker + kUnicodeHexMarkerLength;
    int close = FindChar('>', digitsStart, true);
    if (close < 0) return;  // unterminated escape: the rest stays as it is
    int count = (close - digitsStart) / 4;
    std::vector<char16_t> chars(static_cast<size_t>(count) + 1, 0);
    for (int k = 0; k < count; ++k) {
      char digits[5];
      for (int d = 0; d < 4; ++d) digits[d] = static_cast<char>(BlockChar(m_block, digitsStart + 4 * k + d) & 0xFF);
      digits[4] = 0;
      unsigned char bytes[2];
      HexDecode(bytes, digits, 2);
      chars[k] = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    }
    CString decoded;
    decoded.AssignWideChars(chars.data(), count);
    CString result = Left(marker);
    result.Append(decoded);
    result.Append(MidFrom(close + 1));
    result.MakeWide();
    *this = std::move(result);
  }
}

// ---- Numbers --------------------------------------------------------------

int CString::ToInt() const {
  if (IsWide()) return WideToInt(m_block->Wide());
  // strtol gives a defined result on overflow; it is clamped to 32 bits.
  long value = std::strtol(m_block->Bytes(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double CString::ToFloat() const {
  if (IsWide()) return WideToFloat(m_block->Wide());
  return std::strtod(m_block->Bytes(), nullptr);
}

void CString::SetInt(int value, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  char digits[40];
  char* p = digits + sizeof digits;
  *--p = 0;
  bool negative = radix == 10 && value < 0;
  uint32_t v = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    *--p = "0123456789abcdefghijklmnopqrstuvwxyz"[v % static_cast<uint32_t>(radix)];
    v /= static_cast<uint32_t>(radix);
  } while (v);
  if (negative) *--p = '-';
  AssignText(p);
}

// ---- Paths ----------------------------------------------------------------

void CString::AppendPathChars(const char* text, int n) {
  if (!text) text = "";
  n = std::max(n, 0);
  if (n && PointsInto(m_block, text)) {
    CString copy(text, n);  // the text lies in this block
    AppendPathChars(copy.GetText(), n);
    return;
  }
  int len = GetLength();
  bool slash = len > 0 && CharAt(len - 1) != '/';
  Reserve(len + (slash ? 1 : 0) + n);
  if (slash) AppendChar('/');
  AppendChars(text, n);
}

void CString::AppendPath(const CString& part) {
  CString narrow(part);
  narrow.MakeNarrow();
  AppendPathChars(narrow.GetText(), narrow.GetLength());
}

void CString::AppendPathText(const char* part) {
  if (!part) part = "";
  AppendPathChars(part, ClampInt(std::strlen(part)));
}

namespace {
inline int TextLength(const char* text) { return text ? ClampInt(std::strlen(text)) : 0; }

// Index of the later of the last "/" and the last "\", or -1.
int LastSeparator(const char* path, int len) {
  for (int i = len - 1; i >= 0; --i)
    if (path[i] == '/' || path[i] == '\\') return i;
  return -1;
}
}  // namespace

void CString::SetPathSlow(const char* folder, const char* name) {
  CString result;
  result.Reserve(TextLength(folder) + 1 + TextLength(name));
  result.AppendText(folder);
  result.AppendPathText(name);
  *this = std::move(result);
}

void CString::SetPathWithExtension(const char* folder, const char* name, const char* extension) {
  CString result;
  result.Reserve(TextLength(folder) + 1 + TextLength(name) + TextLength(extension));
  result.AppendText(folder);
  result.AppendPathText(name);
  result.AppendText(extension);
  *this = std::move(result);
}

void CString::SetDerivedPath(const char* folder, const char* source, const char* suffix) {
  SetDerivedFolderPath(folder, source, nullptr, suffix);
}

void CString::SetDerivedFolderPath(const char* folder, const char* source, const char* part, const char* suffix) {
  if (!source) source = "";
  int sourceLength = TextLength(source);
  int separator = LastSeparator(source, sourceLength);
  int folderPart = std::max(separator, 0);
  const char* name = source + separator + 1;
  CString result;
  result.Reserve(TextLength(folder) + 1 + folderPart + 2 + TextLength(name) + (part ? 1 + TextLength(part) : 0) +
                 TextLength(suffix));
  result.AppendText(folder);
  result.AppendPathChars(source, folderPart);
  result.AppendPathChars("-", 1);
  result.AppendText(name);
  if (part) result.AppendPathText(part);
  result.AppendText(suffix);
  *this = std::move(result);
}

void CString::SplitPath(const CString& path, CString* folder, CString* name) {
  CString narrow(path);  // keeps the text alive while the outputs change
  narrow.MakeNarrow();
  SplitPathText(narrow.GetText(), folder, name);
}

void CString::SplitPathText(const char* path, CString* folder, CString* name) {
  if (!path) path = "";
  int separator = LastSeparator(path, TextLength(path));
  // Both parts are made before either output changes: `path` may lie in one.
  CString folderPart, namePart;
  if (separator > 0) folderPart.AssignChars(path, separator);
  namePart.AssignText(path + separator + 1);
  if (folder) *folder = std::move(folderPart);
  if (name) *name = std::move(namePart);
}
