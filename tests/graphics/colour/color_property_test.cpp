/*
 * Checks how a colour property turns a Color into text and bytes and back, and how it handles
 * defaults, comparison, copying and setters. The first tests use a descriptor on its own against
 * bare Color values; the later ones go through a small registered class with one property that
 * carries alpha and one that does not. The sample counts its setter calls, which tells writes that
 * go through the setter (CopyValue, Store) from those that reach the field directly (resets and
 * both kinds of read).
 */
#include "graphics/colour/color_property.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/files/streams/file_stream.h"
#include "objects/classes/class_info.h"
#include "objects/classes/class_registry.h"
#include "objects/classes/object.h"
#include "objects/object_files/object_file.h"
#include "objects/properties/property_setter.h"

// An object with two colours declared by the constructor that takes a
// default Color: "Glow" with a given default and alpha in its forms, "Shade"
// without a default (opaque black) and with a setter that counts its calls.
class CTintedSample : public CObject {
  DECLARE_CLASS_INFO(CTintedSample)
 public:
  // The colour is copied during the call, so the caller's value need not outlive it; the pointer
  // must not be null.
  void SetShade(const Color* value) {
    ++m_ShadeSets;
    m_Shade = *value;
  }

  // Both fields start fully transparent, so the alphas of 25 and 255 expected after a reset can
  // only come from the property defaults.
  Color m_Glow{0, 0, 0, 0};
  Color m_Shade{0, 0, 0, 0};
  int m_ShadeSets = 0;
};

IMPLEMENT_CLASS_INFO(CTintedSample, CObject, 1.0f)
void CTintedSample::DeclareProperties(CClassInfo& info) {
  const Color glow(200, 100, 50, 25);
  // Passing the address of a local is enough, because the descriptor takes its own copy of the
  // default.
  auto* glowProperty = new CColorProperty("Glow", PROPERTY_FIELD(CTintedSample, m_Glow), EDIT_EDITABLE, &glow);
  // Flag 1 turns alpha on: Glow then has a fourth number in text and a fourth byte in binary.
  glowProperty->SetFlag(1);
  info.AddProperty(glowProperty);
  info.AddProperty(new CColorProperty("Shade", PROPERTY_FIELD(CTintedSample, m_Shade), EDIT_EDITABLE, nullptr,
                                      SetterOf<&CTintedSample::SetShade>));
}

namespace {

std::string Text(CColorProperty& property, const Color& colour) {
  CString out;
  property.ToString(&colour, out);
  return out.GetText();
}

// Compares the whole struct, palette index and flags included, where IsEqual looks at less.
std::string Bytes(const Color& colour) {
  return std::string(reinterpret_cast<const char*>(&colour), sizeof(Color));
}

// The cast is unchecked, so the name must be that of a property declared as a CColorProperty.
CColorProperty* PropertyOf(CObject& object, const char* name) {
  return static_cast<CColorProperty*>(object.GetClassInfo()->FindProperty(name));
}

class ColorPropertyOfAnObject : public ::testing::Test {
 protected:
  // CreateObjectFromText is handed nothing but text, so the class has to be registered before an
  // object can be made from it.
  void SetUp() override { RegisterClassInfo(&CTintedSample::SGetClassInfo); }
};

}  // namespace

