/*
 * Passes a reported name on only after the receiver's own Contains has denied it, and packs names
 * and sizes into the caller's slots. The count is both the next free slot and the end of the
 * search in Contains, so it rises only once the slot is written.
 */
#include "foundation/files/listings/file_name_list.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/string.h"
#include "foundation/system/system.h"
#include "foundation/text/text.h"

bool AddFile(CFileNameList* receiver, const char* name, uint32_t size, uint64_t write_time) {
  if (!receiver || !name) return false;
  if (receiver->Contains(name)) return false;
  FileNameInfo info;
  info.size = size;
  info.write_time = write_time;
  receiver->Add(name, info);
  return true;
}

CFixedFileNameList::CFixedFileNameList(int max_name_length, char* name_buffer, char* size_buffer, int max_count,
                                       int slot_size)
    : m_MaxCount(max_count),
      m_MaxNameLength(max_name_length),
      m_NameBuffer(name_buffer),
      m_SizeBuffer(size_buffer),
      m_SlotSize(slot_size) {}

void CFixedFileNameList::Add(const char* name, const FileNameInfo& info) {
  // A full list returns before the length check, so an overlong name arriving then is dropped and
  // does not end the process.
  if (m_Count >= m_MaxCount) return;
  const size_t offset = static_cast<size_t>(m_SlotSize) * m_Count;
  if (m_NameBuffer) {
    const size_t length = std::strlen(name);
    // The slot itself always bounds the name (a limit of 0, or one the slot
    // cannot hold, would otherwise let a name overrun it): such a name is
    // refused the same way.
    const size_t slot_limit = static_cast<size_t>(m_SlotSize > 0 ? m_SlotSize - 1 : 0);
    // With 16-byte slots and a maximum of 20 the limit is min(20, 15) = 15, which leaves the last
    // byte for the terminator.
    const size_t limit =
        m_MaxNameLength > 0 ? std::min(static_cast<size_t>(m_MaxNameLength), slot_limit) : slot_limit;
    if (length > limit) {
      CString text;
      text.Format("\"%s\" is an illegal file name because it is more than %d characters long", name,
                  static_cast<int>(limit));
      ReportFatalDataErrorAndExit("Illegal file name", text.GetText());
    }
    std::memcpy(m_NameBuffer + offset, name, length + 1);
  }
  if (m_SizeBuffer) {
    const int32_t size = static_cast<int32_t>(info.size);
    std::memcpy(m_SizeBuffer + offset, &size, sizeof size);
  }
  ++m_Count;
  ++m_StoredCount;
}

bool CFixedFileNameList::Contains(const char* name) {
  // Without a name buffer there is nothing to compare, so AddFile passes repeated names on and
  // each one is counted.
  if (!m_NameBuffer) return false;
  for (int32_t i = 0; i < m_Count; ++i)
    if (CompareTextNoCase(GetName(i), name) == 0) return true;
  return false;
}
