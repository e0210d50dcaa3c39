/*
 * Turns a search spec into wildcard listings and feeds the matches to a receiver.
 * EnumerateDiskFiles cuts the spec's folder down to its last separator, then Walk lists that
 * folder once per extension and calls itself for the sub-folders, so a folder's own matches are
 * reported before those below it. The base length is handed down unchanged, which keeps names
 * relative to the same base at every depth.
 */
#include "foundation/files/listings/file_spec.h"

#include <string>
#include <string_view>

#include "foundation/foundation_context.h"
#include "foundation/text/text.h"
#include "platform/filesystem/fs.h"

namespace {

constexpr size_t kMaxPathLength = 255;

// The text up to and including its last separator; empty without one.
std::string FolderPart(const char* folder) {
  if (!folder) return std::string();
  std::string_view text(folder);
  // "data/music" gives "data/", "data/music/" stays whole, and "music" gives an empty folder.
  size_t cut = text.find_last_of("/\\");
  return cut == std::string_view::npos ? std::string() : std::string(text.substr(0, cut + 1));
}

// A spec that lists the archives of a tree skips the compiled caches.
bool SkipsCacheFolders(const CFileSpec& spec) {
  // ZIP must be the sole extension: a second one turns the skip off. AddExtension has already
  // dropped a leading dot, so ".zip" qualifies too.
  return !spec.GetListFolders() && spec.GetExtensionCount() == 1 &&
         CompareTextNoCase(spec.GetExtension(0).GetText(), "ZIP") == 0;
}

void Walk(CFileNameList* receiver, const CFileSpec& spec, size_t base_length, const std::string& folder) {
  // For the folder "data/music/" and a base length of 5 this is "music/", so the entry "a.ogg" is
  // reported as "music/a.ogg".
  const std::string relative = base_length < folder.size() ? folder.substr(base_length) : std::string();
  const char* prefix = spec.GetNamePrefix() ? spec.GetNamePrefix() : "";
  const bool want_folders = spec.GetListFolders();

  for (int i = 0; i < spec.GetExtensionCount(); ++i) {
    const CString& extension = spec.GetExtension(i);
    std::string pattern = folder + prefix + "*.";
    pattern += extension.IsEmpty() ? "*" : extension.GetText();
    for (const platform::FolderEntry& e : platform::FindFiles(pattern)) {
      if (e.info.is_folder != want_folders || e.name.empty() || e.name[0] == '.') continue;
      std::string name = spec.GetNameMode() == CFileSpec::kBareNames ? e.name : relative + e.name;
      AddFile(receiver, name.c_str(), static_cast<uint32_t>(e.info.size), e.info.write_time);
    }
  }

  const int mode = spec.GetRecursionMode();
  if (mode != CFileSpec::kWalkAll && mode != CFileSpec::kWalkSkipDash) return;
  const bool skip_cache = SkipsCacheFolders(spec);
  // "*." lists only names without a dot, so "a.b" folders are never walked.
  for (const platform::FolderEntry& e : platform::FindFiles(folder + "*.")) {
    // Refusing names with a leading dot also keeps out "." and "..", which would send the walk
    // round in circles.
    if (!e.info.is_folder || e.name.empty() || e.name[0] == '.') continue;
    if (mode == CFileSpec::kWalkSkipDash && e.name[0] == '-') continue;
    if (skip_cache && CompareTextNoCase(e.name.c_str(), "cache") == 0) continue;
    std::string sub = folder + e.name + "/";
    // The separator counts: a folder text of 250 characters and a name of 5 make 256, so that
    // sub-folder is passed over, while a name of 4 just fits.
    if (sub.size() > kMaxPathLength) continue;
    Walk(receiver, spec, base_length, sub);
  }
}

}  // namespace

CFileSpec::CFileSpec() = default;

void CFileSpec::Set(const char* folder, const char* extension) {
  m_folder = folder;
  m_listFolders = 0;
  m_namePrefix = "";
  // Resetting the count is enough to forget old extensions: the next one goes to slot 0, and
  // GetExtension answers the shared empty text for indices at or past the count.
  m_extensionCount = 0;
  AddExtension(extension);
}

void CFileSpec::SetFolders(const char* folder, bool dash_only) {
  m_folder = folder;
  m_listFolders = 1;
  m_namePrefix = dash_only ? "-" : "";
  m_extensionCount = 0;
  AddExtension("");
}

void CFileSpec::AddExtension(const char* extension) {
  if (m_extensionCount >= kMaxExtensions) return;
  if (!extension) extension = "";
  if (*extension == '.') ++extension;
  m_extensions[m_extensionCount++].AssignText(extension);
}

const CString& CFileSpec::GetExtension(int index) const {
  if (index < 0 || index >= m_extensionCount) return CFoundationContext::Current().m_System.emptyText;
  return m_extensions[index];
}

void EnumerateDiskFiles(CFileNameList* receiver, const CFileSpec& spec, int base_length) {
  if (!receiver) return;
  std::string folder = FolderPart(spec.GetFolder());
  if (folder.size() > kMaxPathLength) return;
  // A negative base length becomes 0, which keeps the whole path; cast directly it would turn into
  // a huge value and strip the folder part from relative names.
  Walk(receiver, spec, base_length > 0 ? static_cast<size_t>(base_length) : 0, folder);
}
