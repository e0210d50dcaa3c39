// Item references into a real catalog: names resolve while catalog items
// load, a missing item names the item's file and the property, and locking
// an item locks what it refers to.
#include <gtest/gtest.h>

#include <string>

#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "objects/catalogs/catalog.h"
#include "objects/properties/item_reference_property.h"
#include "platform/filesystem/fs.h"
#include "tests/objects/support/test_classes.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/game_folder.h"

// Tests items of one catalog that refer to one another. A CChainLink has a single property, Next,
// which points by name back into the same Links() list and is kept as an index. The fixture writes
// small text items into a game folder; each test then mounts the archives, sets the list up and
// loads or locks items, and loading is what turns the Next text into an index. The list is a
// function static that outlives each fixture, so TearDown empties it.
class CChainLink : public CObject {
  DECLARE_CLASS_INFO(CChainLink)
 public:
  int32_t m_Next = 0;
};

namespace {

// Built on the first call, so DeclareProperties can hand the list to the property whatever order
// the statics are initialised in.
CVirtualArrayOf<CChainLink>& Links() {
  static CVirtualArrayOf<CChainLink> s_Links("Link");
  return s_Links;
}

}  // namespace

IMPLEMENT_CLASS_INFO(CChainLink, CObject, 1.0f)
void CChainLink::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CItemReferenceProperty("Next", PROPERTY_FIELD(CChainLink, m_Next), Links(), EDIT_EDITABLE));
}

namespace {

class ItemReferenceCatalog : public testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    RegisterClassInfo(&CChainLink::SGetClassInfo);
  }
  void TearDown() override {
    Links().Setup(nullptr, "Resources", 0);
    Links().DeleteAllItems();
  }
  void Link(const std::string& name, const std::string& next) {
    m_Game.WriteFile("Data/Resources/" + name + ".Link", "CChainLink\r\n{\r\n\tNext=" + next + "\r\n}\r\n");
  }

  testsupport::GameFolder m_Game;
};

TEST_F(ItemReferenceCatalog, LockingAnItemLocksTheItemsItRefersTo) {
  Link("A", "Sub/C");
  Link("B", "A");
  // The lower-case "b" still resolves to item B, index 1, so names match without regard to case.
  Link("Sub/C", "b");
  Link("D", "");
  MountZipArchives("Data");
  Links().Setup(nullptr, "Resources", 0);
  ASSERT_EQ(Links().GetCount(), 4u);  // A, B, D, Sub/C

  CChainLink* a = Links().GetItem(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_Next, 3);
  EXPECT_FALSE(Links().IsItemLoaded(3));  // a reference does not load its item

  // The references form a ring, so locking has to stop when it meets A again. D refers into the
  // ring but nothing refers to D, so item 2 stays unloaded.
  Links().LockItem(0);  // A -> Sub/C -> B -> A
  for (uint32_t i : {0u, 1u, 3u}) {
    EXPECT_TRUE(Links().IsItemLoaded(i)) << i;
    EXPECT_TRUE(Links().IsItemLocked(i)) << i;
  }
  EXPECT_FALSE(Links().IsItemLoaded(2));
  EXPECT_EQ(Links().GetItem(1)->m_Next, 0);
  EXPECT_EQ(Links().GetItem(2)->m_Next, 0);  // blank: the first item
}

TEST_F(ItemReferenceCatalog, AMissingItemNamesTheItemsFileAndProperty) {
  Link("A", "Nowhere");
  MountZipArchives("Data");
  Links().Setup(nullptr, "Resources", 0);
  // The missing name surfaces only when A is loaded, not in Setup, so just GetItem runs inside the
  // capture.
  testsupport::FatalReport report = testsupport::CaptureFatal([] { Links().GetItem(0); });
  ASSERT_TRUE(report.exited);
  EXPECT_EQ(report.code, -1);
  EXPECT_EQ(report.caption, "\"ZuruZezez Explanation\" - Fatal Not Found Error");
  EXPECT_NE(report.text.find("The item we are looking for is \"Nowhere\""), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("\r\n 0) A\r\n"), std::string::npos) << report.text;
  EXPECT_NE(report.text.find("The item was referenced by \"Resources/A.Link:Next\""), std::string::npos)
      << report.text;
}

}  // namespace
