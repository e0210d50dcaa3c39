/*
 * Pins down the exact results of the narrow and UTF-16 text helpers: blanks, in-place edits,
 * searches, copies, compares, hex and number parsing. Expectations name the returned pointer, the
 * signed difference or the byte that must stay untouched, so edge results count as much as
 * ordinary ones. Narrow and wide compares follow different rules for folding and return value, so
 * an expectation from one cannot be carried over to the other. The tests work on local buffers,
 * except that the profiler test also switches process-wide state and has to switch it back.
 */
#include "foundation/text/text.h"

#include "foundation/system/profiler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(TextBlanks, BlankSetIncludesTerminator) {
  EXPECT_TRUE(IsBlankChar(0));
  for (char c : std::string("\t \r\n")) EXPECT_TRUE(IsBlankChar(c)) << int(c);
  // 0xA0 and -96 are one byte seen as unsigned and as signed char (160 - 256 = -96); neither form
  // may count as blank.
  for (int c : {int('\v'), int('\f'), int('a'), 0xA0, -96}) EXPECT_FALSE(IsBlankChar(c)) << c;
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText(" \t\r\n"));
  EXPECT_FALSE(IsBlankText(" \v "));

  const char* text = " \t\r\nx y";
  EXPECT_EQ(SkipBlanks(text), text + 4);
  // With no blank in the word, the skip ends on the terminator, because that counts as blank.
  const char* word = "abc";
  EXPECT_EQ(SkipToBlank(word), word + 3);
  EXPECT_EQ(SkipToBlank(text + 4), text + 5);
  // SkipBlanks has to stop at the terminator although IsBlankChar(0) is true; a loop on that test
  // alone would run past the end.
  const char* blanks = "  ";
  EXPECT_EQ(SkipBlanks(blanks), blanks + 2);
}

TEST(TextInPlace, FilterCaseAndReplace) {
  char a[] = "a1b2-c3";
  FilterChars(a, "0123456789");
  EXPECT_STREQ(a, "123");

  // '[' (91) follows 'Z' and '`' (96) precedes 'a', so they catch a letter range that is one too
  // wide. The bytes above 127 must pass through unchanged.
  char b[] = "MiXed \xE9\xC9 z[`";
  UpperCaseText(b);
  EXPECT_STREQ(b, "MIXED \xE9\xC9 Z[`");
  LowerCaseText(b);
  EXPECT_STREQ(b, "mixed \xE9\xC9 z[`");

  char c[] = "a\\b\\c";
  ReplaceCharInText(c, '\\', '/');
  EXPECT_STREQ(c, "a/b/c");
}

TEST(TextNoCase, CompareFoldsToLowerCaseAsUnsignedBytes) {
  EXPECT_EQ(CompareTextNoCase("ABC", "abc"), 0);
  EXPECT_EQ(CompareTextNoCase("_", "a"), -1);  // '_' (95) < 'a' (97)
  EXPECT_EQ(CompareTextNoCase("_", "A"), -1);  // 'A' is taken as 'a'
  // 0xE9 is 233 as an unsigned byte and sorts after 'z' (122); as a signed char it would be -23
  // and sort before it.
  EXPECT_EQ(CompareTextNoCase("\xE9", "z"), 1);
  EXPECT_EQ(CompareTextNoCase("ab", "abc"), -1);
  EXPECT_EQ(CompareTextNoCaseN("abX", "ABy", 2), 0);
  EXPECT_EQ(CompareTextNoCaseN("x", "y", 0), 0);
}

