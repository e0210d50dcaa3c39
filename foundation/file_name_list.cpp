/*
 * Packs size and time into a FileNameInfo; a null receiver or name is refused with false.
 */
#include "foundation/file_name_list.h"

bool AddFile(CFileNameList* receiver, const char* name, uint32_t size, uint64_t write_time) {
  if (!receiver || !name) return false;
  if (receiver->Contains(name)) return false;
  FileNameInfo info;
  info.size = size;
  info.write_time = write_time;
  receiver->Add(name, info);
  return true;
}
