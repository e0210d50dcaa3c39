#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "app/sound/sound_options.h"
#include "app/sound/streaming/music_player.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "foundation/files/read_ahead.h"
#include "foundation/system/settings.h"
#include "platform/audio/audio.h"
#include "platform/filesystem/fs.h"
#include "platform/null/null_backend.h"
#include "tests/app/sound/sound_fixtures.h"
#include "tests/support/game_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

using namespace soundfix;

namespace {

std::string Tone16(uint32_t frames) { return PcmWave(1, 44100, 16, Bytes16(Tone(frames, 1, 44100, 440))); }

std::vector<int16_t> Pull(uint32_t frames) {
  std::vector<int16_t> out(size_t{frames} * 2);
  platform::PullAudio(out.data(), frames);
  return out;
}

bool Silent(const std::vector<int16_t>& v) {
  for (int16_t s : v)
    if (s) return false;
  return true;
}

// A game folder with "Data/Sounds/" on disk and "Data/Sounds.zip" mounted
// over "Sounds/", as the current folder.
class SoundList : public testing::Test {
 protected:
  void SetUp() override {
    device = GetSoundDevice();
    ASSERT_TRUE(device->Init());
    device->SetStereo(true);
    device->SetEffectsFactor(1.0f);
    device->SetMasterVolume(0);
    device->SetChannelLimit(32);
  }
  void MakeGame() {
    game.WriteFile("Data/Sounds/Bounce.wav", Tone16(2000));
    game.WriteFile("Data/Sounds/Electric/Hold.wav", Tone16(2000));
    game.WriteFile("Data/Sounds/b2.ogg", OggVorbis(Tone(4000, 1, 22050, 300), 1, 22050));
    game.WriteFile("Data/Sounds/notes.txt", "not a sound");
    testsupport::MakeZip(game, "Data/Sounds.zip",
                         {{"bounce.WAV", Tone16(100)}, {"zeta.wav", Tone16(3000)}, {"UI/Button Action.wav", Tone16(500)}});
    MountZipArchives("Data");
    list = std::make_unique<CSoundList>();
    ASSERT_EQ(list->Load("Sounds", "Sounds", ".wav", ".ogg"), 5);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list->GetCount(); ++i) names.push_back(list->GetItemName(i));
    return names;
  }

  CAppContext app;  // the device, the music player and the sound list of this case
  testsupport::GameFolder game;
  CSoundDevice* device = nullptr;
  std::unique_ptr<CSoundList> list;
};

}  // namespace

TEST_F(SoundList, DiskAndArchiveGiveOneSortedEntryPerName) {
  MakeGame();
  EXPECT_EQ(Names(), (std::vector<std::string>{"b2.ogg", "Bounce.wav", "Electric/Hold.wav", "UI/Button Action.wav",
                                               "zeta.wav"}));
  EXPECT_TRUE(list->IsSorted());
  CString name;
  EXPECT_STREQ(list->GetListName(name).GetText(), "Sound List");
  EXPECT_EQ(list->SoundReFinding("BOUNCE.wav"), 1);
  EXPECT_EQ(list->SoundReFinding("electric/hold.WAV"), 2);
  for (uint32_t i = 0; i < list->GetCount(); ++i) EXPECT_FALSE(list->IsItemLoaded(i)) << i;  // nothing read yet
  // The loose file wins over the archive's member of the same name.
  list->LoadItem(1);
  EXPECT_EQ(list->GetItemDataSize(1), 4000);
  EXPECT_EQ(list->GetItemUsage(1).m_Loads, 1u);
  // An archive-only sound plays from the archive.
  EXPECT_TRUE(list->PlayByName("zeta.wav"));
  EXPECT_EQ(list->GetItemDataSize(4), 6000);
  EXPECT_EQ(list->GetItemUsage(4).m_TotalUses, 1u);
}

TEST_F(SoundList, WavAndOggFindEachOther) {
  MakeGame();
  EXPECT_EQ(list->SoundReFinding("b2.wav"), 0);
  EXPECT_EQ(list->SoundReFinding("B2.WAV"), 0);
  EXPECT_EQ(list->SoundReFinding("zeta.ogg"), 4);
  EXPECT_EQ(list->SoundReFinding("UI/Button Action.ogg"), 3);
  EXPECT_EQ(list->SoundReFinding("nothing.wav"), -1);
  EXPECT_EQ(list->SoundReFinding("zeta.mp3"), -1);
  EXPECT_EQ(list->VirtualArray_Find("b2.wav"), 0);  // every lookup by name retries
  EXPECT_TRUE(list->PlayByName("b2.wav"));
  EXPECT_TRUE(list->GetSound(0)->IsPlaying());
}

