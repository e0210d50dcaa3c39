/*
 * Checks how a stand-alone frame turns its load options into a filter chain, how it loads and
 * caches a picture, how the black bias bit and the blit type follow each other, and when a changed
 * option makes it reload. The fixture gives the tests a temporary base folder and a 16-bit screen.
 * The hooks are plain functions, so they share state with the tests through globals. Tests that
 * load the picture call WriteSource first, then judge the result by the build count and the files
 * in the folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/system/loading_messages.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/standalone_frame.h"
#include "objects/object_files/object_file.h"
#include "objects/object_files/save_hooks.h"
#include "tests/support/temp_dir.h"

namespace {

int g_Builds = 0;
int32_t CountBuilds(const char* text, bool, int32_t) {
  // A search from the end limited to position 0 is a prefix test, so other loading messages leave
  // the count alone.
  g_Builds += std::string(text).rfind("Building Frame", 0) == 0;
  return 0;
}

bool g_EditorOpen = false;
bool EditorOpen() { return g_EditorOpen; }

CObject* g_Known = nullptr;
// Stands in for a catalog: it gives a file name to the one object in g_Known and refuses others,
// which lets the frame under test be saved.
bool FindKnown(CObject* object, CString& fileName) {
  if (object != g_Known) return false;
  fileName = "Resources/Ball.txt";
  return true;
}

// Starts after the head, so the head's own code is not in the list; a bare head gives an empty
// vector.
std::vector<int32_t> Codes(const FrameFilter& chain) {
  std::vector<int32_t> codes;
  for (const FrameFilter* node = chain.GetNext(); node; node = node->GetNext()) codes.push_back(node->GetTypeCode());
  return codes;
}

class StandAloneFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    // Names are added only to an empty list, so a repeated set-up makes no duplicates. They have
    // no blit type behind them, as these tests compare indices and names.
    if (GetBlitTypeList().GetCount() == 0)
      for (const char* name : kRegisteredBlitTypeNames) GetBlitTypeList().Add(name, nullptr);
    savedBase.AssignText(GetBaseFolder());
    SetBaseFolder(dir.path().c_str());
    SetScreenBitDepth(16);
    g_Builds = 0;
    CLoadingMessages::SetPrinter(&CountBuilds);
    SetLevelEditorOpenQuery(&EditorOpen);
  }
  // Runs before the members are destroyed, so the base folder is put back while the temporary one
  // still exists. The editor query stays installed but answers false again.
  void TearDown() override {
    CLoadingMessages::SetPrinter(nullptr);
    g_Known = nullptr;
    g_EditorOpen = false;
    // The folder is removed with the test.
    SetBaseFolder(savedBase.GetText());
  }
  CString savedBase;
  void WriteSource() {
    CFrame image;
    image.Create(4, 4, 32);
    // 4 x 4 pixels of 4 bytes make 64 bytes. Each fourth byte is 255; the others climb to 62 * 3 =
    // 186, so nothing wraps in a byte.
    for (int i = 0; i < 64; ++i) image.GetPixels()[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 3);
    CreateFolder("Resources", 0);
    CTGAFileIO writer;
    // A failed ASSERT here leaves this helper only; the calling test goes on.
    ASSERT_TRUE(writer.Save(image, "Resources/Ball.tga", 0));
  }
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(StandAloneFrameTest, DefaultsMakeTheDefaultChain) {
  CStandAloneFrame frame;
  frame.ResetToDefaults();
  EXPECT_EQ(frame.GetLoadOptions(), kDefaultFrameLoadOptions);
  EXPECT_EQ(frame.GetJPEGQuality(), 80);
  EXPECT_EQ(frame.GetBlitTypeIndex(), kBlitTypeNormal);

  FrameFilter local(kFilterHead);
  frame.MakeLoadFilters(nullptr, local);
  EXPECT_EQ(Codes(local), (std::vector<int32_t>{3, 6, 7, 8, 11}));
  const auto* depth = static_cast<const BitDepthFrameFilter*>(FindFrameFilter(&local, kFilterBitDepth));
  ASSERT_NE(depth, nullptr);
  EXPECT_TRUE(depth->IsDithered());

  // Options as chain edits.
  const struct {
    const char* what;
    int32_t set;
    int32_t clear;
    // The type codes expected in chain order, without the head.
    std::vector<int32_t> codes;
  } cases[] = {
      {"no dither", 0, kFrameOptionDither, {3, 6, 7, 8, 11}},
      {"no run length, no crop", 0, kFrameOptionRunLength | kFrameOptionCrop, {3, 7, 11}},
      {"no bit depth", 0, kFrameOptionChangeBitDepth, {3, 6, 7, 8}},
      {"not blended with black", 0, kFrameOptionBlendedWithBlack, {3, 6, 8, 11}},
      {"black biased", kFrameOptionBlackBiased, 0, {3, 4, 6, 7, 8, 11}},
      {"centre hot spot", kFrameOptionCentreHotSpot, 0, {2, 3, 6, 7, 8, 11}},
  };
  for (const auto& c : cases) {
    CStandAloneFrame options;
    options.ResetToDefaults();
    // Options go in one bit at a time, from 1 to 256, so a case may combine several. A flag above
    // 256 would be skipped silently.
    for (int32_t bit = 1; bit <= 256; bit <<= 1) {
      if (c.set & bit) options.SetLoadOption(bit, true);
      if (c.clear & bit) options.SetLoadOption(bit, false);
    }
    FrameFilter chain(kFilterHead);
    options.MakeLoadFilters(nullptr, chain);
    EXPECT_EQ(Codes(chain), c.codes) << c.what;
    // Clearing dither leaves the codes as they were, so the change shows only on the bit depth
    // node itself.
    if (c.clear & kFrameOptionDither) {
      const auto* node = static_cast<const BitDepthFrameFilter*>(FindFrameFilter(&chain, kFilterBitDepth));
      EXPECT_FALSE(node->IsDithered());
    }
  }
}

TEST_F(StandAloneFrameTest, LoadPutsTheSwitchesBack) {
  WriteSource();
  CStandAloneFrame frame;
  frame.ResetToDefaults();
  // Lossless and 30 differ from the false and 65 expected of the cache afterwards, so a setting
  // left behind by Load would show.
  frame.SetLoadOption(kFrameOptionLossless, true);
  frame.SetJPEGQuality(30);
  EXPECT_TRUE(frame.Load("Resources", "Ball", nullptr, true, 0));
  EXPECT_EQ(g_Builds, 1);
  EXPECT_EQ(frame.GetBitDepth(), 16);
  EXPECT_TRUE(dir.Exists("Cache/Resources/-Ball.frm16"));
  EXPECT_FALSE(IsFrameCacheLossless());
  EXPECT_EQ(GetFrameCacheJPEGQuality(), 65);
  // The failing path has to restore the cache settings as well.
  EXPECT_FALSE(frame.Load("Resources", "Missing", nullptr, true, 0));
  EXPECT_FALSE(IsFrameCacheLossless());
  EXPECT_EQ(GetFrameCacheJPEGQuality(), 65);
}

TEST_F(StandAloneFrameTest, BlackBiasAndTheBlitType) {
  CStandAloneFrame frame;
  frame.ResetToDefaults();
  frame.SetLoadBlackBiased(true);
  EXPECT_EQ(frame.GetBlitTypeIndex(), kBlitTypeBlendBlackBias);
  frame.SetLoadBlackBiased(false);
  // Turning the bias off does not bring back the Normal type the defaults gave.
  EXPECT_EQ(frame.GetBlitTypeIndex(), kBlitTypeTransparentMask);
  frame.SetBlitType(kBlitTypeBlendBlackBias);
  EXPECT_TRUE(frame.HasLoadOption(kFrameOptionBlackBiased));
  frame.SetBlitType(kBlitTypeBlitAsShadow);
  EXPECT_FALSE(frame.HasLoadOption(kFrameOptionBlackBiased));

  // A file that names "Normal" but sets the bit loads with "Blend Black
  // Bias", in either order of the two lines (the writer's order puts the
  // bit first), and the file written back keeps the bit. A file that names
  // "Blend Black Bias" alone gets the bit.
  struct Case {
    const char* lines;
    bool bit;
    int32_t blitType;
  };
  for (const Case& c :
       {Case{"\tBlit Type=Normal\r\n\tLoad Black Biased=1\r\n", true, kBlitTypeBlendBlackBias},
        Case{"\tLoad Black Biased=1\r\n\tBlit Type=Normal\r\n", true, kBlitTypeBlendBlackBias},
        Case{"\tBlit Type=Blend Black Bias\r\n", true, kBlitTypeBlendBlackBias},
        Case{"\tLoad Black Biased=0\r\n\tBlit Type=Blit As Shadow\r\n", false, kBlitTypeBlitAsShadow}}) {
    dir.WriteFile("Resources/Odd.txt", std::string("CStandAloneFrame\r\n{\r\n") + c.lines + "\tDither=1\r\n}\r\n");
    CObject* object = LoadObjectFromFile("Resources/Odd.txt", 0, true);
    ASSERT_NE(object, nullptr) << c.lines;
    ASSERT_TRUE(object->IsKindOf(CStandAloneFrame::SGetClassInfo()));
    auto* read = static_cast<CStandAloneFrame*>(object);
    EXPECT_EQ(read->GetBlitTypeIndex(), c.blitType) << c.lines;
    EXPECT_EQ(read->HasLoadOption(kFrameOptionBlackBiased), c.bit) << c.lines;
    delete object;
    // In the third case the source text has no Load Black Biased line, so finding one proves the
    // file was written again.
    const std::string written = dir.ReadFile("Resources/Odd.txt");
    EXPECT_NE(written.find(c.bit ? "Load Black Biased=1" : "Load Black Biased=0"), std::string::npos) << written;
  }
}

TEST_F(StandAloneFrameTest, EditorReloadsOnlyOnAChange) {
  WriteSource();
  RegisterObjectFileFinder(&FindKnown);
  CStandAloneFrame frame;
  frame.ResetToDefaults();
  // Set before any reload, because saving needs the finder to know this frame's file.
  g_Known = &frame;
  ASSERT_TRUE(frame.Load("Resources", "Ball", nullptr, true, 0));
  ASSERT_EQ(g_Builds, 1);

  // Outside the editor nothing reloads.
  frame.SetJPEGQuality(50);
  EXPECT_EQ(g_Builds, 1);
  EXPECT_FALSE(dir.Exists("Resources/Ball.txt"));

  // Inside it: saved, the 16-bit cache removed and built again.
  g_EditorOpen = true;
  frame.SetJPEGQuality(50);
  // Crop is already on in the defaults, and the quality is already 50 from the call outside the
  // editor, so neither call changes a value.
  frame.SetLoadOption(kFrameOptionCrop, true);
  EXPECT_EQ(g_Builds, 1) << "unchanged values do not reload";
  frame.SetJPEGQuality(70);
  EXPECT_EQ(g_Builds, 2);
  EXPECT_TRUE(dir.Exists("Resources/Ball.txt"));
  EXPECT_NE(dir.ReadFile("Resources/Ball.txt").find("JPEG Quality 2=70"), std::string::npos);
  // The file existed after the first load too; it is the count of 2 that shows it was built again.
  EXPECT_TRUE(dir.Exists("Cache/Resources/-Ball.frm16"));
}