TEST(TextNoCase, StripPrefixAndSuffix) {
  // An empty prefix counts as stripped, but an empty suffix reports false. The "a" row has a text
  // shorter than its suffix, where comparing from the end would start before the buffer.
  struct Case {
    const char* text;
    const char* affix;
    bool prefix;
    bool result;
    const char* after;
  } cases[] = {
      {"Rounds/x", "rounds/", true, true, "x"},
      {"Rounds/x", "", true, true, "Rounds/x"},
      {"Round", "rounds/", true, false, "Round"},
      {"a", ".tga", false, false, "a"},
      {"A.TGA", ".tga", false, true, "A"},
      {".tga", ".TGA", false, true, ""},
      {"x.tga", "", false, false, "x.tga"},
      {"x.tgb", ".tga", false, false, "x.tgb"},
  };
  for (const Case& c : cases) {
    // The strip functions edit in place, so each row works on a writable copy; a row's text may
    // have at most 31 characters.
    char buffer[32];
    std::strcpy(buffer, c.text);
    bool r = c.prefix ? StripPrefixNoCase(buffer, c.affix) : StripSuffixNoCase(buffer, c.affix);
    EXPECT_EQ(r, c.result) << c.text << " / " << c.affix;
    EXPECT_STREQ(buffer, c.after) << c.text << " / " << c.affix;
  }
}

TEST(TextNoCase, FindTriesEveryPosition) {
  const char* hello = "Hello";
  EXPECT_EQ(FindTextNoCase(hello, "LL"), hello + 2);
  EXPECT_EQ(FindTextNoCase(hello, "LO"), hello + 3);
  EXPECT_EQ(FindTextNoCase(hello, "hello!"), nullptr);
  EXPECT_EQ(FindTextNoCase(hello, ""), hello);
  // An empty pattern matches at the start of a text that has characters, but an empty text gives
  // null even for an empty pattern.
  EXPECT_EQ(FindTextNoCase("", ""), nullptr);
  // The try at 0 matches "aa" and fails on the third character. The next try must begin at 1, not
  // after the partial match, or the hit is lost.
  const char* overlap = "aaab";
  EXPECT_EQ(FindTextNoCase(overlap, "AAB"), overlap + 1);
}

TEST(TextHeap, AllocateDStringCopies) {
  EXPECT_EQ(AllocateDString(nullptr), nullptr);
  const char* source = "name";
  char* copy = AllocateDString(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  EXPECT_STREQ(copy, "name");
  std::free(copy);
}

TEST(TextHeap, AllocateDStringIsAProfileSection) {
  ProfileSectionList& list = GetProfileSectionList();
  int index = list.VirtualArray_Find("AllocateDString");
  ASSERT_GE(index, 0);
  ProfileSection* section = list.GetSection(static_cast<uint32_t>(index));
  ASSERT_NE(section, nullptr);

  // Counts live in the shared section, so they are cleared before the exact values below are
  // expected.
  section->ResetCounts();
  std::free(AllocateDString("off"));
  EXPECT_EQ(section->GetEnterCount(), 0u);  // profiling is off: nothing counts

  // The request is followed by the end of a frame before the profiler is expected to be on; the
  // same pair turns it off below.
  Profiler_RequestProfiling(true);
  Profiler_EndFrame();
  ASSERT_TRUE(Profiler_IsOn());
  std::free(AllocateDString("on"));
  EXPECT_EQ(AllocateDString(nullptr), nullptr);
  EXPECT_EQ(section->GetEnterCount(), 1u);  // a null text is no copy
  // Left on, profiling would carry over into tests that run later in the same process.
  Profiler_RequestProfiling(false);
  Profiler_EndFrame();
  EXPECT_FALSE(Profiler_IsOn());
}

TEST(TextHex, EncodeAndDecode) {
  const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
  // Two digits for each of three bytes plus the terminator; the returned end points at that
  // terminator.
  char out[7];
  char* end = HexEncode(out, bytes, 3);
  EXPECT_STREQ(out, "00AB7F");
  EXPECT_EQ(end, out + 6);

  for (const char* digits : {"00ab7f", "00AB7F"}) {
    unsigned char back[3] = {1, 2, 3};
    EXPECT_EQ(HexDecode(back, digits, 3), 3u);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0) << digits;
  }
  // The byte count is bounded by n and by whole pairs of digits.
  unsigned char few[4] = {9, 9, 9, 9};
  // Seven digits make three pairs and a spare one, so three bytes are written and the fourth keeps
  // its 9.
  EXPECT_EQ(HexDecode(few, "0102030", 4), 3u);
  EXPECT_EQ(few[2], 3);
  EXPECT_EQ(few[3], 9);
  // With n at 1 only 0xAA is stored; few[1] still holds the 2 from the previous decode.
  EXPECT_EQ(HexDecode(few, "AABBCC", 1), 1u);
  EXPECT_EQ(few[0], 0xAA);
  EXPECT_EQ(few[1], 2);
}

