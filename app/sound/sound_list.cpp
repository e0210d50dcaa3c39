/*
 * Keeps a name-sorted list of the sound files in a folder, one entry per file, each holding a
 * sound that starts with only its path. Load builds the entries; the data is read later, by the
 * first play or by the load calls. Name lookups turn a name into an index, and the play, copy and
 * load calls work on that index, so an index holds only until the next Load. Copies handed out are
 * counted per entry, and the count keeps UnloadItem from replacing a sound that copies may depend
 * on.
 */
#include "app/sound/sound_list.h"

#include <algorithm>

#include "app/app_context.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/files/read_ahead.h"
#include "foundation/system/profiler.h"
#include "objects/catalogs/virtual_array_registry.h"

// Takes the enumerated names: one entry each, letter case ignored.
class CSoundList::Receiver : public CFileNameList {
 public:
  // Works on the list's own vector, so Count and Contains see every name added so far. Add itself
  // makes no duplicate check.
  explicit Receiver(std::vector<Entry>& entries) : m_entries(entries) {}
  int Count() override { return static_cast<int>(m_entries.size()); }
  void Add(const char* name, const FileNameInfo&) override {
    Entry e;
    e.name = CString(name);
    m_entries.push_back(std::move(e));
  }
  bool Contains(const char* name) override {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.name.CompareNoCaseText(name) == 0; });
  }

 private:
  std::vector<Entry>& m_entries;
};

CSoundList::~CSoundList() {
  DeleteEntries();
  // The registry must not reach a list that is gone.
  CVirtualArrayRegistry::GetInstance().Unregister(this);
}

// Each sound goes through the device, whose DeleteSound releases it first: that stops it and takes
// its bytes off the load statistics.
void CSoundList::DeleteEntries() {
  for (Entry& e : m_entries)
    if (e.sound) GetSoundDevice()->DeleteSound(std::move(e.sound));
  while (!m_entries.empty()) m_entries.pop_back();
}

// Reads no file: the deferred load stores only the path, so the name must be relative to m_folder.
// Folder "sounds" and name "hit.wav" give "sounds/hit.wav".
std::unique_ptr<CSound> CSoundList::MakeDeferredSound(const CString& name) const {
  std::unique_ptr<CSound> sound = GetSoundDevice()->CreateSound();
  CString path = m_folder;
  path.AppendText("/");
  path.Append(name);
  sound->Load(path.GetText(), false, true, 0);
  return sound;
}

int CSoundList::Load(const char* list_name, const char* folder, const char* first_kind, const char* second_kind) {
  m_folder = CString(folder);
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  if (registry.IndexOf(this) < 0) registry.Register(list_name, nullptr, this, nullptr, 0);
  m_prefix = m_folder;
  m_prefix.AppendText("/");
  // The receiver appends to this same vector, so entries of an earlier Load must be gone before
  // the enumeration.
  DeleteEntries();

  CFileSpec spec;
  spec.Set(m_prefix.GetText(), first_kind);
  if (second_kind) spec.AddExtension(second_kind);
  Receiver receiver(m_entries);
  EnumerateFiles(&receiver, spec, 0);
  const int prefix_length = m_prefix.GetLength();
  for (Entry& e : m_entries) {
    // With folder "sounds" the prefix is 7 characters, and "SOUNDS/hit.wav" becomes "hit.wav".
    // MakeDeferredSound puts the folder back, so a prefix left on would appear twice in the path.
    if (e.name.CompareNoCaseN(m_prefix, prefix_length) == 0) e.name = e.name.MidFrom(prefix_length);
    e.sound = MakeDeferredSound(e.name);
  }
  // Must come before SetSorted and the folder tree, since it settles the indices. Names equal but
  // for case keep their enumeration order.
  if (m_entries.size() >= 2)
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name.CompareNoCase(b.name) < 0; });
  SetSorted(true);
  m_tree = std::make_unique<CVirtualArrayFolderTree>(this);
  return static_cast<int>(m_entries.size());
}

// Tries the sorted search first, then the name with its other sound extension, then the base class
// search for the name as given. The base search is called by its qualified name because this
// class's override leads back here and would recurse without end.
int32_t CSoundList::SoundReFinding(const char* name, int32_t hint) {
  ProfileScope scope(CAppContext::Current().m_Profiler.finding);
  if (!name) return -1;
  int32_t found = BinaryFind(name, hint);
  if (found >= 0) return found;
  CString other = OtherSoundExtension(name);
  if (!other.IsEmpty()) {
    found = CVirtualArrayList::VirtualArray_Find(other.GetText(), hint);
    if (found >= 0) return found;
  }
  found = CVirtualArrayList::VirtualArray_Find(name, hint);
  if (found < 0) {
    // Does no work; the scope only marks the miss in the profiler.
    ProfileScope never(CAppContext::Current().m_Profiler.neverFound);
  }
  return found;
}

