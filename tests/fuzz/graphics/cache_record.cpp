// Cache records (".made-from"): the input is the record of a frame's cache
// that the game made in the player's folder from the player's picture laid
// over an installed one, loaded through a "Frames" catalog of the game
// folder as the game loads it. The input stands as the body's record (the
// body beside a ".Frame" copy of its time, judged by its record) and as the
// ".Frame" copy's record (a body of another time, rebuilt from the copy only
// while its record holds). Whatever a record says, the caches and the
// picture are the player's own: the frame drawn is the player's picture,
// and a record never ends the program.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "blit/blit_context.h"
#include "blit/blit_types.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/outside_file.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "graphics/cache/cache_record.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/standalone_frame.h"
#include "objects/objects_context.h"
#include "platform/platform_context.h"
#include "tests/fuzz/support/fuzz_target.h"

namespace {

constexpr char kPicture[] = "Resources/Ball.tga";
constexpr char kSideFile[] = "Resources/Ball.txt";

std::string FrameBytes(CFrame& frame) {
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_READ | FILE_WRITE);
  WriteFrameBody(frame, file);
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  file.Seek(0);
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

std::string Picture(int32_t width, int32_t height, int seed) {
  CFrame image;
  image.Create(width, height, 32);
  for (int32_t p = 0; p < width * height * 4; ++p)
    image.GetPixels()[p] = static_cast<uint8_t>(p % 4 == 3 ? 255 - p : 20 + seed * 60 + p * 5);
  const std::string path = fuzzsupport::ScratchFolder() + "/Picture.tga";
  CTGAFileIO writer;
  if (!writer.Save(image, path.c_str(), FILE_DISK_ONLY)) fuzzsupport::Fail("cache_record: a picture is not written");
  return fuzzsupport::ReadWholeFile(path);
}

// The player's caches of "Ball" as the game made them, and what it draws.
struct PlayersCaches {
  std::string installedPicture;
  std::string playersPicture;
  CString body;
  CString copy;
  std::string bodyBytes;
  std::string copyBytes;
  std::string bodyRecord;
  std::string copyRecord;
  std::string sideFile;  // the frame's side file, which the first load writes
  std::string drawn;
};

PlayersCaches g_Caches;

// Loads "Ball" through a "Frames" catalog of the game folder; its body's
// bytes, or empty when it does not load.
std::string LoadBall() {
  std::string drawn;
  fuzzsupport::ReadAsPlayersFile([&] {
    CFrameCatalog frames(CStandAloneFrame::SGetClassInfo());
    frames.Setup(nullptr, "Resources", 0);
    const int32_t index = frames.FindIndex(CString("Ball"));
    if (index < 0) fuzzsupport::Fail("cache_record: the frame is not listed");
    if (CFrame* frame = frames.GetItem(index)) drawn = FrameBytes(*frame);
  });
  TakePlayersCopiesPassedOver();
  return drawn;
}

void LayOut(const fuzzsupport::PlayersFolder& folder) {
  folder.Installed(kPicture, g_Caches.installedPicture.data(), g_Caches.installedPicture.size());
  folder.Players(kPicture, g_Caches.playersPicture.data(), g_Caches.playersPicture.size());
  if (!g_Caches.sideFile.empty()) folder.Players(kSideFile, g_Caches.sideFile.data(), g_Caches.sideFile.size());
}

std::string PlayersFile(const fuzzsupport::PlayersFolder& folder, const CString& name) {
  return fuzzsupport::ReadWholeFile(folder.Player() + "/" + name.GetText());
}

void Check(const std::string& drawn, const char* road) {
  if (drawn.empty()) fuzzsupport::Fail(std::string("cache_record: the frame does not load, ") + road);
  if (drawn != g_Caches.drawn) fuzzsupport::Fail(std::string("cache_record: another picture is drawn, ") + road);
}

}  // namespace

FUZZ_TARGET_CONTEXTS(CBlitContext)

