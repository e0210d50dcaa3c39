// A catalog of a context that a test program does not make fresh for each
// test (the general objects list of the object model, which the programs
// above it keep for their registered classes; the app program's fonts) back
// to the state the program starts with. Programs that make a world per test
// need none of it for the catalogs of the layers in their world.
//
// ForgetCatalog empties a catalog and leaves it with no folder and nothing
// pending, as before its first Setup: a test that pointed a catalog at its
// own game folder calls it in TearDown, so that the next suite neither
// finds its entries nor loads or rebuilds items from a folder that is gone.
// The registry keeps the catalog's entry (entries are never removed); with
// an empty folder it names no place on disk.
// CatalogScope does it when it is made and again when it dies, for a
// fixture that fills a catalog by hand and counts on its indices.
#pragma once

#include <string>

#include "foundation/files/file_flags.h"
#include "objects/catalogs/catalog.h"
#include "platform/host/process.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

inline void ForgetCatalog(CVirtualArrayOfBase& catalog) {
  // An enumeration of "" searches the current folder as given: made in an
  // empty folder it finds nothing, and the catalog's folder becomes "".
  const TempDir empty;
  const std::string saved = platform::CurrentFolder();
  if (!platform::SetCurrentFolder(empty.path())) return;
  catalog.Enumerate("", static_cast<int32_t>(FILE_DISK_ONLY));
  platform::SetCurrentFolder(saved);
}

class CatalogScope {
 public:
  explicit CatalogScope(CVirtualArrayOfBase& catalog) : catalog_(catalog) { ForgetCatalog(catalog_); }
  ~CatalogScope() { ForgetCatalog(catalog_); }
  CatalogScope(const CatalogScope&) = delete;
  CatalogScope& operator=(const CatalogScope&) = delete;

 private:
  CVirtualArrayOfBase& catalog_;
};

}  // namespace testsupport
