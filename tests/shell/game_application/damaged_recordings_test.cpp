// Damaged recordings played by their keys on the real game folder: "@" with
// a damaged "Demo.Demo", "#" with a commercial whose file does not read or
// whose clip is damaged. Each is named in a box in front of the main menu
// (the file and what did not read), the file is kept as it was, and the
// game goes on.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/files/file_flags.h"
#include "foundation/files/file_hook.h"
#include "shell/demo_recorder.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/controls/text_controls/static_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/root_window/screen_window.h"

namespace gameapp {
namespace {

constexpr char kClip[] = "Data/Resources/Clips/Zz Damaged.Demo";
constexpr char kCommercial[] = "Data/Resources/Zz Damaged.Commercial";
constexpr char kGoodCommercial[] =
    "CCommercial\r\n{\r\n\tDemo Clips=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tDemo Clip=Clips/Zz "
    "Damaged.Demo\r\n\t}\r\n}"
    "\r\n";

// A recording spoiled one way.
struct Damage {
  const char* name;
  std::function<std::string(const std::string&)> spoil;
};

std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const size_t at = bytes.find(from);
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// Bytes of no recording, the same on every run.
std::string Garbage() {
  std::string bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 600; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += static_cast<char>(x >> 24);
  }
  return bytes;
}

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> s_Damages = {
      {"cut short", [](const std::string& b) { return b.substr(0, b.size() / 2 + 1); }},
      {"a message it does not know",
       [](const std::string& b) { return Replaced(b, "!EndOfFrameBlockReader", "!EndOfFrameBlockReadeX"); }},
      {"an item it does not know",
       [](const std::string& b) { return Replaced(b, "Default Player Ship", "Default Player Shiq"); }},
      {"garbage", [](const std::string&) { return Garbage(); }},
  };
  return s_Damages;
}

class DamagedRecordingTest : public GameApplicationTest {
 protected:
  // The last commercial of the catalog names one clip, which must be in
  // the clip list when the game starts.
  void SetUp() override {
    m_DelayStart = true;
    GameApplicationTest::SetUp();
    if (HasFatalFailure()) return;
    m_Game.WriteFile(kClip, "placeholder");
    m_Game.WriteFile(kCommercial, kGoodCommercial);
    Start();
  }

  // A recording of a few frames of a game, as "!" makes it; back in the
  // main menu afterwards.
  std::string Record() {
    m_App->StartNewGame(1, 0);
    EXPECT_TRUE(StepUntilBallOnShip());
    DrawFrame();
    Key('!');
    for (int i = 0; i < 30; ++i) {
      Step();
      DrawFrame();
    }
    Key('!');
    m_App->GoToMainMenu();
    return m_Game.ReadFile("Demo.Demo");
  }

  CScreenWindow* Root() const { return m_App->GetScreenWindow(); }

  // After a key that plays: frames until the playback ends. The game is
  // back in the main menu with a box in front naming `file`; the box's
  // text, and the box is closed.
  std::string ExpectNamedInFrontOfTheMenu(const std::string& file) {
    for (int i = 0; i < 200 && CDemoRecorder::GetInstance().GetState() == CDemoRecorder::kPlaying; ++i) {
      Step();
      DrawFrame();
    }
    EXPECT_NE(CDemoRecorder::GetInstance().GetState(), CDemoRecorder::kPlaying);
    EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
    auto* box = dynamic_cast<CJMessageBox*>(Root()->GetFirstChild());
    if (!box) {
      ADD_FAILURE() << "no box in front of the menu";
      return "";
    }
    EXPECT_STREQ(box->GetText(), "Recording Not Played");
    std::string text = box->GetLabel()->GetText();
    std::replace(text.begin(), text.end(), '\n', ' ');
    EXPECT_NE(text.find(file + ": "), std::string::npos) << text;
    box->Close();
    Step(5);
    DrawFrame();
    EXPECT_EQ(Root()->GetFirstChild(), nullptr);
    EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
    return text;
  }
};

}  // namespace

TEST_F(DamagedRecordingTest, ADamagedDemoIsNamedAndTheGameGoesOn) {
  const std::string recording = Record();
  ASSERT_GT(recording.size(), 100u);
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    const std::string bytes = damage.spoil(recording);
    ASSERT_TRUE(bytes != recording) << "the recording holds what the damage spoils";
    m_Game.WriteFile("Demo.Demo", bytes);
    testing::internal::CaptureStderr();
    Key('@');
    ExpectNamedInFrontOfTheMenu("Demo.Demo");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Demo.Demo: "), std::string::npos) << told;
    EXPECT_TRUE(m_Game.ReadFile("Demo.Demo") == bytes) << "kept as it was";
  }
  // The whole recording still plays to its end, and says nothing.
  m_Game.WriteFile("Demo.Demo", recording);
  Key('@');
  ASSERT_EQ(CDemoRecorder::GetInstance().GetState(), CDemoRecorder::kPlaying);
  for (int i = 0; i < 200 && CDemoRecorder::GetInstance().GetState() == CDemoRecorder::kPlaying; ++i) {
    Step();
    DrawFrame();
  }
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);
}

TEST_F(DamagedRecordingTest, ADamagedCommercialIsNamedAndTheGameGoesOn) {
  const std::string recording = Record();
  // The commercial's own file first: it is never loaded while it does not
  // read, and then plays once mended.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"a block that does not close", "CCommercial\r\n{\r\n\tDemo Clips=Array\r\n\t{\r\n\t\tItem Count=1\r\n"},
      {"a clip the game does not have", Replaced(kGoodCommercial, "Zz Damaged", "Zz Missing")},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    m_Game.WriteFile(kCommercial, text);
    Key('#');
    ExpectNamedInFrontOfTheMenu("Zz Damaged.Commercial");
    EXPECT_EQ(m_Game.ReadFile(kCommercial), text);
  }
  m_Game.WriteFile(kCommercial, kGoodCommercial);
  for (const Damage& damage : Damages()) {
    SCOPED_TRACE(damage.name);
    const std::string bytes = damage.spoil(recording);
    ASSERT_TRUE(bytes != recording) << "the recording holds what the damage spoils";
    m_Game.WriteFile(kClip, bytes);
    Key('#');
    ExpectNamedInFrontOfTheMenu("Zz Damaged.Demo");
    EXPECT_TRUE(m_Game.ReadFile(kClip) == bytes) << "kept as it was";
  }
}

// The commercial's file is read once when "#" plays it: the commercial is
// made from the bytes the gate read, with no look at the file first and a
// load after, between which it could change.
TEST_F(DamagedRecordingTest, ACommercialIsReadOnceWhenPlayed) {
  static int s_Reads = 0;
  s_Reads = 0;
  // The opens that read the disk (a read into memory opens the file
  // beneath it so).
  SetRequestedFileHook([](const char* name, uint32_t flags) {
    if ((flags & (FILE_WRITE | FILE_CREATE | FILE_IN_MEMORY)) == 0 &&
        std::string(name).find("Zz Damaged.Commercial") != std::string::npos)
      ++s_Reads;
  });
  Key('#');
  SetRequestedFileHook(nullptr);
  EXPECT_EQ(s_Reads, 1);
  // The placeholder clip does not play: it is named.
  ExpectNamedInFrontOfTheMenu("Zz Damaged.Demo");
}

}  // namespace gameapp
