// Building sequences from folders of images: the image choice, the loading
// chain, the compiled cache and when it is used, Properties.txt and the
// rebuild.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/files/disk.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/system/loading_messages.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/cache/cache_record.h"
#include "graphics/cache/frame_cache.h"
#include "graphics/filters/basic_filters.h"
#include "graphics/filters/bit_depth_filter.h"
#include "graphics/filters/frame_filter.h"
#include "graphics/filters/run_length_filter.h"
#include "graphics/frame/format_flags.h"
#include "graphics/frame/frame.h"
#include "graphics/graphics_catalogs.h"
#include "graphics/graphics_classes.h"
#include "graphics/images/tga_file_io.h"
#include "graphics/sequences/sequence.h"
#include "graphics/sequences/sequence_build.h"
#include "graphics/sequences/sequence_player.h"
#include "objects/object_files/new_asset_file_info.h"
#include "objects/object_files/save_hooks.h"
#include "tests/graphics/support/test_blit_types.h"
#include "tests/support/temp_dir.h"

namespace {

// Every loading message printed since SetUp, oldest first. Record fills it and Builds counts in
// it. SetUp empties it, so counts start from zero in each test.
std::vector<std::string> g_Printed;
int32_t Record(const char* text, bool, int32_t) {
  g_Printed.emplace_back(text);
  return 10;
}

// Counts the messages that begin with "Building sequence": rfind with position 0 can match only at
// the start, and the comparison adds 1 or 0. The total runs through the whole test, so a test with
// several loads compares it with a running total or with a count taken just before the load.
int Builds() {
  int builds = 0;
  for (const std::string& text : g_Printed) builds += text.rfind("Building sequence", 0) == 0;
  return builds;
}

// The type codes of a chain in order. The walk starts at the node after the one passed in, so the
// head never shows up in an expected list. The chain must not be null.
std::vector<int32_t> Codes(const FrameFilter* chain) {
  std::vector<int32_t> codes;
  for (const FrameFilter* node = chain->GetNext(); node; node = node->GetNext()) codes.push_back(node->GetTypeCode());
  return codes;
}

// A file that can't be opened and an empty file both give an empty string, so a caller that goes
// on to index the result has to check its size first.
std::string ReadAll(const char* name) {
  CFile file;
  if (!file.Open(name, FILE_READ)) return {};
  std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper: the
// test is marked as failed but carries on with its next line.
void WriteText(const char* name, const std::string& text) {
  CFile file;
  ASSERT_TRUE(file.Open(name, FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS));
  file.Write(text.data(), text.size());
  ASSERT_TRUE(file.Close());
}

// Last-write time as a count in which ten million make one second; the offsets used with SetTime
// below are in this unit, so 50000000 is five seconds.
uint64_t TimeOf(const char* name) { return GetFileTimeByName(name, 0, kFileTimeLastWrite); }
void SetTime(const char* name, uint64_t time) { ASSERT_TRUE(SetFileTimeByName(name, time, 0, kSetWriteTime)); }

// Gives each test an empty temporary folder as the base folder, so the relative "Resources/..."
// and "Cache/..." paths of the tests and of the sequence code meet there and no cache is left over
// from another test. Depth, compression and the printer are global state, which SetUp puts in a
// known condition first; tests that change depth or compression rely on the next SetUp to reset
// them.
class SequenceBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGraphicsClasses();
    // "Normal" copies: the strip is drawn and cut with it.
    static CopyBlitType s_Normal;
    // The blit type list is global and outlives the fixture, so it is filled by the first test
    // only; filling it again would add each name twice. s_Normal is static for the same reason:
    // the list keeps its address. The other names are entered with a null blit type.
    if (GetBlitTypeList().GetCount() == 0)
      for (const char* name : kRegisteredBlitTypeNames)
        GetBlitTypeList().Add(name, std::string(name) == "Normal" ? &s_Normal : nullptr);
    // Has to be read before SetBaseFolder replaces it; TearDown puts it back.
    savedBase.AssignText(GetBaseFolder());
    SetBaseFolder(dir.path().c_str());
    SetScreenBitDepth(16);
    SetFrameCompression(false);
    g_Printed.clear();
    CLoadingMessages::SetPrinter(&Record);
  }
  void TearDown() override {
    // The printer is taken out first, so messages printed between tests don't end up in g_Printed.
    CLoadingMessages::SetPrinter(nullptr);
    // The folder is removed with the test.
    SetBaseFolder(savedBase.GetText());
  }
  CString savedBase;

  // `count` opaque images "Resources/-<name>/Frame<i>.tga"; image i is i + 1
  // pixels wide, so a frame's width names its image.
  void WriteImages(const char* name, int count) {
    // Calling this again with a larger count writes the earlier images once more with the same
    // bytes and adds the new ones; the record test uses that to add a single image.
    for (int i = 0; i < count; ++i) {
      CFrame image;
      image.Create(i + 1, 3, 32);
      // Each fourth byte is alpha and gets 255, the others 40 + p: the first pixel is 40, 41, 42,
      // 255. With no transparent pixel there is no border for the crop filter to cut, so the width
      // still names the image after loading.
      for (int p = 0; p < (i + 1) * 3 * 4; ++p) image.GetPixels()[p] = static_cast<uint8_t>(p % 4 == 3 ? 255 : 40 + p);
      CString path;
      path.Format("Resources/-%s/Frame%02d.tga", name, i);
      CString folder;
      folder.Format("Resources/-%s", name);
      CreateFolder(folder.GetText(), 0);
      CTGAFileIO writer;
      ASSERT_TRUE(writer.Save(image, path.GetText(), 0));
    }
  }
  // A missing frame counts as width 0, so it shows up as a difference in the compared list instead
  // of crashing the test.
  static std::vector<int32_t> Widths(const CSequence& sequence) {
    std::vector<int32_t> widths;
    for (uint32_t i = 0; i < sequence.GetFrameCount(); ++i)
      widths.push_back(sequence.GetFrame(i) ? sequence.GetFrame(i)->GetWidth() : 0);
    return widths;
  }
  testsupport::TempDir dir;
};

}  // namespace

