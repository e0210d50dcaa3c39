#include "graphics/colour/color_property.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(CColorProperty& property, const Color& colour) {
  CString out;
  property.ToString(&colour, out);
  return out.GetText();
}

}  // namespace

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
    CColorProperty property("Colour", 0, static_cast<int32_t>(sizeof(Color)), EDIT_EDITABLE, 1, 2, 3, 4);
    property.SetFlag(c.alpha ? 1 : 0);
    Color colour(0, 0, 0, 0);
    property.FromString(&colour, CString(c.text), nullptr);
    EXPECT_EQ(colour.red, c.red) << c.text;
    EXPECT_EQ(colour.green, c.green) << c.text;
    EXPECT_EQ(colour.blue, c.blue) << c.text;
    EXPECT_EQ(colour.alpha, c.alphaValue) << c.text;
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
  EXPECT_EQ(colour.flags & kColorTrueColor, 0u);
  EXPECT_TRUE(property.IsDefault(&colour));
  const Color other(1, 2, 3, 200);
  EXPECT_TRUE(property.IsEqual(&colour, &other, &property));
  const Color different(1, 2, 4, 4);
  EXPECT_FALSE(property.IsEqual(&colour, &different, &property));
}
