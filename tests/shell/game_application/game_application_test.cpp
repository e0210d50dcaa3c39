// The game application's states, its update and draw orders, the dirty
// rectangle of the static background, the version line, the round title and
// the music, on the real game folder.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application/game_base.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "app/sound/streaming/music_player.h"
#include "bricks/rounds/brick_layout.h"
#include "bricks/rounds/round_content.h"
#include "foundation/files/file.h"
#include "foundation/files/file_flags.h"
#include "foundation/files/read_ahead.h"
#include "foundation/files/streams/file_stream.h"
#include "foundation/messages/engine_messages.h"
#include "foundation/messages/message.h"
#include "foundation/system/profiler.h"
#include "foundation/system/settings.h"
#include "game/glimmerbox_display.h"
#include "game/playfield/playfield.h"
#include "graphics/colour/color.h"
#include "graphics/fonts/font.h"
#include "graphics/graphics_catalogs.h"
#include "shell/music/music_mixer.h"
#include "shell/scoreboard/ui_layout.h"
#include "shell/settings/ini_section.h"
#include "tests/shell/game_application/application_fixture.h"
#include "ui/root_window/screen_window.h"
#include "ui/window/window.h"

namespace gameapp {
namespace {

using Steps = std::vector<std::string>;

// Takes the head by value and appends to that copy, so shared lists such as kCommonUpdate stay
// unchanged when calls are nested to build common steps, state steps and end steps.
Steps Concat(Steps head, const Steps& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The steps an Update begins with in each state traced below, in the order they run. The texts
// must match what GetStepName returns, because the traces are compared as strings.
const Steps kCommonUpdate = {"begin update timing",   "deferred calls", "cursor animation",  "controllers",
                             "advertisement channel", "screen message", "scoreboard display"};
// The steps that close an Update, after those of the state. In the between state they follow
// kCommonUpdate directly.
const Steps kUpdateEnd = {"statistics save", "music mixer", "base update"};

// The bytes of a rectangle of a frame, row by row.
std::string RegionBytes(CFrame& frame, const Rect& rect) {
  // Whole bytes per pixel. The rectangle is not clipped here, so it must lie inside the frame; its
  // right and bottom edges are exclusive.
  const int32_t bytes = frame.GetBitDepth() / 8;
  std::string out;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    // Row offsets count pixels, not bytes, so the left edge is added before the sum is multiplied
    // by the bytes per pixel.
    const uint8_t* row = frame.GetPixels() + (frame.GetRowOffsets()[y] + rect.left) * bytes;
    out.append(reinterpret_cast<const char*>(row), static_cast<size_t>((rect.right - rect.left) * bytes));
  }
  return out;
}

// The smallest rectangle holding every pixel where two frames of one size
// and depth differ; all zero when they are equal.
Rect DifferenceBounds(CFrame& a, CFrame& b) {
  // Size and depth are taken from the first frame alone, so a smaller second frame would be read
  // past its end. Each frame's rows are found through its own offsets.
  const int32_t bytes = a.GetBitDepth() / 8;
  Rect bounds{0, 0, 0, 0};
  bool any = false;
  for (int32_t y = 0; y < a.GetHeight(); ++y) {
    const uint8_t* rowA = a.GetPixels() + a.GetRowOffsets()[y] * bytes;
    const uint8_t* rowB = b.GetPixels() + b.GetRowOffsets()[y] * bytes;
    for (int32_t x = 0; x < a.GetWidth(); ++x) {
      if (std::memcmp(rowA + x * bytes, rowB + x * bytes, static_cast<size_t>(bytes)) == 0) continue;
      // The first differing pixel seeds the rectangle; starting from zeros, the minimums below
      // would leave left and top at 0. Differences at (7,3) and then (4,5) give {7,3,8,4} and then
      // {4,3,8,6}.
      if (!any) bounds = Rect{x, y, x + 1, y + 1};
      any = true;
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x + 1);
      bounds.bottom = std::max(bounds.bottom, y + 1);
    }
  }
  return bounds;
}

// Makes a separate frame that the caller owns, so a picture can be kept while the application
// draws over the original.
std::unique_ptr<CFrame> CopyOf(CFrame& frame) {
  auto copy = std::make_unique<CFrame>();
  copy->Create(frame.GetWidth(), frame.GetHeight(), frame.GetBitDepth());
  const int32_t bytes = frame.GetBitDepth() / 8;
  for (int32_t y = 0; y < frame.GetHeight(); ++y) {
    // Copied a row at a time through each frame's own offsets, so the two frames need not lay out
    // their rows alike.
    std::memcpy(copy->GetPixels() + copy->GetRowOffsets()[y] * bytes,
                frame.GetPixels() + frame.GetRowOffsets()[y] * bytes, static_cast<size_t>(frame.GetWidth() * bytes));
  }
  return copy;
}

// Tests for the value that means "nothing dirty", not for an empty area: {102,50,102,80} has no
// width and still is not zero.
bool IsZero(const Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Profiling switched on for the life of the object, off again after.
class ProfilingOn {
 public:
  // The destructor switches profiling off even when a failed ASSERT leaves the test early, so
  // later tests do not run with it on.
  ProfilingOn() { Switch(true); }
  ~ProfilingOn() { Switch(false); }

 private:
  static void Switch(bool on) {
    // The request is followed at once by an empty profiler frame, so a change taken up at a frame
    // boundary does not wait for the next real frame.
    Profiler_RequestProfiling(on);
    Profiler_BeginFrame();
    Profiler_EndFrame();
  }
};

// Finds a section by its exact name and returns its running total, which callers compare before
// and after an operation. An unknown name fails the test without ending it and yields 0.
uint32_t EnterCount(const char* name) {
  ProfileSectionList& list = GetProfileSectionList();
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    if (std::strcmp(list.GetItemName(i), name) == 0) return list.GetSection(i)->GetEnterCount();
  ADD_FAILURE() << "no section named " << name;
  return 0;
}

}  // namespace

// ---- Start and states ---------------------------------------------------------------

// Each named section is entered when the operation it names runs. The
// music refill thread's "SoundLoad" is the process's, made before any
// context, and is in no context's list, as in the game.
TEST_F(GameApplicationTest, ProfileSectionsAreEnteredByTheirOperations) {
  // The cases below capture this path by reference, so it has to stay alive and unchanged until
  // the last of them has run.
  CString sound = GetSoundList().GetSoundFolder();
  sound.AppendText("/Timeout.wav");
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"File_Read",
       [&] {
         CFile file;
         // ASSERT inside a lambda returns from the lambda only; the loop then still compares the
         // counts and goes on to the next row.
         ASSERT_TRUE(file.Open(sound.GetText(), FILE_READ));
         char bytes[4];
         file.Read(bytes, sizeof bytes);
       }},
      {"FileContentsLoading", [&] { EXPECT_NE(LoadFileToMemoryStream(sound.GetText(), FILE_READ), nullptr); }},
      {"FlushAllCachedWindows", [&] { Step(); }},
      {"JWindow_Update", [&] { Step(); }},
      {"EreasingMouse", [&] { DrawFrame(); }},
      // The drawing pass says where its time goes.
      {"Playfield_Draw", [&] { DrawFrame(); }},
      {"Playfield_DrawBackground", [&] { DrawFrame(); }},
      {"Playfield_DrawParticles", [&] { DrawFrame(); }},
      {"Playfield_DrawSprites", [&] { DrawFrame(); }},
      {"GameApplication_DrawScreenMessage", [&] { DrawFrame(); }},
      {"GameApplication_CopyToScreen", [&] { DrawFrame(); }},
  };
  // Switched on before the first count is read and left on to the end of the test, so the sound
  // checks further down are measured too.
  ProfilingOn on;
  for (const auto& [name, operation] : cases) {
    // The start-up or an earlier row may already have entered the section, so only growth over
    // this operation counts, not a fixed total.
    const uint32_t before = EnterCount(name);
    operation();
    EXPECT_GT(EnterCount(name), before) << name;
  }

  // A sound loaded when it first plays, once the files the start asked to
  // be read ahead are read: the deferred load, its reading, and the volume
  // it plays at.
  FinishReadingAhead();
  const char* const soundSections[] = {"CommitDeferredSettings", "CommitDeferredSettings_Actual", "ReadingSoundData",
                                       "Sound_AdjustTempSoundVolumes"};
  // Read before the sound is created, so creating, loading and playing it all fall inside the
  // measured span.
  std::vector<uint32_t> before;
  for (const char* name : soundSections) before.push_back(EnterCount(name));
  std::unique_ptr<CSound> deferred = GetSoundDevice()->CreateSound();
  ASSERT_TRUE(deferred->Load(sound.GetText(), false, true, 0));
  EXPECT_TRUE(PlaySound(deferred.get(), 0));
  for (size_t i = 0; i < before.size(); ++i) EXPECT_GT(EnterCount(soundSections[i]), before[i]) << soundSections[i];
  // Played again, nothing is left to commit.
  const uint32_t actual = EnterCount("CommitDeferredSettings_Actual");
  // An explicit commit after playing must find no work: the count of the inner section has to stay
  // exactly the same, not merely grow less.
  deferred->CommitDeferred();
  EXPECT_EQ(EnterCount("CommitDeferredSettings_Actual"), actual);
  // Playback stops before the sound goes back to the device that created it, so it is not playing
  // while it is deleted.
  Sound_StopAllSounds();
  GetSoundDevice()->DeleteSound(std::move(deferred));
}

