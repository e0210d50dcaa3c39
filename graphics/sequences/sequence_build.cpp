// Building a sequence from its folder of images, its compiled cache and the
// rebuild after an option change.
#include "graphics/sequences/sequence_build.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/files/outside_file.h"
#include "foundation/lists/virtual_array.h"
#include "foundation/system/loading_messages.h"
#include "foundation/system/system.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/cache_record.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/basic_filters.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_context.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/sequences/sequence.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "objects/properties/compound/dynamic_properties.h"
#include "platform/filesystem/fs.h"

namespace {

constexpr uint32_t kCompiledReadFlags = FILE_READ | FILE_IN_MEMORY;
constexpr uint32_t kCompiledWriteFlags = FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS;
constexpr uint32_t kPropertiesReadFlags = FILE_READ | FILE_IN_MEMORY;
constexpr int32_t kAlphaThresholdFor8BitAlpha = 3;


// The image names of one build, kSequenceImageNameSlot bytes each.
std::vector<char> ImageNameSlots() {
  return std::vector<char>(static_cast<size_t>(kMaxSequenceImages) * kSequenceImageNameSlot);
}

uint64_t WriteTime(const char* name) { return GetFileTimeByName(name, 0, kFileTimeLastWrite); }

// Makes `name` the source named by error texts for the object's lifetime.
class CurrentSource {
 public:
  explicit CurrentSource(const CString& name) : m_Saved(CurrentReferrerName()) { CurrentReferrerName() = name; }
  ~CurrentSource() { CurrentReferrerName() = m_Saved; }
  CurrentSource(const CurrentSource&) = delete;
  CurrentSource& operator=(const CurrentSource&) = delete;

 private:
  CString m_Saved;
};

// The paths without extension of the folder's images, sorted; empty when
// there are none.
std::vector<std::string> ListImages(const char* folder, const char* name) {
  CString search;
  search.Format("%s/-%s/", folder, name);
  CFileSpec spec;
  spec.SetFolder(search.GetText());
  spec.SetNameMode(CFileSpec::kBareNames);
  const int32_t readers = std::min<int32_t>(GetFrameImageIOCount(), CFileSpec::kMaxExtensions);
  for (int32_t i = 0; i < readers; ++i) spec.AddExtension(GetFrameImageIOExtension(i));
  std::vector<char> names = ImageNameSlots();
  const int found = EnumerateFilesToBuffer(spec, names.data(), nullptr, kSequenceImageNameSlot, kMaxSequenceImages, 0);

  std::vector<std::string> paths;
  for (int i = 0; i < found; ++i) {
    std::string file(names.data() + static_cast<size_t>(i) * kSequenceImageNameSlot);
    // A dot and a three-letter extension.
    file.resize(file.size() > 4 ? file.size() - 4 : 0);
    CString path;
    path.Format("%s/-%s/%s", folder, name, file.c_str());
    paths.emplace_back(path.GetText());
  }
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return CString(a.c_str()).CompareNoCaseText(b.c_str()) < 0;
  });
  return paths;
}

bool IsBlitType(int32_t index, int32_t registered) {
  return index >= 0 && index == GetBlitTypeList().VirtualArray_Find(kRegisteredBlitTypeNames[registered]);
}

bool LoadSequenceForCatalog(CSequence* sequence, const char* folder, const char* fileName, FrameFilter* chain) {
  return CSequence_LoadOrBuild(sequence, folder, fileName, chain);
}

}  // namespace

// ---------------------------------------------------------------------------
// Names

bool GetSequenceCacheName(CString& out, const char* folder, const char* name, const FrameFilter* chain) {
  CString base;
  base.SetPath(GetCacheFolderName(), folder ? folder : "");
  const int32_t depth = chain ? GetFilterTargetBitDepth(chain) : GetScreenBitDepth();
  switch (depth) {
    case 8:
      out.SetPathWithExtension(base.GetText(), name, ".seq");
      return true;
    case 16:
      if (IsFrameCompressionOn()) {
        CString dashed("-");
        dashed.AppendText(name);
        out.SetPathWithExtension(base.GetText(), dashed.GetText(), ".seq16");
      } else {
        out.SetPathWithExtension(base.GetText(), name, ".seq16");
      }
      return true;
    case 24:
      out.SetDerivedPath(base.GetText(), name, ".seq24");
      return true;
    case 32:
      out.SetDerivedPath(base.GetText(), name, ".seq32");
      return false;
    default:
      out.Empty();
      return true;
  }
}