TEST(WideText, LengthCopyAndCopyN) {
  EXPECT_EQ(WideLength(u""), 0u);
  EXPECT_EQ(WideLength(u"ab\u4E2D"), 3u);

  char16_t dest[6];
  EXPECT_EQ(WideCopy(dest, u"xy"), dest);
  EXPECT_EQ(std::u16string(dest), u"xy");

  // The rest of the n units is filled with zeros: "ab" with n = 5 gives two letters and three
  // zeros, and the sixth unit keeps its 9.
  char16_t padded[6] = {9, 9, 9, 9, 9, 9};
  WideCopyN(padded, u"ab", 5);
  const char16_t expectPadded[6] = {'a', 'b', 0, 0, 0, 9};
  EXPECT_EQ(std::memcmp(padded, expectPadded, sizeof padded), 0);

  char16_t cut[4] = {9, 9, 9, 9};
  WideCopyN(cut, u"abc", 2);  // no terminator when the source is as long as n
  EXPECT_EQ(cut[0], u'a');
  EXPECT_EQ(cut[1], u'b');
  EXPECT_EQ(cut[2], 9);
}

TEST(WideText, ComparesReturnDifferences) {
  const char16_t eAcuteA[] = {233, 'a', 0};
  // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
  // one.
  EXPECT_LT(WideCompareNarrow(eAcuteA, "\xE9" "b"), 0);
  EXPECT_EQ(WideCompareNarrow(eAcuteA, "\xE9" "a"), 0);
  EXPECT_EQ(WideCompareNarrow(u"b", "a"), 1);
  EXPECT_EQ(WideCompareNarrow(u"a", "\xE9"), 'a' - 233);  // byte taken unsigned
  EXPECT_EQ(WideCompare(u"abc", u"abd"), 'c' - 'd');
  // The shorter text supplies its terminator, so the result is 0 - 'c'.
  EXPECT_EQ(WideCompare(u"ab", u"abc"), -'c');
  EXPECT_EQ(WideCompare(u"\u4E2D", u"a"), 0x4E2D - 'a');
  EXPECT_EQ(WideCompareN(u"abc", u"abd", 2), 0);
  EXPECT_EQ(WideCompareNarrowN(u"abc", "abd", 3), 'c' - 'd');

  // No-case folds a-z to A-Z, so "_" sorts after letters.
  EXPECT_EQ(WideCompareNoCase(u"Hello", u"hELLO"), 0);
  // Folding upwards gives 95 - 65 = 30, while CompareTextNoCase folds downwards and puts '_'
  // before 'a'. Swapping one for the other would change a sort order.
  EXPECT_EQ(WideCompareNoCase(u"_", u"a"), '_' - 'A');
  EXPECT_EQ(WideCompareNarrowNoCase(u"_", "a"), '_' - 'A');
  EXPECT_EQ(WideCompareNarrowNoCase(u"abc", "ABC"), 0);
}

TEST(WideText, Finds) {
  const char16_t text[] = {'x', 233, 'y', 'z', 0};
  EXPECT_EQ(WideFindNarrow(text, "\xE9y"), text + 1);
  EXPECT_EQ(WideFindNarrow(text, "yz!"), nullptr);
  EXPECT_EQ(WideFindNarrow(text, ""), text);

  const char16_t* hay = u"abcabd";
  EXPECT_EQ(WideFind(hay, u"abd"), hay + 3);
  EXPECT_EQ(WideFind(hay, u"\u4E2D"), nullptr);
  EXPECT_EQ(WideFind(hay, u""), hay);
  EXPECT_EQ(WideFindNoCase(hay, u"BD"), hay + 4);
  EXPECT_EQ(WideFindNarrowNoCase(hay, "CAB"), hay + 2);
  // '[' and '{' differ by 32, just as the two cases of a letter do, so folding by that bit alone
  // would match them wrongly.
  EXPECT_EQ(WideFindNarrowNoCase(u"a[", "A{"), nullptr);  // only letters fold
}

