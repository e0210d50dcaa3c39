// Game sounds: silence for 0 and -1, plays by index and by name, and the
// sound record of a demo, replayed by name into a list indexed otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "foundation/files/disk.h"
#include "foundation/messages/message_stream.h"
#include "game/game_classes.h"
#include "game/game_sound.h"
#include "game/sprites/drawing/sprite_draw_stream.h"
#include "objects/classes/class_registry.h"
#include "platform/filesystem/fs.h"
#include "tests/game/game_engine.h"
#include "tests/support/game_folder.h"

namespace {

std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// A short mono 16-bit PCM WAVE file of a square wave.
std::string Wave() {
  std::string samples;
  for (int i = 0; i < 400; ++i) samples += Le((i / 20) % 2 ? 0x2000u : 0xE000u, 2);
  std::string fmt = Le(1, 2) + Le(1, 2) + Le(22050, 4) + Le(44100, 4) + Le(2, 2) + Le(16, 2);
  std::string body = "WAVEfmt " + Le(16, 4) + fmt + "data" + Le(static_cast<uint32_t>(samples.size()), 4) + samples;
  return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

// The game's sound list over "Data/Sounds/" of a temporary game folder.
class GameSound : public testing::Test {
 protected:
  testsupport::GameplayWorld m_World;  // made first, dropped last
  void SetUp() override {
    testsupport::SetUpGameEngine();
    SetBaseFolder("Data");
    ASSERT_TRUE(GetSoundDevice()->Init());
    for (const char* name : {"Bounce.wav", "Hit.wav", "Zap.wav"})
      m_Game.WriteFile(std::string("Data/Sounds/") + name, Wave());
    m_Game.WriteFile("Data/Sounds/Ping.ogg", "not decoded unless played");
    Reload(4);
  }
  void TearDown() override { GetSoundDevice()->Shutdown(); }
  void Reload(int expected) { ASSERT_EQ(GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg"), expected); }
  uint32_t Uses(const char* name) {
    const int32_t index = GetSoundList().SoundReFinding(name);
    return index < 0 ? 0 : GetSoundList().GetItemUsage(static_cast<uint32_t>(index)).m_TotalUses;
  }

  testsupport::GameFolder m_Game;
};

}  // namespace

TEST_F(GameSound, ZeroAndMinusOneAreSilentAndLeaveNoRecord) {
  CSoundList& sounds = GetSoundList();
  ASSERT_EQ(sounds.SoundReFinding("Bounce.wav"), 0);  // index 0 is a real entry, and still silence
  CMessageStream out;
  out.SelectHandlers(3);
  SetDrawStreamRecording(&out);
  EXPECT_FALSE(PlayGameSound(0));
  EXPECT_FALSE(PlayGameSound(-1));
  EXPECT_FALSE(PlayGameSoundByName("Missing.wav"));  // not found: -1
  EXPECT_EQ(out.GetLength(), 0u);
  EXPECT_EQ(Uses("Bounce.wav"), 0u);
  EXPECT_EQ(GetSoundDevice()->CountPlayingSounds(), 0);

  // An index past the list plays nothing and is not written (it would name
  // another sound on playback).
  EXPECT_FALSE(PlayGameSound(99));
  EXPECT_FALSE(PlayGameSound(-7));
  EXPECT_EQ(out.GetLength(), 0u);
}

TEST_F(GameSound, PlaysWithoutARecordingAndByEitherExtension) {
  EXPECT_TRUE(PlayGameSound(GetSoundList().SoundReFinding("Hit.wav")));
  EXPECT_TRUE(PlayGameSoundByName("zap.ogg"));  // retried as ".wav"
  EXPECT_EQ(Uses("Hit.wav"), 1u);
  EXPECT_EQ(Uses("Zap.wav"), 1u);
  EXPECT_GE(GetSoundDevice()->CountPlayingSounds(), 1);
}

TEST_F(GameSound, TheRecordReplaysTheSameSoundsByName) {
  CMessageStream out;
  out.SelectHandlers(3);
  SetDrawStreamRecording(&out);
  ASSERT_TRUE(PlayGameSoundByName("Hit.wav"));
  ASSERT_TRUE(PlayGameSoundByName("Zap.ogg"));
  ASSERT_TRUE(PlayGameSoundByName("Hit.wav"));
  SetDrawStreamRecording(nullptr);
  ASSERT_GT(out.GetLength(), 0u);

  // The playing game has one more sound, sorted first: every index moves.
  m_Game.WriteFile("Data/Sounds/Alarm.wav", Wave());
  Reload(5);
  ASSERT_EQ(GetSoundList().SoundReFinding("Hit.wav"), 2);  // was 1
  ASSERT_EQ(Uses("Hit.wav"), 0u);

  CMessageStream in;
  in.SelectHandlers(3);
  in.AppendBytes(out.GetData(), out.GetLength());
  int records = 0;
  while (in.HasBytes(1) && records < 10) {
    ASSERT_TRUE(in.DispatchNext());
    EXPECT_STREQ(in.GetCurrentHandler()->GetName(), "!PlaySoundFromStream");
    ++records;
  }
  EXPECT_EQ(records, 3);
  EXPECT_FALSE(in.IsStopped());
  EXPECT_EQ(Uses("Hit.wav"), 2u);
  EXPECT_EQ(Uses("Zap.wav"), 1u);
  EXPECT_EQ(Uses("Alarm.wav"), 0u);
  EXPECT_EQ(Uses("Bounce.wav"), 0u);
}
