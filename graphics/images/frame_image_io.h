// CFrameImageIO: readers and writers of image files, one per extension.
//
// Model
// - One prototype of each concrete reader lives in a process-wide list
//   (built on first use: ".TGA"); a frame is found on disk by trying every
//   registered extension on a base name, and two files of one name with
//   different registered extensions are a fatal data error.
// - A reader is bound to one file name. LoadFrame reads the whole file into
//   a load buffer shared between loads, decodes it into the frame and runs
//   the filter chain (the default chain when none is given). The first load
//   of a TGA that is not run-length coded rewrites the file as a run-length
//   TGA: the new file is written beside the old one and renamed over it
//   only when complete, so a failed write loses nothing. Not while a
//   player's folder is laid over the game (platform/filesystem/fs.h): a
//   player's picture is used as it is, and the package's is not copied
//   into the player's folder.
// - Decoders never read outside the bytes they are given: a short or
//   damaged file fails the decode and the frame keeps what it had (without
//   its palette holder).
//
// Class record "CFrameImageIO", version 1.0, base "CObject", abstract.
//
// Threads: main thread only (the load buffer and the list are shared).
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/text/string.h"
#include "objects/classes/object.h"

class CFrame;
class FrameFilter;

class CFrameImageIO : public CObject {
  DECLARE_CLASS_INFO(CFrameImageIO)
 public:
  // ---- Operations of each reader ----
  // Writes the frame to the named file (CFile flags plus create and write).
  virtual bool Save(CFrame& frame, const char* fileName, uint32_t openFlags) = 0;
  // False in every reader.
  virtual bool IsReservedOperation() const { return false; }
  // The extension with its dot (".TGA").
  virtual const char* GetExtension() const = 0;
  // Whether the named file should be rewritten in the compressed form.
  virtual bool NeedsCompressedResave(const char* fileName, uint32_t openFlags) = 0;
  // Decodes `size` file bytes into the frame at `bitDepth` for a new
  // buffer; non-zero on success.
  virtual int32_t Decode(CFrame& frame, const uint8_t* bytes, size_t size, const char* fileName,
                         int32_t bitDepth) = 0;
  // The depth the bytes decode to, or 0 when they are not readable.
  virtual int32_t GetFileBitDepth(const uint8_t* bytes, size_t size) = 0;

  // ---- The bound file ----
  const CString& GetFileName() const { return m_FileName; }
  void SetFileName(const CString& name) { m_FileName = name; }
  // Loads the bound file into the frame (see the model); true when the
  // frame has pixels afterwards.
  bool LoadFrame(CFrame& frame, FrameFilter* chain, uint32_t openFlags);
  bool SaveFrame(CFrame& frame, uint32_t openFlags) { return Save(frame, m_FileName.GetText(), openFlags); }

 private:
  CString m_FileName;
};

// ---- The reader list ----
// Appends a prototype (owned by the list from then on); the new count.
int32_t RegisterFrameImageIO(CFrameImageIO* prototype);
// Appends a prototype that only writes (".BMP" is built in): found by
// CreateFrameImageIO, never by image searches; the writer count.
int32_t RegisterFrameImageWriter(CFrameImageIO* prototype);
int32_t GetFrameImageIOCount();
// The extension of prototype `index`, or null.
const char* GetFrameImageIOExtension(int32_t index);

// A new reader bound to the first of folder + "/" + name + extension (name
// + extension without a folder) that exists, trying the registered
// extensions in order; null when none does. A second existing file of the
// name with another registered extension ends the program through the
// fatal report. The caller deletes the reader.
CFrameImageIO* FindFrameImageFile(const char* folder, const char* name, uint32_t existFlags);
// A new reader or writer of the registered extension (letter case ignored)
// bound to the name built as above; null for an extension none has.
CFrameImageIO* CreateFrameImageIO(const char* folder, const char* name, const char* extension);

// Registers the classes of the image readers.
void RegisterImageClasses();

// ---- Pictures that may be missing ----
// Where a picture may be missing (an advertisement, a background's optional
// layer, a preview), a damaged one is treated as missing instead of ending
// the program: while a CPictureMayBeMissing lives, a reader that finds a
// file damaged names it once in a box (each file once per run) and its
// decode fails. Scopes nest. Elsewhere damage stays a fatal data error.
class CPictureMayBeMissing {
 public:
  CPictureMayBeMissing();
  ~CPictureMayBeMissing();
  CPictureMayBeMissing(const CPictureMayBeMissing&) = delete;
  CPictureMayBeMissing& operator=(const CPictureMayBeMissing&) = delete;
};
bool IsPictureAllowedMissing();
// The damage report of a reader: the fatal data error, or inside a
// CPictureMayBeMissing the box naming the file, once. Answers only when the
// picture may be missing.
void ReportDamagedPicture(const char* title, const char* fileName, const char* text);
