// Loading a frame: its body cache when current, else a rebuild from the
// source image or from the ".Frame" copy; and the frame objects of the
// "Frames" catalog.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/file_hook.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/system/loading_messages.h"
#include "foundation/system/system.h"
#include "graphics/cache/cache_record.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/images/frame_image_io.h"
#include "objects/classes/class_info.h"
#include "objects/object_files/object_file.h"
#include "platform/filesystem/fs.h"

namespace {

constexpr uint32_t kCacheReadFlags = FILE_READ;
constexpr uint32_t kCacheWriteFlags = FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS;

bool ChainDithers(const FrameFilter* chain) {
  const FrameFilter* node = chain ? FindFrameFilter(chain, kFilterBitDepth) : nullptr;
  return node && static_cast<const BitDepthFrameFilter*>(node)->IsDithered();
}

bool ChainRunLength(const FrameFilter* chain) {
  return chain && (HasFrameFilter(chain, kFilterRunLength) || HasFrameFilter(chain, kFilterRunLengthAlpha));
}

// The frame's body written to the cache name; false when the file does
// not open.
bool WriteCache(CFrame& frame, const CString& cache, uint32_t openFlags) {
  CFile file;
  if (!file.Open(cache.GetText(), openFlags | kCacheWriteFlags)) return false;
  WriteFrameBody(frame, file);
  return file.Close();
}

// Gives the body written to `cache` its ".Frame" copy's time, which makes it
// current by times alone; false when the time could not be set.
bool GiveBodyCopyTime(const CString& cache, const char* folder, const char* name, uint32_t openFlags) {
  const CString compressed = GetFrameCompressedCachePath(folder, name);
  return SetFileTimeByName(cache.GetText(), GetFileTimeByName(compressed.GetText(), 0, kFileTimeLastWrite), openFlags,
                           kSetWriteTime);
}

// Rebuilds from the ".Frame" copy; nothing is written when it does not read.
// `settled` is set when the body was written and given the copy's time.
bool RebuildFromCompressedCache(CFrame& frame, const char* folder, const char* name, FrameFilter* chain,
                                const CString& cache, uint32_t openFlags, bool* settled) {
  if (!ReadFrameCompressedCache(frame, folder, name)) return false;
  ConvertLoadedFrame(frame, ChainDithers(chain), ChainRunLength(chain), chain ? GetChainBitDepth(chain) : -1);
  if (WriteCache(frame, cache, openFlags)) *settled = GiveBodyCopyTime(cache, folder, name, openFlags);
  return true;
}

// The files a ".Frame" copy is made from, for its cache record: the source
// image and the side file.
std::vector<std::string> FrameCopyInputs(const CFrameImageIO* source, const char* folder, const char* name) {
  std::vector<std::string> inputs;
  if (source) inputs.emplace_back(source->GetFileName().GetText());
  CString side;
  side.SetPathWithExtension(folder, name, ".txt");
  inputs.emplace_back(side.GetText());
  return inputs;
}

// `settled` is set when the body was written for good: without compression,
// or with it once the body has its ".Frame" copy's time. The body is then
// what a rebuild from that copy would write, so the times alone judge it
// current from the next load on (nothing is read to decide, not even where
// the copy keeps the files' times).
bool BuildFromSource(CFrame& frame, CFrameImageIO* source, const char* folder, const char* name,
                     FrameFilter* chain, const CString& cache, uint32_t openFlags, bool* settled) {
  CString message;
  message.Format("Building Frame \"%s\" from Source File", name);
  CLoadingMessages::Print(message.GetText(), true);

  FrameFilter* filters = chain;
  FrameFilter local(kFilterHead);
  bool dither = false;
  bool runLength = false;
  const bool compression = IsFrameCompressionOn();
  if (compression) {
    CopyFrameFilters(chain ? chain : GetDefaultFrameFilters(), &local);
    dither = ChainDithers(&local);
    runLength = ChainRunLength(&local);
    RemoveFrameFilter(&local, kFilterBitDepth);
    RemoveFrameFilter(&local, kFilterRunLength);
    filters = &local;
  }
  if (!source || !source->LoadFrame(frame, filters, openFlags)) return false;
  bool copyWritten = false;
  if (compression) {
    // The body is made from what the ".Frame" gives back, as on a player's
    // machine; when the copy cannot be written the loaded frame is used.
    if (WriteFrameCompressedCache(frame, folder, name, GetFrameCacheJPEGQuality(), IsFrameCacheLossless())) {
      // A copy of the player's folder, or made from a player's file, gets
      // the record of what it was made from: the next load rebuilds the
      // body from it only while that holds.
      const CString compressed = GetFrameCompressedCachePath(folder, name);
      const std::vector<std::string> inputs = FrameCopyInputs(source, folder, name);
      if (IsCacheOfPlayersFiles(compressed.GetText(), inputs, openFlags))
        WriteCacheRecord(compressed.GetText(), inputs);
      if (!ReadFrameCompressedCache(frame, folder, name)) return false;
      copyWritten = true;
    }
    ConvertLoadedFrame(frame, dither, runLength, GetChainBitDepth(filters));
  }
  if (!WriteCache(frame, cache, openFlags)) return true;
  if (!compression) {
    *settled = true;
  } else if (copyWritten) {
    *settled = GiveBodyCopyTime(cache, folder, name, openFlags);
  }
  return true;
}

// The cache's last write time. With no archive mounted the cache is opened
// for reading and the time taken from the open file, which `body` keeps for
// the read that usually follows (the requested-file hook is told of that
// open when the body is read); otherwise, or when the open found the file
// by another path than the time is asked by, it is looked up by name.
uint64_t GetCacheTime(CFile& body, const CString& cache, uint32_t flags, bool mounted) {
  const char* text = cache.GetText();
  if (!mounted && std::strncmp(text, kMemoryFileNamePrefix, sizeof(kMemoryFileNamePrefix) - 1) != 0) {
    CFileHookPause pause("Frame cache time");
    if (body.Open(text, flags | kCacheReadFlags)) {
      CString opened;
      uint64_t time = 0;
      if (body.GetStream() && body.GetStream()->GetOpenedDiskTime(&opened, &time) &&
          std::strcmp(opened.GetText(), GetDiskPath(text, flags).GetText()) == 0)
        return time;
      body.Close();
    }
  }
  return GetFileTimeByName(text, flags, kFileTimeLastWrite);
}

// The files a frame's body is made from, for its cache record: the source
// image, the side file, the palette stamp at 8 bits and, while compression
// is on, the ".Frame" copy.
std::vector<std::string> FrameCacheInputs(const CFrameImageIO* source, const char* folder, const char* name) {
  std::vector<std::string> inputs;
  if (source) inputs.emplace_back(source->GetFileName().GetText());
  CString side;
  side.SetPathWithExtension(folder, name, ".txt");
  inputs.emplace_back(side.GetText());
  if (GetScreenBitDepth() == 8) inputs.emplace_back(kGamePaletteStampFile);
  if (IsFrameCompressionOn()) inputs.emplace_back(GetFrameCompressedCachePath(folder, name).GetText());
  return inputs;
}

CFrame* LoadFrameForCatalog(const char* folder, const char* fileName, FrameFilter* chain, CClassInfo* loadClass) {
  return LoadFrameObject(folder, fileName, chain, true, 0, loadClass);
}

}  // namespace

