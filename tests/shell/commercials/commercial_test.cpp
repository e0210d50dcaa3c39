// Commercials: the demo clip list and how a commercial names its clips,
// commercial files read and written back, the clips played as one demo in
// their listed order, the refusals, and the caption clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "blit/blit_types.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/listings/folder_file_list.h"
#include "foundation/messages/callback.h"
#include "graphics/blit_types/blit_type_list.h"
#include "graphics/frame/frame.h"
#include "graphics/overlays/screen_message.h"
#include "platform/host/process.h"
#include "shell/commercials/commercial.h"
#include "shell/demo_recorder.h"
#include "shell/shell_catalogs.h"
#include "tests/game/block_font.h"
#include "tests/shell/shell_engine.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The count is kept through a pointer to the caller's int, so a test can read it whatever becomes
// of the callback object. The int has to stay alive for as long as the callback can still be
// invoked.
class CCountCalls : public CCallback {
 public:
  explicit CCountCalls(int* count) : m_Count(count) {}
  void Invoke() override { ++*m_Count; }

 private:
  int* m_Count;
};

// Copies the names in list order, so comparing the result with an expected vector checks the order
// as well as the contents.
std::vector<std::string> ClipNames() {
  std::vector<std::string> names;
  CFolderFileList& clips = GetDemoClipList();
  for (uint32_t i = 0; i < clips.GetCount(); ++i) names.push_back(clips.GetName(i));
  return names;
}

// A game folder entered as the current folder; the commercial catalog and
// the recorder are put back afterwards.
class CommercialTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::SetUpShellEngine();
    // Both folders are saved before the first change. If entering the new folder fails, the test
    // body is skipped but TearDown still runs and needs these values.
    m_SavedFolder = platform::CurrentFolder();
    m_SavedBase = GetBaseFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(m_Game.path()));
    // Puts a file under Data/Resources from the start, also for tests that write no clip of their
    // own.
    m_Game.WriteFile("Data/Resources/Readme.txt", "");
  }
  void TearDown() override {
    CDemoRecorder& recorder = CDemoRecorder::GetInstance();
    // The callback goes first. The int it counts into was a local of the test body that has
    // already ended, so stopping the recorder below must not be able to reach it.
    recorder.SetEndCallback(nullptr);
    if (recorder.GetState() == CDemoRecorder::kPlaying) recorder.StopPlaying();
    if (recorder.GetState() == CDemoRecorder::kRecording) recorder.StopRecording();
    GetCommercialList().Setup(nullptr, "Resources", 0);
    GetCommercialList().DeleteAllItems();
    UnmountZipArchives();
    SetBaseFolder(m_SavedBase.GetText());
    // Leaves the temporary folder before m_Game is destroyed along with the fixture.
    platform::SetCurrentFolder(m_SavedFolder);
  }

  // Call this after the test has written its clips. Mounting comes first, and it makes Data the
  // root of names: the file Data/Resources/Top.Demo is then found as Resources/Top.Demo.
  void Load() {
    MountZipArchives("Data");
    LoadCommercials(GetCommercialList());
  }
  // A clip of `frames` empty frame blocks, as the recorder saves it.
  std::string Clip(const std::string& name, int frames) {
    CDemoRecorder& recorder = CDemoRecorder::GetInstance();
    recorder.StartRecording();
    for (int i = 0; i < frames; ++i) recorder.EndFrame();
    recorder.StopRecording();
    const CMessageStream& stream = recorder.GetStream();
    // The bytes are copied out because the recorder is shared and the next recording or playback
    // uses the same stream. Tests compare these copies with what PlayClips builds.
    std::string bytes(reinterpret_cast<const char*>(stream.GetData()), stream.GetLength());
    m_Game.WriteFile("Data/Resources/" + name, bytes);
    return bytes;
  }
  // The index is a position in the clip list, which is what m_DemoClipArray stores, so it is
  // meaningful only after Load.
  int32_t ClipIndex(const char* name) { return GetDemoClipList().VirtualArray_Find(name); }

  testsupport::TempDir m_Game;
  std::string m_SavedFolder;
  CString m_SavedBase;
};