// The kept values are image indices, counted from 0. With 11 images by 3 the steps give 0, 3, 6,
// 9, and the last index, 10, is added because the steps missed it. A step of 0 keeps every image,
// as 1 does, and no images give an empty list even when the last one is asked for.
TEST(SequenceImageChoice, UseEveryKeepsOneInNAndTheLastOnlyOnce) {
  const struct {
    uint32_t count;
    int32_t useEvery;
    bool last;
    std::vector<uint32_t> kept;
  } cases[] = {
      {10, 3, false, {0, 3, 6, 9}},     {10, 3, true, {0, 3, 6, 9}},  // 9 is kept already: not twice
      {11, 3, false, {0, 3, 6, 9}},     {11, 3, true, {0, 3, 6, 9, 10}},
      {12, 3, true, {0, 3, 6, 9, 11}},  {5, 1, true, {0, 1, 2, 3, 4}},
      {1, 4, true, {0}},                {4, 0, false, {0, 1, 2, 3}},
      {0, 3, true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseSequenceImages(c.count, c.useEvery, c.last), c.kept) << c.count << " by " << c.useEvery;
}

// Starts each row from the default options, changes a few flags and the blit type, and checks
// which filters the sequence puts in the loading chain and how they are set up.
TEST_F(SequenceBuildTest, OptionsEditTheLoadingChain) {
  struct Case {
    const char* what;
    int32_t depth;
    // Masks of kSequence flags to switch on and off. A flag in neither mask keeps its default.
    int32_t set, clear;
    int32_t blitType;
    std::vector<int32_t> codes;
  };
  // The last member lists the expected type codes in chain order, head left out. Compared with the
  // defaults, clearing run length drops 8, and the black bias blit type adds 4 and, at 8 bits,
  // loses 7. Amplify light adds 5 and has no 7 even at 16 bits.
  const Case cases[] = {
      {"defaults", 16, 0, 0, kBlitTypeTransparentMask, {2, 3, 6, 7, 8, 11}},
      {"no dither", 16, 0, kSequenceDither, kBlitTypeTransparentMask, {2, 3, 6, 7, 8, 11}},
      {"8-bit alpha", 8, kSequenceUse8BitAlpha, 0, kBlitTypeTransparentMask, {2, 3, 6, 7, 8, 11}},
      {"no run length", 16, 0, kSequenceRunLength, kBlitTypeTransparentMask, {2, 3, 6, 7, 11}},
      {"8-bit alpha, no run length", 16, kSequenceUse8BitAlpha, kSequenceRunLength, kBlitTypeTransparentMask,
       {2, 3, 6, 7, 11}},
      {"not centred, not blended, no crop", 16, 0,
       kSequenceCentreHotSpot | kSequenceBlendedWithBlack | kSequenceCrop, kBlitTypeTransparentMask, {3, 8, 11}},
      {"black bias", 16, 0, 0, kBlitTypeBlendBlackBias, {2, 3, 4, 6, 7, 8, 11}},
      {"black bias at 8 bits", 8, 0, 0, kBlitTypeBlendBlackBias, {2, 3, 4, 6, 8, 11}},
      {"amplify light", 16, 0, 0, kBlitTypeBlendAmplifyLight, {2, 3, 5, 6, 8, 11}},
  };
  for (const Case& c : cases) {
    // Set before the chain is asked for, because the filters depend on the screen's depth.
    SetScreenBitDepth(c.depth);
    CSequence sequence;
    sequence.ResetToDefaults();
    sequence.SetLoading(true);
    // Tries one bit at a time up to kSequenceLossless. A flag above that value in a row's masks
    // would be passed over without notice.
    for (int32_t bit = 1; bit <= kSequenceLossless; bit <<= 1) {
      if (c.set & bit) sequence.SetFlag(bit, true);
      if (c.clear & bit) sequence.SetFlag(bit, false);
    }
    sequence.SetBlitType(c.blitType);
    // Passing null asks for the shared default chain, edited by this sequence's options.
    const FrameFilter* chain = sequence.GetFilterChain(nullptr);
    EXPECT_EQ(chain, GetDefaultFrameFilters()) << "the shared chain";
    // GetDefaultFrameFilters rebuilt it; build again for the checks.
    chain = sequence.GetFilterChain(nullptr);
    EXPECT_EQ(Codes(chain), c.codes) << c.what;
    // dynamic_cast turns a null pointer into null, so the one assertion below catches both a
    // missing node and a node of another class.
    const auto* depth = dynamic_cast<const BitDepthFrameFilter*>(FindFrameFilter(chain, kFilterBitDepth));
    ASSERT_NE(depth, nullptr) << c.what;
    EXPECT_EQ(depth->IsDithered(), (c.clear & kSequenceDither) == 0) << c.what;
    const auto* alpha = dynamic_cast<const AlphaThresholdFrameFilter*>(FindFrameFilter(chain, kFilterAlphaThreshold));
    ASSERT_NE(alpha, nullptr);
    // The alpha threshold depends on one option only: 3 with 8-bit alpha, otherwise 5, whatever
    // the depth.
    EXPECT_EQ(alpha->GetThreshold(), (c.set & kSequenceUse8BitAlpha) ? 3 : 5) << c.what;
    if (const auto* runs = dynamic_cast<const RunLengthFrameFilter*>(FindFrameFilter(chain, kFilterRunLength))) {
      // The condition groups as (8-bit alpha or depth other than 8) ? 1 : 0. Mode 0 is thus
      // expected just for 8-bit targets without 8-bit alpha, which here is the "black bias at 8
      // bits" row. Rows without a run-length node skip the check.
      EXPECT_EQ(runs->GetMode(), (c.set & kSequenceUse8BitAlpha) || c.depth != 8 ? 1 : 0) << c.what;
    }
  }

  // A caller's chain is edited in place.
  CSequence sequence;
  sequence.ResetToDefaults();
  FrameFilter own(kFilterHead);
  AddFrameFilter(&own, kFilterCrop);
  AddFrameFilter(&own, kFilterPalette);
  // The caller's chain is not filled up with the default filters: of the codes in the "defaults"
  // row, 3, 7 and 8 stay out. Only 6 and 11 join the crop and palette nodes added above.
  EXPECT_EQ(sequence.GetFilterChain(&own), &own);
  // Do Dither adds the dithered bit-depth node.
  EXPECT_EQ(Codes(&own), (std::vector<int32_t>{2, 6, 10, 11}));
}

TEST_F(SequenceBuildTest, CacheNamesFollowTheTargetDepth) {
  // The name and the result are separate answers. At 32 bits there is a name but the result is
  // false; at 15 bits the result is true but the name is empty.
  const struct {
    int32_t depth;
    bool compression;
    const char* name;
    const char* expected;
    bool written;
  } cases[] = {
      {8, false, "Spin", "Cache/Resources/Spin.seq", true},
      {16, false, "Spin", "Cache/Resources/Spin.seq16", true},
      {16, true, "Spin", "Cache/Resources/-Spin.seq16", true},
      {24, false, "Spin", "Cache/Resources/-Spin.seq24", true},
      {24, false, "a/b", "Cache/Resources/a/-b.seq24", true},
      {32, false, "Spin", "Cache/Resources/-Spin.seq32", false},
      {15, false, "Spin", "", true},
  };
  // A hyphen goes before the last part of the name at 24 and 32 bits, and at 16 bits with
  // compression. In a nested name it lands after the folder: "a/b" gives "a/-b.seq24".
  for (const auto& c : cases) {
    SetFrameCompression(c.compression);
    SetScreenBitDepth(c.depth);
    // Starts with some text so that the 15-bit row proves the name is really emptied and not just
    // left alone.
    CString name("unchanged");
    EXPECT_EQ(GetSequenceCacheName(name, "Resources", c.name, nullptr), c.written) << c.depth;
    EXPECT_STREQ(name.GetText(), c.expected) << c.depth;
  }
  // A chain names its own depth.
  SetScreenBitDepth(16);
  // The screen stays at 16 bits while the chain asks for 24. The ".seq24" ending below shows that
  // the chain's bit-depth node wins over the screen.
  FrameFilter chain(kFilterHead);
  InsertFrameFilter(&chain, new BitDepthFrameFilter(24, false));
  CString name;
  GetSequenceCacheName(name, "Resources", "Spin", &chain);
  EXPECT_STREQ(name.GetText(), "Cache/Resources/-Spin.seq24");
  // The strip name has neither a hyphen nor a depth, so all depths share one strip file.
  EXPECT_STREQ(GetSequenceStripName("Resources/Sub", "Spin").GetText(), "Cache/Resources/Sub/Spin.Sequence");

  // The catalog lists compiled files by the same switch.
  SetFrameCacheMode(24, false);
  SetFrameCompression(true);
  EXPECT_STREQ(GetCompiledSequenceKind(), "SEQUENCE");
  SetFrameCompression(false);
  EXPECT_STREQ(GetCompiledSequenceKind(), "seq24");
  // SetUp does not touch the frame cache mode, so it is put back here; otherwise the 24 would
  // carry over into later tests of the same process.
  SetFrameCacheMode(0, false);
}

TEST_F(SequenceBuildTest, BuildWritesPropertiesAndTheCompiledCacheWhichTheNextLoadReads) {
  WriteImages("Spin", 3);
  CSequence sequence;
  // Nothing is cached yet, so this load has to build from the images.
  ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr));
  EXPECT_EQ(Widths(sequence), (std::vector<int32_t>{1, 2, 3}));
  // An ASSERT, because the next line reads g_Printed[0].
  ASSERT_EQ(Builds(), 1);
  EXPECT_EQ(g_Printed[0], "Building sequence \"Resources/Spin\" from Images");

  // Properties.txt was missing: written with the defaults.
  const std::string properties = ReadAll("Resources/-Spin/Properties.txt");
  EXPECT_EQ(properties.rfind("CSequence\r\n{", 0), 0u) << properties;
  CSequence defaults;
  ASSERT_TRUE(defaults.LoadFromFile("Resources/-Spin/Properties.txt", 0));
  EXPECT_EQ(defaults.GetFlags(), kDefaultSequenceFlags);
  EXPECT_EQ(defaults.GetUseEvery(), 1);
  EXPECT_EQ(defaults.GetBlitTypeIndex(), kBlitTypeTransparentMask);

  // The compiled file: format, signature, count, rate, blit type name.
  const std::string cache = ReadAll("Cache/Resources/Spin.seq16");
  // Keeps the reads below inside the string: the header takes 20 bytes and the name "Transparent
  // Mask" 16 more, 36 in all.
  ASSERT_GT(cache.size(), 40u);
  // The length 4 must be given: without it the string would end at the first zero byte and be
  // empty.
  EXPECT_EQ(cache.substr(0, 4), std::string("\x00\x00\xD8\x41", 4));
  float signature = 0, rate = 0;
  uint32_t count = 0;
  int32_t nameLength = 0;
  // The header fields are four bytes each: the signature at 4, the count at 8, the rate at 12 and
  // the name length at 16. The name follows at 20, with the length saying where it ends.
  std::memcpy(&signature, cache.data() + 4, 4);
  std::memcpy(&count, cache.data() + 8, 4);
  std::memcpy(&rate, cache.data() + 12, 4);
  std::memcpy(&nameLength, cache.data() + 16, 4);
  EXPECT_EQ(signature, 225.0f);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(rate, 15.0f);
  // The blit type is stored by its name, not by its index in the list.
  EXPECT_EQ(cache.substr(20, static_cast<size_t>(nameLength)), "Transparent Mask");

  // The next load reads the cache: no build, the same frames, converted to
  // the screen's depth and run-length coded.
  CSequence again;
  ASSERT_TRUE(CSequence_LoadOrBuild(&again, "Resources", "Spin", nullptr));
  EXPECT_EQ(Builds(), 1);
  EXPECT_EQ(Widths(again), Widths(sequence));
  // Frames whose row tables fall on 4-byte boundaries point into the file.
  int borrowed = 0;
  for (uint32_t i = 0; i < again.GetFrameCount(); ++i) borrowed += (again.GetFrame(i)->GetFormatFlags() & kFrameBorrowed) != 0;
  // The sequence must hold on to the file's bytes as long as a frame points into them, and has no
  // buffer when each frame has its own pixels. How many frames borrow depends on where their
  // tables fall, so only the link between the two is checked.
  EXPECT_EQ(again.HasFileBuffer(), borrowed > 0) << borrowed;
  for (uint32_t i = 0; i < again.GetFrameCount(); ++i) {
    EXPECT_EQ(again.GetFrame(i)->GetBitDepth(), 16);
    EXPECT_TRUE(IsRunLengthKind(again.GetFrame(i)->GetFormatFlags()));
    EXPECT_EQ(again.GetFrame(i)->GetXOffset(), sequence.GetFrame(i)->GetXOffset());
  }
  Rect a, b;
  EXPECT_EQ(again.GetBounds(a), sequence.GetBounds(b));
}

