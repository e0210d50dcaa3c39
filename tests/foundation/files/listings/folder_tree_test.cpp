// The folder tree over "/"-separated list names and the flat list model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/listings/folder_tree.h"
#include "foundation/lists/list_model.h"
#include "foundation/lists/virtual_array.h"
#include "tests/support/name_list.h"

namespace {

// Display names, enabled and available flags of their own.
class NameList : public testsupport::NameList {
 public:
  explicit NameList(std::vector<std::string> names) : testsupport::NameList(std::move(names), "Sprites") {}
  CString& GetItemDisplayName(CString& out, uint32_t i) const override {
    // The prefix and the suffix show which text a model used: "A/B/Y" is displayed as "Shown/A/B/Y
    // *".
    out.AssignText(("Shown/" + Names()[i] + " *").c_str());
    return out;
  }
  // Item 1 is disabled but available and item 2 is enabled but unavailable, so a model that mixes
  // up the two flags is noticed.
  bool IsItemEnabled(uint32_t i) const override { return i != 1; }
  bool IsItemAvailable(uint32_t i) const override { return i != 2; }
};

std::string Name(CListModel& model, ListElement e) {
  CString s;
  return model.GetName(s, e).GetText();
}
std::string Text(CListModel& model, ListElement e) {
  CString s;
  return model.GetText(s, e).GetText();
}
std::string Path(CListModel& model, ListElement e) {
  CString s;
  return model.GetPath(s, e).GetText();
}

// The whole tree below an element as one text: folders as "name[...]",
// items as their names, children in order.
std::string Dump(CListModel& model, ListElement e) {
  std::string out = Name(model, e);
  const uint32_t n = model.GetChildCount(e);
  // An empty folder is written "name[]" to tell it from an item. The cast is made for any
  // childless element but the root, so Dump may only be given a CVirtualArrayFolderTree, not the
  // flat model.
  if (e != model.GetRoot() && n == 0 && !static_cast<CVirtualArrayFolderTree&>(model).IsItem(e)) return out + "[]";
  if (n == 0) return out;
  out += "[";
  for (uint32_t i = 0; i < n; ++i) {
    if (i) out += ",";
    out += Dump(model, model.GetChild(e, i));
  }
  return out + "]";
}

TEST(FolderTree, FilesItemsBeforeSubFoldersInOrderOfFirstAppearance) {
  NameList list({"A/X", "A/B/Y", "Z"});
  CVirtualArrayFolderTree tree(&list);
  const ListElement root = tree.GetRoot();
  // Z is last in the list but comes first here, because the items of a folder go before its
  // sub-folders.
  EXPECT_EQ(Dump(tree, root), "Sprites[Z,A[X,B[Y]]]");

  // Child 0 of the root is the item Z and child 0 of A is the item X, so the folders A and B are
  // each child 1.
  ListElement a = tree.GetChild(root, 1);
  ListElement b = tree.GetChild(a, 1);
  ASSERT_FALSE(tree.IsItem(a));
  // The element of an item is its index in the list, whatever its place in the tree.
  EXPECT_EQ(tree.GetChild(root, 0), 2u);  // item Z
  EXPECT_EQ(tree.GetChild(a, 0), 0u);     // item A/X
  EXPECT_EQ(tree.GetChild(b, 0), 1u);     // item A/B/Y

  EXPECT_EQ(Path(tree, root), "");
  EXPECT_EQ(Path(tree, b), "A/B");
  EXPECT_EQ(Path(tree, 1), "A/B/Y");
  EXPECT_EQ(Path(tree, 2), "Z");

  EXPECT_EQ(tree.GetParent(1), b);
  EXPECT_EQ(tree.GetParent(2), root);
  EXPECT_EQ(tree.GetParent(b), a);
  EXPECT_EQ(tree.GetParent(root), kNoListElement);

  // Texts come from the display names, cut after their last separator.
  EXPECT_EQ(Text(tree, 1), "Y *");
  EXPECT_EQ(Text(tree, b), "B");
  EXPECT_EQ(tree.GetChildCount(1), 0u);
  // B has one child, so an index past the end gives no element.
  EXPECT_EQ(tree.GetChild(b, 5), kNoListElement);
  EXPECT_EQ(tree.GetList(), &list);

  // Folders are always enabled and available; items ask the list.
  EXPECT_TRUE(tree.IsElementEnabled(b));
  EXPECT_TRUE(tree.IsElementAvailable(b));
  EXPECT_FALSE(tree.IsElementEnabled(1));
  EXPECT_FALSE(tree.IsElementAvailable(2));
  EXPECT_TRUE(tree.IsElementEnabled(2));
}

TEST(FolderTree, FoldersDifferingInCaseShareTheFirstNode) {
  // "a/X" comes first and gives the folder its spelling "a"; "A/Y" joins it. In the same way
  // "A/b/Z" makes "b" and "a/B/W" joins that.
  NameList list({"a/X", "A/Y", "A/b/Z", "a/B/W", "Q\\R"});
  CVirtualArrayFolderTree tree(&list);
  // Only "/" makes folders; the name still cuts at "\".
  EXPECT_EQ(Dump(tree, tree.GetRoot()), "Sprites[R,a[X,Y,b[Z,W]]]");
}

TEST(FolderTree, RebuildFollowsTheListAndAnEmptyListHasNoChildren) {
  NameList list({});
  CVirtualArrayFolderTree tree(&list);
  EXPECT_EQ(tree.GetChildCount(tree.GetRoot()), 0u);
  EXPECT_EQ(Name(tree, tree.GetRoot()), "Sprites");

  list.SetNames({"M/N/O", "M/P"});
  tree.Rebuild(&list);
  EXPECT_EQ(tree.GetItemCount(), 2u);
  // "M/N/O" is first in the list, yet P is an item of M and so stands before the folder N.
  EXPECT_EQ(Dump(tree, tree.GetRoot()), "Sprites[M[P,N[O]]]");
  list.SetNames({"K"});
  tree.Rebuild(&list);
  // Nothing of the earlier M and N remains: Rebuild starts over and does not add to the old tree.
  EXPECT_EQ(Dump(tree, tree.GetRoot()), "Sprites[K]");
}

TEST(ListModel, FlatModelShowsEveryItemUnderTheRoot) {
  NameList list({"A/X", "Z"});
  CVirtualArrayListModel model(&list);
  const ListElement root = model.GetRoot();
  // The flat model uses kNoListElement as its root, so every other element can be a plain list
  // index.
  EXPECT_EQ(root, kNoListElement);
  EXPECT_EQ(Name(model, root), "Sprites");
  EXPECT_EQ(Text(model, root), "Sprites");
  ASSERT_EQ(model.GetChildCount(root), 2u);
  EXPECT_EQ(model.GetChild(root, 1), 1u);
  // Here kNoListElement means "no such child", although the same value is this model's root; a
  // caller has to tell the two apart by what it asked.
  EXPECT_EQ(model.GetChild(1, 0), kNoListElement);
  EXPECT_EQ(model.GetChildCount(0), 0u);
  EXPECT_EQ(model.GetParent(0), root);
  EXPECT_EQ(Name(model, 0), "A/X");
  // The display name is shown whole; the folder tree would cut it to "X *".
  EXPECT_EQ(Text(model, 0), "Shown/A/X *");
  EXPECT_EQ(Path(model, 0), "A/X");
  EXPECT_EQ(model.GetList(), &list);
  EXPECT_EQ(model.QueryElement(0), 0);
  EXPECT_FALSE(model.IsElementEnabled(1));
  EXPECT_TRUE(model.IsElementAvailable(0));
}

}  // namespace
