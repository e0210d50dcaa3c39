// The archive tree: every mounted zip archive, in layers, over one folder
// tree of data names.
//
// Model
//   - The tree is an ordered list of layers. Each layer is the root node of a
//     folder tree; a node may hold one archive, mounted at the node's folder
//     path (its name prefix). The program's main archive and the add-on
//     archives each sit at the root of a layer of their own; the archives
//     found below the data folder share one layer, each at the folder it
//     stands for (Music.zip at Music/).
//   - Look-up rule for one name in one layer: the folder components of the
//     name (the text before its last separator, split at "/") are followed
//     from the root through children whose names match with letter case
//     ignored; the deepest node on the way that holds an archive answers (the
//     root too); a component without a matching child ends the way.
//   - Later layers win: reads try the layers from the last to the first and
//     the first archive that opens the name wins. Existence, writability and
//     entry times are answered by the archive that holds the name in the
//     latest layer, so they agree with what a read finds.
//   - Nothing is consulted until an archive is mounted (the mounted flag).
//     The first successful Mount installs the tree behind the archive seams
//     of disk.h and file.h, so CFile's search order and the base-relative
//     disk operations go through it.
//   - MountZipArchives is the start-up mounting; afterwards names are relative
//     to the data folder (the base folder of disk.h).
//
// Threads: main thread only; the tree is built before any other file user
// runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/archives/zip.h"
#include "foundation/files/listings/file_name_list.h"
#include "foundation/files/listings/file_spec.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/text/string.h"

class CZipArchiveTreeNode {
 public:
  CZipArchiveTreeNode* parent = nullptr;  // null for a layer root
  CString name;                           // empty for a root
  std::vector<std::unique_ptr<CZipArchiveTreeNode>> children;  // in order added
  std::unique_ptr<CZipArchive> archive;   // mounted at this folder, or null

  // The child of this name (same length, letter case ignored), or null.
  CZipArchiveTreeNode* FindChild(const char* name, size_t length) const;
  // The folder path from the layer root, "/" between the parts.
  CString GetPath() const;
};

class CZipArchiveTree {
 public:
  CZipArchiveTree() = default;
  // Takes the tree out of the archive seams and destroys every layer.
  ~CZipArchiveTree();
  CZipArchiveTree(const CZipArchiveTree&) = delete;
  CZipArchiveTree& operator=(const CZipArchiveTree&) = delete;

  // Mounts the archive file at the mount path ("/" or empty: the root;
  // "Music/": the folder Music) of a new layer, or of the last layer. Folder
  // nodes on the way are made as needed. The archive is initialised with the
  // path, the writable flag, the mount path as its name prefix, the lazy flag
  // and the open flags (CZipArchive::Init); it replaces an archive already
  // there. False when that fails: the archive is removed and a new layer
  // dropped (folder nodes made in an existing layer stay). A success sets the
  // mounted flag and installs the archive seams.
  bool Mount(const char* archive_path, bool new_layer, bool writable, const char* mount_path, bool lazy,
             uint32_t open_flags);
  // Destroys every layer, last first, and clears the mounted flag.
  void UnmountAll();

  bool IsMounted() const { return m_mounted; }
  int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
  const CZipArchiveTreeNode* GetLayer(int index) const { return m_layers[static_cast<size_t>(index)].get(); }

  // ---- Per-name operations (nothing while not mounted) ----

  // The first stream, from the last layer down, that the look-up's archive
  // opens (CZipArchive::OpenEntry); null when none.
  std::unique_ptr<CFileStream> OpenFile(const char* name, uint32_t flags);
  // Whether a look-up archive holds the name in some layer.
  bool Exists(const char* name, uint32_t flags);
  // True when an archive holds the name; *writable is then whether that
  // archive (the latest layer's) may be rewritten.
  bool CanWrite(const char* name, bool* writable);
  // The entry's time in the archive that holds it (the latest layer's); 0
  // when no archive holds it.
  uint64_t GetEntryTime(const char* name, uint32_t flags);
  // Decided by the first layer, from the last, whose look-up finds an
  // archive mounted below the root: whether that archive's file was written
  // after the reference. Archives at the root never answer.
  bool IsNewer(const char* name, const char* reference);
  // The latest layer's look-up archive that holds the name (the one a read
  // takes when no loose file wins), or null.
  CZipArchive* FindHolder(const char* name);
  // The last layer's look-up archive when it holds the name, else null
  // (what GetSourcePath of disk.h reports).
  const CZipArchive* FindArchive(const char* name);

  // Lists the spec's folder from every layer, the last first, into the
  // receiver: from the look-up's node for the folder (else the node at
  // exactly the folder's path; else the layer is skipped), children first
  // (recursed in recursion modes 0 and 1, "-" children only in mode 0; each
  // child reported as a folder for folder specs), then the node's own
  // archive (CZipArchive::ListFiles).
  void Enumerate(CFileNameList* receiver, const CFileSpec& spec);

 private:
  // The deepest node holding an archive on the name's folder path in the
  // layer, or null.
  static CZipArchiveTreeNode* LookUp(CZipArchiveTreeNode* root, const char* name);
  // The node at exactly the folder path, or null.
  static CZipArchiveTreeNode* FindNode(CZipArchiveTreeNode* root, const char* folder);
  static void EnumerateNode(CZipArchiveTreeNode* node, CFileNameList* receiver, const CFileSpec& spec);

  std::vector<std::unique_ptr<CZipArchiveTreeNode>> m_layers;
  bool m_mounted = false;
};

// The one tree, made on first use and destroyed at exit.
CZipArchiveTree& GetZipArchiveTree();
// True once the tree has an archive mounted (the tree is not made to ask).
bool ZipArchivesMounted();

// Start-up mounting, run once from the game folder (the current folder):
//   1. the base folder becomes ".";
//   2. the add-on archives, every "*.QMD" directly in the game folder, sorted
//      with letter case ignored (names of at most 79 characters);
//   3. the main archive, the first that mounts of the executable itself, the
//      data folder + ".ZIP" and the data folder + ".DAT", each in a new layer
//      at the root, read-only, read at once, opened as disk files;
//   4. each add-on the same way, in sorted order, so add-ons win over the
//      main archive and later names over earlier ones;
//   5. the base folder becomes the data folder;
//   6. every "*.zip" below the data folder (not in "Cache" folders, archives
//      inside mounted archives included) is mounted at its own path less
//      ".zip" plus "/", all in one new layer, writable and lazily (read on
//      first use, opened through the normal search order).
// A second call while archives are mounted ends the process with exit code
// -1.
void MountZipArchives(const char* data_folder);
// Destroys every layer when archives are mounted and clears the flag.
void UnmountZipArchives();
