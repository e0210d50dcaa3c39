#include "app/app_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/application/game_base.h"
#include "app/entry.h"
#include "app/input/keyboard.h"
#include "app/input/mouse.h"
#include "app/screen/screen_frame.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "foundation/system/profiler.h"
#include "foundation/text/localization.h"
#include "objects/catalogs/virtual_array_registry.h"
#include "platform/null/null_backend.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/game_folder.h"

namespace {

// A context made over another is current until it is dropped; what it held
// goes with it, and the one below answers as it did before.
TEST(AppContext, AContextMadeOverAnotherIsFreshAndTheOneBelowComesBack) {
  CAppContext outer;
  EXPECT_EQ(&CAppContext::Current(), &outer);
  CKeyboard* outerKeyboard = &GetKeyboard();
  GetKeyboard().OnKeyDown(30);
  GetMouse().PressButtons(CMouse::kLeft);
  MainWindowProc(platform::ActivateEvent(true, false));
  SetShuttingDown();
  GetScreenFrame();
  ASSERT_NE(GetScreenLink(), nullptr);

  {
    CAppContext inner;
    EXPECT_EQ(&CAppContext::Current(), &inner);
    EXPECT_NE(&GetKeyboard(), outerKeyboard);
    EXPECT_FALSE(GetKeyboard().IsKeyDown(30));
    EXPECT_EQ(GetMouse().GetButtons(), 0);
    EXPECT_FALSE(IsWindowActive());
    EXPECT_FALSE(IsShuttingDown());
    EXPECT_FALSE(IsScreenCreated());
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(GetScreenLink(), nullptr);
    EXPECT_EQ(GetApplication(), nullptr);
    SetShuttingDown();
    GetScreenFrame();
  }

  EXPECT_EQ(&CAppContext::Current(), &outer);
  EXPECT_EQ(&GetKeyboard(), outerKeyboard);
  EXPECT_TRUE(GetKeyboard().IsKeyDown(30));
  EXPECT_EQ(GetMouse().GetButtons(), CMouse::kLeft);
  EXPECT_TRUE(IsWindowActive());
  EXPECT_TRUE(IsShuttingDown());
  EXPECT_NE(GetScreenLink(), nullptr);
}

// The profiler's list and the localization table keep pointers to the
// sections and texts they were given: a dropped context must take its own
// back out, or the next profiling run or translation reads freed memory.
TEST(AppContext, ADroppedContextLeavesNoSectionOrTextBehind) {
  const uint32_t sections = GetProfileSectionList().GetCount();
  const uint32_t literals = CLocalizationTable::GetLiterals().GetCount();
  std::optional<CAppContext> app(std::in_place);
  EXPECT_GT(GetProfileSectionList().GetCount(), sections);
  EXPECT_EQ(CLocalizationTable::GetLiterals().GetCount(), literals + static_cast<uint32_t>(AppText::kCount));
  EXPECT_STREQ(app->Text(AppText::kNoKeyMapping).GetText(), "No Key Mapping");
  app.reset();
  EXPECT_EQ(GetProfileSectionList().GetCount(), sections);
  EXPECT_EQ(CLocalizationTable::GetLiterals().GetCount(), literals);
}

// A sound list that goes before the catalog registry is taken out of it,
// its own or the one a dropped context held: the shut-down's DisposeAll
// (CGameBase's destructor) walks every entry.
TEST(AppContext, ASoundListThatGoesLeavesTheCatalogRegistry) {
  testsupport::GameFolder game;
  game.WriteFile("Data/Sounds/Bounce.wav",
                 soundfix::PcmWave(1, 22050, 16, soundfix::Bytes16(soundfix::Tone(100, 1, 22050, 440))));
  game.Mount();
  CVirtualArrayRegistry& registry = CVirtualArrayRegistry::GetInstance();
  const CSoundList* contextList = nullptr;
  {
    CAppContext app;
    auto list = std::make_unique<CSoundList>();
    ASSERT_EQ(list->Load("Sounds", "Sounds", ".wav", ".ogg"), 1);
    const CSoundList* gone = list.get();
    ASSERT_GE(registry.IndexOf(gone), 0);
    list.reset();
    EXPECT_LT(registry.IndexOf(gone), 0);

    ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), 1);
    contextList = &GetSoundList();
    ASSERT_GE(registry.IndexOf(contextList), 0);
  }
  EXPECT_LT(registry.IndexOf(contextList), 0);
}

}  // namespace