CString GetSequenceStripName(const char* folder, const char* name) {
  CString path;
  path.Format("%s/%s/%s.Sequence", GetCacheFolderName(), folder ? folder : "", name ? name : "");
  return path;
}

CString GetSequencePropertiesName(const char* folder, const char* name) {
  CString path;
  path.Format("%s/-%s/Properties.txt", folder ? folder : "", name ? name : "");
  return path;
}

// ---------------------------------------------------------------------------
// Decisions

bool IsSequenceCacheStale(const char* folder, const char* name, const FrameFilter* chain) {
  CString cache;
  GetSequenceCacheName(cache, folder, name, chain);
  // A missing cache counts as infinitely old.
  for (int32_t i = 0; i < GetFrameImageIOCount(); ++i) {
    CString images;
    images.Format("%s/-%s/*%s", folder, name, GetFrameImageIOExtension(i));
    if (IsNewer(images.GetText(), 0, cache.GetText(), 0)) return true;
  }
  if (IsNewer(GetSequencePropertiesName(folder, name).GetText(), 0, cache.GetText(), 0)) return true;
  return GetScreenBitDepth() == 8 && IsNewer(kGamePaletteStampFile, 0, cache.GetText(), 0);
}

std::vector<uint32_t> ChooseSequenceImages(uint32_t count, int32_t useEvery, bool includeLast) {
  std::vector<uint32_t> kept;
  if (count == 0) return kept;
  const uint32_t step = useEvery >= 1 ? static_cast<uint32_t>(useEvery) : 1;
  for (uint32_t i = 0; i < count; i += step) kept.push_back(i);
  // The last image only when it is not the last one kept already.
  if (includeLast && kept.back() != count - 1) kept.push_back(count - 1);
  return kept;
}

FrameFilter* GetDefaultSequenceFilters() {
  FrameFilter* chain = GetDefaultFrameFilters();
  ClearFrameFilters(chain);
  for (int32_t type : {kFilterAlphaThreshold, kFilterCrop, kFilterUnpremultiply, kFilterBitDepth, kFilterRunLength})
    AddFrameFilter(chain, type);
  return chain;
}

FrameFilter* CSequence::GetFilterChain(FrameFilter* chain) const {
  FrameFilter* filters = chain ? chain : GetDefaultSequenceFilters();
  if (HasFlag(kSequenceDither)) {
    RemoveFrameFilter(filters, kFilterBitDepth);
    AddFrameFilter(filters, kFilterBitDepthDithered);
  }
  if (HasFlag(kSequenceUse8BitAlpha)) {
    RemoveFrameFilter(filters, kFilterRunLength);
    AddFrameFilter(filters, kFilterRunLengthAlpha);
    if (auto* threshold = dynamic_cast<AlphaThresholdFrameFilter*>(FindFrameFilter(filters, kFilterAlphaThreshold)))
      threshold->SetThreshold(kAlphaThresholdFor8BitAlpha);
  }
  if (!HasFlag(kSequenceRunLength)) RemoveFrameFilter(filters, kFilterRunLength);
  if (HasFlag(kSequenceCentreHotSpot)) AddFrameFilter(filters, kFilterCentreHotSpot);
  if (!HasFlag(kSequenceBlendedWithBlack)) RemoveFrameFilter(filters, kFilterUnpremultiply);
  if (IsBlitType(m_BlitType, kBlitTypeBlendBlackBias)) {
    RemoveFrameFilter(filters, kFilterUnpremultiply);
    AddFrameFilter(filters, kFilterDarkPixel);
  }
  if (IsBlitType(m_BlitType, kBlitTypeBlendAmplifyLight)) {
    RemoveFrameFilter(filters, kFilterUnpremultiply);
    AddFrameFilter(filters, kFilterDarknessThreshold);
  }
  if (!HasFlag(kSequenceCrop)) RemoveFrameFilter(filters, kFilterCrop);
  return filters;
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// The compiled form holds no dynamic values (the record names no base, so
// the table is no part of it): the ones the sequence carries, such as the
// points marked on its frames ("Sequence of Coordinates", where the brick
// layer's arm has its tip), come from Properties.txt, as after a build. A
// sequence without one keeps none.
void TakeDynamicValuesFromProperties(CSequence& sequence, const char* folder, const char* name) {
  const CString fileName = GetSequencePropertiesName(folder, name);
  CObjectFile file;
  if (!file.Open(fileName.GetText(), kPropertiesReadFlags)) return;
  CurrentSource source(fileName);
  // Read into a sequence of its own: the options must not move the frames.
  CSequence options;
  options.SetLoading(true);
  // A player's file that does not read: the load runs again without it.
  if (!options.ReadText(file) && PlayersFileDoesNotRead(fileName.GetText(), kPropertiesReadFlags)) return;
  const CDynamicPropertyTable* table = options.GetDynamicPropertyTable();
  if (!table) return;
  for (uint32_t i = 0; i < table->GetCount(); ++i) {
    CProperty* descriptor = table->GetDescriptor(i);
    descriptor->CopyValue(sequence.GetOrCreateDynamicValue(descriptor), table->GetValue(i), descriptor);
  }
}

}  // namespace

