/*
 * Exercises a string class that holds 8-bit or 16-bit text in reference-counted blocks, shares a
 * block between copies and gives a writer its own. Sharing is observed through the address GetText
 * returns: equal addresses mean one block, a changed address means a new one. Chars brings either
 * width to 16-bit units so contents compare regardless of width, which is then asserted
 * separately, and Capacity gives the size of a block. Many tests walk a table of cases through one
 * loop, with the case's text printed on failure. The tests share no state of their own except the
 * class's static empty block.
 */
#include "foundation/text/string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The characters of a string whatever its width.
std::u16string Chars(const CString& s) {
  // Reads by the kept length and not up to a zero, so a length that is too long shows up as extra
  // characters in the comparison.
  std::u16string out;
  for (int i = 0; i < s.GetLength(); ++i) out += s.CharAt(i);
  return out;
}

CString Wide(const char16_t* text) { return CString(text); }

// Capacity counts characters and leaves out the terminator: a full block holding "abc" has 0 free
// + 3 used = 3.
int Capacity(const CString& s) { return s.GetFreeCapacity() + s.GetLength(); }

// ---- Sharing and copy-on-write --------------------------------------------

TEST(CStringSharing, CopiesShareAndWritesCopy) {
  // Equal texts built separately get separate blocks. Sharing comes from copying a string, not
  // from equal content.
  CString a("abc"), b("abc");
  EXPECT_NE(a.GetText(), b.GetText());

  CString copy(a);
  EXPECT_EQ(copy.GetText(), a.GetText());
  CString assigned;
  assigned = a;
  EXPECT_EQ(assigned.GetText(), a.GetText());

  // Three strings hold this block now, so the write must move copy to a block of its own and leave
  // a and assigned as they were.
  copy.SetAt(0, 'x');
  EXPECT_NE(copy.GetText(), a.GetText());
  EXPECT_STREQ(copy.GetText(), "xbc");
  EXPECT_STREQ(a.GetText(), "abc");
  EXPECT_STREQ(assigned.GetText(), "abc");

  // A private block is written in place: no second copy.
  const char* before = copy.GetText();
  copy.SetAt(1, 'y');
  copy.MakeUpper();
  EXPECT_EQ(copy.GetText(), before);
  EXPECT_STREQ(copy.GetText(), "XYC");

  // Each in-place edit leaves the other holders alone.
  std::vector<std::function<void(CString&)>> edits = {
      [](CString& s) { s.MakeUpper(); },         [](CString& s) { s.MakeLower(); },
      [](CString& s) { s.ReplaceChar('b', 'q'); }, [](CString& s) { s.KeepOnlyChars("a"); },
      [](CString& s) { s.TrimRight(); },         [](CString& s) { s.RemoveSuffixNoCaseText(" "); },
      [](CString& s) { s.AppendText("!"); },     [](CString& s) { s.GetBuffer(0)[0] = 'z'; },
      [](CString& s) { s.ReleaseBuffer(1); },    [](CString& s) { s.MakeWide(); },
  };
  // Each round builds a fresh shared pair, so an edit that wrote without detaching would show in
  // original. The text ends in a blank to give TrimRight and the suffix removal something to cut.
  for (size_t i = 0; i < edits.size(); ++i) {
    CString original("aBc ");
    CString other(original);
    edits[i](other);
    EXPECT_STREQ(original.GetText(), "aBc ") << "edit " << i;
  }
}

TEST(CStringSharing, EmptyStringsShareOneBlockThatIsNeverFreed) {
  CString base;
  // The address of a default-constructed string serves as the reference for the shared empty block
  // in the rest of this test.
  const char* empty = base.GetText();
  EXPECT_STREQ(empty, "");
  EXPECT_FALSE(base.IsWide());

  CString fromNull(static_cast<const char*>(nullptr)), fromWideNull(static_cast<const char16_t*>(nullptr));
  CString repeated('x', 0);
  CString assigned("abc");
  assigned.AssignText("");
  CString emptied("abc");
  emptied.Empty();
  CString cleared("abc");
  CString holder(cleared);
  cleared.Clear();  // shared block: released for the empty block
  CString trimmed("\t\r\n ");
  trimmed.TrimLeft();
  CString chars("abc");
  chars.AssignChars("abc", 0);
  // Addresses are compared, not texts: every one of these routes to an empty string must end on
  // the static block and not on an allocated block that happens to hold no characters.
  for (const CString* s : {&fromNull, &fromWideNull, &repeated, &assigned, &emptied, &cleared, &trimmed, &chars})
    EXPECT_EQ(s->GetText(), empty);

  // The empty text from a C text is a block of its own.
  CString own("");
  EXPECT_NE(own.GetText(), empty);
  EXPECT_EQ(Capacity(own), 0);

  // Many holders coming and going never free the static block (a free of
  // it would be reported by the address sanitizer).
  for (int i = 0; i < 1000; ++i) {
    CString s;
    CString t(s);
    t.Empty();
    s.ResetToEmpty();
  }
  CString after;
  EXPECT_EQ(after.GetText(), empty);
}

TEST(CStringSharing, MovedFromStringIsEmpty) {
  CString a("text");
  // The address is noted before the move so the test can tell a handed-over block from a copied
  // one. The source must be left as a valid empty string.
  const char* block = a.GetText();
  CString b(std::move(a));
  EXPECT_EQ(b.GetText(), block);
  EXPECT_TRUE(a.IsEmpty());
  CString c("other");
  c = std::move(b);
  EXPECT_EQ(c.GetText(), block);
  EXPECT_TRUE(b.IsEmpty());
}

TEST(CStringSharing, CountsSurviveCopiesOnTwoThreads) {
  CString shared("shared text");
  // Both threads raise and lower the count of one block 20000 times over. With a count that is not
  // atomic, lost updates would leave it too high or too low.
  auto churn = [&shared] {
    for (int i = 0; i < 20000; ++i) {
      CString copy(shared);
      CString again = copy;
    }
  };
  std::thread other(churn);
  churn();
  other.join();
  // After the join, shared and last are the two holders. A count left too low would make the block
  // look private, and the write would then show up in shared as well.
  CString last(shared);
  last.SetAt(0, 'S');
  EXPECT_STREQ(shared.GetText(), "shared text");
  EXPECT_STREQ(last.GetText(), "Shared text");
}

TEST(CStringBlock, ClearKeepsAPrivateBlock) {
  CString s("abcdef");
  const char* block = s.GetText();
  // Unlike Empty, which goes to the static block, Clear on an unshared string keeps the allocation
  // for reuse: length 0 and all 6 characters free.
  s.Clear();
  EXPECT_EQ(s.GetText(), block);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(Capacity(s), 6);
}