TEST_F(SequenceBuildTest, TheMarksOnTheFramesComeBackWhenTheCacheIsRead) {
  // The compiled form has no room for them: without Properties.txt a load
  // from the cache would lose the points (the brick layer's arms aim with
  // them), and a game would play differently once its caches exist.
  WriteImages("Arm", 2);
  // Written before the first load, so the build reads this file instead of writing one with
  // defaults.
  WriteText("Resources/-Arm/Properties.txt",
            "CSequence\r\n{\r\n\tSequence of Coordinates=CSequenceOfCoordinates\r\n\t{\r\n"
            "\t\tCoordinates=Array\r\n\t\t{\r\n\t\t\tItem Count=2\r\n\t\t\tCoordinate=11,-56\r\n"
            "\t\t\tCoordinate=17,-39\r\n\t\t}\r\n\t}\r\n}\r\n");
  // The marked points as plain pairs. A sequence without marks gives an empty list, so a lost set
  // of marks fails the comparison instead of dereferencing null.
  auto points = [](CSequence& sequence) {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (CSequenceOfCoordinates* marks = GetSequenceCoordinates(&sequence))
      for (uint32_t i = 0; i < marks->GetCount(); ++i) out.emplace_back(marks->GetAt(i).x, marks->GetAt(i).y);
    return out;
  };
  const std::vector<std::pair<int32_t, int32_t>> expected{{11, -56}, {17, -39}};
  CSequence built;
  ASSERT_TRUE(CSequence_LoadOrBuild(&built, "Resources", "Arm", nullptr));
  ASSERT_EQ(Builds(), 1);
  EXPECT_EQ(points(built), expected);
  CSequence cached;
  ASSERT_TRUE(CSequence_LoadOrBuild(&cached, "Resources", "Arm", nullptr));
  EXPECT_EQ(Builds(), 1) << "read from the cache";
  EXPECT_EQ(points(cached), expected);
  EXPECT_EQ(Widths(cached), Widths(built));

  // A sequence whose Properties.txt marks nothing has no marks from the
  // cache either.
  WriteImages("Plain", 1);
  CSequence plainBuilt, plainCached;
  ASSERT_TRUE(CSequence_LoadOrBuild(&plainBuilt, "Resources", "Plain", nullptr));
  ASSERT_TRUE(CSequence_LoadOrBuild(&plainCached, "Resources", "Plain", nullptr));
  // The total includes the one build of "Arm" above; "Plain" adds one for its first load and none
  // for its second.
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(GetSequenceCoordinates(&plainCached), nullptr);
}

