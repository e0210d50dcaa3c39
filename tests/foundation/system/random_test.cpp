#include "foundation/system/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/foundation_context.h"
#include "platform/clock/time.h"
#include "platform/null/null_backend.h"

namespace {

// An independent model of the generator: the seeding congruential step, the
// forced bits, and the R250 recurrence written as a growing sequence
// x[250 + n] = x[n] ^ x[n + 103], where draw n returns x[250 + n].
class Reference {
 public:
  explicit Reference(uint32_t seed) {
    x_.assign(250, 0);
    uint64_t s = seed;
    for (int pos = 249; pos >= 0; --pos) {
      s = (s * 1103515245ull + 12345ull) & 0xFFFFFFFFFFFFull;  // bits 0..47 are all we need
      x_[pos] = static_cast<uint32_t>(s >> 16);
      s &= 0xFFFFFFFFull;
    }
    for (int k = 0; k < 32; ++k) {
      uint64_t keep = (uint64_t{1} << (32 - k)) - 1;  // bit 31 - k and below
      x_[3 + 7 * k] = static_cast<uint32_t>((x_[3 + 7 * k] & keep) | (uint64_t{1} << (31 - k)));
    }
  }
  uint32_t Initial(int pos) const { return x_[pos]; }
  uint32_t Next() {
    size_t n = x_.size() - 250;
    x_.push_back(x_[n] ^ x_[n + 103]);
    return x_.back();
  }

 private:
  std::vector<uint32_t> x_;
};

TEST(Random, SeedingMatchesTheCongruentialStepAndTheForcedBits) {
  // Seed 1: the last table word is the first congruential output,
  // (1 * 1103515245 + 12345) >> 16 = 16838; word 3 has bit 31 forced.
  Reference ref(1);
  EXPECT_EQ(ref.Initial(249), 16838u);
  EXPECT_NE(ref.Initial(3) & 0x80000000u, 0u);
  EXPECT_EQ(ref.Initial(220), 1u);  // k = 31: only bit 0 survives, and is set

  CRandom r(1);
  CRandom twin(1);
  // The first draw is table[0] XOR table[103] of the seeded table.
  EXPECT_EQ(r.NextWord(), ref.Initial(0) ^ ref.Initial(103));
  ref.Next();
  // 600 draws cover the wrap of both indexes and draws that read words the
  // generator itself wrote.
  for (int n = 1; n < 600; ++n) ASSERT_EQ(r.NextWord(), ref.Next()) << "draw " << n;

  for (int32_t seed : {0, 12345, -7, static_cast<int32_t>(platform::kFakeClockStart)}) {
    CRandom g(seed);
    Reference m(static_cast<uint32_t>(seed));
    EXPECT_EQ(g.GetSeed(), seed);
    for (int n = 0; n < 300; ++n) ASSERT_EQ(g.NextWord(), m.Next()) << "seed " << seed << " draw " << n;
  }
}

TEST(Random, RangesScaleTheWordByMultiplication) {
  CRandom r(4242);
  Reference ref(4242);

  // GetInt(0) draws nothing.
  EXPECT_EQ(r.GetInt(0), 0u);
  uint32_t w = ref.Next();
  EXPECT_EQ(r.GetInt(1000), static_cast<uint32_t>((uint64_t{1000} * w) >> 32));
  EXPECT_EQ(r.GetInt(1), 0u);  // always 0, but it draws
  ref.Next();
  w = ref.Next();
  EXPECT_EQ(r.GetInt(0xFFFFFFFFu), static_cast<uint32_t>((uint64_t{0xFFFFFFFFu} * w) >> 32));

  w = ref.Next();
  EXPECT_EQ(r.GetIntInRange(5, 5), 5);
  w = ref.Next();
  EXPECT_EQ(r.GetIntInRange(-3, 3), -3 + static_cast<int32_t>((uint64_t{7} * w) >> 32));
  w = ref.Next();
  EXPECT_EQ(r.GetIntInRange(0, -1), static_cast<int32_t>(w));  // the whole word
  w = ref.Next();
  EXPECT_EQ(r.GetIntInRange(-2000000000, 2000000000),  // a span past 31 bits
            static_cast<int32_t>(static_cast<uint32_t>(-2000000000) +
                                 static_cast<uint32_t>((uint64_t{4000000001u} * w) >> 32)));
  w = ref.Next();
  EXPECT_EQ(r.GetFloatInRange(2.0f, 2.0f), 2.0f);
  w = ref.Next();
  EXPECT_FLOAT_EQ(r.GetFloatInRange(-1.0f, 3.0f), -1.0f + 4.0f * static_cast<float>(w) / 4294967296.0f);

  for (int n = 0; n < 2000; ++n) {
    int32_t i = r.GetIntInRange(-3, 3);
    ASSERT_GE(i, -3);
    ASSERT_LE(i, 3);
    ASSERT_LT(r.GetInt(10), 10u);
    float f = r.GetFloatInRange(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
}

TEST(Random, GeneratorsSeedFromTheTickClock) {
  CRandom now;
  EXPECT_EQ(now.GetSeed(), static_cast<int32_t>(platform::GetTickCount()));
  EXPECT_EQ(&GetRandom(), &GetRandom());
  EXPECT_NE(&GetRandom(), &RandomGeneratorA());
  // The context's two generators are separate objects with their own tables:
  // drawing from one leaves the other's sequence where it was, whatever was
  // drawn from either before this test.
  EXPECT_NE(&RandomGeneratorA(), &RandomGeneratorB());
  const CRandom aBefore = RandomGeneratorA();
  const CRandom bBefore = RandomGeneratorB();
  CRandom aNext = aBefore, bNext = bBefore;
  for (int i = 0; i < 300; ++i) EXPECT_EQ(RandomGeneratorA().NextWord(), aNext.NextWord());
  for (int i = 0; i < 300; ++i) EXPECT_EQ(RandomGeneratorB().NextWord(), bNext.NextWord());
}

// The three generators belong to the foundation context: a context made
// over another answers its own, seeded when it is made, and a test's fixed
// seed given to them leaves the outer context's sequences where they were.
TEST(Random, EachFoundationContextHoldsItsOwnGenerators) {
  CRandom& outerA = RandomGeneratorA();
  CRandom& outerB = RandomGeneratorB();
  CRandom& outerShared = GetRandom();
  CRandom aNext = outerA, bNext = outerB, sharedNext = outerShared;
  {
    CFoundationContext inner;
    EXPECT_NE(&RandomGeneratorA(), &outerA);
    EXPECT_NE(&RandomGeneratorB(), &outerB);
    EXPECT_NE(&GetRandom(), &outerShared);
    EXPECT_EQ(RandomGeneratorB().GetSeed(), static_cast<int32_t>(platform::GetTickCount()));
    RandomGeneratorA() = CRandom(77);
    RandomGeneratorB() = CRandom(78);
    CRandom expected(78);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(RandomGeneratorB().NextWord(), expected.NextWord());
  }
  EXPECT_EQ(&RandomGeneratorA(), &outerA);
  EXPECT_EQ(&RandomGeneratorB(), &outerB);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(RandomGeneratorA().NextWord(), aNext.NextWord());
  for (int i = 0; i < 300; ++i) EXPECT_EQ(RandomGeneratorB().NextWord(), bNext.NextWord());
  for (int i = 0; i < 300; ++i) EXPECT_EQ(GetRandom().NextWord(), sharedNext.NextWord());
}

}  // namespace