TEST(CStringBlock, CapacityIsExactlyWhatWasAskedFor) {
  CString s("abc");
  EXPECT_EQ(Capacity(s), 3);
  // The block was full at 3, so the append needs a new one, and it gets room for exactly 4. There
  // is no slack for later appends; code that appends in a loop should call Reserve first.
  s.AppendChar('d');
  EXPECT_EQ(Capacity(s), 4);
  // The argument is the total number of characters wanted, not an addition to the current length.
  s.Reserve(10);
  EXPECT_EQ(Capacity(s), 10);
  const char* block = s.GetText();
  s.Reserve(5);  // already large enough
  // "abcd" and "ef" make 6 of the 10 reserved characters, so the block stays where it is and 4
  // remain free.
  s.AppendText("ef");
  EXPECT_EQ(s.GetText(), block);
  EXPECT_EQ(s.GetFreeCapacity(), 4);

  // A private block large enough takes a shorter text in place.
  s.AssignText("xy");
  EXPECT_EQ(s.GetText(), block);
  EXPECT_EQ(Capacity(s), 10);
  // A shared one does not.
  CString holder(s);
  // The block has room for "z", but holder still reads "xy" from it, so the text goes to a new
  // block sized for one character.
  s.AssignText("z");
  EXPECT_NE(s.GetText(), block);
  EXPECT_EQ(Capacity(s), 1);
  EXPECT_STREQ(holder.GetText(), "xy");

  // Reserve on a shared block that is large enough keeps it shared.
  CString copy(holder);
  // A capacity of 10 already covers 3, so there is nothing to do. Reserve therefore does not
  // promise a private block; a caller that wants to write through a pointer needs GetBuffer.
  copy.Reserve(3);
  EXPECT_EQ(copy.GetText(), holder.GetText());

  CString w = Wide(u"ab");
  EXPECT_EQ(Capacity(w), 2);
  // Capacity counts characters in wide blocks too: 2 + 3 = 5, which is ten bytes of text.
  w.AppendRepeated(u'c', 3);
  EXPECT_EQ(Capacity(w), 5);

  CString n("abcdef", 3);
  EXPECT_STREQ(n.GetText(), "abc");
  EXPECT_EQ(Capacity(n), 3);
  // The count may exceed the source text. The rest of the block is filled with zeros, and the
  // comparison covers 6 bytes: "ab", three zeros and the terminator.
  CString padded("ab", 5);
  EXPECT_EQ(Capacity(padded), 5);
  EXPECT_EQ(std::memcmp(padded.GetText(), "ab\0\0\0", 6), 0);
}

TEST(CStringBlock, BufferWriting) {
  CString s("abc");
  CString holder(s);
  // Asking for a buffer on a shared block yields a private one with the old text carried over, so
  // holder is safe from the writes that follow.
  char* buffer = s.GetBuffer(8);
  EXPECT_EQ(Capacity(s), 8);
  EXPECT_STREQ(buffer, "abc");
  // The eight characters fill the whole capacity and carry no terminator. ReleaseBuffer(5) must
  // end the text at "hello".
  std::memcpy(buffer, "hello!!!", 8);
  s.ReleaseBuffer(5);
  EXPECT_STREQ(s.GetText(), "hello");
  EXPECT_STREQ(holder.GetText(), "abc");

  char* again = s.GetBuffer(2);  // never shrinks, keeps the text
  EXPECT_EQ(again, s.GetText());
  EXPECT_EQ(Capacity(s), 8);
  // Position 5 held the terminator and position 6 still has a "!" from the earlier copy. A zero
  // has to be written there, because a release without a length counts up to the first zero it
  // meets.
  again[5] = '?';
  again[6] = 0;
  s.ReleaseBuffer();  // measures
  EXPECT_STREQ(s.GetText(), "hello?");

  CString t("keep");
  CString tHolder(t);
  // The old text is not carried over in this form, so the caller must write every character it
  // then releases. Holders of the old block keep their text.
  char* fresh = t.GetBufferNoCopy(6);
  std::memcpy(fresh, "fresh", 5);
  t.ReleaseBuffer(5);
  EXPECT_STREQ(t.GetText(), "fresh");
  EXPECT_STREQ(tHolder.GetText(), "keep");

  CString w = Wide(u"ab");
  // The buffer is handed out as char* for either width, so a wide string needs the cast. The
  // lengths given to ReleaseBuffer are characters: 3 here means six bytes.
  char16_t* wb = reinterpret_cast<char16_t*>(w.GetBuffer(4));
  wb[2] = 0x4E2D;
  w.ReleaseBuffer(3);
  EXPECT_EQ(Chars(w), u"ab\u4E2D");
}

// The block keeps the length with the text. After every edit that can end
// the text early or join it to what lies behind the terminator, the kept
// length must be the measured one.
TEST(CStringBlock, KeptLengthIsTheMeasuredLengthAfterEveryEdit) {
  // An independent count up to the first zero in the string's own width. GetLength cannot be used
  // for this, since it is the value under test.
  auto measured = [](const CString& s) {
    int n = 0;
    while (s.IsWide() ? s.GetWideText()[n] != 0 : s.GetText()[n] != 0) ++n;
    return n;
  };
  struct Edit {
    const char* name;
    std::function<void(CString&)> apply;
  } edits[] = {
      {"SetAt 0 inside", [](CString& s) { s.SetAt(2, 0); }},
      {"SetAt over the terminator", [](CString& s) {
         // The reserve keeps indexes 6 and 7 inside the block, past the end of the six-character
         // text. After the three writes the text is "abcdefy", so the kept length must be 7.
         s.Reserve(12);
         s.SetAt(6, 'x');  // the text "abcdef" goes on to the next zero
         s.SetAt(7, 0);
         s.SetAt(6, 'y');
       }},
      {"SetAt wide 0", [](CString& s) { s.SetAt(3, 0x263A), s.SetAt(1, 0); }},
      {"ReplaceChar to 0", [](CString& s) { s.ReplaceChar('c', 0); }},
      {"KeepOnlyChars", [](CString& s) { s.KeepOnlyChars("bdf"); }},
      {"KeepOnlyChars wide", [](CString& s) { s.MakeWide(), s.KeepOnlyChars("ae"); }},
      {"AppendRepeated 0", [](CString& s) { s.AppendRepeated(0, 3); }},
      {"AppendRepeated", [](CString& s) { s.AppendRepeated('z', 3); }},
      {"AppendChar 0", [](CString& s) { s.AppendChar(0); }},
      {"buffer cut short", [](CString& s) {
         char* p = s.GetBuffer(10);
         // The literal is split because "\045" would be read as one octal escape. It supplies 1,
         // 2, zero, 4, 5 and a terminator. The release claims 5 characters, but the kept length
         // must stop at the inner zero and be 2.
         std::memcpy(p, "12\0" "45", 6);
         s.ReleaseBuffer(5);
       }},
      {"buffer measured", [](CString& s) {
         char* p = s.GetBuffer(10);
         // Ten bytes are nine digits and the terminator, which the measured release depends on;
         // the kept length becomes 9.
         std::memcpy(p, "123456789", 10);
         s.ReleaseBuffer();
       }},
      {"buffer without copy", [](CString& s) {
         // The extra holder makes the block shared, so the buffer must come from a new block. Two
         // of the four written characters are released, which puts the end inside what was
         // written.
         CString holder(s);
         std::memcpy(s.GetBufferNoCopy(4), "wxyz", 4);
         s.ReleaseBuffer(2);
       }},
      {"Format", [](CString& s) { s.Format("%d%c%s", 12, 0, "x"); }},
      {"AppendFormat", [](CString& s) { s.AppendFormat("[%s]", "q"); }},
      {"TrimRight", [](CString& s) { s.AppendText("  \t"), s.TrimRight(); }},
      {"RemoveSuffix", [](CString& s) { s.RemoveSuffixNoCaseText("DEF"); }},
      {"Clear", [](CString& s) { s.Clear(); }},
      {"SetPath in place", [](CString& s) { s.Reserve(40), s.SetPath("Data", "x.txt"), s.SetPath("A/", "b"); }},
      {"appends after a copy", [](CString& s) {
         // The copy makes s share its block, so the first append has to leave it. The remaining
         // ones then run on a block that is full after each append.
         CString copy(s);
         for (int i = 0; i < 40; ++i) s.AppendChar('k');
         copy.AppendText("!");
       }},
  };
  for (const Edit& edit : edits) {
    // Every edit starts from a private, completely full six-character block, so an edit that
    // lengthens the text cannot rely on spare room.
    CString s("abcdef");
    edit.apply(s);
    EXPECT_EQ(s.GetLength(), measured(s)) << edit.name;
    EXPECT_EQ(s.IsEmpty(), measured(s) == 0) << edit.name;
    EXPECT_GE(s.GetFreeCapacity(), 0) << edit.name;
  }
}

