// What the command-line tools share: the start of a tool without a window,
// usage and --help, the checks of a game folder, and mounting its archives
// as the game does, saying which archives the game would skip.
//
// Model
// - Every tool runs on the null back-end. A fatal report of the engine is
//   written to stderr once (the null back-end writes every box there) and
//   ends the tool with exit code 255.
// - Exit codes: 0 success (and --help), 1 bad input (a missing file or
//   folder, a folder that is no game folder, a damaged object file), 2 a
//   wrong command line.
// - Messages go to stderr as "tool: what: why".
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/archives/archive_tree.h"
#include "foundation/archives/zip.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"
#include "platform/platform.h"

namespace tools {

// Starts the tool. With "--help" or "-h" anywhere on the command line the
// usage goes to stdout and the answer is 0; with another argument count than
// `arguments` + 1 it goes to stderr and the answer is 2. Otherwise -1: go on.
inline int StartTool(int argc, char** argv, int arguments, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      return 0;
    }
  }
  if (argc != arguments + 1) {
    std::fputs(usage, stderr);
    return 2;
  }
  platform::InstallNullBackend();
  platform::SetCommandLine(argc, argv);
  return -1;
}

// Enters the game folder: it must exist, be a folder and hold a "Data"
// folder (any letter case). False after a message.
inline bool EnterGameFolder(const char* tool, const char* folder) {
  if (!platform::PathExists(folder)) {
    std::fprintf(stderr, "%s: %s: no such folder\n", tool, folder);
    return false;
  }
  if (!platform::IsFolder(folder)) {
    std::fprintf(stderr, "%s: %s: not a folder (give the game folder, which holds \"Data\")\n", tool, folder);
    return false;
  }
  if (!platform::IsFolder(std::string(folder) + "/Data")) {
    std::fprintf(stderr, "%s: %s: not a game folder: it has no \"Data\" folder\n", tool, folder);
    return false;
  }
  if (!platform::SetCurrentFolder(std::string_view(folder))) {
    std::fprintf(stderr, "%s: %s: cannot enter the folder\n", tool, folder);
    return false;
  }
  return true;
}

// Whether an archive of the tree was mounted from the disk file at the
// resolved path.
inline bool IsMountedFrom(const CZipArchiveTreeNode& node, const std::string& resolved) {
  if (node.archive && platform::ResolvePath(node.archive->GetPath().GetText()) == resolved) return true;
  for (const auto& child : node.children)
    if (IsMountedFrom(*child, resolved)) return true;
  return false;
}

inline bool IsMountedFrom(const char* path) {
  const std::string resolved = platform::ResolvePath(path);
  CZipArchiveTree& tree = GetZipArchiveTree();
  for (int i = 0; i < tree.GetLayerCount(); ++i)
    if (IsMountedFrom(*tree.GetLayer(i), resolved)) return true;
  return false;
}

// Mounts the archives of the current game folder as the game does
// (MountZipArchives("Data")). The game skips a damaged main or add-on
// archive without a word; the tool says so, once per archive, on stderr.
// Archives below "Data" are read on first use, and a damaged one ends the
// tool then with the engine's report.
inline void MountGameArchives(const char* tool) {
  MountZipArchives("Data");
  // The main archive is the first of "Data.ZIP" and "Data.DAT" that mounts;
  // the later one is tried only when the earlier one does not mount.
  bool mainMounted = false;
  for (const char* main : {"Data.ZIP", "Data.DAT"}) {
    if (mainMounted) break;
    const std::string resolved = platform::ResolvePath(main);
    if (!platform::PathExists(resolved) || platform::IsFolder(resolved)) continue;
    if (IsMountedFrom(main)) {
      mainMounted = true;
      continue;
    }
    std::fprintf(stderr, "%s: %s: not a readable zip archive (damaged, empty or compressed); the game skips it\n", tool,
                 resolved.c_str());
  }
  for (const platform::FolderEntry& entry : platform::FindFiles("*.QMD")) {
    if (entry.info.is_folder || IsMountedFrom(entry.name.c_str())) continue;
    std::fprintf(stderr, "%s: %s: not a readable zip archive (damaged, empty or compressed); the game skips it\n", tool,
                 entry.name.c_str());
  }
}

}  // namespace tools