// Checks what the fixture's SetUp leaves behind, with no step or frame run in between. The menu
// opening is only counted here, since realWindows is false.
TEST_F(GameApplicationTest, StartsInTheMainMenuWithItsRoundAndSongBehind) {
  EXPECT_EQ(GetGameApplication(), m_App);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
  EXPECT_TRUE(m_App->IsInMainMenu());
  EXPECT_TRUE(m_App->IsMainMenuUp());
  EXPECT_FALSE(m_App->IsPlaying());
  EXPECT_EQ(m_App->menuOpens, 1);
  EXPECT_EQ(CurrentRoundName(), "Main Menu Start");
  EXPECT_TRUE(m_App->AreFramesCreated());

  CMusicMixer* mixer = CMusicMixer::GetInstance();
  EXPECT_EQ(mixer->GetCurrentMix(), CMusicMixer::kAmbientMix);
  EXPECT_EQ(mixer->GetSongIndex(CMusicMixer::kAmbientMix), GetMusicPlayer()->GetList().Find("Theme.ogg"));
  // The equality above would also hold if both indices were the same negative value, so the index
  // itself must be a real one.
  EXPECT_GE(mixer->GetSongIndex(CMusicMixer::kAmbientMix), 0);
  // The song plays from the application's construction on, over the
  // loading: its open was taken before any pass of the main loop ran.
  EXPECT_NE(std::string(mixer->GetStream().GetTrackName().GetText()).find("Theme.ogg"), std::string::npos)
      << mixer->GetStream().GetTrackName().GetText();
}