TEST(CStringAccess, LengthsAndCharacters) {
  CString w = Wide(u"a\u4E2Dc");
  EXPECT_EQ(w.GetLength(), 3);
  EXPECT_EQ(w.GetByteLength(), 6);
  // Three characters of two bytes make 6, and the terminator adds one more character of two bytes.
  EXPECT_EQ(w.GetByteSize(), 8);
  EXPECT_EQ(w.GetAt(1), 0x4E2D);
  // Index 3 is the terminator. Indexes beyond it and negative ones must also give 0 rather than
  // read outside the block.
  EXPECT_EQ(w.GetAt(3), 0);
  EXPECT_EQ(w.GetAt(50), 0);
  EXPECT_EQ(w.GetAt(-1), 0);
  // Bytes 0 and 1 belong to "a", so byte 2 is the first byte of 0x4E2D. On a little-endian machine
  // that is the low byte, 0x2D.
  EXPECT_EQ(w.GetByteAt(2), 0x2D);  // byte index, native order

  CString n("x\xE9");
  EXPECT_EQ(n.GetByteLength(), 2);
  EXPECT_EQ(n.GetByteSize(), 3);
  // Where char is signed the stored byte is -23. It has to come back as 233, or it would not equal
  // the same character in a wide string.
  EXPECT_EQ(n.GetAt(1), 0xE9);  // unsigned
  EXPECT_EQ(n.GetAtUnchecked(0), 'x');
  EXPECT_EQ(CString().GetAtUnchecked(3), 0);
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_TRUE(n.IsNotEmpty());
}

// ---- Width ----------------------------------------------------------------

TEST(CStringWidth, RulesOfEachOperation) {
  // Appends and single-character edits go wide when given a 16-bit string or a character above
  // 0xFF, and a non-empty wide text stays wide when 8-bit text is added. An empty wide string
  // takes on the width of the 8-bit text appended to it. Assignments take the width of their
  // source, and Right and Mid keep that of the text they cut from.
  struct Case {
    const char* what;
    std::function<CString()> build;
    std::u16string chars;
    bool wide;
  } cases[] = {
      {"SetAt wide char", [] { CString s("abc"); s.SetAt(1, 9650); return s; }, u"a\u25B2c", true},
      {"SetAt narrow char", [] { CString s("abc"); s.SetAt(1, 'X'); return s; }, u"aXc", false},
      {"append wide string of low chars",
       [] { CString s("ab"); s.Append(Wide(u"cd")); return s; }, u"abcd", true},
      {"append 8-bit to empty wide", [] { CString s = Wide(u""); s.AppendText("xy"); return s; }, u"xy", false},
      {"append 8-bit to wide", [] { CString s = Wide(u"a"); s.AppendText("\xE9"); return s; }, u"a\u00E9", true},
      {"AppendChar to wide", [] { CString s = Wide(u"a"); s.AppendChar('b'); return s; }, u"ab", true},
      {"AppendRepeated high", [] { CString s("a"); s.AppendRepeated(0x4E2D, 2); return s; }, u"a\u4E2D\u4E2D", true},
      {"repeated high", [] { return CString(char16_t(0x4E2D), 2); }, u"\u4E2D\u4E2D", true},
      {"repeated low", [] { return CString(u'x', 3); }, u"xxx", false},
      {"InsertChar high", [] { CString s("ac"); s.InsertChar(1, 0x100); return s; }, u"a\u0100c", true},
      {"InsertChar at end", [] { CString s("ab"); s.InsertChar(2, 'c'); return s; }, u"abc", false},
      {"Right of wide", [] { return Wide(u"abcd").Right(2); }, u"cd", true},
      {"Mid of wide", [] { return Wide(u"abcd").Mid(1, 2); }, u"bc", true},
      {"AssignText on wide", [] { CString s = Wide(u"ab"); s.AssignText("c"); return s; }, u"c", false},
      {"AssignWide", [] { CString s("ab"); s.AssignWide(u"c"); return s; }, u"c", true},
      {"AssignWideChars", [] { CString s; s.AssignWideChars(u"abc", 2); return s; }, u"ab", true},
      {"SetInt on wide", [] { CString s = Wide(u"ab"); s.SetInt(12); return s; }, u"12", false},
      {"SetPath on wide", [] { CString s = Wide(u"ab"); s.SetPath("a", "b"); return s; }, u"a/b", false},
      {"MakeWide", [] { CString s("a\xE9"); s.MakeWide(); return s; }, u"a\u00E9", true},
      {"MakeNarrow", [] { CString s = Wide(u"a\u00E9\u012C"); s.MakeNarrow(); return s; }, u"a\u00E9*", false},
      {"ReplaceChar high", [] { CString s("a-b"); s.ReplaceChar('-', 0x2192); return s; }, u"a\u2192b", true},
      {"append after narrowing",
       [] { CString s("ab"); s.Append(Wide(u"cd")); s.MakeNarrow(); return s; }, u"abcd", false},
  };
  // Width and content are checked apart because Chars hides the width. In the MakeNarrow case a
  // character that does not fit in a byte becomes "*"; 0x012C is not cut down to its low byte,
  // which would be a comma.
  for (const Case& c : cases) {
    CString s = c.build();
    EXPECT_EQ(Chars(s), c.chars) << c.what;
    EXPECT_EQ(s.IsWide(), c.wide) << c.what;
  }
}

TEST(CStringWidth, WideningAndNarrowingMakeNewBlocks) {
  CString s("abc");
  // The holder keeps the old block allocated, so a differing address really shows a second block
  // and the narrow text can be checked afterwards.
  CString holder(s);
  s.MakeWide();
  EXPECT_NE(s.GetText(), holder.GetText());
  EXPECT_EQ(s.GetByteLength(), 6);
  const char* wideBlock = s.GetText();
  s.MakeWide();  // already wide: nothing
  EXPECT_EQ(s.GetText(), wideBlock);
  EXPECT_FALSE(holder.IsWide());

  // This asks about the characters, not the storage: the string is wide here, yet its characters
  // all fit in a byte. Writing 300 ends that, while 0xFF = 255 is the largest value that still
  // fits.
  EXPECT_TRUE(s.IsAllEightBit());
  s.SetAt(0, 300);
  EXPECT_FALSE(s.IsAllEightBit());
  EXPECT_TRUE(CString("\xFF").IsAllEightBit());
}

// ---- Appending ------------------------------------------------------------

