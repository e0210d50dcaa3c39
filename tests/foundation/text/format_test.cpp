/*
 * Checks how CString builds text from values: printf-style formatting, filling placeholders, and
 * number and time layouts. Format and AppendFormat work with an estimated length and grow the
 * block when the real text is longer, so the estimate is tested by itself first and then with
 * values that exceed it. Many tests keep a second CString copied from the first, to prove that
 * changing one holder leaves the other's text alone. The time separators come from a global table
 * of literals, which the last test changes and must put back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "foundation/text/localization.h"
#include "foundation/text/string.h"

namespace {

// Brings 8-bit and 16-bit strings to one type for comparison. A 16-bit character of 128 or more
// becomes '?', so leftover wide text shows up as a mismatch.
std::string Text(const CString& s) {
  if (!s.IsWide()) return s.GetText();
  std::string out;
  for (const char16_t* p = s.GetWideText(); *p; ++p) out += *p < 128 ? static_cast<char>(*p) : '?';
  return out;
}

// Takes the expected text from the C library, so that long runs of digits need not be written out.
// The longest use, 1e300 with "%f", gives 308 characters and fits the buffer.
std::string Printf(const char* format, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// An integer counts 32 and a double 64, whatever their value, and a larger width replaces that
// count. So "%d,%d" is 32 + 1 + 32 = 65, and "%lld %s" with "xyz" is 32 + 1 + 3 = 36. A text
// counts its real length, cut by the precision and raised to the width. If a conversion took a
// value of the wrong size, the text after it would be read from the wrong place.
TEST(EstimateFormatLength, CountsEachConversionAndTakesValuesInStep) {
  struct Case {
    int got, expected;
    const char* what;
  };
  // A typed variable, so that the null arrives as a text pointer.
  const char* const null = nullptr;
  const Case cases[] = {
      {EstimateFormatLength("%d,%d", 1, 2), 65, "two integers and a comma"},
      {EstimateFormatLength("%5s", "ab"), 5, "width over a short text"},
      {EstimateFormatLength("%.2s", "abcdef"), 2, "precision cuts the text"},
      {EstimateFormatLength("100%%"), 4, "percent sign"},
      {EstimateFormatLength("%-8.3f", 1.5), 64, "flags, width and precision of a double"},
      {EstimateFormatLength(""), 0, "empty template"},
      {EstimateFormatLength("abc"), 3, "plain text"},
      {EstimateFormatLength("%c%p", 'x', static_cast<void*>(nullptr)), 11, "character and pointer"},
      {EstimateFormatLength("%#f", 1.0), 66, "hash adds two"},
      {EstimateFormatLength("%x%s", 255, "ab"), 34, "another integer letter takes its value"},
      {EstimateFormatLength("%40d", 7), 40, "width above the integer count"},
      {EstimateFormatLength("%*s|", 12, "ab"), 13, "width taken from the values"},
      {EstimateFormatLength("%*s|", -12, "ab"), 13, "a negative width aligns left, same size"},
      {EstimateFormatLength("%.*s", 3, "abcdef"), 3, "precision taken from the values"},
      {EstimateFormatLength("%s", null), 6, "a null text prints as (null)"},
      {EstimateFormatLength("%s", ""), 0, "empty text"},
      // Length modifiers count nothing but keep the later values in step.
      {EstimateFormatLength("%lld %s", 1LL << 40, "xyz"), 36, "long long then a text"},
      {EstimateFormatLength("%Lf %s", 1.0L, "xyz"), 68, "long double then a text"},
      {EstimateFormatLength("%hhd%s", 1, "xyz"), 35, "char-sized integer then a text"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  // The precision bounds the text read: the text needs no terminator.
  const char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_EQ(EstimateFormatLength("%.3s", unterminated), 3);
}

TEST(Format, GivesPrivateEightBitTextAndLeavesOtherHoldersAlone) {
  CString shared("hello");
  CString copy(shared);
  // The return value is the number of characters written, here those of "42-x".
  EXPECT_EQ(copy.Format("%d-%s", 42, "x"), 4);
  EXPECT_STREQ(copy.GetText(), "42-x");
  EXPECT_STREQ(shared.GetText(), "hello");

  CString wide(u"ab\u0100");
  CString wideCopy(wide);
  EXPECT_EQ(wide.Format("%s %d", "n", -3), 4);
  // Format replaces 16-bit text with 8-bit text, while the copy made before keeps its own width
  // and length.
  EXPECT_FALSE(wide.IsWide());
  EXPECT_STREQ(wide.GetText(), "n -3");
  EXPECT_TRUE(wideCopy.IsWide());
  EXPECT_EQ(wideCopy.GetLength(), 3);

  // An empty template empties the text without writing the shared block.
  CString empty(shared);
  const char* emptyTemplate = "";
  EXPECT_EQ(empty.Format(emptyTemplate), 0);
  EXPECT_TRUE(empty.IsEmpty());
  // Compares addresses, not characters: the emptied string must point at the same text as a newly
  // made one.
  EXPECT_EQ(empty.GetText(), CString().GetText()) << "no block was made for nothing";
  EXPECT_STREQ(shared.GetText(), "hello");
}

TEST(Format, WritesIntoAPrivateBlockLargeEnough) {
  CString s;
  // Reserves more than the estimate needs, so that the unchanged address below proves the block
  // was used again rather than replaced.
  s.Reserve(100);
  const char* block = s.GetText();
  s.Format("%s:%d", "abc", 12);
  EXPECT_EQ(s.GetText(), block);
  EXPECT_STREQ(s.GetText(), "abc:12");
  s.Format("%d", 7);  // longer old text is not kept
  EXPECT_STREQ(s.GetText(), "7");
  EXPECT_EQ(s.GetLength(), 1);
}

// Templates whose text is longer than the estimate grow the block to the
// real length: nothing is cut, nothing is written past the block.
TEST(Format, GrowsToTheRealLengthWhenTheEstimateFallsShort) {
  CString s;
  std::string expected = Printf("%f", 1e300);
  // Checks the premise of the test: the text must be longer than the 64 characters estimated for a
  // double, or nothing would have to grow.
  ASSERT_GT(expected.size(), 64u);
  EXPECT_EQ(s.Format("%f", 1e300), static_cast<int>(expected.size()));
  EXPECT_EQ(Text(s), expected);

  // A precision on an integer pads it with zeros: 49 zeros, the 7 and the bar make 51.
  EXPECT_EQ(s.Format("%.50d|", 7), 51);
  EXPECT_EQ(Text(s), std::string(49, '0') + "7|");

  CString appended("x=");
  CString other(appended);
  // Returns only the number of characters appended, so the "x=" already there is not counted.
  EXPECT_EQ(appended.AppendFormat("%.3f", 1e200), static_cast<int>(Printf("%.3f", 1e200).size()));
  EXPECT_EQ(Text(appended), "x=" + Printf("%.3f", 1e200));
  EXPECT_STREQ(other.GetText(), "x=");
}

TEST(AppendFormat, AppendsToEightBitAndWidensForSixteenBit) {
  CString s("Score: ");
  CString holder(s);
  EXPECT_EQ(s.AppendFormat("%d/%s", 5, "ten"), 5);
  EXPECT_STREQ(s.GetText(), "Score: 5/ten");
  EXPECT_STREQ(holder.GetText(), "Score: ");

  CString wide(u"\u0100:");
  // The 16-bit text stays 16-bit and the formatted digits are widened to match, because going down
  // to 8 bits would lose the first character.
  wide.AppendFormat("%03d", 7);
  ASSERT_TRUE(wide.IsWide());
  EXPECT_EQ(std::u16string(wide.GetWideText()), u"\u0100:007");

  CString empty;
  empty.AppendFormat("%s", "");
  EXPECT_TRUE(empty.IsEmpty());
}

// Each call first turns "%%" into "%", then fills one placeholder and tells whether it found one.
// The first step happens even when the answer is false, so "50%% off" still becomes "50% off".
// Kinds are tried in a fixed order, not by position: in "%g then %f" the "%f" is filled although
// it comes second.
TEST(Substitution, FillsTheFirstPlaceholderOfItsKind) {
  using Op = std::function<bool(CString&)>;
  struct Case {
    const char* text;
    Op op;
    const char* expected;
    bool filled;
  };
  // After the value come the zero padding flag, the width and, for floats, the precision. The
  // width includes the sign, so -5 padded to 3 gives "-05", and a negative width aligns an integer
  // to the left. For floats a width of 0 or more makes the precision count decimals, so 2.5 with 2
  // gives "2.50". With a width of -1 it counts significant digits, so 1234567 with 3 gives
  // "1.23e+06".
  const Case cases[] = {
      {"Level %d", [](CString& s) { return s.SubstituteInt(7, true, 2); }, "Level 07", true},
      {"%d%% done", [](CString& s) { return s.SubstituteInt(7); }, "7% done", true},
      // The "%%" is undone first, so "%%d" in front becomes the placeholder.
      {"%%d then %d", [](CString& s) { return s.SubstituteInt(5); }, "5 then %d", true},
      {"%u items", [](CString& s) { return s.SubstituteInt(3); }, "3 items", true},
      {"%i and %u", [](CString& s) { return s.SubstituteInt(3); }, "%i and 3", true},
      {"no %s here", [](CString& s) { return s.SubstituteInt(3); }, "no %s here", false},
      {"50%% off", [](CString& s) { return s.SubstituteInt(3); }, "50% off", false},
      {"[%d]", [](CString& s) { return s.SubstituteInt(7, false, 4); }, "[   7]", true},
      {"[%d]", [](CString& s) { return s.SubstituteInt(7, false, -4); }, "[7   ]", true},
      {"[%d]", [](CString& s) { return s.SubstituteInt(-5, true, 3); }, "[-05]", true},
      {"[%d]", [](CString& s) { return s.SubstituteInt(INT_MIN); }, "[-2147483648]", true},
      {"x%f", [](CString& s) { return s.SubstituteFloat(2.5f); }, "x2.5", true},
      {"x%f", [](CString& s) { return s.SubstituteFloat(2.5f, false, 4, 2); }, "x2.50", true},
      {"x%f", [](CString& s) { return s.SubstituteFloat(2.5f, false, 0, 2); }, "x2.50", true},
      {"x%f", [](CString& s) { return s.SubstituteFloat(2.5f, true, 6, 1); }, "x0002.5", true},
      {"x%f", [](CString& s) { return s.SubstituteFloat(1234567.0f, false, -1, 3); }, "x1.23e+06", true},
      {"%g then %f", [](CString& s) { return s.SubstituteFloat(0.5f); }, "%g then 0.5", true},
      {"x=%g", [](CString& s) { return s.SubstituteFloat(0.5f); }, "x=0.5", true},
      {"x=%d", [](CString& s) { return s.SubstituteFloat(0.5f); }, "x=%d", false},
      {"Hi %s, %s", [](CString& s) { return s.SubstituteString(CString("Bo")); }, "Hi Bo, %s", true},
      {"100%% %s", [](CString& s) { return s.SubstituteString(CString("sure")); }, "100% sure", true},
      {"none", [](CString& s) { return s.SubstituteString(CString("x")); }, "none", false},
  };
  for (const Case& c : cases) {
    CString s(c.text);
    CString before(s);
    EXPECT_EQ(c.op(s), c.filled) << c.text;
    EXPECT_EQ(Text(s), c.expected) << c.text;
    EXPECT_STREQ(before.GetText(), c.text) << "a holder of the old text saw the change";
  }

  CString self("a %s b");
  // The value is the very string being changed, so its old text has to survive until it is
  // inserted. The "%s" that comes in with it is not filled again.
  EXPECT_TRUE(self.SubstituteString(self));
  EXPECT_STREQ(self.GetText(), "a a %s b b");

  CString wide(u"\u0100 %d");
  EXPECT_TRUE(wide.SubstituteInt(3));
  EXPECT_EQ(std::u16string(wide.GetWideText()), u"\u0100 3");
}

TEST(Substitution, AppendAddsAPlaceholderThenFillsTheFirst) {
  CString s("Count: ");
  s.AppendInt(42);
  EXPECT_STREQ(s.GetText(), "Count: 42");
  // "%d" is added after "42" and filled with 3 padded to three digits, hence "42003".
  s.AppendInt(3, true, 3);
  EXPECT_STREQ(s.GetText(), "Count: 42003");

  CString f("v=");
  f.AppendFloat(1.5f, false, 0, 1);
  EXPECT_STREQ(f.GetText(), "v=1.5");

  // An earlier unfilled placeholder of the same kind is the one filled.
  CString t("a %d b ");
  // The text becomes "a %d b %d" before filling, so the 1 goes into the earlier placeholder and
  // the added one is left over. Callers must fill open placeholders before appending.
  t.AppendInt(1);
  EXPECT_STREQ(t.GetText(), "a 1 b %d");
}

// The placeholder is matched as plain text, brackets included, and the return value is the number
// of replacements. The last argument is where the search starts: from 1, the "%d[N]" at position 0
// is passed over and only the second one is filled.
TEST(ReplaceAllWithInt, FillsEveryOccurrenceIgnoringCase) {
  CString s("Get %d[Quantity] now, %d[QUANTITY] left");
  EXPECT_EQ(s.ReplaceAllWithInt("%d[quantity]", 12, 0), 2);
  EXPECT_STREQ(s.GetText(), "Get 12 now, 12 left");

  CString from("%d[N] and %d[n]");
  EXPECT_EQ(from.ReplaceAllWithInt("%D[N]", -4, 1), 1);
  EXPECT_STREQ(from.GetText(), "%d[N] and -4");

  // The search goes on after the digits, so digits that spell the
  // placeholder are not replaced again.
  CString digits("1 1");
  EXPECT_EQ(digits.ReplaceAllWithInt("1", 11), 2);
  EXPECT_STREQ(digits.GetText(), "11 11");

  CString none("nothing");
  EXPECT_EQ(none.ReplaceAllWithInt("%d[x]", 1), 0);
  // An empty placeholder matches nothing, although it could be said to occur at every position.
  EXPECT_EQ(none.ReplaceAllWithInt("", 1), 0);
  EXPECT_STREQ(none.GetText(), "nothing");
}

TEST(NumberAndTimeText, CommasHoursMinutesSecondsAndHundredths) {
  struct Commas {
    int value;
    const char* expected;
  };
  // With three digits after the sign no comma may follow it, so -100 stays "-100". INT_MIN is here
  // because its positive value does not fit an int.
  const Commas commas[] = {
      {1234567, "1,234,567"}, {123, "123"},   {1000, "1,000"},           {-100, "-100"},
      {-1234, "-1,234"},      {0, "0"},       {-999999, "-999,999"},     {100000, "100,000"},
      {INT_MIN, "-2,147,483,648"},           {INT_MAX, "2,147,483,647"},
  };
  for (const Commas& c : commas) {
    // Starts with old 16-bit text, so that anything left of it would show in the result.
    CString s(u"\u0100 old text");
    s.FormatWithCommas(c.value);
    EXPECT_EQ(Text(s), c.expected) << c.value;
  }

  struct Time {
    float seconds;
    const char* expected;
  };
  // Fractions are dropped, not rounded: 59.99 stays at 59 seconds. Hours are not limited to two
  // digits or to a day, so 360000 / 3600 gives "100:00:00".
  const Time times[] = {
      {3725.9f, "01:02:05"}, {59.99f, "00:00:59"}, {360000.0f, "100:00:00"},
      {0.0f, "00:00:00"},    {86399.0f, "23:59:59"}, {600.0f, "00:10:00"},
  };
  for (const Time& t : times) {
    CString s("old");
    s.FormatHoursMinutesSeconds(t.seconds);
    EXPECT_EQ(Text(s), t.expected) << t.seconds;
  }
  // Values beyond any clock still give text rather than undefined results.
  for (float bad : {1e30f, -1e30f, std::nanf("")}) {
    CString s;
    s.FormatHoursMinutesSeconds(bad);
    // Only asks for some text, since no particular digits are promised for such values.
    EXPECT_TRUE(s.IsNotEmpty()) << bad;
  }

  // The template receives minutes, seconds and hundredths as integers: 75.25 is 1 minute, 15
  // seconds and 25 hundredths. Minutes do not carry into hours. The fractions used are exact in
  // binary, so the expected hundredths do not depend on rounding.
  const Time scoreboard[] = {{75.25f, "1:15:25"}, {0.5f, "0:00:50"}, {600.0f, "10:00:00"}, {59.75f, "0:59:75"}};
  for (const Time& t : scoreboard) {
    CString s;
    s.FormatMinSecHundredths("%d:%02d:%02d", t.seconds);
    EXPECT_EQ(Text(s), t.expected) << t.seconds;
  }
}

// The separators are localizable literals: a translation put into them shows
// in the time text.
TEST(NumberAndTimeText, TimeSeparatorsAreTheLocalizedLiterals) {
  CLocalizedString* hours = nullptr;
  CLocalizedString* minutes = nullptr;
  const CLocalizedStringList& list = CLocalizationTable::GetLiterals();
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    // Made into a std::string so that the characters are compared and not the pointers. The note
    // is what tells the two separators apart, as both have the same English text.
    if (std::string(list[i].note) == "Hours:Minutes separator") hours = list[i].literal;
    if (std::string(list[i].note) == "Minutes:Seconds separator") minutes = list[i].literal;
  }
  // Stops the test here if a literal was not found, because both pointers are dereferenced below.
  ASSERT_NE(hours, nullptr);
  ASSERT_NE(minutes, nullptr);
  EXPECT_STREQ(hours->GetEnglishText(), ":");
  EXPECT_STREQ(minutes->GetEnglishText(), ":");

  *hours = CString("h ");
  *minutes = CString("m ");
  CString s;
  s.FormatHoursMinutesSeconds(3725.0f);
  EXPECT_STREQ(s.GetText(), "01h 02m 05");
  *hours = CString(hours->GetEnglishText());
  *minutes = CString(minutes->GetEnglishText());
  // The literals are shared with other tests that expect colons. Formatting once more shows that
  // putting the English text back took effect.
  s.FormatHoursMinutesSeconds(3725.0f);
  EXPECT_STREQ(s.GetText(), "01:02:05");
}

}  // namespace