// The times call the cache out of date when an image or Properties.txt is
// newer; its record (written with it) then decides by the bytes: a newer
// time alone keeps it, changed bytes build it again. A Properties.txt of
// the cache's very time (written within one tick of the file system's
// clock) is judged by the record too, not taken for older.
TEST_F(SequenceBuildTest, NewerImageOrPropertiesMakeTheCacheStale) {
  WriteImages("Spin", 2);
  CSequence sequence;
  ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr));
  const char* cache = "Cache/Resources/Spin.seq16";
  // The checks below need the record: without it the times alone would decide, and a newer time
  // with the same bytes could not keep the cache.
  ASSERT_TRUE(FileExists((std::string(cache) + kCacheRecordExtension).c_str(), 0));
  // Fixed once from the first cache's time. Later builds give the cache newer times, so this value
  // stays older than the cache all through the test.
  const uint64_t old = TimeOf(cache) - 100000000;  // ten seconds earlier
  auto settle = [&] {
    SetTime("Resources/-Spin/Frame00.tga", old);
    SetTime("Resources/-Spin/Frame01.tga", old);
    SetTime("Resources/-Spin/Properties.txt", old);
  };
  for (const char* source : {"Resources/-Spin/Frame01.tga", "Resources/-Spin/Properties.txt"}) {
    // In the second round the image still has its changed bytes, but the cache was rebuilt from
    // them. Setting the times back is therefore enough to make the cache current again.
    settle();
    EXPECT_FALSE(IsSequenceCacheStale("Resources", "Spin", nullptr));
    SetTime(source, TimeOf(cache) + 10000000);
    // IsSequenceCacheStale answers from the times alone, so it says true here although the load
    // below keeps the cache after comparing the bytes.
    EXPECT_TRUE(IsSequenceCacheStale("Resources", "Spin", nullptr)) << source;
    int before = Builds();
    CSequence same;
    ASSERT_TRUE(CSequence_LoadOrBuild(&same, "Resources", "Spin", nullptr));
    EXPECT_EQ(Builds(), before) << source << ": a newer time, the same bytes";
    EXPECT_EQ(Widths(same), (std::vector<int32_t>{1, 2}));

    std::string bytes = ReadAll(source);
    // Two bytes at the end change the content, yet both the image and the properties text still
    // load.
    bytes += "\r\n";
    WriteText(source, bytes);
    // Needed after WriteText, which gives the file a time of its own. One second past the cache
    // makes it newer for certain, however fast the test runs.
    SetTime(source, TimeOf(cache) + 10000000);
    before = Builds();
    CSequence again;
    ASSERT_TRUE(CSequence_LoadOrBuild(&again, "Resources", "Spin", nullptr));
    EXPECT_EQ(Builds(), before + 1) << source << ": other bytes";
  }

  // Properties.txt changed within the cache's clock tick.
  settle();
  std::string properties = ReadAll("Resources/-Spin/Properties.txt");
  const size_t rate = properties.find("Frames Per Second=");
  ASSERT_NE(rate, std::string::npos) << properties;
  // Puts a digit in front of the present rate, so a rate of 15 becomes 215. The changed rate shows
  // at the end that the new file was really read.
  properties.insert(rate + std::strlen("Frames Per Second="), "2");
  WriteText("Resources/-Spin/Properties.txt", properties);
  SetTime("Resources/-Spin/Properties.txt", TimeOf(cache));
  // Equal times don't count as stale, since the source has to be newer. The build counted below
  // can therefore come only from the record's comparison.
  EXPECT_FALSE(IsSequenceCacheStale("Resources", "Spin", nullptr));
  const int before = Builds();
  CSequence changed;
  ASSERT_TRUE(CSequence_LoadOrBuild(&changed, "Resources", "Spin", nullptr));
  EXPECT_EQ(Builds(), before + 1);
  EXPECT_NE(changed.GetFramesPerSecond(), sequence.GetFramesPerSecond());
  // A missing cache is stale.
  RemoveFile(cache, 0);
  EXPECT_TRUE(IsSequenceCacheStale("Resources", "Spin", nullptr));
}

