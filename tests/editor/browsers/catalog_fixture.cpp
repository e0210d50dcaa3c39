/*
 * Keeps small item catalogs in memory and puts them into a known state before each browser test.
 * The catalogs are function-local statics that outlive a single test, so SetUp registers them and
 * then refills them through Reset. Items are addressed by index: the properties declared here tie
 * an integer field to the catalog it indexes. Names, objects and fetch counts are parallel lists,
 * which Reset and AddItemForNewFile must keep in step.
 */
#include "tests/editor/browsers/catalog_fixture.h"

#include "objects/catalogs/virtual_array_registry.h"
#include "objects/classes/class_registry.h"
#include "objects/object_files/new_asset_file_info.h"
#include "objects/properties/compound/embedded_object_property.h"
#include "objects/properties/item_reference_property.h"
#include "ui/window/window.h"

IMPLEMENT_CLASS_INFO(CBrowserTestPart, CObject, 1.0f)

void CBrowserTestPart::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CItemReferenceProperty("Echo", PROPERTY_FIELD(CBrowserTestPart, m_Echo), TestSounds(), EDIT_EDITABLE));
}

IMPLEMENT_CLASS_INFO(CBrowserTestThing, CObject, 1.0f)

void CBrowserTestThing::DeclareProperties(CClassInfo& info) {
  info.AddProperty(
      new CItemReferenceProperty("Sound", PROPERTY_FIELD(CBrowserTestThing, m_Sound), TestSounds(), EDIT_EDITABLE));
  info.AddProperty(
      new CItemReferenceProperty("Next", PROPERTY_FIELD(CBrowserTestThing, m_Next), TestThings(), EDIT_EDITABLE));
  // The same number means different items depending on the catalog given here: 1 in m_Colour is
  // "Green", while 1 in m_Sound is "Bang".
  info.AddProperty(new CItemReferenceProperty("Colour", PROPERTY_FIELD(CBrowserTestThing, m_Colour), TestColours(),
                                              EDIT_EDITABLE));
  info.AddProperty(new CEmbeddedObjectProperty("Inner", PROPERTY_FIELD(CBrowserTestThing, m_Inner),
                                               CBrowserTestPart::SGetClassInfo(), EDIT_EDITABLE));
}

// ---- The catalog ----

void CBrowserTestCatalog::Reset(std::vector<std::string> names, bool objects, bool tree) {
  m_Names = std::move(names);
  m_HasObjects = objects;
  m_Objects.clear();
  // Without objects the list stays empty, so Thing and GetObject return null for any index.
  if (objects)
    for (size_t i = 0; i < m_Names.size(); ++i) m_Objects.push_back(std::make_unique<CBrowserTestThing>());
  fetches.assign(m_Names.size(), 0);
  // The tree is handed this catalog, so the new names have to be in place first.
  m_Tree.reset(tree ? new CVirtualArrayFolderTree(this) : nullptr);
  // Cleared here, so a test that wants new item files must call SetNewFileFolder after SetUp.
  m_NewFileFolder.clear();
}

CBrowserTestThing* CBrowserTestCatalog::Thing(uint32_t index) const {
  return index < m_Objects.size() ? m_Objects[index].get() : nullptr;
}

// Compares the whole name, folders and case included: "Loops/Hum" gives 2 in the sounds, "Hum"
// alone gives -1.
int32_t CBrowserTestCatalog::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < m_Names.size(); ++i)
    if (m_Names[i] == name) return static_cast<int32_t>(i);
  return -1;
}

const char* CBrowserTestCatalog::GetItemName(uint32_t index) const {
  return index < m_Names.size() ? m_Names[index].c_str() : nullptr;
}

CString& CBrowserTestCatalog::GetItemNameString(CString& out, uint32_t index) const {
  out.AssignText(GetItemName(index));
  return out;
}

CString& CBrowserTestCatalog::GetListName(CString& out) const {
  out.AssignText(m_ListName.c_str());
  return out;
}

CObject* CBrowserTestCatalog::GetObject(uint32_t index) {
  if (index >= m_Objects.size()) return nullptr;
  // Counted here but not in Thing, so tests can prepare objects without disturbing the counts they
  // check.
  ++fetches[index];
  return m_Objects[index].get();
}

