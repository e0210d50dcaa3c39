/*
 * Implements a table-based generator whose whole state lives in the object, so a copy continues
 * the same sequence. Seed prepares the table and both indexes; the range functions then take their
 * words from NextWord, so call order decides who gets which number.
 */
#include "foundation/system/random.h"

#include "foundation/foundation_context.h"
#include "platform/clock/time.h"

CRandom& RandomGeneratorA() { return CFoundationContext::Current().m_System.randomA; }
CRandom& RandomGeneratorB() { return CFoundationContext::Current().m_System.randomB; }
CRandom& GetRandom() { return CFoundationContext::Current().m_System.random; }

CRandom::CRandom() { Seed(static_cast<int32_t>(platform::GetTickCount())); }

CRandom::CRandom(int32_t seed) { Seed(seed); }

void CRandom::Seed(int32_t seed) {
  m_Seed = seed;
  m_State = static_cast<uint32_t>(seed);
  m_FirstIndex = 0;
  m_SecondIndex = kTap;
  for (int i = kTableSize - 1; i >= 0; --i) {
    uint64_t v = static_cast<uint64_t>(m_State) * 1103515245u + 12345u;
    m_State = static_cast<uint32_t>(v);
    m_Table[i] = static_cast<uint32_t>(v >> 16);
  }
  // For k = 0 word 3 gets bit 31 set; for k = 1 word 10 loses bit 31 and gets bit 30; for k = 31
  // word 220 becomes exactly 1.
  for (int k = 0; k < 32; ++k) {
    uint32_t& word = m_Table[3 + 7 * k];
    word = (word & (0xFFFFFFFFu >> k)) | (0x80000000u >> k);
  }
}

uint32_t CRandom::NextWord() {
  uint32_t word = m_Table[m_FirstIndex] ^ m_Table[m_SecondIndex];
  m_Table[m_FirstIndex] = word;
  if (++m_FirstIndex == kTableSize) m_FirstIndex = 0;
  if (++m_SecondIndex == kTableSize) m_SecondIndex = 0;
  return word;
}

uint32_t CRandom::GetInt(uint32_t n) {
  if (n == 0) return 0;
  // With n = 6, the word 0x80000000 gives 3; the largest word gives 5.
  return static_cast<uint32_t>((static_cast<uint64_t>(n) * NextWord()) >> 32);
}

int32_t CRandom::GetIntInRange(int32_t a, int32_t b) {
  // 32-bit wrap-around arithmetic: a span of 0 is the whole 32-bit range.
  uint32_t span = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
  uint32_t word = NextWord();
  uint32_t offset = span ? static_cast<uint32_t>((static_cast<uint64_t>(span) * word) >> 32) : word;
  return static_cast<int32_t>(static_cast<uint32_t>(a) + offset);
}

float CRandom::GetFloatInRange(float a, float b) {
  const float kTwoToMinus32 = 1.0f / 4294967296.0f;
  // The conversion to float can round the largest words up to 2^32, so b itself can be returned.
  return a + (b - a) * static_cast<float>(NextWord()) * kTwoToMinus32;
}