TEST_F(CommercialTest, TheClipListHoldsEveryDemoUnderResourcesNamedByItsPathBelowIt) {
  m_Game.WriteFile("Data/Resources/Top.Demo", "x");
  m_Game.WriteFile("Data/Resources/Commercials/Clip 1.Demo", "x");
  m_Game.WriteFile("Data/Resources/Commercials/Clip 1.txt", "x");
  m_Game.WriteFile("Data/Resources/-Drafts/Old.Demo", "x");  // a "-" folder is skipped
  m_Game.WriteFile("Data/Other/Elsewhere.Demo", "x");
  Load();
  EXPECT_EQ(ClipNames(), (std::vector<std::string>{"Top.Demo", "Commercials/Clip 1.Demo"}));
  EXPECT_STREQ(GetDemoClipList().GetPath(1).GetText(), "Resources/Commercials/Clip 1.Demo");
  EXPECT_EQ(ClipIndex("commercials/clip 1.demo"), 1) << "letter case ignored";
}

// Builds a commercial in memory, writes it as text, reads that text back through the catalog and
// writes it again. Comparing the two texts catches a field that is lost or changed on the way,
// including fields not checked one by one.
TEST_F(CommercialTest, ACommercialFileReadsAndWritesBackByteIdentical) {
  Clip("Commercials/Intro.Demo", 1);
  Clip("Commercials/Play.Demo", 1);
  Load();

  CCommercial made;
  made.ResetToDefaults();
  CArrayProperty* clips = static_cast<CArrayProperty*>(CCommercial::SGetClassInfo()->FindProperty("Demo Clips"));
  ASSERT_NE(clips, nullptr);
  // The array is sized through its property, with the commercial as the owning object, before its
  // elements can be assigned.
  clips->SetCount(&made, 2, -1);
  // Play is listed first although Intro was recorded first, so the check of element 0 after
  // reading shows that the commercial's own order was kept.
  made.m_DemoClipArray[0] = ClipIndex("Commercials/Play.Demo");
  made.m_DemoClipArray[1] = ClipIndex("Commercials/Intro.Demo");
  CArrayProperty* lines = static_cast<CArrayProperty*>(CCommercial::SGetClassInfo()->FindProperty("Lines"));
  ASSERT_NE(lines, nullptr);
  lines->SetCount(&made, 2, -1);
  // The elements are pointers, so each needs a CCommercialLine of its own before its fields can be
  // reached.
  for (uint32_t i = 0; i < 2; ++i) made.m_LineArray[i].Reset(new CCommercialLine);
  // This line keeps all defaults except its text. The values expected after reading, centred with
  // delay 2.0 and duration 4.0, are therefore the defaults.
  made.m_LineArray[0]->ResetToDefaults();
  made.m_LineArray[0]->m_Text.source = CString("Break every brick");
  made.m_LineArray[1]->ResetToDefaults();
  made.m_LineArray[1]->m_Text.source = CString("Now in stores");
  made.m_LineArray[1]->m_YPosition = 30;
  made.m_LineArray[1]->m_Delay = 0.5f;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> written = made.WriteTextToMemory(&size);
  const std::string text(reinterpret_cast<const char*>(written.get()), size);
  // The clips by their names in the clip list; a centred line says so.
  EXPECT_NE(text.find("Demo Clip=Commercials/Play.Demo"), std::string::npos) << text;
  EXPECT_NE(text.find("Y Position=Center"), std::string::npos) << text;
  EXPECT_NE(text.find("Y Position=30"), std::string::npos) << text;

  m_Game.WriteFile("Data/Resources/Show.Commercial", text);
  // Show.Commercial was written after Load had set up the catalog. Setting it up again makes the
  // lookup below search with the new file in place.
  GetCommercialList().Setup("Commercial", "Resources", 0);
  CCommercial* read = GetCommercialList().GetItem(GetCommercialList().VirtualArray_Find("Show"));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->m_DemoClipArray.GetCount(), 2u);
  EXPECT_EQ(read->m_DemoClipArray[0], ClipIndex("Commercials/Play.Demo"));
  ASSERT_EQ(read->m_LineArray.GetCount(), 2u);
  EXPECT_EQ(read->m_LineArray[0]->m_YPosition, CCommercialLine::kCentered);
  EXPECT_EQ(read->m_LineArray[0]->m_Delay, 2.0f);
  EXPECT_EQ(read->m_LineArray[0]->m_Duration, 4.0f);
  EXPECT_EQ(read->m_LineArray[1]->m_YPosition, 30);
  EXPECT_EQ(read->m_LineArray[1]->m_Delay, 0.5f);
  // Only the source text was set before writing; reading the file fills in the translation too.
  EXPECT_STREQ(read->m_LineArray[1]->m_Text.translation.GetText(), "Now in stores");
  std::unique_ptr<uint8_t[]> again = read->WriteTextToMemory(&size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.get()), size), text);
}

