// CItemUsage: the usage record that every catalog entry carries.
//
// Model
// - Stamped on each use with the system tick count (milliseconds), and
//   counting uses since the last load, all uses, loads and unloads.
// - The mark flag belongs to the editors (read and written through the
//   list's GetItemMark / SetItemMark); the locked flag says the item stays
//   loaded; lock-applied says the item's lock hook has run since its load.
// - Unloading clears the three flags, so the next lock runs the hook again.
#pragma once

#include <cstdint>

class CItemUsage {
 public:
  CItemUsage() = default;  // every field 0

  // A use: last-use time = now; both use counters + 1.
  void Touch();
  // A load: uses since load = 0; loads + 1.
  void OnLoaded();
  // An unload: mark, locked and lock-applied = 0; unloads + 1.
  void OnUnloaded();

  uint32_t m_LastUseTime = 0;  // GetTickCount at the last use
  uint32_t m_UsesSinceLoad = 0;
  uint32_t m_TotalUses = 0;
  uint32_t m_Loads = 0;
  uint32_t m_Unloads = 0;
  uint32_t m_Reserved = 0;  // only ever cleared
  uint8_t m_Mark = 0;
  uint8_t m_Locked = 0;
  uint8_t m_LockApplied = 0;
};