TEST(WideText, ToNarrowKeepsLowBytes) {
  char out[5] = {'#', '#', '#', '#', '#'};
  WideToNarrowN(out, u"a\u4E2Db", 5);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], static_cast<char>(0x2D));
  EXPECT_EQ(out[2], 'b');
  EXPECT_EQ(out[3], '#');  // no terminator
}

TEST(WideText, ToLongFollowsStrtolRules) {
  // The end offset counts from the start of the text, including blanks and sign. When no digit is
  // read it is 0, so "  -" gives back the start and not the place where reading stopped.
  struct Case {
    const char16_t* text;
    int base;
    int32_t value;
    int endOffset;  // characters consumed
  } cases[] = {
      {u" -42x", 10, -42, 4},
      {u"\t+17", 10, 17, 4},
      {u"0x1F", 0, 31, 4},
      {u"0X1f", 16, 31, 4},
      {u"1f", 16, 31, 2},
      {u"017", 0, 15, 3},
      {u"019", 0, 1, 2},   // 9 is not an octal digit
      {u"0xg", 0, 0, 1},   // "0x" without a digit: the 0 alone
      {u"0xg", 16, 0, 1},
      {u"zz", 36, 35 * 36 + 35, 2},
      {u"abc", 10, 0, 0},
      {u"  -", 10, 0, 0},
      {u"", 10, 0, 0},
      {u"2147483647", 10, INT32_MAX, 10},
      {u"-2147483648", 10, INT32_MIN, 11},
      {u"2147483648", 10, INT32_MAX, 10},    // positive overflow saturates
      {u"-2147483649", 10, INT32_MIN, 11},
      {u"99999999999999x", 10, INT32_MAX, 14},  // digits after overflow still read
      {u"FFFFFFFF", 16, INT32_MAX, 8},
      {u"12", 1, 0, 0},  // invalid base
  };
  for (const Case& c : cases) {
    const char16_t* end = nullptr;
    EXPECT_EQ(WideToLong(c.text, &end, c.base), c.value) << std::u16string(c.text).size() << " base " << c.base;
    EXPECT_EQ(end - c.text, c.endOffset) << "base " << c.base << " value " << c.value;
  }
  EXPECT_EQ(WideToLong(u"12", nullptr, 10), 12);
  EXPECT_EQ(WideToInt(u" -42x"), -42);
  EXPECT_EQ(WideToInt(u"2147483648"), INT32_MAX);
  EXPECT_EQ(WideToInt(u"010"), 10);  // base 10: the leading 0 is a digit
}

TEST(WideText, ToFloatReadsOnlyTheFirst255Characters) {
  EXPECT_DOUBLE_EQ(WideToFloat(u" 2.5e1z"), 25.0);
  EXPECT_DOUBLE_EQ(WideToFloat(u"x"), 0.0);
  // 255 digits "1" followed by more digits: only the first 255 are read.
  std::u16string digits(300, u'1');
  std::string expected(255, '1');
  // Both 255 and 300 ones fit in a double, so reading too many digits would show as a larger
  // value, not as infinity.
  EXPECT_DOUBLE_EQ(WideToFloat(digits.c_str()), std::strtod(expected.c_str(), nullptr));
  // "0." and 253 zeros fill the 255 characters exactly. If the nines were read, the result would
  // be tiny but not zero.
  std::u16string shifted = u"0." + std::u16string(253, u'0') + u"99999";
  EXPECT_DOUBLE_EQ(WideToFloat(shifted.c_str()), 0.0);
}

}  // namespace