// Spoils the compiled file in three ways and checks that each load notices, builds from the images
// and writes a good file again.
TEST_F(SequenceBuildTest, DamagedOrOlderFormatCacheIsRebuilt) {
  WriteImages("Spin", 2);
  CSequence sequence;
  ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr));
  const char* cache = "Cache/Resources/Spin.seq16";
  const std::string good = ReadAll(cache);
  const uint64_t time = TimeOf(cache);

  // Only the four signature bytes at offset 4 change, from 225 to 224; the rest of the file stays
  // valid, so the signature alone must cause the rebuild.
  std::string otherSignature = good;
  const float older = 224.0f;
  std::memcpy(otherSignature.data() + 4, &older, 4);
  // A wrong signature at full length, a file cut short by 5 bytes at its end, and one too short to
  // hold even the header.
  for (const std::string& bad : {otherSignature, good.substr(0, good.size() - 5), std::string("junk")}) {
    WriteText(cache, bad);
    // Gives the spoiled file the good one's time, so the times don't call for a build and only the
    // content can.
    SetTime(cache, time);
    const int before = Builds();
    CSequence again;
    ASSERT_TRUE(CSequence_LoadOrBuild(&again, "Resources", "Spin", nullptr));
    EXPECT_EQ(Builds(), before + 1);
    EXPECT_EQ(Widths(again), (std::vector<int32_t>{1, 2}));
    // The rebuilt file equals the first one byte for byte: the same images and properties give the
    // same cache.
    EXPECT_EQ(ReadAll(cache), good);
  }
}

// The same choice as in UseEveryKeepsOneInNAndTheLastOnlyOnce, now read from Properties.txt. Image
// i is i + 1 wide, so the kept indices 0, 3, 6, 9 appear as widths 1, 4, 7, 10.
TEST_F(SequenceBuildTest, UseEveryAndTheLastFrameChooseTheImages) {
  const struct {
    int images;
    const char* options;
    std::vector<int32_t> widths;
  } cases[] = {
      {10, "\tUse Every=3\r\n", {1, 4, 7, 10}},
      {10, "\tUse Every=3\r\n\tAlways Include Last Frame=1\r\n", {1, 4, 7, 10}},
      {11, "\tUse Every=3\r\n", {1, 4, 7, 10}},
      {11, "\tUse Every=3\r\n\tAlways Include Last Frame=1\r\n", {1, 4, 7, 10, 11}},
  };
  for (const auto& c : cases) {
    CString name;
    // The image count and the length of the options make a folder name of its own for each row,
    // such as "Seq1014" for the first, whose options have 14 characters. A shared folder would mix
    // the images and caches of two rows.
    name.Format("Seq%d%zu", c.images, std::strlen(c.options));
    WriteImages(name.GetText(), c.images);
    CString properties;
    properties.Format("Resources/-%s/Properties.txt", name.GetText());
    WriteText(properties.GetText(), std::string("CSequence\r\n{\r\n") + c.options + "}\r\n");
    CSequence sequence;
    ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", name.GetText(), nullptr));
    EXPECT_EQ(Widths(sequence), c.widths) << c.images << " " << c.options;
  }
}

// Compression is off here, so there is no strip file to fall back on. The failed load must not
// leave a Properties.txt or a cache behind in a folder that holds no sequence.
TEST_F(SequenceBuildTest, FolderWithoutImagesFailsAndTouchesNothing) {
  CreateFolder("Resources/-Empty", 0);
  CSequence sequence;
  EXPECT_FALSE(CSequence_LoadOrBuild(&sequence, "Resources", "Empty", nullptr));
  EXPECT_EQ(sequence.GetFrameCount(), 0u);
  EXPECT_FALSE(FileExists("Resources/-Empty/Properties.txt", 0));
  EXPECT_FALSE(FileExists("Cache/Resources/Empty.seq16", 0));
}