TEST_F(SoundList, PlaysAnswerWhetherTheNameIsKnown) {
  CSoundList empty;
  EXPECT_FALSE(empty.PlayByName("Bounce.wav"));
  MakeGame();
  EXPECT_FALSE(list->PlayByName("Missing.wav"));
  EXPECT_FALSE(list->PlayByIndex(99));
  EXPECT_FALSE(list->PlayByIndex(-1));
  EXPECT_EQ(list->CreateCopy(99), nullptr);
  device->SetChannelLimit(5);
  for (const char* n : {"b2.ogg", "Bounce.wav", "Electric/Hold.wav", "UI/Button Action.wav", "zeta.wav"})
    EXPECT_TRUE(list->PlayByName(n));
  EXPECT_EQ(device->CountPlayingSounds(), 5);
  // At the limit: nothing more plays, and the answer is still true.
  device->Tick();
  EXPECT_TRUE(list->PlayByName("zeta.wav"));
  EXPECT_EQ(list->GetSound(4)->GetChainLength(), 0);
  EXPECT_EQ(device->CountPlayingSounds(), 5);
  // The editor's action plays by index.
  EXPECT_STREQ(list->GetItemCommandName(), "Play");
}

TEST_F(SoundList, AnUnloadedEntryLoadsAgainOnItsNextPlay) {
  MakeGame();
  ASSERT_TRUE(list->PlayByIndex(2));
  EXPECT_TRUE(list->IsItemLoaded(2));
  Pull(3000);
  list->UnloadItem(2);
  EXPECT_FALSE(list->IsItemLoaded(2));
  EXPECT_EQ(list->GetItemUsage(2).m_Unloads, 1u);
  ASSERT_TRUE(list->PlayByIndex(2));
  EXPECT_TRUE(list->IsItemLoaded(2));
  EXPECT_TRUE(list->GetSound(2)->IsPlaying());
  EXPECT_FALSE(Silent(Pull(10)));
  list->UnloadItem(99);  // past the end: nothing
}

TEST_F(SoundList, AnEntryWithACopyOutIsNotUnloaded) {
  MakeGame();
  // A copy taken before the data was loaded points at the entry's sound.
  std::unique_ptr<CSound> early = list->CreateCopy(4);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(list->GetCopiesOut(4), 1);
  list->PlayByIndex(4);  // loads the entry
  list->UnloadItem(4);   // refused: a copy is out
  EXPECT_TRUE(list->IsItemLoaded(4));
  early->Play(0);  // completes against the live sound
  EXPECT_TRUE(early->IsPlaying());

  std::unique_ptr<CSound> late = list->CreateCopy(4);
  EXPECT_EQ(list->GetCopiesOut(4), 2);
  device->DeleteSound(std::move(early));
  list->ReleaseCopy(4);
  late->Play(0);
  list->UnloadItem(4);
  EXPECT_TRUE(list->IsItemLoaded(4));
  // Handed back: the entry unloads, and the copy, sharing the data, plays on.
  list->ReleaseCopy(4);
  list->UnloadItem(4);
  EXPECT_FALSE(list->IsItemLoaded(4));
  EXPECT_TRUE(late->IsPlaying());
  EXPECT_FALSE(Silent(Pull(100)));
  device->DeleteSound(std::move(late));
  list->ReleaseCopy(4);
  EXPECT_EQ(list->GetCopiesOut(4), 0);
}

TEST_F(SoundList, LoadAllReadsEverySoundAndAReloadStartsOver) {
  MakeGame();
  list->LoadAll();
  for (uint32_t i = 0; i < list->GetCount(); ++i) EXPECT_TRUE(list->IsItemLoaded(i)) << i;
  EXPECT_EQ(list->GetItemDataSize(0), 8000);  // the Ogg sound: 4000 mono frames
  const int loaded = device->GetSoundsLoaded();
  ASSERT_EQ(list->Load("Sounds", "Sounds", ".wav", ".ogg"), 5);
  EXPECT_EQ(device->GetSoundsLoaded(), loaded - 5);
  EXPECT_FALSE(list->IsItemLoaded(0));
}

// ---- Read ahead ------------------------------------------------------------------

