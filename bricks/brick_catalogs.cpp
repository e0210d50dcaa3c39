#include "bricks/brick_catalogs.h"

#include <string>

#include "bricks/base/brick_style_sheet_preview.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/listings/folder_tree.h"
#include "game/gameplay_context.h"
#include "objects/catalogs/catalog_entry_filter.h"
#include "platform/filesystem/own_files.h"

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

CRoundSetCatalog::CRoundSetCatalog() : CVirtualArrayOf<CRoundSet>("VantorelKV") {
  // A file at a set's name that is not the one this run read or saved
  // there (a link to a notes file, a set edited elsewhere) must read as a
  // set before a save lands over it. The reader's answer starts with the
  // file's name.
  platform::SetOwnKindReadCheck(platform::OutsideFileKind::kRoundSet, [](const std::string& path) {
    const std::string text(DescribeRoundSetFileProblem(path.c_str(), FILE_COMPRESSED | FILE_DISK_ONLY).GetText());
    const std::string named = path + ": ";
    return text.compare(0, named.size(), named) == 0 ? text.substr(named.size()) : text;
  });
}

CRoundSetCatalog::~CRoundSetCatalog() {
  platform::SetOwnKindReadCheck(platform::OutsideFileKind::kRoundSet, platform::OwnFileReadCheck());
}

int32_t CRoundSetCatalog::GetOpenFlags() const { return static_cast<int32_t>(FILE_COMPRESSED); }

namespace {

// A path below the player's own folder of round sets ("\\" counts as "/").
bool IsPlayersRoundSetPath(const char* path, const char* folder) {
  if (!path || !folder) return false;
  CString forward(path);
  forward.ReplaceAll("\\", CString("/"));
  return forward.CompareNoCaseNText(folder, static_cast<int>(std::char_traits<char>::length(folder))) == 0;
}

}  // namespace

CObject* CRoundSetCatalog::LoadItemFromFile(const char* folder, const char* fileName, CObject** out) {
  const CString path = GetFileToLoad(folder, fileName);
  if (!IsPlayersRoundSetPath(path.GetText(), GetExtraFolder()))
    return CVirtualArrayOf<CRoundSet>::LoadItemFromFile(folder, fileName, out);
  CObject* set = LoadPlayersRoundSet(path.GetText(), static_cast<uint32_t>(GetOpenFlags()));
  if (out) *out = set;
  return set;
}

bool CRoundSetCatalog::LeavesOutItemThatDoesNotRead(uint32_t index) const {
  return IsPlayersRoundSetPath(GetItemName(index), GetExtraFolder());
}

bool CRoundSetCatalog::IsItemLeftOut(uint32_t index) const {
  const Entry* entry = GetEntry(index);
  return entry && entry->leftOut;
}

void CRoundSetCatalog::LeaveOutItem(uint32_t index) {
  if (Entry* entry = GetEntry(index)) entry->leftOut = 1;
}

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

// The catalogs' types the gameplay context names.
struct CBrickInfoCatalog : CVirtualArrayOf<CBrickInfo> {
  CBrickInfoCatalog() : CVirtualArrayOf<CBrickInfo>("Brick", "xxx") {}
};

// A player's own set that does not read is left out at every enumeration
// (unreadable_round_sets.h); the shipped sets stay the fatal report.
struct CFilteredRoundSetCatalog : CRoundSetCatalog {
  CFilteredRoundSetCatalog() { SetCatalogEntryFilter(this, &KeepReadableRoundSet); }
};

CBrickStyleSheetLibrary& GetBrickStyleSheetList() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_BrickStyleSheets);
}

CVirtualArrayOf<CBrickInfo>& GetBrickInfoList() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_BrickInfos);
}

CVirtualArrayOf<CBrickLayout>& GetBrickLayoutList() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_Rounds);
}

CRoundSetCatalog& GetRoundSetList() {
  CGameplayContext& context = CGameplayContext::Current();
  return context.Use(context.m_RoundSetCatalog);
}