// Each row: the state the application is brought to, the trigger, the state
// after it and whether the main menu opened (procedure M).
TEST_F(GameApplicationTest, TransitionsFollowTheTable) {
  // The place in this array is the number of the state it leads to: entry 0 starts a game, 1 goes
  // to the menu, 2 enters the between state.
  const std::function<void(CGameApplication&)> enter[3] = {
      [](CGameApplication& app) { app.StartNewGame(1, 0); },
      [](CGameApplication& app) { app.GoToMainMenu(); },
      [](CGameApplication& app) { app.EnterBetweenState(); },
  };
  struct Trigger {
    const char* name;
    std::function<void(CGameApplication&)> run;
    // Both arrays are indexed by the state the trigger starts from. GoToMainMenu, for example,
    // ends in state 1 from all three, but opens the menu only from 0 and 2.
    int32_t after[3];  // from states 0, 1, 2
    bool menu[3];
  };
  const Trigger triggers[] = {
      {"GoToMainMenu", [](CGameApplication& app) { app.GoToMainMenu(); }, {1, 1, 1}, {true, false, true}},
      {"ReturnToMainMenu", [](CGameApplication& app) { app.ReturnToMainMenu(); }, {1, 1, 1}, {true, false, true}},
      {"Stats Window Closing",
       [](CGameApplication& app) {
         CMessage message("Stats Window Closing");
         // The message must be reported as taken from each state, also from 0 and 1, where it
         // changes neither the state nor the menu.
         EXPECT_TRUE(app.HandleMessage(message));
       },
       {0, 1, 1},
       {false, false, true}},
      {"EnterBetweenState", [](CGameApplication& app) { app.EnterBetweenState(); }, {2, 2, 2}, {false, false, false}},
      {"StartNewGame", [](CGameApplication& app) { app.StartNewGame(1, 0); }, {0, 0, 0}, {false, false, false}},
  };
  for (const Trigger& trigger : triggers) {
    for (int from = 0; from < 3; ++from) {
      SCOPED_TRACE(std::string(trigger.name) + " from state " + std::to_string(from));
      // Every combination brings the application to its starting state afresh, because the trigger
      // before it may have left another one.
      enter[from](*m_App);
      ASSERT_EQ(m_App->GetState(), from);
      // Counted after entering the state, since entering state 1 can open the menu itself; only
      // openings by the trigger are compared.
      const int opens = m_App->menuOpens;
      trigger.run(*m_App);
      EXPECT_EQ(m_App->GetState(), trigger.after[from]);
      EXPECT_EQ(m_App->menuOpens - opens, trigger.menu[from] ? 1 : 0);
      if (trigger.menu[from]) {
        EXPECT_EQ(CurrentRoundName(), "Main Menu Start");
      }
    }
  }
  // The second argument counts rounds from zero: 0 gives round 1 of the set.
  m_App->StartNewGame(1, 0);
  EXPECT_EQ(CurrentRoundName(), "round 1 of the set");
}