// A commercial comes from outside the package: one naming a clip the list
// does not hold gives no item and is named, with the reader's report (the
// clip) on the error output, instead of ending the game.
TEST_F(CommercialTest, AClipTheListDoesNotHoldIsReportedWithTheCommercialFile) {
  // One real clip is present, so the failure comes from the missing name and not from an empty
  // clip list.
  Clip("Commercials/Intro.Demo", 1);
  const std::string text =
      "CCommercial\r\n{\r\n\tDemo Clips=Array\r\n\t{\r\n\t\tDemo Clip=Commercials/Gone.Demo\r\n\t}\r\n}\r\n";
  m_Game.WriteFile("Data/Resources/Broken.Commercial", text);
  Load();
  CCommercial* item = nullptr;
  testing::internal::CaptureStderr();
  // The item is read inside the capture, so a fatal exit would show up in the report and not end
  // the test program.
  const testsupport::FatalReport report = testsupport::CaptureFatal(
      [&] { item = GetCommercialList().GetItem(GetCommercialList().VirtualArray_Find("Broken")); });
  const std::string told = testing::internal::GetCapturedStderr();
  // Checked before the item, because item would also still be null if the load had exited halfway.
  EXPECT_FALSE(report.exited) << report.text;
  EXPECT_EQ(item, nullptr);
  const std::string problem = GetCommercialList().TakeLoadProblem().GetText();
  EXPECT_NE(problem.find("Broken.Commercial: "), std::string::npos) << problem;
  EXPECT_NE(told.find("Gone.Demo"), std::string::npos) << told;
  EXPECT_NE(told.find("Broken.Commercial"), std::string::npos) << told;
  // The refused file must stay on disk exactly as it was written.
  EXPECT_EQ(m_Game.ReadFile("Data/Resources/Broken.Commercial"), text);
}

