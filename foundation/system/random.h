// Random numbers: the R250 shift-register generator.
//
// Model
// - A table of 250 32-bit words; each draw replaces word i with
//   word[i] XOR word[i + 103] (indexes wrapping at 250) and returns it.
// - Seeding fills the table from a 32-bit linear congruential step
//   (state * 1103515245 + 12345, bits 16..47 of the 64-bit product as the
//   word), then forces bit 31 - k of word 3 + 7k and clears the bits above it,
//   so the 32 words are linearly independent and the register never settles.
// - Ranges scale a word by a 32 x 32 -> 64-bit product and keep the high half:
//   no divide, no remainder.
//
// Instances
// - RandomGeneratorA() (the effects generator), RandomGeneratorB() (the
//   game's generator) and GetRandom() answer the three generators of the
//   current foundation context, seeded from the tick count when the context
//   is made. Each caller draws from a fixed one. The engine never reseeds
//   them; a test or a tool replaces one by assigning a generator of a fixed
//   seed.
// - A generator is used by the main thread only; draws take no lock.
#pragma once

#include <cstdint>

class CRandom {
 public:
  static constexpr int kTableSize = 250;
  static constexpr int kTap = 103;

  CRandom();                           // seeded from platform::GetTickCount()
  explicit CRandom(int32_t seed);      // a fixed seed, for repeatable sequences

  uint32_t NextWord();                                // one raw draw
  uint32_t GetInt(uint32_t n);                        // [0, n); 0 draws nothing and gives 0
  int32_t GetIntInRange(int32_t a, int32_t b);        // [a, b]; (0, -1) gives a whole word
  float GetFloatInRange(float a, float b);            // a + (b - a) * word / 2^32

  int32_t GetSeed() const { return m_Seed; }

 private:
  void Seed(int32_t seed);

  int32_t m_Seed;
  uint32_t m_State;
  int32_t m_FirstIndex;
  int32_t m_SecondIndex;
  uint32_t m_Table[kTableSize];
};

// The effects generator of the current foundation context.
CRandom& RandomGeneratorA();
// The game's generator of the current foundation context.
CRandom& RandomGeneratorB();
// The shared generator of the current foundation context.
CRandom& GetRandom();
