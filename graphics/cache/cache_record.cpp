// Cache records: see cache_record.h.
#include "graphics/cache/cache_record.h"

#include <cinttypes>
#include <cstdio>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/file_hook.h"
#include "foundation/files/streams/file_stream.h"
#include "graphics/graphics_context.h"
#include "platform/filesystem/fs.h"

namespace {

struct Entry {
  uint32_t crc = 0;
  int64_t size = 0;
  std::string name;
  bool operator==(const Entry&) const = default;
};

// The entry of a file as it is now; false when it does not open.
bool Measure(const std::string& name, Entry& entry) {
  CFile file;
  if (!file.Open(name.c_str(), FILE_READ)) return false;
  CFileStream* stream = file.GetStream();
  if (!stream) return false;
  entry.size = file.GetSize();
  entry.crc = ComputeStreamCrc32(*stream);
  entry.name = name;
  return true;
}

// The entries of the cache and of the inputs that exist; false when the
// cache does not.
bool MeasureAll(const char* cache, const std::vector<std::string>& inputs, std::vector<Entry>& entries) {
  Entry entry;
  if (!Measure(cache, entry)) return false;
  entries.push_back(entry);
  for (const std::string& input : inputs)
    if (!input.empty() && Measure(input, entry)) entries.push_back(entry);
  return true;
}

// The record's first line, its end included.
std::string HeaderLine() {
  std::string line = kCacheRecordHeader;
  line += '\n';
  return line;
}

std::string Format(const std::vector<Entry>& entries) {
  std::string text = HeaderLine();
  char line[64];
  for (const Entry& entry : entries) {
    std::snprintf(line, sizeof line, "%08" PRIx32 " %" PRId64 " ", entry.crc, entry.size);
    text += line;
    text += entry.name;
    text += '\n';
  }
  return text;
}

}  // namespace

void SetCacheRecordsWritten(bool on) { CGraphicsContext::Current().m_Options.cacheRecordsWritten = on; }
bool AreCacheRecordsWritten() { return CGraphicsContext::Current().m_Options.cacheRecordsWritten; }

std::string GetCacheRecordName(const char* cache) { return std::string(cache ? cache : "") + kCacheRecordExtension; }

bool WriteCacheRecord(const char* cache, const std::vector<std::string>& inputs) {
  // Records are the caches' bookkeeping, not files the game asks for.
  CFileHookPause pause("Cache record");
  std::vector<Entry> entries;
  if (!MeasureAll(cache, inputs, entries)) return false;
  const std::string text = Format(entries);
  CFile file;
  if (!file.Open(GetCacheRecordName(cache).c_str(), FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS)) return false;
  const bool written = file.Write(text.data(), text.size()) == text.size();
  return file.Close() && written;
}

bool CacheRecordHolds(const char* cache, const std::vector<std::string>& inputs) {
  CFileHookPause pause("Cache record");
  CFile file;
  if (!file.Open(GetCacheRecordName(cache).c_str(), FILE_READ)) return false;
  const int32_t size = file.GetSize();
  // A record lists a handful of files: anything large is not one.
  if (size <= 0 || size > 65536) return false;
  std::string recorded(static_cast<size_t>(size), '\0');
  if (file.Read(recorded.data(), recorded.size()) != recorded.size()) return false;
  file.Close();
  // The record is compared as text with the one the files would give now:
  // the header, and the same entries in the same order.
  if (!recorded.starts_with(HeaderLine())) return false;
  std::vector<Entry> entries;
  if (!MeasureAll(cache, inputs, entries)) return false;
  return Format(entries) == recorded;
}

bool IsCacheOfPlayersFiles(const char* cache, const std::vector<std::string>& inputs, uint32_t flags) {
  if (platform::WriteOverlayFolder().empty()) return false;
  auto players = [flags](const char* name) {
    return name != nullptr && *name != 0 && platform::IsInPlayersFolder(GetDiskPath(name, flags).GetText());
  };
  bool any = players(cache);
  for (size_t i = 0; !any && i < inputs.size(); ++i) any = players(inputs[i].c_str());
  return any;
}

bool IsCacheOfPlayersFilesNotAsRecorded(const char* cache, const std::function<std::vector<std::string>()>& inputs,
                                        uint32_t flags) {
  // Without a player's folder nothing is the player's: not even the list of
  // sources (a listing of a sequence's folder) is made.
  if (platform::WriteOverlayFolder().empty()) return false;
  const std::vector<std::string> sources = inputs();
  return IsCacheOfPlayersFiles(cache, sources, flags) && !CacheRecordHolds(cache, sources);
}
