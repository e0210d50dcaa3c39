#include "foundation/archives/archive_tree.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/listings/file_enumeration.h"
#include "foundation/files/listings/folder_file_list.h"
#include "foundation/files/outside_file.h"
#include "foundation/system/system.h"
#include "foundation/text/text.h"
#include "foundation/foundation_context.h"
#include "platform/filesystem/fs.h"

namespace {

// Length of the folder part of a name: up to (not including) its last
// separator; 0 when it has none.
size_t FolderLength(const char* name) {
  size_t length = 0;
  for (size_t i = 0; name[i] != 0; ++i)
    if (name[i] == '/' || name[i] == '\\') length = i;
  return length;
}

// ---- The seams ----

bool HookIsMounted() { return ZipArchivesMounted(); }
bool HookExists(const char* name, uint32_t flags) { return GetZipArchiveTree().Exists(name, flags); }
bool HookCanWrite(const char* name, bool* writable) { return GetZipArchiveTree().CanWrite(name, writable); }
uint64_t HookEntryTime(const char* name, uint32_t flags) { return GetZipArchiveTree().GetEntryTime(name, flags); }

const char* HookArchivePath(const char* name) {
  // The disk path of the archive's file, kept until the next call.
  CString& path = CFoundationContext::Current().m_Files.archivePath;
  const CZipArchive* archive = GetZipArchiveTree().FindArchive(name);
  if (!archive) return nullptr;
  path = GetDiskPath(archive->GetPath().GetText(), archive->GetOpenFlags());
  return path.GetText();
}

std::unique_ptr<CFileStream> HookOpenMember(const char* name, uint32_t flags) {
  return GetZipArchiveTree().OpenFile(name, flags);
}

void InstallSeams() {
  ArchiveHooks hooks;
  hooks.is_mounted = &HookIsMounted;
  hooks.exists = &HookExists;
  hooks.can_write = &HookCanWrite;
  hooks.find_archive_path = &HookArchivePath;
  hooks.get_entry_time = &HookEntryTime;
  SetArchiveHooks(&hooks);
  ArchiveStreamHooks streams;
  streams.open_member = &HookOpenMember;
  streams.exists = &HookExists;
  SetArchiveStreamHooks(&streams);
}

}  // namespace

// ---------------------------------------------------------------------------
// Nodes

CZipArchiveTreeNode* CZipArchiveTreeNode::FindChild(const char* text, size_t length) const {
  for (const auto& child : children) {
    if (static_cast<size_t>(child->name.GetLength()) == length &&
        CompareTextNoCaseN(child->name.GetText(), text, length) == 0)
      return child.get();
  }
  return nullptr;
}

CString CZipArchiveTreeNode::GetPath() const {
  if (!parent) return CString();
  CString path = parent->GetPath();
  if (parent->parent) path.AppendChar('/');
  path.Append(name);
  return path;
}

// ---------------------------------------------------------------------------
// The tree

CZipArchiveTree::~CZipArchiveTree() {
  CZipArchiveTree*& active = CFoundationContext::Current().m_Files.activeTree;
  if (this == active) {
    active = nullptr;
    SetArchiveHooks(nullptr);
    SetArchiveStreamHooks(nullptr);
  }
  UnmountAll();
}

bool CZipArchiveTree::Mount(const char* archive_path, bool new_layer, bool writable, const char* mount_path,
                            bool lazy, uint32_t open_flags) {
  if (!archive_path) return false;
  std::unique_ptr<CZipArchiveTreeNode> new_root;
  CZipArchiveTreeNode* node = nullptr;
  if (new_layer || m_layers.empty()) {
    new_root = std::make_unique<CZipArchiveTreeNode>();
    node = new_root.get();
  } else {
    node = m_layers.back().get();
  }

  // The mount path's components, made where missing. The archive's name
  // prefix is the same path ending with "/" (empty for the root).
  std::string prefix;
  const char* path = mount_path ? mount_path : "";
  while (*path) {
    const char* end = std::strchr(path, '/');
    const size_t length = end ? static_cast<size_t>(end - path) : std::strlen(path);
    if (length > 0) {
      CZipArchiveTreeNode* child = node->FindChild(path, length);
      if (!child) {
        auto made = std::make_unique<CZipArchiveTreeNode>();
        made->parent = node;
        made->name.AssignChars(path, static_cast<int>(length));
        child = made.get();
        node->children.push_back(std::move(made));
      }
      node = child;
      prefix.append(path, length);
      prefix += '/';
    }
    path += length;
    if (*path == '/') ++path;
  }

  node->archive = std::make_unique<CZipArchive>();
  bool initialised = false;
  try {
    initialised = node->archive->Init(archive_path, writable, prefix.c_str(), lazy, open_flags);
  } catch (...) {
    // A refused archive (outside_file.h) leaves nothing mounted.
    node->archive.reset();
    throw;
  }
  if (!initialised) {
    node->archive.reset();
    return false;
  }
  if (new_root) m_layers.push_back(std::move(new_root));
  m_mounted = true;
  if (this == CFoundationContext::Current().m_Files.activeTree) InstallSeams();
  return true;
}