namespace {

// Reads the compiled cache as it is, whatever its times say.
bool ReadCompiled(CSequence& sequence, const CString& cache, const char* folder, const char* name) {
  sequence.Clear();
  CObjectFile file;
  if (!file.Open(cache.GetText(), kCompiledReadFlags)) return false;
  file.SetDirectReadAllowed(true);
  bool ok;
  {
    CurrentSource source(cache);
    ok = CObject_ReadBin(&sequence, file);
  }
  if (!ok) {
    sequence.Clear();
    return false;
  }
  TakeDynamicValuesFromProperties(sequence, folder, name);
  return true;
}

// The files a compiled sequence is made from, for its cache record: the
// images of its folder (every file a reader takes, sorted), Properties.txt,
// the palette stamp at 8 bits and, while compression is on, the strip file.
std::vector<std::string> SequenceCacheInputs(const char* folder, const char* name) {
  std::vector<std::string> inputs;
  CString search;
  search.Format("%s/-%s/", folder, name);
  CFileSpec spec;
  spec.SetFolder(search.GetText());
  spec.SetNameMode(CFileSpec::kBareNames);
  const int32_t readers = std::min<int32_t>(GetFrameImageIOCount(), CFileSpec::kMaxExtensions);
  for (int32_t i = 0; i < readers; ++i) spec.AddExtension(GetFrameImageIOExtension(i));
  std::vector<char> names = ImageNameSlots();
  const int found = EnumerateFilesToBuffer(spec, names.data(), nullptr, kSequenceImageNameSlot, kMaxSequenceImages, 0);
  for (int i = 0; i < found; ++i)
    inputs.emplace_back(std::string(search.GetText()) + (names.data() + static_cast<size_t>(i) * kSequenceImageNameSlot));
  std::sort(inputs.begin(), inputs.end());
  inputs.emplace_back(GetSequencePropertiesName(folder, name).GetText());
  if (GetScreenBitDepth() == 8) inputs.emplace_back(kGamePaletteStampFile);
  if (IsFrameCompressionOn()) inputs.emplace_back(GetSequenceStripName(folder, name).GetText());
  return inputs;
}

// A compiled cache the game made in the player's folder, or one made from
// a file a player's copy now lies over, is current only by its record: the
// sources under it change whatever their times say when a player's copy of
// one comes or goes, or keeps the time of the file it was copied from.
bool IsOfPlayersFilesAndNotAsRecorded(const char* folder, const char* name) {
  CString cache;
  GetSequenceCacheName(cache, folder, name, nullptr);
  return cache.IsNotEmpty() &&
         IsCacheOfPlayersFilesNotAsRecorded(cache.GetText(), [&] { return SequenceCacheInputs(folder, name); });
}

void RecordSequenceCache(const char* folder, const char* name) {
  CString cache;
  GetSequenceCacheName(cache, folder, name, nullptr);
  if (cache.IsNotEmpty()) WriteCacheRecord(cache.GetText(), SequenceCacheInputs(folder, name));
}

}  // namespace

bool CSequence::LoadCompiled(const char* folder, const char* name) {
  CString cache;
  GetSequenceCacheName(cache, folder, name, nullptr);
  if (cache.IsEmpty()) return false;
  if (!ExistsInZipArchives(cache.GetText(), 0)) {
    if (IsSequenceCacheStale(folder, name, nullptr)) return false;
    // A Properties.txt of the cache's very time may have been written after
    // it within one tick of the file system's clock: the cache's record
    // decides then (CSequence_LoadOrBuild).
    const uint64_t properties = WriteTime(GetSequencePropertiesName(folder, name).GetText());
    if (properties != 0 && properties == WriteTime(cache.GetText())) return false;
  }
  return ReadCompiled(*this, cache, folder, name);
}

