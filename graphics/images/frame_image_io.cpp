#include "graphics/images/frame_image_io.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/system.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"
#include "graphics/images/bmp_file_io.h"
#include "graphics/images/tga_file_io.h"
#include "objects/classes/class_registry.h"
#include "platform/filesystem/fs.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CFrameImageIO, CObject, 1.0f)
void CFrameImageIO::DeclareProperties(CClassInfo&) {}

namespace {

constexpr const char kLoadErrorTitle[] = "Fatal Error loading a frame";

std::vector<std::unique_ptr<CFrameImageIO>>& Prototypes() {
  std::vector<std::unique_ptr<CFrameImageIO>>& list = CGraphicsContext::Current().m_Registries.imageReaders;
  if (list.empty()) list.push_back(std::make_unique<CTGAFileIO>());
  return list;
}

// The bytes of the last loaded file; grows (never shrinks) between loads.
std::vector<uint8_t>& LoadBuffer() { return CGraphicsContext::Current().m_Caches.loadBuffer; }

// Writers that no image search lists: ".BMP".
std::vector<std::unique_ptr<CFrameImageIO>>& WriterPrototypes() {
  std::vector<std::unique_ptr<CFrameImageIO>>& list = CGraphicsContext::Current().m_Registries.imageWriters;
  if (list.empty()) list.push_back(std::make_unique<CBMPFileIO>());
  return list;
}

CFrameImageIO* FindPrototype(const char* extension) {
  for (const auto& prototype : Prototypes())
    if (CString(prototype->GetExtension()).CompareNoCaseText(extension) == 0) return prototype.get();
  return nullptr;
}

CFrameImageIO* FindWriterPrototype(const char* extension) {
  if (CFrameImageIO* prototype = FindPrototype(extension)) return prototype;
  for (const auto& prototype : WriterPrototypes())
    if (CString(prototype->GetExtension()).CompareNoCaseText(extension) == 0) return prototype.get();
  return nullptr;
}

CString CandidateName(const char* folder, const char* name, const char* extension) {
  CString candidate;
  if (folder) {
    candidate.SetPathWithExtension(folder, name, extension);
  } else {
    candidate = name;
    candidate.AppendText(extension);
  }
  return candidate;
}

CFrameImageIO* NewBoundReader(const CFrameImageIO& prototype, const CString& fileName) {
  CObject* object = prototype.CreateNewOfSameClass();
  if (!object) return nullptr;
  auto* reader = static_cast<CFrameImageIO*>(object);
  reader->SetFileName(fileName);
  return reader;
}

// Replaces the named file by the frame written with `reader`: on disk the
// new file goes beside the old one and is renamed over it once complete;
// an archive member is rewritten through its archive.
bool ResaveFrame(CFrameImageIO& reader, CFrame& frame, const char* name, uint32_t openFlags) {
  uint32_t diskFlags = openFlags;
  if (IsAbsoluteFileName(name)) diskFlags |= FILE_DISK_ONLY;
  if (!(diskFlags & FILE_DISK_ONLY) && ExistsInZipArchives(name, diskFlags))
    return reader.Save(frame, name, openFlags);
  const std::string target = platform::ResolvePath(GetDiskPath(name, diskFlags).GetText());
  const std::string fresh = target + ".~new";
  if (!reader.Save(frame, fresh.c_str(), openFlags | FILE_DISK_ONLY) || !platform::RenamePath(fresh, target)) {
    platform::RemoveFile(fresh);
    return false;
  }
  return true;
}

}  // namespace

int32_t RegisterFrameImageIO(CFrameImageIO* prototype) {
  if (prototype) Prototypes().emplace_back(prototype);
  return GetFrameImageIOCount();
}

int32_t RegisterFrameImageWriter(CFrameImageIO* prototype) {
  if (prototype) WriterPrototypes().emplace_back(prototype);
  return static_cast<int32_t>(WriterPrototypes().size());
}

int32_t GetFrameImageIOCount() { return static_cast<int32_t>(Prototypes().size()); }

const char* GetFrameImageIOExtension(int32_t index) {
  if (index < 0 || index >= GetFrameImageIOCount()) return nullptr;
  return Prototypes()[static_cast<size_t>(index)]->GetExtension();
}

CFrameImageIO* FindFrameImageFile(const char* folder, const char* name, uint32_t existFlags) {
  if (!name) return nullptr;
  const auto& prototypes = Prototypes();
  for (size_t i = 0; i < prototypes.size(); ++i) {
    const CString found = CandidateName(folder, name, prototypes[i]->GetExtension());
    if (!FileExists(found.GetText(), existFlags)) continue;
    for (size_t j = 0; j < prototypes.size(); ++j) {
      if (j == i) continue;
      const CString other = CandidateName(folder, name, prototypes[j]->GetExtension());
      if (FileExists(other.GetText(), existFlags)) {
        CString text;
        text.Format(
            "\"%s\" has more than one image file of the same name saved in the same directior.  The game cannont "
            "tell which one you want.  Please delete or more one of them.",
            found.GetText());
        ReportFatalDataErrorAndExit(kLoadErrorTitle, text.GetText());
      }
    }
    const CFrameImageIO* prototype = FindPrototype(prototypes[i]->GetExtension());
    return prototype ? NewBoundReader(*prototype, found) : nullptr;
  }
  return nullptr;
}