void CZipArchiveTree::UnmountAll() {
  while (!m_layers.empty()) m_layers.pop_back();
  m_mounted = false;
}

CZipArchiveTreeNode* CZipArchiveTree::LookUp(CZipArchiveTreeNode* root, const char* name) {
  CZipArchiveTreeNode* found = root->archive ? root : nullptr;
  const size_t folder_length = FolderLength(name);
  CZipArchiveTreeNode* node = root;
  size_t start = 0;
  while (start < folder_length) {
    const char* part = name + start;
    const char* slash = static_cast<const char*>(std::memchr(part, '/', folder_length - start));
    const size_t length = slash ? static_cast<size_t>(slash - part) : folder_length - start;
    node = node->FindChild(part, length);
    if (!node) break;
    if (node->archive) found = node;
    start += length + 1;
  }
  return found;
}

CZipArchiveTreeNode* CZipArchiveTree::FindNode(CZipArchiveTreeNode* root, const char* folder) {
  CZipArchiveTreeNode* node = root;
  const char* path = folder;
  while (node && *path) {
    const char* end = std::strchr(path, '/');
    const size_t length = end ? static_cast<size_t>(end - path) : std::strlen(path);
    if (length > 0) node = node->FindChild(path, length);
    path += length;
    if (*path == '/') ++path;
  }
  return node;
}

std::unique_ptr<CFileStream> CZipArchiveTree::OpenFile(const char* name, uint32_t flags) {
  if (!m_mounted || !name) return nullptr;
  for (size_t i = m_layers.size(); i > 0; --i) {
    if (CZipArchiveTreeNode* node = LookUp(m_layers[i - 1].get(), name)) {
      if (auto stream = node->archive->OpenEntry(name, flags)) return stream;
    }
  }
  return nullptr;
}

CZipArchive* CZipArchiveTree::FindHolder(const char* name) {
  if (!m_mounted || !name) return nullptr;
  for (size_t i = m_layers.size(); i > 0; --i) {
    CZipArchiveTreeNode* node = LookUp(m_layers[i - 1].get(), name);
    if (node && node->archive->Contains(name)) return node->archive.get();
  }
  return nullptr;
}

bool CZipArchiveTree::Exists(const char* name, uint32_t flags) { return FindHolder(name) != nullptr; }

bool CZipArchiveTree::CanWrite(const char* name, bool* writable) {
  CZipArchive* archive = FindHolder(name);
  return archive && archive->CanWrite(name, writable);
}

uint64_t CZipArchiveTree::GetEntryTime(const char* name, uint32_t flags) {
  CZipArchive* archive = FindHolder(name);
  return archive ? archive->GetEntryTime(name) : 0;
}

bool CZipArchiveTree::IsNewer(const char* name, const char* reference) {
  if (!m_mounted || !name || !reference) return false;
  for (size_t i = m_layers.size(); i > 0; --i) {
    CZipArchiveTreeNode* node = LookUp(m_layers[i - 1].get(), name);
    if (node && node->archive->GetNamePrefix().IsNotEmpty()) return node->archive->IsNewer(name, reference);
  }
  return false;
}

const CZipArchive* CZipArchiveTree::FindArchive(const char* name) {
  if (!m_mounted || !name || m_layers.empty()) return nullptr;
  CZipArchiveTreeNode* node = LookUp(m_layers.back().get(), name);
  return node && node->archive->Contains(name) ? node->archive.get() : nullptr;
}

void CZipArchiveTree::Enumerate(CFileNameList* receiver, const CFileSpec& spec) {
  if (!m_mounted || !receiver) return;
  const char* folder = spec.GetFolder() ? spec.GetFolder() : "";
  for (size_t i = m_layers.size(); i > 0; --i) {
    CZipArchiveTreeNode* root = m_layers[i - 1].get();
    CZipArchiveTreeNode* start = LookUp(root, folder);
    if (!start) start = FindNode(root, folder);
    if (start) EnumerateNode(start, receiver, spec);
  }
}

void CZipArchiveTree::EnumerateNode(CZipArchiveTreeNode* node, CFileNameList* receiver, const CFileSpec& spec) {
  const int mode = spec.GetRecursionMode();
  const char* prefix = spec.GetNamePrefix() ? spec.GetNamePrefix() : "";
  const size_t prefix_length = std::strlen(prefix);
  for (const auto& child : node->children) {
    if (mode == CFileSpec::kWalkAll || (mode == CFileSpec::kWalkSkipDash && child->name.GetText()[0] != '-'))
      EnumerateNode(child.get(), receiver, spec);
    if (spec.GetListFolders() && CompareTextNoCaseN(child->name.GetText(), prefix, prefix_length) == 0) {
      if (spec.GetNameMode() == CFileSpec::kBareNames)
        AddFile(receiver, child->name.GetText(), 0, 0);
      else
        AddFile(receiver, child->GetPath().GetText(), 0, 0);
    }
  }
  if (node->archive) node->archive->ListFiles(receiver, spec);
}

