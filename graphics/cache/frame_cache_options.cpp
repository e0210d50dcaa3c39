// The frame cache switches and the names of the cache files.
#include "foundation/files/disk.h"
#include "foundation/text/string.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_context.h"

namespace {


}  // namespace

// These accessors all work on m_Options of the current graphics context and keep no copy, so a
// change counts from the next call that asks.
void SetFrameCompression(bool on) { CGraphicsContext::Current().m_Options.compression = on; }
bool IsFrameCompressionOn() { return CGraphicsContext::Current().m_Options.compression; }
void SetFrameJPEGDisabled(bool disabled) { CGraphicsContext::Current().m_Options.jpegDisabled = disabled; }
bool IsFrameJPEGDisabled() { return CGraphicsContext::Current().m_Options.jpegDisabled; }
// Either this switch or the JPEG one is enough to keep a ".Frame" written by BuildFromSource
// lossless.
void SetFrameCacheLossless(bool lossless) { CGraphicsContext::Current().m_Options.lossless = lossless; }
bool IsFrameCacheLossless() { return CGraphicsContext::Current().m_Options.lossless; }
void SetFrameCacheJPEGQuality(int32_t quality) { CGraphicsContext::Current().m_Options.jpegQuality = quality; }
int32_t GetFrameCacheJPEGQuality() { return CGraphicsContext::Current().m_Options.jpegQuality; }

// Each option found moves its switch one way; an absent one leaves the value as it was. A null
// command line counts as empty.
void ReadFrameCacheSwitches(const char* commandLine) {
  const CString line(commandLine ? commandLine : "");
  if (line.FindNoCaseText("/NoCompression") >= 0) SetFrameCompression(false);
  if (line.FindNoCaseText("/NoJPEG") >= 0 || FileExists("Artist.txt", 0)) SetFrameJPEGDisabled(true);
}

bool BuildFrameCachePath(CString& path, const char* folder, const char* name, const FrameFilter* chain,
                         bool useCacheFolder) {
  CString base;
  if (useCacheFolder) {
    base.SetPath(GetCacheFolderName(), folder);
  } else {
    base = folder ? folder : "";
  }
  const int32_t depth = chain ? GetChainBitDepth(chain) : GetScreenBitDepth();
  switch (depth) {
    case 8:
      path.SetPathWithExtension(base.GetText(), name, ".frm");
      return true;
    case 16:
      // The dash keeps 16-bit bodies made through the ".Frame" copy apart from those made straight
      // from the source: "oak" gives "-oak.frm16" with compression on and "oak.frm16" with it off.
      if (IsFrameCompressionOn()) {
        CString dashed("-");
        dashed.AppendText(name);
        path.SetPathWithExtension(base.GetText(), dashed.GetText(), ".frm16");
      } else {
        path.SetPathWithExtension(base.GetText(), name, ".frm16");
      }
      return true;
    case 24:
      path.SetDerivedPath(base.GetText(), name, ".frm24");
      return true;
    case 32:
      path.SetDerivedPath(base.GetText(), name, ".frm32");
      // The path is complete despite the false answer, and CFrame::Load goes on to use it.
      return false;
    default:
      return true;
  }
}

// The name carries no depth, because one 32-bit copy serves every depth: ConvertLoadedFrame
// reduces it after reading. Null parts become empty text before they reach the format.
CString GetFrameCompressedCachePath(const char* folder, const char* name) {
  CString path;
  path.Format("%s/%s/%s.Frame", GetCacheFolderName(), folder ? folder : "", name ? name : "");
  return path;
}