TEST_F(GameApplicationTest, ReturningToTheMenuClearsTheDisplayEvenInTheMenu) {
  CGlimmerboxDisplay& display = *m_App->GetDisplay();
  display.ShowText(CString("kept"), 1, 4.0f, false);
  // The application is already in the menu, so this call leaves the displayed text alone.
  // ReturnToMainMenu below clears it in the same state without opening the menu again.
  m_App->GoToMainMenu();
  EXPECT_EQ(DisplayLines(), NoBlanks("kept"));
  const int opens = m_App->menuOpens;
  m_App->ReturnToMainMenu();
  EXPECT_EQ(DisplayLines(), "");
  EXPECT_EQ(m_App->menuOpens, opens);
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
}

TEST_F(GameApplicationTest, NamedEventsRedrawTheWholeScreen) {
  Rect whole;
  m_App->GetStaticBackgroundFrame().GetBounds(&whole);
  for (const char* name : {"Full Screen Window Open", "Full Screen Window Not Open", "CChangedGammaMessage"}) {
    SCOPED_TRACE(name);
    // Presenting first empties the dirty rectangle, so whatever it holds after the message was put
    // there by that message.
    m_App->PresentScreen();
    ASSERT_TRUE(IsZero(m_App->GetDirtyRect()));
    bool taken;
    // The gamma change is sent as its own message type with a value, while the other two are plain
    // messages known by name only.
    if (std::strcmp(name, "CChangedGammaMessage") == 0) {
      CChangedGammaMessage message(0.8f);
      taken = m_App->HandleMessage(message);
    } else {
      CMessage message(name);
      taken = m_App->HandleMessage(message);
    }
    EXPECT_TRUE(taken);
    const Rect dirty = m_App->GetDirtyRect();
    EXPECT_EQ(dirty.right - dirty.left, whole.right - whole.left);
    EXPECT_EQ(dirty.bottom - dirty.top, whole.bottom - whole.top);
  }
  m_App->PresentScreen();
  // The counterexample: a message the application does not take must leave the dirty rectangle and
  // the state as they are.
  CMessage other("Start Playing Commercial");
  EXPECT_FALSE(m_App->HandleMessage(other));
  EXPECT_TRUE(IsZero(m_App->GetDirtyRect()));
  EXPECT_EQ(m_App->GetState(), CGameApplication::kMainMenu);
}

