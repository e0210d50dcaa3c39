// The dependency collector: the users of an item over every registered
// catalog (nested references included, the event pump once per registry
// entry, every object fetched, a catalog entered twice scanned once) and
// the uses of an object (registered catalogs only, valid items only, no
// "!" item at index 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/browsers/dependency_collector.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "tests/editor/browsers/catalog_fixture.h"

namespace {

using editortest::CatalogBrowserTest;
using Rows = std::vector<std::string>;

class DependencyCollectorTest : public CatalogBrowserTest {
 protected:
  static Rows Texts(CDependencyCollector& collector) {
    Rows rows;
    for (uint32_t i = 0; i < collector.GetCount(); ++i) rows.push_back(collector.GetRows().GetItemName(i));
    return rows;
  }
};

TEST_F(DependencyCollectorTest, UsersComeFromEveryCatalogThatRefersToTheItem) {
  const int32_t bang = TestSounds().IndexOf("Bang");
  TestThings().Thing(2)->m_Sound = bang;           // "Doors/Red Door"
  TestCrates().Thing(1)->m_Inner.m_Echo = bang;     // "Large", through its embedded part
  TestCrates().Thing(0)->m_Sound = 0;               // "Small" uses another sound
  TestThings().Thing(0)->m_Colour = bang;           // same index, other list

  CDependencyCollector users(CDependencyCollector::Direction::kUsers);
  users.CollectUsers(&TestSounds(), bang, &CatalogBrowserTest::CountingPump);
  EXPECT_EQ(Texts(users), (Rows{"Test Things\tRed Door\tSound\tDoors/Red Door", "Test Crates\tLarge\tEcho\tLarge"}));
  const CDependencyCollector::Link first = users.GetLink(0);
  EXPECT_EQ(first.catalog, ThingsIndex());
  EXPECT_EQ(first.item, 2);
  const CDependencyCollector::Link second = users.GetLink(1);
  EXPECT_EQ(second.catalog, CratesIndex());
  EXPECT_EQ(second.item, 1);
  EXPECT_EQ(users.GetLink(2).catalog, -1) << "past the end";

  // The pump ran once per registry entry; every object was fetched, the
  // catalog entered twice only once over.
  EXPECT_EQ(s_PumpRuns, static_cast<int>(CVirtualArrayRegistry::GetInstance().GetCount()));
  EXPECT_EQ(TestThings().fetches, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(TestCrates().fetches, (std::vector<int>{1, 1}));

  // An item nothing refers to has no users; a new scan forgets the last.
  users.CollectUsers(&TestSounds(), TestSounds().IndexOf("Loops/Hum"), nullptr);
  EXPECT_EQ(users.GetCount(), 0u);
}

TEST_F(DependencyCollectorTest, AnItemReferringToItselfIsItsOwnUser) {
  TestThings().Thing(1)->m_Next = 1;
  CDependencyCollector users(CDependencyCollector::Direction::kUsers);
  users.CollectUsers(&TestThings(), 1, nullptr);
  EXPECT_EQ(Texts(users), (Rows{"Test Things\tBlue Door\tNext\tDoors/Blue Door"}));
}

TEST_F(DependencyCollectorTest, UsesListReferencedItemsOfRegisteredCatalogsOnly) {
  struct Case {
    const char* what;
    int32_t sound, next, colour, echo;
    Rows rows;
  };
  const Case cases[] = {
      {"nothing referred to", -1, -1, -1, -1, {}},
      {"the \"!\" item at index 0 is hidden", 0, -1, -1, 0, {}},
      {"a sound and a thing", 1, 2, -1, -1,
       {"Test Sounds\tBang\tSound\tBang", "Test Things\tRed Door\tNext\tDoors/Red Door"}},
      {"index 0 without \"!\" is shown", -1, 0, -1, -1, {"Test Things\tCrate\tNext\tCrate"}},
      {"an unregistered list is left out", -1, -1, 1, -1, {}},
      {"an index past the list is left out", 3, 99, -1, -1, {}},
      {"nested references count", -1, -1, -1, 2, {"Test Sounds\tHum\tEcho\tLoops/Hum"}},
  };
  CDependencyCollector uses(CDependencyCollector::Direction::kUses);
  for (const Case& c : cases) {
    CBrowserTestThing* thing = TestCrates().Thing(0);
    thing->m_Sound = c.sound;
    thing->m_Next = c.next;
    thing->m_Colour = c.colour;
    thing->m_Inner.m_Echo = c.echo;
    uses.CollectUses(thing);
    EXPECT_EQ(Texts(uses), c.rows) << c.what;
  }
  uses.CollectUses(nullptr);
  EXPECT_EQ(uses.GetCount(), 0u);
}

}  // namespace
