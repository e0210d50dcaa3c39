/*
 * Draws a sequence's frame slots onto black canvases of one size, saves them as numbered bitmaps
 * and hands them to an outside converter through a generated shell script. CSequence_SaveAsAVI
 * asks for every slot before it computes the bounds, since those bounds size the canvases. The
 * script is written and closed before the shell is started on it. Failures up to the choice of a
 * writer give false; later ones leave a partial export and give true.
 */
#include "graphics/sequences/sequence_export.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/images/frame_image_io.h"
#include "graphics/sequences/sequence.h"
#include "objects/object_files/save_hooks.h"
#include "platform/filesystem/fs.h"
#include "platform/host/process.h"

namespace {

constexpr uint32_t kExportFlags = FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY | FILE_CREATE_FOLDERS;

// One shell word: the text in single quotes, a quote inside as '\''.
std::string Quoted(const char* text) {
  // Within single quotes the shell expands nothing, so spaces, $ and backslashes in a path pass
  // unchanged. A quote has to close the word, add an escaped quote and reopen it: it's becomes
  // 'it'\''s'.
  std::string out = "'";
  for (const char* c = text; *c; ++c) {
    if (*c == '\'') {
      out += "'\\''";
    } else {
      out += *c;
    }
  }
  return out + "'";
}

BlitType* NormalBlitType() {
  const int32_t index = GetBlitTypeList().VirtualArray_Find(kRegisteredBlitTypeNames[kBlitTypeNormal]);
  return index >= 0 ? GetBlitTypeList().GetValue(static_cast<uint32_t>(index)) : nullptr;
}

}  // namespace

CString MakeSequenceExportScript(const char* converter, float frameRate, const char* lastPart) {
  int32_t rate = 1;
  // Rates below 2, zero, negatives and NaN (which fails the comparison) keep the 1. The upper cap
  // keeps the float-to-integer conversion in range: 29.97 gives 29, infinity gives 1000000.
  if (frameRate >= 2.0f) rate = frameRate < 1e6f ? static_cast<int32_t>(frameRate) : 1000000;
  // The path is relative to the export folder, where the script runs. The leading "../" also keeps
  // a last part such as "-Walk" from being read as an option.
  const std::string output = std::string("../") + lastPart;
  std::string text = Quoted(converter) + " -f " + std::to_string(rate) + " -o " + Quoted(output.c_str()) + "\n";
  // The pattern stands outside the quotes, as the shell would not expand it inside them.
  text += "rm -f " + Quoted(output.c_str()) + "/*.BMP\n";
  return CString(text.c_str());
}

bool CSequence_SaveAsAVI(CSequence& sequence, const char* root) {
  const uint32_t count = sequence.GetFrameCount();
  if (count == 0) return false;
  for (uint32_t j = 0; j < count; ++j) sequence.GetFrame(j);
  sequence.ComputeBounds();
  Rect bounds;
  sequence.GetBounds(bounds);
  if (bounds.IsEmpty()) return false;

  // <folder>/-<name>/Properties.txt
  CString fileName;
  if (!FindObjectFileName(&sequence, fileName)) return false;
  CString sequenceFolder, lastPart;
  CString::SplitPath(fileName, &sequenceFolder, nullptr);
  CString::SplitPath(sequenceFolder, nullptr, &lastPart);
  const std::string base = root ? std::string(root) : platform::ExecutableFolder();
  const std::string folder = base + "/AVIs/" + sequenceFolder.GetText();

  BlitType* normal = NormalBlitType();
  for (uint32_t j = 0; j < count; ++j) {
    CFrame image;
    image.Create(bounds.Width(), bounds.Height(), 24);
    // The cast comes first so that the whole product is computed as size_t; each 24-bit pixel
    // takes 3 bytes.
    std::memset(image.GetPixels(), 0, static_cast<size_t>(bounds.Width()) * bounds.Height() * 3);
    // With the canvas offset at the corner of the bounds, every frame can be drawn at 0, 0 and
    // keeps its place relative to the others.
    image.SetOffset(bounds.left, bounds.top);
    if (CFrame* frame = sequence.GetFrame(j)) image.BlitAt(*frame, 0, 0, normal);
    CString name;
    name.Format("%s/%04u", folder.c_str(), j);
    std::unique_ptr<CFrameImageIO> writer(CreateFrameImageIO(nullptr, name.GetText(), ".BMP"));
    if (!writer) return false;
    writer->SaveFrame(image, kExportFlags);
  }

  const std::string converter = base + "/" + kSequenceExportConverter;
  const std::string script = folder + "/" + kSequenceExportScript;
  const CString text = MakeSequenceExportScript(converter.c_str(), sequence.GetFrameRate(), lastPart.GetText());
  CFile file;
  if (!file.Open(script.c_str(), kExportFlags)) return true;
  file.Write(text.GetText(), static_cast<size_t>(text.GetLength()));
  if (!file.Close()) return true;
  if (platform::PathExists(converter)) platform::SpawnProcess("/bin/sh", script, false, folder);
  return true;
}