// Without the alpha flag a fourth number is ignored and alpha becomes 255; with it, a missing
// fourth number also gives 255. Channels are clamped, so "300,-5,7,9" reads as 255,0,7,9. Empty
// text gives opaque black, not the descriptor's default of 1,2,3,4.
TEST(ColorProperty, TextFormsWithAndWithoutAlpha) {
  struct Case {
    bool alpha;
    const char* text;
    int red, green, blue, alphaValue;
    const char* written;
  } cases[] = {
      {false, "10,20,30", 10, 20, 30, 255, "10,20,30"},
      {false, "10,20,30,40", 10, 20, 30, 255, "10,20,30"},
      {true, "10,20,30", 10, 20, 30, 255, "10,20,30,255"},
      {true, "10,20,30,40", 10, 20, 30, 40, "10,20,30,40"},
      {true, "300,-5,7,9", 255, 0, 7, 9, "255,0,7,9"},
      {true, "", 0, 0, 0, 255, "0,0,0,255"},
  };
  for (const Case& c : cases) {
    // Offset 0 puts the value at the start of the object, so a lone Color can stand in for the
    // object holding it.
    CColorProperty property("Colour", 0, static_cast<int32_t>(sizeof(Color)), EDIT_EDITABLE, 1, 2, 3, 4);
    property.SetFlag(c.alpha ? 1 : 0);
    Color colour(0, 0, 0, 0);
    property.FromString(&colour, CString(c.text), nullptr);
    EXPECT_EQ(colour.red, c.red) << c.text;
    EXPECT_EQ(colour.green, c.green) << c.text;
    EXPECT_EQ(colour.blue, c.blue) << c.text;
    EXPECT_EQ(colour.alpha, c.alphaValue) << c.text;
    // The packed form must follow the clamped channels: for "300,-5,7,9" it is that of 255,0,7.
    EXPECT_EQ(colour.packed, PackColor565(colour.red, colour.green, colour.blue)) << c.text;
    EXPECT_NE(colour.flags & kColorTrueColor, 0u);
    EXPECT_EQ(Text(property, colour), c.written) << c.text;
  }
}

TEST(ColorProperty, DefaultsAndEquality) {
  CColorProperty property("Colour", 0, static_cast<int32_t>(sizeof(Color)), EDIT_EDITABLE, 1, 2, 3, 4);
  property.SetFlag(1);
  Color colour(9, 9, 9, 9);
  property.ResetToDefault(&colour);
  EXPECT_EQ(Text(property, colour), "1,2,3,4");
  // A default built from four numbers leaves the true-colour flag clear, whereas reading text sets
  // it.
  EXPECT_EQ(colour.flags & kColorTrueColor, 0u);
  EXPECT_TRUE(property.IsDefault(&colour));
  // Alpha takes no part in equality even with the alpha flag on: 4 against 200 still compares
  // equal, while blue 3 against 4 does not.
  const Color other(1, 2, 3, 200);
  EXPECT_TRUE(property.IsEqual(&colour, &other, &property));
  const Color different(1, 2, 4, 4);
  EXPECT_FALSE(property.IsEqual(&colour, &different, &property));
}

TEST(ColorProperty, AGivenDefaultIsCopiedWholeAndNoneIsOpaqueBlack) {
  Color given(1, 2, 3, 4);
  given.paletteIndex = 9;
  given.flags |= kColorIndexValid;
  CColorProperty copied("Colour", 0, static_cast<int32_t>(sizeof(Color)), EDIT_EDITABLE, &given);
  given.SetRGBA(7, 7, 7, 7);  // the descriptor keeps its own copy
  Color expected(1, 2, 3, 4);
  expected.paletteIndex = 9;
  expected.flags |= kColorIndexValid;
  EXPECT_EQ(Bytes(copied.GetDefault()), Bytes(expected));

  CColorProperty black("Colour", 0, static_cast<int32_t>(sizeof(Color)), EDIT_EDITABLE, nullptr);
  std::string opaqueBlack(sizeof(Color), '\0');
  // Byte 3 of a Color is its alpha; all the other bytes, flags and palette index among them, stay
  // zero.
  opaqueBlack[3] = static_cast<char>(255);
  EXPECT_EQ(Bytes(black.GetDefault()), opaqueBlack);
  Color field(9, 9, 9, 9);
  black.ResetToDefault(&field);
  EXPECT_EQ(Bytes(field), opaqueBlack);
  EXPECT_TRUE(black.IsDefault(&field));
}

