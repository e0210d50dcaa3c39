// The sound data set of the assembled game folder (the build folder, filled
// by make-sounds through the target game-folder), read the way the game
// reads it: archives mounted from the game folder, names looked up in the
// sound list and the music list, files decoded by the engine's sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/sound/mixing/sound_device.h"
#include "app/sound/sound_list.h"
#include "app/sound/sound_source.h"
#include "app/sound/streaming/music_player.h"
#include "app/sound/streaming/music_stream.h"
#include "foundation/archives/archive_tree.h"
#include "foundation/files/disk.h"
#include "platform/filesystem/fs.h"

namespace {

// What each file must be: its exact name below the data folder, the PCM
// format it decodes to and its length.
struct Expected {
  const char* path;
  uint16_t channels;
  uint16_t bits;
  uint32_t rate;
  double seconds;
  bool loops;  // a loop: no seam where the end runs into the start
};

void PrintTo(const Expected& e, std::ostream* out) { *out << e.path; }

constexpr Expected kEffects[] = {
    {"Sounds/!None.wav", 1, 16, 22050, 0.01, false},
    {"Sounds/Bounce.wav", 1, 16, 22050, 0.16, false},
    {"Sounds/Default Spark.wav", 1, 8, 22050, 0.18, false},
    {"Sounds/Start Round.wav", 2, 16, 44100, 1.4, false},
    {"Sounds/Ball In Play.wav", 1, 16, 22050, 0.5, false},
    {"Sounds/Level Ending Tune.WAV", 2, 16, 44100, 3.2, false},
    {"Sounds/Lost Ball.WAV", 1, 16, 22050, 1.3, false},
    {"Sounds/Game Over.WAV", 2, 16, 44100, 3.0, false},
    {"Sounds/Score.WAV", 1, 8, 22050, 0.28, false},
    {"Sounds/Completed Game.wav", 2, 16, 44100, 5.6, false},
    {"Sounds/Completed Ring Game.wav", 2, 16, 44100, 4.6, false},
    {"Sounds/Brick Placed.WAV", 1, 8, 22050, 0.09, false},
    {"Sounds/Thrust.wav", 1, 16, 22050, 0.55, false},
    {"Sounds/Multiply 8.wav", 1, 16, 22050, 0.9, false},
    {"Sounds/Electric/Can Catch.wav", 1, 16, 22050, 1.0, true},
    {"Sounds/Electric/Hold.wav", 1, 16, 22050, 1.0, true},
    {"Sounds/Electric/Catch.wav", 1, 16, 22050, 0.35, false},
    {"Sounds/Pop Brick.wav", 1, 16, 22050, 0.2, false},
    {"Sounds/Player Error.wav", 1, 8, 11025, 0.3, false},
    {"Sounds/UI/Button Action.wav", 1, 16, 22050, 0.06, false},
    {"Sounds/UI/Button Switch.wav", 1, 16, 22050, 0.09, false},
    {"Sounds/Button Switch.wav", 1, 16, 22050, 0.09, false},
    {"Sounds/UI/Tutorial Open.wav", 1, 16, 22050, 0.55, false},
    {"Sounds/UI/Tutorial Close.wav", 1, 16, 22050, 0.55, false},
    {"Sounds/Brick Turned On.wav", 1, 16, 22050, 0.3, false},
    {"Sounds/Brick Turned Off.wav", 1, 16, 22050, 0.3, false},
    {"Sounds/Timeout.wav", 2, 16, 44100, 0.8, false},
};

constexpr Expected kTracks[] = {
    {"Music/Intro.wav", 2, 16, 22050, 12.0, false},
    {"Music/Theme.ogg", 2, 16, 22050, 64.0, true},
    {"Music/Copper Run - Full.ogg", 2, 16, 22050, 60.0, true},
    {"Music/Copper Run - Medium.ogg", 2, 16, 22050, 60.0, true},
    {"Music/Copper Run - Ambient.ogg", 2, 16, 22050, 60.0, true},
};

// Every sound name as the game's code spells it (the sound list ignores
// letter case and takes ".ogg" for ".wav").
const char* const kGameSoundNames[] = {
    "Bounce.wav", "Default Spark.wav", "Start Round.wav", "Ball In Play.wav", "Level Ending Tune.WAV",
    "Lost Ball.WAV", "Game Over.WAV", "Score.WAV", "Score.wav", "Completed Game.wav", "Completed Ring Game.wav",
    "Brick Placed.WAV", "Thrust.wav", "Multiply 8.wav", "Electric/Can Catch.wav", "Electric/Hold.wav",
    "Electric/Catch.wav", "Pop Brick.wav", "Player Error.wav", "UI/Button Action.wav", "UI/Button Switch.wav",
    "Button Switch.wav", "Brick Turned On.wav", "Brick Turned Off.wav", "Timeout.wav"};

struct Decoded {
  SoundFormat format;
  int32_t decoded_size = 0;
  std::vector<int32_t> samples;  // centred on 0, 16-bit scale for both widths
  std::string head;              // the file's first bytes
};

class SoundData : public testing::Test {
 protected:
  void SetUp() override {
    saved_folder = platform::GetCurrentFolder();
    saved_base = GetBaseFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(CASKWEL_GAME_FOLDER)) << CASKWEL_GAME_FOLDER;
    ASSERT_TRUE(platform::IsFolder("Data/Sounds"))
        << "no assembled game folder at " CASKWEL_GAME_FOLDER " (build the target game-folder)";
    MountZipArchives("Data");
    device = GetSoundDevice();
    ASSERT_TRUE(device->Init());
    device->SetStereo(true);
    device->SetMasterVolume(0);
  }
  void TearDown() override {
    ShutdownMusicPlayer();
    device->Shutdown();
    UnmountZipArchives();
    SetBaseFolder(saved_base.GetText());
    platform::SetCurrentFolder(saved_folder);
  }