// ---- Update ------------------------------------------------------------------------

TEST_F(GameApplicationTest, UpdateRunsTheCommonStepsThenThoseOfTheState) {
  EXPECT_EQ(TraceUpdate(), Concat(Concat(kCommonUpdate, {"menu music", "menu round"}), kUpdateEnd));

  m_App->StartNewGame(1, 0);
  EXPECT_EQ(TraceUpdate(), Concat(Concat(kCommonUpdate, {"music mix", "round title scroll", "playfield"}), kUpdateEnd));

  // A window open: the playfield's paused update instead.
  m_App->OpenWindow(new CJWindow(nullptr, "~test window"), false);
  // Without an open window the trace below would show "playfield" instead of "playfield paused",
  // so the test stops here if opening failed.
  ASSERT_TRUE(m_App->IsWindowOpen(0));
  EXPECT_EQ(TraceUpdate(),
            Concat(Concat(kCommonUpdate, {"music mix", "round title scroll", "playfield paused"}), kUpdateEnd));
  // The window is closed before the next state is traced, so that trace does not depend on it.
  m_App->GetScreenWindow()->GetFirstChild()->Close();

  m_App->EnterBetweenState();
  EXPECT_EQ(TraceUpdate(), Concat(kCommonUpdate, kUpdateEnd));
}

TEST_F(GameApplicationTest, TimeoutPausesAGameButNotTheBetweenState) {
  m_App->StartNewGame(1, 0);
  Step();
  // Taken after the first step, so sounds played during the start of the game are not counted as
  // the pause's.
  const uint32_t timeouts = Plays("Timeout.wav");
  // The button is held over exactly one traced update and released right after it.
  GetMouse().PressButtons(CMouse::kRight);
  const Steps steps = TraceUpdate();
  GetMouse().ReleaseButtons(CMouse::kRight);
  EXPECT_EQ(steps,
            Concat(Concat(kCommonUpdate, {"music mix", "round title scroll", "playfield", "pause"}), kUpdateEnd));
  EXPECT_EQ(m_App->pauseOpens, 1);
  EXPECT_EQ(Plays("Timeout.wav"), timeouts + 1);
  // The steps run with the button up, and pauseOpens is still 1 at the end of the test: one press
  // opens one pause window.
  Step(30);

  m_App->EnterBetweenState();
  GetMouse().PressButtons(CMouse::kRight);
  EXPECT_EQ(TraceUpdate(), Concat(kCommonUpdate, kUpdateEnd));
  GetMouse().ReleaseButtons(CMouse::kRight);
  EXPECT_EQ(m_App->pauseOpens, 1);
}

// ---- Draw -------------------------------------------------------------------------

TEST_F(GameApplicationTest, DrawRunsItsStepsInOrder) {
  m_App->StartNewGame(1, 0);
  Step(60);  // the start's fade ends
  // The first frame after a fade still begins with "invalidate for fade". Drawing it untraced
  // keeps that step out of the list compared below.
  DrawFrame();
  DrawFrame();
  ASSERT_TRUE(m_App->GetPlayfield().m_ShowScoreboard);
  const Steps head = {"present screen", "restore tiles", "cursor visibility", "begin draw timing", "play demo frame"};
  const Steps tail = {"screen message", "end demo frame", "windows", "cursor", "copy to screen", "base draw"};
  Steps drawn = TraceDraw();
  // "next buffer" may or may not close a frame, so it is dropped when it comes last and the fixed
  // steps are compared without it.
  if (!drawn.empty() && drawn.back() == "next buffer") drawn.pop_back();
  EXPECT_EQ(drawn, Concat(Concat(head, {"playfield", "scoreboard", "playfield overlays"}), tail));

  // The menu's background hides the scoreboard.
  m_App->GoToMainMenu();
  ASSERT_FALSE(m_App->GetPlayfield().m_ShowScoreboard);
  drawn = TraceDraw();
  if (!drawn.empty() && drawn.back() == "next buffer") drawn.pop_back();
  EXPECT_EQ(drawn, Concat(Concat(head, {"playfield", "playfield overlays"}), tail));
}