int32_t CBrowserTestCatalog::IndexOfObject(const CObject* object) {
  for (size_t i = 0; i < m_Objects.size(); ++i)
    if (m_Objects[i].get() == object) return static_cast<int32_t>(i);
  return -1;
}

CNewAssetFileInfo* CBrowserTestCatalog::MakeNewAssetFileInfo() {
  if (m_NewFileFolder.empty()) return nullptr;
  // The catalog keeps no pointer to this allocation; releasing it is left to the caller.
  auto* info = new CNewAssetFileInfo;
  info->m_BaseFolder.AssignText(m_NewFileFolder.c_str());
  info->m_Extension.AssignText(".Thing");
  info->m_ClassName.AssignText("Thing");
  return info;
}

int32_t CBrowserTestCatalog::AddItemForNewFile(CNewAssetFileInfo* info) {
  if (info == nullptr) return -1;
  CString name = info->m_Path;
  // With the extension ".Thing", a path "Doors/Green.Thing" becomes the item name "Doors/Green".
  name.RemoveSuffixNoCase(info->m_Extension);
  m_Names.emplace_back(name.GetText());
  if (m_HasObjects) m_Objects.push_back(std::make_unique<CBrowserTestThing>());
  fetches.push_back(0);
  // Rebuilt after the name is appended, so that the tree can take in the new item.
  if (m_Tree) m_Tree->Rebuild(this);
  return static_cast<int32_t>(m_Names.size()) - 1;
}

CBrowserTestCatalog& TestSounds() {
  static CBrowserTestCatalog s_Catalog("Test Sounds");
  return s_Catalog;
}

CBrowserTestCatalog& TestThings() {
  static CBrowserTestCatalog s_Catalog("Test Things");
  return s_Catalog;
}

CBrowserTestCatalog& TestCrates() {
  static CBrowserTestCatalog s_Catalog("Test Crates");
  return s_Catalog;
}

CBrowserTestCatalog& TestColours() {
  static CBrowserTestCatalog s_Catalog("Test Colours");
  return s_Catalog;
}

// ---- The fixture ----

namespace editortest {

int CatalogBrowserTest::s_PumpRuns = 0;

void CatalogBrowserTest::SetUp() {
  EditorTest::SetUp();
  // Into the test's own class and catalog registries.
  RegisterClassInfo(&CBrowserTestPart::SGetClassInfo);
  RegisterClassInfo(&CBrowserTestThing::SGetClassInfo);
  // The base SetUp has to come first, since these entries belong in the registries it prepares for
  // the test.
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  registry.Register("Test Sounds", "", &TestSounds(), nullptr, 0);
  registry.Register("Test Things", "", &TestThings(), nullptr, 0);
  registry.Register("Test Crates", "", &TestCrates(), nullptr, 0);
  registry.Register("Test Things Again", "", &TestThings(), nullptr, 0);
  // Drops whatever the previous test left in the shared catalogs, including changed references,
  // added items and fetch counts.
  TestSounds().Reset({"!None", "Bang", "Loops/Hum"}, false, false);
  TestThings().Reset({"Crate", "Doors/Blue Door", "Doors/Red Door"}, true, true);
  TestCrates().Reset({"Small", "Large"}, true, false);
  TestColours().Reset({"Red", "Green"}, false, false);
  s_PumpRuns = 0;
  CJWindow::SetPlacementFileName(placementFile.c_str());
}

void CatalogBrowserTest::TearDown() {
  EditorTest::TearDown();
  // The name stays set while the base class tears down, then is reset so it does not carry over
  // into the next test.
  CJWindow::SetPlacementFileName(nullptr);
}

int32_t CatalogBrowserTest::SoundsIndex() { return CVirtualArrayRegistry::GetInstance().IndexOf(&TestSounds()); }
int32_t CatalogBrowserTest::ThingsIndex() { return CVirtualArrayRegistry::GetInstance().IndexOf(&TestThings()); }
int32_t CatalogBrowserTest::CratesIndex() { return CVirtualArrayRegistry::GetInstance().IndexOf(&TestCrates()); }

}  // namespace editortest