int32_t CSoundList::VirtualArray_Find(const char* name, int32_t hint) { return SoundReFinding(name, hint); }

bool CSoundList::PlayByName(const char* name) {
  if (m_entries.empty()) return false;
  const int32_t index = SoundReFinding(name);
  if (index < 0) return false;
  PlayByIndex(index);
  return true;
}

// True means the index was valid, not that anything is heard: the channel limit or a pending read
// can hold the play back.
bool CSoundList::PlayByIndex(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return false;
  Entry& e = m_entries[static_cast<size_t>(index)];
  e.usage.Touch();
  // Flag bit 0 lets a busy sound play through a copy from its chain.
  if (e.sound) e.sound->Play(1);
  return true;
}

// The caller owns the copy and pairs it with one ReleaseCopy at the same index. CopyFrom's answer
// is not checked, as false is also the normal result while the source is still deferred.
std::unique_ptr<CSound> CSoundList::CreateCopy(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
  Entry& e = m_entries[static_cast<size_t>(index)];
  if (!e.sound) return nullptr;
  e.usage.Touch();
  std::unique_ptr<CSound> copy = GetSoundDevice()->CreateSound();
  copy->CopyFrom(e.sound.get());  // a copy of deferred data completes on its first use
  ++e.copies;
  return copy;
}

// Lowers the count only; the copy itself stays with its owner.
void CSoundList::ReleaseCopy(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
  Entry& e = m_entries[static_cast<size_t>(index)];
  if (e.copies > 0) --e.copies;
}

// Sounds whose files are still being read ahead stay deferred.
void CSoundList::LoadAll() {
  for (Entry& e : m_entries)
    if (e.sound) e.sound->CommitDeferred();
}

void CSoundList::ReadAhead() {
  std::vector<CString> files;
  for (const Entry& e : m_entries) {
    if (!e.sound || !e.sound->HasPendingLoad()) continue;
    // Spelled as in MakeDeferredSound, because CommitDeferred asks about the read-ahead by the
    // sound's stored path.
    CString path = m_folder;
    path.AppendText("/");
    path.Append(e.name);
    files.push_back(path);
  }
  ReadFilesAhead(files);
}

void CSoundList::LoadItem(uint32_t index) {
  if (index >= m_entries.size() || !m_entries[index].sound) return;
  m_entries[index].sound->CommitDeferred();
  m_entries[index].usage.OnLoaded();
}

// Commits like LoadItem but leaves the usage record alone.
void CSoundList::LoadItemAhead(uint32_t index) {
  if (index < m_entries.size() && m_entries[index].sound) m_entries[index].sound->CommitDeferred();
}

int32_t CSoundList::GetItemDataSize(uint32_t index) const {
  return index < m_entries.size() && m_entries[index].sound ? m_entries[index].sound->GetDataSize() : 0;
}

int32_t CSoundList::GetCopiesOut(uint32_t index) const { return index < m_entries.size() ? m_entries[index].copies : 0; }

CSound* CSoundList::GetSound(uint32_t index) const {
  return index < m_entries.size() ? m_entries[index].sound.get() : nullptr;
}

const char* CSoundList::GetItemName(uint32_t index) const {
  return index < m_entries.size() ? m_entries[index].name.GetText() : nullptr;
}

CString& CSoundList::GetItemNameString(CString& out, uint32_t index) const {
  out = index < m_entries.size() ? m_entries[index].name : CString();
  return out;
}

CString& CSoundList::GetListName(CString& out) const {
  out.AssignText("Sound List");
  return out;
}

bool CSoundList::IsItemLoaded(uint32_t index) const {
  return index < m_entries.size() && m_entries[index].sound && m_entries[index].sound->IsLoaded();
}

CItemUsage& CSoundList::GetItemUsage(uint32_t index) {
  if (index >= m_entries.size()) {
    // Reset on each call, so changes made through an earlier out-of-range reference do not carry
    // over.
    m_none = CItemUsage();
    return m_none;
  }
  return m_entries[index].usage;
}

// The entry keeps its name and index and gets a fresh deferred sound, so the next play reads the
// file again. IsItemLoaded also covers the range check.
void CSoundList::UnloadItem(uint32_t index) {
  if (!IsItemLoaded(index)) return;
  Entry& e = m_entries[index];
  if (e.copies > 0) return;  // a copy out there may still lean on this sound
  e.usage.OnUnloaded();
  GetSoundDevice()->DeleteSound(std::move(e.sound));
  e.sound = MakeDeferredSound(e.name);
}

// One list per app context, made on first use and empty until its Load is called.
CSoundList& GetSoundList() {
  std::shared_ptr<CSoundList>& list = CAppContext::Current().m_Sound.list;
  if (!list) list = std::make_shared<CSoundList>();
  return *list;
}
