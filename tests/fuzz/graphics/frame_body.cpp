// Frame body files (".frm", ".frm16", ".frm24", ".frm32"): the input read as
// a cache body twice, from an in-memory file (whose blocks the frame may
// borrow in place) and from the disk (into the frame's own buffers). A body
// that reads is drawn with every registered blit type into 16- and 32-bit
// targets, whole and clipped, its pixels are probed one by one, and it is
// written again: the rewrite must read back and write the same bytes.
// The input is also the player's copy of a frame's cache laid over an
// installed one, loaded as the game loads the frame and drawn: the body
// beside a ".Frame" copy of the same time, and the ".Frame" copy itself.
// It never ends the program, and a frame always loads (the player's, else
// the installed one).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/colour/color.h"
#include "graphics/frame/frame.h"
#include "graphics/frame/rect.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/rle/rle_coder.h"
#include "graphics/standalone_frame.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

// Probes and drawing look at no more than this many rows and columns: a
// damaged header may state 65535 x 65535 for a few bytes of streams.
constexpr int32_t kProbeLimit = 48;

std::string WriteBody(CFrame& frame) {
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  WriteFrameBody(frame, file);
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  file.Seek(0);
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

void Probe(const CFrame& frame) {
  const int32_t width = std::min(frame.GetWidth(), kProbeLimit);
  const int32_t height = std::min(frame.GetHeight(), kProbeLimit);
  for (int32_t y = -1; y <= height; ++y)
    for (int32_t x = -1; x <= width; ++x) {
      Color colour;
      frame.GetPixel(x, y, &colour);
      frame.IsPixelSet(x, y);
      frame.GetPixelValue(x, y);
    }
  // The last row and column, however far.
  Color colour;
  frame.GetPixel(frame.GetWidth() - 1, frame.GetHeight() - 1, &colour);
  frame.IsPixelSet(frame.GetWidth() - 1, frame.GetHeight() - 1);
  if (frame.GetWidth() <= kProbeLimit && frame.GetHeight() <= kProbeLimit) {
    Rect bounds;
    frame.GetOpaqueBounds(&bounds);
    frame.HasVisiblePixels();
  }
}

void Draw(CFrame& frame) {
  for (const int32_t depth : {16, 32}) {
    CFrame target;
    target.Create(kProbeLimit, kProbeLimit / 2, depth);
    target.FillBytes(0x5A);
    for (int32_t index = 0; index < kRegisteredBlitTypeCount; ++index) {
      BlitType* type = GetBlitTypeList().GetValue(index);
      if (!type) continue;
      // Whole (when it fits), then clipped on every side.
      target.BlitAt(frame, frame.GetXOffset(), frame.GetYOffset(), type);
      target.BlitAt(frame, -3, -2, type);
      target.BlitAt(frame, target.GetWidth() - 5, target.GetHeight() - 3, type);
    }
  }
}

void Exercise(CFrame& frame, const char* road) {
  Probe(frame);
  Draw(frame);
  const std::string again = WriteBody(frame);
  // The copy may borrow the written bytes: the file outlives it.
  CFile file;
  file.Attach(fuzzsupport::MemoryStreamOf(again.data(), again.size()), FILE_READ);
  CFrame copy;
  if (!ReadFrameBody(copy, file))
    fuzzsupport::Fail(std::string("frame_body: a body read ") + road + " does not read back when written");
  if (WriteBody(copy) != again)
    fuzzsupport::Fail(std::string("frame_body: a body read ") + road + " writes other bytes once read back");
}

CFrame* MakeFrame(int32_t width, int32_t height, int32_t depth);

// The installed cache of "Resources/Ball" at a 16-bit screen: its body and
// its ".Frame" copy, of the same time.
struct InstalledFrame {
  CString body;
  CString compressed;
  std::string bodyBytes;
  std::string compressedBytes;
};

const InstalledFrame& Installed() {
  static const InstalledFrame s_Frame = [] {
    InstalledFrame installed;
    BuildFrameCachePath(installed.body, "Resources", "Ball", nullptr, true);
    installed.compressed = GetFrameCompressedCachePath("Resources", "Ball");
    std::unique_ptr<CFrame> frame(MakeFrame(9, 5, 32));
    CFile file;
    file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
    const int32_t offsets[2] = {frame->GetXOffset(), frame->GetYOffset()};
    file.Write(offsets, sizeof offsets);
    WritePackedImage(*frame, file, kDefaultFrameCacheJPEGQuality, true);
    installed.compressedBytes.resize(static_cast<size_t>(file.GetSize()));
    file.Seek(0);
    file.Read(installed.compressedBytes.data(), installed.compressedBytes.size());
    ConvertLoadedFrame(*frame, false, true, 16);
    installed.bodyBytes = WriteBody(*frame);
    return installed;
  }();
  return s_Frame;
}

void SetTime(const std::string& path, std::filesystem::file_time_type time) {
  std::filesystem::last_write_time(path, time);
}

// Loads the frame through a "Frames" catalog of the game folder, as the
// game does (a load that gives way to the installed files), and draws it.
void LoadAndDraw(const char* road) {
  fuzzsupport::ReadAsPlayersFile([&] {
    CFrameCatalog frames(CStandAloneFrame::SGetClassInfo());
    frames.Setup(nullptr, "Resources", 0);
    const int32_t index = frames.FindIndex(CString("Ball"));
    if (index < 0) fuzzsupport::Fail("frame_body: the frame is not listed");
    CFrame* frame = frames.GetItem(index);
    if (!frame) fuzzsupport::Fail(std::string("frame_body: no frame loaded where the installed one reads, ") + road);
    Probe(*frame);
    Draw(*frame);
  });
}

// The game folder with the installed body and ".Frame" copy of one time.
void LayOutInstalled(const fuzzsupport::PlayersFolder& folder) {
  const InstalledFrame& installed = Installed();
  const std::string body =
      folder.Installed(installed.body.GetText(), installed.bodyBytes.data(), installed.bodyBytes.size());
  const std::string compressed = folder.Installed(installed.compressed.GetText(), installed.compressedBytes.data(),
                                                  installed.compressedBytes.size());
  SetTime(compressed, std::filesystem::last_write_time(body));
}

void ReadLaidOver(const uint8_t* data, size_t size) {
  const int32_t depth = GetScreenBitDepth();
  SetScreenBitDepth(16);
  const InstalledFrame& installed = Installed();
  {
    // The player's body beside a ".Frame" copy of its time: the body is
    // read as it is.
    const fuzzsupport::PlayersFolder folder;
    LayOutInstalled(folder);
    folder.Players(installed.body.GetText(), data, size);
    folder.Players(installed.compressed.GetText(), installed.compressedBytes.data(), installed.compressedBytes.size());
    const std::string base = folder.Player() + "/";
    SetTime(base + installed.compressed.GetText(), std::filesystem::last_write_time(base + installed.body.GetText()));
    const fuzzsupport::InGameFolder in(folder);
    LoadAndDraw("the body laid over");
  }
  {
    // The player's ".Frame" copy of another time than the installed body:
    // the body is rebuilt from it.
    const fuzzsupport::PlayersFolder folder;
    LayOutInstalled(folder);
    folder.Players(installed.compressed.GetText(), data, size);
    const std::string base = folder.Player() + "/";
    SetTime(base + installed.compressed.GetText(),
            std::filesystem::last_write_time(folder.Game() + "/" + installed.body.GetText()) + std::chrono::seconds(5));
    const fuzzsupport::InGameFolder in(folder);
    LoadAndDraw("the \".Frame\" copy laid over");
  }
  SetScreenBitDepth(depth);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CBlitContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  ReadLaidOver(data, size);
  {
    CFile file;
    file.Attach(fuzzsupport::MemoryStreamOf(data, size), FILE_READ);
    CFrame frame;
    if (ReadFrameBody(frame, file)) Exercise(frame, "in place");
    else if (frame.GetPixels() || frame.GetWidth() != 0) fuzzsupport::Fail("frame_body: a failed read left pixels");
  }
  const std::string path = fuzzsupport::WriteScratchFile("Body.frm16", data, size);
  CFile file;
  if (!file.Open(path.c_str(), FILE_READ | FILE_DISK_ONLY)) fuzzsupport::Fail("frame_body: the scratch file does not open");
  CFrame frame;
  if (ReadFrameBody(frame, file)) Exercise(frame, "from the disk");
}

// ---- Seeds ----

namespace {

// A plain frame with a gradient, holes of alpha 0 and soft edges.
CFrame* MakeFrame(int32_t width, int32_t height, int32_t depth) {
  auto* frame = new CFrame;
  frame->Create(width, height, depth);
  const int32_t bytes = frame->GetBytesPerPixel();
  const int32_t pitch = frame->GetPitch();
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = frame->GetPixels() + (static_cast<size_t>(y) * pitch + x) * bytes;
      for (int32_t c = 0; c < bytes; ++c) p[c] = static_cast<uint8_t>(x * 9 + y * 5 + c * 40);
      if (x % 7 == 3) std::fill_n(p, bytes, uint8_t{0});  // transparent columns
      if (depth == 32) p[3] = static_cast<uint8_t>(x % 7 == 3 ? 0 : (x < 4 ? 255 : x * 37 + y * 11));
    }
  frame->SetOffset(-width / 2, -height / 3);
  return frame;
}

}  // namespace

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  for (const int32_t depth : {8, 16, 24, 32}) {
    std::unique_ptr<CFrame> frame(MakeFrame(9, 5, depth));
    seeds.Add("plain" + std::to_string(depth), WriteBody(*frame));
  }
  struct Coding {
    const char* name;
    int32_t depth, mode, target;
  };
  // Run-length bodies of every kind the coder makes: 8 and 16 bits, and
  // 32-bit frames in band coding (five streams) and in alpha coding
  // (the opaque stream and the soft-alpha streams).
  for (const Coding& c : {Coding{"runs8", 8, kRleBandCoding, 8}, Coding{"runs16", 16, kRleAlphaCoding, 16},
                          Coding{"bands32", 32, kRleBandCoding, 8}, Coding{"alpha32-to16", 32, kRleAlphaCoding, 16},
                          Coding{"alpha32-to8", 32, kRleAlphaCoding, 8}}) {
    std::unique_ptr<CFrame> frame(MakeFrame(23, 6, c.depth));
    if (EncodeRunLengthFrame(*frame, c.mode, c.target, false)) seeds.Add(c.name, WriteBody(*frame));
  }
  // A long row: skips and runs past the 63 and 127 pixel limits.
  std::unique_ptr<CFrame> wide(MakeFrame(300, 2, 16));
  for (int32_t x = 0; x < 140; ++x) wide->GetPixels()[2 * x] = wide->GetPixels()[2 * x + 1] = 0;
  if (EncodeRunLengthFrame(*wide, kRleAlphaCoding, 16, false)) seeds.Add("wide16", WriteBody(*wide));
}