CFrameImageIO* CreateFrameImageIO(const char* folder, const char* name, const char* extension) {
  if (!name || !extension) return nullptr;
  const CFrameImageIO* prototype = FindWriterPrototype(extension);
  if (!prototype) return nullptr;
  return NewBoundReader(*prototype, CandidateName(folder, name, prototype->GetExtension()));
}

bool CFrameImageIO::LoadFrame(CFrame& frame, FrameFilter* chain, uint32_t openFlags) {
  if (!chain) chain = GetDefaultFrameFilters();
  const char* name = m_FileName.GetText();
  std::vector<uint8_t>& buffer = LoadBuffer();
  size_t size = 0;
  {
    CFile file;
    if (!file.Open(name, openFlags | FILE_READ)) return false;
    const int32_t fileSize = file.GetSize();
    if (fileSize < 0) return false;
    size = static_cast<size_t>(fileSize);
    if (buffer.size() < size) {
      buffer.clear();
      buffer.shrink_to_fit();
      buffer.resize(size);
    }
    if (size > 0 && file.Read(buffer.data(), size) != size) return false;
  }
  frame.RemovePaletteHolder();
  const int32_t depth = GetFileBitDepth(buffer.data(), size);
  // With a player's folder laid over the game every write lands there, as a
  // file over the installed one: no picture is rewritten then, neither the
  // player's own (used as it is, never written back) nor the package's.
  if (depth != 0 && platform::WriteOverlayFolder().empty() && NeedsCompressedResave(name, openFlags)) {
    if (!CanWriteFile(name, openFlags)) {
      CString text;
      text.Format("'%s' is an uncompressed TGA and is write protected.", name);
      text.AppendText("  The game automatically creates compressed TGAs when it finds uncompressed ones.");
      text.AppendText("  This TGA was checked into source safe without being run in the game.");
      text.AppendText("  You need to check it out and re-run the game.");
      ReportFatalDataErrorAndExit(kLoadErrorTitle, text.GetText());
    }
    CFrame temporary;
    if (Decode(temporary, buffer.data(), size, name, depth)) ResaveFrame(*this, temporary, name, openFlags);
  }
  if (!Decode(frame, buffer.data(), size, name, depth)) {
    // Cut short, empty or not a picture: a player's picture gives way to
    // the installed one in the load it is part of.
    PlayersFileDoesNotRead(name, openFlags);
    return false;
  }
  PlayersFileReadRight(name, openFlags);
  ApplyFrameFilters(chain, frame);
  return frame.GetPixels() != nullptr;
}

namespace {

constexpr const char kDamagedPictureTitle[] = "Damaged Picture";

}  // namespace

CPictureMayBeMissing::CPictureMayBeMissing() { ++CGraphicsContext::Current().m_Progress.picturesMayBeMissing; }
CPictureMayBeMissing::~CPictureMayBeMissing() { --CGraphicsContext::Current().m_Progress.picturesMayBeMissing; }

bool IsPictureAllowedMissing() { return CGraphicsContext::Current().m_Progress.picturesMayBeMissing > 0; }

void ReportDamagedPicture(const char* title, const char* fileName, const char* text) {
  // A player's picture is named and passed over: the load it is part of
  // runs again on the installed picture, and no box is shown for it.
  if (PlayersFileDoesNotRead(fileName)) return;
  // A player's picture read by a load that gives way to the installed
  // files is refused as any fatal data error is there: the load runs again
  // on the installed picture, and no box is shown for it.
  if (!IsPictureAllowedMissing() || IsLoadOfPlayersFile()) ReportFatalDataErrorAndExit(title, text);
  std::set<std::string>& reported = CGraphicsContext::Current().m_Progress.damagedPicturesReported;
  if (!reported.insert(fileName ? fileName : "").second) return;
  CString shown(text);
  shown.AppendText("  The game goes on without it.");
  ShowMessageBox(FatalReportCaption(kDamagedPictureTitle).GetText(), shown.GetText());
}

void RegisterImageClasses() {
  RegisterClassInfo(&CFrameImageIO::SGetClassInfo);
  RegisterClassInfo(&CTGAFileIO::SGetClassInfo);
  RegisterClassInfo(&CBMPFileIO::SGetClassInfo);
}