  // Opens and reads the whole file through the engine's decoders.
  static Decoded Decode(const char* path) {
    Decoded d;
    CString error;
    std::unique_ptr<CSoundSource> source = OpenSoundSource(path, 0, &error);
    EXPECT_NE(source, nullptr) << path << ": " << error.GetText();
    if (!source) return d;
    source->GetFormat(&d.format);
    d.decoded_size = source->GetDecodedSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(d.decoded_size) + 4096);
    int32_t got = 0;
    const int32_t room = static_cast<int32_t>(bytes.size());
    for (int32_t n; (n = source->Read(bytes.data() + got, std::min(65536, room - got))) > 0;) got += n;
    EXPECT_EQ(got, d.decoded_size) << path << ": the decoder delivers what it promised";
    d.samples.reserve(static_cast<size_t>(got));
    const uint8_t* b = bytes.data();
    if (d.format.bits_per_sample == 8) {
      for (int32_t i = 0; i < got; ++i) d.samples.push_back((b[i] - 128) * 256);
    } else {
      for (int32_t i = 0; i + 1 < got; i += 2) d.samples.push_back(static_cast<int16_t>(b[i] | (b[i + 1] << 8)));
    }
    platform::File f = platform::OpenFile(std::string("Data/") + path, platform::OpenMode::Read);
    d.head.resize(12);
    d.head.resize(f.Read(d.head.data(), 12));
    return d;
  }

  // Checks the format, the exact length, the file kind by its first bytes,
  // the level and the ends.
  static void Check(const Expected& e) {
    SCOPED_TRACE(e.path);
    const Decoded d = Decode(e.path);
    ASSERT_FALSE(d.samples.empty());
    EXPECT_EQ(d.format.channels, e.channels);
    EXPECT_EQ(d.format.bits_per_sample, e.bits);
    EXPECT_EQ(d.format.samples_per_second, e.rate);
    const int64_t frames = std::llround(e.seconds * e.rate);
    EXPECT_EQ(d.decoded_size, frames * e.channels * (e.bits / 8));

    const std::string path = e.path;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0)
      EXPECT_EQ(d.head.substr(0, 4), "OggS");
    else
      EXPECT_TRUE(d.head.size() == 12 && d.head.substr(0, 4) == "RIFF" && d.head.substr(8, 4) == "WAVE");

    int32_t peak = 0;
    for (int32_t s : d.samples) peak = std::max(peak, std::abs(s));
    if (path == "Sounds/!None.wav") {
      EXPECT_EQ(peak, 0) << "the placeholder is silent";
      return;
    }
    // Clearly audible, and within the set's headroom: an effect peaks at
    // about a third of full scale, a track at about half.
    const bool effect = path.rfind("Sounds/", 0) == 0;
    EXPECT_GT(peak, effect ? 6000 : 5000) << "clearly audible";
    EXPECT_LT(peak, effect ? 12500 : 19700) << "within the headroom";

    const size_t ch = e.channels;
    const size_t n = d.samples.size() / ch;
    if (!e.loops) {
      for (size_t c = 0; c < ch; ++c) {
        EXPECT_LT(std::abs(d.samples[c]), 600) << "starts near silence";
        EXPECT_LT(std::abs(d.samples[(n - 1) * ch + c]), 600) << "ends near silence, without a click";
      }
      return;
    }
    // A loop runs on from its last frame into its first like from any frame
    // into the next, and does not fade out before the loop point.
    for (size_t c = 0; c < ch; ++c) {
      int32_t largest_step = 0;
      for (size_t i = 1; i < n; ++i)
        largest_step = std::max(largest_step, std::abs(d.samples[i * ch + c] - d.samples[(i - 1) * ch + c]));
      EXPECT_LE(std::abs(d.samples[c] - d.samples[(n - 1) * ch + c]), largest_step) << "channel " << c;
    }
    double tail = 0;
    const size_t tail_frames = e.rate / 20;
    for (size_t i = n - tail_frames; i < n; ++i) tail += std::fabs(static_cast<double>(d.samples[i * ch]));
    EXPECT_GT(tail / static_cast<double>(tail_frames), 150.0) << "still sounding at the loop point";
  }

  std::string saved_folder;
  CString saved_base;
  CSoundDevice* device = nullptr;
};