// ---------------------------------------------------------------------------
// The one tree and start-up mounting

CZipArchiveTree& GetZipArchiveTree() {
  CFoundationContext::Files& files = CFoundationContext::Current().m_Files;
  files.activeTree = &files.zipTree;
  return files.zipTree;
}

bool ZipArchivesMounted() {
  CZipArchiveTree* tree = CFoundationContext::Current().m_Files.activeTree;
  return tree && tree->IsMounted();
}

namespace {

// Mounts one archive at start-up. One found in the player's folder laid over
// the game's is read now, not when first used, in the load that gives way
// to the installed archive of its name (outside_file.h): one that does not
// read, or holds no archive (the zip reader says so), is named and kept,
// and the installed one mounted, or none.
bool MountArchive(CZipArchiveTree& tree, const char* name, bool new_layer, bool writable, const char* mount_path,
                  bool lazy, uint32_t flags) {
  // Whose the file is is taken once, before the load: the run after the
  // player's file is passed over mounts the installed archive at once too,
  // so that none is left to be found missing when it is first used.
  const bool players = platform::IsInPlayersFolder(GetDiskPath(name, flags).GetText());
  return LoadGivingWayToInstalled(
      [&] { return tree.Mount(name, new_layer, writable, mount_path, lazy && !players, flags); });
}

}  // namespace

void MountZipArchives(const char* data_folder) {
  CZipArchiveTree& tree = GetZipArchiveTree();
  if (tree.IsMounted()) FatalExit();
  const char* data = data_folder ? data_folder : "";

  SetBaseFolder(".");

  // The add-on archives of the game folder, sorted with letter case ignored.
  CFileSpec addon_spec;
  addon_spec.Set("./", "QMD");
  addon_spec.m_recursionMode = CFileSpec::kThisFolderOnly;
  addon_spec.m_nameMode = CFileSpec::kRelativeNames;
  CFileNameCounter counter;
  EnumerateFiles(&counter, addon_spec, 0);
  constexpr int kSlot = 80;
  std::vector<char> slots(static_cast<size_t>(std::max(counter.Count(), 1)) * kSlot);
  const int addon_count = EnumerateFilesToBuffer(addon_spec, slots.data(), nullptr, kSlot, counter.Count(), 0);
  std::vector<const char*> addons;
  for (int i = 0; i < addon_count; ++i) addons.push_back(slots.data() + static_cast<size_t>(i) * kSlot);
  std::sort(addons.begin(), addons.end(), [](const char* a, const char* b) { return CompareTextNoCase(a, b) < 0; });

  // The main archive: the program file itself, then the data archives.
  CString candidates[3];
  CString module;
  if (GetModulePath(module) && module.GetLength() <= 256) candidates[0] = module;
  // The program file is the one running: a file of its name in the player's
  // folder (the whole package laid there) is no archive of the game, and is
  // neither read nor named.
  if (candidates[0].IsNotEmpty() && platform::IsInPlayersFolder(candidates[0].GetText()))
    platform::PassOverPlayersFile(candidates[0].GetText());
  candidates[1] = CString(data);
  candidates[1].AppendText(".ZIP");
  candidates[2] = CString(data);
  candidates[2].AppendText(".DAT");
  for (const CString& candidate : candidates) {
    if (candidate.IsEmpty()) continue;
    if (MountArchive(tree, candidate.GetText(), true, false, "/", false, FILE_DISK_ONLY)) break;
  }

  for (const char* addon : addons) MountArchive(tree, addon, true, false, "/", false, FILE_DISK_ONLY);

  SetBaseFolder(data);

  // Every archive below the data folder serves the folder it stands for.
  CFileSpec zip_spec;
  zip_spec.Set("", "zip");
  zip_spec.m_recursionMode = CFileSpec::kWalkAll;
  zip_spec.m_nameMode = CFileSpec::kRelativeNames;
  CFileNameCatalog found;
  found.Fill(zip_spec, 0);
  bool new_layer = true;
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    const CString name = found.GetName(i);
    if (name.GetLength() < 4) continue;
    CString mount_path(name.GetText(), name.GetLength() - 4);
    mount_path.AppendChar('/');
    if (MountArchive(tree, name.GetText(), new_layer, true, mount_path.GetText(), true, 0)) new_layer = false;
  }
}

void UnmountZipArchives() {
  CZipArchiveTree* tree = CFoundationContext::Current().m_Files.activeTree;
  if (tree && tree->IsMounted()) tree->UnmountAll();
}
