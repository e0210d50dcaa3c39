/*
 * Checks two kinds of converter used when editing properties. Value converters translate a stored
 * number to its displayed form and back, so most checks run the pair in both directions. Class
 * converters turn one object into another and form a global list: constructing one puts it at the
 * head, destroying it takes it out. The list test therefore compares against the head it found at
 * the start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/properties/editing/converters.h"
#include "tests/objects/support/test_classes.h"

namespace {

TEST(UnitConverter, SharedConvertersRoundTrip) {
  const float pi = 3.14159265f;
  float shown = DegreesConverter().ToDisplay(pi);
  // The tolerance is wider than for radians because degrees are about 57 times larger, and so is
  // the rounding error.
  EXPECT_NEAR(shown, 180.0f, 1e-3f);
  EXPECT_NEAR(DegreesConverter().FromDisplay(180.0f), pi, 1e-6f);

  EXPECT_FLOAT_EQ(PercentConverter().ToDisplay(0.25f), 25.0f);
  EXPECT_FLOAT_EQ(PercentConverter().FromDisplay(25.0f), 0.25f);
  EXPECT_FLOAT_EQ(ThousandConverter().ToDisplay(0.002f), 2.0f);

  EXPECT_EQ(OneBasedConverter().ToDisplay(0), 1);
  EXPECT_EQ(OneBasedConverter().FromDisplay(1), 0);

  EXPECT_FLOAT_EQ(SquareConverter().ToDisplay(3.0f), 9.0f);
  EXPECT_FLOAT_EQ(SquareConverter().FromDisplay(9.0f), 3.0f);
  EXPECT_FLOAT_EQ(SquareRootConverter().ToDisplay(9.0f), 3.0f);
  EXPECT_FLOAT_EQ(SquareRootConverter().FromDisplay(3.0f), 9.0f);

  EXPECT_FLOAT_EQ(ReciprocalConverter().ToDisplay(4.0f), 0.25f);
  // Zero has no reciprocal; both directions answer infinity.
  EXPECT_EQ(ReciprocalConverter().ToDisplay(0.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ReciprocalConverter().FromDisplay(0.0f), std::numeric_limits<float>::infinity());

  EXPECT_EQ(IdentityIntConverter().ToDisplay(-7), -7);
  // 1 << 40 does not fit in 32 bits, so a narrowing on the way would show.
  EXPECT_EQ(IdentityInt64Converter().FromDisplay(int64_t{1} << 40), int64_t{1} << 40);
  EXPECT_EQ(IdentityFloatConverter().ToDisplay(1.5f), 1.5f);
}

// Converts any CTestLeft into a CTestRight that keeps the shared fields.
class CLeftToRight : public CClassConverter {
 public:
  // A null answer means the object cannot be converted; `target` is then left unset.
  const char* Describe(CObject* object, CClassInfo** target) override {
    if (!object->IsKindOf(CTestLeft::SGetClassInfo())) return nullptr;
    *target = CTestRight::SGetClassInfo();
    return "Right";
  }
  // Takes ownership: the old object is deleted, and the caller owns the result.
  CObject* Convert(CObject* object) override {
    CObject* right = CTestRight::SGetClassInfo()->Create();
    right->CopyFrom(*object);
    delete object;
    return right;
  }
};

TEST(ClassConverter, ConvertersLinkAtTheHeadAndLeaveWhenDestroyed) {
  CClassConverter* before = GetFirstClassConverter();
  {
    CLeftToRight first;
    CLeftToRight second;
    EXPECT_EQ(GetFirstClassConverter(), &second);
    EXPECT_EQ(second.GetNext(), &first);
    EXPECT_EQ(first.GetNext(), before);

    CTestLeft* left = new CTestLeft;
    left->ResetToDefaults();
    left->m_Count = 12;
    CClassInfo* target = nullptr;
    EXPECT_STREQ(GetFirstClassConverter()->Describe(left, &target), "Right");
    EXPECT_EQ(target, CTestRight::SGetClassInfo());
    CTestEmpty other;
    EXPECT_EQ(GetFirstClassConverter()->Describe(&other, &target), nullptr);

    CObject* converted = GetFirstClassConverter()->Convert(left);
    EXPECT_EQ(converted->GetClassInfo(), CTestRight::SGetClassInfo());
    EXPECT_EQ(static_cast<CTestRight*>(converted)->m_Count, 12);
    // Only the result is deleted, since Convert already deleted `left`.
    delete converted;
  }
  EXPECT_EQ(GetFirstClassConverter(), before);
}

}  // namespace