TEST(CStringAppend, EdgesAndAliasing) {
  CString other("xyz");
  CString empty;
  empty.AppendN(other, 3);  // the whole text: shares
  EXPECT_EQ(empty.GetText(), other.GetText());
  CString part;
  // Two of three characters are no longer the whole text, so they cannot share the block and are
  // copied.
  part.AppendN(other, 2);
  EXPECT_STREQ(part.GetText(), "xy");

  CString s("ab");
  const char* block = s.GetText();
  // Appends that add nothing, including one from a null text, must return before touching the
  // block; the address is the proof.
  s.AppendN(other, 0);
  s.AppendChars("q", 0);
  s.AppendText(nullptr);
  s.AppendRepeated('r', 0);
  EXPECT_EQ(s.GetText(), block);

  // The block is full, so growing replaces it while it is also the source. The old characters must
  // stay readable until they have been copied.
  s.Append(s);  // itself
  EXPECT_STREQ(s.GetText(), "abab");
  // The pointer leads into the block that is about to be replaced. From "abab", offset 1 and
  // length 2 give "ba", hence "ababba".
  s.AppendChars(s.GetText() + 1, 2);  // a text inside its own block
  EXPECT_STREQ(s.GetText(), "ababba");
  s.AppendText(s.GetText());
  EXPECT_STREQ(s.GetText(), "ababbaababba");

  CString w = Wide(u"\u4E2D");
  w.Append(w);
  EXPECT_EQ(Chars(w), u"\u4E2D\u4E2D");

  CString fromNull;
  // A null pointer counts as no text even when the count says 3.
  fromNull.AppendChars(nullptr, 3);
  EXPECT_TRUE(fromNull.IsEmpty());
}

TEST(CStringAppend, Separated) {
  struct Case {
    const char* start;
    const char* other;
    const char* result;
  } cases[] = {{"a", "b", "a, b"}, {"", "b", "b"}, {"a", "", "a"}, {"", "", ""}};
  // The separator goes in only between two non-empty sides; with either side empty the result is
  // just the other. Both forms of the call must agree.
  for (const Case& c : cases) {
    CString s(c.start);
    s.AppendSeparated(", ", CString(c.other));
    EXPECT_STREQ(s.GetText(), c.result);
    CString t(c.start);
    t.AppendSeparatedText(", ", c.other);
    EXPECT_STREQ(t.GetText(), c.result);
  }
  CString self("x");
  // The other text changes as soon as the separator is appended to self. The result is "x+x" and
  // not "x+x+", so the original characters have to be held on to first.
  self.AppendSeparated("+", self);
  EXPECT_STREQ(self.GetText(), "x+x");
  CString nullText("x");
  nullText.AppendSeparatedText("+", nullptr);
  EXPECT_STREQ(nullText.GetText(), "x");
}

TEST(CStringAppend, InsertDeleteReplaceRange) {
  CString s("abcdef");
  s.Delete(1, 2);
  EXPECT_STREQ(s.GetText(), "adef");
  // The count is cut to what is left: from index 2 of "adef" that is 2 characters, not 100.
  s.Delete(2, 100);
  EXPECT_STREQ(s.GetText(), "ad");
  const char* block = s.GetText();
  s.Delete(0, 0);
  EXPECT_EQ(s.GetText(), block);
  s.InsertChar(0, '>');
  EXPECT_STREQ(s.GetText(), ">ad");
  // The range may be shorter than its replacement. Replacing 1 character at index 1 of ">ad" by
  // three gives ">AAAd".
  s.ReplaceRange(1, 1, CString("AAA"));
  EXPECT_STREQ(s.GetText(), ">AAAd");
  // A start equal to the length with a count of 0 is a valid range and appends.
  s.ReplaceRange(5, 0, CString("!"));
  EXPECT_STREQ(s.GetText(), ">AAAd!");
  s.ReplaceRange(0, 6, CString());
  EXPECT_TRUE(s.IsEmpty());
}

// ---- Substrings -----------------------------------------------------------

TEST(CStringSubstrings, SharingAndBounds) {
  CString s("abcdef");
  // A substring that covers the whole text should cost no allocation, and an empty one should end
  // on the static empty block. These two addresses stand for those outcomes below.
  const char* block = s.GetText();
  const char* empty = CString().GetText();
  EXPECT_EQ(s.Mid(0, 6).GetText(), block);
  EXPECT_EQ(s.MidFrom(0).GetText(), block);
  EXPECT_EQ(s.Right(6).GetText(), block);
  EXPECT_EQ(s.Right(60).GetText(), block);
  CString left;
  left.AssignLeft(s, 6);
  EXPECT_EQ(left.GetText(), block);

  EXPECT_EQ(s.Mid(6, 5).GetText(), empty);
  EXPECT_EQ(s.Mid(7, 0).GetText(), empty);
  EXPECT_EQ(s.Mid(2, 0).GetText(), empty);
  EXPECT_EQ(s.MidFrom(6).GetText(), empty);
  EXPECT_EQ(s.MidFrom(60).GetText(), empty);
  EXPECT_EQ(s.Right(0).GetText(), empty);

  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Mid(2, 100), "cdef"}, {s.Mid(1, 2), "bc"}, {s.Mid(-3, 2), "ab"}, {s.Left(2), "ab"},
      {s.Left(100), "abcdef"}, {s.MidFrom(4), "ef"}, {s.Right(2), "ef"},  {s.Right(-1), ""},
  };
  // Out-of-range arguments are clamped. Mid(-3, 2) moves the start to 0 and keeps the count,
  // giving "ab" and not an empty text, while Right(-1) is empty.
  for (const Case& c : cases) EXPECT_STREQ(c.got.GetText(), c.want);
  CString mid = s.Mid(1, 3);
  EXPECT_EQ(Capacity(mid), 3);
}

// ---- Searching ------------------------------------------------------------