// The clips have 1, 2 and 3 frames, so their recordings differ in length and a wrong order shows
// up in the joined stream.
TEST_F(CommercialTest, ClipsPlayInTheirListedOrderAsOneDemoEndingOnce) {
  const std::string one = Clip("Commercials/One.Demo", 1);
  const std::string two = Clip("Commercials/Two.Demo", 2);
  const std::string three = Clip("Commercials/Three.Demo", 3);
  Load();
  CCommercial show;
  CArrayProperty* clips = static_cast<CArrayProperty*>(CCommercial::SGetClassInfo()->FindProperty("Demo Clips"));
  clips->SetCount(&show, 3, -1);
  show.m_DemoClipArray[0] = ClipIndex("Commercials/Two.Demo");
  show.m_DemoClipArray[1] = ClipIndex("Commercials/Three.Demo");
  show.m_DemoClipArray[2] = ClipIndex("Commercials/One.Demo");

  CFrame frame;
  frame.Create(16, 16, 16);
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  int ended = 0;
  recorder.SetEndCallback(new CCountCalls(&ended));
  show.Tick(5.0f);  // PlayClips starts the caption clock again
  ASSERT_TRUE(show.PlayClips(&frame));
  EXPECT_EQ(show.GetElapsedTime(), 0.0f);
  EXPECT_EQ(recorder.GetState(), CDemoRecorder::kPlaying);
  // The first clip whole, the others without their handler count.
  const std::string expected = two + three.substr(4) + one.substr(4);
  const CMessageStream& stream = recorder.GetStream();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetLength()), expected);

  int frames = 0;
  // The limit of 100 ends the loop if playback never finishes. The sixth PlayFrame must itself
  // leave the playing state; noticing the end one call later would give 7.
  while (recorder.GetState() == CDemoRecorder::kPlaying && frames < 100) {
    recorder.PlayFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 6) << "2 + 3 + 1 frames without a gap";
  EXPECT_EQ(ended, 1);
}

TEST_F(CommercialTest, NoClipsOrAnUnopenableFirstClipStartNothing) {
  Clip("Commercials/First.Demo", 1);
  Clip("Commercials/Second.Demo", 2);
  Load();
  CDemoRecorder& recorder = CDemoRecorder::GetInstance();
  int ended = 0;
  recorder.SetEndCallback(new CCountCalls(&ended));
  CFrame frame;
  frame.Create(16, 16, 16);

  CCommercial empty;
  EXPECT_FALSE(empty.PlayClips(&frame));
  EXPECT_EQ(recorder.GetState(), CDemoRecorder::kIdle);

  CCommercial show;
  CArrayProperty* clips = static_cast<CArrayProperty*>(CCommercial::SGetClassInfo()->FindProperty("Demo Clips"));
  clips->SetCount(&show, 2, -1);
  show.m_DemoClipArray[0] = ClipIndex("Commercials/First.Demo");
  // The second clip stays playable throughout, so the refusals below show that a bad first clip
  // stops the whole show and is not skipped.
  show.m_DemoClipArray[1] = ClipIndex("Commercials/Second.Demo");
  // The list still names the first clip, but its file is gone.
  std::remove((m_Game / "Data/Resources/Commercials/First.Demo").c_str());
  // The stream may still hold earlier data, so its length is compared with the value before the
  // call and not with zero.
  const uint32_t lengthBefore = recorder.GetStream().GetLength();
  EXPECT_FALSE(show.PlayClips(&frame));
  EXPECT_EQ(recorder.GetState(), CDemoRecorder::kIdle);
  EXPECT_EQ(recorder.GetStream().GetLength(), lengthBefore) << "nothing appended to the idle stream";
  // A frame played while idle must not count as the end of a demo.
  recorder.PlayFrame();
  EXPECT_EQ(ended, 0);

  // A clip index the list does not hold (a clip gone since the file was
  // read) does not open either.
  show.m_DemoClipArray[0] = 99;
  EXPECT_FALSE(show.PlayClips(&frame));
  EXPECT_EQ(ended, 0);
}