TEST_F(GameApplicationTest, AFadeRedrawsEverythingUntilItEndsAndOnceMore) {
  // Depends on the fade of the start still running, so no steps may be added before this line.
  ASSERT_NE(GetScreenFrame()->GetFadeLevel(), 1.0f);
  EXPECT_EQ(TraceDraw().front(), "invalidate for fade");
  Step(60);
  ASSERT_EQ(GetScreenFrame()->GetFadeLevel(), 1.0f);
  // The fade level is already 1 here, yet this frame still redraws everything; only the one after
  // it starts with "present screen".
  EXPECT_EQ(TraceDraw().front(), "invalidate for fade");
  EXPECT_EQ(TraceDraw().front(), "present screen");
}

// ---- The dirty rectangle --------------------------------------------------------

TEST(UnionRect, AllZeroIsNothingAndAnyOtherRectangleTakesPart) {
  struct Case {
    Rect into, add, expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},          // nothing and nothing
      {{0, 0, 0, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}},          // taken as it is
      {{5, 6, 7, 8}, {0, 0, 0, 0}, {5, 6, 7, 8}},          // nothing added
      {{5, 6, 7, 8}, {1, 9, 6, 20}, {1, 6, 7, 20}},        // smaller left and top, larger right and bottom
      {{0, 0, 0, 0}, {10, 20, 10, 40}, {10, 20, 10, 40}},  // zero width is kept
      {{10, 20, 10, 40}, {0, 0, 0, 0}, {10, 20, 10, 40}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 30, 30}},  // a zero corner is no empty rectangle
  };
  for (const Case& c : cases) {
    // UnionRect writes into its first argument, so it gets a copy and the failure text can still
    // show the original.
    Rect into = c.into;
    UnionRect(&into, c.add);
    EXPECT_TRUE(into.left == c.expected.left && into.top == c.expected.top && into.right == c.expected.right &&
                into.bottom == c.expected.bottom)
        << "(" << c.into.left << "," << c.into.top << "," << c.into.right << "," << c.into.bottom << ") + ("
        << c.add.left << "," << c.add.top << "," << c.add.right << "," << c.add.bottom << ") = (" << into.left << ","
        << into.top << "," << into.right << "," << into.bottom << ")";
  }
}

TEST_F(GameApplicationTest, ARectangleWithoutWidthWaitsUndrawnForALaterUnion) {
  m_App->PresentScreen();
  CFrame& background = m_App->GetStaticBackgroundFrame();
  // A mark the redraw would paint over.
  const Rect mark{100, 60, 104, 64};
  const Color magenta(255, 0, 255, 255);
  // FillRect takes a pointer to a changeable rectangle, so it gets a copy; `mark` is used again
  // for each comparison.
  Rect fill = mark;
  background.FillRect(&fill, &magenta);
  const std::string marked = RegionBytes(background, mark);

  // The line at x 102 runs through the mark, which spans x 100 to 104 and y 60 to 64, so a redraw
  // of even one column there would show.
  m_App->InvalidateRect(Rect{102, 50, 102, 80});
  m_App->PresentScreen();
  EXPECT_EQ(RegionBytes(background, mark), marked);
  const Rect waiting = m_App->GetDirtyRect();
  EXPECT_TRUE(waiting.left == 102 && waiting.top == 50 && waiting.right == 102 && waiting.bottom == 80);

  // The union takes left 90 and top 40 from the new rectangle, right 102 and bottom 80 from the
  // waiting one. It now covers columns 100 and 101 of the mark, which the next PresentScreen
  // repaints.
  m_App->InvalidateRect(Rect{90, 40, 95, 45});
  const Rect widened = m_App->GetDirtyRect();
  EXPECT_TRUE(widened.left == 90 && widened.top == 40 && widened.right == 102 && widened.bottom == 80);
  m_App->PresentScreen();
  EXPECT_NE(RegionBytes(background, mark), marked);
  EXPECT_TRUE(IsZero(m_App->GetDirtyRect()));
}