TEST(CStringFind, FindCharBothDirections) {
  // The slashes are at 1 and 3 and the length is 5. The start position itself is examined in both
  // directions, so searching back from 3 finds 3. A start of 5 or -1 is outside the text and gives
  // -1, even when searching backwards. 0x2F2F has "/" in both bytes and must still not match one.
  CString s("a/b/c");
  struct Case {
    char16_t ch;
    int start;
    bool forward;
    int want;
  } cases[] = {
      {'/', 0, true, 1},  {'/', 2, true, 3},   {'/', 4, true, -1}, {'/', 5, true, -1},
      {'/', 5, false, -1}, {'/', 3, false, 3}, {'/', 2, false, 1}, {'/', 0, false, -1},
      {'/', -1, true, -1}, {0x2F2F, 0, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.FindChar(c.ch, c.start, c.forward), c.want) << c.start << (c.forward ? " fwd" : " back");
  CString w = Wide(u"a\u4E2Db\u4E2D");
  EXPECT_EQ(w.FindChar(0x4E2D, 2, true), 3);
  EXPECT_EQ(w.FindChar(0x4E2D, 2, false), 1);
}

TEST(CStringFind, PatternsOfEitherWidthAndCase) {
  CString abcd("abcd");
  // An empty pattern matches at the start position as long as that lies inside the text. At 4, the
  // length, it gives -1, and so an empty text has no match at all.
  EXPECT_EQ(abcd.Find(CString(""), 2), 2);
  EXPECT_EQ(abcd.Find(CString(""), 4), -1);
  EXPECT_EQ(abcd.FindText(nullptr, 1), 1);
  EXPECT_EQ(CString().FindText("", 0), -1);
  // Here a negative start counts as 0, unlike in FindChar, where it finds nothing.
  EXPECT_EQ(abcd.FindText("cd", -5), 2);

  struct Case {
    CString text;
    CString pattern;
    int start;
    int exact;
    int noCase;
  } cases[] = {
      {CString("xAbab"), CString("ab"), 0, 3, 1},
      {CString("xAbab"), CString("ab"), 4, -1, -1},
      {CString("abab"), CString("ab"), 1, 2, 2},
      {Wide(u"xAbab"), CString("ab"), 0, 3, 1},
      {CString("xAbab"), Wide(u"ab"), 0, 3, 1},
      {Wide(u"\u4E2Da\u00E9"), CString("a\xE9"), 0, 1, 1},
      {CString("a\xE9"), Wide(u"\u00E9"), 0, 1, 1},
      {CString("a-"), Wide(u"\u012D"), 0, -1, -1},  // 0x12D never matches a byte
      {CString("a[b"), CString("A{"), 0, -1, -1},   // only letters fold
      {CString("abc"), CString("abcd"), 0, -1, -1},
  };
  // Each case runs with and without case. In "xAbab" the exact search for "ab" passes over "Ab"
  // and finds 3, while the other stops at 1. "[" and "{" differ by 0x20 just as letters do, so
  // folding by that bit alone would wrongly match them.
  for (const Case& c : cases) {
    EXPECT_EQ(c.text.Find(c.pattern, c.start), c.exact) << Chars(c.text).size();
    EXPECT_EQ(c.text.FindNoCase(c.pattern, c.start), c.noCase) << Chars(c.text).size();
  }
  EXPECT_EQ(CString("Hello").FindNoCaseText("LL"), 2);
  // The result is the number of line feeds plus one: two feeds give 3, because the empty piece
  // after the last one counts, and an empty text is one line.
  EXPECT_EQ(CString("a\nb\n").CountLines(), 3);
  EXPECT_EQ(CString("a\nb\n").CountLines(2), 2);
  EXPECT_EQ(CString("").CountLines(), 1);
}

// Long texts are scanned a block at a time: a pattern planted at every
// place (before, across and after block edges, at the very end), in either
// case and width, among near misses, is found where a plain scan finds it.
TEST(CStringFind, LongTextsAgreeWithAPlainScan) {
  // Folds only a to z, matching the class: a character such as 0xE9 keeps its value in a no-case
  // search.
  auto fold = [](char16_t c) { return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c; };
  // The reference answer, a character-by-character scan written to the same edge rules as the
  // class: a start at or past the end gives -1, and an empty pattern matches at the start.
  auto plain = [&](const std::u16string& text, const std::u16string& pattern, size_t start, bool noCase) {
    if (start >= text.size()) return -1;
    if (pattern.empty()) return static_cast<int>(start);
    for (size_t pos = start; pos + pattern.size() <= text.size(); ++pos) {
      size_t k = 0;
      while (k < pattern.size() && (noCase ? fold(text[pos + k]) == fold(pattern[k]) : text[pos + k] == pattern[k]))
        ++k;
      if (k == pattern.size()) return static_cast<int>(pos);
    }
    return -1;
  };
  auto make = [](const std::u16string& chars, bool wide) {
    if (wide) return Wide(chars.c_str());
    // Each 16-bit unit is narrowed to one char. That loses nothing here, as the texts and patterns
    // of the first group stay below 0x100.
    std::string narrow(chars.begin(), chars.end());
    return CString(narrow.c_str());
  };
  const std::u16string patterns[] = {u"Shiny", u"sHINY", u"s", u"-9", u"\u00E9t\u00E9"};
  // Lengths too short for a pattern run no rounds: five letters do not fit in 4, but "s" and "-9"
  // do. Starting at 0 must find the first match, which may be an earlier near miss that fits;
  // starting at the planted place includes it; starting one later must skip it.
  for (const std::u16string& pattern : patterns)
    for (size_t length : {4u, 31u, 32u, 33u, 47u, 70u})
      for (size_t at = 0; at + pattern.size() <= length; at += 3) {
        // Near misses everywhere: the first letter in both cases, cut short.
        std::u16string text;
        // Positions 0, 7, 14 get "s" and 3, 10, 17 get "S"; the rest run through a to e. A search
        // that looks for the first letter is thus stopped often and has to reject the place on the
        // next letters.
        for (size_t i = 0; i < length; ++i) text.push_back(i % 7 == 0 ? u's' : i % 7 == 3 ? u'S' : u'a' + i % 5);
        text.replace(at, pattern.size(), pattern);
        for (bool wideText : {false, true})
          for (bool widePattern : {false, true})
            for (size_t start : {size_t{0}, at, at + 1}) {
              const CString t = make(text, wideText), p = make(pattern, widePattern);
              EXPECT_EQ(t.Find(p, static_cast<int>(start)), plain(text, pattern, start, false))
                  << "length " << length << " at " << at << " start " << start << " wide " << wideText
                  << widePattern;
              EXPECT_EQ(t.FindNoCase(p, static_cast<int>(start)), plain(text, pattern, start, true))
                  << "length " << length << " at " << at << " start " << start << " wide " << wideText
                  << widePattern;
            }
      }
  // 16-bit texts are searched byte-wise for one byte of the first character:
  // characters whose other byte, or whose two bytes across a character
  // boundary, look like it must not count.
  const std::u16string widePatterns[] = {u"Sh", u"匀s", u"œS", u"s即"};
  // The filler characters carry the bytes of "s" and "S" in places where they are not letters:
  // U+5300 has 0x53 as its high byte and U+0153 as its low byte. A byte hit must therefore be
  // checked for its position within the character and for the other byte.
  for (const std::u16string& pattern : widePatterns)
    for (size_t length : {3u, 17u, 40u})
      for (size_t at = 0; at + pattern.size() <= length; at += 2) {
        std::u16string text;
        for (size_t i = 0; i < length; ++i)
          text.push_back(i % 4 == 0 ? u'即' : i % 4 == 1 ? u'獓' : i % 4 == 2 ? u'匀' : u'œ');
        text.replace(at, pattern.size(), pattern);
        for (size_t start : {size_t{0}, at, at + 1}) {
          const CString t = Wide(text.c_str());
          EXPECT_EQ(t.Find(Wide(pattern.c_str()), static_cast<int>(start)), plain(text, pattern, start, false))
              << "length " << length << " at " << at << " start " << start;
          EXPECT_EQ(t.FindNoCase(Wide(pattern.c_str()), static_cast<int>(start)), plain(text, pattern, start, true))
              << "length " << length << " at " << at << " start " << start;
        }
      }
}

TEST(CStringReplace, FirstAndAll) {
  // The replacement contains the pattern, so the search must go on behind the inserted text.
  // Scanning it again would never end.
  CString s("%d-%d");
  EXPECT_EQ(s.ReplaceAll("%d", CString("%d%d")), 2);
  EXPECT_STREQ(s.GetText(), "%d%d-%d%d");

  CString t("aXbXc");
  // The "X" at index 1 lies before the start of 2 and stays; the one at 3 is removed.
  EXPECT_EQ(t.ReplaceAll("X", CString(""), 2), 1);
  EXPECT_STREQ(t.GetText(), "aXbc");
  EXPECT_EQ(t.ReplaceAll("", CString("y")), 0);  // an empty pattern replaces nothing
  EXPECT_EQ(t.ReplaceAll("x", CString("y")), 0);  // case counts
  // The replacement must be the text as it was before the call: "a" + "aXbc" + "bc". The "X" that
  // comes in with it is not replaced again, so the count is 1.
  EXPECT_EQ(t.ReplaceAllString(CString("X"), t), 1);  // replacement is the text itself
  EXPECT_STREQ(t.GetText(), "aaXbcbc");

  CString u("one two two");
  EXPECT_TRUE(u.ReplaceFirst("two", CString("2")));
  EXPECT_STREQ(u.GetText(), "one 2 two");
  EXPECT_TRUE(u.ReplaceFirstText("two", "2", 5));
  EXPECT_STREQ(u.GetText(), "one 2 2");
  EXPECT_FALSE(u.ReplaceFirstText("two", "2"));
  // A wide replacement makes the whole string wide, although the rest of its characters fit in a
  // byte.
  EXPECT_TRUE(u.ReplaceFirstString(CString("2"), Wide(u"\u4E8C")));
  EXPECT_EQ(Chars(u), u"one \u4E8C 2");
  EXPECT_TRUE(u.IsWide());
  // An empty pattern is treated differently from ReplaceAll, which replaces nothing: it matches at
  // the start position, so the text is inserted there.
  EXPECT_TRUE(u.ReplaceFirstText(nullptr, "<"));  // empty pattern: inserted at start
  EXPECT_EQ(Chars(u), u"<one \u4E8C 2");

  CString holder("keep %s");
  CString v(holder);
  // "%s" is plain text to this call, not a format. The string still shares its block with holder,
  // so the replacement must go into a new one.
  v.ReplaceFirst("%s", CString("it"));
  EXPECT_STREQ(holder.GetText(), "keep %s");
  EXPECT_STREQ(v.GetText(), "keep it");
}

// ---- Comparing ------------------------------------------------------------

TEST(CStringCompare, BothRules) {
  // Two 8-bit texts compare to -1, 0 or 1. Once a 16-bit text takes part, the result is the
  // difference of the first differing characters, with the end of a text counted as 0: "ab"
  // against "abc" gives 0 - 'c'. An empty text against wide "a" still gives -1 and not -'a'.
  struct Case {
    const char* what;
    CString a;
    CString b;
    int compare;        // exact results
    int compareNoCase;
  } cases[] = {
      {"empty empty", CString(), CString(""), 0, 0},
      {"empty a", CString(), CString("a"), -1, -1},
      {"a empty", CString("a"), CString(), 1, 1},
      {"empty wide-a", CString(), Wide(u"a"), -1, -1},
      {"8 b / 16 a", CString("b"), Wide(u"a"), 1, 1},
      {"16 a / 8 b", Wide(u"a"), CString("b"), -1, -1},
      {"8-bit gives -1/0/1", CString("abc"), CString("abz"), -1, -1},
      {"16-bit gives the difference", Wide(u"abc"), CString("abz"), 'c' - 'z', 'C' - 'Z'},
      {"prefix", Wide(u"ab"), Wide(u"abc"), -'c', -'C'},
      {"unsigned bytes", CString("\xE9"), CString("z"), 1, 1},
      {"wide high", Wide(u"\u4E2D"), CString("\xE9"), 0x4E2D - 0xE9, 0x4E2D - 0xE9},
      {"case", CString("ABC"), CString("abc"), -1, 0},
      {"case wide", Wide(u"ABC"), Wide(u"abc"), 'A' - 'a', 0},
      // "_" lies between "Z" and "a": below "a" when letters fold to lower
      // case (two 8-bit texts), above "A" when they fold to upper case.
      {"_ a 8-bit", CString("_"), CString("a"), -1, -1},
      {"_ a mixed", Wide(u"_"), CString("a"), '_' - 'a', '_' - 'A'},
      {"_ a mixed other way", CString("_"), Wide(u"a"), '_' - 'a', '_' - 'A'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Compare(c.b), c.compare) << c.what;
    EXPECT_EQ(c.a.CompareNoCase(c.b), c.compareNoCase) << c.what;
    // The forms that take a C text accept 8-bit characters, so cases with a wide right side are
    // left out. For the others they must give the same number as the string forms.
    if (!c.b.IsWide()) {
      EXPECT_EQ(c.a.CompareText(c.b.GetText()), c.compare) << c.what;
      EXPECT_EQ(c.a.CompareNoCaseText(c.b.GetText()), c.compareNoCase) << c.what;
    }
  }
  // The sign changes with the width of the texts, so a no-case order made for 8-bit strings does
  // not carry over to a mix of widths.
  EXPECT_LT(CString("_").CompareNoCase(CString("a")), 0);
  EXPECT_GT(Wide(u"_").CompareNoCase(CString("a")), 0);
  // A null text compares as an empty one.
  EXPECT_EQ(CString().CompareText(nullptr), 0);
  EXPECT_EQ(CString("x").CompareText(nullptr), 1);
}

TEST(CStringCompare, BoundedForms) {
  EXPECT_EQ(CString("abcX").CompareN(CString("abcY"), 3), 0);
  EXPECT_EQ(CString("abcX").CompareN(CString("abcY"), 4), -1);
  EXPECT_EQ(CString("abz").CompareNText("abc", 3), 1);
  // The width rule holds for the bounded form as well: the same letters give 1 in 8-bit text and
  // 'z' - 'c' = 23 here.
  EXPECT_EQ(Wide(u"abz").CompareNText("abc", 3), 'z' - 'c');
  // A bound beyond the end of the texts does not make them equal; "ab" ends first and sorts lower.
  EXPECT_EQ(CString("ab").CompareNText("abc", 5), -1);
  EXPECT_EQ(CString("x").CompareN(CString("y"), 0), 0);

  // The bounded no-case form folds to upper case and returns the difference
  // in either width.
  EXPECT_EQ(CString("").CompareNoCaseN(CString("a"), 0), 0);
  // Running out of text gives -1 or 1 in this form too, not the value of the other letter.
  EXPECT_EQ(CString("").CompareNoCaseN(CString("a"), 1), -1);
  EXPECT_EQ(CString("a").CompareNoCaseNText("", 1), 1);
  EXPECT_EQ(CString("abcX").CompareNoCaseN(CString("ABCy"), 3), 0);
  // '_' - 'A' is 95 - 65 = 30, so "_" sorts above "a". The unbounded form gives -1 for the same
  // two 8-bit texts; the two are not interchangeable for sorting.
  EXPECT_EQ(CString("_").CompareNoCaseNText("a", 1), '_' - 'A');
  EXPECT_EQ(Wide(u"_").CompareNoCaseN(CString("a"), 1), '_' - 'A');
  EXPECT_EQ(CString("abc").CompareNoCaseNText("ABD", 3), 'C' - 'D');
}

// ---- In-place edits -------------------------------------------------------

TEST(CStringEdit, CaseTrimAndFilter) {
  // "[" follows "Z", "`" precedes "a" and "{" follows "z", so a range test that is off by one
  // would alter them. 0xE9 checks that letters outside A to Z are left alone.
  CString s("MiXed \xE9[`{");
  s.MakeUpper();
  EXPECT_STREQ(s.GetText(), "MIXED \xE9[`{");
  s.MakeLower();
  EXPECT_STREQ(s.GetText(), "mixed \xE9[`{");
  CString w = Wide(u"a\u4E2DZ");
  w.MakeUpper();
  EXPECT_EQ(Chars(w), u"A\u4E2DZ");
  w.MakeLower();
  EXPECT_EQ(Chars(w), u"a\u4E2Dz");

  CString right("a \r\n");
  right.TrimRight();
  EXPECT_STREQ(right.GetText(), "a");
  CString left(" \t x ");
  left.TrimLeft();
  EXPECT_STREQ(left.GetText(), "x ");
  CString allBlank("\t\r\n ");
  // The text is blank throughout, so trimming must stop at the front and not run past the first
  // character.
  allBlank.TrimRight();
  EXPECT_TRUE(allBlank.IsEmpty());
  CString wideTrim = Wide(u" \u4E2D\n");
  wideTrim.TrimLeft();
  wideTrim.TrimRight();
  EXPECT_EQ(Chars(wideTrim), u"\u4E2D");
  EXPECT_TRUE(wideTrim.IsWide());

  EXPECT_TRUE(CString().IsBlank());
  EXPECT_TRUE(CString(" \t\r\n").IsBlank());
  EXPECT_TRUE(CString(" x").HasNonBlank());
  EXPECT_TRUE(Wide(u" \u0120").HasNonBlank());  // 0x120 is not a blank despite its low byte

  CString keep("a1b2c3");
  // The argument is a set of characters, not a sequence; those not in it are dropped and the rest
  // close up in their order.
  keep.KeepOnlyChars("abc");
  EXPECT_STREQ(keep.GetText(), "abc");
  CString wideKeep = Wide(u"a\u0161b");  // 0x161: low byte 'a' must not match
  wideKeep.KeepOnlyChars("ab");
  EXPECT_EQ(Chars(wideKeep), u"ab");

  CString slashes("a\\b\\c");
  slashes.ReplaceChar('\\', '/');
  EXPECT_STREQ(slashes.GetText(), "a/b/c");
}

TEST(CStringEdit, RemovePrefixAndSuffix) {
  struct Case {
    const char* text;
    const char* affix;
    bool prefix;
    bool result;
    const char* after;
  } cases[] = {
      {"Ball.tga", ".TGA", false, true, "Ball"},
      {"", ".tga", false, false, ""},
      {"x", "", false, false, "x"},
      {"a", ".tga", false, false, "a"},
      {"Rounds/x", "rounds/", true, true, "x"},
      {"Rounds/x", "", true, true, "Rounds/x"},
      {"Rou", "rounds/", true, false, "Rou"},
  };
  // An empty suffix reports false but an empty prefix reports true, and neither changes the text.
  // A text shorter than the affix is a plain no. On a match the rest keeps its own case.
  for (const Case& c : cases) {
    CString a(c.text), b(c.text);
    bool ra = c.prefix ? a.RemovePrefixNoCaseText(c.affix) : a.RemoveSuffixNoCaseText(c.affix);
    bool rb = c.prefix ? b.RemovePrefixNoCase(CString(c.affix)) : b.RemoveSuffixNoCase(CString(c.affix));
    EXPECT_EQ(ra, c.result) << c.text << " " << c.affix;
    EXPECT_EQ(rb, c.result) << c.text << " " << c.affix;
    EXPECT_STREQ(a.GetText(), c.after);
    EXPECT_STREQ(b.GetText(), c.after);
  }
  // An 8-bit suffix matches the end of a wide text, again without regard to case.
  CString w = Wide(u"\u4E2D.TGA");
  EXPECT_TRUE(w.RemoveSuffixNoCaseText(".tga"));
  EXPECT_EQ(Chars(w), u"\u4E2D");
}

// ---- Numbers --------------------------------------------------------------

TEST(CStringNumbers, ToIntToFloatSetInt) {
  struct IntCase {
    CString text;
    int value;
  } ints[] = {
      {CString("42"), 42},          {CString(" -7x"), -7},           {CString("x"), 0},
      {CString("2147483648"), INT_MAX}, {CString("-99999999999"), INT_MIN}, {Wide(u"\u3000 12"), 0},
      {Wide(u" -42x"), -42},        {Wide(u"2147483648"), INT_MAX},
  };
  // Values out of range stop at the limits: 2147483648 is one more than INT_MAX and gives INT_MAX.
  // Leading blanks are skipped and reading ends at the first non-digit, but U+3000 does not count
  // as a blank, so that text gives 0.
  for (const IntCase& c : ints) EXPECT_EQ(c.text.ToInt(), c.value);
  EXPECT_DOUBLE_EQ(CString("2.5").ToFloat(), 2.5);
  EXPECT_DOUBLE_EQ(Wide(u"-0.25").ToFloat(), -0.25);

  // A minus sign is written in base 10; in base 16, -1 appears as its unsigned 32-bit pattern.
  // Base 36 is the last one with enough digits, where 35 is "z", and an unusable base such as 99
  // falls back to decimal.
  struct SetCase {
    int value;
    int radix;
    const char* text;
  } sets[] = {{0, 10, "0"},           {-5, 10, "-5"},       {INT_MIN, 10, "-2147483648"},
              {255, 16, "ff"},        {-1, 16, "ffffffff"}, {5, 2, "101"},
              {35, 36, "z"},          {12, 99, "12"}};
  for (const SetCase& c : sets) {
    CString s("old");
    s.SetInt(c.value, c.radix);
    EXPECT_STREQ(s.GetText(), c.text);
  }
}

// ---- Paths ----------------------------------------------------------------

TEST(CStringPaths, Joins) {
  struct Case {
    const char* start;
    const char* part;
    const char* result;
  } cases[] = {
      {"a/", "b", "a/b"}, {"a\\", "b", "a\\/b"}, {"", "b", "b"}, {"a", "b", "a/b"},
      {"a", "", "a/"},    {"", "", ""},          {"a", nullptr, "a/"},
  };
  // A "/" goes in unless the start is empty or already ends in "/". A trailing backslash does not
  // count, hence "a\/b". An empty or null part still gets the slash, so "a" becomes "a/".
  for (const Case& c : cases) {
    CString s(c.start);
    s.AppendPathText(c.part);
    EXPECT_STREQ(s.GetText(), c.result) << c.start << " + " << (c.part ? c.part : "null");
    if (c.part) {
      CString t(c.start);
      t.AppendPath(CString(c.part));
      EXPECT_STREQ(t.GetText(), c.result);
    }
  }
  CString chars("dir");
  chars.AppendPathChars("file.txt", 4);
  EXPECT_STREQ(chars.GetText(), "dir/file");
  // 3 for "dir", 1 for the slash and 4 for "file". Adding the slash and the name in separate steps
  // would allocate twice.
  EXPECT_EQ(Capacity(chars), 8);  // reserved once for the whole join
  CString self("x");
  // The part must be taken as it was before the slash is added, or the result would not be "x/x".
  self.AppendPath(self);
  EXPECT_STREQ(self.GetText(), "x/x");

  CString path = Wide(u"old");
  path.SetPath("Data", "Ball.tga");
  EXPECT_STREQ(path.GetText(), "Data/Ball.tga");
  // The wide block is not reused; the new 8-bit one holds 4 + 1 + 8 = 13 characters.
  EXPECT_EQ(Capacity(path), 13);
  path.SetPath("Data/", "x");
  EXPECT_STREQ(path.GetText(), "Data/x");
  path.SetPath(nullptr, "x");
  EXPECT_STREQ(path.GetText(), "x");
  path.SetPathWithExtension("Data", "Ball", ".tga");
  EXPECT_STREQ(path.GetText(), "Data/Ball.tga");
  // The folder is "Data/Ball.tga" and the name, five characters in, is "Ball.tga". Writing the
  // result straight into the block would overwrite both before they were read.
  path.SetPath(path.GetText(), path.GetText() + 5);  // arguments inside its own text
  EXPECT_STREQ(path.GetText(), "Data/Ball.tga/Ball.tga");
}

TEST(CStringPaths, DerivedPaths) {
  // The folder part of the source is kept below the cache folder, and "-" is put before the name.
  // The last separator is written as "/", while earlier backslashes stay. With a part given, the
  // dashed name becomes a folder holding that part, and a suffix goes at the very end.
  struct Case {
    const char* folder;
    const char* source;
    const char* part;
    const char* suffix;
    const char* result;
  } cases[] = {
      {"Cache", "Frames/Ball.tga", nullptr, ".frm24", "Cache/Frames/-Ball.tga.frm24"},
      {"Cache", "Ball.tga", nullptr, ".seq32", "Cache/-Ball.tga.seq32"},
      {"Cache", "a\\b/c\\Ball.tga", nullptr, nullptr, "Cache/a\\b/c/-Ball.tga"},
      {"Cache/", "/Ball.tga", nullptr, "", "Cache/-Ball.tga"},
      {"Cache", "Frames/Ball", "Properties.txt", nullptr, "Cache/Frames/-Ball/Properties.txt"},
      {"Cache", "Ball", "Properties.txt", ".bak", "Cache/-Ball/Properties.txt.bak"},
  };
  for (const Case& c : cases) {
    CString s("previous");
    if (c.part)
      s.SetDerivedFolderPath(c.folder, c.source, c.part, c.suffix);
    else
      s.SetDerivedPath(c.folder, c.source, c.suffix);
    EXPECT_STREQ(s.GetText(), c.result) << c.source;
  }
}

TEST(CStringPaths, SplitPath) {
  struct Case {
    CString path;
    const char* folder;
    const char* name;
  } cases[] = {
      {CString("a\\b/c.txt"), "a\\b", "c.txt"}, {CString("a/b\\c.txt"), "a/b", "c.txt"},
      {CString("c.txt"), "", "c.txt"},          {CString("dir/"), "dir", ""},
      {CString("/x"), "", "x"},                 {CString(""), "", ""},
      {Wide(u"d/\u00E9"), "d", "\xE9"},
  };
  for (const Case& c : cases) {
    // The outputs start with other text so that an empty result has to be assigned, not just left
    // out. The split is at the last separator of either kind, which belongs to neither half: "/x"
    // gives an empty folder and "x".
    CString folder("f"), name("n");
    CString::SplitPath(c.path, &folder, &name);
    EXPECT_STREQ(folder.GetText(), c.folder);
    EXPECT_STREQ(name.GetText(), c.name);
    // Both halves come out as 8-bit text, even for the wide path.
    EXPECT_FALSE(folder.IsWide());
    EXPECT_FALSE(name.IsWide());
  }
  CString onlyName;
  // A null output means that half is not wanted.
  CString::SplitPathText("a/b", nullptr, &onlyName);
  EXPECT_STREQ(onlyName.GetText(), "b");
  CString inPlace("dir/file"), name;
  CString::SplitPath(inPlace, &inPlace, &name);  // the path is also an output
  EXPECT_STREQ(inPlace.GetText(), "dir");
  EXPECT_STREQ(name.GetText(), "file");
  CString text("x/y");
  // The source pointer belongs to the output string, so assigning the folder may release the text
  // that is being split.
  CString::SplitPathText(text.GetText(), &text, nullptr);
  EXPECT_STREQ(text.GetText(), "x");
}

// ---- UNICODE-HEX escape ---------------------------------------------------

TEST(CStringUnicodeHex, Encode) {
  CString out;
  // A single character above 0xFF puts the whole text into the escape. Each one is written as four
  // hex digits, low byte first: "A" is 0x0041 and becomes 4100, and 0x4E2D becomes 2D4E.
  Wide(u"A\u4E2D").EncodeUnicodeHex(out);
  EXPECT_STREQ(out.GetText(), "UNICODE-HEX<41002D4E>");
  EXPECT_FALSE(out.IsWide());

  CString narrow("plain");
  narrow.EncodeUnicodeHex(out);
  EXPECT_EQ(out.GetText(), narrow.GetText());  // shared unchanged

  // The text is wide, but its characters all fit in a byte, so narrowing is enough and no escape
  // is needed.
  Wide(u"caf\u00E9").EncodeUnicodeHex(out);
  EXPECT_STREQ(out.GetText(), "caf\xE9");
  EXPECT_FALSE(out.IsWide());

  CString self = Wide(u"\u0100");
  // The source is also the output and must be read in full before it is replaced.
  self.EncodeUnicodeHex(self);
  EXPECT_STREQ(self.GetText(), "UNICODE-HEX<0001>");
}

TEST(CStringUnicodeHex, RoundTripsAndDecodes) {
  // Each text has at least one character above 0xFF, so each takes the escape and comes back wide.
  const char16_t* texts[] = {u"\u4E2D", u"A\u4E2D", u"\u0100\u00E9x\uFFFF", u"caf\u00E9 \u2192 ok"};
  for (const char16_t* text : texts) {
    CString encoded;
    Wide(text).EncodeUnicodeHex(encoded);
    EXPECT_FALSE(encoded.IsWide());
    encoded.DecodeUnicodeHex();
    EXPECT_EQ(Chars(encoded), std::u16string(text));
    EXPECT_TRUE(encoded.IsWide());
  }

  struct Case {
    const char* text;
    std::u16string chars;
    bool wide;
  } cases[] = {
      {"before UNICODE-HEX<2d4e> after", u"before \u4E2D after", true},
      {"UNICODE-HEX<0001>-UNICODE-HEX<0101>", u"\u0100-\u0101", true},
      {"UNICODE-HEX<2D4E41>x", u"\u4E2Dx", true},  // digits past the last group of four dropped
      {"UNICODE-HEX<>x", u"x", true},
      {"no escape here", u"no escape here", false},
      {"UNICODE-HEX<2D4E", u"UNICODE-HEX<2D4E", false},  // no ">": left as it is
      {"UNICODE-HEX<4100>UNICODE-HEX<4200", u"AUNICODE-HEX<4200", true},
      {"unicode-hex<4100>", u"unicode-hex<4100>", false},  // the marker's case counts
  };
  // Hex digits are accepted in either case, and text around an escape is kept. Six digits hold one
  // group of four, so the trailing 41 is dropped. A decoded escape makes the result wide even if
  // it was empty or gave a plain "A"; without a complete escape the string stays 8-bit and
  // unchanged.
  for (const Case& c : cases) {
    CString s(c.text);
    s.DecodeUnicodeHex();
    EXPECT_EQ(Chars(s), c.chars) << c.text;
    EXPECT_EQ(s.IsWide(), c.wide) << c.text;
  }

  CString wide = Wide(u"UNICODE-HEX<4100>");
  wide.DecodeUnicodeHex();  // 16-bit text is left alone
  EXPECT_EQ(Chars(wide), u"UNICODE-HEX<4100>");

  // An escape whose characters spell another escape is decoded again; the
  // text shrinks at every step, so decoding ends.
  CString inner;
  // The source itself spells an escape for "A". One call undoes both layers, so a text of this
  // kind does not return to its original form.
  CString nestedSource = Wide(u"UNICODE-HEX<4100>\u0100");
  nestedSource.EncodeUnicodeHex(inner);
  inner.DecodeUnicodeHex();
  EXPECT_EQ(Chars(inner), u"A\u0100");
}

}  // namespace