TEST_F(ColorPropertyOfAnObject, DefaultsResetAndStoresGoThroughTheSetter) {
  CTintedSample sample;
  sample.ResetToDefaults();
  EXPECT_EQ(sample.m_Glow.red, 200);
  EXPECT_EQ(sample.m_Glow.green, 100);
  EXPECT_EQ(sample.m_Glow.blue, 50);
  EXPECT_EQ(sample.m_Glow.alpha, 25);
  EXPECT_EQ(sample.m_Shade.red24 | sample.m_Shade.green24 | sample.m_Shade.blue24, 0);
  EXPECT_EQ(sample.m_Shade.alpha, 255);
  EXPECT_EQ(sample.m_ShadeSets, 0);  // a reset writes the field

  CTintedSample source;
  source.ResetToDefaults();
  // Writing the field directly leaves the counters alone, so the first counted call is the one
  // made by CopyValue.
  source.m_Shade.SetRGBA(11, 22, 33, 255);
  CColorProperty* shade = PropertyOf(sample, "Shade");
  shade->CopyValue(&sample, &source, shade);
  EXPECT_EQ(sample.m_ShadeSets, 1);
  EXPECT_EQ(sample.m_Shade.red24, 11);
  shade->Store(&sample, Color(44, 55, 66, 255));
  EXPECT_EQ(sample.m_ShadeSets, 2);
  EXPECT_EQ(sample.m_Shade.blue24, 66);

  // The copy keeps default, setter and alpha flag.
  std::unique_ptr<CProperty> clone(PropertyOf(sample, "Glow")->Clone());
  auto* glowClone = static_cast<CColorProperty*>(clone.get());
  EXPECT_TRUE(glowClone->HasAlpha());
  EXPECT_EQ(Bytes(glowClone->GetDefault()), Bytes(PropertyOf(sample, "Glow")->GetDefault()));
}

TEST_F(ColorPropertyOfAnObject, AnObjectsColoursGoThroughItsTextAndBinaryForms) {
  CTintedSample sample;
  sample.ResetToDefaults();
  sample.m_Glow.SetRGBA(1, 2, 3, 4);
  sample.m_Shade.SetRGBA(10, 20, 30, 255);

  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> text = sample.WriteTextToMemory(&size);
  const std::string written(reinterpret_cast<const char*>(text.get()), size);
  EXPECT_NE(written.find("Glow=1,2,3,4\r\n"), std::string::npos) << written;
  // Shade has no alpha flag, so its 255 is not written; the reader supplies it again.
  EXPECT_NE(written.find("Shade=10,20,30\r\n"), std::string::npos) << written;
  std::unique_ptr<CObject> fromText(CreateObjectFromText(written.data(), size));
  ASSERT_NE(fromText, nullptr) << written;
  auto* read = static_cast<CTintedSample*>(fromText.get());
  EXPECT_EQ(read->m_Glow.red, 1);
  EXPECT_EQ(read->m_Glow.alpha, 4);
  EXPECT_EQ(read->m_Shade.red24, 10);
  EXPECT_EQ(read->m_Shade.blue24, 30);
  EXPECT_EQ(read->m_Shade.alpha, 255);
  EXPECT_EQ(read->m_ShadeSets, 0);  // reads write the field

  CObjectFile out;
  // Opened for both directions so that the bytes just written can be read back after seeking to
  // the start.
  ASSERT_TRUE(out.OpenMemory(std::make_unique<CMemoryStream>(), FILE_WRITE | FILE_READ));
  sample.WriteBin(out);
  std::string bytes(static_cast<size_t>(out.GetSize()), '\0');
  out.Seek(0);
  out.Read(bytes.data(), bytes.size());
  // The colours close the form: Glow blue, green, red, alpha; Shade blue,
  // green, red.
  ASSERT_GE(bytes.size(), 7u);
  // The escapes are octal: 36, 24 and 12 are 30, 20 and 10. Glow takes four bytes and Shade three,
  // hence seven, and the explicit length keeps the comparison to exactly those.
  EXPECT_EQ(bytes.substr(bytes.size() - 7), std::string("\3\2\1\4\36\24\12", 7));

  auto stream = std::make_unique<CMemoryStream>();
  stream->Write(bytes.data(), bytes.size());
  // Writing leaves the position at the end, so the stream is rewound before it is handed over for
  // reading.
  stream->Seek(0);
  CObjectFile in;
  ASSERT_TRUE(in.OpenMemory(std::move(stream), FILE_READ));
  CTintedSample fromBinary;
  // The binary form carries no alpha for Shade; the reset sets it to 255 beforehand, where the
  // field's initial value is 0.
  fromBinary.ResetToDefaults();
  ASSERT_TRUE(CObject_ReadBin(&fromBinary, in));
  EXPECT_EQ(fromBinary.m_Glow.blue, 3);
  EXPECT_EQ(fromBinary.m_Glow.alpha, 4);
  EXPECT_EQ(fromBinary.m_Shade.red24, 10);
  EXPECT_EQ(fromBinary.m_Shade.alpha, 255);
  EXPECT_EQ(fromBinary.m_ShadeSets, 0);
}
