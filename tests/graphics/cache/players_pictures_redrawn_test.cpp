// A player's picture laid over an installed one is drawn, and the game
// makes its caches (the frame's body and ".Frame" copy, the compiled
// sequence) in the player's folder. When the player then replaces it by
// another picture that keeps its size and time, or one with an older time,
// or removes it, the next run draws the picture as it is then (the
// installed one once his is gone), whatever the caches' times say: a stand-
// alone picture and a picture of a sequence, each run in contexts of its
// own as a start of the game is.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/foundation_context.h"
#include "foundation/system/loading_messages.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/graphics_context.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/sequences/sequence.h"
#include "objects/objects_context.h"
#include "platform/filesystem/fs.h"
#include "platform/platform_context.h"
#include "tests/support/context_chain.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kPicture[] = "Data/Resources/Ball.tga";
constexpr char kSequencePicture[] = "Data/Resources/-Spin/Frame01.tga";

std::string FrameBytes(CFrame* frame) {
  if (frame == nullptr) return "<none>";
  CFile file;
  file.Attach(std::make_unique<CMemoryStream>(), FILE_WRITE);
  if (!WriteFrameBody(*frame, file)) return "<unwritable>";
  const int32_t size = file.Tell();
  std::unique_ptr<uint8_t[]> bytes = file.DetachBuffer();
  return std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(size));
}

int32_t NoPrinting(const char*, bool, int32_t) { return 0; }

struct Drawn {
  std::string picture;
  std::string sequence;
};

// One run: the picture "Ball" and the sequence "Spin" through their
// catalogs, in contexts of their own, frame caches packed as the game's.
Drawn RunGame(const std::string& data) {
  testsupport::ContextsUpTo<CGraphicsContext> contexts;
  RegisterGraphicsClasses();
  for (const char* name : kRegisteredBlitTypeNames) GetBlitTypeList().Add(name, nullptr);
  SetScreenBitDepth(16);
  SetFrameCompression(true);
  CLoadingMessages::SetPrinter(&NoPrinting);
  SetBaseFolder(data.c_str());
  Drawn drawn;
  CFrameCatalog& frames = GetFrameList();
  frames.Setup("Frames", "Resources", 0);
  const int32_t ball = frames.VirtualArray_Find("Ball");
  drawn.picture = FrameBytes(ball < 0 ? nullptr : frames.GetItem(static_cast<uint32_t>(ball)));
  CSequenceCatalog& sequences = GetSequenceList();
  sequences.Setup("Sequences", "Resources", 0);
  const int32_t spin = sequences.VirtualArray_Find("Spin");
  const CSequence* sequence = spin < 0 ? nullptr : sequences.GetItem(static_cast<uint32_t>(spin));
  if (sequence == nullptr) {
    drawn.sequence = "<none>";
  } else {
    drawn.sequence = "frames " + std::to_string(sequence->GetFrameCount()) + ":";
    for (uint32_t i = 0; i < sequence->GetFrameCount(); ++i) drawn.sequence += FrameBytes(sequence->GetFrame(i));
  }
  CLoadingMessages::SetPrinter(nullptr);
  SetBaseFolder(".");
  return drawn;
}

// A picture whose neighbouring pixels all differ: written run-length, it is
// of one size for every seed.
std::string Picture(int32_t width, int32_t height, int seed) {
  CFrame image;
  image.Create(width, height, 32);
  for (int32_t p = 0; p < width * height * 4; ++p)
    image.GetPixels()[p] = static_cast<uint8_t>(p % 4 == 3 ? 255 : 30 + seed * 50 + p * 7);
  testsupport::TempDir scratch;
  CTGAFileIO writer;
  if (!writer.Save(image, (scratch / "Picture.tga").c_str(), 0)) return std::string();
  return scratch.ReadFile("Picture.tga");
}

// The installed game: "Ball" (6 x 5) and the sequence "Spin" of two pictures.
void WriteGame(const testsupport::TempDir& game) {
  game.WriteFile(kPicture, Picture(6, 5, 0));
  game.WriteFile("Data/Resources/-Spin/Frame00.tga", Picture(3, 4, 1));
  game.WriteFile(kSequencePicture, Picture(5, 2, 2));
  game.WriteFile("Data/Resources/-Spin/Properties.txt", "CSequence\r\n{\r\n\tX Offset=2\r\n}\r\n");
}

enum class Change { kSameSizeAndTime, kOlderTime, kRemoved };

TEST(PlayersPicturesRedrawn, ASecondRunDrawsThePlayersPictureAsItIsThen) {
  struct Case {
    const char* file;
    Change change;
    const char* what;
  };
  for (const Case& c : {Case{kPicture, Change::kSameSizeAndTime, "a picture replaced, same size and time"},
                        Case{kPicture, Change::kOlderTime, "a picture replaced by an older one"},
                        Case{kPicture, Change::kRemoved, "a picture removed"},
                        Case{kSequencePicture, Change::kSameSizeAndTime, "a sequence's picture, same size and time"},
                        Case{kSequencePicture, Change::kOlderTime, "a sequence's picture replaced by an older one"},
                        Case{kSequencePicture, Change::kRemoved, "a sequence's picture removed"}}) {
    SCOPED_TRACE(c.what);
    const bool sequence = c.file == std::string(kSequencePicture);
    const std::string Drawn::*thing = sequence ? &Drawn::sequence : &Drawn::picture;
    const int32_t width = sequence ? 5 : 6, height = sequence ? 2 : 5;
    const std::string first = Picture(width, height, 3);
    const std::string second = Picture(width, height, 4);
    ASSERT_EQ(first.size(), second.size());

    // What each picture draws as, where it is the installed one.
    testsupport::TempDir game, player, reference;
    WriteGame(game);
    const Drawn installed = RunGame(game / "Data");
    WriteGame(reference);
    reference.WriteFile(c.file, first);
    const Drawn drawsFirst = RunGame(reference / "Data");
    reference.WriteFile(c.file, second);
    const Drawn drawsSecond = RunGame(reference / "Data");
    ASSERT_NE(drawsFirst.*thing, installed.*thing);
    ASSERT_NE(drawsSecond.*thing, drawsFirst.*thing);

    // The first run over the player's picture, newer than the installed
    // caches, draws it and makes its caches in the player's folder.
    player.WriteFile(c.file, first);
    const auto firstTime = std::filesystem::last_write_time(player / c.file);
    ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));
    EXPECT_TRUE(RunGame(game / "Data").*thing == drawsFirst.*thing)
        << "the first run does not draw the player's picture";
    platform::ClearWriteOverlay();
    ASSERT_TRUE(player.Exists("Data/Cache")) << "no cache was made in the player's folder";

    const std::string* expected = &(drawsSecond.*thing);
    switch (c.change) {
      case Change::kSameSizeAndTime:
        player.WriteFile(c.file, second);
        std::filesystem::last_write_time(player / c.file, firstTime);
        break;
      case Change::kOlderTime:
        player.WriteFile(c.file, second);
        std::filesystem::last_write_time(player / c.file, firstTime - std::chrono::hours(1));
        break;
      case Change::kRemoved:
        std::filesystem::remove(player / c.file);
        expected = &(installed.*thing);
        break;
    }
    ASSERT_TRUE(platform::SetWriteOverlay(game.path(), player.path()));
    const Drawn again = RunGame(game / "Data");
    platform::ClearWriteOverlay();
    EXPECT_TRUE(again.*thing == *expected)
        << "the second run draws " << (again.*thing == drawsFirst.*thing ? "the old picture" : "another one");
  }
}

}  // namespace
