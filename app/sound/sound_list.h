// CSoundList: the catalog of every sound effect ("Sounds/").
//
// Model
//   - One entry per ".wav" or ".ogg" file under the folder, on disk and in
//     the mounted archives (a name in both is one entry), named by its path
//     below the folder with its extension ("Electric/Hold.wav") and sorted
//     with letter case ignored, so lookups are binary searches.
//   - Each entry owns one sound made by the device and loaded deferred: the
//     data is decoded on the first play (or by LoadAll), from the bytes read
//     ahead on another thread once ReadAhead asked for them (a play before
//     they are read waits for them, see sound_device.h). Plays stamp the
//     entry's usage record and play with flag 1, so a busy sound plays a
//     copy.
//   - A name not found as given is tried with ".ogg" for ".wav" and the
//     reverse, then through the alias table.
//   - Owners that keep a sound of their own take a copy (CreateCopy) and
//     hand it back (the device deletes it, ReleaseCopy counts it back). An
//     entry with copies out is never unloaded: a copy made before the data
//     was loaded still points at the entry's sound.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "app/sound/mixing/sound_device.h"
#include "foundation/files/listings/folder_tree.h"
#include "objects/catalogs/virtual_array_list.h"

class CSoundList : public CVirtualArrayList {
 public:
  struct Entry {
    CString name;
    std::unique_ptr<CSound> sound;
    CItemUsage usage;
    int32_t copies = 0;  // copies handed out and not given back
  };

  CSoundList() = default;
  ~CSoundList() override;

  // Fills the list from the folder with the two file kinds (".wav",
  // ".ogg"); the entry count.
  int Load(const char* list_name, const char* folder, const char* first_kind, const char* second_kind);
  int32_t SoundReFinding(const char* name, int32_t hint = -1);
  bool PlayByName(const char* name);
  bool PlayByIndex(int32_t index);
  // A copy of the entry's sound, the caller's; null past the end.
  std::unique_ptr<CSound> CreateCopy(int32_t index);
  void ReleaseCopy(int32_t index);
  void LoadAll();
  // Asks for the files of every sound not loaded yet to be read ahead
  // (foundation/files/read_ahead.h): their first plays then read nothing
  // from the disk.
  void ReadAhead();
  void LoadItem(uint32_t index);       // the data now, and the loaded mark
  void LoadItemAhead(uint32_t index);  // the data now
  int32_t GetItemDataSize(uint32_t index) const;
  int32_t GetCopiesOut(uint32_t index) const;
  CSound* GetSound(uint32_t index) const;
  const CString& GetSoundFolder() const { return m_folder; }

  // ---- CVirtualArray ----
  const char* GetItemName(uint32_t index) const override;
  CString& GetItemNameString(CString& out, uint32_t index) const override;
  uint32_t GetCount() const override { return static_cast<uint32_t>(m_entries.size()); }
  int32_t VirtualArray_Find(const char* name, int32_t hint = -1) override;
  CString& GetListName(CString& out) const override;
  bool IsItemLoaded(uint32_t index) const override;
  CVirtualArrayFolderTree* GetFolderTree() override { return m_tree.get(); }
  bool HasItemCommand() const override { return true; }
  const char* GetItemCommandName() const override { return "Play"; }
  void RunItemCommand(uint32_t index) override { PlayByIndex(static_cast<int32_t>(index)); }

  // ---- CVirtualArrayList ----
  CItemUsage& GetItemUsage(uint32_t index) override;
  CObject* GetItemObject(uint32_t index) override { return nullptr; }
  // Back to the deferred state: only for a loaded sound without copies out.
  void UnloadItem(uint32_t index) override;

 private:
  class Receiver;
  void DeleteEntries();
  std::unique_ptr<CSound> MakeDeferredSound(const CString& name) const;

  CString m_folder;
  CString m_prefix;
  std::vector<Entry> m_entries;
  std::unique_ptr<CVirtualArrayFolderTree> m_tree;
  CItemUsage m_none;  // answered past the end
};

// The one sound list, built on first use.
CSoundList& GetSoundList();