bool ConvertLoadedFrame(CFrame& frame, bool dither, bool runLength, int32_t depth) {
  FrameFilter chain(kFilterHead);
  InsertFrameFilter(&chain, new BitDepthFrameFilter(depth == -1 ? GetScreenBitDepth() : depth, dither));
  if (runLength) AddFrameFilter(&chain, kFilterRunLength);
  return ApplyFrameFilters(&chain, frame);
}

namespace {

// `settled`: a body was written for good, which its record may now
// describe.
bool LoadFrame(CFrame& frame, const char* folder, const char* name, FrameFilter* chain, bool useCacheFolder,
               uint32_t openFlags, bool* settled) {
  frame.RemovePaletteHolder();
  frame.FreeStorage();
  // The body is read into buffers of the frame's own: the cache file, in
  // memory when asked so or when the gate read a player's copy, is gone
  // once the load returns.
  const uint32_t flags = openFlags & ~FILE_IN_MEMORY;
  CString cache;
  BuildFrameCachePath(cache, folder, name, chain, useCacheFolder);
  const bool inArchive = ExistsInZipArchives(cache.GetText(), flags);
  const bool mounted = AreArchivesMounted();

  std::unique_ptr<CFrameImageIO> source;
  CFile body;  // the cache, when opening it is how its time was read
  bool rebuild = false;
  bool stale = false;
  {
    // The look-ups that decide between cache, source and ".Frame" copy are
    // one scope: the folders they share are checked against the disk once.
    platform::LookupScope scope;
    const uint64_t cacheTime = GetCacheTime(body, cache, flags, mounted);
    if (!inArchive) {
      // Newer than the cache: with no archive mounted that is a plain time
      // comparison, taken from one reading of the cache's time. A file of
      // the cache's very time may have been written after it within one
      // tick of the file system's clock: the cache's record decides then.
      auto newer = [&](const char* file, uint32_t fileFlags) {
        if (mounted) return IsNewer(file, fileFlags, cache.GetText(), flags);
        const uint64_t time = GetFileTimeByName(file, fileFlags, kFileTimeLastWrite);
        return time != 0 && time >= cacheTime;
      };
      CString dashed("-");
      dashed.AppendText(name);
      source.reset(FindFrameImageFile(folder, dashed.GetText(), flags));
      if (!source) source.reset(FindFrameImageFile(folder, name, flags));
      if (source) rebuild = newer(source->GetFileName().GetText(), flags);
      if (GetScreenBitDepth() == 8) rebuild = rebuild || newer(kGamePaletteStampFile, 0);
      CString side;
      side.SetPathWithExtension(folder, name, ".txt");
      rebuild = rebuild || newer(side.GetText(), flags);
    }
    if (!(rebuild && source) && IsFrameCompressionOn()) {
      // A missing ".Frame" says nothing about the body: it stays current.
      const CString compressed = GetFrameCompressedCachePath(folder, name);
      const uint64_t compressedTime = GetFileTimeByName(compressed.GetText(), 0, kFileTimeLastWrite);
      stale = compressedTime != 0 && compressedTime != cacheTime;
    }
  }
  // Times that call the body out of date are overruled by a record of the
  // very files it was made from (a shipped cache whose times were lost).
  if (((rebuild && source) || stale) && !inArchive &&
      CacheRecordHolds(cache.GetText(), FrameCacheInputs(source.get(), folder, name))) {
    rebuild = false;
    stale = false;
  } else if (!rebuild && !stale && source && !inArchive &&
             IsCacheOfPlayersFilesNotAsRecorded(
                 cache.GetText(), [&] { return FrameCacheInputs(source.get(), folder, name); }, flags)) {
    // A body the game made in the player's folder, or one made from a file
    // a player's copy now lies over, is current only by its record: the
    // sources under it change whatever their times say when a player's copy
    // of one comes or goes, or keeps the time of the file it was copied
    // from.
    rebuild = true;
  }
  // Without a source image a rebuild falls to the cache and its ".Frame".
  if (rebuild && source) {
    body.Close();
    return BuildFromSource(frame, source.get(), folder, name, chain, cache, flags, settled);
  }

  if (!stale) {
    bool opened = body.IsOpen();
    if (opened)
      ReportRequestedFile(cache.GetText(), flags | kCacheReadFlags);  // as its open would have
    else
      opened = body.Open(cache.GetText(), flags | kCacheReadFlags);
    if (opened) {
      if (ReadFrameBody(frame, body, false)) return true;
      if (inArchive) {
        CString text;
        text.Format("Frame \"%s\" could not be re-built because it is storred in an achive", cache.GetText());
        ReportFatalDataErrorAndExit(kFrameLoadErrorTitle, text.GetText());
      }
      body.Close();
      // A damaged body is rebuilt from what there is: the source, else the
      // ".Frame" copy.
      if (source) return BuildFromSource(frame, source.get(), folder, name, chain, cache, flags, settled);
    }
  }
  body.Close();
  // The ".Frame" copy is a cache as the body is: one of the player's folder,
  // or made from a file a player's copy lies over, is rebuilt from only
  // while its record holds; else the source (the player's as it is now, or
  // the installed one when his is gone) is built anew. Without a source the
  // copy is all there is.
  const bool copyAsMade = !source || inArchive ||
                          !IsCacheOfPlayersFilesNotAsRecorded(
                              GetFrameCompressedCachePath(folder, name).GetText(),
                              [&] { return FrameCopyInputs(source.get(), folder, name); }, flags);
  if (copyAsMade && RebuildFromCompressedCache(frame, folder, name, chain, cache, flags, settled)) return true;
  // A ".Frame" that does not read (emptied, cut, changed) is made again
  // from the source, as a damaged body is; without a source the frame
  // does not load.
  return source && BuildFromSource(frame, source.get(), folder, name, chain, cache, flags, settled);
}

}  // namespace

