/*
 * Checks that localized literals enter one global list as they are constructed, show English text
 * until a translation is assigned, and leave the list when destroyed. Literals at file level in
 * two test files start up in an order the language leaves open, so each literal is paired with a
 * number from one shared counter, and the first test compares list order with number order. Later
 * tests measure against the count found at their start, because the file-level literals stay
 * listed throughout; the growth test uses a list of its own.
 */
#include "foundation/text/localization.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/foundation/text/localization_order.h"

namespace localization_test {

int NextConstructionNumber() {
  static int counter = 0;  // constant-initialised, so valid before any dynamic initialiser
  return ++counter;
}

// Initialisation runs top to bottom within a file, so this literal is registered before its number
// is drawn on the next line. Keep the two together and in this order.
CLocalizedString g_FirstFileLiteral("First file literal", nullptr);
const int g_FirstFileNumber = NextConstructionNumber();

namespace {

// The index of the literal in the list, -1 when absent; fails the test when
// it is listed more than once.
int IndexOf(const CLocalizedString* literal) {
  const CLocalizedStringList& list = CLocalizationTable::GetLiterals();
  int found = -1;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    if (list[i].literal != literal) continue;
    EXPECT_EQ(found, -1) << "listed twice";
    found = static_cast<int>(i);
  }
  return found;
}

TEST(LocalizedString, StaticsOfEveryFileRegisterInConstructionOrder) {
  int first = IndexOf(&g_FirstFileLiteral);
  int second = IndexOf(&g_SecondFileLiteral);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // Either file may start first; what must hold is that the list and the counter agree about which
  // one did.
  EXPECT_EQ(first < second, g_FirstFileNumber < g_SecondFileNumber);

  const CLocalizedStringList& list = CLocalizationTable::GetLiterals();
  EXPECT_STREQ(list[static_cast<uint32_t>(first)].note, "");
  EXPECT_STREQ(list[static_cast<uint32_t>(second)].note, "Made by the second test file");
  EXPECT_STREQ(g_SecondFileLiteral.GetText(), "Second file literal");
  EXPECT_STREQ(g_SecondFileLiteral.GetEnglishText(), "Second file literal");
}

TEST(LocalizedString, TextIsEnglishUntilATranslationIsStored) {
  CLocalizedString exit("Exit", "Menu item");
  const CString& text = exit;
  EXPECT_STREQ(text.GetText(), "Exit");

  CString translation("Quitter");
  exit = translation;
  EXPECT_STREQ(exit.GetText(), "Quitter");
  EXPECT_EQ(exit.GetText(), translation.GetText()) << "the translation is shared, not copied";
  EXPECT_STREQ(exit.GetEnglishText(), "Exit");
}

TEST(LocalizedString, LaterLiteralsAppendAndLeaveTheListWhenDestroyed) {
  const CLocalizedStringList& list = CLocalizationTable::GetLiterals();
  const uint32_t before = list.GetCount();
  {
    CLocalizedString a("Alpha", "first");
    CLocalizedString empty("", "never listed");
    CLocalizedString null(nullptr, nullptr);
    CLocalizedString b("Beta", nullptr);
    // Four literals were made but the count rises by two: empty and null texts are not listed.
    ASSERT_EQ(list.GetCount(), before + 2);
    EXPECT_EQ(list[before].literal, &a);
    EXPECT_STREQ(list[before].note, "first");
    EXPECT_EQ(list[before + 1].literal, &b);
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_STREQ(null.GetEnglishText(), "");

    // Leaving out of order keeps the others in order.
    auto* c = new CLocalizedString("Gamma", nullptr);
    auto* d = new CLocalizedString("Delta", nullptr);
    delete c;
    ASSERT_EQ(list.GetCount(), before + 3);
    EXPECT_EQ(list[before + 1].literal, &b);
    EXPECT_EQ(list[before + 2].literal, d);
    delete d;
  }
  EXPECT_EQ(list.GetCount(), before);
  EXPECT_GE(IndexOf(&g_FirstFileLiteral), 0);
}

TEST(LocalizedStringList, GrowsByOneFifthAndRemovesOnlyWhatItHolds) {
  CLocalizedStringList list;
  // Addresses only: the list never reaches through them.
  alignas(CLocalizedString) static unsigned char storage[12][sizeof(CLocalizedString)];
  auto fake = [](int i) { return reinterpret_cast<CLocalizedString*>(storage[i]); };
  std::string capacities;
  uint32_t last = 0;
  for (int i = 0; i < 12; ++i) {
    list.Add(fake(i), nullptr);
    if (list.GetCapacity() != last) capacities += std::to_string(last = list.GetCapacity()) + " ";
  }
  // Growth is a fifth of the capacity in whole numbers, but at least one: 9 gives 9 + 1 = 10, and
  // 10 gives 10 + 2 = 12, which holds the last two entries.
  EXPECT_EQ(capacities, "1 2 3 4 5 6 7 8 9 10 12 ");
  EXPECT_TRUE(list.Remove(fake(3)));
  EXPECT_FALSE(list.Remove(fake(3)));
  EXPECT_EQ(list.GetCount(), 11u);
  // Removal closes the gap, so the entry that was at index 4 now sits at 3.
  EXPECT_EQ(list[3].literal, fake(4));
  EXPECT_STREQ(list[3].note, "");
}

}  // namespace
}  // namespace localization_test