// The screen message over a 200 x 100 area in a block font.
class CaptionTest : public CommercialTest {
 protected:
  void SetUp() override {
    // The base SetUp brings up the shell engine, so it runs before the font and the message are
    // configured.
    CommercialTest::SetUp();
    m_Font.SetBlitTypeIndex(kBlitTypeTransparentMask);
    m_Message.SetFont(&m_Font);
    m_Message.SetArea(Rect{0, 0, 200, 100});
  }
  void AddLine(CCommercial& show, const char* text, float delay, int32_t y) {
    CArrayProperty* lines = static_cast<CArrayProperty*>(CCommercial::SGetClassInfo()->FindProperty("Lines"));
    // The old count is also the index of the new last slot, so it is read before the array grows.
    const uint32_t n = show.m_LineArray.GetCount();
    lines->SetCount(&show, n + 1, -1);
    auto* line = new CCommercialLine;
    line->ResetToDefaults();
    // The translation is set directly because it is the text that Tick puts on the message. The
    // duration keeps its default of 4.0.
    line->m_Text.translation = CString(text);
    line->m_Delay = delay;
    line->m_YPosition = y;
    show.m_LineArray[n].Reset(line);
  }
  // The tick (from 1) at which each line came up, by its text.
  std::vector<std::pair<int, std::string>> Run(CCommercial& show, int ticks) {
    std::vector<std::pair<int, std::string>> shown;
    // Starts from the text already on the message, so only a change counts. A line repeating the
    // current text goes unseen, and of several lines in one tick only the last is recorded.
    std::string last = m_Message.GetText().GetText();
    for (int tick = 1; tick <= ticks; ++tick) {
      show.Tick(1.0f / 60.0f, m_Message);
      const std::string now = m_Message.GetText().GetText();
      if (now != last) {
        shown.emplace_back(tick, now);
        m_Centres.push_back((m_Message.GetTextBox().top + m_Message.GetTextBox().bottom) / 2);
      }
      last = now;
    }
    return shown;
  }

  // The message is given a pointer to this font, so the font is declared first and destroyed last.
  messagetest::CBlockFont m_Font{255, 255, 255, 6.0f};
  ScreenMessage m_Message;
  std::vector<int32_t> m_Centres;
};

TEST_F(CaptionTest, LinesComeAtTheirCumulativeDelaysAndWhereTheySay) {
  CCommercial show;
  AddLine(show, "one", 2.0f, CCommercialLine::kCentered);
  AddLine(show, "two", 2.0f, 30);
  AddLine(show, "three", 3.0f, 70);
  const auto shown = Run(show, 9 * 60);
  ASSERT_EQ(shown.size(), 3u);
  // Each delay counts from the line before: 2, then 2 + 2 = 4, then 4 + 3 = 7 seconds, at 60 ticks
  // a second. One tick of tolerance allows for rounding when 1/60 is added up in floats.
  const int at[] = {2 * 60, 4 * 60, 7 * 60};
  const char* texts[] = {"one", "two", "three"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(shown[i].first, at[i], 1) << texts[i];
    EXPECT_EQ(shown[i].second, texts[i]);
  }
  // Centred in the 100-pixel area, then centred on 30 and 70 below its top.
  ASSERT_EQ(m_Centres.size(), 3u);
  EXPECT_NEAR(m_Centres[0], 50, 1);
  EXPECT_NEAR(m_Centres[1], 30, 1);
  EXPECT_NEAR(m_Centres[2], 70, 1);
  // About two seconds of ticks follow the third line, yet the full 4.0 remains: Tick sets the
  // message's time but does not run it down.
  EXPECT_EQ(m_Message.GetTimeLeft(), 4.0f) << "the line's duration";
}

TEST_F(CaptionTest, ALineWithoutDelayComesAtTheFirstTick) {
  CCommercial show;
  AddLine(show, "now", 0.0f, CCommercialLine::kCentered);
  AddLine(show, "soon", 0.0f, CCommercialLine::kCentered);  // the same moment: the later line wins
  const auto shown = Run(show, 60);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::make_pair(1, std::string("soon")));
  // The clock runs on; PlayClips restarts it, and the lines come again.
  CFrame frame;
  frame.Create(8, 8, 16);
  // PlayClips returns false because this show has no clips, but it sets the caption clock back to
  // zero all the same.
  EXPECT_FALSE(show.PlayClips(&frame));
  EXPECT_EQ(show.GetElapsedTime(), 0.0f);
  // Replaces the "soon" left by the first run. Without a different text here, Run would see no
  // change and return nothing.
  m_Message.Show(CString("other"), 1.0f, -1);
  const auto again = Run(show, 1);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].second, "soon");
}

}  // namespace