void SetUpFuzzTarget() {
  RegisterGraphicsClasses();
  SetUpBlitTypes();
  SetScreenBitDepth(16);
  SetFrameCompression(true);
  g_Caches.installedPicture = Picture(7, 4, 0);
  g_Caches.playersPicture = Picture(7, 4, 1);
  BuildFrameCachePath(g_Caches.body, "Resources", "Ball", nullptr, true);
  g_Caches.copy = GetFrameCompressedCachePath("Resources", "Ball");
  // Runs over the player's picture until the body has its record: the
  // first builds the body and its ".Frame" copy (and writes the frame's side
  // file), the next makes them again with the side file, the last gives the
  // body the copy's time. Between runs the times are those of files written
  // seconds apart: the picture and the side file before the caches, the
  // copy before the body.
  const fuzzsupport::PlayersFolder folder;
  LayOut(folder);
  const fuzzsupport::InGameFolder in(folder);
  const std::string base = folder.Player() + "/";
  const std::string bodyRecord = base + GetCacheRecordName(g_Caches.body.GetText());
  for (int run = 0; run < 4 && !std::filesystem::exists(bodyRecord); ++run) {
    g_Caches.drawn = LoadBall();
    const auto bodyTime = std::filesystem::last_write_time(base + g_Caches.body.GetText());
    for (const char* source : {kPicture, kSideFile})
      if (std::filesystem::exists(base + source))
        std::filesystem::last_write_time(base + source, bodyTime - std::chrono::hours(1));
    std::filesystem::last_write_time(base + g_Caches.copy.GetText(), bodyTime - std::chrono::seconds(2));
  }
  g_Caches.sideFile = PlayersFile(folder, CString(kSideFile));
  g_Caches.bodyBytes = PlayersFile(folder, g_Caches.body);
  g_Caches.copyBytes = PlayersFile(folder, g_Caches.copy);
  g_Caches.bodyRecord = PlayersFile(folder, CString(GetCacheRecordName(g_Caches.body.GetText()).c_str()));
  g_Caches.copyRecord = PlayersFile(folder, CString(GetCacheRecordName(g_Caches.copy.GetText()).c_str()));
  if (g_Caches.drawn.empty() || g_Caches.bodyBytes.empty() || g_Caches.copyBytes.empty() ||
      g_Caches.bodyRecord.empty() || g_Caches.copyRecord.empty())
    fuzzsupport::Fail("cache_record: the game made no caches and records in the player's folder");
}

void FuzzOneInput(const uint8_t* data, size_t size) {
  const std::string bodyRecord = GetCacheRecordName(g_Caches.body.GetText());
  const std::string copyRecord = GetCacheRecordName(g_Caches.copy.GetText());
  for (const bool stale : {false, true}) {
    const fuzzsupport::PlayersFolder folder;
    LayOut(folder);
    folder.Players(g_Caches.body.GetText(), g_Caches.bodyBytes.data(), g_Caches.bodyBytes.size());
    folder.Players(g_Caches.copy.GetText(), g_Caches.copyBytes.data(), g_Caches.copyBytes.size());
    if (stale) {
      folder.Players(copyRecord, data, size);
    } else {
      folder.Players(bodyRecord, data, size);
      folder.Players(copyRecord, g_Caches.copyRecord.data(), g_Caches.copyRecord.size());
    }
    // The times as the game left them, on the disk where the player's files lie.
    const std::string base = folder.Player() + "/";
    const auto bodyTime = std::filesystem::last_write_time(base + g_Caches.body.GetText());
    std::filesystem::last_write_time(base + g_Caches.copy.GetText(),
                                     stale ? bodyTime + std::chrono::seconds(5) : bodyTime);
    std::filesystem::last_write_time(base + kPicture, bodyTime - std::chrono::hours(1));
    std::filesystem::last_write_time(base + kSideFile, bodyTime - std::chrono::hours(1));
    const fuzzsupport::InGameFolder in(folder);
    Check(LoadBall(), stale ? "the \".Frame\" copy's record" : "the body's record");
  }
}

void MakeSeeds(fuzzsupport::SeedWriter& seeds) {
  seeds.Add("body-record", g_Caches.bodyRecord);
  seeds.Add("copy-record", g_Caches.copyRecord);
  std::string other = g_Caches.bodyRecord;
  other[other.find('\n') + 1] ^= 1;  // a CRC that does not match
  seeds.Add("not-as-recorded", other);
  seeds.Add("header-only", std::string(kCacheRecordHeader) + "\n");
  seeds.Add("empty", std::string());
}