bool CFrame::Load(const char* folder, const char* name, FrameFilter* chain, bool useCacheFolder,
                  uint32_t openFlags) {
  bool settled = false;
  const bool ok = LoadFrame(*this, folder, name, chain, useCacheFolder, openFlags, &settled);
  // A body written for good gets the record of what it was made from, so
  // that later loads judge it by its sources' bytes where times cannot
  // tell (the data build records every body it loads).
  if (ok && (settled || AreCacheRecordsWritten())) {
    CString cache;
    BuildFrameCachePath(cache, folder, name, chain, useCacheFolder);
    CString dashed("-");
    dashed.AppendText(name);
    std::unique_ptr<CFrameImageIO> source(FindFrameImageFile(folder, dashed.GetText(), 0));
    if (!source) source.reset(FindFrameImageFile(folder, name, 0));
    WriteCacheRecord(cache.GetText(), FrameCacheInputs(source.get(), folder, name));
  }
  return ok;
}

CFrame* LoadFrameObject(const char* folder, const char* name, FrameFilter* chain, bool useCacheFolder,
                        uint32_t openFlags, CClassInfo* itemClass) {
  CString side;
  side.SetPathWithExtension(folder, name, ".txt");
  CObject* object = LoadObjectFromFile(side.GetText(), openFlags, true);
  // A side file of the player's folder that does not read is named and
  // fails the load, which gives way to the installed one
  // (foundation/files/outside_file.h).
  if (!object && (PlayersFileDoesNotRead(side.GetText(), openFlags) || IsLoadGivingWay())) return nullptr;
  const bool fromSideFile = object != nullptr;
  if (!object) {
    CClassInfo* info = itemClass ? itemClass : CFrame::SGetClassInfo();
    object = info->Create();
    if (object) object->ResetToDefaults();
  }
  // A side file of another class is not a frame's: the frame does not load
  // and the file stays as it is.
  if (!object || !object->IsKindOf(CFrame::SGetClassInfo())) {
    if (fromSideFile) PlayersFileDoesNotRead(side.GetText(), openFlags);
    delete object;
    return nullptr;
  }
  // Held until it loads: a load refused part way (a player's cache that
  // does not read, outside_file.h) leaves nothing behind.
  std::unique_ptr<CFrame> frame(static_cast<CFrame*>(object));
  const bool ok = frame->Load(folder, name, chain, useCacheFolder, openFlags);
  if (!fromSideFile && frame->GetClassInfo() != CFrame::SGetClassInfo()) frame->SaveToFile(side.GetText(), 0);
  if (!ok) return nullptr;
  return frame.release();
}

void InstallFrameLoadRoute() { SetFrameLoadRoute(&LoadFrameForCatalog); }