// The version line is part of the menu's static background only: the
// picture of the same round in the between state differs from the menu's
// just inside the line's box at the bottom right.
TEST_F(GameApplicationTest, TheVersionLineIsDrawnAtTheBottomRightInTheMenuOnly) {
  CFrame& background = m_App->GetStaticBackgroundFrame();
  m_App->InvalidateScreen();
  m_App->PresentScreen();
  // Both pictures are drawn into the same background frame, so the menu's has to be copied before
  // the next one replaces it.
  std::unique_ptr<CFrame> menu = CopyOf(background);

  m_App->EnterBetweenState();
  m_App->InvalidateScreen();
  m_App->PresentScreen();
  const Rect diff = DifferenceBounds(*menu, background);
  // With no difference the rectangle is all zero, and several of the bounds checked below would
  // pass without proving anything.
  ASSERT_FALSE(IsZero(diff)) << "no version line in the menu";

  auto& fonts = GetFontList();
  CFont* font = fonts.GetItem(fonts.FindOrFail("Small Blue"));
  const CString line = GetVersionLine();
  // The text is written out here, so a new version or build number has to be changed in this line
  // too.
  EXPECT_STREQ(line.GetText(), "Version 1.0 Build 19");
  const int32_t width = background.GetWidth();
  const int32_t height = background.GetHeight();
  // The text ends six pixels from the right edge. In a frame 640 wide that is 634, and the checks
  // below accept a right bound from 630 to 635.
  const int32_t right = width - 6;
  const int32_t top = height - font->GetPointSize() + 2;
  EXPECT_LE(diff.right, right + 1);
  EXPECT_GE(diff.left, right - font->GetTextWidth(line) - 1);
  EXPECT_GE(diff.top, top - font->GetPointSize());
  // The whole line shows: its lowest pixels are above the screen's edge.
  EXPECT_LT(diff.bottom, height);
  // Right-justified: the text ends at the margin, not short of it.
  EXPECT_GE(diff.right, right - 4);
}

// ---- The round title -------------------------------------------------------------

TEST_F(GameApplicationTest, TheRoundTitleIsWrittenTwiceAndEntersFromTheRight) {
  m_App->StartNewGame(1, 2);
  CBrickLayout* layout = GetCurrentRoundLayout(m_App->GetPlayfield());
  ASSERT_NE(layout, nullptr);
  std::string name = layout->m_DisplayName.translation.GetText();
  // A layout without a display name gets this fixed text in the title, so the test holds for
  // unnamed rounds too.
  if (name.empty()) name = "Round with no name";
  const std::string once = "Round 3: " + name + "   ";
  EXPECT_EQ(std::string(m_App->GetRoundTitle().GetText()), once + once);
  EXPECT_EQ(m_App->GetRoundTitleOffset(), -99);
  CScoreBoardLayout* scoreboard = GetScoreBoardLayout();
  ASSERT_NE(scoreboard, nullptr);
  CFont* font = GetFontList().GetItem(scoreboard->m_RoundNameFont);
  // The width is that of one copy, including its three trailing blanks, though the title holds
  // two. Scrolled by this width, the second copy stands where the first began.
  EXPECT_EQ(m_App->GetRoundTitleWidth(), font->GetTextWidth(CString(once.c_str())));

  // One pixel a step while playing; past the width it starts over.
  Step();
  EXPECT_EQ(m_App->GetRoundTitleOffset(), -98);
  const int32_t width = m_App->GetRoundTitleWidth();
  ASSERT_GT(width, 0);
  while (m_App->GetRoundTitleOffset() < width) m_App->ScrollRoundTitle();
  m_App->ScrollRoundTitle();
  // Offset `width` looks the same as offset 0, so the next pixel of movement is 1; starting over
  // at 0 would hold the title still for a step.
  EXPECT_EQ(m_App->GetRoundTitleOffset(), 1);
}