bool CSequence::ReadProperties(const char* folder, const char* name) {
  const CString fileName = GetSequencePropertiesName(folder, name);
  {
    CObjectFile file;
    if (file.Open(fileName.GetText(), kPropertiesReadFlags)) {
      CurrentSource source(fileName);
      const uint8_t loading = m_Loading;
      m_Loading = 1;
      const bool read = ReadText(file);
      m_Loading = loading;
      const bool inRange = std::abs(static_cast<int64_t>(m_XOffset)) <= kMaxSequenceOffset &&
                           std::abs(static_cast<int64_t>(m_YOffset)) <= kMaxSequenceOffset;
      // A player's file that ends early, holds nothing, is no object file or
      // moves the frames past what they hold gives way whole; the package's
      // own is taken as it reads.
      if (!(read && inRange) && PlayersFileDoesNotRead(fileName.GetText(), kPropertiesReadFlags)) return false;
      PlayersFileReadRight(fileName.GetText(), kPropertiesReadFlags);
      return true;
    }
  }
  ResetToDefaults();
  if (!SaveToFile(fileName.GetText(), 0)) {
    CString text;
    text.Format(
        "The sequence \"%s/%s\" has no Properties.txt or it is unreadable and one cannot be created!\nIt has most "
        "likely been zipped without first being tested in the game.\nUnzip it and test it, then zip it back up.  Or "
        "delete the properties.txt and let the game build a new one.",
        folder, name);
    ReportFatalDataErrorAndExit("Can't Read Or Save Properties", text.GetText());
  }
  return true;
}

bool CSequence_BuildFromImages(CSequence* sequence, const char* folder, const char* name, FrameFilter* chain) {
  CString cache;
  const bool allowCache = GetSequenceCacheName(cache, folder, name, chain);
  if (cache.IsNotEmpty() && ExistsInZipArchives(cache.GetText(), 0)) {
    CString text;
    text.Format("Sequence \"%s\" could not be re-built because it is storred in an achive", cache.GetText());
    ReportFatalDataErrorAndExit(kSequenceLoadErrorTitle, text.GetText());
  }
  const std::vector<std::string> images = ListImages(folder, name);
  if (images.empty()) return false;

  // The frames of an earlier load go before the options are read, so the
  // offset setters have nothing to move.
  sequence->Clear();
  if (!sequence->ReadProperties(folder, name)) return false;
  FrameFilter* filters = sequence->GetFilterChain(chain);
  if (cache.IsNotEmpty()) RemoveFile(cache.GetText(), 0);

  const std::vector<uint32_t> kept = ChooseSequenceImages(static_cast<uint32_t>(images.size()),
                                                          sequence->GetUseEvery(),
                                                          sequence->GetAlwaysIncludeLastFrame());
  const auto count = static_cast<uint32_t>(kept.size());
  CLoadingMessages::Print(" : Seq Frm(?]: ", false);

  // While compression is on the images load at full depth: the strip file
  // keeps them so, and the frames read back from it are converted. The
  // bit-depth and run-length steps are kept aside for the frames that do
  // not go through a strip.
  const bool compression = IsFrameCompressionOn();
  const bool wasRunLength = HasFrameFilter(filters, kFilterRunLength) || HasFrameFilter(filters, kFilterRunLengthAlpha);
  FrameFilter finish(kFilterHead);
  if (compression) {
    finish.SetTargetBitDepth(filters->GetTargetBitDepth());
    for (int32_t code : {kFilterBitDepth, kFilterRunLength})
      if (const FrameFilter* node = FindFrameFilter(filters, code)) {
        FrameFilter* copy = node->Clone();
        if (copy && !InsertFrameFilter(&finish, copy)) delete copy;
      }
    RemoveFrameFilter(filters, kFilterBitDepth);
    RemoveFrameFilter(filters, kFilterRunLength);
    RemoveFrameFilter(filters, kFilterRunLengthAlpha);
  }

  int32_t shift = 0;
  // Owned here until all are read: a picture refused part way (a load that
  // gives way) leaves none behind.
  std::vector<std::unique_ptr<CFrame>> read(count);
  for (uint32_t k = 0; k < count; ++k) {
    auto frame = std::make_unique<CFrame>();
    CString number;
    number.Format("%04d", static_cast<int>(k + 1));
    shift = CLoadingMessages::Print(number.GetText(), false, -shift);
    std::unique_ptr<CFrameImageIO> reader(FindFrameImageFile(nullptr, images[kept[k]].c_str(), 0));
    if (reader && reader->LoadFrame(*frame, filters, 0)) read[k] = std::move(frame);
  }
  std::unique_ptr<CFrame*[]> frames(new CFrame*[count]());
  for (uint32_t k = 0; k < count; ++k) frames[k] = read[k].release();
  sequence->SetFrames(std::move(frames), count);
  sequence->ApplyRenderOffset();

  // A run that found a player's file not to read made no whole sequence:
  // it is built again, and no cache is made of it.
  const bool writeCache = count > 0 && allowCache && cache.IsNotEmpty() && !IsLoadGivingWay();
  if (compression) {
    // The strip replaces the frames by what a player's machine reads back.
    const bool stripped = writeCache &&
                          sequence->SaveStripFile(folder, name, sequence->GetJPEGQuality(),
                                                  sequence->HasFlag(kSequenceLossless), wasRunLength) &&
                          sequence->LoadStripFile(folder, name);
    if (!stripped && finish.GetNext()) {
      for (uint32_t k = 0; k < count; ++k)
        if (CFrame* frame = sequence->GetFrame(k)) ApplyFrameFilters(&finish, *frame);
      sequence->ComputeBounds();
    }
  }
  if (writeCache) {
    CObjectFile file;
    if (file.Open(cache.GetText(), kCompiledWriteFlags)) {
      sequence->WriteCompiled(file);
      file.Close();
    }
  }
  if (const SequenceBuildPump pump = CGraphicsContext::Current().m_Hooks.buildPump) pump();
  return true;
}