TEST_F(SequenceBuildTest, ThirtyTwoBitTargetBuildsEveryTimeAndWritesNoCache) {
  SetScreenBitDepth(32);
  WriteImages("Spin", 2);
  for (int load = 1; load <= 2; ++load) {
    CSequence sequence;
    ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr));
    EXPECT_EQ(sequence.GetFrameCount(), 2u);
    EXPECT_EQ(sequence.GetFrame(0)->GetBitDepth(), 32);
    // The count equals the number of loads so far, which shows that the second load found nothing
    // to reuse.
    EXPECT_EQ(Builds(), load);
  }
  EXPECT_FALSE(FileExists("Cache/Resources/-Spin.seq32", 0));
  EXPECT_FALSE(FileExists("Cache/Resources/Spin.Sequence", 0));
}

TEST_F(SequenceBuildTest, WithCompressionTheCacheFollowsTheStripFileAndAMissingOneChangesNothing) {
  SetFrameCompression(true);
  WriteImages("Spin", 2);
  CSequence sequence;
  ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr));
  const char* cache = "Cache/Resources/-Spin.seq16";
  const char* strip = "Cache/Resources/Spin.Sequence";
  ASSERT_TRUE(FileExists(cache, 0));
  ASSERT_TRUE(FileExists(strip, 0));
  // The equal times are the link between the two files: with compression the cache counts as
  // current while its time matches the strip's.
  EXPECT_EQ(TimeOf(cache), TimeOf(strip));
  // The frames came back from the strip at the cache's depth, coded.
  EXPECT_EQ(Widths(sequence), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(sequence.GetFrame(1)->GetBitDepth(), 16);
  EXPECT_TRUE(IsRunLengthKind(sequence.GetFrame(1)->GetFormatFlags()));

  // Without the strip file the cache is current and keeps its time.
  RemoveFile(strip, 0);
  // Taken after the strip is removed and before the load, so the last check of this part shows
  // that the load did not write the cache again.
  const uint64_t cacheTime = TimeOf(cache);
  CSequence again;
  ASSERT_TRUE(CSequence_LoadOrBuild(&again, "Resources", "Spin", nullptr));
  EXPECT_EQ(Builds(), 1);
  EXPECT_EQ(Widths(again), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(TimeOf(cache), cacheTime);

  // A strip file of another time makes it stale; the build rewrites both
  // and gives the cache the strip's time.
  WriteText(strip, "another strip");
  // Five seconds earlier than the cache. An older strip makes the cache stale just as a newer one
  // would, because the times are compared for being equal. The text in it is no strip at all, so
  // the frames have to come from the images.
  SetTime(strip, cacheTime - 50000000);
  CSequence third;
  ASSERT_TRUE(CSequence_LoadOrBuild(&third, "Resources", "Spin", nullptr));
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(TimeOf(cache), TimeOf(strip));
}

// A compiled sequence shipped with its record (as make-caches leaves it)
// is read as it is when a copy gives its files other times; a changed or
// added image, or no record, and the times decide.
TEST_F(SequenceBuildTest, ARecordKeepsAShippedCacheCurrentWhateverTheTimes) {
  SetFrameCompression(true);
  WriteImages("Spin", 2);
  // Switched on just for the load that makes the cache, and off again straight after. The switch
  // is global, and the later loads are meant to work with the record left here.
  SetCacheRecordsWritten(true);
  CSequence made;
  ASSERT_TRUE(CSequence_LoadOrBuild(&made, "Resources", "Spin", nullptr));
  SetCacheRecordsWritten(false);
  const char* cache = "Cache/Resources/-Spin.seq16";
  const std::string record = std::string(cache) + kCacheRecordExtension;
  ASSERT_TRUE(FileExists(record.c_str(), 0));
  // A copy's times: the cache older than the images, the strip file of
  // another time than the cache.
  auto scramble = [&] {
    // Read anew at each call, since rewriting the images moves it. The cache ends up six seconds
    // before the image and the strip three seconds before it, so by the times the cache is stale
    // on both counts.
    const uint64_t time = TimeOf("Resources/-Spin/Frame00.tga");
    SetTime(cache, time - 60000000);
    SetTime("Cache/Resources/Spin.Sequence", time - 30000000);
  };
  auto load = [](CSequence& sequence) { return CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr); };

  scramble();
  const std::string bytes = ReadAll(cache);
  const uint64_t time = TimeOf(cache);
  CSequence copied;
  ASSERT_TRUE(load(copied));
  EXPECT_EQ(Builds(), 1);
  EXPECT_EQ(Widths(copied), (std::vector<int32_t>{1, 2}));
  // The cache was only read: neither its bytes nor its time changed.
  EXPECT_EQ(ReadAll(cache), bytes);
  EXPECT_EQ(TimeOf(cache), time);

  // A third image: built again.
  WriteImages("Spin", 3);
  scramble();
  CSequence grown;
  ASSERT_TRUE(load(grown));
  EXPECT_EQ(Builds(), 2);
  EXPECT_EQ(Widths(grown), (std::vector<int32_t>{1, 2, 3}));

  // Recorded again, then an image's bytes change.
  SetCacheRecordsWritten(true);
  // The build count is still 2 after this load and the next, so making the record took no new
  // build, and the record then holds against the scrambled times.
  ASSERT_TRUE(load(grown));
  SetCacheRecordsWritten(false);
  scramble();
  ASSERT_TRUE(load(grown));
  EXPECT_EQ(Builds(), 2);
  CFrame wide;
  wide.Create(7, 3, 32);
  // Every byte 255 makes the image opaque, so cropping leaves it 7 wide and the new width can be
  // told from the old 2.
  std::memset(wide.GetPixels(), 255, 7 * 3 * 4);
  CTGAFileIO writer;
  ASSERT_TRUE(writer.Save(wide, "Resources/-Spin/Frame01.tga", 0));
  scramble();
  ASSERT_TRUE(load(grown));
  EXPECT_EQ(Builds(), 3);
  EXPECT_EQ(Widths(grown), (std::vector<int32_t>{1, 7, 3}));

  // Without a record the times decide.
  SetCacheRecordsWritten(true);
  // This load finds a current cache and builds nothing. The fourth build counted below therefore
  // belongs to the last load, which has only the scrambled times to go by.
  ASSERT_TRUE(load(grown));
  SetCacheRecordsWritten(false);
  RemoveFile(record.c_str(), 0);
  scramble();
  ASSERT_TRUE(load(grown));
  EXPECT_EQ(Builds(), 4);
}