// The sounds' files read ahead on another thread: a first play, of the
// entry or of a copy, decodes what was read and the main thread opens no
// file; the bytes were taken from the read ahead (the files are gone from
// the disk by then).
TEST_F(SoundList, SoundsReadAheadPlayWithoutTheMainThreadOpeningAFile) {
  MakeGame();
  list->ReadAhead();
  FinishReadingAhead();
  for (const char* file : {"Data/Sounds/Bounce.wav", "Data/Sounds/Electric/Hold.wav", "Data/Sounds/b2.ogg"})
    ASSERT_TRUE(std::filesystem::remove(game / file)) << file;

  const uint64_t opened = platform::FilesOpenedOnThisThread();
  std::unique_ptr<CSound> hold = list->CreateCopy(list->SoundReFinding("Electric/Hold.wav"));
  ASSERT_NE(hold, nullptr);
  hold->Play(0);
  EXPECT_TRUE(hold->IsPlaying());
  for (const char* name : {"Bounce.wav", "b2.ogg"}) {
    ASSERT_TRUE(list->PlayByName(name));
    EXPECT_TRUE(list->GetSound(static_cast<uint32_t>(list->SoundReFinding(name)))->IsPlaying()) << name;
  }
  EXPECT_EQ(platform::FilesOpenedOnThisThread(), opened);
  EXPECT_FALSE(Silent(Pull(100)));
  EXPECT_EQ(list->GetItemDataSize(static_cast<uint32_t>(list->SoundReFinding("Bounce.wav"))), 4000);
  device->DeleteSound(std::move(hold));
  list->ReleaseCopy(list->SoundReFinding("Electric/Hold.wav"));
}

// A sound played before its file is read waits for it, opening nothing: it
// plays at the first update that has it (PlayWaitingSounds), once however
// often it was asked for. A waiting sound that is stopped, or deleted, is
// not played then.
TEST_F(SoundList, APlayBeforeItsFileIsReadIsMadeOnceTheFileIsRead) {
  MakeGame();
  const int32_t bounce = list->SoundReFinding("Bounce.wav");
  const int32_t hold = list->SoundReFinding("Electric/Hold.wav");
  list->ReadAhead();
  const uint64_t opened = platform::FilesOpenedOnThisThread();
  ASSERT_TRUE(list->PlayByIndex(bounce));
  ASSERT_TRUE(list->PlayByIndex(bounce));
  std::unique_ptr<CSound> stopped = list->CreateCopy(hold);
  std::unique_ptr<CSound> deleted = list->CreateCopy(hold);
  stopped->SetLooping(true);
  stopped->Play(0);
  deleted->Play(0);
  EXPECT_EQ(platform::FilesOpenedOnThisThread(), opened);
  EXPECT_FALSE(list->IsItemLoaded(static_cast<uint32_t>(bounce)));
  EXPECT_TRUE(device->IsWaitingForData(list->GetSound(static_cast<uint32_t>(bounce))));
  EXPECT_TRUE(device->IsWaitingForData(stopped.get()));
  EXPECT_TRUE(Silent(Pull(100)));
  stopped->Stop();
  device->DeleteSound(std::move(deleted));
  list->ReleaseCopy(hold);

  FinishReadingAhead();
  device->PlayWaitingSounds();
  EXPECT_EQ(platform::FilesOpenedOnThisThread(), opened);
  EXPECT_TRUE(list->GetSound(static_cast<uint32_t>(bounce))->IsPlaying());
  EXPECT_EQ(device->CountPlayingSounds(), 1);
  EXPECT_FALSE(stopped->IsPlaying());
  EXPECT_FALSE(device->IsWaitingForData(stopped.get()));
  EXPECT_FALSE(Silent(Pull(100)));
  device->DeleteSound(std::move(stopped));
  list->ReleaseCopy(hold);
}

// ---- Options ---------------------------------------------------------------------

namespace {

class SoundOptions : public testing::Test {
 protected:
  void SetUp() override {
    saved = GetSettingsFile();
    SetSettingsFile(CString((dir / "Game.CFG").c_str()));
    ASSERT_TRUE(GetSoundDevice()->Init());
  }
  void TearDown() override { SetSettingsFile(saved); }
  void Settings(const std::string& lines) { dir.WriteFile("Game.CFG", "[Options]\r\n" + lines); }
  std::string File() const { return dir.ReadFile("Game.CFG"); }

  CAppContext app;
  testsupport::TempDir dir;
  CString saved;
};

}  // namespace

