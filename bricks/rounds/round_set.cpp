/*
 * Implements the round sets, which answer by position which brick layout is played, and the making
 * and saving of the player's own sets. One kind keeps indexes into the round catalog and the other
 * owns its layouts; both change their list's length through an array property that is looked up on
 * first use and remembered in the current gameplay context. That context also holds the installed
 * statistics, from which the selected set is found, and the standard set's index as the fallback.
 * A new set is checked by name, filled with template copies, entered in the catalog and only then
 * saved, because the save asks for its file name by object; a failed save takes the entry out
 * again. Before a later save, the last functions work out whether the file at the set's name may
 * be written over, and put the answer in words for the player.
 */
#include "bricks/rounds/round_set.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "bricks/brick_catalogs.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/unreadable_round_sets.h"
#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "foundation/system/system.h"
#include "foundation/text/localization.h"
#include "game/gameplay_context.h"
#include "game/gameplay_texts.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/item_reference_property.h"
#include "platform/filesystem/fs.h"
#include "platform/filesystem/own_files.h"

namespace {

// A new set's entry starts at 999 completed rounds, so every round of it
// can be started.
constexpr uint32_t kEveryRoundOpen = 999;

// The reference is to the slot in the context itself, so the assignment below fills it for later
// calls; another gameplay context starts with its own slot and looks the property up again.
CArrayProperty* RoundIndexProperty() {
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.roundList;
  if (!property)
    property = static_cast<CArrayProperty*>(CRoundSetSeparateFiles::SGetClassInfo()->FindProperty("Round List"));
  return property;
}

// Kept in a slot of its own: both kinds declare a "Round List", but each property describes the
// array member of its own class and must only be used on sets of that class.
CArrayProperty* RoundArrayProperty() {
  CArrayProperty*& property = CGameplayContext::Current().m_Properties.roundArray;
  if (!property)
    property = static_cast<CArrayProperty*>(CRoundSetUserMade::SGetClassInfo()->FindProperty("Round List"));
  return property;
}

// A copy of the round "Template"; null when the catalog has none.
CBrickLayout* CloneTemplate() {
  auto& rounds = GetBrickLayoutList();
  const int32_t index = rounds.VirtualArray_Find("Template");
  if (index < 0) return nullptr;
  // The item can be null although its name was found, so both steps are tested. The caller gets a
  // new object and has to give it an owner, which AddRound does.
  CBrickLayout* prototype = rounds.GetItem(index);
  return prototype ? static_cast<CBrickLayout*>(prototype->Clone()) : nullptr;
}

// Refuses the control codes 0 to 31 and 127 and the listed punctuation. Codes from 128 up pass, so
// accented and other non-English letters may be used in names.
bool IsRefusedCharacter(uint32_t c) {
  if (c < 32 || c == 127) return true;
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case ';':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CRoundSet

IMPLEMENT_ABSTRACT_CLASS_INFO(CRoundSet, CObject, 1.0f)
void CRoundSet::DeclareProperties(CClassInfo& info) {
  info.AddProperty(new CStringProperty("Display Name", PROPERTY_FIELD(CRoundSet, m_DisplayName), EDIT_EDITABLE));
  info.AddProperty(new CStringProperty("Author", PROPERTY_FIELD(CRoundSet, m_Author), EDIT_EDITABLE));
}

// The catalog is searched only when the set has no display name of its own. A set that is in no
// catalog then leaves the name empty, and the result is empty too.
CString& CRoundSet::GetDisplayName(CString& out) const {
  CString name;
  if (m_DisplayName.IsEmpty()) {
    CRoundSetCatalog& list = GetRoundSetList();
    const int32_t index = list.IndexOfObject(this);
    if (index >= 0) list.GetItemNameString(name, static_cast<uint32_t>(index));
  }
  return RoundSetDisplayName(m_DisplayName, name, out);
}

// With an empty display name, the catalog name "./Rounds/Castle" gives "Castle". The replacement
// comes last, so it applies to either source, and it works on the copy in out.
CString& RoundSetDisplayName(const CString& displayName, const CString& catalogName, CString& out) {
  out = displayName;
  if (out.IsEmpty() && catalogName.IsNotEmpty()) {
    CString folder;
    CString::SplitPath(catalogName, &folder, &out);
  }
  out.ReplaceAll("Vantorel", CString("Caskwel"));
  return out;
}

// Ten rounds give 50, or 45 when the first is marked as having none. An empty set answers 0 before
// its first round is asked for.
uint32_t CRoundSet::GetMaxRings() {
  const uint32_t count = GetRoundCount();
  uint32_t rings = 5 * count;
  if (count == 0) return 0;
  if (FirstRoundHasNoRings()) rings -= 5;
  return rings;
}

bool CRoundSet::FirstRoundHasNoRings() {
  // The round can be null even when the count is not zero, as a user-made set may hold an empty
  // entry. The note needs at least the 8 characters compared; "no rings here" matches as well.
  CBrickLayout* first = GetRoundCount() != 0 ? GetRound(0) : nullptr;
  return first && first->m_Notes[0].GetLength() >= 8 && first->m_Notes[0].CompareNoCaseNText("No Rings", 8) == 0;
}

// ---------------------------------------------------------------------------
// CRoundSetSeparateFiles

IMPLEMENT_CLASS_INFO(CRoundSetSeparateFiles, CRoundSet, 1.0f)
void CRoundSetSeparateFiles::DeclareProperties(CClassInfo& info) {
  // The elements are plain int32_t positions in the round catalog, declared as item references to
  // it, so the set owns none of the rounds it lists.
  info.AddProperty(new CArrayProperty(
      "Rounds/Round List", PROPERTY_ARRAY_FIELDS(CRoundSetSeparateFiles, m_RoundIndexArray),
      PROPERTY_FIELD(CRoundSetSeparateFiles, m_RoundIndexArray), "m_RoundIndexArray", false,
      new CItemReferenceProperty("Round", 0, sizeof(int32_t), GetBrickLayoutList, EDIT_EDITABLE), EDIT_EDITABLE));
}

// Only the position in this list is checked here; the stored index goes to the catalog as it is.
// Two entries with the same index give the same layout object, so a change to one shows in both.
CBrickLayout* CRoundSetSeparateFiles::GetRound(uint32_t index) {
  if (index >= m_RoundIndexArray.GetCount()) return nullptr;
  return GetBrickLayoutList().GetItem(m_RoundIndexArray[index]);
}

CObject* CRoundSetSeparateFiles::GetRoundOwner(uint32_t index) { return GetRound(index); }

void CRoundSetSeparateFiles::SwapRounds(uint32_t i, uint32_t j) {
  const uint32_t count = m_RoundIndexArray.GetCount();
  if (i >= count || j >= count) return;
  std::swap(m_RoundIndexArray[i], m_RoundIndexArray[j]);
}

// The first entry's value is read before the array grows, since an insert at 0 puts the new entry
// in its place. From [4, 7], index 1 gives [4, 4, 7], and index 9 is clamped to 2 and gives [4, 7,
// 4].
void CRoundSetSeparateFiles::InsertRound(uint32_t index) {
  const uint32_t count = m_RoundIndexArray.GetCount();
  const int32_t round = count > 0 ? m_RoundIndexArray[0] : 0;
  const uint32_t at = index < count ? index : count;
  RoundIndexProperty()->SetCount(this, count + 1, static_cast<int32_t>(at));
  m_RoundIndexArray[at] = round;
}

// An index below the count means the count is at least 1, so count - 1 cannot wrap. Only the entry
// goes; the round stays in its catalog.
void CRoundSetSeparateFiles::RemoveRound(uint32_t index) {
  const uint32_t count = m_RoundIndexArray.GetCount();
  if (index >= count) return;
  RoundIndexProperty()->SetCount(this, count - 1, static_cast<int32_t>(index));
}

void CRoundSetSeparateFiles::AddRoundIndex(int32_t roundIndex) {
  *static_cast<int32_t*>(RoundIndexProperty()->Append(this)) = roundIndex;
}

// ---------------------------------------------------------------------------
// CRoundSetUserMade

IMPLEMENT_CLASS_INFO(CRoundSetUserMade, CRoundSet, 1.0f)
void CRoundSetUserMade::DeclareProperties(CClassInfo& info) {
  // Here the elements are owning pointers to CBrickLayout objects, so the element size is that of
  // the owner object and not of an index.
  info.AddProperty(new CArrayProperty(
      "Rounds/Round List", PROPERTY_ARRAY_FIELDS(CRoundSetUserMade, m_RoundArray),
      PROPERTY_FIELD(CRoundSetUserMade, m_RoundArray), "m_RoundArray", false,
      new CObjectPointerProperty("Round", 0, sizeof(COwnedObjectBase), CBrickLayout::SGetClassInfo(), EDIT_EDITABLE),
      EDIT_EDITABLE));
}

uint32_t CRoundSetUserMade::GetSaveFlags() const { return FILE_COMPRESSED; }

// Null has two meanings: the index is past the end, or the entry is there but holds no round.
CBrickLayout* CRoundSetUserMade::GetRound(uint32_t index) {
  return index < m_RoundArray.GetCount() ? m_RoundArray[index].Get() : nullptr;
}

void CRoundSetUserMade::SwapRounds(uint32_t i, uint32_t j) {
  const uint32_t count = m_RoundArray.GetCount();
  if (i >= count || j >= count || i == j) return;
  // Both rounds are released before either entry is reset. A Reset on an entry that still owned
  // its round would delete it.
  CBrickLayout* a = m_RoundArray[i].Release();
  CBrickLayout* b = m_RoundArray[j].Release();
  m_RoundArray[i].Reset(b);
  m_RoundArray[j].Reset(a);
}

// A negative position, the default, or one above the count means the end. With 10 rounds, -1 gives
// 10, while 3 opens a gap at 3 and the old rounds 3 to 9 become 4 to 10. The sign is tested before
// the cast, which would turn -1 into a huge number.
void CRoundSetUserMade::AddRound(CBrickLayout* round, int32_t position) {
  const uint32_t count = m_RoundArray.GetCount();
  const uint32_t at = position < 0 || static_cast<uint32_t>(position) > count ? count : uint32_t(position);
  RoundArrayProperty()->SetCount(this, count + 1, static_cast<int32_t>(at));
  m_RoundArray[at].Reset(round);
}

// Without a "Template" the entry is still added but holds null, so the count grows and GetRound
// answers null there.
void CRoundSetUserMade::InsertRound(uint32_t index) {
  const uint32_t count = m_RoundArray.GetCount();
  AddRound(CloneTemplate(), static_cast<int32_t>(index < count ? index : count));
}

void CRoundSetUserMade::RemoveRound(uint32_t index) {
  const uint32_t count = m_RoundArray.GetCount();
  if (index >= count) return;
  // The round is deleted while its entry is still at this index; after SetCount the next round
  // stands here.
  m_RoundArray[index].Reset();
  RoundArrayProperty()->SetCount(this, count - 1, static_cast<int32_t>(index));
}

// Each pass makes its own clone, so the rounds can be edited separately.
void CRoundSetUserMade::AddTemplateRounds() {
  for (uint32_t i = 0; i < kTemplateRounds; ++i) AddRound(CloneTemplate());
}

// ---------------------------------------------------------------------------
// The player's selection

void SetRoundSetStatistics(CRoundSetStatistics* statistics) {
  CGameplayContext::Current().m_RoundSets.statistics = statistics;
}
CRoundSetStatistics* GetRoundSetStatistics() { return CGameplayContext::Current().m_RoundSets.statistics; }

int32_t GetStandardRoundSetIndex() {
  // Remembered once found: the standard set keeps its place while the game
  // runs (player's sets sort before it only at the next enumeration).
  int32_t& index = CGameplayContext::Current().m_RoundSets.standardIndex;
  // A negative value means not found so far, so a missing standard set is searched for again at
  // each call; only a found index is kept.
  if (index < 0) index = GetRoundSetList().VirtualArray_Find(kStandardRoundSetName);
  return index;
}

int32_t GetSelectedRoundSetIndex() {
  CRoundSetStatistics* statistics = GetRoundSetStatistics();
  return statistics ? statistics->GetSelectedRoundSet() : GetStandardRoundSetIndex();
}

CRoundSet* GetCurrentRoundSet() { return GetRoundSetList().GetItem(GetSelectedRoundSetIndex()); }

// Without statistics both sides come from the same lookup, so the answer is true even when the
// standard set is missing and both are -1.
bool IsStandardRoundSet() { return GetSelectedRoundSetIndex() == GetStandardRoundSetIndex(); }

// ---------------------------------------------------------------------------
// New player's sets

bool IsValidRoundSetName(const CString& name) {
  const int32_t length = name.GetLength();
  if (length < 1 || length > kMaxRoundSetNameLength) return false;
  // These two would name the folder itself and its parent. Only the exact names are refused; "..."
  // passes.
  if (name.CompareText(".") == 0 || name.CompareText("..") == 0) return false;
  for (int32_t i = 0; i < length; ++i)
    if (IsRefusedCharacter(name.GetAt(i))) return false;
  return true;
}

// The checks come first and change nothing, so a refused path leaves catalog, disk and statistics
// alone.
bool CreateUserRoundSetFile(const CString& path) {
  const int32_t folderLength = static_cast<int32_t>(std::char_traits<char>::length(kUserRoundSetFolder));
  const int32_t suffixLength = static_cast<int32_t>(std::char_traits<char>::length(kRoundSetSuffix));
  const int32_t length = path.GetLength();
  // Keeps the positions and lengths cut out below from going negative. Folder and suffix alone
  // pass here, but leave an empty name, which IsValidRoundSetName refuses.
  if (length < folderLength + suffixLength) return false;
  if (path.CompareNoCaseNText(kUserRoundSetFolder, folderLength) != 0) return false;
  if (path.Mid(length - suffixLength, suffixLength).CompareNoCaseText(kRoundSetSuffix) != 0) return false;
  // The folder has 9 characters and the suffix 11, so "./Rounds/Castle.VantorelKV" with its 26
  // gives the 6 characters from position 9, "Castle".
  const CString name = path.Mid(folderLength, length - folderLength - suffixLength);
  if (!IsValidRoundSetName(name)) return false;
  // A set of that name is the player's work: it is never replaced by a new
  // one (the dialog says so before it asks).
  if (FolderExists(path.GetText(), FILE_DISK_ONLY)) return false;

  auto* set = static_cast<CRoundSetUserMade*>(CRoundSetUserMade::SGetClassInfo()->Create());
  set->ResetToDefaults();
  set->AddTemplateRounds();

  CRoundSetCatalog& list = GetRoundSetList();
  const CString entryName = path.Left(length - suffixLength);
  // The index is kept for the steps after the save: removing the entry on failure, or addressing
  // the set's statistics on success.
  const int32_t index = list.AddLoadedItem(set, entryName.GetText());
  // The players' folder is made with their first set (the save makes the
  // folders it needs); when it cannot be made ("Rounds" a file) the save
  // fails and says why.
  platform::ClearLastFileError();
  CString fileName;
  // A set for which no file name is found counts as a failed save too. The reason may then be
  // empty, and the text without a reason is chosen.
  if (!FindObjectFileName(set, fileName) || !set->SaveToFile(fileName.GetText(), FILE_CREATE_FOLDERS)) {
    // The system's reason ("No space left on device", "Not a directory"
    // when "Rounds" is a file) goes in first: it holds no "%s", and the
    // set's name may hold "%r".
    const std::string reason = platform::LastFileError();
    CString text =
        GetGameplayText(reason.empty() ? GameplayText::kSaveFailedText : GameplayText::kSaveFailedBecauseText)
            .GetText();
    text.ReplaceAll("%r", CString(reason.c_str()));
    text.ReplaceAll("%s", path);
    ShowMessageBox(GetGameplayText(GameplayText::kSaveFailedCaption).GetText(), text.GetText());
    list.RemoveLoadedItem(index);
    return false;
  }

  if (CRoundSetStatistics* statistics = GetRoundSetStatistics()) {
    // Only raises the value, so a higher count already stored at this index stays. The result of
    // SaveStats does not change the answer, as the set's own file is already written.
    if (statistics->GetHighestRoundCompleted(index) < kEveryRoundOpen)
      statistics->SetHighestRoundCompleted(index, kEveryRoundOpen);
    statistics->SaveStats();
  }
  return true;
}

// ---- Saving a player's set ----

namespace {

// The disk path of a set of the player's own saved at `fileName`; empty
// when `owner` is no such set.
std::string PlayersSetDiskPath(CObject* owner, const char* fileName) {
  // The class test lets both kinds of set through; what makes a set the player's own here is its
  // folder and suffix, compared without regard to letter case.
  if (owner == nullptr || fileName == nullptr || !owner->IsKindOf(CRoundSet::SGetClassInfo())) return {};
  const CString name(fileName);
  const int32_t folderLength = static_cast<int32_t>(std::strlen(kUserRoundSetFolder));
  const int32_t suffixLength = static_cast<int32_t>(std::strlen(kRoundSetSuffix));
  // At least one character must stand between folder and suffix, hence "<=": a name of exactly
  // their 20 characters is no player's set.
  if (name.GetLength() <= folderLength + suffixLength ||
      name.CompareNoCaseNText(kUserRoundSetFolder, folderLength) != 0 ||
      name.Mid(name.GetLength() - suffixLength, suffixLength).CompareNoCaseText(kRoundSetSuffix) != 0)
    return {};
  // Resolves the name with the catalog's own open flags, narrowed to the disk.
  const auto flags = static_cast<uint32_t>(GetRoundSetList().GetOpenFlags());
  return GetDiskPath(fileName, flags | FILE_DISK_ONLY).GetText();
}

}  // namespace

// Falls back to CanSaveObject for an owner that is null, has no file name, is not a player's set,
// or whose entry is not refused. Only a refused entry is decided by its folder alone.
bool CanSaveRoundSetOwner(CObject* owner) {
  CString fileName;
  if (owner == nullptr || !FindObjectFileName(owner, fileName)) return CanSaveObject(owner);
  const std::string path = PlayersSetDiskPath(owner, fileName.GetText());
  if (path.empty() || platform::JudgeOwnEntry(platform::OutsideFileKind::kRoundSet, path).refusal.empty())
    return CanSaveObject(owner);
  // What stands there goes aside before the save, which lands at a free
  // name: the folder must take it.
  return IsWritableOnDisk(path.substr(0, path.find_last_of('/')).c_str());
}

// The answer starts as clear with both texts empty, which is what an owner that is not a player's
// set gets. The caller must not save when clear comes back false.
RoundSetSaveWay ClearWayForRoundSetSave(CObject* owner, const char* fileName) {
  RoundSetSaveWay way;
  const std::string path = PlayersSetDiskPath(owner, fileName);
  if (path.empty()) return way;
  // The keeper asks the round sets' own check (the catalog gave it) of a
  // file there that this run did not read or save.
  const platform::OwnSaveWay cleared = platform::ClearWayForOwnSave(platform::OutsideFileKind::kRoundSet, path);
  // Either text shows that the file had changed since it was read: a name says where it is now
  // kept, a failure why it could not be. This case is settled before the refusal below is looked
  // at.
  if (!cleared.asItWas.name.empty() || !cleared.asItWas.failure.empty()) {
    way.clear = cleared.clear;
    if (!cleared.clear) {
      std::fprintf(stderr,
                   "%s: not saved: it changed since the game read it, and the file as it was could not be kept "
                   "beside it (%s); the changes are kept in the editor\n",
                   fileName, cleared.asItWas.failure.c_str());
      way.why.Format("it changed since the game read it, and the file as it was could not be kept beside it (%s)",
                     cleared.asItWas.failure.c_str());
      return way;
    }
    std::fprintf(stderr, "%s: it changed since the game read it; the file as it was is kept as \"%s\"\n", fileName,
                 cleared.asItWas.name.c_str());
    // The player sees only the last part of both names, while the error output above gives them in
    // full.
    way.keptAside.Format(
        "\"%s\" changed since the game read it. The file as it was is kept beside it as \"%s\", and the round set "
        "is saved at its name.",
        GetFileNamePart(fileName), GetFileNamePart(cleared.asItWas.name.c_str()));
    return way;
  }
  // Neither changed nor refused: the save goes ahead and there is nothing to tell the player.
  if (cleared.refusal.empty()) return way;
  // What stands at the name is no round set to save over. The save depends on whether it could be
  // moved aside; if not, why joins the refusal and the reason the move failed.
  way.clear = cleared.clear;
  if (!cleared.clear) {
    std::fprintf(stderr,
                 "%s: not saved: %s, and it could not be moved aside (%s); the changes are kept in the editor\n",
                 fileName, cleared.refusal.c_str(), cleared.aside.failure.c_str());
    way.why.Format("%s, and it could not be moved aside (%s)", cleared.refusal.c_str(), cleared.aside.failure.c_str());
    return way;
  }
  std::fprintf(stderr, "%s: %s; it is kept as \"%s\" and the round set is saved at its name\n", fileName,
               cleared.refusal.c_str(), cleared.aside.name.c_str());
  way.keptAside.Format(
      "\"%s\" was no round set to save over: %s. It is kept as \"%s\", and the round set is saved at its name.",
      GetFileNamePart(fileName), cleared.refusal.c_str(), GetFileNamePart(cleared.aside.name.c_str()));
  return way;
}