// ---- Background detail -----------------------------------------------------------

TEST_F(GameApplicationTest, DetailLevelChangesRebuildTheRoundsBackgroundAndAreSaved) {
  m_App->StartNewGame(1, 0);
  Step();
  // Empties the dirty rectangle, so the later check that it is not zero shows that the change of
  // detail asked for the redraw.
  m_App->PresentScreen();
  m_App->SetBackgroundDetailLevel(0);
  EXPECT_EQ(m_App->GetBackgroundDetailLevel(), 0);
  EXPECT_EQ(m_App->GetPlayfield().m_BackgroundSpriteList.Count(), 0u);
  EXPECT_FALSE(IsZero(m_App->GetDirtyRect()));

  m_App->SetBackgroundDetailLevel(2);
  EXPECT_EQ(m_App->GetBackgroundDetailLevel(), 2);
  // The default of -1 is not a level used here, so a missing entry cannot pass for a saved 2.
  EXPECT_EQ(ReadIniInt(GetSettingsFile().GetText(), GetSettingsSection().GetText(), "Background Detail Level", -1), 2);
}

// ---- Music -----------------------------------------------------------------------

TEST(MusicMix, FollowsThePlay) {
  struct Case {
    bool window, gun;
    uint32_t balls;
    int32_t reading, mix;
  };
  // The rows sit on the limits. With one ball and no gun, a reading above 120 gives 0, 70 to 120
  // gives 1, 1 to 69 gives 2, and 0 gives 1. A reading of 90 would give 1, so the 0 in the second
  // and third rows comes from the gun and the second ball.
  const Case cases[] = {
      {true, true, 3, 200, 2},  // a window open wins
      {false, true, 1, 90, 0},   {false, false, 2, 90, 0}, {false, false, 1, 121, 0},
      {false, false, 1, 120, 1}, {false, false, 1, 70, 1}, {false, false, 1, 69, 2},
      {false, false, 1, 1, 2},   {false, false, 1, 0, 1},  {false, false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CGameApplication::ChooseMusicMix(c.window, c.gun, c.balls, c.reading), c.mix)
        << "window " << c.window << ", gun " << c.gun << ", balls " << c.balls << ", reading " << c.reading;
  }
}

TEST_F(GameApplicationTest, AGameHasTheMusicOfItsBackground) {
  CMusicMixer* mixer = CMusicMixer::GetInstance();
  const int32_t theme = GetMusicPlayer()->GetList().Find("Theme.ogg");
  m_App->StartNewGame(1, 0);
  Step(10);
  // All three mixes must have a song of their own background; one still on the menu's theme fails
  // the test.
  for (int32_t mix = 0; mix < 3; ++mix) {
    const int32_t song = mixer->GetSongIndex(mix);
    EXPECT_GE(song, 0) << "mix " << mix;
    EXPECT_NE(song, theme) << "mix " << mix;
  }
  mixer->GetStream().FinishOpening();  // the track opens on a thread of its own
  EXPECT_NE(std::string(mixer->GetStream().GetTrackName().GetText()), "");

  // Without a ship (a playback empties the lists) the mix is left alone.
  // (With the ship and a resting ball it would be the medium mix.)
  m_App->GetPlayfield().DeleteAllSprites();
  mixer->ChangeMix(CMusicMixer::kFullMix);
  // Confirms that the full mix is really queued; otherwise the same check after the update would
  // say nothing about it.
  ASSERT_EQ(mixer->GetQueuedMix(), CMusicMixer::kFullMix);
  // Called directly and not through Step, so no other update step, such as the mixer's own, can
  // change the queue before it is checked.
  m_App->UpdateMusicMix();
  EXPECT_EQ(mixer->GetQueuedMix(), CMusicMixer::kFullMix);
}

}  // namespace gameapp
