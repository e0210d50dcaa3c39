#include "bricks/brick_catalogs.h"

#include "bricks/base/brick_style_sheet_preview.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/listings/folder_tree.h"
#include "objects/catalogs/catalog_entry_filter.h"

CString& CBrickStyleSheetLibrary::GetItemDisplayName(CString& out, uint32_t index) const {
  auto* self = const_cast<CBrickStyleSheetLibrary*>(this);
  const CBrickStyleSheet* sheet = self->GetItem(static_cast<int32_t>(index));
  if (sheet && !sheet->m_Name.translation.IsEmpty()) {
    out = sheet->m_Name.translation;
    return out;
  }
  return GetItemNameString(out, index);
}

PreviewFactory CBrickStyleSheetLibrary::GetPreviewFactory() const { return &MakeBrickStyleSheetPreview; }

int32_t CRoundSetCatalog::GetOpenFlags() const { return static_cast<int32_t>(FILE_COMPRESSED); }

int32_t CRoundSetCatalog::AddLoadedItem(CRoundSet* object, const char* name) {
  EnsureEnumerated();
  const auto index = static_cast<int32_t>(AddEntry(name) - 1);
  GetEntry(static_cast<uint32_t>(index))->item = object;
  if (CVirtualArrayFolderTree* tree = GetFolderTree()) tree->Rebuild(this);
  return index;
}

void CRoundSetCatalog::RemoveLoadedItem(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetCount()) return;
  DeleteEntry(static_cast<uint32_t>(index));
  if (CVirtualArrayFolderTree* tree = GetFolderTree()) tree->Rebuild(this);
}

CBrickStyleSheetLibrary& GetBrickStyleSheetList() {
  static CBrickStyleSheetLibrary s_List;
  return s_List;
}

CVirtualArrayOf<CBrickInfo>& GetBrickInfoList() {
  static CVirtualArrayOf<CBrickInfo> s_List("Brick", "xxx");
  return s_List;
}

CVirtualArrayOf<CBrickLayout>& GetBrickLayoutList() {
  static CRoundCatalog s_List;
  return s_List;
}

CRoundSetCatalog& GetRoundSetList() {
  static CRoundSetCatalog s_List;
  // A player's own set that does not read is left out at every enumeration
  // (unreadable_round_sets.h); the shipped sets stay the fatal report.
  static const bool s_Filtered = (SetCatalogEntryFilter(&s_List, &KeepReadableRoundSet), true);
  (void)s_Filtered;
  return s_List;
}
