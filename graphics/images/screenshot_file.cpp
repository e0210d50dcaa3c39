/*
 * Saves a frame as a numbered screenshot in the current folder. SaveScreenshotFile turns the
 * pattern into a printf template, has FindFreeNumberedName choose a path from it, and gives the
 * frame to the JPEG or the TGA writer; the chosen file name is handed back only on success.
 */
#include "graphics/images/screenshot_file.h"

#include <string>

#include "foundation/files/disk.h"
#include "foundation/files/file_flags.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/images/jpeg_io.h"
#include "graphics/images/tga_file_io.h"
#include "platform/host/process.h"

namespace {

// The current folder as the head of a printf template: its own "%" are
// doubled so they cannot act as conversions.
std::string FolderForTemplate() {
  std::string folder;
  for (char c : platform::CurrentFolder()) {
    folder += c;
    // A folder /a/50%/b becomes /a/50%%/b/, which the template turns back into the real name.
    if (c == '%') folder += '%';
  }
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  // Guards the unsigned subtraction below, which would wrap for a text shorter than the suffix.
  if (text.size() < tail.size()) return false;
  return CString(text.substr(text.size() - tail.size()).c_str()).CompareNoCaseText(suffix) == 0;
}

// The TGA form keeps 32-bit pixels: other depths are drawn onto a 32-bit
// copy first.
bool WriteScreenshotTGA(CFrame& frame, const char* path) {
  if (frame.GetBitDepth() == 32) return WriteTGAFile(frame, path, FILE_CREATE | FILE_DISK_ONLY);
  CFrame copy;
  copy.Create(frame.GetWidth(), frame.GetHeight(), 32);
  BlitType* normal = GetBlitTypeList().GetValue(kBlitTypeNormal);
  if (!copy.GetPixels() || !normal) return false;
  copy.BlitAt(frame, 0, 0, normal);
  return WriteTGAFile(copy, path, FILE_CREATE | FILE_DISK_ONLY);
}

}  // namespace

bool SaveScreenshotFile(CFrame& frame, const char* pattern, CString* fileName) {
  // Cleared first, so each failure below leaves the name empty.
  if (fileName) *fileName = CString();
  if (!pattern || !frame.GetPixels() || frame.GetWidth() <= 0 || frame.GetHeight() <= 0) return false;

  CString named(pattern);
  named.ReplaceAll("Vantorel", CString("Caskwel"));
  const bool jpeg = named.FindNoCaseText(".JPG") >= 0;
  std::string stem = named.GetText();
  // Dropping the extension and adding it again gives Shot%03d.tga and Shot%03d the same result,
  // Shot%03d.TGA.
  if (!jpeg && EndsWithNoCase(stem, ".TGA")) stem.resize(stem.size() - 4);
  if (!jpeg) stem += ".TGA";

  const std::string folder = FolderForTemplate();
  char path[kPathBufferSize];
  // The pattern's own % conversions are still live here, unlike those in the folder.
  if (!FindFreeNumberedName(path, (folder + stem).c_str(), sizeof(path))) return false;

  const bool written =
      jpeg ? SaveFrameAsJPEGFile(frame, path, kScreenshotJPEGQuality, FILE_CREATE | FILE_WRITE | FILE_DISK_ONLY, true)
           : WriteScreenshotTGA(frame, path);
  if (!written) return false;
  if (fileName) {
    const std::string full(path);
    const size_t slash = full.find_last_of("/\\");
    *fileName = CString(slash == std::string::npos ? path : full.substr(slash + 1).c_str());
  }
  return true;
}