TEST_F(SoundOptions, DefaultsGiveFullVolumesThirtyTwoChannelsAndStereo) {
  ReadSoundOptions();
  CSoundDevice* d = GetSoundDevice();
  EXPECT_EQ(d->GetMasterVolume(), 0);
  EXPECT_EQ(d->GetEffectsFactor(), 1.0f);
  EXPECT_EQ(d->GetChannelLimit(), 32);
  EXPECT_TRUE(d->IsStereo());
  EXPECT_TRUE(platform::IsAudioOutputStereo());
  EXPECT_EQ(GetMusicPlayer()->m_volume, -1112);
  EXPECT_EQ(File(), "");  // nothing to correct, nothing written
}

TEST_F(SoundOptions, ValuesOutOfRangeAreCorrectedAndWrittenBack) {
  struct Case {
    const char* lines;
    float factor;
    int channels;
    const char* written;  // a line the file must then hold, or null
  } cases[] = {
      {"SFx Voume=0.2\r\n", 0.5f, 32, "SFx Voume=0.5"},
      {"SFx Voume=1.7\r\n", 1.0f, 32, "SFx Voume=1"},
      {"SFx Voume=abc\r\n", 0.5f, 32, "SFx Voume=0.5"},
      {"SFx Voume=0.75\r\nSounds Mixing Channels=5\r\n", 0.75f, 5, nullptr},
      {"Sounds Mixing Channels=16\r\n", 1.0f, 32, "Sounds Mixing Channels=32"},
      {"Sounds Mixing Channels=-3\r\n", 1.0f, 32, "Sounds Mixing Channels=32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Settings(c.lines);
    const std::string before = File();
    ReadSoundOptions();
    EXPECT_EQ(GetSoundDevice()->GetEffectsFactor(), c.factor);
    EXPECT_EQ(GetSoundDevice()->GetChannelLimit(), c.channels);
    if (c.written) EXPECT_NE(File().find(c.written), std::string::npos) << File();
    else EXPECT_EQ(File(), before);
  }
}

// Hand-edited volumes at the ends of the 32-bit range: each is brought into
// its range where it is read, so no volume arithmetic leaves the numbers
// (the sanitizer build stops on any that does), and nothing is written.
TEST_F(SoundOptions, VolumesAtTheEndsOfTheNumberRangeAreBroughtIntoTheirRanges) {
  struct Case {
    const char* fixture;
    int master;
    int music;
  } cases[] = {
      {"cfg-master-volume-int-min.CFG", -3333, -1112},
      {"cfg-volumes-int-max.CFG", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::ifstream in(std::string(CASKWEL_SOURCE_DIR) + "/tests/app/sound/fixtures/" + c.fixture, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    dir.WriteFile("Game.CFG", bytes);
    ReadSoundOptions();
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), c.master);
    EXPECT_EQ(GetMusicPlayer()->m_volume, c.music);
    EXPECT_EQ(ReadMasterVolumeSetting(), c.master + 3333);
    EXPECT_EQ(ReadMusicVolumeSetting(), c.music);
    EXPECT_GE(GetSoundDevice()->GetEffectVolume(), -10000);
    EXPECT_LE(GetSoundDevice()->GetEffectVolume(), 0);
    EXPECT_EQ(File(), bytes);
  }
}

TEST_F(SoundOptions, MutesAndVolumesReachTheDeviceAndThePlayer) {
  Settings("Master Volume=1000\r\nMusic Volume=-500\r\nStereo Sounds=0\r\nSFx Voume=0.8\r\n");
  ReadSoundOptions();
  EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 1000 - 3333);
  EXPECT_FLOAT_EQ(GetSoundDevice()->GetEffectsFactor(), 0.8f);
  EXPECT_FALSE(GetSoundDevice()->IsStereo());
  EXPECT_EQ(GetMusicPlayer()->m_volume, -500);

  Settings("Master Mute=1\r\nMaster Volume=1000\r\nSFx Mute=1\r\nSFx Voume=0.8\r\nMusic Mute=1\r\nMusic Volume=-500\r\n");
  ReadSoundOptions();
  EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), -10000);
  EXPECT_EQ(GetSoundDevice()->GetEffectsFactor(), 0.0f);
  EXPECT_EQ(GetMusicPlayer()->m_volume, -3333);
  EXPECT_EQ(BufferVolume(GetSoundDevice()->GetEffectVolume()), -10000);
}