TEST_F(SequenceBuildTest, WithCompressionAFolderWithoutImagesLoadsTheStripFile) {
  SetFrameCompression(true);
  WriteImages("Spin", 3);
  {
    // The block ends this sequence's life before the files are removed, so the second load starts
    // with nothing but the disk.
    CSequence built;
    ASSERT_TRUE(CSequence_LoadOrBuild(&built, "Resources", "Spin", nullptr));
  }
  // What a player's machine has: the strip file alone.
  for (int i = 0; i < 3; ++i) {
    CString image;
    image.Format("Resources/-Spin/Frame%02d.tga", i);
    RemoveFile(image.GetText(), 0);
  }
  // With the images and the compiled cache gone, the strip is the only source of frames left.
  // Without compression such a folder fails to load, as FolderWithoutImagesFailsAndTouchesNothing
  // shows.
  RemoveFile("Cache/Resources/-Spin.seq16", 0);
  CSequence sequence;
  ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr));
  EXPECT_EQ(Widths(sequence), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(FileExists("Cache/Resources/-Spin.seq16", 0)) << "the strip read writes the missing cache";
}

namespace {

// The one object that FindKnown has a file name for; set by the rebuild test.
CObject* g_Known = nullptr;
// Tells the object-file lookup where the known sequence is saved. It compares addresses only, and
// for another object returns false and leaves the name alone.
bool FindKnown(CObject* object, CString& fileName) {
  if (object != g_Known) return false;
  fileName = "Resources/-Spin/Properties.txt";
  return true;
}

}  // namespace

TEST_F(SequenceBuildTest, RebuildSavesThePropertiesAndBuildsAgain) {
  WriteImages("Spin", 5);
  // A sequence loaded outside a catalog has no file name of its own to save to; this finder
  // supplies the Properties.txt path that the rebuild writes.
  RegisterObjectFileFinder(&FindKnown);
  CSequence sequence;
  g_Known = &sequence;
  ASSERT_TRUE(CSequence_LoadOrBuild(&sequence, "Resources", "Spin", nullptr));
  ASSERT_EQ(sequence.GetFrameCount(), 5u);
  // Everything older than the cache, which is older than now: only the
  // properties the rebuild writes make it stale.
  const uint64_t now = TimeOf("Cache/Resources/Spin.seq16");
  for (int i = 0; i < 5; ++i) {
    CString image;
    image.Format("Resources/-Spin/Frame%02d.tga", i);
    SetTime(image.GetText(), now - 200000000);
  }
  SetTime("Resources/-Spin/Properties.txt", now - 200000000);
  SetTime("Cache/Resources/Spin.seq16", now - 100000000);
  ASSERT_FALSE(IsSequenceCacheStale("Resources", "Spin", nullptr));

  // The setter does all the work: it saves the new value to Properties.txt and builds the frames
  // again in the same object. Of the five images, indices 0, 2 and 4 remain, with widths 1, 3 and
  // 5.
  sequence.SetUseEvery(2);
  EXPECT_EQ(Widths(sequence), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_NE(ReadAll("Resources/-Spin/Properties.txt").find("Use Every=2"), std::string::npos);
  EXPECT_EQ(Builds(), 2);
  // The finder stays registered after the test, and the sequence is a local about to be destroyed.
  // Without this, a later object at the same address would be taken for it.
  g_Known = nullptr;
}

TEST_F(SequenceBuildTest, CatalogLoadsItsItemsThroughTheRoute) {
  WriteImages("Spin", 2);
  CSequenceCatalog& catalog = GetSequenceList();
  // The catalog is global, so each catalog test sets it up again for its own temporary folder. The
  // item's frames are then loaded when GetItem asks for it.
  catalog.Setup("Sequences", "Resources", 0);
  ASSERT_EQ(catalog.GetCount(), 1u);
  const CSequence* sequence = catalog.GetItem(0);
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->GetFrameCount(), 2u);
}

TEST_F(SequenceBuildTest, CatalogNamesNestedFoldersWithoutTheirHyphen) {
  WriteImages("Spin", 1);
  CreateFolder("Resources/Explosions/-Big", 0);
  CFrame image;
  image.Create(3, 2, 32);
  std::memset(image.GetPixels(), 0xFF, 3 * 2 * 4);
  CTGAFileIO writer;
  ASSERT_TRUE(writer.Save(image, "Resources/Explosions/-Big/A.tga", 0));
  CSequenceCatalog& catalog = GetSequenceList();
  catalog.Setup("Sequences", "Resources", 0);
  ASSERT_EQ(catalog.GetCount(), 2u);
  // Items are found by their path below the catalog's folder, with the hyphen of the last part
  // taken off.
  const int32_t big = catalog.VirtualArray_Find("Explosions/Big");
  ASSERT_GE(big, 0);
  const CSequence* sequence = catalog.GetItem(static_cast<uint32_t>(big));
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->GetFrameCount(), 1u);
  EXPECT_TRUE(FileExists("Resources/Explosions/-Big/Properties.txt", 0));
  // The source folder keeps its hyphen, but the compiled file has none, as for any uncompressed
  // 16-bit cache.
  EXPECT_TRUE(FileExists("Cache/Resources/Explosions/Big.seq16", 0));
  // The item's file, which saving and the export go by.
  CString fileName;
  // The lookup takes a non-const object, while the catalog hands out const ones.
  ASSERT_TRUE(FindObjectFileName(const_cast<CSequence*>(sequence), fileName));
  EXPECT_STREQ(fileName.GetText(), "Resources/Explosions/-Big/Properties.txt");
}

