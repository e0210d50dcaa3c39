/*
 * Checks how the numeric fields of a sample object behave when they are reached through property
 * descriptors: plain, bounded and named integers, 64-bit integers, bytes, bit flags and floats.
 * SetUp hands each test a sample at its defaults; a test then looks descriptors up by name and
 * passes them the object to work on. Values travel through text, binary, message streams, display
 * text, copies and resets, and the outcome is read from the members or turned back into text. A
 * test that changes a descriptor's settings has to put them back, because the same descriptor also
 * serves other objects of the class.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/objects/support/kind_samples.h"

namespace {

class NumericKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample is already constructed when SetUp runs, so its starting values come from the
    // reset below. Registration runs again for each test in the process and therefore has to
    // tolerate repeated calls.
    RegisterKindSamples();
    sample.ResetToDefaults();
  }
  CProperty* P(const char* name) { return PropertyOf(sample, name); }
  // Formats the field through its descriptor, so named values come back as their names. The text
  // is copied into a std::string because the local CString is gone once the method returns.
  std::string Text(const char* name) {
    CString out;
    P(name)->ToString(&sample, out);
    return out.GetText();
  }

  CNumberSample sample;
};

TEST_F(NumericKinds, DefaultsAndClassShape) {
  EXPECT_EQ(sample.m_Plain, 7);
  EXPECT_EQ(sample.m_Bounded, 5);
  EXPECT_EQ(sample.m_Speed, 1);  // resets store directly, never through the setter
  EXPECT_EQ(sample.m_SetterCalls, 0);
  EXPECT_EQ(sample.m_Big, int64_t{1} << 40);
  // Center has mask 1 and Blend mask 2 in this one field, so a default of 1 means Center on and
  // Blend off.
  EXPECT_EQ(sample.m_Flags, 1);
  EXPECT_FLOAT_EQ(sample.m_Rate, 0.1f);
  EXPECT_TRUE(sample.IsAtDefaults());
  EXPECT_STREQ(P("Bounded")->GetCategory().GetText(), "Numbers");
  EXPECT_STREQ(P("Bounded")->GetUnits().GetText(), "Pixels");
  EXPECT_EQ(P("Center")->GetBitMask(), 1);
  EXPECT_EQ(P("Blend")->GetBitMask(), 2);
}

// Text read, then the text written back.
struct TextCase {
  const char* property;
  const char* in;
  const char* out;
};

TEST_F(NumericKinds, TextReadsClampNameAndWrapLikeTheirKind) {
  // Text without a number still changes the field: Plain starts at 7, and "junk" leaves 0. Big
  // shows both limits, as -500 stops at -100 and 99999999999999 stops at 2199023255552, which is 2
  // to the power 41. Names match in any letter case but are written back in their registered
  // spelling.
  const TextCase cases[] = {
      {"Plain", "42", "42"},
      {"Plain", "  -17xyz", "-17"},
      {"Plain", "4294967295", "-1"},  // wraps around in 32 bits
      {"Plain", "4294967296", "0"},
      {"Plain", "junk", "0"},
      {"Bounded", "250", "200"},
      {"Bounded", "-5", "0"},
      {"Bounded", "-1", "0"},  // plain integers clamp as signed numbers
      {"Lives", "Unlimited", "Unlimited"},
      {"Lives", "unLIMITED", "Unlimited"},
      {"Lives", "0", "Unlimited"},
      {"Lives", "7", "7"},
      {"Lives", "-1", "10"},  // named integers clamp as unsigned: -1 meets the maximum
      {"Lives", "11", "10"},
      {"Count", "-1", "4294967295"},  // equal bounds, no units: 0..-1 keeps -1
      {"Frames", "-1", "Forever"},    // equal bounds, units: 0..-2 turns -1 into -2
      {"Frames", "forever", "Forever"},
      {"Big", "1099511627776", "1099511627776"},
      {"Big", "-1", "Never"},
      {"Big", "never", "Never"},
      {"Big", "-500", "-100"},
      {"Big", "99999999999999", "2199023255552"},
      {"Visible", "0", "0"},
      {"Visible", "3", "1"},  // any non-zero number is 1
      {"Center", "0", "0"},
      {"Center", "5", "1"},
      {"Rate", "0.1", "0.1"},
      {"Rate", "Off", "Off"},
      {"Rate", "12", "10"},
      {"Rate", "-1", "Off"},  // clamped to 0, which has a name
      {"Rate", "2.5e0", "2.5"},
      {"Scale", "123456789", "1.23457e+08"},  // unbounded: no clamp, "%g"
      {"Scale", "-3.25", "-3.25"},
  };
  for (const TextCase& c : cases) {
    // Without this reset a text that was ignored could pass by showing the result of the case
    // before it.
    sample.ResetToDefaults();
    P(c.property)->FromString(&sample, CString(c.in), nullptr);
    EXPECT_EQ(Text(c.property), c.out) << c.property << " <- " << c.in;
  }
}

TEST_F(NumericKinds, ByteHoldingThreeIsWrittenAsThreeAndReadsBackOne) {
  // The member is set directly because text input would already have turned 3 into 1. Writing
  // prints the raw byte and only reading folds it, so one trip through text changes the value from
  // 3 to 1.
  sample.m_Visible = 3;
  std::string text = WriteFieldText(P("Visible"), &sample);
  EXPECT_EQ(text, "Visible=3\r\n");
  CNumberSample read;
  ReadFieldText(P("Visible"), &read, text);
  EXPECT_EQ(read.m_Visible, 1);
  // Binary keeps the byte as it is.
  ASSERT_TRUE(ReadFieldBinary(P("Visible"), &read, WriteFieldBinary(P("Visible"), &sample)));
  EXPECT_EQ(read.m_Visible, 3);
}

TEST_F(NumericKinds, ByteIsWrittenWhenAlwaysWriteIsOnOrItDiffers) {
  CProperty* visible = P("Visible");
  EXPECT_TRUE(visible->ShouldWrite(&sample));
  // With the flag off, only a difference from the default causes a write: the untouched sample is
  // skipped, while 0 is written.
  visible->SetAlwaysWrite(false);
  EXPECT_FALSE(visible->ShouldWrite(&sample));
  sample.m_Visible = 0;
  EXPECT_TRUE(visible->ShouldWrite(&sample));
  // The flag belongs to the descriptor and not to the sample, so a fresh sample in a later test
  // would not undo the change.
  visible->SetAlwaysWrite(true);
}

TEST_F(NumericKinds, BitFlagsSharingOneFieldTouchOnlyTheirBits) {
  // The foreign bit has to survive each step: 0x100 gains Blend's 2, then Center's 1, and loses
  // only the 2 again, which leaves 0x101.
  sample.m_Flags = 0x100;  // a bit no descriptor owns
  P("Blend")->FromString(&sample, "1", nullptr);
  EXPECT_EQ(sample.m_Flags, 0x102);
  P("Center")->FromString(&sample, "1", nullptr);
  EXPECT_EQ(sample.m_Flags, 0x103);
  P("Blend")->FromString(&sample, "0", nullptr);
  EXPECT_EQ(sample.m_Flags, 0x101);
  // Each reset restores just its own bit. Center goes back to 1 and Blend to 0, which they already
  // are, so the field stays at 0x101 and is not overwritten with the whole default of 1.
  P("Center")->ResetToDefault(&sample);
  P("Blend")->ResetToDefault(&sample);
  EXPECT_EQ(sample.m_Flags, 0x101);

  CNumberSample other;
  other.m_Flags = 0x1 | 0x40;  // differs only outside both masks
  EXPECT_TRUE(P("Center")->IsEqual(&sample, &other, P("Center")));
  EXPECT_TRUE(P("Blend")->IsEqual(&sample, &other, P("Blend")));

  // Binary: one byte 1 or 0; reading it sets or clears only the mask.
  EXPECT_EQ(WriteFieldBinary(P("Center"), &sample), std::string("\x01", 1));
  EXPECT_EQ(WriteFieldBinary(P("Blend"), &sample), std::string("\x00", 1));
  other.m_Flags = 0x2;
  // The byte 7 counts only as non-zero. It sets Center's bit, so 0x2 becomes 0x3; storing the
  // byte's own bits would have given 0x7.
  ASSERT_TRUE(ReadFieldBinary(P("Center"), &other, std::string("\x07", 1)));
  EXPECT_EQ(other.m_Flags, 0x3);

  // Copying follows the source descriptor's mask.
  CNumberSample copy;
  copy.m_Flags = 0;
  // The source holds 0x3, but only Blend's bit is carried over, so Center stays off in the copy.
  P("Blend")->CopyValue(&copy, &other, P("Blend"));
  EXPECT_EQ(copy.m_Flags, 0x2);
}

// Two floats are equal when they are written the same: 0 and -0 are not
// (their texts differ), a not-a-number is equal to itself.
TEST_F(NumericKinds, FloatsAreEqualWhenTheirTextsAre) {
  CNumberSample other;
  // The whole-object comparison below needs the other fields to agree, so that Scale alone decides
  // the result.
  other.ResetToDefaults();
  struct Case {
    float mine, theirs;
    bool equal;
  };
  const Case cases[] = {
      {1.5f, 1.5f, true}, {0.0f, -0.0f, false}, {-0.0f, -0.0f, true}, {NAN, NAN, true}, {1.5f, 1.25f, false},
  };
  for (const Case& c : cases) {
    sample.m_Scale = c.mine;
    other.m_Scale = c.theirs;
    EXPECT_EQ(P("Scale")->IsEqual(&sample, &other, P("Scale")), c.equal) << c.mine << " and " << c.theirs;
    EXPECT_EQ(sample.IsEqual(other), c.equal) << c.mine << " and " << c.theirs;
  }
}

TEST_F(NumericKinds, TextAndBinaryRoundTripEveryKind) {
  // The values are chosen to pass through the special text forms: Lives 0, Frames -2, Big -1 and
  // Rate 0 are written as names, and Count -1 is written as 4294967295 and wraps back to -1 on
  // reading.
  sample.m_Plain = -123456;
  sample.m_Bounded = 199;
  sample.m_Lives = 0;
  sample.m_Count = -1;
  sample.m_Frames = -2;
  sample.m_Big = -1;
  sample.m_Visible = 0;
  sample.m_Flags = 2;
  sample.m_Rate = 0.0f;
  sample.m_Turn = 1.25f;
  sample.m_Scale = -0.1f;
  CClassInfo* info = sample.GetClassInfo();

  CNumberSample fromText;
  fromText.ResetToDefaults();
  CNumberSample fromBinary;
  fromBinary.ResetToDefaults();
  // The loop starts at 1, so the descriptor at index 0 is not part of this check.
  for (uint32_t i = 1; i < info->GetCount(); ++i) {
    CProperty* property = info->GetProperty(i);
    // Both targets start at defaults and receive one field at a time, so a failure names the
    // property that lost its value.
    ReadFieldText(property, &fromText, WriteFieldText(property, &sample));
    EXPECT_TRUE(property->IsEqual(&fromText, &sample, property)) << property->GetName();
    ASSERT_TRUE(ReadFieldBinary(property, &fromBinary, WriteFieldBinary(property, &sample)));
    EXPECT_TRUE(property->IsEqual(&fromBinary, &sample, property)) << property->GetName();
  }
  EXPECT_EQ(WriteFieldBinary(P("Plain"), &sample).size(), 4u);
  EXPECT_EQ(WriteFieldBinary(P("Big"), &sample).size(), 8u);
  EXPECT_EQ(WriteFieldBinary(P("Visible"), &sample).size(), 1u);
  EXPECT_EQ(WriteFieldBinary(P("Scale"), &sample), std::string("\xcd\xcc\xcc\xbd", 4));  // -0.1f little-endian
}

TEST_F(NumericKinds, SetterTakesTextAndCopiesButNotResetsOrBinaryReads) {
  CProperty* speed = P("Speed");
  speed->FromString(&sample, "4", nullptr);
  EXPECT_EQ(sample.m_Speed, 4);
  EXPECT_EQ(sample.m_SetterCalls, 1);
  speed->FromString(&sample, "40", nullptr);  // clamped to 10 before the setter sees it
  EXPECT_EQ(sample.m_Speed, 10);
  EXPECT_EQ(sample.m_SetterCalls, 2);

  CNumberSample copy;
  // Copying goes through the target's setter, so the call is counted on the copy and not on the
  // sample.
  speed->CopyValue(&copy, &sample, speed);
  EXPECT_EQ(copy.m_Speed, 10);
  EXPECT_EQ(copy.m_SetterCalls, 1);

  // This direct store bypasses the setter and gives the binary read a value that differs from the
  // copy's 10.
  sample.m_Speed = 7;
  ASSERT_TRUE(ReadFieldBinary(speed, &copy, WriteFieldBinary(speed, &sample)));
  EXPECT_EQ(copy.m_Speed, 7);
  EXPECT_EQ(copy.m_SetterCalls, 1);  // binary reads store directly
  speed->ResetToDefault(&copy);
  EXPECT_EQ(copy.m_Speed, 1);
  EXPECT_EQ(copy.m_SetterCalls, 1);  // so do resets
}

TEST_F(NumericKinds, DisplayTextConvertsUnitsAndSkipsBounds) {
  auto* turn = static_cast<CFloatProperty*>(P("Turn"));
  sample.m_Turn = 3.14159265f;
  EXPECT_NEAR(turn->GetConverter().ToDisplay(sample.m_Turn), 180.0f, 1e-3f);
  // The converter maps radians to degrees for display and back on input, so 180 is stored as pi
  // and 3600 as 20 times pi, about 62.83.
  turn->SetFromDisplayText(&sample, "180");
  EXPECT_NEAR(sample.m_Turn, 3.14159265f, 1e-6f);
  turn->SetFromDisplayText(&sample, "3600");  // beyond the maximum: display text is not clamped
  EXPECT_NEAR(sample.m_Turn, 62.83185f, 1e-3f);

  auto* bounded = static_cast<CIntProperty*>(P("Bounded"));
  bounded->SetFromDisplayText(&sample, "500");
  EXPECT_EQ(sample.m_Bounded, 500);
  // With this converter the displayed number is one higher than the stored one, so entering 1
  // stores 0.
  bounded->SetConverter(OneBasedConverter());
  bounded->SetFromDisplayText(&sample, "1");
  EXPECT_EQ(sample.m_Bounded, 0);
  // The converter is kept in the descriptor, so the plain one is put back for whatever uses
  // Bounded next.
  bounded->SetConverter(IdentityIntConverter());

  auto* big = static_cast<CInt64Property*>(P("Big"));
  // The fraction is cut off and not rounded, since 12.9 gives 12.
  big->SetFromDisplayText(&sample, "12.9");
  EXPECT_EQ(sample.m_Big, 12);
  big->SetFromDisplayText(&sample, "1e30");  // saturates instead of overflowing
  EXPECT_EQ(sample.m_Big, INT64_MAX);
  big->SetFromDisplayText(&sample, "nan");
  EXPECT_EQ(sample.m_Big, 0);
}

TEST_F(NumericKinds, BoundedStreamCodeKeepsEveryValueInItsWidth) {
  CProperty* bounded = P("Bounded");
  CNumberSample read;
  for (int32_t v = 0; v <= 200; ++v) {
    sample.m_Bounded = v;
    // -1 lies outside 0..200, so a read that stored nothing could not pass for a correct one.
    read.m_Bounded = -1;
    SendFieldThroughStream(bounded, &sample, &read);
    ASSERT_EQ(read.m_Bounded, v);
  }
  const struct {
    int32_t value;
    int32_t arrives;
  } clamped[] = {{250, 200}, {-5, 0}, {INT32_MIN, 0}, {INT32_MAX, 200}};
  for (const auto& c : clamped) {
    sample.m_Bounded = c.value;
    SendFieldThroughStream(bounded, &sample, &read);
    EXPECT_EQ(read.m_Bounded, c.arrives) << c.value;
  }

  // 0..200: 73..127 take 7 bits, the others 8. Eight values fill whole bytes.
  const struct {
    // The range has 201 values and 8 bits give 256 codes, which leaves 55 to spare. Each value
    // sent in 7 bits uses up two 8-bit codes, so exactly 55 values, 73 to 127, can be short: 55 *
    // 2 + 146 = 256.
    int32_t value;
    uint32_t bytes;
  } widths[] = {{73, 7}, {127, 7}, {100, 7}, {72, 8}, {128, 8}, {0, 8}, {200, 8}};
  for (const auto& w : widths) {
    CMessageStream stream;
    for (int i = 0; i < 8; ++i) WriteBoundedInt(stream, w.value, 0, 200);
    EXPECT_EQ(stream.GetLength(), w.bytes) << w.value;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ReadBoundedInt(stream, 0, 200), w.value);
  }
}

TEST_F(NumericKinds, BoundedStreamCodeOverOddRanges) {
  const struct {
    int32_t minimum;
    int32_t maximum;
  } ranges[] = {{0, 1}, {-3, 3}, {10, 17}, {-1000, 1000}, {INT32_MIN, INT32_MAX}, {-1, 0}};
  for (const auto& r : ranges) {
    CMessageStream stream;
    // The arithmetic is done in 64 bits because the span from INT32_MIN to INT32_MAX does not fit
    // in 32, and v would overflow when it steps past the maximum.
    const int64_t span = int64_t{r.maximum} - r.minimum;
    // Wide ranges are sampled: -1000..1000 has a span of 2000 and moves in steps of 31. Spans up
    // to 64 are tested value by value.
    const int64_t step = span > 64 ? span / 64 : 1;
    for (int64_t v = r.minimum; v <= r.maximum; v += step) WriteBoundedInt(stream, static_cast<int32_t>(v), r.minimum, r.maximum);
    // The reads must repeat the same sequence of values and bounds, because each call takes the
    // next code from the stream.
    for (int64_t v = r.minimum; v <= r.maximum; v += step)
      ASSERT_EQ(ReadBoundedInt(stream, r.minimum, r.maximum), v) << r.minimum << ".." << r.maximum;
  }
}

TEST_F(NumericKinds, StreamCarriesEveryKind) {
  sample.m_Plain = INT32_MIN;  // unbounded: all 32 bits
  sample.m_Lives = 9;
  sample.m_Count = -7;
  sample.m_Big = INT64_MIN + 3;
  sample.m_Visible = 1;
  sample.m_Flags = 2;
  sample.m_Rate = 0.3f;
  sample.m_Scale = -1e20f;

  CNumberSample read;
  read.ResetToDefaults();
  CMessageStream stream;
  // The receiver serves as the reference while it still holds its defaults, so the writer and the
  // reader work from the same starting values.
  sample.WriteToMessageStream(stream, &read);
  read.ReadFromMessageStream(stream);
  EXPECT_TRUE(read.IsEqual(sample));
  EXPECT_EQ(read.m_Count, -7);
  EXPECT_EQ(read.m_Flags, 2);

  CMessageStream raw;
  for (int i = 0; i < 2; ++i) P("Plain")->WriteToMessageStream(&sample, raw, nullptr);
  EXPECT_EQ(raw.GetLength(), 8u);
  CMessageStream bits;
  // Eight bytes of Visible fill one stream byte, so each takes a single bit.
  for (int i = 0; i < 8; ++i) P("Visible")->WriteToMessageStream(&sample, bits, nullptr);
  EXPECT_EQ(bits.GetLength(), 1u);
}

TEST_F(NumericKinds, ClonesKeepTheirOwnNamedValues) {
  auto* lives = static_cast<CNamedIntProperty*>(P("Lives"));
  std::unique_ptr<CNamedIntProperty> copy(static_cast<CNamedIntProperty*>(lives->Clone()));
  // The name is added to the clone alone: 5 then prints as "Five" there and still as "5" through
  // the original, so the list of names is not shared.
  copy->AddNamedValue(5, "Five");
  EXPECT_EQ(lives->GetNamedValues()->GetCount(), 1u);
  ASSERT_EQ(copy->GetNamedValues()->GetCount(), 2u);
  sample.m_Lives = 5;
  CString text;
  copy->ToString(&sample, text);
  EXPECT_STREQ(text.GetText(), "Five");
  lives->ToString(&sample, text);
  EXPECT_STREQ(text.GetText(), "5");

  std::unique_ptr<CProperty> rate(P("Rate")->Clone());
  sample.m_Rate = 0.0f;
  rate->ToString(&sample, text);
  EXPECT_STREQ(text.GetText(), "Off");
}

TEST_F(NumericKinds, DynamicIntValuesFallBackToTheDefault) {
  // The last argument is the default, 4, which is returned for an object until a value has been
  // set for it.
  auto* extra = new CIntProperty("Targeted By Count", 0, sizeof(int32_t), EDIT_HIDDEN, 4);
  AddDynamicProperty(CNumberSample::SGetClassInfo(), extra, 0, nullptr);
  EXPECT_EQ(extra->GetDynamicValue(&sample), 4);
  extra->SetDynamicValue(&sample, 2);
  EXPECT_EQ(extra->GetDynamicValue(&sample), 2);
  EXPECT_TRUE(extra->HasDynamicValue(&sample));
}

}  // namespace