// Every component in its exact spelling as stored on disk (names resolve
// without regard to letter case, so a plain existence test would pass a
// wrong spelling).
bool StoredUnderExactName(const std::string& path) {
  std::string folder;
  for (size_t from = 0; from < path.size();) {
    size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(from, slash - from);
    bool found = false;
    for (const platform::FolderEntry& entry : platform::FindFiles(folder.empty() ? "*" : folder + "/*"))
      found = found || entry.name == part;
    if (!found) return false;
    folder += (folder.empty() ? "" : "/") + part;
    from = slash + 1;
  }
  return true;
}

}  // namespace

TEST_F(SoundData, EveryNameTheGameUsesIsThereUnderItsExactName) {
  for (const Expected& e : kEffects) EXPECT_TRUE(StoredUnderExactName(std::string("Data/") + e.path)) << e.path;
  for (const Expected& e : kTracks) EXPECT_TRUE(StoredUnderExactName(std::string("Data/") + e.path)) << e.path;

  CSoundList list;
  ASSERT_GE(list.Load("Sounds", "Sounds", ".wav", ".ogg"), static_cast<int>(std::size(kEffects)));
  EXPECT_EQ(list.SoundReFinding("!None.wav"), 0) << "the placeholder comes first: index 0 means no sound";
  for (const char* name : kGameSoundNames) EXPECT_GE(list.SoundReFinding(name), 1) << name;

  CMusicList& music = GetMusicPlayer()->GetList();
  ASSERT_GE(music.GetCount(), std::size(kTracks));
  for (const char* name : {"Intro.wav", "Theme.ogg", "Copper Run - Full.ogg", "Copper Run - Medium.ogg",
                           "Copper Run - Ambient.ogg"})
    EXPECT_GE(music.Find(name), 0) << name;
}

TEST_F(SoundData, EveryEffectDecodesInItsFormatAndLength) {
  for (const Expected& e : kEffects) Check(e);
}

// One case per track: each decodes a minute of music or more.
class MusicTrack : public SoundData, public testing::WithParamInterface<Expected> {};

TEST_P(MusicTrack, DecodesInItsFormatAndLength) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(SoundData, MusicTrack, testing::ValuesIn(kTracks),
                         [](const testing::TestParamInfo<Expected>& info) {
                           std::string name;
                           for (const char* c = std::strchr(info.param.path, '/') + 1; *c && *c != '.'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The music mixer cross-fades between the mixes of a song set and from the
// menu theme on one stream: each must queue behind the one that plays.
TEST_F(SoundData, TheMenuThemeAndTheMixesOfASongSetQueueOnOneStream) {
  CMusicStream stream;
  ASSERT_TRUE(stream.HasState());
  ASSERT_TRUE(stream.Start("Music/Theme.ogg", 0, true) && stream.FinishOpening());
  for (const char* next : {"Music/Copper Run - Full.ogg", "Music/Copper Run - Medium.ogg",
                           "Music/Copper Run - Ambient.ogg", "Music/Copper Run - Full.ogg"}) {
    EXPECT_TRUE(stream.QueueNext(next, 1.0f, false)) << next;
    stream.FinishOpening();
    // Queued, not cut over to: a track of another format would be the
    // stream's track now.
    EXPECT_STREQ(stream.GetTrackName().GetText(), "Music/Theme.ogg") << next;
    EXPECT_TRUE(stream.SwitchToNext()) << next;
  }
  stream.Stop();
}