TEST_F(SequenceBuildTest, CatalogNewItemIsSavedInItsOwnFolder) {
  WriteImages("Spin", 1);
  CSequenceCatalog& catalog = GetSequenceList();
  catalog.Setup("Sequences", "Resources", 0);
  // The hyphen goes before the last part only, so "Sparks/Fizz" is saved below "Sparks/-Fizz". The
  // file is there as soon as the item is added, without a separate save.
  const int32_t index = catalog.AddNewItem(CString("Sparks/Fizz"));
  ASSERT_GE(index, 0);
  const std::string text = ReadAll("Resources/Sparks/-Fizz/Properties.txt");
  EXPECT_EQ(text.rfind("CSequence", 0), 0u) << text;
  EXPECT_NE(text.find("Use Every=1"), std::string::npos) << text;
  // Held in a unique_ptr so that an object returned against expectation is still freed when the
  // check fails.
  std::unique_ptr<CNewAssetFileInfo> info(catalog.MakeNewAssetFileInfo());
  EXPECT_EQ(info, nullptr) << "no new-file entry for the editor's menus";
}

TEST_F(SequenceBuildTest, CatalogKeepsAnItemThatCannotBuildWithoutFrames) {
  CreateFolder("Resources/-Empty", 0);
  CSequenceCatalog& catalog = GetSequenceList();
  catalog.Setup("Sequences", "Resources", 0);
  ASSERT_EQ(catalog.GetCount(), 1u);
  const CSequence* sequence = catalog.GetItem(0);
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->GetFrameCount(), 0u);
  // The second use returns the same empty sequence. The one message counted below comes from the
  // first attempt, as it is printed even when the folder turns out to have no images.
  EXPECT_EQ(catalog.GetItem(0), sequence);
  EXPECT_EQ(Builds(), 1) << "not built again on the next use";
}

TEST_F(SequenceBuildTest, CatalogChainIsTheDefaultSequenceChainForTheScreenDepth) {
  WriteImages("Spin", 1);
  WriteText("Resources/-Spin/Properties.txt",
            "CSequence\r\n{\r\n\tCrop Clor 0=0\r\n}\r\n");
  CSequenceCatalog& catalog = GetSequenceList();
  catalog.Setup("Sequences", "Resources", 0);
  ASSERT_NE(catalog.GetItem(0), nullptr);
  // The item's options (dither, centre, no crop) edited its own copy only.
  const FrameFilter* chain = catalog.GetLoadingChain();
  // Code 2, the crop filter, is missing because a sequence's own options add it, not the catalog's
  // chain. The same goes for dithering, checked below: the item has it on, so a dithered node here
  // would mean that the item had edited the shared chain.
  EXPECT_EQ(Codes(chain), (std::vector<int32_t>{3, 6, 7, 8, 11}));
  const auto* depth = dynamic_cast<const BitDepthFrameFilter*>(FindFrameFilter(chain, kFilterBitDepth));
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetDepth(), 16);
  EXPECT_FALSE(depth->IsDithered());
  EXPECT_EQ(catalog.GetLoadingChain(), chain) << "kept while the depth stays";

  SetScreenBitDepth(24);
  // Fetched again because a change of depth makes the catalog build its chain anew; pointers from
  // before the change must not be used after it.
  depth = dynamic_cast<const BitDepthFrameFilter*>(FindFrameFilter(catalog.GetLoadingChain(), kFilterBitDepth));
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetDepth(), 24);
}

TEST_F(SequenceBuildTest, OneItemsOptionsDoNotReachTheNextItemsChain) {
  // Two sequences of one 6 x 4 image whose visible pixels are the middle
  // 2 x 2; the first keeps its transparent border.
  for (const char* name : {"A", "B"}) {
    CFrame image;
    image.Create(6, 4, 32);
    // All zero bytes make the whole image transparent; the loop below then makes four pixels
    // opaque white. Pixel (2, 1), for example, starts at byte (1 * 6 + 2) * 4 = 32.
    std::memset(image.GetPixels(), 0, 6 * 4 * 4);
    for (int y = 1; y <= 2; ++y)
      for (int x = 2; x <= 3; ++x) std::memset(image.GetPixels() + (y * 6 + x) * 4, 0xFF, 4);
    CString folder, path;
    folder.Format("Resources/-%s", name);
    path.Format("%s/Frame.tga", folder.GetText());
    CreateFolder(folder.GetText(), 0);
    CTGAFileIO writer;
    ASSERT_TRUE(writer.Save(image, path.GetText(), 0));
  }
  WriteText("Resources/-A/Properties.txt", "CSequence\r\n{\r\n\tCrop Clor 0=0\r\n}\r\n");
  CSequenceCatalog& catalog = GetSequenceList();
  catalog.Setup("Sequences", "Resources", 0);
  ASSERT_EQ(catalog.GetCount(), 2u);
  // The order matters: A, with cropping off, is loaded first, so if its options stayed in the
  // shared chain, B would come out uncropped.
  const CSequence* a = catalog.GetItem(static_cast<uint32_t>(catalog.VirtualArray_Find("A")));
  const CSequence* b = catalog.GetItem(static_cast<uint32_t>(catalog.VirtualArray_Find("B")));
  ASSERT_TRUE(a && b && a->GetFrame(0) && b->GetFrame(0));
  // A keeps its full width of 6, while B, on default options, is cut to its visible 2 x 2 middle.
  EXPECT_EQ(a->GetFrame(0)->GetWidth(), 6);
  EXPECT_EQ(b->GetFrame(0)->GetWidth(), 2);
  EXPECT_EQ(b->GetFrame(0)->GetHeight(), 2);
}