bool CSequence_LoadOrBuild(CSequence* sequence, const char* folder, const char* name, FrameFilter* chain) {
  const bool compression = IsFrameCompressionOn();
  const CString strip = GetSequenceStripName(folder, name);
  bool useCompiled = true;
  if (compression) {
    // Only a strip file that exists can make the cache out of date.
    CString cache;
    GetSequenceCacheName(cache, folder, name, nullptr);
    const uint64_t stripTime = WriteTime(strip.GetText());
    useCompiled = stripTime == 0 || stripTime == WriteTime(cache.GetText());
  }
  if (useCompiled && IsOfPlayersFilesAndNotAsRecorded(folder, name)) useCompiled = false;
  if (useCompiled && sequence->LoadCompiled(folder, name)) {
    if (AreCacheRecordsWritten()) RecordSequenceCache(folder, name);
    return true;
  }
  {
    // Times that call the cache out of date are overruled by a record of
    // the very files it was made from (a shipped cache whose times were
    // lost).
    CString cache;
    GetSequenceCacheName(cache, folder, name, nullptr);
    if (cache.IsNotEmpty() && CacheRecordHolds(cache.GetText(), SequenceCacheInputs(folder, name)) &&
        ReadCompiled(*sequence, cache, folder, name))
      return true;
  }

  CString message;
  message.Format("Building sequence \"%s/%s\" from Images", folder, name);
  CLoadingMessages::Print(message.GetText(), true);
  bool built = CSequence_BuildFromImages(sequence, folder, name, chain);
  // A player's file that did not read: the load runs again without it.
  if (IsLoadGivingWay()) return false;
  if (compression) {
    if (!built) built = sequence->LoadStripFile(folder, name);
    // The cache takes the strip file's time, never a missing file's.
    const uint64_t stripTime = WriteTime(strip.GetText());
    CString cache;
    GetSequenceCacheName(cache, folder, name, chain);
    if (stripTime != 0 && cache.IsNotEmpty()) SetFileTimeByName(cache.GetText(), stripTime, 0, kSetWriteTime);
  }
  // A cache made here gets the record of what it was made from, so that
  // later loads judge it by its sources' bytes where times cannot tell.
  if (built) RecordSequenceCache(folder, name);
  return built;
}

void RebuildSequence(CSequence* sequence) {
  CGraphicsContext& context = CGraphicsContext::Current();
  if (!sequence || sequence->IsLoading() || context.m_Progress.rebuildingSequence) return;
  context.m_Progress.rebuildingSequence = true;
  SaveObjectOrSay(sequence);
  CString fileName;
  if (FindObjectFileName(sequence, fileName)) {
    // <folder>/-<name>/Properties.txt
    CString sequenceFolder, folder, name;
    CString::SplitPath(fileName, &sequenceFolder, nullptr);
    CString::SplitPath(sequenceFolder, &folder, &name);
    if (name.GetAt(0) == '-') name = name.MidFrom(1);
    sequence->Clear();
    CSequence_LoadOrBuild(sequence, folder.GetText(), name.GetText(), nullptr);
  }
  context.m_Progress.rebuildingSequence = false;
}

void InstallSequenceLoadRoute() { SetSequenceBuildRoute(&LoadSequenceForCatalog); }

void SetSequenceBuildPump(SequenceBuildPump pump) { CGraphicsContext::Current().m_Hooks.buildPump = pump; }
